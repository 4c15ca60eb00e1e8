// The season comparison screen loading a chain of 200 pages of 60 athletes from the loopback
// stand-in: the time of the whole run and the longest stall of the GUI thread meanwhile (the
// longest gap between two turns of its event loop, less the meter's own 1 ms tick).
//
//   comparison-bench [runs]   (Release build; offscreen platform)

#include "BenchSupport.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "insights/PerformanceComparisonView.h"
#include "insights/controller/PerformanceComparisonController.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

using namespace kestrin;
using bench::StallMeter;
using bench::threadCpuNs;

namespace {

constexpr int benchPages = 200;
constexpr int benchAthletes = 60;

int runBench(int runs) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    test::StoreFixture fixture;
    fixture.signIn(test::coach);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    test::await(fixture.api->data(QStringLiteral("/api/workspace"),
                                  QJsonObject{{"action", "comparison-chain"},
                                              {"pages", benchPages},
                                              {"athletes", benchAthletes}}));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    PerformanceScope scope{2025,
                           PerformanceScope::allClasses,
                           PerformanceScope::allCategories,
                           PerformanceScope::allDisciplines,
                           {},
                           {}};
    auto* view = new PerformanceComparisonView(fixture.store.get(), scope);
    scroll->setWidget(view);
    window.resize(1180, 820);

    std::printf("comparison: %d pages of %d athletes from the loopback stand-in\n", benchPages,
                benchAthletes);
    StallMeter meter;
    for (int run = 0; run < runs; ++run) {
        const auto before = fixture.service.requests().size();
        QElapsedTimer total;
        meter.start();
        total.start();
        if (run == 0)
            window.show(); // the first run starts when the screen is shown
        else
            view->controller()->refresh();
        // A plain event loop, as the application runs, until the run has ended.
        QEventLoop loop;
        const auto ended = QObject::connect(
            view->controller(), &PerformanceComparisonController::changed, &loop, [view, &loop] {
                if (!view->controller()->loading())
                    loop.quit();
            });
        if (view->controller()->loading())
            loop.exec();
        QObject::disconnect(ended);
        const double ms = total.nsecsElapsed() / 1e6;
        // Let the last page's cards be drawn inside the measured time too.
        QApplication::processEvents();
        meter.tick.stop();
        const auto pages = fixture.service.requests().size() - before;
        std::printf("run %d: %lld pages in %.0f ms (%.2f ms a page), longest GUI stall %.1f ms "
                    "(longest GUI-thread work between two turns %.1f ms)%s\n",
                    run + 1, static_cast<long long>(pages), ms, ms / std::max<qsizetype>(pages, 1),
                    meter.stallMs(), meter.busyMs(),
                    view->controller()->error().isEmpty() ? "" : " — failed");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    return test::runWithPrivateSession(argc, argv, [runs] { return runBench(runs); });
}
