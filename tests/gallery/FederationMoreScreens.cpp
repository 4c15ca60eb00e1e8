// The race placing trend of a demo athlete's season, the race season comparison before and after
// a comparison, and a coach's view of one athlete's complete details; in English and German.

#include "Gallery.h"
#include "GalleryStore.h"
#include "TestPaths.h"

#include "design/Atmosphere.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/TextLink.h"
#include "design/chart/TrendChartView.h"
#include "federation/CompleteAthleteDetails.h"
#include "federation/RacePlacingTrendView.h"
#include "federation/RaceSeasonComparison.h"
#include "federation/controller/CompleteAthleteDetailsController.h"
#include "federation/controller/RaceSeasonComparisonController.h"
#include "routes/FederationRoutes.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

const QSize placingSize{900, 640};
const QSize comparisonSize{980, 820};
const QSize detailsSize{1000, 1180};

// A demo athlete's FISI history of the season that ends in `seasonEnd`, its pages merged.
QList<FederationRace> demoHistory(const QString& fisiCode, int seasonEnd) {
    const QJsonObject fixture =
        test::loadFederationFixture(kestrin::test::fixture(QStringLiteral("federation.json")));
    const auto pages = fixture.value("fisi")
                           .toObject()
                           .value(fisiCode)
                           .toObject()
                           .value(QString::number(seasonEnd))
                           .toArray();
    QList<FederationRace> races;
    for (const auto& page : pages)
        races = mergeFederationRacePage(races, json::decode<FederationResults>(page));
    return races;
}

// A window in the workspace's look with `content` in a scroll area, in `code`.
QWidget* moreWindow(QWidget* content, const QString& code = QStringLiteral("en")) {
    const QString before = AppLanguage::selection().code();
    AppLanguage::selection().setCode(code);
    QMetaObject::invokeMethod(
        qApp, [code] { AppLanguage::selection().setCode(code); }, Qt::QueuedConnection);
    auto* window = new QWidget;
    window->setLocale(QLocale(code));
    QObject::connect(window, &QObject::destroyed, [before] {
        QMetaObject::invokeMethod(
            qApp, [before] { AppLanguage::selection().setCode(before); }, Qt::QueuedConnection);
    });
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
    content->setParent(column);
    inner->addWidget(content);
    inner->addStretch(1);
    scroll->setWidget(column);
    layout->addWidget(scroll);
    return window;
}

// The placing chart of Giulia Rossi's 2026/27 giant slaloms (a race not placed, two races on one
// day), on glass as the insights tab has it.
QWidget* placing(const QString& code = QStringLiteral("en")) {
    auto* glass = new Glass;
    auto* chart = new RacePlacingTrendView(nullptr, glass);
    chart->setRaces(demoHistory(QStringLiteral("FISI-52214"), 2027), QStringLiteral("GS"), 2026);
    glass->column()->addWidget(chart);
    return moreWindow(glass, code);
}

// Hovers the race that was not placed (its date, halfway up the plot).
void hoverPlacing(QWidget* window) {
    auto* chart = window->findChild<RacePlacingTrendView*>();
    if (!chart)
        return;
    const auto& points = chart->points();
    const auto unplaced = std::find_if(points.cbegin(), points.cend(),
                                       [](const InsightRacePoint& p) { return !p.placing; });
    if (unplaced == points.cend())
        return;
    QTest::qWait(40);
    auto* view = chart->chartView();
    const auto& point = *unplaced;
    const double middle = (view->verticalLower() + view->verticalUpper()) / 2;
    QTest::mouseMove(view->viewport(),
                     view->viewportLocationOf({chart::dateValue(point.date), middle}).toPoint());
}

Profile demoProfile(const QString& userId) {
    const auto& workspace = *gallery::demo(&test::coach).store->workspace();
    for (const auto& member : workspace.members) {
        if (member.user_id == userId)
            return member;
    }
    return {};
}

QWidget* comparison(const QString& code = QStringLiteral("en")) {
    auto& fixture = gallery::demo(&test::coach);
    return moreWindow(
        new RaceSeasonComparison(fixture.store.get(), demoProfile(QStringLiteral("u-sofia"))),
        code);
}

// Presses "Compare seasons" and waits for both seasons.
void compareSeasons(QWidget* window) {
    auto* panel = window->findChild<RaceSeasonComparison*>();
    if (!panel)
        return;
    panel->controller()->compare();
    if (!QTest::qWaitFor([panel] { return !panel->controller()->busy(); }, 10000))
        qWarning("the comparison did not finish");
}

QWidget* details(const QString& code = QStringLiteral("en"),
                 const QString& athleteId = QStringLiteral("u-giulia")) {
    auto& fixture = gallery::demo(&test::coach);
    return moreWindow(new CompleteAthleteDetails(fixture.store.get(), athleteId), code);
}

// Waits for the answer and opens both groups.
void openDetails(QWidget* window) {
    auto* panel = window->findChild<CompleteAthleteDetails*>();
    if (!panel)
        return;
    if (!QTest::qWaitFor([panel] { return !panel->controller()->loading(); }, 10000))
        qWarning("the details did not load");
    for (const char* toggle :
         {"athlete-details-report-toggle", "athlete-details-schedule-toggle"}) {
        if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(toggle)))
            button->click();
    }
}

const bool registered = gallery::add({
    {QStringLiteral("federation-race-placing"), placingSize,
     [] {
         return placing();
     }},
    {QStringLiteral("federation-race-placing-hover"),
     placingSize,
     [] { return placing(); },
     60,
     {},
     {},
     hoverPlacing},
    {QStringLiteral("federation-race-placing-de"),
     placingSize,
     [] { return placing(QStringLiteral("de")); },
     60,
     {},
     {},
     hoverPlacing},
    {QStringLiteral("federation-season-comparison"),
     {980, 420},
     [] {
         return comparison();
     }},
    {QStringLiteral("federation-season-comparison-compared"),
     comparisonSize,
     [] { return comparison(); },
     60,
     {},
     {},
     compareSeasons},
    {QStringLiteral("federation-season-comparison-narrow-de"),
     {620, 900},
     [] { return comparison(QStringLiteral("de")); },
     60,
     {},
     {},
     compareSeasons},
    {QStringLiteral("federation-season-comparison-de"),
     comparisonSize,
     [] { return comparison(QStringLiteral("de")); },
     60,
     {},
     {},
     compareSeasons},
    {QStringLiteral("federation-athlete-details"),
     detailsSize,
     [] { return details(); },
     60,
     {},
     {},
     openDetails},
    // A member the service does not know in the coach's team: its facts and the service's error.
    {QStringLiteral("federation-athlete-details-error"),
     {1000, 420},
     [] { return details(QStringLiteral("en"), QStringLiteral("u-luca")); },
     60,
     {},
     {},
     openDetails},
    {QStringLiteral("federation-athlete-details-narrow-de"),
     {560, 1500},
     [] { return details(QStringLiteral("de")); },
     60,
     {},
     {},
     openDetails},
});

} // namespace
