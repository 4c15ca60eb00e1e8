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
    quint64 generation;
    CancelToken token;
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

TeamFederationLoader::~TeamFederationLoader() {
    token.cancel();
}

void TeamFederationLoader::cancel() {
    token.cancel();
    ++generation;
}

void TeamFederationLoader::load(const Workspace& workspace, int year, const QString& age,
                                const QString& tab) {
    token.cancel();
    token = CancelToken();
    auto next = std::make_shared<Run>(Run{++generation, token, {}, year});
    table.clear();
    running = true;
    const bool wanted =
        workspace.canManage() && (age != allClasses || tab == teamFederationLoaderStandings);
    if (wanted)
        next->athletes = teamAthletes(workspace, year, allClasses, allCategories, QString());
    Q_EMIT changed();
    run(std::move(next));
}

bool TeamFederationLoader::writes(const Run& run) const {
    return run.generation == generation && !run.token.isCancelled();
}

void TeamFederationLoader::write(const QString& userId, TeamRaceData data) {
    table.insert(userId, std::move(data));
    Q_EMIT changed();
}

void TeamFederationLoader::requestStarted(Run& run) {
    peak = std::max(peak, ++run.outstanding);
}

void TeamFederationLoader::requestEnded(Run& run) {
    --run.outstanding;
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
    if (!self || !writes(*run))
        co_return;
    running = false;
    Q_EMIT changed();
}

QCoro::Task<> TeamFederationLoader::worker(std::shared_ptr<Run> run, int first) {
    const QPointer<TeamFederationLoader> self(this);
    for (qsizetype at = first; at < run->athletes.size(); at += workers) {
        if (!self || !writes(*run))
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
    const QString id = (*source == fisCode ? athlete.fis_id : athlete.fisi_code).value_or(QString());
    // An id that cannot be put into a request counts as none: nothing is sent for it.
    const auto pointsPath = federationPointsPath(id);
    if (!pointsPath) {
        write(athlete.user_id, {{}, {}, L(noLinkedFederationProfile)});
        co_return true;
    }
    if (!appStore)
        co_return false;
    const QPointer<AppStore> store = appStore;

    QList<FederationPointsList> lists;
    QString error;
    if (*source == fisCode) {
        requestStarted(*run);
        QCoro::Task<FederationPoints> request =
            store->api().request<FederationPoints>(*pointsPath, std::nullopt, run->token);
        auto outcome = co_await settle(std::move(request));
        requestEnded(*run);
        if (!self)
            co_return false;
        if (!writes(*run) || !store)
            co_return false;
        if (outcome.failed()) {
            if (isCancellation(outcome.failure))
                co_return false;
            error = AppStore::describe(outcome.failure);
            if (teamFederationLoaderRejected(outcome.failure)) {
                store->handle(outcome.failure);
                co_return false;
            }
            write(athlete.user_id, {{}, {}, error});
        } else {
            lists = outcome->lists;
            write(athlete.user_id, {{}, lists, {}});
        }
    } else {
        write(athlete.user_id, {});
    }

    auto races = std::make_shared<QList<FederationRace>>();
    const QString userId = athlete.user_id;
    const RaceHistoryProgress progress = [self, run, races, lists, userId](
                                             const FederationResults& page) {
        // A page of a superseded load must not land in the next load's table.
        if (!self || !self->writes(*run))
            return;
        *races = page.races;
        self->write(userId, {*races, lists, page.coverage.value_or(QString())});
    };
    const TextTranslation translate = [](const QString& text) {
        return L(text);
    };
    requestStarted(*run);
    QCoro::Task<FederationResults> history = fetchRaceHistory(
        store->api(), *source, id, run->year + 1, progress, translate, run->token);
    auto outcome = co_await settle(std::move(history));
    requestEnded(*run);
    if (!self)
        co_return false;
    if (!writes(*run) || !store)
        co_return false;
    if (outcome.failed()) {
        if (isCancellation(outcome.failure))
            co_return false;
        if (teamFederationLoaderRejected(outcome.failure)) {
            store->handle(outcome.failure);
            co_return false;
        }
        write(userId, {*races, lists, AppStore::describe(outcome.failure)});
        co_return true;
    }
    write(userId, {outcome->races, lists, outcome->coverage.value_or(QString())});
    co_return true;
}

} // namespace kestrin
