#pragma once

#include "calendar/model/PersonalEvent.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QStringList>

#include <optional>

namespace kestrin {

// The month grid's rules, in the device's calendar and time zone: 42 cells from Monday whatever
// the locale, which events belong to a day, the marks of a day, and the moves of the month.

inline constexpr int calendarGridCells = 42;

// The calendar day of an instant in the device's zone.
QDate calendarDay(const QDateTime& instant);
// The first instant of a day in the device's zone (local midnight, or the first instant after a
// skipped midnight).
QDateTime localMidnight(const QDate& day);
// The first day of the month that holds `day`.
QDate firstOfMonth(const QDate& day);
// The month `delta` calendar months after `month`, as its first day.
QDate movedMonth(const QDate& month, int delta);
// The month shown at first and after "Today": the month of `now`.
QDate currentMonth(const QDateTime& now);
// "Today": the present instant (the clock's) as the selected day, and its month as the shown one.
struct CalendarToday {
    QDateTime day;
    QDate month;
};
CalendarToday calendarToday();

// Blank cells before day 1: 0 for a month that begins on a Monday, 6 for one that begins on a
// Sunday.
int calendarBlanks(const QDate& month);
// The day shown in cell `index` (0 to 41) of the grid of `month`; none for a blank cell.
std::optional<QDate> calendarCellDay(const QDate& month, int index);
// The weekday of each column (Qt numbering, 1 = Monday), Monday to Sunday.
QList<int> calendarWeekdayColumns();
// The locale's short weekday names in column order.
QStringList calendarWeekdayHeaders(const QLocale& locale);

// The calendar day of an instant where `event` reads: in its own zone (a planned session's
// mirror), else in the device's.
QDate calendarDay(const PersonalEvent& event, const QDateTime& instant);
// The first instant of a day where `event` reads, as localMidnight() in its own zone.
QDateTime eventMidnight(const PersonalEvent& event, const QDate& day);

// The day test, both bounds strict: the event ends after the day's midnight and starts before
// the next one, the midnights of where it reads (eventMidnight()). An unreadable end (the
// distant past) belongs to no day.
bool eventBelongsToDay(const PersonalEvent& event, const QDate& day);
// The events of a day, in the order of `events`.
QList<PersonalEvent> eventsOfDay(const QList<PersonalEvent>& events, const QDate& day);
// The events of a day for its list: by start, events with the same start in the order of
// `events`.
QList<PersonalEvent> eventsOfDayByStart(const QList<PersonalEvent>& events, const QDate& day);

// The events of one list by day, read once per list: the month grid and the day list ask it
// for a day instead of testing every event (the day test above decides, as for eventsOfDay).
class CalendarDayIndex {
public:
    CalendarDayIndex() = default;
    explicit CalendarDayIndex(const QList<PersonalEvent>& events);

    // The places in the list of the events that belong to `day`, in list order.
    QList<qsizetype> of(const QDate& day) const;
    // The events of `day` from `events` (the list the index was made of), in list order.
    QList<PersonalEvent> eventsOf(const QList<PersonalEvent>& events, const QDate& day) const;
    // The same by start; events with the same start in list order.
    QList<PersonalEvent> eventsByStart(const QList<PersonalEvent>& events, const QDate& day) const;

private:
    QList<QDateTime> starts;
    QList<QDateTime> ends;
    // The zone each event reads in where it is not the device's (a session's mirror).
    QHash<qsizetype, QTimeZone> zones;
    QHash<QDate, QList<qsizetype>> byDay;
    // Events over more days than are worth listing one by one (an unreadable start reaches back
    // to year 1): tested for each day asked.
    QList<qsizetype> wide;

    bool belongs(qsizetype index, const QDate& day) const;
};

// The dots of a day cell, at most one of each, in this order.
enum class CalendarDot { race, training, other };
struct CalendarDayMarks {
    QList<CalendarDot> dots;
    int count = 0; // the number of the day's events

    friend bool operator==(const CalendarDayMarks&, const CalendarDayMarks&) = default;
};
// A green dot for a competition, a purple one for a training session, a muted one for any other
// kind, and the count.
CalendarDayMarks calendarDayMarks(const QList<PersonalEvent>& dayEvents);

// The accessible name of a day cell: the complete date, ", ", the count and the (translated)
// word for that count ("event" or "events").
QString calendarCellAccessibleName(const QDate& day, int count, const QLocale& locale,
                                   const QString& eventsWord);

} // namespace kestrin
