/*
 * Writes one personal event as iCalendar text: a calendar holding a single VEVENT, one VALARM per
 * reminder, and CRLF line ends. The icalendar helpers each prepare one kind of value: escaped for
 * free text, compacted for ISO date-times, withoutControls for identifiers and dates, and folded
 * for line length. eventCalendarText builds the unfolded lines first and folds each one as it
 * joins them. The stamp comes from the event's last change, and the UID pairs the event id with
 * the host of productionOrigin().
 */
#include "calendar/model/EventCalendarText.h"

#include "client/Formats.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace icalendar {

// Backslashes are doubled first; otherwise the backslashes added for newlines, commas and
// semicolons would be doubled too. "a,b\c" becomes "a\,b\\c", and "x\r\ny" becomes "x\ny" with a
// literal backslash-n.
QString escaped(const QString& text) {
    QString value = text;
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.remove(u'\r');
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u',', QStringLiteral("\\,"));
    value.replace(u';', QStringLiteral("\\;"));
    return value;
}

// "2025-03-04T09:30:00.000Z" becomes "20250304T093000Z", with every three-digit fraction removed.
QString compacted(const QString& text) {
    static const QRegularExpression milliseconds(QStringLiteral("\\.\\d{3}"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    QString value = text;
    value.remove(u'-');
    value.remove(u':');
    value.remove(milliseconds);
    return value;
}

// Dropping control characters keeps an id or a date from breaking or splitting a content line,
// since escaping is not applied to them.
QString withoutControls(const QString& text) {
    QString value;
    value.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            value.append(c);
    }
    return value;
}

// Counts UTF-8 octets per grapheme so that a break never splits a character or cluster, and the
// space that opens a continuation line counts as 1. An 80-character ASCII line gives 73
// characters, "\r\n ", then 7 more.
QString folded(const QString& line) {
    constexpr qsizetype limit = 73;
    QString result;
    result.reserve(line.size() + line.size() / 24);
    qsizetype octets = 0;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, line);
    qsizetype from = 0;
    while (from < line.size()) {
        // toNextBoundary returns -1 once the text ends; taking the rest of the line then
        // guarantees that the loop ends.
        qsizetype to = boundaries.toNextBoundary();
        if (to <= from)
            to = line.size();
        const QStringView character = QStringView(line).sliced(from, to - from);
        const qsizetype size = character.toUtf8().size();
        if (octets + size > limit) {
            result += QStringLiteral("\r\n ");
            octets = 1;
        }
        result += character;
        octets += size;
        from = to;
    }
    return result;
}

} // namespace icalendar

namespace {

// The last change as the stamp's compact UTC form. Milliseconds outside the years 1 to 9999 are
// brought to the nearest instant that the form can hold; not a number counts as 0.
QString stamp(double updatedAt) {
    constexpr double first = -62135596800000.0; // 0001-01-01T00:00:00.000Z
    constexpr double last = 253402300799999.0;  // 9999-12-31T23:59:59.999Z
    // NaN becomes the epoch, and values out of range go to the nearest bound; floor rounds
    // fractional milliseconds down, also for instants before 1970.
    const double milliseconds = std::isnan(updatedAt) ? 0 : std::clamp(updatedAt, first, last);
    const auto instant =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(milliseconds)), Qt::UTC);
    // For UTC, ISODateWithMs ends in ".zzzZ", which compacted strips to the seconds and the Z.
    return icalendar::compacted(instant.toString(Qt::ISODateWithMs));
}

QString uidSuffix() {
    return productionOrigin().host();
}

} // namespace

QString eventCalendarText(const PersonalEvent& event) {
    using namespace icalendar;
    // All-day events mark both start and end as DATE values; other events use the plain colon
    // form.
    const QString dateValue = event.allDay ? QStringLiteral(";VALUE=DATE:") : QStringLiteral(":");
    QStringList lines{
        QStringLiteral("BEGIN:VCALENDAR"),
        QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:-//kestrin//Personal Calendar//EN"),
        QStringLiteral("BEGIN:VEVENT"),
        QStringLiteral("UID:") + withoutControls(event.id) + u'@' + uidSuffix(),
        QStringLiteral("DTSTAMP:") + stamp(event.updatedAt),
        QStringLiteral("SUMMARY:") + escaped(event.title),
        QStringLiteral("DESCRIPTION:") + escaped(event.notes),
        QStringLiteral("LOCATION:") + escaped(event.location),
        QStringLiteral("DTSTART") + dateValue + compacted(withoutControls(event.startsAt)),
    };
    // A mirrored training session has a start only.
    if (!event.trainingSessionId)
        lines.append(QStringLiteral("DTEND") + dateValue +
                     compacted(withoutControls(event.endsAt)));
    // Each reminder becomes an alarm that minutes before the start: 1440 gives "TRIGGER:-PT1440M".
    for (const qint64 minutes : event.effectiveReminders()) {
        lines.append(QStringLiteral("BEGIN:VALARM"));
        lines.append(QStringLiteral("ACTION:DISPLAY"));
        lines.append(QStringLiteral("DESCRIPTION:") + escaped(event.title));
        lines.append(QStringLiteral("TRIGGER:-PT") + QString::number(minutes) + u'M');
        lines.append(QStringLiteral("END:VALARM"));
    }
    lines.append(QStringLiteral("END:VEVENT"));
    lines.append(QStringLiteral("END:VCALENDAR"));

    // Every folded line, the last one included, ends in CRLF.
    QString document;
    for (const auto& line : lines) {
        document += folded(line);
        document += QStringLiteral("\r\n");
    }
    return document;
}

} // namespace kestrin
