// The value axes of every chart on the screens, fed through the screens themselves: ordinary
// values keep their ticks, and a huge value (or the largest the screen's data allows) keeps every
// label short and the plot as wide as with ordinary values.
#include "../athlete/AthleteFixtures.h"
#include "../insights/InsightDocuments.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "athlete/AthleteHome.h"
#include "design/LiquidButton.h"
#include "design/chart/TrendChartView.h"
#include "federation/FISPointsTrendChart.h"
#include "federation/FISPointsTrendView.h"
#include "federation/RacePlacingTrendView.h"
#include "federation/RaceSeasonComparison.h"
#include "federation/controller/RaceSeasonComparisonController.h"
#include "insights/InsightCharts.h"
#include "insights/InsightsView.h"
#include "insights/controller/InsightsController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

enum class Chart {
    insightsLine, // insights: the average gap of each session
    speedTrace,   // insights: the speed over the lap's time
    monthBars,    // insights: the sessions of each month
    weekTraining, // the athlete's overview: the hours of each day
    seasonBars,   // race results: the average placing of two seasons
    fisPoints,    // race results: the FIS points of each list
    placingTrend, // race results and insights: the placing of each race
};

// The value each chart is shown with when the test sets none of its own.
double ordinaryValue(Chart chart) {
    switch (chart) {
    case Chart::insightsLine:
        return 2.5;
    case Chart::speedTrace:
        return 48;
    case Chart::monthBars:
        return 9;
    case Chart::weekTraining:
        return 90;
    case Chart::seasonBars:
    case Chart::placingTrend:
        return 7;
    case Chart::fisPoints:
        return 46.2;
    }
    return 0;
}

// An insights document with three sessions, the value set in the part `chart` draws: a session's
// average gap, the time and speed of a lap's last sample, a month's sessions.
QJsonObject insightsDocument(Chart chart, double value) {
    const auto number = [&](Chart own) {
        return chart == own ? value : ordinaryValue(own);
    };
    QJsonArray samples;
    for (int i = 0; i < 8; ++i)
        samples.append(QJsonObject{{"seconds", i * 0.5},
                                   {"kmh", 40 + i},
                                   {"latitude", 46.5 + i * 0.0001},
                                   {"longitude", 10.4},
                                   {"accuracyM", 4}});
    samples.append(QJsonObject{{"seconds", number(Chart::speedTrace)},
                               {"kmh", number(Chart::speedTrace)},
                               {"latitude", 46.501},
                               {"longitude", 10.4},
                               {"accuracyM", 4}});
    QJsonArray sessions;
    const QList<double> gaps{1.5, 2.0, number(Chart::insightsLine)};
    for (int i = 0; i < gaps.size(); ++i) {
        auto session = test::insightSessionJson(
            u"A-0"_s + QString::number(i + 1), u"GS"_s,
            {test::insightLapJson(1, 41.2, 1.0, samples), test::insightLapJson(2)});
        session.insert("meanGapPct", gaps.at(i));
        sessions.append(session);
    }
    auto document = test::insightDocumentJson(u"Speed"_s, sessions);
    QJsonArray months;
    const QList<double> counts{4, 6, number(Chart::monthBars)};
    for (int i = 0; i < counts.size(); ++i)
        months.append(QJsonObject{{"month", u"2026-"_s + QString::number(9 + i)},
                                  {"sessions", counts.at(i)},
                                  {"days", 3},
                                  {"minutes", 200.0},
                                  {"partial", false}});
    document.insert("months", months);
    return document;
}

QByteArray seasonAnswer(const QStringList& placings) {
    QJsonArray races;
    int n = 0;
    for (const auto& placing : placings) {
        ++n;
        races.append(QJsonObject{{"id", u"race-"_s + QString::number(n)},
                                 {"date", u"2026-01-1"_s + QString::number(n)},
                                 {"venue", "Sella Nevea"},
                                 {"discipline", "GS"},
                                 {"category", "Giovani F"},
                                 {"placing", placing},
                                 {"url", "https://www.fis-ski.com/r"}});
    }
    return QJsonDocument(QJsonObject{{"races", races}, {"fetchedAt", "2026-12-14T06:30:00Z"}})
        .toJson(QJsonDocument::Compact);
}

// A placing as the service writes it: digits, or whatever a huge number prints as.
QString placingText(double value) {
    return std::abs(value) < 1e15 ? QString::number(qint64(value)) : QString::number(value);
}

FederationRace placingRace(int n, double value) {
    FederationRace race;
    race.id = u"r"_s + QString::number(n);
    race.date = u"2025-12-0"_s + QString::number(n);
    race.venue = u"Venue "_s + race.id;
    race.discipline = u"Giant Slalom"_s;
    race.category = u"Allievi"_s;
    race.placing = placingText(value);
    race.url = u"https://www.fis-ski.com/DB/race/"_s + race.id;
    return race;
}

FederationPointsList pointsList(int n, double value) {
    FederationPointsList list;
    list.label = u"FIS list "_s + QString::number(n) + u" 2025/26"_s;
    list.url = u"https://www.fis-ski.com/l?"_s + QString::number(n);
    list.points.insert(u"SL"_s, value);
    list.validFrom = u"2025-"_s + QString::number(9 + n) + u"-01"_s;
    return list;
}

// Monday to Wednesday of the week of 15 January 2025, Tuesday with the given minutes.
Workspace trainingWeek(double tuesday) {
    return test::athleteWorkspace({test::session(u"m"_s, u"2025-01-13"_s, 45),
                                   test::session(u"t"_s, u"2025-01-14"_s, tuesday),
                                   test::session(u"w"_s, u"2025-01-15"_s, 60)});
}

Profile comparedAthlete() {
    Profile profile;
    profile.user_id = u"u-sofia"_s;
    profile.name = u"Sofia Conti"_s;
    profile.role = u"athlete"_s;
    profile.birth_year = 2005;
    profile.fis_id = u"6535871"_s;
    return profile;
}

// What a value axis of a chart shows: the labels Qt draws for it and the plot's width.
struct Drawn {
    QStringList labels;
    qreal plotWidth = 0;
};

Drawn drawnValueAxes(QChartView* view) {
    Drawn drawn;
    QChart* chart = view->chart();
    const QRectF plot = chart->mapToScene(chart->plotArea()).boundingRect();
    drawn.plotWidth = plot.width();
    QStringList titles;
    QList<Qt::Alignment> sides;
    for (auto* axis : chart->axes()) {
        titles.append(axis->titleText());
        if (axis->type() == QAbstractAxis::AxisTypeValue)
            sides.append(axis->alignment());
    }
    for (auto* item : view->scene()->items(Qt::AscendingOrder)) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || titles.contains(text->toPlainText()))
            continue;
        const QRectF box = text->sceneBoundingRect();
        if ((sides.contains(Qt::AlignLeft) && box.center().x() < plot.left()) ||
            (sides.contains(Qt::AlignBottom) && box.center().y() > plot.bottom()))
            drawn.labels.append(text->toPlainText());
    }
    return drawn;
}

// One screen with its chart, fed the test's value.
class Screen {
public:
    Screen(Chart chart, double value, test::StoreFixture& fixture) {
        switch (chart) {
        case Chart::insightsLine:
        case Chart::speedTrace:
        case Chart::monthBars:
            showInsights(chart, value, fixture);
            break;
        case Chart::weekTraining:
            showWeek(value, fixture);
            break;
        case Chart::seasonBars:
            showSeasons(value, fixture);
            break;
        case Chart::fisPoints: {
            auto view = std::make_unique<FISPointsTrendView>(QList<FederationPointsList>{
                pointsList(3, 44.1), pointsList(2, value), pointsList(1, 51.3)});
            view->setLocale(QLocale(u"en"_s));
            plot = view->chart()->chartView();
            show(std::move(view), {860, 760});
            break;
        }
        case Chart::placingTrend: {
            auto view = std::make_unique<RacePlacingTrendView>(nullptr);
            view->setLocale(QLocale(u"en"_s));
            view->setRaces({placingRace(1, 3), placingRace(2, value), placingRace(3, 12)}, u"GS"_s,
                           2025);
            plot = view->chartView();
            show(std::move(view), {760, 520});
            break;
        }
        }
    }

    // The chart, once it is drawn with its data.
    QChartView* chart() const { return plot; }

private:
    std::unique_ptr<QWidget> screen;
    QChartView* plot = nullptr;

    void show(std::unique_ptr<QWidget> made, QSize size) {
        screen = std::move(made);
        screen->resize(size);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        settle();
    }
    // The chart places its labels once its layout ran (a trend view sets its range queued).
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void showInsights(Chart chart, double value, test::StoreFixture& fixture) {
        fixture.service.on(
            "GET", "/api/insights",
            test::Reply::json(QJsonDocument(insightsDocument(chart, value)).toJson()), 1);
        auto view =
            std::make_unique<InsightsView>(std::nullopt, true, std::nullopt, fixture.store.get());
        auto* panel = view.get();
        show(std::move(view), {1000, 900});
        QVERIFY(test::waitUntil([&] { return panel->controller()->data() != nullptr; }));
        const int tab = chart == Chart::insightsLine ? 0 : chart == Chart::speedTrace ? 2 : 3;
        test::click(panel->tabButtons().at(tab));
        if (chart == Chart::insightsLine) {
            auto* section = test::find<InsightChartSection>(panel, u"chart-average-gap"_s);
            test::click(section->header());
            plot = section->chart();
        } else if (chart == Chart::speedTrace) {
            plot = test::find<InsightSpeedTrace>(panel, u"insights-speed-trace"_s);
        } else {
            plot = test::find<InsightMonthlyBars>(panel, u"insights-month-bars"_s);
        }
        QVERIFY(test::waitUntil([&] { return plot->isVisible(); }));
        settle();
    }

    void showWeek(double minutes, test::StoreFixture& fixture) {
        test::fixClock(test::localMoment(2025, 1, 15, 10));
        auto home = std::make_unique<AthleteHome>(fixture.store.get(), trainingWeek(minutes));
        plot = test::find<QChartView>(home.get(), u"overview-chart"_s);
        show(std::move(home), {1180, 1400});
    }

    void showSeasons(double placing, test::StoreFixture& fixture) {
        fixture.service.on("GET", "/api/fis?athlete=6535871&season=2026",
                           test::Reply::json(seasonAnswer({u"4"_s, placingText(placing)})), 1);
        fixture.service.on("GET", "/api/fis?athlete=6535871&season=2025",
                           test::Reply::json(seasonAnswer({u"9"_s})), 1);
        auto view = std::make_unique<RaceSeasonComparison>(fixture.store.get(), comparedAthlete());
        auto* panel = view.get();
        show(std::move(view), {900, 700});
        test::click(test::find<LiquidButton>(panel, u"race-season-compare"_s));
        QVERIFY(test::waitUntil([&] { return !panel->controller()->busy(); }));
        plot = test::find<QChartView>(panel, u"race-season-chart"_s);
        settle();
    }
};

} // namespace

Q_DECLARE_METATYPE(Chart)

class ValueAxesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::RomeZone> zone;
    std::unique_ptr<test::StoreFixture> fixture;

private Q_SLOTS:
    void initTestCase() {
        zone = std::make_unique<test::RomeZone>();
        AppLanguage::selection().setCode(u"en"_s);
    }
    void init() {
        Clock::setNowOverride(
            [] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc()); });
        fixture = std::make_unique<test::StoreFixture>();
        fixture->signIn(test::athlete);
        AppLanguage::selection().setCode(u"en"_s);
    }
    void cleanup() {
        fixture.reset();
        Clock::setNowOverride({});
    }
    void cleanupTestCase() { zone.reset(); }

    // Ordinary values: the ticks and labels each chart has always had.
    void ordinaryValuesKeepTheirTicks_data() {
        QTest::addColumn<Chart>("chart");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("insights line") << Chart::insightsLine << QStringList{"0", "1", "2", "3"};
        QTest::newRow("speed trace")
            << Chart::speedTrace << QStringList{"0", "20", "40", "60",  // km/h
                                                "0", "20", "40", "60"}; // seconds
        QTest::newRow("months") << Chart::monthBars
                                << QStringList{"0.0", "2.5", "5.0", "7.5", "10.0"};
        QTest::newRow("training week")
            << Chart::weekTraining << QStringList{"0.0", "0.5", "1.0", "1.5"};
        QTest::newRow("season comparison")
            << Chart::seasonBars << QStringList{"0.0", "2.5", "5.0", "7.5"};
        QTest::newRow("FIS points")
            << Chart::fisPoints << QStringList{"44", "46", "48", "50", "52"};
        QTest::newRow("placings") << Chart::placingTrend
                                  << QStringList{"2.5", "5.0", "7.5", "10.0", "12.5"};
    }
    void ordinaryValuesKeepTheirTicks() {
        QFETCH(Chart, chart);
        QFETCH(QStringList, labels);
        const Screen screen(chart, ordinaryValue(chart), *fixture);
        QVERIFY(screen.chart());
        QStringList drawn = drawnValueAxes(screen.chart()).labels;
        drawn.sort();
        labels.sort();
        QCOMPARE(drawn.join(u", "_s), labels.join(u", "_s));
    }

    // A huge value, positive and negative, or the largest the screen's data allows (a placing is
    // at most 9998; a month's sessions are whole numbers): every label stays short and whole, and
    // the plot keeps its width.
    void hugeValuesKeepShortLabelsAndThePlot_data() {
        QTest::addColumn<Chart>("chart");
        QTest::addColumn<double>("value");
        const std::pair<const char*, Chart> charts[] = {{"insights line", Chart::insightsLine},
                                                        {"speed trace", Chart::speedTrace},
                                                        {"months", Chart::monthBars},
                                                        {"training week", Chart::weekTraining},
                                                        {"season comparison", Chart::seasonBars},
                                                        {"FIS points", Chart::fisPoints},
                                                        {"placings", Chart::placingTrend}};
        for (const auto& [name, chart] : charts) {
            const double huge = chart == Chart::monthBars ? 1e18 : 1e300;
            QTest::addRow("%s, huge", name) << chart << huge;
            QTest::addRow("%s, huge below zero", name) << chart << -huge;
            if (chart == Chart::seasonBars || chart == Chart::placingTrend)
                QTest::addRow("%s, largest placing", name) << chart << 9998.0;
        }
    }
    void hugeValuesKeepShortLabelsAndThePlot() {
        QFETCH(Chart, chart);
        QFETCH(double, value);
        const Screen ordinary(chart, ordinaryValue(chart), *fixture);
        const Drawn before = drawnValueAxes(ordinary.chart());
        const Screen huge(chart, value, *fixture);
        const Drawn after = drawnValueAxes(huge.chart());
        QVERIFY(!after.labels.isEmpty());
        for (const auto& label : after.labels)
            QVERIFY2(label.size() <= 10 && !label.contains(u'…'), qPrintable(label));
        // The longest compact label ("-1.00E+300") takes a little more room than "60".
        QVERIFY2(after.plotWidth >= before.plotWidth * 0.9,
                 qPrintable(u"%1 px, %2 px with ordinary values; labels %3"_s.arg(after.plotWidth)
                                .arg(before.plotWidth)
                                .arg(after.labels.join(u", "_s))));
    }

    // A screen that keeps its chart follows newer data from ordinary to huge values and back: the
    // axis never lays out an earlier step over the new range, which froze the window.
    void aKeptChartFollowsHugeValuesAndBack() {
        test::fixClock(test::localMoment(2025, 1, 15, 10));
        AthleteHome home(fixture->store.get(), trainingWeek(90));
        home.resize(1180, 1400);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        auto* chart = test::find<QChartView>(&home, u"overview-chart"_s);
        const auto labels = [&] {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            QStringList drawn = drawnValueAxes(chart).labels;
            drawn.sort();
            return drawn.join(u", "_s);
        };
        QCOMPARE(labels(), u"0.0, 0.5, 1.0, 1.5"_s);
        home.setWorkspace(trainingWeek(1e300));
        QCOMPARE(test::find<QChartView>(&home, u"overview-chart"_s), chart);
        QCOMPARE(labels(), u"0.00E+00, 1.00E+298"_s);
        home.setWorkspace(trainingWeek(90));
        QCOMPARE(labels(), u"0.0, 0.5, 1.0, 1.5"_s);
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(ValueAxesTest)
#include "tst_valueaxes.moc"
