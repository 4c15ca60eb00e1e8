#pragma once

#include "client/Json.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

namespace kestrin {

// One ski team found by a team search. Equal, and hashed alike, when all three fields are.
struct TeamChoice {
    QString id;
    QString name;
    QString location;

    bool operator==(const TeamChoice&) const = default;
};

inline size_t qHash(const TeamChoice& choice, size_t seed = 0) {
    return qHashMulti(seed, choice.id, choice.name, choice.location);
}

// The answer of "/api/teams?q=": the teams in the service's order.
struct TeamResults {
    QList<TeamChoice> teams;

    bool operator==(const TeamResults&) const = default;
};

template <> struct json::Decoder<TeamChoice> { static TeamChoice decode(const QJsonValue& value); };
template <> struct json::Decoder<TeamResults> {
    static TeamResults decode(const QJsonValue& value);
};

} // namespace kestrin
