/*
 * Holds the athlete overview's screen state (a week offset, the chart pointer and an opened
 * recording) over a copied workspace, and builds every drawn figure on demand in overview() from
 * that snapshot and the injected clock. setWorkspace, showNextWeek, setChartSelection and
 * closeRecord return without a signal when nothing would change. Pointer moves emit their own
 * signal, so a hover need not rebuild the view. The free helpers decide which laps count, when a
 * day's minutes are shown and how the week range reads.
 */
#include "athlete/controller/AthleteHomeController.h"

#include "client/DateFormats.h"
#include "client/Formats.h"
#include "client/Text.h"
#include "platform/Clock.h"

#include <QLocale>

#include <algorithm>

namespace kestrin {

AthleteHomeController::AthleteHomeController(const Workspace& workspace, Now now, QObject* parent)
    : QObject(parent), snapshot(workspace), clock(now ? std::move(now) : Now(&Clock::now)) {}

void AthleteHomeController::setWorkspace(const Workspace& workspace) {
    if (workspace == snapshot)
        return;
    snapshot = workspace;
    Q_EMIT changed();
}

// There is no lower bound: the offset can go back any number of weeks. Only forward moves are
// capped, at 0.
void AthleteHomeController::showPreviousWeek() {
    --offset;
    Q_EMIT changed();
}

void AthleteHomeController::showNextWeek() {
    if (!canShowNextWeek())
        return;
    ++offset;
    Q_EMIT changed();
}

void AthleteHomeController::setChartSelection(const std::optional<QDateTime>& at) {
    if (at == pointer)
        return;
    pointer = at;
    Q_EMIT chartSelectionChanged();
}

// Emits changed() even when the same record is opened again.
void AthleteHomeController::openRecord(const Recording& record) {
    opened = record;
    Q_EMIT changed();
}

void AthleteHomeController::closeRecord() {
    if (!opened)
        return;
    opened.reset();
    Q_EMIT changed();
}

// The season comes from today, not from the displayed week. With offset -52 the days are last
// year's, but seasonRecords, recent and finishedLaps stay in today's season. Everything is
// recomputed from the clock on each call.
AthleteOverview AthleteHomeController::overview() const {
    const QDateTime moment = clock();
    AthleteOverview result;
    result.days = weekDays(offset, moment);
    const QList<Recording> all = snapshot.allRecords();
    result.week = TrainingWeek(result.days, all);
    const QString today = dayString(moment);
    const int current = season(today);
    for (const auto& record : all) {
        if (season(record.date) == current && !text::precedes(today, record.date))
            result.seasonRecords.append(record);
    }
    for (const auto& record : std::as_const(result.seasonRecords)) {
        result.finishedLaps +=
            std::count_if(record.laps.cbegin(), record.laps.cend(), &overviewCountsLap);
    }
    result.recent = result.seasonRecords.mid(0, 3);
    result.seasonLabel = currentSeasonLabel(moment);
    // The largest day is converted to hours. For example, 90 minutes gives 1.5, while 30 minutes
    // gives 0.5, which is raised to 1.0.
    result.chartTop = std::max(result.week.maximumMinutes() / 60, 1.0);
    return result;
}

// Reads the clock on its own call, apart from overview(). days.first() and days.last() are the
// Monday and the Sunday of the offset week.
QString AthleteHomeController::weekRange(const QString& language) const {
    const auto days = weekDays(offset, clock());
    return weekRangeText(days.first(), days.last(), QLocale(language));
}

bool overviewCountsLap(const Lap& lap) {
    return lap.status == u"Finished" && lap.time.has_value();
}

// A day that has not begun yields nothing, even when recordings are dated on it; the week also
// counts recordings dated after today.
std::optional<double> dayMinutesShown(const TrainingWeek::Day& day, const QDateTime& now) {
    if (!dayHasBegun(day.date, now))
        return std::nullopt;
    return day.minutes;
}

QString weekRangeText(const QDateTime& monday, const QDateTime& sunday, const QLocale& locale) {
    return dayAndMonth(monday.date(), locale) + QStringLiteral(" – ") +
           mediumDate(sunday.date(), locale);
}

} // namespace kestrin
