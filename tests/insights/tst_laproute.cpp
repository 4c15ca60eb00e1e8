#include "insights/model/LapRoute.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <numbers>

using namespace kestrin;
using namespace kestrin::route;

namespace {

using Optional = std::optional<double>;

InsightSpeedPoint sample(double seconds, double kmh, Optional latitude, Optional longitude,
                         Optional accuracy = 5.0) {
    return {seconds, kmh, latitude, longitude, accuracy};
}

// A straight run north at the given speeds, one sample a second.
QList<InsightSpeedPoint> run(const QList<double>& speeds, double gapSeconds = 1) {
    QList<InsightSpeedPoint> points;
    for (int i = 0; i < speeds.size(); ++i)
        points.append(sample(i * gapSeconds, speeds[i], 46.0 + i * 0.0001, 11.0));
    return points;
}

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// `count` points from `from`, each `step` further.
QList<QPointF> line(QPointF from, QPointF step, int count) {
    QList<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.append(from + i * step);
    return points;
}

// Every line between neighbours drawn.
QList<RouteSegment> joinedLines(const QList<QPointF>& points) {
    QList<RouteSegment> lines;
    for (int i = 0; i + 1 < points.size(); ++i)
        lines.append({i, 0, 3});
    return lines;
}

// The shortest distance from a point to a box (0 inside it).
double distanceTo(QPointF point, const QRectF& box) {
    const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// Whether a line between two neighbours passes through the box: sampled finely enough for
// boxes of a label's size.
bool routeMeets(const QList<QPointF>& points, const QRectF& box) {
    for (int i = 0; i + 1 < points.size(); ++i) {
        for (int k = 0; k <= 200; ++k) {
            if (box.contains(points[i] + (points[i + 1] - points[i]) * (k / 200.0)))
                return true;
        }
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(InsightSpeedPoint)

class LapRouteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gpsFilter_data() {
        QTest::addColumn<InsightSpeedPoint>("sample");
        QTest::addColumn<bool>("kept");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("good") << sample(0, 40, 46, 11) << true;
        QTest::newRow("no latitude") << sample(0, 40, {}, 11) << false;
        QTest::newRow("no longitude") << sample(0, 40, 46, {}) << false;
        QTest::newRow("no accuracy") << sample(0, 40, 46, 11, {}) << false;
        QTest::newRow("latitude NaN") << sample(0, 40, nan, 11) << false;
        QTest::newRow("longitude infinite") << sample(0, 40, 46, inf) << false;
        QTest::newRow("latitude 90") << sample(0, 40, 90, 11) << true;
        QTest::newRow("latitude -90") << sample(0, 40, -90, 11) << true;
        QTest::newRow("latitude 91") << sample(0, 40, 91, 11) << false;
        QTest::newRow("longitude 180") << sample(0, 40, 46, 180) << true;
        QTest::newRow("longitude -180") << sample(0, 40, 46, -180) << true;
        QTest::newRow("longitude -181") << sample(0, 40, 46, -181) << false;
        QTest::newRow("accuracy 0") << sample(0, 40, 46, 11, 0.0) << true;
        QTest::newRow("accuracy 20") << sample(0, 40, 46, 11, 20.0) << true;
        QTest::newRow("accuracy 20.5") << sample(0, 40, 46, 11, 20.5) << false;
        QTest::newRow("accuracy negative") << sample(0, 40, 46, 11, -0.1) << false;
        QTest::newRow("accuracy NaN") << sample(0, 40, 46, 11, nan) << false;
        QTest::newRow("speed infinite") << sample(0, inf, 46, 11) << false;
        QTest::newRow("speed NaN") << sample(0, nan, 46, 11) << false;
        QTest::newRow("time NaN is not tested") << sample(nan, 40, 46, 11) << true;
    }
    void gpsFilter() {
        QFETCH(InsightSpeedPoint, sample);
        QFETCH(bool, kept);
        QCOMPARE(routePoints({sample}).size(), kept ? 1 : 0);
    }

    void filterKeepsTheOrder() {
        const auto points =
            routePoints({sample(0, 10, 46, 11), sample(1, 11, {}, 11), sample(2, 12, 46.1, 11),
                         sample(3, 13, 46, 11, 30.0), sample(4, 14, 46.2, 11)});
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0].kmh, 10.0);
        QCOMPARE(points[1].kmh, 12.0);
        QCOMPARE(points[2].kmh, 14.0);
    }

    void projectionFitsAndCentres() {
        // Two points due north-south: the route stands vertical, fitted into 250 − 48 points.
        const auto locations =
            routeLocations({sample(0, 1, 0.0, 0.0), sample(1, 1, 0.001, 0.0)}, {400, 250});
        QCOMPARE(locations.size(), 2);
        QVERIFY(near(locations[0].x(), 200) && near(locations[1].x(), 200));
        QVERIFY(near(locations[0].y(), 250 - 24)); // the start lies south: at the bottom
        QVERIFY(near(locations[1].y(), 24));

        // Points that all coincide sit at the centre.
        const auto one = routeLocations({sample(0, 1, 46, 11), sample(1, 1, 46, 11)}, {300, 250});
        for (const auto& location : one)
            QVERIFY(near(location.x(), 150) && near(location.y(), 125));

        QVERIFY(routeLocations({}, {300, 250}).isEmpty());
    }

    void projectionAcrossTheAntimeridian() {
        // 179.9° east to 179.9° west is a step of 0.2° east, not 359.8° west.
        const QList<InsightSpeedPoint> points = {sample(0, 30, 0, 179.9), sample(1, 30, 0, -179.9),
                                                 sample(2, 30, 0.2, -179.9)};
        const auto locations = routeLocations(points, {400, 400});
        QCOMPARE(locations.size(), 3);
        QVERIFY(locations[1].x() > locations[0].x());
        // With a 0.2° square the step east is as long as the step north.
        QVERIFY(near(locations[1].x() - locations[0].x(), locations[1].y() - locations[2].y()));
        QVERIFY(near(locations[1].x() - locations[0].x(), 400 - 48));
    }

    void projectionShrinksLongitudeByLatitude() {
        // At 60° north a degree of longitude is half a degree of latitude.
        const auto locations = routeLocations(
            {sample(0, 1, 60, 10), sample(1, 1, 60, 10.002), sample(2, 1, 60.001, 10)}, {500, 500});
        const double east = locations[1].x() - locations[0].x();
        const double north = locations[0].y() - locations[2].y();
        QVERIFY(near(east, north));
    }

    void speedColours_data() {
        QTest::addColumn<QList<double>>("speeds");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("hue");
        QTest::newRow("slowest") << QList<double>{20, 40, 60} << 20.0 << 0.52;
        QTest::newRow("fastest") << QList<double>{20, 40, 60} << 60.0 << 0.08;
        QTest::newRow("middle") << QList<double>{20, 40, 60} << 40.0 << 0.30;
        QTest::newRow("all equal") << QList<double>{35, 35, 35} << 35.0 << 0.30;
        QTest::newRow("one point") << QList<double>{12} << 12.0 << 0.30;
    }
    void speedColours() {
        QFETCH(QList<double>, speeds);
        QFETCH(double, speed);
        QFETCH(double, hue);
        QVERIFY(near(speedHue(speed, speedRange(run(speeds))), hue));
    }

    void legendStops() {
        const auto spread = legendHues(speedRange(run({10, 50})));
        QCOMPARE(spread.size(), 9);
        QVERIFY(near(spread.first(), 0.52) && near(spread.last(), 0.08));
        QVERIFY(near(spread[4], 0.30));
        for (const double hue : legendHues(speedRange(run({33, 33}))))
            QVERIFY(near(hue, 0.30));
        const SpeedRange empty = speedRange({});
        QCOMPARE(empty.minimum, 0.0);
        QCOMPARE(empty.maximum, 1.0);
    }

    void segmentsBridgeOnlyShortGaps() {
        QList<InsightSpeedPoint> points = run({10, 20, 30, 40, 50});
        points[1].seconds = 5;     // 0 → 5: exactly 5 s, joined
        points[2].seconds = 11;    // 5 → 11: 6 s, open
        points[3].seconds = 10;    // 11 → 10: backwards, joined
        points[4].seconds = 15.01; // 10 → 15.01: open
        const auto segments = routeSegments(points, 0);
        QCOMPARE(segments.size(), 2);
        QCOMPARE(segments[0].from, 0);
        QCOMPARE(segments[1].from, 2);
        // Each segment takes the colour of its later point.
        const SpeedRange range = speedRange(points);
        QVERIFY(near(segments[0].hue, speedHue(20, range)));
        QVERIFY(near(segments[1].hue, speedHue(40, range)));
    }

    void travelledSegmentsWiden() {
        const auto points = run({10, 20, 30, 40});
        const auto at = [&](int cursor) {
            QList<double> widths;
            for (const auto& segment : routeSegments(points, cursor))
                widths.append(segment.width);
            return widths;
        };
        QCOMPARE(at(0), (QList<double>{3, 3, 3}));
        QCOMPARE(at(1), (QList<double>{5, 3, 3}));
        QCOMPARE(at(2), (QList<double>{5, 5, 3}));
        QCOMPARE(at(3), (QList<double>{5, 5, 5}));
    }

    void cursorIndex_data() {
        QTest::addColumn<double>("cursor");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::newRow("start") << 0.0 << 10 << 0;
        QTest::newRow("2.5 rounds up") << 2.5 << 10 << 3;
        QTest::newRow("2.49") << 2.49 << 10 << 2;
        QTest::newRow("past the end") << 12.0 << 10 << 9;
        QTest::newRow("negative half") << -0.5 << 10 << 0;
        QTest::newRow("no points") << 3.0 << 0 << 0;
        QTest::newRow("NaN") << std::nan("") << 10 << 0;
    }
    void cursorIndex() {
        QFETCH(double, cursor);
        QFETCH(int, count);
        QFETCH(int, index);
        QCOMPARE(route::cursorIndex(cursor, count), index);
    }

    void dragPicksTheNearestLowerOnTies_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("index");
        // Locations 0 (0,0), 1 (10,0), 2 (10,0) again, 3 (20,0).
        QTest::newRow("on the first") << QPointF(0, 0) << 0;
        QTest::newRow("midway between 0 and 1") << QPointF(5, 3) << 0;
        QTest::newRow("two equal locations") << QPointF(10, 1) << 1;
        QTest::newRow("midway between 2 and 3") << QPointF(15, 0) << 1;
        QTest::newRow("beyond the last") << QPointF(100, 50) << 3;
    }
    void dragPicksTheNearestLowerOnTies() {
        QFETCH(QPointF, pointer);
        QFETCH(int, index);
        const QList<QPointF> locations = {{0, 0}, {10, 0}, {10, 0}, {20, 0}};
        QCOMPARE(nearestLocation(locations, pointer), std::optional(index));
        QCOMPARE(nearestLocation({}, pointer), std::nullopt);
    }

    void replay_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("stride");
        QTest::addColumn<int>("ticks");
        QTest::newRow("two points") << 2 << 1.0 << 1;
        QTest::newRow("100 points") << 100 << 1.0 << 99;
        QTest::newRow("240 points") << 240 << 1.0 << 239;
        QTest::newRow("300 points") << 300 << 1.25 << 239;
        QTest::newRow("480 points") << 480 << 2.0 << 240;
        QTest::newRow("20000 points") << 20000 << 20000 / 240.0 << 240;
    }
    void replay() {
        QFETCH(int, count);
        QFETCH(double, stride);
        QFETCH(int, ticks);
        QVERIFY(near(replayStride(count), stride));
        double cursor = 0;
        int taken = 0;
        bool playing = true;
        while (playing) {
            const ReplayStep step = replayTick(cursor, count);
            QVERIFY(step.cursor > cursor);
            QVERIFY(step.cursor - cursor <= stride + 1e-9);
            cursor = step.cursor;
            playing = step.playing;
            QVERIFY(++taken <= count);
        }
        QCOMPARE(taken, ticks);
        QCOMPARE(route::cursorIndex(cursor, count), count - 1);
    }

    void replayStartsAndRuns() {
        QCOMPARE(playFrom(99, 100), 0.0);   // from the last point: start over
        QCOMPARE(playFrom(98.6, 100), 0.0); // stands on the last point too
        QCOMPARE(playFrom(42, 100), 42.0);  // elsewhere: resume
        QVERIFY(replayRuns(true, false, 2));
        QVERIFY(!replayRuns(true, true, 100)); // Reduce Motion
        QVERIFY(!replayRuns(true, false, 1));
        QVERIFY(!replayRuns(false, false, 100));
    }

    // A start or finish label stands beside its point, inside the canvas, as far from the point
    // as asked, and clear of the route's lines and of the boxes taken, whichever way the route
    // leaves the point; where every place meets the route, it still stands inside the canvas,
    // clear of the point.
    void labelsKeepClearOfTheRoute_data() {
        QTest::addColumn<QList<QPointF>>("route");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<QRectF>>("taken");
        QTest::addColumn<bool>("free");
        const QList<QRectF> none;
        QTest::newRow("leaving upwards") << line({200, 200}, {0, -5}, 30) << 0 << none << true;
        QTest::newRow("leaving up to the right")
            << line({200, 200}, {4, -4}, 30) << 0 << none << true;
        QTest::newRow("leaving downwards") << line({200, 60}, {0, 5}, 30) << 0 << none << true;
        QTest::newRow("at the top edge, leaving to the right")
            << line({40, 24}, {5, 0}, 40) << 0 << none << true;
        QTest::newRow("in the lower right corner, arriving from the left")
            << line({381, 226}, {5, 0}, 60) << 59 << none << true;
        // A loop whose finish comes back beside its start: the finish's label keeps clear of the
        // start's marker and label.
        QList<QPointF> loop = line({200, 150}, {0, -5}, 20) + line({205, 55}, {5, 0}, 10) +
                              line({250, 60}, {0, 5}, 19) + line({245, 150}, {-5, 0}, 8);
        QTest::newRow("a loop ending beside its start")
            << loop << int(loop.size()) - 1 << QList<QRectF>{{188, 138, 24, 24}, {180, 162, 40, 15}}
            << true;
        // Lines on every side: no free place.
        QList<QPointF> star;
        for (int ray = 0; ray < 16; ++ray) {
            const double angle = ray * std::numbers::pi / 8;
            star.append(QPointF(200, 120));
            star.append(QPointF(200 + 90 * std::cos(angle), 120 + 90 * std::sin(angle)));
        }
        QTest::newRow("lines on every side") << star << 0 << none << false;
    }
    void labelsKeepClearOfTheRoute() {
        QFETCH(QList<QPointF>, route);
        QFETCH(int, index);
        QFETCH(QList<QRectF>, taken);
        QFETCH(bool, free);
        const QSizeF canvas(700, 250);
        const double clearance = 12;
        const double gap = 4;
        const QRectF box = labelPlace(route, joinedLines(route), index, QSizeF(40, 15),
                                      {canvas, clearance, gap, taken});
        QCOMPARE(box.size(), QSizeF(40, 15));
        QVERIFY(QRectF(QPointF(0, 0), canvas).contains(box));
        QVERIFY(distanceTo(route[index], box) >= clearance - 1e-9);
        if (!free)
            return;
        QVERIFY2(!routeMeets(route, box.adjusted(-gap, -gap, gap, gap)),
                 qPrintable(QStringLiteral("%1,%2").arg(box.x()).arg(box.y())));
        for (const QRectF& other : std::as_const(taken))
            QVERIFY(!other.intersects(box));
    }

    void readoutUsesAPoint() {
        QCOMPARE(readout(sample(12.34, 45.66, 46, 11), QLocale(QLocale::English)),
                 QStringLiteral("12.3 s · 45.7 km/h"));
        // In the language it is given, whatever the process's default.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English));
        const QString text = readout(sample(1.24, 2, 46, 11), QLocale(QLocale::French));
        QLocale::setDefault(saved);
        QCOMPARE(text, QStringLiteral("1,2 s · 2,0 km/h"));
    }
};

QTEST_GUILESS_MAIN(LapRouteTest)
#include "tst_laproute.moc"
