// The race results screen with a long FISI history in a 1180 × 820 window, scrolled as the
// workspace scrolls it. Every time runs from the user's action to the painted frame (deferred
// deletions processed, then a synchronous repaint of the window):
//   - refresh: "Refresh" pressed until the new history of one page (2,500, 5,000 and 20,000
//     races, one glass card each) is painted, network and decoding on the loopback stand-in
//     included, with the longest stall of the GUI thread meanwhile (the longest gap between two
//     turns of its event loop) and the most CPU time it spent in one turn;
//   - filter: the discipline picker moved from a discipline without races to "All disciplines",
//     so that every race is listed again;
//   - scroll: one wheel notch down the list;
//   - pages: a history of 1,000 pages of 100 new races each, walked from the first page until it
//     ends (at the bound of 20,000 races a history holds, with its 502), with the longest GUI
//     stall and CPU time in one turn;
//   - repeats: 1,000 pages of 100 races whose races repeat after 20,000 (newer placings of races
//     sent before), walked to the painted end, with the longest GUI stall, CPU time in one turn,
//     and the time of the first and the last hundred pages (a cost that grows with the pages
//     would show as a last hundred slower than the first).
// Each prints min / median / max over its runs.
//
//   federation-bench [runs] [pages runs] [pages]   (Release build; offscreen platform)

#include "BenchSupport.h"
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
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace kestrin;
using bench::StallMeter;
using bench::threadCpuNs;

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

// Page `page` (from 0) of a history of `pages` pages of `perPage` FISI results. With `wrap`, the
// races repeat after `wrap` of them (a service that sends results it sent before, with newer
// placings); otherwise every race is a new one. The days run back through the season.
QByteArray benchHistoryPage(int page, int pages, int perPage, int wrap) {
    QJsonArray races;
    const int span = wrap > 0 ? wrap : pages * perPage;
    for (int j = 0; j < perPage; ++j) {
        const int i = (page * perPage + j) % span;
        const QDate day = QDate(2027, 6, 20).addDays(-(qint64(i) * 350 / span));
        races.append(QJsonObject{
            {"id", QStringLiteral("p%1").arg(i)},
            {"date", day.toString(Qt::ISODate)},
            {"venue", i % 3 == 0 ? "Forni di Sopra" : "Sella Nevea"},
            {"discipline", benchDisciplines[i % 3]},
            {"category", "Allievi F"},
            {"placing", QString::number((i + page) % 60 + 1)},
            {"url", QStringLiteral("https://www.fisi.org/risultati/gara/%1").arg(i)},
            {"time", QStringLiteral("1:%1.%2").arg(10 + i % 50).arg(i % 100, 2, 10, QChar('0'))},
            {"racePoints", 40.0 + i % 70},
            {"rankingPoints", 100.0 + i % 300}});
    }
    QJsonObject answer{{"races", races},
                       {"fetchedAt", "2026-12-14T06:30:00Z"},
                       {"checked", page + 1},
                       {"total", pages},
                       {"complete", true}};
    if (page + 1 < pages)
        answer.insert("nextCursor", page + 1);
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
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

// Runs the event loop until the screen's state says the history is there: woken by the state's
// own signal, as the application is, not by polling.
bool waitForLoad(FederationController* state, const std::function<bool()>& loaded,
                 int limitMs = 120000) {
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
    watchdog.start(limitMs);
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
    Stats turns;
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
            turns.add(meter.busyMs());
        }
    }
    refresh.print("refresh", count);
    stalls.print("stall", count);
    turns.print("gui cpu", count);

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

// The histories of the pages benchmarks by athlete code, served by one route.
using PageBodies = std::map<QString, std::vector<QByteArray>>;

void servePages(test::StoreFixture& fixture, std::shared_ptr<PageBodies> histories) {
    fixture.service.onRequest(
        "GET", "/api/fisi", [histories](const test::RecordedRequest& request) {
            const QUrlQuery query(
                QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)));
            const auto found = histories->find(query.queryItemValue(QStringLiteral("athlete")));
            if (found == histories->end() || found->second.empty())
                return std::optional<test::Reply>();
            const int cursor = query.queryItemValue(QStringLiteral("cursor")).toInt();
            const int last = int(found->second.size()) - 1;
            return std::optional<test::Reply>(
                test::Reply::json(found->second.at(std::clamp(cursor, 0, last))));
        });
}

// A history of `pages` pages of 100 races, walked from "Refresh" to the painted end.
void benchPages(test::StoreFixture& fixture, PageBodies& histories, int runs, int pages, int wrap) {
    constexpr int perPage = 100;
    const QString code = QStringLiteral("BENCH-PAGES-%1").arg(wrap);
    const QString name = wrap > 0 ? QStringLiteral("repeats") : QStringLiteral("pages");
    auto& bodies = histories[code];
    for (int page = 0; page < pages; ++page)
        bodies.push_back(benchHistoryPage(page, pages, perPage, wrap));
    Profile athlete;
    athlete.user_id = QStringLiteral("u-bench-pages-%1").arg(wrap);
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
        return !state->loading() && (state->data() || !state->error().isEmpty());
    };
    // When each page reached the screen: the state's signal with the next page's count of
    // competitions checked (the page's number).
    std::vector<qint64> arrivals;
    QElapsedTimer clock;
    qint64 held = 0;
    QObject::connect(state, &FederationController::changed, [&] {
        const qint64 now = state->data() ? state->data()->checked.value_or(0) : 0;
        if (now > held)
            arrivals.push_back(clock.nsecsElapsed());
        held = now;
    });

    Stats total;
    Stats stalls;
    Stats turns;
    Stats first;
    Stats last;
    StallMeter meter;
    for (int run = 0; run < runs; ++run) {
        arrivals.clear();
        held = 0;
        meter.start();
        clock.start();
        if (run == 0)
            window.show();
        else
            state->reload();
        if (!waitForLoad(state, loaded, 3600000))
            qFatal("the history did not load");
        paintedFrame(window);
        const double ms = clock.nsecsElapsed() / 1e6;
        meter.tick.stop();
        if (!state->error().isEmpty())
            std::printf("pages: ended with \"%s\" after %zu pages\n", qPrintable(state->error()),
                        arrivals.size());
        total.add(ms);
        stalls.add(meter.stallMs());
        turns.add(meter.busyMs());
        if (arrivals.size() >= 200) {
            first.add((arrivals[99] - arrivals[0]) / 1e6);
            last.add((arrivals.back() - arrivals[arrivals.size() - 100]) / 1e6);
        }
        std::printf("%s run %d: %zu pages, %lld races listed, %.0f ms\n", qPrintable(name), run + 1,
                    arrivals.size(), qlonglong(state->races().size()), ms);
    }
    const QByteArray label = name.toLatin1();
    total.print(label.constData(), pages * perPage);
    stalls.print("stall", pages * perPage);
    turns.print("gui cpu", pages * perPage);
    if (!first.ms.empty()) {
        first.print("first100", pages * perPage);
        last.print("last100", pages * perPage);
    }
}

int runBench(int runs, int pageRuns, int pages) {
    // Mid-December 2026: the history's season is the current one.
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); });
    test::StoreFixture fixture;
    fixture.signIn(test::athlete);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    std::printf("federation results: one FISI season in a 1180 x 820 window\n");
    for (const int count : {2500, 5000, 20000})
        benchOne(fixture, count, runs);
    if (pageRuns > 0) {
        // Pages of new races: the history ends at its bound. Then pages whose races repeat
        // after 20,000 (the bound): every page walked.
        auto histories = std::make_shared<PageBodies>();
        servePages(fixture, histories);
        benchPages(fixture, *histories, pageRuns, pages, 0);
        benchPages(fixture, *histories, pageRuns, pages, 20000);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int pageRuns = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
    const int pages = argc > 3 ? std::max(200, std::atoi(argv[3])) : 1000;
    return test::runWithPrivateSession(
        argc, argv, [runs, pageRuns, pages] { return runBench(runs, pageRuns, pages); });
}
