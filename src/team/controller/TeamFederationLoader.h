#pragma once

#include "client/Workspace.h"
#include "state/KeyedLoad.h"
#include "team/model/TeamRaceData.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>

namespace kestrin {

class AppStore;

// The federation data of every athlete of a team for one season: the points lists (FIS) and the
// race history, four athletes at a time, each athlete's entry replaced as its pages arrive. A new
// load empties the table and supersedes the running one, which writes nothing from then on (its
// progress pages included), nor does a load whose account or user is no longer the store's; a
// cancellation is never an athlete's error. A failed points request stays the athlete's error
// beside the history's coverage note. A 401 goes to the store once per worker and ends that
// worker. A newer snapshot of the same team (follow()) fetches only the athletes it changed.
// Main thread only.
class TeamFederationLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int workers = 4;

    explicit TeamFederationLoader(AppStore* store, QObject* parent = nullptr);
    ~TeamFederationLoader() override;

    // Starts a load for the workspace's team athletes of the season that starts in `year`. Nothing
    // is requested unless the workspace manages a team and either an age class is chosen or the
    // tab is "Race standings"; the table is emptied and `busy` set either way. Without a store
    // (a benchmark's board) the table is only emptied.
    void load(const Workspace& workspace, int year, const QString& age, const QString& tab);
    // A newer snapshot of the team, for the season and filters of the last load: an athlete who
    // joined, or whose federation or id changed, is fetched (beside the load under way, if one
    // is); the entry of one who left or changed is dropped and the requests for them stop; every
    // other entry stays. Once the store shows another account or user than the table was loaded
    // for, the whole team loads again.
    void follow(const Workspace& workspace);
    // Stops the running load; it writes nothing more.
    void cancel();
    // Shows federation data gathered elsewhere (a benchmark's or a gallery's fixture) as the
    // outcome of a finished load: the running load is dropped, the next one starts empty again.
    void present(TeamRaceTable data);

    const TeamRaceTable& raceData() const { return table; }
    bool busy() const { return runs.running(); }
    // The most requests one load of this loader had outstanding at once (a superseded load's
    // aborted requests are not counted against the next).
    int peakRequests() const { return peak; }

Q_SIGNALS:
    // The table was emptied or replaced, or a load began or ended.
    void changed();
    // One athlete's entry was written (a page of a history, a points list, a failure): the rest
    // of the table is as it was.
    void entryChanged(const QString& userId);

private:
    struct Run;
    // An athlete of the table: what was fetched for them (federation and id) and the
    // cancellation of that fetch.
    struct Fetched {
        QString key;
        CancelToken token;
    };
    // What a worker does after a request settled.
    enum class Answer { use, skip, stop };

    QPointer<AppStore> appStore;
    TeamRaceTable table;
    KeyedLoad runs;
    // The run that fills the table now, or filled it last.
    std::shared_ptr<Run> latest;
    // The athletes with a federation of the last load and of the snapshots followed since, by
    // user id.
    QHash<QString, Fetched> fetched;
    // The season and whether the filters want any data, of the last load.
    int season = 0;
    bool wanted = false;
    int peak = 0;

    void loadTeam(const Workspace& workspace);
    QList<Profile> athletesOf(const Workspace& workspace) const;
    // Adds `athlete` to the athletes `run` fetches.
    void enqueue(Run& run, const Profile& athlete);
    // Starts a worker for each slot that has athletes from `from` on and no worker yet.
    void startWorkers(const std::shared_ptr<Run>& run, qsizetype from);
    // Ends `run` once its last worker has stopped.
    void finishRun(Run& run);
    QCoro::Task<> worker(std::shared_ptr<Run> run, int slot, qsizetype first);
    QCoro::Task<bool> loadAthlete(std::shared_ptr<Run> run, Profile athlete, CancelToken token);
    void write(const QString& userId, TeamRaceData data);
    void requestStarted(Run& run);
    static void requestEnded(Run& run);
    // After a request of `run` for one athlete settled: use its answer or failure, skip to the
    // worker's next athlete (this one left or changed meanwhile), or stop the worker (the
    // loader, the store or the run is gone, a cancellation, or a 401, which goes to the store
    // first).
    static Answer answered(const QPointer<TeamFederationLoader>& self,
                           const QPointer<AppStore>& store, Run& run, const CancelToken& athlete,
                           const std::exception_ptr& failure);
};

} // namespace kestrin
