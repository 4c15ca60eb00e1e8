// GUI-thread time of the team dashboard's boards after a filter change: the session podium, the
// season leaders (without the embedded comparison, which loads on its own), the federation points
// boards and the race standings, for a team of 60 athletes with a season of 5,000 recordings.
// Run offscreen in a Release build (see README, "Measure the team dashboard's boards").

#include "client/Formats.h"
#include "platform/Clock.h"
#include "team/PointsBoard.h"
#include "team/RaceStandings.h"
#include "team/SeasonLeaders.h"
#include "team/SessionPodium.h"
#include "team/model/TeamDashboardState.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamPodium.h"
#include "team/model/TeamRules.h"

#include <QApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace kestrin;

namespace {

constexpr int boardsAthletes = 60;
constexpr int boardsRecordings = 5000;
constexpr int boardsSessions = 420; // about twelve athletes meet in each
constexpr int boardsYear = 2026;

void boardsFreeze() {
    const QDateTime sunday(QDate(2026, 12, 13), QTime(18, 0), Qt::UTC);
    Clock::setNowOverride([sunday] { return sunday; });
}

struct BoardsTeam {
    Workspace workspace;
    TeamRaceTable races;
};

// 60 athletes over the seven classes, 5,000 recordings of 420 shared sessions in the season, and
// every athlete's federation data (races, FIS lists); deterministic.
const BoardsTeam& boardsTeam() {
    static const BoardsTeam team = [] {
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
        workspace.members.append(coach);
        const QStringList disciplines{"Slalom", "Giant Slalom", "Super-G", "Downhill"};
        for (int i = 0; i < boardsAthletes; ++i) {
            Profile p;
            p.user_id = QStringLiteral("u-%1").arg(i, 3, 10, QChar(u'0'));
            p.name = QStringLiteral("Athlete %1").arg(i);
            p.role = QStringLiteral("athlete");
            p.requested_role = Role::athlete;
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
                r.placing = race % 9 == 4 ? QStringLiteral("DNF")
                                          : QString::number(1 + random.bounded(60));
                r.url = QStringLiteral("https://www.fisi.org/risultati/") + r.id;
                r.federation = fis ? QStringLiteral("FIS") : QStringLiteral("FISI");
                r.athleteCode = fis ? p.fis_id : p.fisi_code;
                r.rankingPoints = 40 + random.bounded(160.0);
                data.races.append(r);
            }
            if (fis) {
                for (int list = 0; list < 3; ++list) {
                    FederationPointsList l;
                    l.label = QStringLiteral("%1. FIS points list %2").arg(list + 1).arg(
                        teamSeasonLabel(boardsYear - list / 2));
                    l.url = QStringLiteral("https://www.fis-ski.com/list/%1").arg(list);
                    l.federation = QStringLiteral("FIS");
                    for (const QString code : {"SL", "GS", "SG", "DH"})
                        l.points.insert(code, 20 + random.bounded(120.0));
                    data.lists.append(l);
                }
            }
            result.races.insert(p.user_id, data);
        }
        // Recordings: each of 5,000 belongs to one of the shared sessions of the season.
        const QDate first(boardsYear, 7, 1);
        const qint64 span = first.daysTo(QDate(2026, 12, 13));
        for (int i = 0; i < boardsRecordings; ++i) {
            const int session = i % boardsSessions;
            const auto& athlete = workspace.members.at(1 + (i / boardsSessions * 7 + session) %
                                                           boardsAthletes);
            Recording r;
            r.id = QStringLiteral("ts-%1").arg(session);
            r.date = first.addDays(span * session / boardsSessions).toString(Qt::ISODate);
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
        return result;
    }();
    return team;
}

// The age filters a coach flips through: one class after another (the podium and the leaders
// show only with a class chosen); with `wide`, every class (all 60 athletes in view, as on the
// race standings tab).
QString boardsAge(qint64 step, bool wide) {
    return wide ? allClasses : categories.at(step % categories.size());
}

// The rules alone: what the four boards derive for the athletes in view.
void boardsDerive(benchmark::State& state) {
    boardsFreeze();
    const BoardsTeam& team = boardsTeam();
    qint64 step = 0;
    for (auto _ : state) {
        const QList<Profile> members =
            teamAthletes(team.workspace, boardsYear, boardsAge(step++, state.range(0) == 1), allCategories, {});
        QList<Recording> records;
        for (const auto& member : members)
            records += teamRecords(team.workspace, member, boardsYear);
        const auto sessions = podiumRecords(records);
        const QString key = shownPodiumKey({}, sessions);
        benchmark::DoNotOptimize(podiumStandings(team.workspace, members, boardsYear, key));
        benchmark::DoNotOptimize(sessionRanking(team.workspace, members, boardsYear));
        benchmark::DoNotOptimize(bestResults(members, team.races, boardsYear));
        for (const auto& federation : boardFederations(members, boardsYear)) {
            for (const auto& code : boardDisciplines(members, boardsYear, federation))
                benchmark::DoNotOptimize(
                    boardStandings(members, team.races, boardsYear, federation, code));
        }
        const auto eligible = standingsAthletes(members, boardsYear, QStringLiteral("GS"));
        for (const auto& athlete : standingsByName(eligible)) {
            const auto entry = team.races.constFind(athlete.user_id);
            benchmark::DoNotOptimize(teamPlacings(entry == team.races.constEnd() ? nullptr : &*entry,
                                                  boardsYear, QStringLiteral("GS")));
        }
    }
    state.counters["athletes"] = boardsAthletes;
    state.counters["recordings"] = boardsRecordings;
}

// The panels on screen: every one takes the new athletes and rebuilds its rows, and the old rows
// are deleted, as after a filter change on the dashboard.
void boardsPanels(benchmark::State& state) {
    boardsFreeze();
    const BoardsTeam& team = boardsTeam();
    const QList<int> years = dashboardYears(team.workspace);
    // range(1): which panels take part (bits: podium 1, leaders 2, standings 4).
    const qint64 panels = state.range(1);
    QWidget window;
    SessionPodium podium(&window);
    SeasonLeaders leaders(nullptr, &window);
    RaceStandings standings(nullptr, &window);
    window.resize(1180, 3000);
    leaders.setRaceData(team.races, false);
    qint64 step = 0;
    for (auto _ : state) {
        const QString age = boardsAge(step++, state.range(0) == 1);
        const QList<Profile> members =
            teamAthletes(team.workspace, boardsYear, age, allCategories, {});
        if (panels & 1)
            podium.setInputs(team.workspace, members, boardsYear);
        if (panels & 2)
            leaders.setInputs(team.workspace, members, boardsYear, years, age, allCategories, {});
        if (panels & 4)
            standings.setInputs(members, boardsYear, team.races);
        // What the event loop does next: lay out the new rows and delete the old ones.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(window.sizeHint());
    }
    state.counters["athletes"] = boardsAthletes;
    state.counters["recordings"] = boardsRecordings;
}

} // namespace

// range(0): 0 flips through the classes, 1 keeps every class in view.
BENCHMARK(boardsDerive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// {0, 7}: a class chosen, all three panels; {1, 4}: every class on the race standings tab; {1, 7}:
// every class in all three panels, which the dashboard never shows (an upper bound).
BENCHMARK(boardsPanels)
    ->Args({0, 7})
    ->Args({1, 4})
    ->Args({1, 7})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
