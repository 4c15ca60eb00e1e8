/*
 * Compares the average classified placing of two seasons of one athlete: compare() raises the run
 * count in the key, and keyMayHaveChanged starts a keyed coroutine that fetches each season's
 * history in turn into `loaded`, or notes a failure per season in `failures`. The discipline code
 * is not in the key, so values() recomputes the placings from `loaded` on each call. Until the
 * first compare() no run starts, whatever is chosen.
 */
#include "federation/controller/RaceSeasonComparisonController.h"

#include "client/Failure.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "federation/model/FederationRules.h"
#include "federation/model/RaceHistory.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <tuple>

namespace kestrin {

namespace {
constexpr int firstComparableSeason = 2019;
} // namespace

QList<double> seasonPlacings(const std::optional<FederationResults>& results, int seasonStart,
                             const QString& code) {
    QList<double> placings;
    if (!results)
        return placings;
    for (const auto& race : results->races) {
        // Only races whose season starts in seasonStart and whose discipline gives `code` count;
        // races without a classified placing add nothing.
        if (season(race.date) != seasonStart || raceCode(race.discipline) != code)
            continue;
        if (const auto placing = classifiedRacePlacing(race.placing))
            placings.append(*placing);
    }
    return placings;
}

std::optional<double> averagePlacing(const QList<double>& placings) {
    if (placings.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (const double placing : placings)
        sum += placing;
    // Example: placings 3, 5 and 10 give 18 / 3 = 6.0; no placings give no average rather than
    // zero.
    return sum / double(placings.size());
}

QString placingFigure(double value, const QLocale& locale) {
    return decimal(value, 1, locale);
}

QList<int> comparisonSeasons(int current) {
    QList<int> seasons;
    // Example: a current season of 2026 gives 2026 down to 2019, eight entries; a current season
    // before 2019 gives none.
    for (int year = current; year >= firstComparableSeason; --year)
        seasons.append(year);
    return seasons;
}

RaceSeasonComparisonController::RaceSeasonComparisonController(AppStore* store, Profile profile,
                                                               QObject* parent)
    : QObject(parent), store(store), athlete(std::move(profile)),
      thisSeason(season(dayString(Clock::now()))), firstSeason(thisSeason - 1),
      secondSeason(thisSeason - 2) {
    // Taking the key now means nothing loads until compare() raises the run count.
    loadedKey = key();
}

RaceSeasonComparisonController::~RaceSeasonComparisonController() = default;

void RaceSeasonComparisonController::setProfile(const Profile& profile) {
    if (profile == athlete)
        return;
    // Another athlete resets every choice and result and cancels the load; runs returns to 0, so
    // nothing loads until compare() again.
    if (profile.user_id != athlete.user_id) {
        seasonsLoad.cancel();
        athlete = profile;
        mode = automatic;
        firstSeason = thisSeason - 1;
        secondSeason = thisSeason - 2;
        discipline = QStringLiteral("GS");
        loaded.clear();
        failures.clear();
        runs = 0;
        loadedKey = key();
        Q_EMIT changed();
        return;
    }
    // The load reads the codes and hands the profile to federationSource; a change in these fields
    // forces a reload although the key, which holds only the profile's user id, stays the same.
    const auto decides = [](const Profile& p) {
        return std::make_tuple(p.fis_id, p.fisi_code, p.competition_category, p.birth_year,
                               p.birth_date);
    };
    const bool reload = decides(profile) != decides(athlete);
    athlete = profile;
    keyMayHaveChanged(reload);
}

QString RaceSeasonComparisonController::key() const {
    return athlete.user_id + u'|' + QString::number(firstSeason) + u'|' +
           QString::number(secondSeason) + u'|' + QString::number(runs) + u'|' + mode;
}

QList<double> RaceSeasonComparisonController::values(int seasonStart) const {
    const auto found = loaded.constFind(seasonStart);
    return seasonPlacings(found == loaded.cend() ? std::nullopt
                                                 : std::optional<FederationResults>(*found),
                          seasonStart, discipline);
}

void RaceSeasonComparisonController::setFederationMode(const QString& chosen) {
    if (chosen == mode)
        return;
    mode = chosen;
    keyMayHaveChanged();
}

void RaceSeasonComparisonController::setFirst(int seasonStart) {
    if (seasonStart == firstSeason)
        return;
    firstSeason = seasonStart;
    keyMayHaveChanged();
}

void RaceSeasonComparisonController::setSecond(int seasonStart) {
    if (seasonStart == secondSeason)
        return;
    secondSeason = seasonStart;
    keyMayHaveChanged();
}

void RaceSeasonComparisonController::setCode(const QString& chosen) {
    if (chosen == discipline)
        return;
    discipline = chosen;
    Q_EMIT changed(); // figures only: the code is not part of the key
}

void RaceSeasonComparisonController::compare() {
    if (!canCompare())
        return;
    ++runs;
    keyMayHaveChanged();
}

void RaceSeasonComparisonController::keyMayHaveChanged(bool force) {
    const QString now = key();
    // force counts only after a first compare(); otherwise a key equal to the last one just
    // repaints.
    if (now == loadedKey && !(force && runs >= 1)) {
        Q_EMIT changed();
        return;
    }
    loadedKey = now;
    // Before the first compare() or without a store, the new key is recorded but nothing loads.
    if (runs < 1 || !store) {
        seasonsLoad.cancel();
        Q_EMIT changed();
        return;
    }
    // Old figures are cleared so results of the last key never mix with the new run's.
    loaded.clear();
    failures.clear();
    // A new run supersedes the one under way: its request stops and nothing of it is written;
    // neither is anything once the store shows another account or user.
    seasonsLoad.start<void>(
        store,
        [self = QPointer<RaceSeasonComparisonController>(this)](KeyedRun run) {
            return load(self, std::move(run));
        },
        [this] { Q_EMIT changed(); });
    Q_EMIT changed();
}

QCoro::Task<> RaceSeasonComparisonController::load(QPointer<RaceSeasonComparisonController> self,
                                                   KeyedRun run) {
    // The run is current only while its controller (which owns the load) is there.
    const QList<int> seasons{self->firstSeason, self->secondSeason};
    const QString mode = self->mode;
    const Profile athlete = self->athlete;
    for (const int seasonStart : seasons) {
        if (!self || !run.wanted())
            throw CancellationError();
        // In automatic mode each season picks its own federation from its end year, so the two
        // seasons may come from different federations.
        const auto source = mode == automatic ? federationSource(athlete, seasonStart + 1)
                                              : std::optional<QString>(mode);
        const QString id =
            (source == fisiCode ? athlete.fisi_code : athlete.fis_id).value_or(QString());
        // A season with no federation or code is marked and skipped; the other season still loads.
        if (!source || id.isEmpty()) {
            self->failures.insert(seasonStart, noLinkedProfile);
            Q_EMIT self->changed();
            continue;
        }
        QPointer<AppStore> store = self->store;
        if (!store)
            throw CancellationError();
        // Every page shows as it arrives, while this load is still the one on screen.
        RaceHistoryProgress progress = [self, run, seasonStart](const FederationResults& page) {
            if (!self || !run.wanted())
                return;
            self->loaded.insert(seasonStart, page);
            Q_EMIT self->changed();
        };
        TextTranslation translate = [](const QString& text) {
            return L(text);
        };
        QCoro::Task<FederationResults> fetch =
            fetchRaceHistory(store->api(), *source, id, seasonStart + 1, std::move(progress),
                             std::move(translate), run.token());
        // settle turns a failure into a value, so it can be sorted out below instead of ending the
        // loop.
        auto outcome = co_await settle(std::move(fetch));
        if (!self || !run.wanted())
            throw CancellationError();
        // A cancellation ends the whole run instead of showing as this season's error.
        if (!outcome.failed())
            self->loaded.insert(seasonStart, *outcome);
        else if (!isCancellation(outcome.failure))
            self->failures.insert(seasonStart, AppStore::describe(outcome.failure));
        else
            std::rethrow_exception(outcome.failure);
        Q_EMIT self->changed();
    }
}

} // namespace kestrin
