/*
 * Keeps one athlete's profile screen state over a copy of the member and their records: the
 * section, the season, the anchor date of the displayed week, the shown session and two history
 * filters. selectSeason is the reset point, reached from the constructor and from every season
 * change. seasonView() derives the season lists, the week and the totals from the records and the
 * clock on each call. blockOptions, disciplineOptions, history and selected take the season list
 * the caller obtained, so they all work on the same set.
 */
#include "athlete/controller/AthleteProfileController.h"

#include "client/FinishedLaps.h"
#include "client/Formats.h"
#include "client/Text.h"
#include "platform/Clock.h"

#include <algorithm>

namespace kestrin {

namespace {

// Each value once however the service spells it in Unicode (as it first came), sorted.
QStringList profileOptionsAfter(const QString& first, const QStringList& values) {
    // The catch-all is prepended after sorting, so it stays first whatever the sort would place.
    QStringList sorted = text::distinct(values);
    sorted.prepend(first);
    return sorted;
}

} // namespace

// chosenYear already equals initialSeason, so a later setYear(initialSeason) returns early.
// initialSeason is kept because years() passes it to profileSeasons.
AthleteProfileController::AthleteProfileController(const Profile& member,
                                                   const QList<Recording>& records,
                                                   int initialSeason, Now now, QObject* parent)
    : QObject(parent), athlete(member), all(records),
      clock(now ? std::move(now) : Now(&Clock::now)), initialSeason(initialSeason),
      chosenYear(initialSeason) {
    // Sets the anchor; without this call it would remain a default, null QDateTime.
    selectSeason(initialSeason);
}

void AthleteProfileController::setMember(const Profile& member) {
    if (member == athlete)
        return;
    athlete = member;
    Q_EMIT changed();
}

void AthleteProfileController::setRecords(const QList<Recording>& records) {
    if (records == all)
        return;
    all = records;
    // A shown session that still exists is kept. One that vanished is cleared, so selected() falls
    // back to the first record of the season list.
    const bool kept = std::any_of(all.cbegin(), all.cend(), [this](const Recording& record) {
        return record.id == chosenSession;
    });
    if (!kept)
        chosenSession.clear();
    Q_EMIT changed();
}

void AthleteProfileController::setManages(bool manages) {
    if (manages == managing)
        return;
    managing = manages;
    Q_EMIT changed();
}

// The progress section is added only for managers, as a fifth title.
QStringList AthleteProfileController::sections() const {
    QStringList titles{overview, training, trainingHistory, raceResults};
    if (managing)
        titles.append(progress);
    return titles;
}

// Has no early return and no check against sections(): choosing the same section emits again.
void AthleteProfileController::setSection(const QString& section) {
    chosenSection = section;
    Q_EMIT changed();
}

QList<int> AthleteProfileController::years() const {
    return profileSeasons(all, initialSeason, clock());
}

// Choosing the same year keeps the session and the filters as they are.
void AthleteProfileController::setYear(int year) {
    if (year == chosenYear)
        return;
    chosenYear = year;
    selectSeason(year);
}

// Does not touch chosenYear; setYear sets it before calling. A direct call with the current season
// still resets the session and the filters.
void AthleteProfileController::selectSeason(int season) {
    chosenSession.clear();
    chosenBlock = allBlocks;
    chosenDiscipline = allDisciplines;
    anchor = seasonWeekAnchor(all, season, clock());
    Q_EMIT changed();
}

// Backward moves are unbounded, seven days at a time.
void AthleteProfileController::showPreviousWeek() {
    anchor = anchor.addDays(-7);
    Q_EMIT changed();
}

// Checks the week around the current anchor, before moving, against the clock.
void AthleteProfileController::showNextWeek() {
    if (!laterWeekAllowed(weekAround(anchor), clock()))
        return;
    anchor = anchor.addDays(7);
    Q_EMIT changed();
}

void AthleteProfileController::setChartSelection(const std::optional<QDateTime>& at) {
    if (at == pointer)
        return;
    pointer = at;
    Q_EMIT chartSelectionChanged();
}

void AthleteProfileController::setSessionId(const QString& id) {
    chosenSession = id;
    Q_EMIT changed();
}

void AthleteProfileController::setBlock(const QString& block) {
    chosenBlock = block;
    Q_EMIT changed();
}

void AthleteProfileController::setHistoryDiscipline(const QString& discipline) {
    chosenDiscipline = discipline;
    Q_EMIT changed();
}

// The order matters. setYear may run selectSeason, which clears chosenSession, so the id and the
// section are set afterwards. When the season changes, two changed() signals follow.
void AthleteProfileController::openSession(const Recording& record) {
    setYear(season(record.date));
    chosenSession = record.id;
    chosenSection = training;
    Q_EMIT changed();
}

// Unlike the home overview, the week and finishedLaps use only the completed records. Future-dated
// ones appear only in seasonRecords.
AthleteSeasonView AthleteProfileController::seasonView() const {
    const QDateTime moment = clock();
    AthleteSeasonView view;
    view.seasonRecords = seasonRecords(all, chosenYear);
    view.completed = completedRecords(view.seasonRecords, moment);
    view.days = weekAround(anchor);
    view.week = TrainingWeek(view.days, view.completed);
    for (const auto& record : std::as_const(view.completed))
        view.finishedLaps += finishedLaps(record);
    view.chartTop = std::max(view.week.maximumMinutes() / 60, 1.0);
    view.laterWeekAllowed = laterWeekAllowed(view.days, moment);
    return view;
}

QStringList AthleteProfileController::blockOptions(const QList<Recording>& seasonRecords) const {
    QStringList blocks;
    for (const auto& record : seasonRecords) {
        if (record.block)
            blocks.append(*record.block);
    }
    return profileOptionsAfter(allBlocks, blocks);
}

QStringList
AthleteProfileController::disciplineOptions(const QList<Recording>& seasonRecords) const {
    QStringList disciplines;
    for (const auto& record : seasonRecords)
        disciplines.append(record.discipline);
    return profileOptionsAfter(allDisciplines, disciplines);
}

QList<Recording> AthleteProfileController::history(const QList<Recording>& seasonRecords) const {
    // Goes through historyDiscipline(), so for managers the chosen discipline is ignored.
    const QString discipline = historyDiscipline();
    QList<Recording> kept;
    for (const auto& record : seasonRecords) {
        // Once a specific block is chosen, records without a block are excluded.
        if (chosenBlock != allBlocks && (!record.block || !text::same(*record.block, chosenBlock)))
            continue;
        if (discipline != allDisciplines && !text::same(record.discipline, discipline))
            continue;
        kept.append(record);
    }
    return kept;
}

// Searches by id first. If the chosen session is not in this list (for example, it belongs to
// another season), it falls back to the list's first entry. An empty list gives nothing.
std::optional<Recording>
AthleteProfileController::selected(const QList<Recording>& seasonRecords) const {
    for (const auto& record : seasonRecords) {
        if (record.id == chosenSession)
            return record;
    }
    if (seasonRecords.isEmpty())
        return std::nullopt;
    return seasonRecords.first();
}

} // namespace kestrin
