// The race results screen with a long FISI history (2,500 and 5,000 races, one glass card each)
// in a 1180 × 820 window, scrolled as the workspace scrolls it. Every time runs from the user's
// action to the painted frame (deferred deletions processed, then a synchronous repaint of the
// window):
//   - refresh: "Refresh" pressed until the new history is painted (network and decoding on the
//     loopback stand-in included), with the longest stall of the GUI thread meanwhile;
//   - filter: the discipline picker moved from a discipline without races to "All disciplines",
//     so that every race is listed again;
//   - scroll: one wheel notch down the list.
// Each prints min / median / max over its runs.
//
//   federation-bench [runs]   (Release build; offscreen platform)

#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "federation/FederationRaceList.h"
#include "federation/FederationView.h"
#include "federation/controller/FederationController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kestrin;

namespace {

const char* const benchDisciplines[] = {"Giant Slalom", "Slalom", "Super-G"};

// One season of `count` FISI results on one page; a few Downhill races make a discipline that
// lists almost nothing.
QByteArray benchHistory(int count) {
    QJsonArray races;
    for (int i = 0; i < count; ++i) {
        const QDate day = QDate(2026, 12, 1).addDays(i % 200);
        const bool downhill = i % 500 == 0;
        races.append(QJsonObject{
            {"id", QStringLiteral("fisi-%1").arg(i)},
            {"date", day.toString(Qt::ISODate)},
            {"venue", i % 3 == 0 ? "Forni di Sopra" : "Sella Nevea"},
            {"discipline", downhill ? "Downhill" : benchDisciplines[i % 3]},
            {"category", "Allievi F"},
            {"placing", QString::number(i % 60 + 1)},
            {"url", QStringLiteral("https://www.fisi.org/risultati/gara/%1").arg(i)},
            {"time", QStringLiteral("1:%1.%2").arg(10 + i % 50).arg(i % 100, 2, 10, QChar('0'))},
            {"racePoints", 40.0 + i % 70},
            {"rankingPoints", 100.0 + i % 300}});
    }
    const QJsonObject page{{"races", races},
                           {"fetchedAt", "2026-12-14T06:30:00Z"},
                           {"checked", count},
                           {"total", count},
                           {"complete", true}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

struct Stats {
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    void print(const char* what, int races) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-8s %5d races: min %7.2f  median %7.2f  max %7.2f ms  (%zu runs)\n", what,
                    races, ms.front(), ms[ms.size() / 2], ms.back(), ms.size());
    }
};

// The frame the user sees: what the action posted (layouts, deferred deletions) is processed,
// then the window is painted.
void paintedFrame(QWidget& window) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.repaint();
}

// The longest time between two turns of the GUI thread's event loop.
struct StallMeter {
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    StallMeter() {
        tick.setInterval(1);
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void start() {
        clock.start();
        last = 0;
        longest = 0;
        tick.start();
    }
    double stallMs() const { return std::max(0.0, longest / 1e6 - 1.0); }
};

// Runs the event loop until the screen's state says the history is there: woken by the state's
// own signal, as the application is, not by polling.
bool waitForLoad(FederationController* state, const std::function<bool()>& loaded) {
    if (loaded())
        return true;
    QEventLoop loop;
    QObject::connect(state, &FederationController::changed, &loop, [&] {
        if (loaded())
            loop.exit(0);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    watchdog.start(120000);
    return loop.exec() == 0;
}

void benchOne(test::StoreFixture& fixture, int count, int runs) {
    const QString code = QStringLiteral("BENCH-%1").arg(count);
    fixture.service.on("GET",
                       "/api/fisi?athlete=" + code.toLatin1() +
                           "&season=2027&history=1&cursor=0&raceCursor=0",
                       test::Reply::json(benchHistory(count)));
    Profile athlete;
    athlete.user_id = QStringLiteral("u-bench");
    athlete.name = QStringLiteral("Bench Athlete");
    athlete.role = QStringLiteral("athlete");
    athlete.competition_category = QStringLiteral("Allievi");
    athlete.birth_year = 2010;
    athlete.fisi_code = code;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    auto* view = new FederationView(fixture.store.get(), athlete, false);
    scroll->setWidget(view);
    window.resize(1180, 820);
    auto* state = view->controller();
    const std::function<bool()> loaded = [state] {
        return !state->loading() && state->data();
    };

    Stats refresh;
    Stats stalls;
    StallMeter meter;
    for (int run = 0; run < runs + 1; ++run) {
        QElapsedTimer clock;
        meter.start();
        clock.start();
        if (run == 0)
            window.show(); // the first load starts when the screen is shown
        else
            state->reload();
        if (!waitForLoad(state, loaded))
            qFatal("the history did not load");
        paintedFrame(window);
        const double ms = clock.nsecsElapsed() / 1e6;
        meter.tick.stop();
        if (state->races().size() != count)
            qFatal("%lld races listed", qlonglong(state->races().size()));
        if (run > 0) { // the first run also builds the screen
            refresh.add(ms);
            stalls.add(meter.stallMs());
        }
    }
    refresh.print("refresh", count);
    stalls.print("stall", count);

    auto* discipline = view->findChild<QComboBox*>(QStringLiteral("federation-discipline"));
    Stats filter;
    for (int run = 0; run < runs; ++run) {
        test::choose(discipline, QStringLiteral("Downhill"));
        paintedFrame(window);
        QElapsedTimer clock;
        clock.start();
        test::choose(discipline, QStringLiteral("All disciplines"));
        paintedFrame(window);
        filter.add(clock.nsecsElapsed() / 1e6);
    }
    filter.print("filter", count);

    // Down the list, one wheel notch at a time.
    Stats wheel;
    auto* viewport = scroll->viewport();
    const QPoint at = viewport->rect().center();
    for (int step = 0; step < std::max(60, runs * 10); ++step) {
        QElapsedTimer clock;
        clock.start();
        QWheelEvent notch(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &notch);
        paintedFrame(window);
        wheel.add(clock.nsecsElapsed() / 1e6);
    }
    wheel.print("scroll", count);
    std::printf("         %5d races: %lld cards built at the end, list %d px high\n", count,
                qlonglong(view->raceList()->builtRows().size()), view->raceList()->height());
}

int runBench(int runs) {
    // Mid-December 2026: the history's season is the current one.
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); });
    test::StoreFixture fixture;
    fixture.signIn(test::athlete);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    std::printf("federation results: one FISI season in a 1180 x 820 window\n");
    for (const int count : {2500, 5000})
        benchOne(fixture, count, runs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    return test::runWithPrivateSession(argc, argv, [runs] { return runBench(runs); });
}
