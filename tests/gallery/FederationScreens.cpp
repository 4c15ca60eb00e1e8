// The FIS points trend with the demo service's history of points lists: several seasons, lists
// without a value, undated base lists, a list whose date is not a day; hovered, pinned and in
// German. The race results screen against the demo service: a FISI season's whole history, a FIS
// season with its points, a history still paging, a failed load, the linking sections and the hint.

#include "Gallery.h"
#include "GalleryStore.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include "design/Atmosphere.h"
#include "design/ChoicePicker.h"
#include "design/Glass.h"
#include "design/Metrics.h"
#include "design/chart/ChartDetailCard.h"
#include "design/chart/TrendChartView.h"
#include "federation/FISPointsTrendChart.h"
#include "federation/FISPointsTrendView.h"
#include "federation/FederationView.h"
#include "federation/controller/FederationController.h"
#include "federation/model/FederationRules.h"
#include "platform/Clock.h"
#include "routes/FederationRoutes.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QJsonObject>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <future>
#include <memory>

using namespace kestrin;

namespace {

const QSize panelSize{900, 780};

// The published lists of one demo athlete, newest first.
QList<FederationPointsList> listsOf(const QString& fisId) {
    const QJsonObject fixture =
        test::loadFederationFixture(kestrin::test::fixture(QStringLiteral("federation.json")));
    const auto points = fixture.value("fis").toObject().value(fisId).toObject().value("points");
    return json::decode<FederationPoints>(points).lists;
}

QList<FederationPointsList> withoutDates(QList<FederationPointsList> lists) {
    for (auto& list : lists) {
        list.validFrom.reset();
        list.validTo.reset();
    }
    return lists;
}

// Shows the window in `code` until it closes.
QWidget* speaking(QWidget* window, const QString& code) {
    const QString before = AppLanguage::selection().code();
    AppLanguage::selection().setCode(code);
    window->setLocale(QLocale(code));
    // Again after the language restores that earlier pictures left queued.
    QMetaObject::invokeMethod(
        qApp, [code] { AppLanguage::selection().setCode(code); }, Qt::QueuedConnection);
    QObject::connect(window, &QObject::destroyed, [before] {
        QMetaObject::invokeMethod(
            qApp, [before] { AppLanguage::selection().setCode(before); }, Qt::QueuedConnection);
    });
    return window;
}

// A window with the panel on glass, as the race results screen shows it, in English (held
// against a language that an earlier picture gives back late).
QWidget* panel(const QList<FederationPointsList>& lists, const QString& discipline = "SL",
               FISPointsScope scope = FISPointsScope::all()) {
    auto* window = speaking(new QWidget, QStringLiteral("en"));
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
    auto* glass = new Glass(column);
    glass->column()->addWidget(new FISPointsTrendView(lists, discipline, scope, glass));
    inner->addWidget(glass);
    inner->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false);
    layout->addWidget(scroll);
    return window;
}

FISPointsTrendChart* chartIn(QWidget* window) {
    return window->findChild<FISPointsTrendChart*>();
}

// Moves the pointer over the observation at `index` (its date, or its list position).
void pointAt(QWidget* window, int index, bool click) {
    auto* trend = chartIn(window);
    if (!trend)
        return;
    QTest::qWait(40);
    const auto& o = trend->data().observations.at(index);
    const double x =
        trend->data().usesDates && o.validFrom ? chart::dateValue(*o.validFrom) : double(o.index);
    auto* view = trend->chartView();
    const double y = (view->verticalLower() + view->verticalUpper()) / 2;
    const QPoint at = view->viewportLocationOf(QPointF(x, y)).toPoint();
    if (click)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(view->viewport(), at);
}

// Hovers the sixth list from the start of the history.
void hover(QWidget* window) {
    pointAt(window, 5, false);
}

// Pins a list of the second season, then moves the pointer out of the chart.
void pinned(QWidget* window) {
    pointAt(window, 9, true);
    if (auto* trend = chartIn(window))
        QTest::mouseMove(trend->chartView()->viewport(), QPoint(2, 2));
}

// Pins, from the picker, the undated base list.
void pickUndated(QWidget* window) {
    auto* trend = chartIn(window);
    if (!trend)
        return;
    auto* picker = trend->details()->picker();
    const int index = picker->findText(QStringLiteral("Base List 2025"));
    if (index >= 0) {
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }
}

const QString sofia = QStringLiteral("6535871");

const QSize resultsSize{1000, 1500};

Profile federationAthlete(const QString& id, const QString& name, std::optional<QString> category,
                          std::optional<qint64> born, std::optional<QString> fisId,
                          std::optional<QString> fisiCode) {
    Profile p;
    p.user_id = id;
    p.name = name;
    p.role = QStringLiteral("athlete");
    p.competition_category = std::move(category);
    p.birth_year = born;
    p.fis_id = std::move(fisId);
    p.fisi_code = std::move(fisiCode);
    return p;
}

// The screens show the middle of December 2026 until their window closes.
QWidget* inDecember2026(QWidget* window) {
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); });
    QObject::connect(window, &QObject::destroyed, [] { Clock::setNowOverride({}); });
    return window;
}

Profile giuliaRossi() {
    return federationAthlete(QStringLiteral("u-giulia"), QStringLiteral("Giulia Rossi"),
                             QStringLiteral("Allievi"), 2009, QStringLiteral("6536112"),
                             QStringLiteral("FISI-52214"));
}

// The results screen of `profile` in the window's scrolled content column, on the demo service
// (signed in as the demo athlete, or as `account`), in the middle of December 2026.
QWidget* results(const Profile& profile, bool allowLink = true,
                 const test::DemoAccount& account = test::athlete,
                 const std::function<void(test::StoreFixture&)>& script = {}) {
    AppLanguage::selection().setCode(QStringLiteral("en"));
    auto& fixture = gallery::demo(&account);
    if (script)
        script(fixture);
    auto* window = inDecember2026(new QWidget);
    window->setLocale(QLocale(QStringLiteral("en")));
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
    inner->addWidget(new FederationView(fixture.store.get(), profile, allowLink, column));
    scroll->setWidget(column);
    layout->addWidget(scroll);
    return window;
}

FederationController* federationState(QWidget* window) {
    auto* view = window->findChild<FederationView*>();
    return view ? view->controller() : nullptr;
}

// Waits until the loads of the screen came to rest.
void federationSettled(QWidget* window) {
    auto* state = federationState(window);
    if (!state)
        return;
    test::waitUntil([state] {
        if (state->loading())
            return false;
        return state->source() != fisCode || state->athleteID().isEmpty() || state->points() ||
               !state->pointsError().isEmpty();
    });
    QTest::qWait(80);
}

// Chooses a season (as the picker does) and waits for its results.
std::function<void(QWidget*)> inSeason(const QString& season) {
    return [season](QWidget* window) {
        if (auto* state = federationState(window))
            state->setSelectedSeason(season);
        federationSettled(window);
    };
}

const bool registered = gallery::add({
    {QStringLiteral("federation-fis-points"), panelSize,
     [] {
         return panel(listsOf(sofia));
     }},
    {QStringLiteral("federation-fis-points-hover"),
     panelSize,
     [] { return panel(listsOf(sofia)); },
     60,
     {},
     {},
     hover},
    {QStringLiteral("federation-fis-points-pinned"),
     panelSize,
     [] { return panel(listsOf(sofia)); },
     60,
     {},
     {},
     pinned},
    {QStringLiteral("federation-fis-points-undated"),
     panelSize,
     [] { return panel(listsOf(sofia)); },
     60,
     {},
     {},
     pickUndated},
    {QStringLiteral("federation-fis-points-season"), panelSize,
     [] {
         return panel(listsOf(sofia), "GS", FISPointsScope::season(2026));
     }},
    {QStringLiteral("federation-fis-points-no-values"), panelSize,
     [] {
         return panel(listsOf(sofia), "SG");
     }},
    {QStringLiteral("federation-fis-points-list-order"), panelSize,
     [] {
         return panel(withoutDates(listsOf(QStringLiteral("6294410"))), "DH",
                      FISPointsScope::recent());
     }},
    {QStringLiteral("federation-fis-points-empty"),
     {900, 420},
     [] {
         return panel({});
     }},
    {QStringLiteral("federation-fis-points-de"), panelSize,
     [] {
         return speaking(panel(listsOf(sofia)), QStringLiteral("de"));
     }},
    {QStringLiteral("federation-fis-points-hover-de"),
     panelSize,
     [] { return speaking(panel(listsOf(sofia)), QStringLiteral("de")); },
     60,
     {},
     {},
     hover},
    {QStringLiteral("federation-fis-points-undated-de"),
     panelSize,
     [] { return speaking(panel(listsOf(sofia)), QStringLiteral("de")); },
     60,
     {},
     {},
     pickUndated},
    {QStringLiteral("federation-results-fisi"),
     resultsSize,
     [] { return results(giuliaRossi()); },
     80,
     {},
     {},
     federationSettled},
    {QStringLiteral("federation-results-fis"),
     resultsSize,
     [] { return results(giuliaRossi()); },
     80,
     {},
     {},
     inSeason(QStringLiteral("2026"))},
    {QStringLiteral("federation-results-fis-de"),
     resultsSize,
     [] { return speaking(results(giuliaRossi()), QStringLiteral("de")); },
     80,
     {},
     {},
     inSeason(QStringLiteral("2026"))},
    {QStringLiteral("federation-results-fisi-de"),
     resultsSize,
     [] { return speaking(results(giuliaRossi()), QStringLiteral("de")); },
     80,
     {},
     {},
     federationSettled},
    {QStringLiteral("federation-results-comparison"),
     resultsSize,
     [] {
         return results(federationAthlete(QStringLiteral("u-sofia"), QStringLiteral("Sofia Conti"),
                                          QStringLiteral("Giovani"), 2005, sofia, std::nullopt));
     },
     80,
     {},
     {},
     federationSettled},
    {QStringLiteral("federation-results-paging"),
     {1000, 1100},
     [] {
         // The second page of the season's history is still on its way when the picture is
         // taken. Its answer waits for what never comes, not for a time: the gallery keeps its
         // stand-ins until the process ends, and a handler waking then would meet freed memory.
         return results(giuliaRossi(), true, test::athlete, [](test::StoreFixture& fixture) {
             auto* demo = &fixture.demo;
             auto never = std::make_shared<std::promise<void>>();
             fixture.service.onRequest(
                 "GET", "/api/fisi?athlete=FISI-52214&season=2026&history=1&cursor=4&raceCursor=0",
                 [demo, never,
                  coming = never->get_future().share()](const test::RecordedRequest& request) {
                     coming.wait();
                     return demo->handle(request);
                 });
         });
     },
     80,
     {},
     {},
     [](QWidget* window) {
         auto* state = federationState(window);
         if (!state)
             return;
         state->setFederationMode(QStringLiteral("FISI"));
         state->setSelectedSeason(QStringLiteral("2026"));
         test::waitUntil([state] { return state->data().has_value(); });
         QTest::qWait(300);
     }},
    {QStringLiteral("federation-results-error"),
     {1000, 1000},
     [] {
         return results(
             federationAthlete(QStringLiteral("u-andrea"), QStringLiteral("Andrea De Luca"),
                               QStringLiteral("Senior"), 2001, QStringLiteral("6294410"),
                               std::nullopt),
             true, test::athlete, [](test::StoreFixture& fixture) {
                 fixture.service.on(
                     "GET", "/api/fis?athlete=6294410&season=2027",
                     test::Reply::json(QJsonValue(QJsonObject{
                                           {"message", "The federation service is unavailable."}}),
                                       503));
             });
     },
     80,
     {},
     {},
     federationSettled},
    {QStringLiteral("federation-link-fis"),
     {1000, 700},
     [] {
         return results(federationAthlete(QStringLiteral("u-nina"), QStringLiteral("Nina Zanier"),
                                          QStringLiteral("Giovani"), 2006, std::nullopt,
                                          std::nullopt));
     }},
    {QStringLiteral("federation-link-fisi-de"),
     {1000, 700},
     [] {
         return speaking(results(federationAthlete(
                             QStringLiteral("u-pietro"), QStringLiteral("Pietro Candussi"),
                             QStringLiteral("Ragazzi"), 2013, std::nullopt, std::nullopt)),
                         QStringLiteral("de"));
     }},
    {QStringLiteral("federation-link-other-athlete"),
     {1000, 600},
     [] {
         return results(
             federationAthlete(QStringLiteral("u-pietro"), QStringLiteral("Pietro Candussi"),
                               QStringLiteral("Ragazzi"), 2013, std::nullopt, std::nullopt),
             false);
     }},
    {QStringLiteral("federation-workspace"),
     {Metrics::windowWidth, Metrics::windowHeight},
     [] {
         // The section as the workspace window shows it to the signed-in athlete.
         AppLanguage::selection().setCode(QStringLiteral("en"));
         auto* store = gallery::demo(&test::athlete).store.get();
         store->setSelection(QStringLiteral("Race results"));
         auto* window = inDecember2026(new QWidget);
         window->setLocale(QLocale(QStringLiteral("en")));
         new Atmosphere(window);
         auto* layout = new QVBoxLayout(window);
         layout->setContentsMargins(0, 0, 0, 0);
         layout->addWidget(new WorkspaceView(store, window));
         return window;
     },
     80,
     {},
     {},
     federationSettled},
    {QStringLiteral("federation-hint"),
     {1000, 600},
     [] {
         return results(federationAthlete(QStringLiteral("u-irene"),
                                          QStringLiteral("Irene Del Fabbro"), std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt));
     }},
    {QStringLiteral("federation-fis-points-narrow-de"),
     {560, 820},
     [] {
         return speaking(panel(listsOf(sofia), "AC"), QStringLiteral("de"));
     }},
});

} // namespace
