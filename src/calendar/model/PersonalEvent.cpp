/*
 * Turns the service's stored date texts into UTC instants and moves event records between JSON and
 * memory. calendarDate picks a parser by the text's length: a 10-character day is read as its
 * first instant in a zone, and anything else is read as a timestamp with fractional seconds and an
 * offset. start() and end() pass it the zone and fall back to distantPast() on a failed parse.
 * payload() writes the save request, and the decoders fill every member from the answer object.
 */
#include "calendar/model/PersonalEvent.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

namespace kestrin {

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Zone names come from the service and become file paths under the zone database, so only the
// shape of a zone name passes: pieces between "/" that begin with a letter and hold letters,
// digits and "._+-:" (no "." or ".." pieces, no absolute paths).
bool isZoneName(const QString& name) {
    // Limits are checked before splitting, so an empty name or one over 64 characters never
    // reaches the piece loop.
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const auto& piece : name.split(u'/')) {
        // A leading "/", a doubled or trailing "/" each give an empty piece. Because a piece must
        // start with a letter, "." and ".." pieces also fail, while
        // "America/Argentina/Buenos_Aires" passes.
        if (piece.isEmpty() || !isAsciiLetter(piece.front()))
            return false;
        for (const QChar c : piece) {
            const bool allowed = isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'.' ||
                                 c == u'_' || c == u'+' || c == u'-' || c == u':';
            if (!allowed)
                return false;
        }
    }
    return true;
}

QTimeZone zoneNamed(const QString& name) {
    if (isZoneName(name)) {
        // Only ASCII passes isZoneName, so the Latin-1 conversion loses nothing.
        const QTimeZone zone(name.toLatin1());
        if (zone.isValid())
            return zone;
    }
    // A failed shape check and a zone unknown to this computer both end here, in the device's
    // zone.
    return QTimeZone::systemTimeZone();
}

std::optional<QDateTime> parseDay(const QString& text, const QString& zone) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern guarantees digits but not ranges: "2024-02-30" matches, and QDate then rejects
    // it.
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    // The first instant of the day, also where a zone skips midnight.
    const QDateTime start = day.startOfDay(zoneNamed(zone));
    if (!start.isValid())
        return std::nullopt;
    // Days are compared and stored as UTC, like the timestamps parseTimestamp gives.
    return start.toUTC();
}

std::optional<QDateTime> parseTimestamp(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})\\.([0-9]{1,9})"
        "(Z|([+-])([0-9]{2}):([0-9]{2}))$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt());
    // The fraction is padded and cut to milliseconds without rounding: "5" becomes "500" (500 ms),
    // and "123456" becomes "123".
    const QString fraction = QString(match.captured(7) + QStringLiteral("00")).left(3);
    // QTime rejects hour 24 and second 60, so such texts give nothing.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt(), fraction.toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (match.captured(8) != u"Z") {
        const int hours = match.captured(10).toInt();
        const int minutes = match.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // "+05:30" gives 19800 seconds, and "-05:30" gives -19800.
        offsetSeconds = (hours * 60 + minutes) * 60 * (match.captured(9) == u"-" ? -1 : 1);
    }
    // The wall-clock fields are taken as UTC and the offset is then subtracted, so
    // "2024-03-01T10:00:00.0+02:00" becomes 08:00 UTC.
    const QDateTime local(day, time, QTimeZone::utc());
    return local.addSecs(-offsetSeconds);
}

QJsonArray numbers(const QList<qint64>& values) {
    QJsonArray array;
    for (const auto value : values)
        array.append(value);
    return array;
}

} // namespace

std::optional<QDateTime> calendarDate(const QString& text, const QString& zone) {
    // Only the exact length picks the day form. "2024-3-1" goes to the timestamp parser and fails
    // there.
    if (text.size() == 10)
        return parseDay(text, zone);
    return parseTimestamp(text);
}

QDateTime distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QList<qint64> PersonalEvent::effectiveReminders() const {
    // An empty `reminders` list falls through to `reminderMinutes`, as an absent one does.
    if (reminders && !reminders->isEmpty())
        return *reminders;
    if (reminderMinutes)
        return {*reminderMinutes};
    return {};
}

QDateTime PersonalEvent::start() const {
    // An all-day event's days begin at this device's midnight, whatever zone saved it. For a
    // timestamp text, calendarDate ignores the zone.
    const QString zone = allDay ? QString::fromLatin1(QTimeZone::systemTimeZoneId()) : timeZone;
    return calendarDate(startsAt, zone).value_or(distantPast());
}

QDateTime PersonalEvent::end() const {
    const QString zone = allDay ? QString::fromLatin1(QTimeZone::systemTimeZoneId()) : timeZone;
    return calendarDate(endsAt, zone).value_or(distantPast());
}

std::optional<QTimeZone> PersonalEvent::ownZone() const {
    // Only a training mirror that has a clock time reads in its own zone. Here the stored name
    // goes straight to QTimeZone, without the shape check in zoneNamed.
    if (!trainingSessionId || allDay)
        return std::nullopt;
    QTimeZone zone(timeZone.toLatin1());
    return zone.isValid() ? std::optional<QTimeZone>(std::move(zone)) : std::nullopt;
}

QJsonObject PersonalEvent::payload() const {
    // updatedAt and the optional members are not sent. `reminderMinutes` is null when absent, and
    // `reminders` is always an array, empty when there are no reminders.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("startsAt"), startsAt},
        {QStringLiteral("endsAt"), endsAt},
        {QStringLiteral("allDay"), allDay},
        {QStringLiteral("timeZone"), timeZone},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("location"), location},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("reminderMinutes"),
         reminderMinutes ? QJsonValue(*reminderMinutes) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("reminders"), numbers(effectiveReminders())},
    };
}

namespace json {

PersonalEvent Decoder<PersonalEvent>::decode(const QJsonValue& value) {
    const auto o = object(value, "PersonalEvent");
    // Each of the struct's members is set from the JSON member of the same name.
    PersonalEvent event;
    event.trainingSessionId = optional<QString>(o, QLatin1StringView("trainingSessionId"));
    event.canManageTraining = optional<bool>(o, QLatin1StringView("canManageTraining"));
    event.id = required<QString>(o, QLatin1StringView("id"));
    event.title = required<QString>(o, QLatin1StringView("title"));
    event.startsAt = required<QString>(o, QLatin1StringView("startsAt"));
    event.endsAt = required<QString>(o, QLatin1StringView("endsAt"));
    event.allDay = required<bool>(o, QLatin1StringView("allDay"));
    event.timeZone = required<QString>(o, QLatin1StringView("timeZone"));
    event.kind = required<QString>(o, QLatin1StringView("kind"));
    event.location = required<QString>(o, QLatin1StringView("location"));
    event.notes = required<QString>(o, QLatin1StringView("notes"));
    event.reminderMinutes = optional<qint64>(o, QLatin1StringView("reminderMinutes"));
    event.updatedAt = required<double>(o, QLatin1StringView("updatedAt"));
    event.reminders = optional<QList<qint64>>(o, QLatin1StringView("reminders"));
    event.defaultReminders = optional<QList<qint64>>(o, QLatin1StringView("defaultReminders"));
    event.readOnly = optional<bool>(o, QLatin1StringView("readOnly"));
    event.sourceName = optional<QString>(o, QLatin1StringView("sourceName"));
    event.teamId = optional<QString>(o, QLatin1StringView("teamId"));
    return event;
}

PersonalEvents Decoder<PersonalEvents>::decode(const QJsonValue& value) {
    const auto o = object(value, "PersonalEvents");
    return PersonalEvents{required<QList<PersonalEvent>>(o, QLatin1StringView("events"))};
}

} // namespace json

} // namespace kestrin
