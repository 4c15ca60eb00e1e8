/*
 * Widget tests drive the race placing trend view in a real, exposed window. They check segment
 * geometry and axis ranges, the default selection of the latest race, and hover and click
 * hit-testing inside the plot. They also cover the detail card's picker and result link, whether
 * reloading races keeps or drops a pin, and switching language. PlacingChart builds one view with
 * an English locale, code GS and season 2025, shows it, and maps a race to viewport pixels for
 * mouse events. initTestCase sets a time zone far from UTC, so the date checks would catch any use
 * of local days.
 */
#include "TestMain.h"
#include "design/ChoicePicker.h"
#include "design/TextLink.h"
#include "design/chart/ChartDetailCard.h"
#include "design/chart/TrendChartView.h"
#include "federation/RacePlacingTrendView.h"
#include "state/AppLanguage.h"

#include <QTimeZone>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Every race is Giant Slalom, so all match GS and none match SL. Because the venue embeds the id,
// the card title identifies the race. An explicit URL replaces the default https one.
FederationRace placingRace(const QString& id, const QString& date, const QString& placing,
                           const QString& url = {}) {
    FederationRace race;
    race.id = id;
    race.date = date;
    race.venue = u"Venue "_s + id;
    race.discipline = u"Giant Slalom"_s;
    race.category = u"Allievi"_s;
    race.placing = placing;
    race.url = url.isEmpty() ? u"https://www.fis-ski.com/DB/race/"_s + id : url;
    return race;
}

// 1, 2, DNF, 3, 4 over a season: two runs of classified races either side of the DNF.
QList<FederationRace> brokenSeason() {
    // r5 is given an http URL so the card can be checked to hide its result link.
    return {placingRace(u"r1"_s, u"2025-12-05"_s, u"1"_s),
            placingRace(u"r2"_s, u"2025-12-20"_s, u"2"_s),
            placingRace(u"r3"_s, u"2026-01-10"_s, u"DNF"_s),
            placingRace(u"r4"_s, u"2026-01-25"_s, u"3"_s),
            placingRace(u"r5"_s, u"2026-02-14"_s, u"4"_s, u"http://www.fis-ski.com/DB/race/r5"_s)};
}

double day(int year, int month, int d) {
    // The chart's horizontal value for midnight UTC on that day, the same place races are plotted.
    return chart::dateValue(QDateTime(QDate(year, month, d), QTime(0, 0), QTimeZone::utc()));
}

struct PlacingChart {
    // The view has no parent and is owned here, so it is destroyed when the helper goes out of
    // scope.
    std::unique_ptr<RacePlacingTrendView> view = std::make_unique<RacePlacingTrendView>(nullptr);

    // The locale is set before the races so labels are built in English. Showing the window and
    // waiting for exposure lets geometry and mouse events work. processEvents then flushes any
    // pending layout.
    explicit PlacingChart(const QList<FederationRace>& races) {
        view->setLocale(QLocale(u"en"_s));
        view->setRaces(races, u"GS"_s, 2025);
        view->resize(760, 520);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            qFatal("the chart did not show");
        QCoreApplication::processEvents();
    }
    chart::TrendChartView* plot() const { return view->chartView(); }
    chart::ChartDetailCard* card() const { return view->details(); }
    QString pinned() const { return view->selection().pinnedID.value_or(QString()); }
    QString shownRace() const { return view->selected() ? view->selected()->race.id : QString(); }

    // The viewport location at a race's date, `lift` points above the middle of the plot.
    QPoint at(int index, int lift = 0) const {
        const auto& point = view->points().at(index);
        // Uses the vertical midpoint of the current axis range. The lift then moves the point up
        // on screen, because viewport y grows downwards.
        const double middle = (plot()->verticalLower() + plot()->verticalUpper()) / 2;
        return plot()->viewportLocationOf({chart::dateValue(point.date), middle}).toPoint() -
               QPoint(0, lift);
    }
    void move(QPoint to) const { QTest::mouseMove(plot()->viewport(), to); }
    void click(QPoint to) const { QTest::mouseClick(plot()->viewport(), Qt::LeftButton, {}, to); }
};

} // namespace

class RacePlacingViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Pacific/Auckland"); // far from UTC: the axis must still show UTC days
        // English application language, so titles and link texts match the expected strings.
        AppLanguage::selection().setCode(u"en"_s);
    }

    void linesBreakAtTheUnclassifiedRace() {
        PlacingChart chart(brokenSeason());
        const auto segments = chart.plot()->segments();
        // The DNF has no value, so it splits the line into two segments and appears in neither.
        QCOMPARE(segments.size(), 2);
        QCOMPARE(segments[0], (QList<QPointF>{{day(2025, 12, 5), 1}, {day(2025, 12, 20), 2}}));
        QCOMPARE(segments[1], (QList<QPointF>{{day(2026, 1, 25), 3}, {day(2026, 2, 14), 4}}));
        // The best placing on top; the axis does not start at zero.
        QVERIFY(chart.plot()->locationOf({0, 1}).y() < chart.plot()->locationOf({0, 4}).y());
        // The placing axis lower bound is above zero.
        QVERIFY(chart.plot()->verticalLower() > 0);
        // When dates differ, the horizontal range is exactly the first to the last race, without
        // padding.
        QCOMPARE(chart.plot()->horizontalLower(), day(2025, 12, 5));
        QCOMPARE(chart.plot()->horizontalUpper(), day(2026, 2, 14));
        // Tick positions are chosen independently of the race dates, so the first label need not
        // be the first race's day.
        QCOMPARE(chart.plot()->horizontalLabels().first(), u"Dec 8, 25"_s);
        QCOMPARE(chart.plot()->accessibleName(),
                 u"Race placing over time \u00B7 2025/26 \u00B7 GS"_s);
    }

    void oneDayEitherSideOfASingleDay() {
        // The two cases are one race, and two races on the same day.
        for (const auto& races : {QList{placingRace(u"a"_s, u"2026-01-10"_s, u"7"_s)},
                                  QList{placingRace(u"a"_s, u"2026-01-10"_s, u"7"_s),
                                        placingRace(u"b"_s, u"2026-01-10"_s, u"9"_s)}}) {
            PlacingChart chart(races);
            // A single distinct day is padded by one day on each side, so the axis is not
            // zero-width.
            const auto [lower, upper] = chart.view->dateRange();
            QCOMPARE(chart::dateValue(lower), day(2026, 1, 9));
            QCOMPARE(chart::dateValue(upper), day(2026, 1, 11));
            QCOMPARE(chart.plot()->horizontalLower(), day(2026, 1, 9));
        }
    }

    void theLastRaceIsShownUntilHoverOrPin() {
        PlacingChart chart(brokenSeason());
        // With no hover or pin, the latest race is shown.
        QCOMPARE(chart.shownRace(), u"r5"_s);
        QCOMPARE(chart.plot()->selectedPoint(), QPointF(day(2026, 2, 14), 4));
        QCOMPARE(chart.plot()->ruleAt(), day(2026, 2, 14));
        QCOMPARE(chart.card()->title(), u"Venue r5"_s);
        QCOMPARE(chart.card()->value(), u"4"_s);
        QCOMPARE(chart.card()->details(), QStringList{u"Feb 14, 2026"_s});
        QVERIFY(!chart.card()->link()->isVisibleTo(chart.card())); // an http link

        // Hovering at the DNF's date, with no classified race there, shows its status.
        chart.move(chart.at(2, 40));
        // The pointer is lifted 40 pixels above the middle at the DNF's date and still selects it,
        // because the date decides first.
        QCOMPARE(chart.shownRace(), u"r3"_s);
        QCOMPARE(chart.card()->value(), u"DNF"_s);
        // The DNF has no plotted mark, so no point is highlighted, but the rule still sits at its
        // date.
        QVERIFY(!chart.plot()->selectedPoint());
        QCOMPARE(chart.plot()->ruleAt(), day(2026, 1, 10));
        QCOMPARE(chart.card()->picker()->value(), chart.view->points().at(2).id());
        // The DNF's result link uses https, so unlike r5's it is visible.
        QVERIFY(chart.card()->link()->isVisibleTo(chart.card()));
        // The link names the race it opens; it shows its short label.
        const auto& dnf = chart.view->points().at(2).race;
        QCOMPARE(chart.card()->link()->accessibleName(),
                 u"Official result: "_s + dnf.venue + u", Jan 10, 2026, "_s + dnf.discipline);
        QCOMPARE(chart.card()->link()->text(), u"Official result ↗"_s);
        // Hovering never pins.
        QVERIFY(chart.pinned().isEmpty());

        // Leaving the chart goes back to the last race.
        QTest::mouseMove(chart.view.get(), QPoint(2, chart.view->height() - 2));
        QCOMPARE(chart.shownRace(), u"r5"_s);
    }

    void clicksPinTheNearestRaceOnlyInsideThePlot() {
        PlacingChart chart(brokenSeason());
        // Far above its mark, the race nearest in date is pinned.
        chart.click(chart.at(1, 60));
        // The click lands 60 pixels above the middle, yet the race nearest in date is pinned.
        QCOMPARE(chart.pinned(), chart.view->points().at(1).id());
        // A click near the bottom edge, outside the plot area, leaves the pin unchanged.
        chart.click(QPoint(1, chart.plot()->height() - 1)); // the axis labels
        QCOMPARE(chart.pinned(), chart.view->points().at(1).id());
        chart.move(chart.at(3));
        QCOMPARE(chart.shownRace(), u"r4"_s);
        QTest::mouseMove(chart.view.get(), QPoint(2, chart.view->height() - 2));
        // Once the pointer leaves, the pinned race is shown instead of the last one.
        QCOMPARE(chart.shownRace(), u"r2"_s);

        // The picker pins too and drops the hover.
        chart.move(chart.at(0));
        auto* picker = chart.card()->picker();
        // Picker items carry the point id as their data.
        picker->setCurrentIndex(picker->findData(chart.view->points().at(4).id()));
        // setCurrentIndex does not emit activated, so the signal a user choice would send is
        // emitted by hand.
        Q_EMIT picker->activated(picker->currentIndex());
        QCOMPARE(chart.pinned(), chart.view->points().at(4).id());
        QVERIFY(!chart.view->selection().hoverID);
    }

    void pickerRowsNameSameDayRaces() {
        PlacingChart chart({placingRace(u"r1"_s, u"2025-12-05"_s, u"3"_s),
                            placingRace(u"r2"_s, u"2026-01-12"_s, u"5"_s),
                            placingRace(u"r3"_s, u"2026-01-12"_s, u""_s)});
        QStringList rows;
        for (int i = 0; i < chart.card()->picker()->count(); ++i)
            rows.append(chart.card()->picker()->itemText(i));
        // Rows that share a date get an "#id" suffix to tell them apart. An empty placing shows as
        // an em dash.
        QCOMPARE(rows, (QStringList{u"Dec 5, 2025 · Venue r1 · 3"_s,
                                    u"Jan 12, 2026 · Venue r2 · 5 · #r2"_s,
                                    u"Jan 12, 2026 · Venue r3 · — · #r3"_s}));
        QCOMPARE(chart.card()->value(), u"—"_s); // the last race: no placing text
    }

    void newerPointsDropOnlyVanishedChoices() {
        PlacingChart chart(brokenSeason());
        const QString second = chart.view->points().at(1).id();
        chart.click(chart.at(1));
        QCOMPARE(chart.pinned(), second);

        // A further page keeps the pin.
        auto more = brokenSeason();
        // The pinned id is still present after the appended race, so the pin survives.
        more.append(placingRace(u"r6"_s, u"2026-03-01"_s, u"6"_s));
        chart.view->setRaces(more, u"GS"_s, 2025);
        QCOMPARE(chart.pinned(), second);
        QCOMPARE(chart.shownRace(), u"r2"_s);

        // A reload without the pinned race drops it; it does not come back with the race.
        auto fewer = brokenSeason();
        fewer.removeAt(1);
        // The reload lacks the pinned race, so the pin is cleared and the default last race shows.
        chart.view->setRaces(fewer, u"GS"_s, 2025);
        QVERIFY(chart.pinned().isEmpty());
        QCOMPARE(chart.shownRace(), u"r5"_s);
        // Restoring the race does not restore the pin, because the cleared pin is not remembered.
        chart.view->setRaces(brokenSeason(), u"GS"_s, 2025);
        QVERIFY(chart.pinned().isEmpty());

        // Another discipline starts afresh.
        chart.click(chart.at(0));
        // All fixtures are Giant Slalom, so SL yields no points. The pin set just before is
        // cleared.
        chart.view->setRaces(brokenSeason(), u"SL"_s, 2025);
        QVERIFY(chart.pinned().isEmpty());
        QVERIFY(chart.view->points().isEmpty());
    }

    void followsTheLanguage() {
        PlacingChart chart(brokenSeason());
        // Both the application language and the view's locale are switched before the title and
        // tick labels are checked.
        AppLanguage::selection().setCode(u"de"_s);
        chart.view->setLocale(QLocale(u"de"_s));
        QCOMPARE(chart.plot()->accessibleName(),
                 u"Rennplatzierung im Zeitverlauf \u00B7 2025/26 \u00B7 GS"_s);
        QCOMPARE(chart.plot()->horizontalLabels().first(), u"8. Dez. 25"_s);
        // Restores English for any test run afterwards.
        AppLanguage::selection().setCode(u"en"_s);
    }
};

KESTRIN_TEST_MAIN(RacePlacingViewTest)
#include "tst_raceplacingview.moc"
