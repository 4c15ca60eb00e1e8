// The insights panel on its "Speed" tab with 1,000 and 3,000 recorded sessions (a lap speed chart
// per session, a speed variation chart over every session, the last session's laps with GPS
// routes of 400 samples) in a 1180 × 820 window, scrolled as the workspace scrolls it. Each time
// runs from the user's action to the painted frame (deferred deletions processed, then a
// synchronous repaint of the window):
//   - lap: the lap picker moved to the next lap with the keyboard (a new route and speed trace);
//   - session: the session picker moved to the session before (new laps, tiles and charts).
// Each prints min / median / max over its runs.
//
//   insights-bench [runs] [sizes…]   (Release build; offscreen platform)

#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/ChoicePicker.h"
#include "insights/InsightsView.h"
#include "insights/controller/InsightsController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace kestrin;

namespace {

constexpr int benchLaps = 4;
constexpr int benchRouteSamples = 400;

QJsonArray benchRoute(int lap) {
    QJsonArray samples;
    double lat = 46.5 + lap * 0.001;
    double lon = 10.45;
    for (int i = 0; i < benchRouteSamples; ++i) {
        const double t = i * 0.15;
        const double kmh = 45 + 15 * std::abs(std::cos(t / 1.7));
        lat += kmh / 3.6 * 0.15 * std::cos(0.6 + 0.6 * std::sin(t / 1.7)) / 111320;
        lon += kmh / 3.6 * 0.15 * std::sin(0.6 + 0.6 * std::sin(t / 1.7)) / 76000;
        samples.append(QJsonObject{{"seconds", t},
                                   {"kmh", kmh},
                                   {"latitude", lat},
                                   {"longitude", lon},
                                   {"accuracyM", 4.0}});
    }
    return samples;
}

// `count` sessions, one a day back from 2026-12-13; the last one's laps carry GPS routes.
QByteArray benchDocument(int count) {
    QJsonArray sessions;
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        QJsonArray laps;
        for (int lap = 1; lap <= benchLaps; ++lap) {
            laps.append(QJsonObject{
                {"lap", lap},
                {"status", "Finished"},
                {"seconds", 40.0 + lap + i % 7},
                {"gapPct", 0.5 * lap},
                {"speedSeries", last || i == count - 2 ? benchRoute(lap) : QJsonArray()},
                {"routeDistanceM", 820.0},
                {"averageSpeedKmh", 50.0 + lap + i % 5},
                {"maxSpeedKmh", 70.0 + i % 9}});
        }
        const QDate day = QDate(2026, 12, 13).addDays(i - count + 1);
        sessions.append(QJsonObject{{"id", QStringLiteral("S-%1").arg(i)},
                                    {"date", day.toString(Qt::ISODate)},
                                    {"name", QStringLiteral("Session %1").arg(i)},
                                    {"discipline", i % 2 ? "GS" : "SL"},
                                    {"course", "Stelvio"},
                                    {"minutes", 60},
                                    {"benchmarkScope", "personal-best"},
                                    {"participants", 1},
                                    {"laps", laps},
                                    {"meanGapPct", 1.0 + i % 11 * 0.1},
                                    {"lapVariationPct", 2.0 + i % 13 * 0.1},
                                    {"speedVariationPct", 3.0 + i % 17 * 0.1},
                                    {"averageSpeedKmh", 52.0},
                                    {"maxSpeedKmh", 70.0 + i % 9}});
    }
    const QJsonObject document{{"sessions", sessions},
                               {"months", QJsonArray{QJsonObject{{"month", "2026-12"},
                                                                 {"sessions", count},
                                                                 {"days", 20},
                                                                 {"minutes", 60.0 * count},
                                                                 {"partial", true}}}},
                               {"focus", "Speed"},
                               {"weeklyTraining", "3–4 sessions a week"},
                               {"races", QJsonArray()},
                               {"raceError", ""},
                               {"raceCoverage", ""},
                               {"routineGuide", QJsonArray()},
                               {"asOf", "13 Dec 2026"}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

struct Stats {
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    void print(const char* what, int sessions) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-8s %5d sessions: min %7.2f  median %7.2f  max %7.2f ms  (%zu runs)\n", what,
                    sessions, ms.front(), ms[ms.size() / 2], ms.back(), ms.size());
    }
};

void paintedFrame(QWidget& window) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.repaint();
}

void benchOne(int count, int runs) {
    test::StoreFixture fixture;
    fixture.signIn(test::athlete);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    fixture.service.on("GET", "/api/insights", test::Reply::json(benchDocument(count)));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    auto* view = new InsightsView(std::nullopt, true, std::nullopt, fixture.store.get());
    scroll->setWidget(view);
    window.resize(1180, 820);
    window.show();
    if (!test::waitUntil([view] { return view->controller()->data() != nullptr; }, 120000))
        qFatal("the document did not load");
    paintedFrame(window);
    if (view->controller()->currentTab() != QStringLiteral("Speed"))
        qFatal("not on the speed tab");

    auto* lap = view->findChild<ChoicePicker*>(QStringLiteral("insights-lap"));
    Stats laps;
    for (int run = 0; run < runs * 2; ++run) {
        QElapsedTimer clock;
        clock.start();
        test::choose(lap, QString::number(run % 2 ? 1 : 2));
        paintedFrame(window);
        laps.add(clock.nsecsElapsed() / 1e6);
    }
    laps.print("lap", count);

    auto* session = view->findChild<ChoicePicker*>(QStringLiteral("insights-session"));
    Stats sessions;
    for (int run = 0; run < runs; ++run) {
        const QString to = QStringLiteral("S-%1").arg(run % 2 ? count - 1 : count - 2);
        QElapsedTimer clock;
        clock.start();
        test::choose(session, to);
        paintedFrame(window);
        sessions.add(clock.nsecsElapsed() / 1e6);
    }
    sessions.print("session", count);
}

int runBench(int runs, const QList<int>& sizes) {
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); });
    std::printf("insights: the Speed tab in a 1180 x 820 window, %d laps a session\n", benchLaps);
    for (const int count : sizes)
        benchOne(count, runs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QList<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.append(std::max(1, std::atoi(argv[i])));
    if (sizes.isEmpty())
        sizes = {1000, 3000};
    return test::runWithPrivateSession(argc, argv, [runs, sizes] { return runBench(runs, sizes); });
}
