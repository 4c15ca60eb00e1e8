// The team dashboard shown in a window the size of the app's, with its boards: the time from a
// user's action (a tab, a filter, a class, the federation data arriving) to the painted frame of
// the visible area, deferred deletions included. Teams of 30, 60, 120, 240 and 480 athletes with a
// season of about 83 recordings each and every athlete's federation data (races, FIS lists). Each
// run ends with an athlete's profile opened and closed, so the next run's choices also meet the
// board as it comes back from a profile.
//
//   QT_QPA_PLATFORM=offscreen teamboards_bench [runs]   (Release build)
//
// Without a store the embedded comparison of the season leaders is left out (it loads its own
// service data); everything else is the dashboard the user sees.

#include "BenchSupport.h"
#include "client/Formats.h"
#include "design/ChoicePicker.h"
#include "design/Metrics.h"
#include "platform/Clock.h"
#include "state/AppStore.h"
#include "team/DashboardMenu.h"
#include "team/RaceStandings.h"
#include "team/TeamManagementDashboard.h"
#include "team/controller/TeamDashboardController.h"
#include "team/controller/TeamFederationLoader.h"
#include "team/model/TeamRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kestrin;
using bench::threadCpuNs;

namespace {

constexpr int boardsYear = 2026;
constexpr int boardsRecordingsPerAthlete = 83; // 5,000 for 60 athletes
constexpr int boardsAthletesPerSession = 12;

void boardsFreeze() {
    const QDateTime sunday(QDate(2026, 12, 13), QTime(18, 0), Qt::UTC);
    Clock::setNowOverride([sunday] { return sunday; });
}

struct BoardsTeam {
    Workspace workspace;
    TeamRaceTable races;
};

// `athletes` athletes over the seven classes, their recordings of shared sessions in the season,
// a week of planned sessions, and every athlete's federation data; deterministic.
BoardsTeam boardsTeam(int athletes) {
    BoardsTeam result;
    QRandomGenerator random(20261214);
    Workspace& workspace = result.workspace;
    workspace.userId = QStringLiteral("u-coach");
    Profile coach;
    coach.user_id = workspace.userId;
    coach.name = QStringLiteral("Bench Coach");
    coach.role = QStringLiteral("coach");
    coach.requested_role = Role::coach;
    workspace.profile = coach;
    workspace.team = Team{};
    workspace.team->id = QStringLiteral("team-bench");
    workspace.team->name = QStringLiteral("Bench Team");
    workspace.team->location = QStringLiteral("Tarvisio");
    workspace.members.append(coach);
    const QStringList disciplines{"Slalom", "Giant Slalom", "Super-G", "Downhill"};
    for (int i = 0; i < athletes; ++i) {
        Profile p;
        p.user_id = QStringLiteral("u-%1").arg(i, 3, 10, QChar(u'0'));
        p.name = QStringLiteral("Athlete %1").arg(i);
        p.role = QStringLiteral("athlete");
        p.requested_role = Role::athlete;
        p.nation = QStringLiteral("ITA");
        p.category = i % 2 ? QStringLiteral("Women") : QStringLiteral("Men");
        p.competition_category = categories.at(i % categories.size());
        const bool fis = i % categories.size() >= 5;
        if (fis && i % 11 != 0)
            p.fis_id = QStringLiteral("65%1").arg(i, 5, 10, QChar(u'0'));
        if (!fis)
            p.fisi_code = QStringLiteral("FVG%1").arg(i, 5, 10, QChar(u'0'));
        workspace.members.append(p);

        TeamRaceData data;
        for (int race = 0; race < 14; ++race) {
            FederationRace r;
            r.id = p.user_id + QStringLiteral("-r%1").arg(race);
            r.date = QDate(2025, 12, 1).addDays(race * 9 + i % 7).toString(Qt::ISODate);
            r.discipline = disciplines.at(race % disciplines.size());
            r.placing =
                race % 9 == 4 ? QStringLiteral("DNF") : QString::number(1 + random.bounded(60));
            r.url = QStringLiteral("https://www.fisi.org/risultati/") + r.id;
            r.federation = fis ? QStringLiteral("FIS") : QStringLiteral("FISI");
            r.athleteCode = fis ? p.fis_id : p.fisi_code;
            r.rankingPoints = 40 + random.bounded(160.0);
            data.races.append(r);
        }
        if (fis) {
            for (int list = 0; list < 3; ++list) {
                FederationPointsList l;
                l.label = QStringLiteral("%1. FIS points list %2")
                              .arg(list + 1)
                              .arg(teamSeasonLabel(boardsYear - list / 2));
                l.url = QStringLiteral("https://www.fis-ski.com/list/%1").arg(list);
                l.federation = QStringLiteral("FIS");
                for (const QString code : {"SL", "GS", "SG", "DH"})
                    l.points.insert(code, 20 + random.bounded(120.0));
                data.lists.append(l);
            }
        }
        result.races.insert(p.user_id, data);
    }
    // Recordings of shared sessions: about twelve athletes meet in each.
    const int recordings = athletes * boardsRecordingsPerAthlete;
    const int sessions = std::max(1, recordings / boardsAthletesPerSession);
    const QDate first(boardsYear, 7, 1);
    const qint64 span = first.daysTo(QDate(2026, 12, 13));
    for (int i = 0; i < recordings; ++i) {
        const int session = i % sessions;
        const auto& athlete = workspace.members.at(1 + (i / sessions * 7 + session) % athletes);
        Recording r;
        r.id = QStringLiteral("ts-%1").arg(session);
        r.date = first.addDays(span * session / sessions).toString(Qt::ISODate);
        r.discipline = disciplines.at(session % 2);
        r.name = r.discipline + QStringLiteral(" gates");
        r.venue = QStringLiteral("Tarvisio");
        r.course = QStringLiteral("Course %1").arg(session % 5);
        r.source = session % 3 ? QStringLiteral("recorder") : QStringLiteral("phone-gps");
        r.minutes = 45 + random.bounded(90);
        for (int lap = 0; lap < 5; ++lap)
            r.laps.append({double(4000 + random.bounded(2000)),
                           lap == 2 ? QStringLiteral("DNF") : QStringLiteral("Finished")});
        workspace.recordings[athlete.user_id].append(r);
    }
    // A week of planned sessions for the schedule, each for a quarter of the team.
    for (int day = 0; day < 6; ++day) {
        Plan plan;
        plan.id = QStringLiteral("plan-%1").arg(day);
        plan.name = disciplines.at(day % 2) + QStringLiteral(" session");
        plan.date = QDate(2026, 12, 14).addDays(day).toString(Qt::ISODate);
        plan.time = QStringLiteral("08:30");
        plan.venue = QStringLiteral("Sella Nevea");
        plan.discipline = disciplines.at(day % 2);
        for (int i = day; i < athletes; i += 4)
            plan.athletes.append(workspace.members.at(1 + i).user_id);
        workspace.sessions.append(plan);
    }
    return result;
}

// The app's window: the dashboard in a scroll area of the window's size.
struct BoardsWindow {
    QWidget window;
    TeamManagementDashboard* board;

    explicit BoardsWindow(const Workspace& workspace) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        auto* column = new QWidget;
        auto* inner = new QVBoxLayout(column);
        inner->setContentsMargins(36, 32, 36, 32);
        board = new TeamManagementDashboard(nullptr, workspace, QStringLiteral("Overview"), 0);
        inner->addWidget(board);
        inner->addStretch(1);
        scroll->setWidget(column);
        layout->addWidget(scroll);
        window.resize(Metrics::windowWidth, Metrics::windowHeight);
        window.show();
        // The turns after the board first shows, while it waits for the user (the standings are
        // made ahead then): the longest of them, each to its painted frame.
        for (int turn = 0; turn < 20; ++turn) {
            QElapsedTimer clock;
            const qint64 cpu = threadCpuNs();
            clock.start();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window.repaint();
            const std::pair<double, double> spent{double(clock.nsecsElapsed()) / 1e6,
                                                  double(threadCpuNs() - cpu) / 1e6};
            if (turn == 0) {
                firstFrame = spent;
            } else {
                waitingTurn.first = std::max(waitingTurn.first, spent.first);
                waitingTurn.second = std::max(waitingTurn.second, spent.second);
            }
        }
        settle();
    }

    // The first turn shows the board; the longest turn after it.
    std::pair<double, double> firstFrame{0, 0};
    std::pair<double, double> waitingTurn{0, 0};

    // Whatever the event loop has left to do: no part of it is timed.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // From the action to the painted frame: the action, the layout and deletions it leaves to
    // the event loop, and the paint of the window's visible area. Wall time and the GUI
    // thread's own CPU time (which other work on a busy machine does not inflate).
    std::pair<double, double> timed(const std::function<void()>& action) {
        settle();
        QElapsedTimer clock;
        const qint64 cpu = threadCpuNs();
        clock.start();
        action();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        window.repaint();
        return {double(clock.nsecsElapsed()) / 1e6, double(threadCpuNs() - cpu) / 1e6};
    }

    // The turns of the event loop that finish what an action left to them (the rows beyond a
    // screen's height), each to its painted frame: the longest of them.
    std::pair<double, double> laterTurns(const std::function<bool()>& pending) {
        std::pair<double, double> longest{0, 0};
        for (int turn = 0; turn < 100 && pending(); ++turn) {
            QElapsedTimer clock;
            const qint64 cpu = threadCpuNs();
            clock.start();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            window.repaint();
            longest.first = std::max(longest.first, double(clock.nsecsElapsed()) / 1e6);
            longest.second = std::max(longest.second, double(threadCpuNs() - cpu) / 1e6);
        }
        return longest;
    }

    ChoicePicker* picker(const QString& name) const {
        return board->findChild<DashboardMenu*>(name)->picker();
    }
    void press(const QString& tab) const { board->tabs()->button(tab)->click(); }
};

// A key pressed on a closed picker, as the user moves to the next or previous option.
void boardsKey(QWidget* picker, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(picker, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(picker, &release);
}

struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(std::pair<double, double> ms) {
        wall.push_back(ms.first);
        cpu.push_back(ms.second);
    }
    void print(const char* what, int athletes) {
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-54s %3d athletes  wall min %5.1f median %5.1f max %5.1f ms | GUI thread "
                    "CPU min %5.1f median %5.1f max %5.1f ms (%zu runs)\n",
                    what, athletes, wall.front(), wall[wall.size() / 2], wall.back(), cpu.front(),
                    cpu[cpu.size() / 2], cpu.back(), wall.size());
    }
};

void boardsRun(int athletes, int runs) {
    const BoardsTeam team = boardsTeam(athletes);
    BoardsWindow shown(team.workspace);
    TeamFederationLoader* loader = shown.board->controller()->loader();
    TeamDashboardController* controller = shown.board->controller();
    Figures first, ahead, tab, tabLater, tabData, standingsFilter, firstClass, classChosen,
        classData, classFilter, back;
    first.add(shown.firstFrame);
    ahead.add(shown.waitingTurn);
    for (int run = 0; run < runs; ++run) {
        // Race standings, every class: the tab, its data arriving, a category filter.
        tab.add(shown.timed([&] { shown.press(QStringLiteral("Race standings")); }));
        const auto* standings = shown.board->findChild<RaceStandings*>();
        tabLater.add(shown.laterTurns([&] { return standings && standings->rowsPending(); }));
        tabData.add(shown.timed([&] { loader->present(team.races); }));
        ChoicePicker* category = shown.picker(QStringLiteral("filter-category"));
        standingsFilter.add(shown.timed([&] { boardsKey(category, Qt::Key_Down); }));
        shown.timed([&] { boardsKey(category, Qt::Key_Up); });
        shown.timed([&] { shown.press(QStringLiteral("Overview")); });

        // A class chosen on the overview (roster, schedule beside the podium, leaders): the
        // class, its data arriving, a category filter; then every class again.
        ChoicePicker* age = shown.picker(QStringLiteral("filter-age"));
        const int steps = 1 + run % categories.size();
        // The first class after every class changes what the overview shows; the next ones
        // only change whom it lists.
        firstClass.add(shown.timed([&] { boardsKey(age, Qt::Key_Down); }));
        for (int i = 2; i < steps; ++i)
            boardsKey(age, Qt::Key_Down);
        classChosen.add(shown.timed([&] { boardsKey(age, Qt::Key_Down); }));
        classData.add(shown.timed([&] { loader->present(team.races); }));
        classFilter.add(shown.timed([&] { boardsKey(category, Qt::Key_Down); }));
        shown.timed([&] { boardsKey(category, Qt::Key_Up); });
        shown.timed([&] { age->setCurrentIndex(0); });
        shown.timed([&] {
            boardsKey(age, Qt::Key_Down);
            boardsKey(age, Qt::Key_Up);
        });

        // An athlete's profile opened, and the board again.
        shown.timed([&] { controller->openProfile(controller->members().at(run % athletes)); });
        back.add(shown.timed([&] { controller->closeProfile(); }));
    }
    first.print("board shown: its first frame", athletes);
    ahead.print("board shown: the longest turn while it waits", athletes);
    tab.print("standings tab chosen (every class)", athletes);
    tabLater.print("standings tab: the longest turn after it (rows made)", athletes);
    tabData.print("standings: every athlete's federation data arrives", athletes);
    standingsFilter.print("standings: category filter with the data", athletes);
    firstClass.print("a class chosen after every class", athletes);
    classChosen.print("another class chosen on the overview", athletes);
    classData.print("class chosen: every athlete's federation data arrives", athletes);
    classFilter.print("class chosen: category filter with the data", athletes);
    back.print("back to the board from a profile", athletes);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    boardsFreeze();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::printf("team dashboard shown in a %d x %d window, from the action to the painted frame\n",
                Metrics::windowWidth, Metrics::windowHeight);
    for (int athletes : {30, 60, 120, 240, 480})
        boardsRun(athletes, runs);
    return 0;
}
