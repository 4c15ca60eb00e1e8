// A shown glass card of 1,000, 5,000 and 20,000 points in a default-sized window, scrolled to
// its middle: the time of one full paint of the window (the card's shadow, panel and content),
// min / median / max over several runs, after a first paint that fills the shadow cache.
//
//   glass-bench [runs]   (Release build; offscreen platform unless QT_QPA_PLATFORM is set)

#include "design/Atmosphere.h"
#include "design/Glass.h"
#include "design/Metrics.h"
#include "design/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kestrin;

namespace {

struct GlassBenchFigures {
    double first = 0;
    double min = 0;
    double median = 0;
    double max = 0;
};

GlassBenchFigures measureGlassCard(int height, int runs) {
    QWidget window;
    window.resize(Metrics::windowWidth, Metrics::windowHeight);
    new Atmosphere(&window);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(&window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Metrics::pageSpacing, Metrics::pageSpacing, Metrics::pageSpacing,
                               Metrics::pageSpacing);
    auto* card = new Glass(page);
    card->setFixedHeight(height);
    card->column()->addWidget(new QLabel(QStringLiteral("A long history of races")));
    card->column()->addStretch(1);
    column->addWidget(card);
    scroll->setWidget(page);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed\n");
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    GlassBenchFigures figures;
    // The whole window painted, as the screen shows it.
    clock.start();
    window.grab();
    figures.first = double(clock.nsecsElapsed()) / 1e6;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        window.grab();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    figures.min = times.front();
    figures.median = times[times.size() / 2];
    figures.max = times.back();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    applyTheme(application);
    const int runs = std::max(3, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15);
    std::printf("glass card, one paint of the shown window (%d runs after the first)\n", runs);
    std::printf("%8s %10s %10s %10s %10s\n", "height", "first ms", "min ms", "median ms", "max ms");
    for (const int height : {1000, 5000, 20000}) {
        const auto figures = measureGlassCard(height, runs);
        std::printf("%8d %10.2f %10.2f %10.2f %10.2f\n", height, figures.first, figures.min,
                    figures.median, figures.max);
        std::fflush(stdout);
    }
    return 0;
}
