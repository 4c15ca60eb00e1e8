#pragma once

#include "client/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// A temporary grant that lets athletes of different age classes see one another.
struct TeammateVisibilityGroup {
    QString id;
    QString teamId;
    QString grantedBy;
    double startsAt = 0; // epoch milliseconds
    double endsAt = 0;
    QList<QString> athleteIds;
    bool active = false;

    bool operator==(const TeammateVisibilityGroup&) const = default;
};

// An athlete that a manager may put into a visibility group.
struct TeammateVisibilityCandidate {
    QString id; // the athlete's user id
    QString name;
    QString category;
    std::optional<QString> avatarUrl;

    bool operator==(const TeammateVisibilityCandidate&) const = default;
};

template <> struct json::Decoder<TeammateVisibilityGroup> {
    static TeammateVisibilityGroup decode(const QJsonValue& value);
};
template <> struct json::Decoder<TeammateVisibilityCandidate> {
    static TeammateVisibilityCandidate decode(const QJsonValue& value);
};

} // namespace kestrin
