// The season comparison with the stand-in's chains of 60 athletes: two columns and one, the
// shared and the averages wording, a chain stopped at a failure, and in German.

#include "Gallery.h"
#include "GalleryStore.h"

#include "TestSupport.h"
#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "insights/PerformanceComparisonView.h"
#include "insights/controller/PerformanceComparisonController.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

// The default workspace window size, used by the entries below that do not set their own.
const QSize comparisonWindow{Metrics::windowWidth, Metrics::windowHeight};

// A signed-in coach whose stand-in serves the given chain.
test::StoreFixture& comparisonStore(QJsonObject chain) {
    // Always the coach account's fixture, whatever chain is requested.
    auto& fixture = gallery::demo(&test::coach);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    chain.insert("action", "comparison-chain");
    // The chain becomes the request body, tagged with the comparison-chain action. The call is
    // awaited so that it completes before the view is built and starts loading.
    test::await(fixture.api->data(QStringLiteral("/api/workspace"), chain));
    return fixture;
}

// The screen in a scrolling column, as a host section shows it; `code` the interface language.
QWidget* comparison(QJsonObject chain, std::optional<QString> mode, const QString& code,
                    bool seasonPicker = true) {
    auto& fixture = comparisonStore(std::move(chain));
    auto* window = new QWidget;
    // English needs no switch because comparisonStore already set it. Other codes are set here and
    // restored through the event loop once the window is destroyed.
    if (code != u"en") {
        const QString before = AppLanguage::selection().code();
        AppLanguage::selection().setCode(code);
        QObject::connect(window, &QObject::destroyed, [before] {
            QMetaObject::invokeMethod(
                qApp, [before] { AppLanguage::selection().setCode(before); }, Qt::QueuedConnection);
        });
    }
    // The locale is set for every code, English included.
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
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(36, 32, 36, 32);
    // Season 2025, with every class, category and discipline, an empty field, and the mode. The
    // mode is nullopt for the shared pictures and "averages" for the two averages ones.
    PerformanceScope scope{2025,
                           PerformanceScope::allClasses,
                           PerformanceScope::allCategories,
                           PerformanceScope::allDisciplines,
                           {},
                           std::move(mode)};
    auto* view = new PerformanceComparisonView(fixture.store.get(), scope);
    // A callback that does nothing; passing false, as comparison-shared-tall does, leaves it
    // unset.
    if (seasonPicker)
        view->setOnSeasonChange([](int) {});
    inner->addWidget(view);
    scroll->setWidget(column);
    column->setAutoFillBackground(false);
    layout->addWidget(scroll);
    return window;
}

// Waits until the screen's run has ended.
void loaded(QWidget* window) {
    // Used without a null check, so the window must come from comparison().
    auto* view = window->findChild<PerformanceComparisonView*>();
    // Waits for up to 60000 ms.
    test::waitUntil([view] { return !view->controller()->loading(); }, 60000);
}

void openCoverage(QWidget* window) {
    loaded(window);
    // If no button has this name, the step ends after loading.
    if (auto* toggle =
            window->findChild<QAbstractButton*>(QStringLiteral("comparison-warnings-toggle")))
        toggle->click();
}

// The foot of a stopped run: its error and "Continue loading".
void stoppedFoot(QWidget* window) {
    loaded(window);
    // A 40 ms wait lets pending events run before the scroll bar's maximum is read, so scrolling
    // to it reaches the end of the loaded content.
    QTest::qWait(40);
    if (auto* scroll = window->findChild<QScrollArea*>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
}

// Three pages with 60 athletes in all.
const QJsonObject sixtyAthletes{{"pages", 3}, {"athletes", 60}};
// Four pages, but a 503 error with this message is requested at page 2, so the run stops partway
// through.
const QJsonObject failsOnPageTwo{{"pages", 4},       {"athletes", 60},
                                 {"fault", "error"}, {"at", 2},
                                 {"status", 503},    {"message", "The comparison is busy."}};

// Every entry passes 0 where the calendar screens pass 300. The last field chooses the step:
// loaded, openCoverage or stoppedFoot.
const bool comparisonRegistered = gallery::add({
    {QStringLiteral("comparison-shared"),
     comparisonWindow,
     [] { return comparison(sixtyAthletes, std::nullopt, QStringLiteral("en")); },
     0,
     {},
     {},
     loaded},
    {QStringLiteral("comparison-shared-tall"),
     QSize(Metrics::windowWidth, 2600),
     [] { return comparison(sixtyAthletes, std::nullopt, QStringLiteral("en"), false); },
     0,
     {},
     {},
     loaded},
    {QStringLiteral("comparison-averages-narrow"),
     QSize(820, 1400),
     [] { return comparison(sixtyAthletes, QStringLiteral("averages"), QStringLiteral("en")); },
     0,
     {},
     {},
     loaded},
    {QStringLiteral("comparison-stopped"),
     comparisonWindow,
     [] { return comparison(failsOnPageTwo, std::nullopt, QStringLiteral("en")); },
     0,
     {},
     {},
     openCoverage},
    {QStringLiteral("comparison-stopped-foot"),
     comparisonWindow,
     [] { return comparison(failsOnPageTwo, std::nullopt, QStringLiteral("en")); },
     0,
     {},
     {},
     stoppedFoot},
    {QStringLiteral("comparison-shared-de"),
     QSize(Metrics::windowWidth, 1600),
     [] { return comparison(sixtyAthletes, std::nullopt, QStringLiteral("de")); },
     0,
     {},
     {},
     openCoverage},
    {QStringLiteral("comparison-stacked-de"),
     QSize(560, 900),
     [] { return comparison(sixtyAthletes, std::nullopt, QStringLiteral("de")); },
     0,
     {},
     {},
     loaded},
    {QStringLiteral("comparison-averages-de"),
     QSize(820, 1400),
     [] { return comparison(sixtyAthletes, QStringLiteral("averages"), QStringLiteral("de")); },
     0,
     {},
     {},
     loaded},
});

} // namespace
