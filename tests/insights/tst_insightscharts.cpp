// The insights chart elements: the speed trace's joined pairs, the tiles, the exact-value rows and
// the line chart's categories and zero line.
#include "TestMain.h"
#include "insights/InsightCharts.h"

#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>

#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

// Lets std::optional<double> serve as a QTest data column, as tileText_data needs.
Q_DECLARE_METATYPE(std::optional<double>)

class InsightsChartsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Index i in joined stands for the step from sample i-1 to sample i. The first row has steps
    // of 3, 6 and 1 s, so 1 and 3 join. Exactly 5 s joins and 5.01 s does not. A backward step
    // still joins, and a not-a-number time joins nothing.
    void speedTraceJoinsOnlyShortSteps_data() {
        QTest::addColumn<QList<double>>("seconds");
        QTest::addColumn<QList<int>>("joined");
        QTest::newRow("0, 3, 9, 10") << QList<double>{0, 3, 9, 10} << QList<int>{1, 3};
        QTest::newRow("exactly 5 s") << QList<double>{0, 5} << QList<int>{1};
        QTest::newRow("5.01 s") << QList<double>{0, 5.01} << QList<int>{};
        QTest::newRow("out of order") << QList<double>{4, 1} << QList<int>{1};
        QTest::newRow("not a number") << QList<double>{0, qQNaN(), 1} << QList<int>{};
    }
    void speedTraceJoinsOnlyShortSteps() {
        QFETCH(QList<double>, seconds);
        QFETCH(QList<int>, joined);
        QList<InsightSpeedPoint> samples;
        for (const double s : seconds)
            samples.append({s, 40});
        QCOMPARE(InsightSpeedTrace::joinedPairs(samples), joined);
    }

    // The value keeps one decimal, so 12.345 gives 12.3, and an absent value is a dash. The unit
    // is appended as given, so its own leading blank, or none, sets the spacing.
    void tileText_data() {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("rounded") << std::optional(12.345) << u" m"_s << u"12.3 m"_s;
        QTest::newRow("no speed") << std::optional<double>() << u" km/h"_s << u"— km/h"_s;
        QTest::newRow("no variation") << std::optional<double>() << u"%"_s << u"—%"_s;
    }
    void tileText() {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(InsightMetricTile::text(value, unit, QLocale(QLocale::English)), text);
        // German writes the same text with a decimal comma. The dash rows have no point and stay
        // as they are.
        QCOMPARE(InsightMetricTile::text(value, unit, QLocale(QLocale::German)),
                 QString(text).replace(u'.', u','));
    }

    // Times and gaps use two decimals, so 41.237 gives 41.24 s, and positive gaps carry a plus. A
    // lap with a status shows the status in place of its time and a dash for a missing gap, yet a
    // gap set on that lap still shows.
    void exactValueRows() {
        InsightLap timed;
        timed.lap = 3;
        timed.seconds = 41.237;
        timed.gapPct = 2.5;
        const InsightExactValueRow first(timed);
        QCOMPARE(first.shownTime(), u"41.24 s"_s);
        QCOMPARE(first.shownGap(), u"+2.50%"_s);
        InsightLap out;
        out.lap = 4;
        out.status = u"DNF"_s;
        const InsightExactValueRow second(out);
        QCOMPARE(second.shownTime(), u"DNF"_s);
        QCOMPARE(second.shownGap(), u"—"_s);
        out.gapPct = -1.5;
        QCOMPARE(InsightExactValueRow(out).shownGap(), u"-1.50%"_s);
    }

    void lineChartSharesCategoriesAndKeepsZero() {
        InsightLineChart chart(u"Average gap (%)"_s);
        chart.setSeries({{u"a"_s, u"2026-11-02"_s, 3.0},
                         {u"b"_s, u"2026-11-02"_s, 4.0},
                         {u"c"_s, u"2026-11-09"_s, 5.0}});
        // Both points of 2026-11-02 share one category. All values are positive, yet the vertical
        // range still includes zero.
        QCOMPARE(chart.categories(), (QStringList{u"2026-11-02"_s, u"2026-11-09"_s}));
        QVERIFY(chart.verticalLower() <= 0);
        QVERIFY(chart.verticalUpper() >= 5);
        // The days as the chart's language writes them.
        QCOMPARE(chart.accessibleDescription(),
                 u"2 Nov 2026: 3.00; 2 Nov 2026: 4.00; 9 Nov 2026: 5.00"_s);
    }

    // Times too close to step between, values that are not numbers or infinite: the trace
    // draws only the finite samples, with a bounded time axis, and joins none across a gap.
    void speedTraceDrawsExtremeSamples_data() {
        QTest::addColumn<QList<double>>("seconds");
        QTest::addColumn<QList<double>>("speeds");
        QTest::addColumn<int>("marks");
        QTest::addColumn<QList<QList<int>>>("runs");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Doubles near 1e17 lie 16 apart, so these two times are neighbouring values. The 16 s
        // step is too long to join, and the time axis must still find a usable tick interval.
        QTest::newRow("nearly equal and huge")
            << QList<double>{1e17, 1e17 + 16} << QList<double>{40, 41} << 2 << QList<QList<int>>{};
        QTest::newRow("one sample")
            << QList<double>{3} << QList<double>{40} << 1 << QList<QList<int>>{};
        // Steps of zero count as short, so all three equal times form one run.
        QTest::newRow("equal times") << QList<double>{3, 3, 3} << QList<double>{40, 41, 42} << 3
                                     << QList<QList<int>>{{0, 1, 2}};
        // The not-a-number time, the infinite speed and the minus-infinite time remove samples 1,
        // 2 and 3, leaving 0, 4 and 5 as marks. Runs keep the input's indices, and 0 and 4 stay
        // apart although only 4 s separate them.
        QTest::newRow("not a number and infinite dropped")
            << QList<double>{0, nan, 2, -inf, 4, 5} << QList<double>{40, 41, inf, 42, 43, 44} << 3
            << QList<QList<int>>{{4, 5}};
    }
    void speedTraceDrawsExtremeSamples() {
        QFETCH(QList<double>, seconds);
        QFETCH(QList<double>, speeds);
        QFETCH(int, marks);
        QFETCH(QList<QList<int>>, runs);
        QList<InsightSpeedPoint> samples;
        for (qsizetype i = 0; i < seconds.size(); ++i)
            samples.append({seconds[i], speeds[i]});
        InsightSpeedTrace trace;
        // The trace is sized and shown so its chart is laid out and painted before its axes and
        // marks are read.
        trace.resize(600, 210);
        trace.setSamples(samples);
        trace.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trace));
        QCOMPARE(trace.joinedRuns(), runs);
        auto* drawn = trace.chart()->findChild<QXYSeries*>(u"speed-trace-marks"_s);
        QVERIFY(drawn);
        QCOMPARE(int(drawn->count()), marks);
        for (auto* axis : trace.chart()->axes()) {
            auto* values = static_cast<QValueAxis*>(axis);
            // Adding the tick interval must still move the minimum. Near 1e17 an interval much
            // smaller than the 16 between neighbouring doubles would be lost to rounding.
            QVERIFY(values->min() + values->tickInterval() > values->min());
            QVERIFY((values->max() - values->min()) / values->tickInterval() <= 50);
        }
        QVERIFY(!trace.grab().isNull());
    }

    // Values that are not finite never reach the line chart; the same series again keeps the
    // chart as drawn.
    void lineChartDropsValuesThatAreNotFinite() {
        InsightLineChart chart(u"Gap (%)"_s);
        chart.setSeries({{u"a"_s, u"1"_s, 1.0},
                         {u"b"_s, u"2"_s, std::numeric_limits<double>::infinity()},
                         {u"c"_s, u"3"_s, std::numeric_limits<double>::quiet_NaN()}});
        // The infinite and not-a-number points are dropped together with their categories, leaving
        // only 1.
        QCOMPARE(chart.categories(), QStringList{u"1"_s});
        // Setting an equal series keeps the same series object in place, and a changed value still
        // widens the vertical range to reach 2.
        auto* line = chart.chart()->series().first();
        chart.setSeries({{u"a"_s, u"1"_s, 1.0}});
        QCOMPARE(chart.chart()->series().first(), line);
        chart.setSeries({{u"a"_s, u"1"_s, 2.0}});
        QVERIFY(chart.verticalUpper() >= 2.0);
    }

    // An empty series shows the placeholder with the section closed, and a single point is enough
    // to hide the placeholder.
    void emptySeriesShowsThePlaceholderClosedAtFirst() {
        InsightChartSection section(u"Gap (%)"_s);
        section.setSeries({});
        QVERIFY(section.showsPlaceholder());
        QVERIFY(!section.isOpen());
        section.setSeries({{u"1"_s, u"1"_s, 0.5}});
        QVERIFY(!section.showsPlaceholder());
    }
};

KESTRIN_TEST_MAIN(InsightsChartsTest)
#include "tst_insightscharts.moc"
