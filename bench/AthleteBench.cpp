// GUI-thread time of the athlete screens with a long training history: opening the overview and
// switching seasons in an athlete's profile, for an athlete with 2,000 recordings over five
// seasons. Run offscreen in a Release build (see README, "Measure the athlete screens").

#include "athlete/AthleteHome.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/controller/AthleteProfileController.h"
#include "client/Formats.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace kestrin;

namespace {

constexpr int recordingCount = 2000;
constexpr int seasonCount = 5;

// 2,000 recordings spread over the five seasons up to today, with laps; deterministic.
const QList<Recording>& longHistory() {
    static const QList<Recording> records = [] {
        QRandomGenerator random(20261214);
        const QDate today = Clock::now().date();
        const QDate first = QDate(season(dayString(Clock::now())) - seasonCount + 1, 7, 1);
        const qint64 span = first.daysTo(today);
        const QStringList disciplines{"Slalom", "Giant Slalom", "Super-G", "Downhill",
                                      "Free skiing"};
        QList<Recording> list;
        for (int i = 0; i < recordingCount; ++i) {
            Recording r;
            r.id = QStringLiteral("rec-%1").arg(i, 5, 10, QChar(u'0'));
            r.date = first.addDays(span * i / recordingCount).toString(Qt::ISODate);
            r.discipline = disciplines.at(int(random.bounded(disciplines.size())));
            r.name = r.discipline + QStringLiteral(" gates");
            r.venue = QStringLiteral("Tarvisio");
            r.minutes = 45 + random.bounded(90);
            r.block = QStringLiteral("Winter");
            for (int lap = 0; lap < 8; ++lap)
                r.laps.append({double(4000 + random.bounded(2000)), QStringLiteral("Finished")});
            list.prepend(r);
        }
        return list;
    }();
    return records;
}

Workspace athleteWorkspace() {
    Workspace workspace;
    workspace.userId = QStringLiteral("u-bench");
    Profile profile;
    profile.user_id = workspace.userId;
    profile.name = QStringLiteral("Bench Athlete");
    profile.role = QStringLiteral("athlete");
    workspace.profile = profile;
    workspace.members = {profile};
    workspace.recordings.insert(workspace.userId, longHistory());
    return workspace;
}

void overviewOpen(benchmark::State& state) {
    const Workspace workspace = athleteWorkspace();
    for (auto _ : state) {
        AthleteHome home(nullptr, workspace);
        home.resize(1100, 1800);
        home.ensurePolished();
        benchmark::DoNotOptimize(home.sizeHint());
    }
    state.counters["recordings"] = recordingCount;
}

// range(0): 0 on the overview section, 1 on the training history (every session as a row).
void profileSeasonSwitch(benchmark::State& state) {
    const Workspace workspace = athleteWorkspace();
    const int current = season(dayString(Clock::now()));
    AthleteWorkspaceProfile profile(nullptr, *workspace.profile, longHistory(), current, {});
    profile.resize(1000, 1500);
    if (state.range(0) == 1)
        profile.controller()->setSection(AthleteProfileController::trainingHistory);
    int step = 0;
    for (auto _ : state) {
        // Back and forth between the current season and one of the four before.
        profile.controller()->setYear(step % 2 ? current : current - 1 - (step / 2) % 4);
        benchmark::DoNotOptimize(profile.sizeHint());
        ++step;
    }
    state.counters["recordings"] = recordingCount;
}

} // namespace

BENCHMARK(overviewOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(profileSeasonSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
