// The FIS points trend with the demo service's history of points lists: several seasons, lists
// without a value, undated base lists, a list whose date is not a day; hovered, pinned and in
// German.

#include "Gallery.h"

#include "design/Atmosphere.h"
#include "design/Glass.h"
#include "design/chart/ChartDetailCard.h"
#include "design/chart/TrendChartView.h"
#include "federation/FISPointsTrendChart.h"
#include "federation/FISPointsTrendView.h"
#include "routes/FederationRoutes.h"
#include "design/ChoicePicker.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QJsonObject>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

const QSize panelSize{900, 780};

// The published lists of one demo athlete, newest first.
QList<FederationPointsList> listsOf(const QString& fisId) {
    const QJsonObject fixture =
        test::loadFederationFixture(QStringLiteral(KESTRIN_TEST_FIXTURES "/federation.json"));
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

// A window with the panel on glass, as the race results screen shows it.
QWidget* panel(const QList<FederationPointsList>& lists, const QString& discipline = "SL",
               FISPointsScope scope = FISPointsScope::all()) {
    AppLanguage::selection().setCode(QStringLiteral("en"));
    auto* window = new QWidget;
    window->setLocale(QLocale(QStringLiteral("en")));
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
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
    {QStringLiteral("federation-fis-points-narrow-de"),
     {560, 820},
     [] {
         return speaking(panel(listsOf(sofia), "AC"), QStringLiteral("de"));
     }},
});

} // namespace
