// The insights panel of the demo athlete (six sessions with GPS laps of hundreds of samples),
// on each tab, with the lap route mid-replay, the race tab, loading and collapsed; and in German.

#include "Gallery.h"
#include "GalleryStore.h"

#include "design/Atmosphere.h"
#include "design/LiquidButton.h"
#include "insights/InsightCharts.h"
#include "insights/InsightsView.h"
#include "insights/LapRouteView.h"
#include "insights/controller/InsightsController.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

// Size shared by the insights pictures; only the collapsed and the narrow German screens pass
// their own.
const QSize insightsWindow{1180, 1500};

// A window with the panel, as the workspace's content column shows it.
QWidget* insightsWindowWith(bool expanded = true, const QString& code = QStringLiteral("en")) {
    // The language is set before the store and the panel are built; for a language other than
    // English the queued call below sets it once more.
    AppLanguage::selection().setCode(code);
    // Every window gets its own fixture signed in as the demo athlete; the fixture outlives the
    // window, so the panel may keep `demo.store` after the picture is taken.
    auto& demo = gallery::demo(&test::athlete);
    auto* window = new QWidget;
    window->setLocale(QLocale(code));
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // as the workspace's: Tab goes to the controls
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(36, 32, 36, 32);
    // The panel shares the demo store and lives inside `column`; its first and third arguments are
    // left empty.
    inner->addWidget(
        new InsightsView(std::nullopt, expanded, std::nullopt, demo.store.get(), column));
    inner->addStretch(1);
    scroll->setWidget(column);
    layout->addWidget(scroll);
    // Only a window in another language needs the queued set and the restore below; English
    // windows leave the selection as `code` set it.
    if (code != u"en") {
        // Again after the language restores that earlier pictures left queued.
        QMetaObject::invokeMethod(
            qApp, [code] { AppLanguage::selection().setCode(code); }, Qt::QueuedConnection);
        // When the window is destroyed, English is queued back, so the next picture starts from
        // English. Because this restore is queued too, a later window's queued set runs after it
        // and wins.
        QObject::connect(window, &QObject::destroyed, [] {
            QMetaObject::invokeMethod(
                qApp, [] { AppLanguage::selection().setCode(QStringLiteral("en")); },
                Qt::QueuedConnection);
        });
    }
    return window;
}

// The first InsightsView below `window`; findChild gives nullptr if there is none.
InsightsView* panelIn(QWidget* window) {
    return window->findChild<InsightsView*>();
}

bool insightsLoaded(QWidget* window) {
    auto* panel = panelIn(window);
    return QTest::qWaitFor([panel] { return panel->controller()->data() != nullptr; }, 8000);
}

// Opens every chart section and disclosure on screen.
void openSections(QWidget* window) {
    // Only sections visible within the window are opened; those hidden within it stay as they are.
    for (auto* section : window->findChildren<Disclosure*>()) {
        if (section->isVisibleTo(window))
            section->setOpen(true);
    }
    // A short wait so the opened sections lay out before the picture settles.
    QTest::qWait(80);
}

void onTab(QWidget* window, int tab) {
    if (!insightsLoaded(window))
        return;
    // `tab` indexes the four names: 0 is Training trend, 1 Race trend, 2 Speed, 3 Consistency. The
    // controller is asked by the English name.
    panelIn(window)->controller()->chooseTab(
        QStringList{QStringLiteral("Training trend"), QStringLiteral("Race trend"),
                    QStringLiteral("Speed"), QStringLiteral("Consistency")}[tab]);
    QTest::qWait(80);
}

// The speed tab with the second lap replayed to about a third.
void speedMidReplay(QWidget* window) {
    if (!insightsLoaded(window))
        return;
    auto* panel = panelIn(window);
    panel->controller()->chooseTab(QStringLiteral("Speed"));
    panel->controller()->setLapNumber(2);
    QTest::qWait(50);
    // Either the route or its scrubber may be absent; the replay is then left where it is.
    if (auto* route = panel->lapRoute()) {
        if (route->scrubber())
            route->scrubber()->setValue(int(route->points().size() / 3));
    }
    openSections(window);
}

void trainingOpen(QWidget* window) {
    onTab(window, 0);
    openSections(window);
}

void consistencyOpen(QWidget* window) {
    onTab(window, 3);
    openSections(window);
}

void raceTab(QWidget* window) {
    onTab(window, 1);
    auto* panel = panelIn(window);
    (void)QTest::qWaitFor(
        [panel] {
            // Waits until a race result is there and no longer loading. The outcome is ignored, so
            // the picture is taken even after 8 seconds without a result.
            return panel->controller()->currentRaceResult() && !panel->controller()->raceLoading();
        },
        8000);
    openSections(window);
}

// Registered during static initialisation. Each entry gives the name, size, builder, 120 ms to
// settle, both accessibility settings left to the environment, and the step that prepares the
// panel.
const bool registered = gallery::add({
    {QStringLiteral("insights-speed"),
     insightsWindow,
     [] { return insightsWindowWith(); },
     120,
     {},
     {},
     speedMidReplay},
    {QStringLiteral("insights-training"),
     insightsWindow,
     [] { return insightsWindowWith(); },
     120,
     {},
     {},
     trainingOpen},
    {QStringLiteral("insights-consistency"),
     insightsWindow,
     [] { return insightsWindowWith(); },
     120,
     {},
     {},
     consistencyOpen},
    {QStringLiteral("insights-race"),
     insightsWindow,
     [] { return insightsWindowWith(); },
     120,
     {},
     {},
     raceTab},
    {QStringLiteral("insights-collapsed"),
     {1180, 300},
     [] {
         // No settle time and no prepare step: the collapsed panel is pictured as built, in
         // English.
         return insightsWindowWith(false);
     }},
    {QStringLiteral("insights-consistency-it"),
     insightsWindow,
     [] { return insightsWindowWith(true, QStringLiteral("it")); },
     120,
     {},
     {},
     consistencyOpen},
    {QStringLiteral("insights-speed-de"),
     insightsWindow,
     [] { return insightsWindowWith(true, QStringLiteral("de")); },
     120,
     {},
     {},
     speedMidReplay},
    {QStringLiteral("insights-training-de"),
     insightsWindow,
     [] { return insightsWindowWith(true, QStringLiteral("de")); },
     120,
     {},
     {},
     trainingOpen},
    {QStringLiteral("insights-race-de"),
     insightsWindow,
     [] { return insightsWindowWith(true, QStringLiteral("de")); },
     120,
     {},
     {},
     raceTab},
    {QStringLiteral("insights-narrow-de"),
     {520, 1200},
     [] { return insightsWindowWith(true, QStringLiteral("de")); },
     120,
     {},
     {},
     speedMidReplay},
});

} // namespace
