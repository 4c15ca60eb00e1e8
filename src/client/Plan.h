#pragma once

#include "client/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// One planned training session.
struct Plan {
    std::optional<double> updatedAt; // sent back as "expectedUpdatedAt" (0 when absent)
    std::optional<bool> canManage;
    std::optional<QString> timeZone;
    QString id;
    QString name;
    QString date; // "yyyy-MM-dd"
    QString time; // "HH:mm"
    QString venue;
    QString discipline;
    QList<QString> athletes; // user ids assigned
    QList<QString> applied;  // user ids who confirmed
    std::optional<QString> focus;
    std::optional<QList<QString>> categories;
    std::optional<qint64> assignedCount;
    std::optional<qint64> confirmedCount;
    std::optional<QString> course;
    std::optional<QString> block;

    bool operator==(const Plan&) const = default;
};

// The zone a session's day and time are the clock of: its own, else the team's default.
inline const QString defaultPlanZone = QStringLiteral("Europe/Rome");
inline QString planZone(const Plan& plan) {
    return plan.timeZone.value_or(defaultPlanZone);
}

template <> struct json::Decoder<Plan> {
    static Plan decode(const QJsonValue& value);
    static Plan read(json::Reader& reader);
};

} // namespace kestrin
