#pragma once

#include "client/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// One named training period of a ski team ("Winter", "Summer", "Autumn").
struct TeamPeriod {
    QString name;
    QString start; // first day, "yyyy-MM-dd"
    QString end;   // last day
    QString criteria;

    const QString& id() const { return name; }
    bool operator==(const TeamPeriod&) const = default;
};

// The user's ski team.
struct Team {
    QString id;
    QString name;
    QString location;
    std::optional<QList<TeamPeriod>> periods;

    bool operator==(const Team&) const = default;
};

template <> struct json::Decoder<TeamPeriod> { static TeamPeriod decode(const QJsonValue& value); };
template <> struct json::Decoder<Team> { static Team decode(const QJsonValue& value); };

} // namespace kestrin
