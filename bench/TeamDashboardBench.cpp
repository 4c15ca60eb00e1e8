// The team dashboard, shown on its race standings, loading the federation data of 60, 30, 120, 240
// and 480 athletes (points lists and race histories, the FISI histories page by page) from the
// loopback stand-in: the time of the whole load, the most requests outstanding at once, and the
// longest stall of the GUI thread meanwhile, while the shown boards follow every page and are
// painted. Then, on the loaded board, the loads that follow a change: "Refresh federation
// results" pressed, a newer workspace with an athlete added, and one with that athlete removed
// again, each timed from the turn of the change to the end of its load (the longest turn, the
// change's own included), with the answers it fetched and the GUI thread's CPU time for all of
// it.
//
//   team-dashboard-bench [runs] [athletes…]   (Release build; offscreen platform; the sizes
//   above unless named)

#include "BenchSupport.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "design/Metrics.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/PointsBoard.h"
#include "team/TeamManagementDashboard.h"
#include "team/controller/TeamDashboardController.h"
#include "team/controller/TeamFederationLoader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kestrin;
using bench::StallMeter;
using bench::threadCpuNs;

namespace {

// The demo team's athletes cut or copied (with their federation ids) to `size`.
Workspace benchTeamOf(const Workspace& demo, int size) {
    Workspace workspace = demo;
    QList<Profile> athletes;
    workspace.members.clear();
    for (const auto& member : demo.members) {
        if (member.requested_role != Role::athlete)
            workspace.members.append(member);
        else if (athletes.size() < size)
            athletes.append(member);
    }
    for (qsizetype i = 0; athletes.size() < size; ++i) {
        Profile copy = athletes.at(i);
        copy.user_id += QStringLiteral("-copy%1").arg(athletes.size());
        athletes.append(copy);
        workspace.recordings.insert(copy.user_id, demo.recordings.value(athletes.at(i).user_id));
    }
    workspace.members.append(athletes);
    return workspace;
}

// What one change cost, from its turn to the end of the load it started: the answers the
// stand-in gave and the GUI thread's CPU time over all the turns.
struct BenchChange {
    qsizetype answers = 0;
    double cpuMs = 0;
};

// The longest stall and GUI-thread work of each run of one kind, as min / median / max, and for
// a change its answers and its whole GUI-thread CPU time.
struct BenchSeries {
    std::vector<double> stalls;
    std::vector<double> busy;
    std::vector<qsizetype> answers;
    std::vector<double> cpu;

    void add(const StallMeter& meter) {
        stalls.push_back(meter.stallMs());
        busy.push_back(meter.busyMs());
    }
    void add(const StallMeter& meter, const BenchChange& change) {
        add(meter);
        answers.push_back(change.answers);
        cpu.push_back(change.cpuMs);
    }
    void print(int size, const char* what) {
        std::sort(stalls.begin(), stalls.end());
        std::sort(busy.begin(), busy.end());
        std::printf("%d athletes, %s: longest GUI stall min %.1f median %.1f max %.1f ms; "
                    "GUI-thread work min %.1f median %.1f max %.1f ms (%zu runs)\n",
                    size, what, stalls.front(), stalls[stalls.size() / 2], stalls.back(),
                    busy.front(), busy[busy.size() / 2], busy.back(), stalls.size());
        if (cpu.empty())
            return;
        std::sort(answers.begin(), answers.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%d athletes, %s: answers fetched min %lld max %lld; GUI-thread CPU of the "
                    "whole change min %.1f median %.1f max %.1f ms\n",
                    size, what, static_cast<long long>(answers.front()),
                    static_cast<long long>(answers.back()), cpu.front(), cpu[cpu.size() / 2],
                    cpu.back());
    }
};

// Runs `change` in a turn of its own, the meter already ticking, and waits for the load it
// starts to end; a change that starts none ends once the window has laid out and painted it.
BenchChange benchReload(test::StoreFixture& fixture, TeamDashboardController& controller,
                        StallMeter& meter, const std::function<void()>& change) {
    const auto before = fixture.service.requests().size();
    qint64 cpu = 0;
    QEventLoop loop;
    bool loading = false;
    const auto ended =
        QObject::connect(&controller, &TeamDashboardController::raceDataChanged, &loop, [&] {
            if (loading && !controller.raceBusy())
                loop.quit();
        });
    meter.start();
    QTimer::singleShot(0, &loop, [&] {
        cpu = threadCpuNs();
        change();
        loading = controller.raceBusy();
        if (!loading)
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
    cpu = threadCpuNs() - cpu;
    QObject::disconnect(ended);
    meter.tick.stop();
    return {fixture.service.requests().size() - before, cpu / 1e6};
}

void runTeamSize(test::StoreFixture& fixture, int size, int runs, StallMeter& meter) {
    const Workspace workspace = benchTeamOf(*fixture.store->workspace(), size);
    // The same team with one athlete more (the next of the demo team, or a copy with an id of
    // its own).
    const Workspace grown = benchTeamOf(*fixture.store->workspace(), size + 1);
    std::printf("team dashboard: federation data of %d athletes from the loopback stand-in\n",
                size);
    BenchSeries loads;
    BenchSeries refreshes;
    BenchSeries added;
    BenchSeries removed;
    for (int run = 0; run < runs; ++run) {
        // A fresh dashboard each run, shown as the app shows it: it opens on "Overview" with
        // every class (nothing loads), then the race standings tab loads the whole team.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        auto* board = new TeamManagementDashboard(fixture.store.get(), workspace,
                                                  QStringLiteral("Overview"), 0);
        scroll->setWidget(board);
        layout->addWidget(scroll);
        window.resize(Metrics::windowWidth, Metrics::windowHeight);
        window.show();
        QCoreApplication::processEvents();
        TeamDashboardController& controller = *board->controller();
        const auto before = fixture.service.requests().size();
        QEventLoop loop;
        const auto ended =
            QObject::connect(&controller, &TeamDashboardController::raceDataChanged, &loop, [&] {
                if (!controller.raceBusy())
                    loop.quit();
            });
        // The tab itself is built and painted first (that is the tab's cost, measured by
        // teamboards_bench); the stall meter follows the load from there.
        QElapsedTimer total;
        total.start();
        board->tabs()->button(QStringLiteral("Race standings"))->click();
        QCoreApplication::sendPostedEvents();
        window.repaint();
        meter.start();
        if (controller.raceBusy())
            loop.exec();
        QObject::disconnect(ended);
        const double ms = total.nsecsElapsed() / 1e6;
        meter.tick.stop();
        loads.add(meter);
        const auto requests = fixture.service.requests().size() - before;
        std::printf("run %d: %lld requests in %.0f ms, %lld entries, at most %d requests in "
                    "flight, longest GUI stall %.1f ms (longest GUI-thread work between two "
                    "turns %.1f ms)\n",
                    run + 1, static_cast<long long>(requests), ms,
                    static_cast<long long>(controller.raceData().size()),
                    controller.loader()->peakRequests(), meter.stallMs(), meter.busyMs());

        // The loaded board again: its refresh button, then a newer workspace with an athlete
        // more, then one without that athlete.
        RaceRefreshButton* refresh = nullptr;
        for (auto* button : board->findChildren<RaceRefreshButton*>()) {
            if (button->isVisibleTo(&window))
                refresh = button;
        }
        if (!refresh) {
            std::printf("no refresh button shown\n");
            return;
        }
        const BenchChange refreshed =
            benchReload(fixture, controller, meter, [refresh] { refresh->click(); });
        refreshes.add(meter, refreshed);
        const BenchChange grew = benchReload(fixture, controller, meter,
                                             [board, &grown] { board->setWorkspace(grown); });
        added.add(meter, grew);
        const BenchChange shrank = benchReload(
            fixture, controller, meter, [board, &workspace] { board->setWorkspace(workspace); });
        removed.add(meter, shrank);
        std::printf("run %d: longest GUI stall (and GUI-thread work): refresh %.1f ms (%.1f ms), "
                    "athlete added %.1f ms (%.1f ms), athlete removed %.1f ms (%.1f ms)\n",
                    run + 1, refreshes.stalls.back(), refreshes.busy.back(), added.stalls.back(),
                    added.busy.back(), removed.stalls.back(), removed.busy.back());
        std::printf("run %d: answers fetched (and GUI-thread CPU of the whole change): refresh "
                    "%lld (%.1f ms), athlete added %lld (%.1f ms), athlete removed %lld (%.1f "
                    "ms)\n",
                    run + 1, static_cast<long long>(refreshed.answers), refreshed.cpuMs,
                    static_cast<long long>(grew.answers), grew.cpuMs,
                    static_cast<long long>(shrank.answers), shrank.cpuMs);
    }
    loads.print(size, "the load");
    refreshes.print(size, "refresh");
    added.print(size, "an athlete added");
    removed.print(size, "an athlete removed");
}

int runTeamBench(int runs, const std::vector<int>& sizes) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The demo team's recordings come in a few large pages; the sign-in is not measured.
    test::StoreFixture fixture(1000);
    fixture.signIn({QStringLiteral("stefano.zardini@tarvisio.test"),
                    QStringLiteral("snowline-team-coach"), QStringLiteral("u-tcoach1")});
    AppLanguage::selection().setCode(QStringLiteral("en"));
    StallMeter meter;
    // Sixty first: its first run is the first load in the process, before any cache is warm.
    for (const int size : sizes.empty() ? std::vector<int>{60, 30, 120, 240, 480} : sizes)
        runTeamSize(fixture, size, runs, meter);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    return test::runWithPrivateSession(argc, argv,
                                       [runs, sizes] { return runTeamBench(runs, sizes); });
}
