#pragma once

#include "client/Json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace kestrin {

// One calendar event as the service sends it; the field names are the JSON member names.
struct PersonalEvent {
    std::optional<QString> trainingSessionId;
    std::optional<bool> canManageTraining;
    QString id;
    QString title;
    QString startsAt; // a day "yyyy-MM-dd" or a timestamp with fractional seconds
    QString endsAt;   // the same forms; an all-day event ends on the day after its last day
    bool allDay = false;
    QString timeZone; // the zone of the device that saved the event
    QString kind;     // "competition", "training", "meeting", "personal" or anything else
    QString location;
    QString notes;
    std::optional<qint64> reminderMinutes;
    double updatedAt = 0; // milliseconds since 1970
    std::optional<QList<qint64>> reminders;
    std::optional<QList<qint64>> defaultReminders;
    std::optional<bool> readOnly;
    std::optional<QString> sourceName;
    std::optional<QString> teamId;

    // The reminder lead times in minutes: `reminders` when not empty, else `reminderMinutes`,
    // else none. Every value passes through as the service gave it.
    QList<qint64> effectiveReminders() const;

    // Start and end instants; an unreadable text gives distantPast().
    QDateTime start() const;
    QDateTime end() const;

    // The zone whose clock and days it reads in, where that is not this computer's: a mirror of
    // a planned session reads at its team's clock (its own zone), as the session does on every
    // screen. Nothing for any other event, and for a zone this computer does not know.
    std::optional<QTimeZone> ownZone() const;

    // The request dictionary of this event for a save.
    QJsonObject payload() const;

    friend bool operator==(const PersonalEvent&, const PersonalEvent&) = default;
};

// The answer of the event list.
struct PersonalEvents {
    QList<PersonalEvent> events;
};

// A stored date text as an instant: a 10-character day is midnight at the start of that day in
// `zone` (the device's zone when `zone` names none); anything else must be an internet
// date-time with fractional seconds and a zone designator. Nothing when the text does not parse.
std::optional<QDateTime> calendarDate(const QString& text, const QString& zone);

// 1 January of year 1, 00:00 UTC: before every real date.
QDateTime distantPast();

namespace json {
template <> struct Decoder<PersonalEvent> { static PersonalEvent decode(const QJsonValue& value); };
template <> struct Decoder<PersonalEvents> {
    static PersonalEvents decode(const QJsonValue& value);
};
} // namespace json

} // namespace kestrin
