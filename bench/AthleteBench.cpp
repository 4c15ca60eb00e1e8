// What a user waits for on the athlete screens with a long training history, on the screen shown
// and painted: from the action (a season chosen, a wheel step) through the layout, the deferred
// deletions and the paint of the visible area to the finished frame. Sizes: 2,000, 4,000 and
// 8,000 recordings over five seasons. Each action is timed twice (the second argument): with the
// background standing still, where the frame paints what the action changed, and with its
// lights drifting, where the background repaints the whole window about once a second and every
// widget over it is painted again in that frame, as a user meets it whenever an action falls on
// a drift step. Each benchmark reports min, median and max of several runs, in wall time and in
// the GUI thread's own CPU time (`cpu_ms`). The session table's fill is a season switch on the
// training history between two seasons of 2,000, 4,000 and 8,000 sessions each, so that every
// switch fills the table anew. Run offscreen in a Release build:
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TESTS=ON
//         -DKESTRIN_BENCH=ON
//   cmake --build build/bench --target athlete_bench
//   QT_QPA_PLATFORM=offscreen build/bench/bench/athlete_bench

#include "BenchSupport.h"
#include "athlete/AthleteHome.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/SessionTable.h"
#include "athlete/controller/AthleteProfileController.h"
#include "client/Formats.h"
#include "design/Atmosphere.h"
#include "design/ChoicePicker.h"
#include "design/Metrics.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>

using namespace kestrin;

namespace {

constexpr int seasonCount = 5;

// A recording on `day` whose discipline, minutes and lap times `random` draws, with `laps` laps
// (2 to 13 drawn when none).
Recording benchRecording(QRandomGenerator& random, const QString& id, QDate day,
                         std::optional<int> laps) {
    static const QStringList disciplines{"Slalom", "Giant Slalom", "Super-G", "Downhill",
                                         "Free skiing"};
    Recording r;
    r.id = id;
    r.date = day.toString(Qt::ISODate);
    r.discipline = disciplines.at(int(random.bounded(disciplines.size())));
    r.name = r.discipline + QStringLiteral(" gates");
    r.venue = QStringLiteral("Tarvisio");
    r.minutes = 45 + random.bounded(90);
    r.block = QStringLiteral("Winter");
    const int lapCount = laps ? *laps : 2 + int(random.bounded(12));
    for (int lap = 0; lap < lapCount; ++lap)
        r.laps.append({double(4000 + random.bounded(2000)), QStringLiteral("Finished")});
    return r;
}

// `count` recordings spread over the five seasons up to today, newest first, with laps;
// deterministic.
const QList<Recording>& history(int count) {
    static std::map<int, QList<Recording>> made;
    auto& records = made[count];
    if (!records.isEmpty())
        return records;
    QRandomGenerator random(20261214);
    const QDate today = Clock::now().date();
    const QDate first = QDate(season(dayString(Clock::now())) - seasonCount + 1, 7, 1);
    const qint64 span = first.daysTo(today);
    for (int i = 0; i < count; ++i) {
        records.prepend(benchRecording(random, QStringLiteral("rec-%1").arg(i, 5, 10, QChar(u'0')),
                                       first.addDays(span * i / count), 8));
    }
    return records;
}

// `count` recordings in each of the current season and the one before, newest first: their
// durations and lap counts repeat, as a season's do; deterministic.
const QList<Recording>& twoSeasons(int count) {
    static std::map<int, QList<Recording>> made;
    auto& records = made[count];
    if (!records.isEmpty())
        return records;
    QRandomGenerator random(20261215);
    const QDate today = Clock::now().date();
    const int current = season(dayString(Clock::now()));
    for (const int year : {current - 1, current}) {
        const QDate first(year, 7, 1);
        const QDate last = std::min(today, QDate(year + 1, 6, 30));
        const qint64 span = first.daysTo(last);
        for (int i = 0; i < count; ++i) {
            records.prepend(benchRecording(
                random, QStringLiteral("rec-%1-%2").arg(year).arg(i, 5, 10, QChar(u'0')),
                first.addDays(span * i / count), std::nullopt));
        }
    }
    return records;
}

Profile benchAthlete() {
    Profile profile;
    profile.user_id = QStringLiteral("u-bench");
    profile.name = QStringLiteral("Bench Athlete");
    profile.role = QStringLiteral("athlete");
    profile.requested_role = Role::athlete;
    return profile;
}

// A window of the workspace's size whose scrolling column holds `screen`, as the workspace
// window shows a section; shown, laid out and painted once. With `drifting`, every frame is the
// whole window's, as when the background's lights move on.
struct Window {
    QWidget window;
    Atmosphere* background;
    QScrollArea* scroll;
    bool drifting;
    explicit Window(QWidget* screen, bool drifting) : drifting(drifting) {
        background = new Atmosphere(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(&window);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        auto* column = new QWidget;
        auto* inner = new QVBoxLayout(column);
        inner->setContentsMargins(36, 32, 36, 32);
        screen->setParent(column);
        inner->addWidget(screen);
        scroll->setWidget(column);
        column->setAutoFillBackground(false);
        layout->addWidget(scroll);
        window.resize(Metrics::windowWidth, Metrics::windowHeight);
        window.show();
        // Painting needs the window exposed, which the platform says through the event loop.
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        frame();
    }
    // Everything the action left for later and the paint it asked for, which the posted update
    // request makes. A repaint of the window itself would paint nothing: the opaque background
    // covers it, so Qt drops it. A drift step marks the background for repainting, which takes
    // every widget over it along, and its paint is the same frame as the action's.
    void frame() {
        if (drifting)
            background->update();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    }
};

// One wheel notch down (or up) over `target`, as the mouse sends it.
void wheel(QWidget* target, bool down) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

template <class Action> void timed(benchmark::State& state, Window& shown, Action action) {
    double cpuMs = 0;
    for (auto _ : state) {
        const int painted = shown.background->paintCount();
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = bench::threadCpuNs();
        action();
        shown.frame();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        cpuMs += double(bench::threadCpuNs() - cpu) / 1e6;
        if (shown.drifting && shown.background->paintCount() == painted) {
            state.SkipWithError("the drifting background's frame painted nothing");
            return;
        }
    }
    state.counters["recordings"] = double(state.range(0));
    state.counters["drifting"] = double(state.range(1));
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

// The athlete's own overview opened, with the whole history in the workspace.
void overviewOpen(benchmark::State& state) {
    Workspace workspace;
    workspace.userId = QStringLiteral("u-bench");
    workspace.profile = benchAthlete();
    workspace.members = {*workspace.profile};
    workspace.recordings.insert(workspace.userId, history(int(state.range(0))));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            Window shown(new AthleteHome(nullptr, workspace), state.range(1) != 0);
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["recordings"] = double(state.range(0));
    state.counters["drifting"] = double(state.range(1));
}

struct ProfileWindow {
    AthleteWorkspaceProfile* profile;
    Window shown;
    int current = season(dayString(Clock::now()));
    int step = 0;
    // How many seasons before the current one the switches go through.
    int seasonsBack = seasonCount - 1;
    ProfileWindow(int count, const QString& section, bool drifting)
        : ProfileWindow(history(count), section, drifting) {}
    ProfileWindow(const QList<Recording>& records, const QString& section, bool drifting)
        : profile(new AthleteWorkspaceProfile(nullptr, benchAthlete(), records,
                                              season(dayString(Clock::now())), {})),
          shown(profile, drifting) {
        profile->controller()->setSection(section);
        shown.frame();
        // The season picker in view, as a user who is about to choose.
        shown.scroll->ensureWidgetVisible(profile->findChild<ChoicePicker*>("profile-season"));
        shown.frame();
    }
    // Back and forth between the current season and one of the four before, through the
    // season picker.
    void chooseNextSeason() {
        auto* picker = profile->findChild<ChoicePicker*>("profile-season");
        const int year = step % 2 ? current : current - 1 - (step / 2) % seasonsBack;
        ++step;
        const int index = picker->findData(QString::number(year));
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }
};

// A season chosen while the training history (every session of the season) is shown.
void historySeasonSwitch(benchmark::State& state) {
    ProfileWindow window(int(state.range(0)), AthleteProfileController::trainingHistory,
                         state.range(1) != 0);
    timed(state, window.shown, [&] { window.chooseNextSeason(); });
}

// The session table's fill: a season chosen on the training history, between two seasons of
// `count` sessions each.
void historyTableFill(benchmark::State& state) {
    ProfileWindow window(twoSeasons(int(state.range(0))), AthleteProfileController::trainingHistory,
                         state.range(1) != 0);
    window.seasonsBack = 1;
    auto* table = window.profile->findChild<SessionTable*>("profile-history-sessions");
    timed(state, window.shown, [&] { window.chooseNextSeason(); });
    if (!table || table->records().size() != state.range(0))
        state.SkipWithError("the session table does not show the season's sessions");
}

// A season chosen on the profile's overview.
void overviewSeasonSwitch(benchmark::State& state) {
    ProfileWindow window(int(state.range(0)), AthleteProfileController::overview,
                         state.range(1) != 0);
    timed(state, window.shown, [&] { window.chooseNextSeason(); });
}

// One wheel step over the training history's table, down to its end and back up.
void historyScroll(benchmark::State& state) {
    ProfileWindow window(int(state.range(0)), AthleteProfileController::trainingHistory,
                         state.range(1) != 0);
    auto* table = window.profile->findChild<SessionTable*>("profile-history-sessions");
    window.shown.scroll->ensureWidgetVisible(table);
    window.shown.frame();
    QScrollBar* bar = table->scrollArea()->verticalScrollBar();
    table->rowsWidget()->update();
    window.shown.frame();
    if (table->paintedRows() == 0) {
        state.SkipWithError("the table painted nothing");
        return;
    }
    bool down = true;
    timed(state, window.shown, [&] {
        if (bar->value() == bar->maximum())
            down = false;
        else if (bar->value() == 0)
            down = true;
        wheel(table->scrollArea()->viewport(), down);
    });
}

// One wheel step over the page that holds the training history.
void historyPageScroll(benchmark::State& state) {
    ProfileWindow window(int(state.range(0)), AthleteProfileController::trainingHistory,
                         state.range(1) != 0);
    QScrollBar* bar = window.shown.scroll->verticalScrollBar();
    bool down = true;
    timed(state, window.shown, [&] {
        if (bar->value() == bar->maximum())
            down = false;
        else if (bar->value() == 0)
            down = true;
        // Over the page's edge, where no inner list takes the wheel.
        auto* viewport = window.shown.scroll->viewport();
        const QPointF at(8, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    });
}

double minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double maximum(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

void sized(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgsProduct({{2000, 4000, 8000}, {0, 1}})->ArgNames({"recordings", "drifting"});
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(5);
    benchmark->ComputeStatistics("min", minimum)->ComputeStatistics("max", maximum);
    benchmark->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(overviewOpen)->Apply(sized);
BENCHMARK(overviewSeasonSwitch)->Apply(sized);
BENCHMARK(historySeasonSwitch)->Apply(sized);
BENCHMARK(historyTableFill)->Apply(sized);
BENCHMARK(historyScroll)->Apply(sized);
BENCHMARK(historyPageScroll)->Apply(sized);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    {
        // Fonts, glyphs and shadows are made on the first paint of a process: once here, so
        // that the first benchmark does not pay for them.
        ProfileWindow warm(2000, AthleteProfileController::trainingHistory, true);
        warm.chooseNextSeason();
        warm.shown.frame();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
