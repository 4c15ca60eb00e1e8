/*
 * Maps instants to calendar days, lays out a 42-cell month grid that starts on Monday, and decides
 * which events belong to a day. An event reads in its own time zone when it has one, otherwise in
 * the device's, and the day test compares its start and end with that zone's midnights.
 * CalendarDayIndex applies the same test once per list: the constructor stores starts, ends and
 * zones and files each event under the days it covers, so of() only has to test the few very long
 * events. Its indexes refer to the list it was built from, which callers must pass back unchanged.
 */
#include "calendar/model/CalendarMonth.h"

#include "client/DateFormats.h"
#include "platform/Clock.h"

#include <algorithm>

namespace kestrin {

QDate calendarDay(const QDateTime& instant) {
    return instant.toLocalTime().date();
}

// startOfDay returns the first valid instant, so a day whose midnight is skipped starts at the
// first instant after the gap.
QDateTime localMidnight(const QDate& day) {
    return day.startOfDay();
}

// ownZone() is optional; without it the device's zone decides, as in the one-argument overload.
QDate calendarDay(const PersonalEvent& event, const QDateTime& instant) {
    const auto zone = event.ownZone();
    return zone ? instant.toTimeZone(*zone).date() : calendarDay(instant);
}

QDateTime eventMidnight(const PersonalEvent& event, const QDate& day) {
    const auto zone = event.ownZone();
    return zone ? day.startOfDay(*zone) : localMidnight(day);
}

QDate firstOfMonth(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

// Moving from the first of the month keeps addMonths from clamping: 31 January plus one month
// gives 1 February, not a day in late February.
QDate movedMonth(const QDate& month, int delta) {
    return firstOfMonth(month).addMonths(delta);
}

QDate currentMonth(const QDateTime& now) {
    return firstOfMonth(calendarDay(now));
}

// The selected day keeps the whole instant from the clock; only the month is reduced to its first
// day.
CalendarToday calendarToday() {
    const QDateTime now = Clock::now();
    return {now, currentMonth(now)};
}

// A month that begins on a Wednesday (3) gets 2 blank cells.
int calendarBlanks(const QDate& month) {
    // Qt counts Monday as 1 and Sunday as 7.
    return firstOfMonth(month).dayOfWeek() - 1;
}

// For a 30-day month that begins on a Wednesday, index 0 maps to day -1, so it is blank; index 2
// is day 1, index 31 is day 30, and index 32 maps to day 31, which does not exist, so it is blank.
std::optional<QDate> calendarCellDay(const QDate& month, int index) {
    const QDate first = firstOfMonth(month);
    const int day = index - calendarBlanks(first) + 1;
    if (index < 0 || index >= calendarGridCells || day < 1 || day > first.daysInMonth())
        return std::nullopt;
    return first.addDays(day - 1);
}

// The fixed Monday-first order ignores the locale's first day of the week, matching
// calendarBlanks.
QList<int> calendarWeekdayColumns() {
    return {Qt::Monday, Qt::Tuesday,  Qt::Wednesday, Qt::Thursday,
            Qt::Friday, Qt::Saturday, Qt::Sunday};
}

QStringList calendarWeekdayHeaders(const QLocale& locale) {
    QStringList names;
    for (const int weekday : calendarWeekdayColumns())
        names.append(shortWeekday(weekday, locale));
    return names;
}

// Both bounds are strict, so an event from 22:00 to the next midnight belongs only to its first
// day.
bool eventBelongsToDay(const PersonalEvent& event, const QDate& day) {
    return event.end() > eventMidnight(event, day) &&
           event.start() < eventMidnight(event, day.addDays(1));
}

QList<PersonalEvent> eventsOfDay(const QList<PersonalEvent>& events, const QDate& day) {
    QList<PersonalEvent> result;
    for (const auto& event : events) {
        if (eventBelongsToDay(event, day))
            result.append(event);
    }
    return result;
}

QList<PersonalEvent> eventsOfDayByStart(const QList<PersonalEvent>& events, const QDate& day) {
    QList<std::pair<QDateTime, PersonalEvent>> dated;
    // Each event is paired with its start so that the sort compares the instants once per pair.
    for (const auto& event : eventsOfDay(events, day))
        dated.append({event.start(), event});
    // The stable sort keeps events with the same start in the order eventsOfDay gave them, which
    // is list order.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<PersonalEvent> result;
    for (const auto& entry : dated)
        result.append(entry.second);
    return result;
}

namespace {
// About ten years: longer events are tested day by day rather than listed under each day.
constexpr qint64 calendarIndexedDays = 3660;
} // namespace

CalendarDayIndex::CalendarDayIndex(const QList<PersonalEvent>& events) {
    // starts, ends and zones are keyed by the event's place in the list, which is what of()
    // returns.
    starts.reserve(events.size());
    ends.reserve(events.size());
    for (qsizetype i = 0; i < events.size(); ++i) {
        const PersonalEvent& event = events.at(i);
        starts.append(event.start());
        ends.append(event.end());
        if (const auto zone = event.ownZone())
            zones.insert(i, *zone);
        // Every day the test can hold for lies between the days of the start and the end.
        const QDate first = calendarDay(event, starts.last());
        // The first and last days are read in the event's own zone, so the candidate days match
        // the midnights that belongs() uses.
        const QDate last = calendarDay(event, ends.last());
        // Events whose days span more than 3660 are kept aside and tested on demand; an unreadable
        // start in year 1 always lands here.
        if (first.daysTo(last) > calendarIndexedDays) {
            wide.append(i);
            continue;
        }
        // Every day from first to last is tested, and the test drops edges, so an event that ends
        // exactly at midnight is not filed under its end day.
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            if (belongs(i, day))
                byDay[day].append(i);
        }
    }
}

// The same test as eventBelongsToDay, but using the stored start, end and zone instead of the
// event itself.
bool CalendarDayIndex::belongs(qsizetype index, const QDate& day) const {
    const auto zone = zones.constFind(index);
    const auto midnight = [&](const QDate& of) {
        return zone == zones.cend() ? localMidnight(of) : of.startOfDay(*zone);
    };
    return ends.at(index) > midnight(day) && starts.at(index) < midnight(day.addDays(1));
}

QList<qsizetype> CalendarDayIndex::of(const QDate& day) const {
    // The constructor appends indexes in ascending order, so each day's list is already in list
    // order.
    QList<qsizetype> found = byDay.value(day);
    bool added = false;
    for (const qsizetype index : wide) {
        if (belongs(index, day)) {
            found.append(index);
            added = true;
        }
    }
    // Wide indexes are appended after the filed ones, so sorting is needed, and done, only when
    // one was added.
    if (added)
        std::sort(found.begin(), found.end());
    return found;
}

QList<PersonalEvent> CalendarDayIndex::eventsOf(const QList<PersonalEvent>& events,
                                                const QDate& day) const {
    QList<PersonalEvent> result;
    for (const qsizetype index : of(day))
        result.append(events.at(index));
    return result;
}

QList<PersonalEvent> CalendarDayIndex::eventsByStart(const QList<PersonalEvent>& events,
                                                     const QDate& day) const {
    QList<qsizetype> indexes = of(day);
    // Indexes enter the sort in list order, so the stable sort keeps list order for equal starts.
    std::stable_sort(indexes.begin(), indexes.end(),
                     [this](qsizetype a, qsizetype b) { return starts.at(a) < starts.at(b); });
    QList<PersonalEvent> result;
    for (const qsizetype index : indexes)
        result.append(events.at(index));
    return result;
}

// Adds one dot per kind present, always in race, training, other order: two training events and
// one of another kind give [training, other] with a count of 3.
CalendarDayMarks calendarDayMarks(const QList<PersonalEvent>& dayEvents) {
    const auto any = [&](auto test) {
        return std::any_of(dayEvents.begin(), dayEvents.end(), test);
    };
    CalendarDayMarks marks;
    if (any([](const PersonalEvent& e) { return e.kind == u"competition"; }))
        marks.dots.append(CalendarDot::race);
    if (any([](const PersonalEvent& e) { return e.kind == u"training"; }))
        marks.dots.append(CalendarDot::training);
    if (any([](const PersonalEvent& e) {
            return e.kind != u"competition" && e.kind != u"training";
        }))
        marks.dots.append(CalendarDot::other);
    // The count covers every event, not the number of dots.
    marks.count = int(dayEvents.size());
    return marks;
}

QString calendarCellAccessibleName(const QDate& day, int count, const QLocale& locale,
                                   const QString& eventsWord) {
    // The caller supplies the word already chosen for the count; only the date comes from the
    // locale.
    return completeDate(day, locale) + QStringLiteral(", ") + QString::number(count) + u' ' +
           eventsWord;
}

} // namespace kestrin
