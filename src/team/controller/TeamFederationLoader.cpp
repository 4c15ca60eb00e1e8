#include "team/controller/TeamFederationLoader.h"

#include "client/Failure.h"
#include "federation/model/FederationRules.h"
#include "federation/model/RaceHistory.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamRules.h"

#include <QList>

#include <memory>
#include <vector>

namespace kestrin {

struct TeamFederationLoader::Run {
    // Current while no newer load began; wanted while the store also shows the account and user
    // the load began with.
    KeyedRun keyed;
    QList<Profile> athletes;
    int year;
    int outstanding = 0;
};

namespace {

const QString teamFederationLoaderStandings = QStringLiteral("Race standings");

// A 401 ends the worker after the store has heard of it.
bool teamFederationLoaderRejected(std::exception_ptr failure) {
    return statusOf(failure) == 401;
}

} // namespace

TeamFederationLoader::TeamFederationLoader(AppStore* store, QObject* parent)
    : QObject(parent), appStore(store) {}

TeamFederationLoader::~TeamFederationLoader() = default;

void TeamFederationLoader::cancel() {
    runs.cancel();
}

void TeamFederationLoader::present(TeamRaceTable data) {
    runs.cancel();
    table = std::move(data);
    Q_EMIT changed();
}

void TeamFederationLoader::load(const Workspace& workspace, int year, const QString& age,
                                const QString& tab) {
    table.clear();
    // Without a store there is nothing to ask: the table stays empty and nothing runs.
    if (!appStore) {
        runs.cancel();
        Q_EMIT changed();
        return;
    }
    auto next = std::make_shared<Run>(Run{runs.begin(appStore), {}, year});
    const bool wanted =
        workspace.canManage() && (age != allClasses || tab == teamFederationLoaderStandings);
    if (wanted)
        next->athletes = teamAthletes(workspace, year, allClasses, allCategories, QString());
    Q_EMIT changed();
    run(std::move(next));
}

void TeamFederationLoader::write(const QString& userId, TeamRaceData data) {
    table.insert(userId, std::move(data));
    Q_EMIT entryChanged(userId);
}

void TeamFederationLoader::requestStarted(Run& run) {
    peak = std::max(peak, ++run.outstanding);
}

void TeamFederationLoader::requestEnded(Run& run) {
    --run.outstanding;
}

bool TeamFederationLoader::answered(const QPointer<TeamFederationLoader>& self,
                                    const QPointer<AppStore>& store, Run& run,
                                    const std::exception_ptr& failure) {
    requestEnded(run);
    if (!self || !store || !run.keyed.wanted() || (failure && isCancellation(failure)))
        return false;
    if (failure && teamFederationLoaderRejected(failure)) {
        store->handle(failure);
        return false;
    }
    return true;
}

QCoro::Task<> TeamFederationLoader::run(std::shared_ptr<Run> run) {
    const QPointer<TeamFederationLoader> self(this);
    std::vector<QCoro::Task<>> started;
    const int count = int(std::min<qsizetype>(run->athletes.size(), workers));
    started.reserve(size_t(count));
    for (int k = 0; k < count; ++k)
        started.push_back(worker(run, k));
    for (auto& task : started)
        co_await std::move(task);
    // The load has ended, also when another account's answers were dropped; a newer load keeps
    // its own busy flag.
    if (!self || !run->keyed.current())
        co_return;
    run->keyed.end();
    Q_EMIT changed();
}

QCoro::Task<> TeamFederationLoader::worker(std::shared_ptr<Run> run, int first) {
    const QPointer<TeamFederationLoader> self(this);
    for (qsizetype at = first; at < run->athletes.size(); at += workers) {
        if (!self || !run->keyed.wanted())
            co_return;
        const bool goOn = co_await loadAthlete(run, run->athletes.at(at));
        if (!goOn)
            co_return;
    }
}

QCoro::Task<bool> TeamFederationLoader::loadAthlete(std::shared_ptr<Run> run, Profile athlete) {
    const QPointer<TeamFederationLoader> self(this);
    const auto source = teamFederation(athlete, run->year);
    if (!source)
        co_return true;
    const QString id =
        (*source == fisCode ? athlete.fis_id : athlete.fisi_code).value_or(QString());
    // An id that cannot be put into a request counts as none: nothing is sent for it.
    const auto pointsPath = federationPointsPath(id);
    if (!pointsPath) {
        // Kept in English: the board translates the note when it shows it.
        write(athlete.user_id, {{}, {}, noLinkedFederationProfile});
        co_return true;
    }
    if (!appStore)
        co_return false;
    const QPointer<AppStore> store = appStore;

    QList<FederationPointsList> lists;
    // A failed points request stays visible whatever the history then says.
    QString pointsError;
    if (*source == fisCode) {
        requestStarted(*run);
        QCoro::Task<FederationPoints> request =
            store->api().request<FederationPoints>(*pointsPath, std::nullopt, run->keyed.token());
        auto outcome = co_await settle(std::move(request));
        if (!answered(self, store, *run, outcome.failure))
            co_return false;
        if (outcome.failed()) {
            pointsError = AppStore::describe(outcome.failure);
            write(athlete.user_id, {{}, {}, pointsError});
        } else {
            lists = outcome->lists;
            write(athlete.user_id, {{}, lists, {}});
        }
    } else {
        write(athlete.user_id, {});
    }

    auto races = std::make_shared<QList<FederationRace>>();
    const QString userId = athlete.user_id;
    const RaceHistoryProgress progress = [self, run, races, lists, userId,
                                          pointsError](const FederationResults& page) {
        // A page of a superseded load must not land in the next load's table.
        if (!self || !run->keyed.wanted())
            return;
        *races = page.races;
        self->write(userId, {*races, lists, teamLoadNote(pointsError, page.coverage)});
    };
    // The coverage note stays in English; the board translates it when it shows it.
    const TextTranslation translate = [](const QString& text) {
        return text;
    };
    requestStarted(*run);
    QCoro::Task<FederationResults> history = fetchRaceHistory(
        store->api(), *source, id, run->year + 1, progress, translate, run->keyed.token());
    auto outcome = co_await settle(std::move(history));
    if (!answered(self, store, *run, outcome.failure))
        co_return false;
    if (outcome.failed()) {
        write(userId,
              {*races, lists, teamLoadNote(pointsError, AppStore::describe(outcome.failure))});
        co_return true;
    }
    write(userId, {outcome->races, lists, teamLoadNote(pointsError, outcome->coverage)});
    co_return true;
}

} // namespace kestrin
