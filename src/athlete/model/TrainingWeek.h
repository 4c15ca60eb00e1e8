#pragma once

#include "client/Recording.h"
#include "client/TextKey.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The training week of the athlete's overview and profile, and the week, day and season rules they
// share. Everything that depends on today reads the clock (Clock::now()) on every call, so a screen
// left open across midnight moves on at its next redraw.
namespace kestrin {

// The recordings that fall on the given days, and the training minutes of each day. A recording
// belongs to a day when its `date` is exactly that day's day key; nothing else of it matters.
class TrainingWeek {
public:
    struct Day {
        QDateTime date;     // as passed in (the screens pass local midnight)
        double minutes = 0; // of this week's recordings dated on this day

        const QDateTime& id() const { return date; }
        bool operator==(const Day&) const = default;
    };

    TrainingWeek(const QList<QDateTime>& days, const QList<Recording>& records);

    // The given recordings dated on one of the days, in their given order.
    const QList<Recording>& records() const { return kept; }
    // One day per given date, in the given order; equal dates each get their key's full total.
    const QList<Day>& days() const { return perDay; }
    // The largest day total; 0 without days.
    double maximumMinutes() const;
    // The sum of the minutes of `records()`.
    double totalMinutes() const;

private:
    QList<Recording> kept;
    QList<Day> perDay;
};

// Every rule below that depends on today takes the moment `now` (screens pass their controller's
// clock); the forms without it read Clock::now().

// Local midnight (the first moment) of today.
QDateTime startOfToday(const QDateTime& now);
QDateTime startOfToday();

// The seven days, Monday first, each at its local midnight, of the week that holds `anchor`.
QList<QDateTime> weekAround(const QDateTime& anchor);

// The Monday that begins the displayed week: the current week moved by `weekOffset` weeks (0 the
// current week, -1 the week before), in calendar days so that it stays at local midnight.
QDateTime weekStart(int weekOffset, const QDateTime& now);
QDateTime weekStart(int weekOffset);
// The seven days of that week, Monday first.
QList<QDateTime> weekDays(int weekOffset, const QDateTime& now);
QList<QDateTime> weekDays(int weekOffset);

// The label of today's season, such as 2024/25, whatever week is displayed.
QString currentSeasonLabel(const QDateTime& now);
QString currentSeasonLabel();

// Whether a day has begun: its date is not after the start of today. A later day of the week gets
// no chart mark and reads "Not available yet".
bool dayHasBegun(const QDateTime& date, const QDateTime& now);
bool dayHasBegun(const QDateTime& date);
// What a day that has not begun reads in place of its minutes.
inline const QString notAvailableYet = QString::fromUtf8(LKey("Not available yet"));
// The days of a week that get a chart mark: those that have begun, in order.
QList<TrainingWeek::Day> plottedDays(const TrainingWeek& week, const QDateTime& now);
QList<TrainingWeek::Day> plottedDays(const TrainingWeek& week);
// The position of the day nearest to `at`; on a tie the earlier day. None without days.
std::optional<qsizetype> nearestDay(const QList<TrainingWeek::Day>& days, const QDateTime& at);
// Whether a week picker may move on from a displayed week: its last day is before today.
bool laterWeekAllowed(const QList<QDateTime>& days, const QDateTime& now);
bool laterWeekAllowed(const QList<QDateTime>& days);

// The value shown for one lap of a session (finished laps: client/FinishedLaps.h): its time for a
// finished lap, "No time" for a lap marked "Finished" without a usable time, else its status as
// stored.
QString sessionLapValue(const Lap& lap, const QLocale& locale);

// The recordings of one season, by date descending and equal dates by id descending.
QList<Recording> seasonRecords(const QList<Recording>& records, int year);
// Those of them dated today or earlier, in the same order.
QList<Recording> completedRecords(const QList<Recording>& seasonRecords, const QDateTime& now);
QList<Recording> completedRecords(const QList<Recording>& seasonRecords);
// The seasons an athlete's profile offers: those of the recordings, `initialSeason` and the current
// season, newest first, each once.
QList<int> profileSeasons(const QList<Recording>& records, int initialSeason, const QDateTime& now);
QList<int> profileSeasons(const QList<Recording>& records, int initialSeason);
// The moment whose week a profile shows on choosing `year`: now for the current season; else the
// day of the season's latest recording dated today or earlier; else 1 September of its start year.
QDateTime seasonWeekAnchor(const QList<Recording>& records, int year, const QDateTime& now);
QDateTime seasonWeekAnchor(const QList<Recording>& records, int year);

} // namespace kestrin
