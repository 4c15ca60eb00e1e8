#pragma once

#include "client/Workspace.h"
#include "state/KeyedLoad.h"
#include "team/model/TeamRaceData.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>

namespace kestrin {

class AppStore;

// The federation data of every athlete of a team for one season: the points lists (FIS) and the
// race history, four athletes at a time, each athlete's entry replaced as its pages arrive. A new
// load empties the table and supersedes the running one, which writes nothing from then on (its
// progress pages included), nor does a load whose account or user is no longer the store's; a
// cancellation is never an athlete's error. A failed points request stays the athlete's error
// beside the history's coverage note. A 401 goes to the store once per worker and ends that
// worker. Main thread only.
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

    QPointer<AppStore> appStore;
    TeamRaceTable table;
    KeyedLoad runs;
    int peak = 0;

    QCoro::Task<> run(std::shared_ptr<Run> run);
    QCoro::Task<> worker(std::shared_ptr<Run> run, int first);
    QCoro::Task<bool> loadAthlete(std::shared_ptr<Run> run, Profile athlete);
    void write(const QString& userId, TeamRaceData data);
    void requestStarted(Run& run);
    static void requestEnded(Run& run);
    // After a request of `run` settled: whether the worker uses its answer or failure. It stops
    // once the loader, the store or the run is gone, on a cancellation, and on a 401, which goes
    // to the store first.
    static bool answered(const QPointer<TeamFederationLoader>& self,
                         const QPointer<AppStore>& store, Run& run,
                         const std::exception_ptr& failure);
};

} // namespace kestrin
