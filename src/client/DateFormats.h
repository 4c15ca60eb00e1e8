#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QTimeZone>

// The forms in which a person reads a date, a time or a time zone, in the words and order of a
// language (`locale`, the interface language's): every date a screen shows is written by one of
// them, so that one screen never writes dates two ways. The day keys and clock times the service
// exchanges ("yyyy-MM-dd", "HH:mm") are the wire's own (Formats.h) and are never shown as they
// are. Safe to call from any thread.
namespace kestrin {

enum class YearDigits { two, full };

// Numeric, with a four-digit year: "12/17/2026", "17.12.2026", "17/12/2026". The date pickers'
// form.
QString shortDate(const QDate& day, const QLocale& locale);
// The abbreviated month: "Dec 17, 2026", "17. Dez. 2026", "17 dic 2026" ("Dec 17, 26" with a
// two-digit year, as chart axes write it). The form of a date read in a line of text.
QString mediumDate(const QDate& day, const QLocale& locale, YearDigits year = YearDigits::full);
// The medium form without the year: "Dec 17", "17. Dez.".
QString dayAndMonth(const QDate& day, const QLocale& locale);
// The full weekday before the medium form without the year: "Thursday, Dec 17", "Donnerstag,
// 17. Dez.".
QString weekdayDayAndMonth(const QDate& day, const QLocale& locale);
// Everything spelt out: "Thursday, December 17, 2026".
QString completeDate(const QDate& day, const QLocale& locale);
// The month standing alone, and its year: "December 2026", "Dezember 2026".
QString monthAndYear(const QDate& day, const QLocale& locale);
// The abbreviated weekday alone (1 is Monday): "Thu", "Do.".
QString shortWeekday(int weekday, const QLocale& locale);
// The abbreviated weekday and the day of the month: "Thu 17", "Do. 17".
QString weekdayAndDay(const QDate& day, const QLocale& locale);
// The clock without seconds: "5:30 PM", "17:30".
QString shortTime(const QTime& time, const QLocale& locale);
// The medium date and the clock of an instant in this computer's time zone: "Dec 17, 2026,
// 5:30 PM", "17. Dez. 2026, 17:30".
QString dateAndTime(const QDateTime& instant, const QLocale& locale);

// A day key ("yyyy-MM-dd") in the medium form; a text that is no real day as it came.
QString shownDay(const QString& dayKey, const QLocale& locale);
// A month key ("yyyy-MM") as its abbreviated month and year: "Jul 2026", "Juli 2026",
// "juil. 2026", "lug 2026"; a text that is no month as it came.
QString shownMonth(const QString& monthKey, const QLocale& locale);
// A day the service writes for reading, in the medium form: a day key, or a day written out in
// English as the service composes one ("13 Dec 2026", "Dec 13, 2026", "13 December 2026"); any
// other text (words of its own, a range) as it came.
QString shownWrittenDay(const QString& text, const QLocale& locale);
// A moment the service writes as an ISO 8601 timestamp ("2026-12-14T06:30:00Z") as dateAndTime(),
// a day key as shownDay(); any other text as it came.
QString shownInstant(const QString& text, const QLocale& locale);

// Moments of a place. A planned session happens at its team's clock: its day and time are the
// wall clock of the zone it names, and every screen reads them so (its lines, the calendar's
// mirror of it, "Coming up"), whatever this computer's zone. Where that clock and this
// computer's differ at the moment, the zone is named after the time ("08:30 CET", "08:30 MEZ");
// where they agree, nothing is added. Every other moment reads in this computer's zone.

// The name after a clock of `zone` at `instant`: empty where this computer's clock reads the
// same then (or the zone is unknown); else the zone's short name in the language ("MEZ"), else
// its usual abbreviation ("CET", "EST"), else its offset ("UTC+4", "UTC-3:30").
QString zoneMark(const QTimeZone& zone, const QDateTime& instant, const QLocale& locale);
// The clock of `instant` in `zone`, with its mark: "8:30 AM", "8:30 AM CET", "08:30 MEZ".
QString shortTimeIn(const QDateTime& instant, const QTimeZone& zone, const QLocale& locale);
// The medium date and the marked clock of `instant` in `zone`: "Dec 16, 2026, 8:30 AM CET".
QString dateAndTimeIn(const QDateTime& instant, const QTimeZone& zone, const QLocale& locale);
// A clock time ("HH:mm") of a day ("yyyy-MM-dd") in the zone the service names ("Europe/Rome"),
// as a planned session gives them: the short form with the zone's mark; a zone this computer
// does not know is named as it came; a text that is no time as it came. There is no form of a
// clock without its day and zone: a clock read alone would read in this computer's zone.
QString shownTime(const QString& clock, const QString& dayKey, const QString& zoneId,
                  const QLocale& locale);

// The display formats of the date and time pickers (QDateTimeEdit's patterns) in the short forms.
QString shortDatePattern(const QLocale& locale);
QString shortTimePattern(const QLocale& locale);

// A time zone by a name a person reads, never its identifier: "UTC" for universal time, else its
// name in the language at `at` ("Central European Standard Time"), else its offset
// ("UTC+01:00").
QString timeZoneName(const QTimeZone& zone, const QDateTime& at, const QLocale& locale);
// The same for a zone the service names; a name that is no zone known here shows as it came.
QString timeZoneName(const QString& zoneId, const QDateTime& at, const QLocale& locale);
// A zone among others in a list to pick from: its name and its city, "Central European Standard
// Time · Vienna" (zones of one name differ by their city); "UTC"; a zone not known here as it
// came.
QString timeZoneChoiceName(const QString& zoneId, const QDateTime& at, const QLocale& locale);
// Whether the zone known here by this identifier is universal time under one of its names
// ("UTC", "Etc/UTC", "Etc/Universal", "Zulu", "GMT"…), all of which show as "UTC".
bool universalTime(const QString& zoneId);

} // namespace kestrin
