/*
 * Qt test cases for the chart kit: how niceScale rounds a value range into ticks, how ValueAxis
 * refits without passing through crowded tick states, list-order and UTC date ticks with their
 * labels, the rule that picks a selected index, and how TrendChartView maps values to pixels and
 * reports the pointer. The run sets a zone fourteen hours ahead of UTC, so any code that used
 * local days instead of UTC days would give different dates and fail here. Each test builds its
 * own view or axis, so no state passes between them.
 */
#include "TestMain.h"
#include "design/chart/ChartSelection.h"
#include "design/chart/ChartTicks.h"
#include "design/chart/TrendChartView.h"
#include "design/chart/ValueAxis.h"

#include <QSignalSpy>

#include <QTimeZone>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace kestrin;
using namespace kestrin::chart;

namespace {

// Builds every date input in UTC at a whole hour, so the inputs do not depend on the device's
// zone.
QDateTime utc(int year, int month, int day, int hour = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc());
}

// Converts each tick to UTC before formatting, so a tick at UTC midnight prints as 00:00 even
// though local time is fourteen hours later.
QStringList days(const QList<QDateTime>& ticks) {
    QStringList result;
    for (const auto& tick : ticks)
        result.append(tick.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    return result;
}

} // namespace

class ChartKitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "Pacific/Kiritimati"); } // UTC+14: days differ from UTC

    // Each row gives an input range and the rounded scale expected from it. For example, 41.3 to
    // 58.7 widens to 40 to 60 by steps of 5. The reversed row expects the same result, so the
    // order of the arguments does not matter. A single value, 45, still gets a span: 42 to 48 by
    // 2.
    void niceScales_data() {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("step");
        // Decimals is the count of digits a label needs after the point, for example 1 for a step
        // of 0.2 or 2.5.
        QTest::addColumn<int>("decimals");
        QTest::newRow("points lists, zero left out") << 41.3 << 58.7 << 40.0 << 60.0 << 5.0 << 0;
        QTest::newRow("a value of zero is inside") << 0.0 << 48.0 << 0.0 << 60.0 << 20.0 << 0;
        QTest::newRow("placings") << 1.0 << 37.0 << 0.0 << 40.0 << 10.0 << 0;
        QTest::newRow("narrow") << 45.12 << 45.9 << 45.0 << 46.0 << 0.2 << 1;
        QTest::newRow("one value") << 45.0 << 45.0 << 42.0 << 48.0 << 2.0 << 0;
        QTest::newRow("halves of five") << 10.0 << 19.0 << 10.0 << 20.0 << 2.5 << 1;
        QTest::newRow("reversed arguments") << 58.7 << 41.3 << 40.0 << 60.0 << 5.0 << 0;
    }
    void niceScales() {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(double, step);
        QFETCH(int, decimals);
        const ValueScale scale = niceScale(minimum, maximum);
        QCOMPARE(scale.lower, lower);
        QCOMPARE(scale.upper, upper);
        QCOMPARE(scale.step, step);
        QCOMPARE(scale.decimals, decimals);
        // The tick count is the span over the step plus one, for example (60 - 40) / 5 + 1 = 5,
        // and (20 - 10) / 2.5 + 1 = 5 for the halves of five.
        QCOMPARE(scale.tickCount(), int((upper - lower) / step) + 1);
    }

    // A chart adds the step to the domain's lower end until it passes the upper end (also while
    // the two are "fuzzy equal"): whatever the values, that walk ends within a bounded count.
    void everyScaleStepsThroughItsDomain_data() {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("equal") << 45.0 << 45.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        // Near 1e17 neighbouring doubles are 16 apart, so any step below that would leave a value
        // unchanged and the walk would never end.
        QTest::newRow("nearly equal and huge") << 1e17 << 1e17 + 16;
        QTest::newRow("nearly equal and negative") << -1e17 - 16 << -1e17;
        QTest::newRow("nearly equal and small") << 1.0 << 1.0 + 1e-15;
        QTest::newRow("huge") << 0.0 << 1.7e308;
        QTest::newRow("huge both ways") << -1.7e308 << 1.7e308;
        QTest::newRow("tiny") << 1e-300 << 3e-300;
        // NaN, infinite and extreme inputs must still give a finite scale that can be stepped
        // through.
        QTest::newRow("not a number") << nan << 3.0;
        QTest::newRow("infinite") << -inf << inf;
        QTest::newRow("one infinite") << 1.0 << inf;
    }
    void everyScaleStepsThroughItsDomain() {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        const ValueScale scale = niceScale(minimum, maximum);
        QVERIFY(std::isfinite(scale.lower) && std::isfinite(scale.upper));
        QVERIFY(scale.step > 0 && std::isfinite(scale.step));
        // Adding the step must actually move the value, which fails whenever the step is below the
        // spacing between doubles at that size.
        QVERIFY(scale.lower + scale.step > scale.lower);
        QVERIFY(scale.upper - scale.step < scale.upper);
        QVERIFY(scale.tickCount() >= 2 && scale.tickCount() <= 50);
        // Mirrors the chart's own walk, including the fuzzy comparison at the upper end. The cap
        // of 60 makes a runaway walk end, so the test fails instead of hanging; up to 51 passes
        // are allowed against a limit of 50 ticks.
        int walked = 0;
        for (double value = scale.lower;
             (value <= scale.upper || qFuzzyCompare(value, scale.upper)) && walked <= 60;
             value += scale.step)
            ++walked;
        QVERIFY2(walked <= 51, qPrintable(QString::number(walked)));
        // Finite values of a plausible size are inside the domain.
        if (std::isfinite(minimum) && std::isfinite(maximum) &&
            std::max(std::abs(minimum), std::abs(maximum)) <= 1e300) {
            QVERIFY(scale.lower <= minimum);
            QVERIFY(scale.upper >= maximum);
        }
    }

    // The trend view of the points chart, with values too close to step between and values that
    // are not numbers: bounded labels, and it draws.
    void theViewDrawsValuesTooCloseToStep() {
        TrendChartView view;
        view.resize(600, 200);
        view.setVerticalValues({1e17, 1e17 + 16, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()});
        // The half-unit margins around indices 0 and 1 keep the two points off the plot's edges.
        view.setHorizontalAxis(-0.5, 1.5, listOrderAxis(2));
        view.setSegments({{{0, 1e17}, {1, 1e17 + 16}}});
        view.setPoints({{0, 1e17}, {1, 1e17 + 16}});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The NaN and infinite values must not stretch or break the domain that the two finite
        // values set.
        QVERIFY(view.verticalLower() <= 1e17 && view.verticalUpper() >= 1e17 + 16);
        QVERIFY(view.verticalLabels().size() <= 50);
        QVERIFY(!view.grab().isNull());
    }

    // Qt lays a dynamic axis's ticks out again on each change of its range, step or anchor: an
    // axis refitted from small values to huge ones or back never passes through a state with
    // more than the scale's ticks (an old step over a new range would be billions of them).
    void aRefittedAxisNeverHoldsMoreTicksThanItsScale_data() {
        // The list holds pairs laid out flat; each pair is one call to fit, made in turn on the
        // same axis.
        QTest::addColumn<QList<double>>("fits"); // minimum, maximum of each fit in turn
        QTest::newRow("to huge and back") << QList<double>{0, 1, 0, 1e300, 0, 2.5};
        QTest::newRow("huge below zero to tiny")
            << QList<double>{-1e300, 0, 1e-300, 3e-300, 41.3, 58.7};
        QTest::newRow("not a number between") << QList<double>{0, 1e17, qQNaN(), 3, 0, 1e17};
    }
    void aRefittedAxisNeverHoldsMoreTicksThanItsScale() {
        QFETCH(QList<double>, fits);
        ValueAxis axis;
        QStringList crowded;
        // Runs after each signal and works out the tick count that the axis's current range and
        // interval imply. Writing !(ticks <= 51) also catches NaN, which a plain ticks > 51 would
        // let through.
        const auto check = [&] {
            const double ticks = (axis.max() - axis.min()) / axis.tickInterval();
            if (axis.tickType() == QValueAxis::TicksDynamic && !(ticks <= 51))
                crowded.append(QStringLiteral("%1 to %2 by %3")
                                   .arg(axis.min())
                                   .arg(axis.max())
                                   .arg(axis.tickInterval()));
        };
        // All four signals are watched because each setter emits its own signal, so a state
        // between two setters, such as an old step over a new range, is checked too.
        connect(&axis, &QValueAxis::rangeChanged, this, check);
        connect(&axis, &QValueAxis::tickIntervalChanged, this, check);
        connect(&axis, &QValueAxis::tickAnchorChanged, this, check);
        connect(&axis, &QValueAxis::tickTypeChanged, this, check);
        for (qsizetype i = 0; i + 1 < fits.size(); i += 2) {
            const ValueScale& scale = axis.fit(fits[i], fits[i + 1]);
            QCOMPARE(axis.min(), scale.lower);
            QCOMPARE(axis.max(), scale.upper);
            // The axis must show exactly one label for each tick of the scale that fit returned.
            QCOMPARE(axis.labels().size(), scale.tickCount());
        }
        QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join(QStringLiteral(", "))));
    }

    // An axis that reaches to the values ends there; its ticks stay on the round steps.
    void anAxisReachesToItsValues() {
        ValueAxis axis;
        // Reach::values ends the axis at the data, 2.3, instead of the rounded 3, while labels
        // stay on whole steps: 0, 1 and 2.
        axis.fit(0, 2.3, 4, ValueAxis::Reach::values);
        QCOMPARE(axis.min(), 0.0);
        QCOMPARE(axis.max(), 2.3);
        QCOMPARE(axis.labels(), (QStringList{"0", "1", "2"}));
        axis.fit(0, 1.7e298, 4, ValueAxis::Reach::values);
        // Values this large get labels with an exponent instead of long digit strings.
        QCOMPARE(axis.labels(), (QStringList{"0.00E+00", "1.00E+298"}));
        // With no span there is nothing to reach, so the axis falls back to the scale's rounded
        // ends around 2.
        axis.fit(2, 2, 4, ValueAxis::Reach::values); // no span: the scale's round ends
        QVERIFY(axis.min() < 2 && axis.max() > 2);
    }

    // Up to three items, each index gets a tick. With more items the first and last index are kept
    // and the ticks in between are spread across the list: ten items give 0, 3, 6, 9 and twelve
    // give 0, 3, 7, 11.
    void listOrderTicks_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("ticks");
        QTest::newRow("none") << 0 << QList<int>{};
        QTest::newRow("one") << 1 << QList<int>{0};
        QTest::newRow("two") << 2 << QList<int>{0, 1};
        QTest::newRow("three") << 3 << QList<int>{0, 1, 2};
        QTest::newRow("ten") << 10 << QList<int>{0, 3, 6, 9};
        QTest::newRow("twelve") << 12 << QList<int>{0, 3, 7, 11};
    }
    void listOrderTicks() {
        QFETCH(int, count);
        QFETCH(QList<int>, ticks);
        QCOMPARE(chart::listOrderTicks(count), ticks);
        QStringList labels;
        for (const auto& tick : listOrderAxis(count))
            labels.append(tick.label);
        QStringList expected;
        for (const int tick : ticks)
            expected.append(QString::number(tick + 1));
        QCOMPARE(labels, expected);
    }

    void dateTicksAreRoundUtcDays() {
        // A range of several months gets ticks on the first of each month inside it; a range of
        // three days gets one tick per day at UTC midnight.
        QCOMPARE(days(utcDateTicks(utc(2025, 9, 9), utc(2026, 1, 27))),
                 (QStringList{"2025-10-01 00:00", "2025-11-01 00:00", "2025-12-01 00:00",
                              "2026-01-01 00:00"}));
        QCOMPARE(days(utcDateTicks(utc(2025, 10, 6), utc(2025, 10, 8))),
                 (QStringList{"2025-10-06 00:00", "2025-10-07 00:00", "2025-10-08 00:00"}));
        const auto seasons = utcDateTicks(utc(2022, 7, 15), utc(2026, 10, 7));
        QVERIFY(seasons.size() >= 3 && seasons.size() <= 5);
        for (const auto& tick : seasons)
            QCOMPARE(tick.toUTC().date().day(), 1);
        // A range whose end comes before its start gives no ticks.
        QVERIFY(utcDateTicks(utc(2026, 1, 2), utc(2026, 1, 1)).isEmpty());
        // The widest range of dates still yields at most twelve ticks.
        const auto centuries = utcDateTicks(utc(1, 1, 1), utc(9999, 12, 31));
        QVERIFY(!centuries.isEmpty() && centuries.size() <= 12);
    }

    void dateLabelsAreUtcInTheLocalesWords() {
        // At 23:00 UTC it is already 8 October in the test's zone, yet the label must still read
        // 7, because labels use the UTC date.
        const QDateTime lateEvening = utc(2026, 10, 7, 23); // 8 October on the device
        QCOMPARE(utcDateLabel(lateEvening, QLocale("en"), YearDigits::two), "Oct 7, 26");
        QCOMPARE(utcDateLabel(lateEvening, QLocale("en"), YearDigits::full), "Oct 7, 2026");
        QCOMPARE(utcDateLabel(lateEvening, QLocale("de"), YearDigits::two), "7. Okt. 26");
        QCOMPARE(utcDateLabel(lateEvening, QLocale("it"), YearDigits::full), "7 ott 2026");
        QCOMPARE(utcDateLabel(lateEvening, QLocale("fr"), YearDigits::two), "7 oct. 26");
    }

    void selectionRule() {
        // The second argument wins when it is an index among the items, then the third, and
        // otherwise the last index. With no items there is no selection.
        QVERIFY(selectedIndex(0, 1, 1) == std::nullopt);
        QVERIFY(selectedIndex(5, std::nullopt, std::nullopt) == 4);
        QVERIFY(selectedIndex(5, std::nullopt, 2) == 2);
        QVERIFY(selectedIndex(5, 1, 2) == 1);
        QVERIFY(selectedIndex(5, 7, 2) == 2);  // a hover left over from more items
        QVERIFY(selectedIndex(5, -1, 9) == 4); // neither among the items
    }

    void theViewMapsValuesAndReportsThePointer() {
        TrendChartView view;
        view.resize(600, 200);
        view.setVerticalValues({41.3, 58.7});
        view.setHorizontalAxis(-0.5, 4.5, listOrderAxis(5));
        view.setSegments({{{0, 58.7}, {1, 50}}, {{3, 41.3}, {4, 45}}});
        view.setPoints({{0, 58.7}, {1, 50}, {3, 41.3}, {4, 45}});
        view.setSelectedPoint(QPointF(4, 45));
        view.setRule(4);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // The values 41.3 and 58.7 round to 40 and 60, as in the matching niceScales row.
        QCOMPARE(view.verticalLower(), 40.0);
        QCOMPARE(view.verticalUpper(), 60.0);
        QCOMPARE(view.verticalLabels().first(), QStringLiteral("40"));
        // Horizontal labels count from one, and not every index gets a label.
        QCOMPARE(view.horizontalLabels(), (QStringList{"1", "2", "3", "5"}));
        QCOMPARE(view.segments().size(), 2);
        // Reversed: the best (lowest) value is at the top.
        QVERIFY(view.locationOf({0, 40}).y() < view.locationOf({0, 60}).y());
        // Mapping a value to a location and back must return the same value to within 1e-9.
        const QPointF value(2.25, 47.5);
        const QPointF back = view.valueAt(view.locationOf(value));
        QVERIFY(qAbs(back.x() - value.x()) < 1e-9 && qAbs(back.y() - value.y()) < 1e-9);

        QSignalSpy hovered(&view, &TrendChartView::hovered);
        QSignalSpy ended(&view, &TrendChartView::hoverEnded);
        QSignalSpy clicked(&view, &TrendChartView::clicked);
        // Mouse events go to the viewport, so the point is taken in viewport coordinates rather
        // than the view's.
        const QPoint inside = view.viewportLocationOf({1, 50}).toPoint();
        QTest::mouseMove(view.viewport(), inside);
        QCOMPARE(hovered.size(), 1);
        QVERIFY(qAbs(view.valueAt(hovered.first().first().toPointF()).x() - 1) < 0.02);
        // Point (1, 1) is outside the plot, so moving there ends the hover, a click there emits
        // nothing, and plotLocation returns no value for it.
        QTest::mouseMove(view.viewport(), QPoint(1, 1)); // the axis labels' corner
        QVERIFY(ended.size() >= 1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(clicked.size(), 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, inside);
        QCOMPARE(clicked.size(), 1);
        QVERIFY(!view.plotLocation(QPointF(1, 1)));
    }
};

KESTRIN_TEST_MAIN(ChartKitTest)
#include "tst_chartkit.moc"
