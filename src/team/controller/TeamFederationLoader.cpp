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

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace kestrin {

struct TeamFederationLoader::Run {
    // One athlete to fetch, with the cancellation of that fetch alone (an athlete who leaves).
    struct Queued {
        Profile athlete;
        CancelToken token;
    };

    // Current while no newer load began; wanted while the store also shows the account and user
    // the load began with.
    KeyedRun keyed;
    int year;
    // Worker k fetches the athletes at k, k + 4, k + 8, …; those who join go to the end.
    QList<Queued> athletes;
    std::array<bool, TeamFederationLoader::workers> working{};
    // Workers are being started: none of them ends the run yet.
    bool starting = false;
    bool ended = false;
    int outstanding = 0;
};

namespace {

const QString teamFederationLoaderStandings = QStringLiteral("Race standings");

// A 401 ends the worker after the store has heard of it.
bool teamFederationLoaderRejected(std::exception_ptr failure) {
    return statusOf(failure) == 401;
}

// What the load fetches for an athlete in the season that starts in `year`: their federation and
// the id it is asked for; empty when there is none (nothing is fetched or written for them).
QString teamFederationLoaderKey(const Profile& athlete, int year) {
    const auto source = teamFederation(athlete, year);
    if (!source)
        return QString();
    return *source + u'\n' +
           (*source == fisCode ? athlete.fis_id : athlete.fisi_code).value_or(QString());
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
    season = year;
    wanted = age != allClasses || tab == teamFederationLoaderStandings;
    loadTeam(workspace);
}

void TeamFederationLoader::loadTeam(const Workspace& workspace) {
    // The run under way is superseded below: nothing of it lands any more.
    table.clear();
    fetched.clear();
    // Without a store there is nothing to ask: the table stays empty and nothing runs.
    if (!appStore) {
        runs.cancel();
        latest.reset();
        Q_EMIT changed();
        return;
    }
    latest = std::make_shared<Run>(Run{runs.begin(appStore), season});
    for (const auto& athlete : athletesOf(workspace))
        enqueue(*latest, athlete);
    Q_EMIT changed();
    startWorkers(latest, 0);
}

void TeamFederationLoader::follow(const Workspace& workspace) {
    // The table belongs to the account and user it was loaded for, or to none any more.
    if (!appStore || !latest || !latest->keyed.wanted()) {
        loadTeam(workspace);
        return;
    }
    QList<Profile> joined;
    QHash<QString, QString> keys;
    for (const auto& athlete : athletesOf(workspace)) {
        const QString key = teamFederationLoaderKey(athlete, season);
        if (key.isEmpty())
            continue;
        keys.insert(athlete.user_id, key);
        const auto known = fetched.constFind(athlete.user_id);
        if (known == fetched.cend() || known->key != key)
            joined.append(athlete);
    }
    bool emptied = false;
    for (auto it = fetched.begin(); it != fetched.end();) {
        if (keys.value(it.key()) == it->key) {
            ++it;
            continue;
        }
        // Left, or fetched with another federation or id: nothing of that fetch may land.
        it->token.cancel();
        emptied = table.remove(it.key()) > 0 || emptied;
        it = fetched.erase(it);
    }
    const bool begins = !joined.isEmpty() && !runs.running();
    if (begins) {
        // The last run has ended, nothing of it is under way: the newcomers get a run of their
        // own.
        latest = std::make_shared<Run>(Run{runs.begin(appStore), season});
    }
    const qsizetype from = latest->athletes.size();
    for (const auto& athlete : joined)
        enqueue(*latest, athlete);
    if (emptied || begins)
        Q_EMIT changed();
    if (!joined.isEmpty())
        startWorkers(latest, from);
}

QList<Profile> TeamFederationLoader::athletesOf(const Workspace& workspace) const {
    if (!wanted || !workspace.canManage())
        return {};
    return teamAthletes(workspace, season, allClasses, allCategories, QString());
}

void TeamFederationLoader::enqueue(Run& run, const Profile& athlete) {
    const CancelToken token = run.keyed.token().child();
    if (const QString key = teamFederationLoaderKey(athlete, run.year); !key.isEmpty())
        fetched.insert(athlete.user_id, {key, token});
    run.athletes.append({athlete, token});
}

void TeamFederationLoader::startWorkers(const std::shared_ptr<Run>& run, qsizetype from) {
    run->starting = true;
    // Each slot once: a worker started at its first new athlete goes on through the later ones,
    // and a running worker reaches them by itself.
    const qsizetype until = std::min(run->athletes.size(), from + workers);
    for (qsizetype at = from; at < until; ++at) {
        const int slot = int(at % workers);
        if (run->working.at(size_t(slot)))
            continue;
        run->working.at(size_t(slot)) = true;
        worker(run, slot, at);
    }
    run->starting = false;
    finishRun(*run);
}

void TeamFederationLoader::finishRun(Run& run) {
    if (run.starting || run.ended ||
        std::any_of(run.working.cbegin(), run.working.cend(), [](bool on) { return on; }))
        return;
    run.ended = true;
    // The load has ended, also when another account's answers were dropped; a newer load keeps
    // its own busy flag.
    if (!run.keyed.current())
        return;
    run.keyed.end();
    Q_EMIT changed();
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

TeamFederationLoader::Answer
TeamFederationLoader::answered(const QPointer<TeamFederationLoader>& self,
                               const QPointer<AppStore>& store, Run& run,
                               const CancelToken& athlete, const std::exception_ptr& failure) {
    requestEnded(run);
    if (!self || !store || !run.keyed.wanted())
        return Answer::stop;
    if (athlete.isCancelled())
        return Answer::skip;
    if (failure && isCancellation(failure))
        return Answer::stop;
    if (failure && teamFederationLoaderRejected(failure)) {
        store->handle(failure);
        return Answer::stop;
    }
    return Answer::use;
}

QCoro::Task<> TeamFederationLoader::worker(std::shared_ptr<Run> run, int slot, qsizetype first) {
    const QPointer<TeamFederationLoader> self(this);
    for (qsizetype at = first; at < run->athletes.size(); at += workers) {
        if (!self || !run->keyed.wanted())
            break;
        // A copy: athletes who join meanwhile grow the list.
        const Run::Queued queued = run->athletes.at(at);
        // One who left or changed before their turn is not asked for.
        if (queued.token.isCancelled())
            continue;
        const bool goOn = co_await loadAthlete(run, queued.athlete, queued.token);
        if (!goOn)
            break;
    }
    run->working.at(size_t(slot)) = false;
    if (self)
        self->finishRun(*run);
    else
        run->ended = true;
}

QCoro::Task<bool> TeamFederationLoader::loadAthlete(std::shared_ptr<Run> run, Profile athlete,
                                                    CancelToken token) {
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
            store->api().request<FederationPoints>(*pointsPath, std::nullopt, token);
        auto outcome = co_await settle(std::move(request));
        if (const Answer next = answered(self, store, *run, token, outcome.failure);
            next != Answer::use)
            co_return next == Answer::skip;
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
    const RaceHistoryProgress progress = [self, run, token, races, lists, userId,
                                          pointsError](const FederationResults& page) {
        // A page of a superseded load, or of an athlete who left, must not land in the table.
        if (!self || !run->keyed.wanted() || token.isCancelled())
            return;
        *races = page.races;
        self->write(userId, {*races, lists, teamLoadNote(pointsError, page.coverage)});
    };
    // The coverage note stays in English; the board translates it when it shows it.
    const TextTranslation translate = [](const QString& text) {
        return text;
    };
    requestStarted(*run);
    QCoro::Task<FederationResults> history =
        fetchRaceHistory(store->api(), *source, id, run->year + 1, progress, translate, token);
    auto outcome = co_await settle(std::move(history));
    if (const Answer next = answered(self, store, *run, token, outcome.failure);
        next != Answer::use)
        co_return next == Answer::skip;
    if (outcome.failed()) {
        write(userId,
              {*races, lists, teamLoadNote(pointsError, AppStore::describe(outcome.failure))});
        co_return true;
    }
    write(userId, {outcome->races, lists, teamLoadNote(pointsError, outcome->coverage)});
    co_return true;
}

} // namespace kestrin
