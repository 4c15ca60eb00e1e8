#pragma once

#include "insights/model/InsightSession.h"

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The pure geometry and timing of a lap's route replay: which samples make the route, where each
// lands on a canvas, their speed colours, the travelled segments, the drag hit test and the replay
// steps. A widget paints and drives the replay from these; nothing here keeps state.
namespace kestrin::route {

// Colours are HSV with fixed saturation and brightness; only the hue follows the speed.
inline constexpr double saturation = 0.72;
inline constexpr double brightness = 0.85;
inline constexpr double canvasMargin = 24;     // on every side of the fitted route
inline constexpr double longestJoinedStep = 5; // seconds; a longer gap stays open
inline constexpr int tickMs = 50;
inline constexpr int legendStops = 9;

// The samples with a usable position, in their order: latitude, longitude and accuracy present,
// the coordinates finite and within ±90 / ±180, 0 ≤ accuracy ≤ 20 m, a finite speed.
QList<InsightSpeedPoint> routePoints(const QList<InsightSpeedPoint>& samples);

// The slowest and fastest speed of the route points; 0 and 1 without points.
struct SpeedRange {
    double minimum = 0;
    double maximum = 1;
};
SpeedRange speedRange(const QList<InsightSpeedPoint>& points);

// Hue (0 … 1) of a speed relative to the lap: 0.52 for the slowest, 0.08 for the fastest, 0.30
// throughout when every speed is equal.
double speedHue(double kmh, SpeedRange range);

// The nine legend hues from slow to fast.
QList<double> legendHues(SpeedRange range);

// One canvas position per route point: north up, a route across ±180° kept joined, fitted with
// one scale into the canvas less the margin and centred. None without points.
QList<QPointF> routeLocations(const QList<InsightSpeedPoint>& points, QSizeF canvas);

// A line from point `from` to point from + 1, drawn in the colour of the later point.
struct RouteSegment {
    int from = 0;
    double hue = 0;
    double width = 3; // 5 once the cursor has reached the later point
};
// Consecutive points at most 5 s apart (a negative step counts as joined), in order.
QList<RouteSegment> routeSegments(const QList<InsightSpeedPoint>& points, int cursorIndex);

// Where a label beside one route point (the start, the finish) has room: the canvas, how far its
// box keeps from the point (its marker, and the position's ring standing on it), how far from the
// route's drawn lines, and the boxes it must not meet (another label, another marker).
struct LabelRoom {
    QSizeF canvas;
    double clearance = 0;
    double gap = 0;
    QList<QRectF> taken;
};
// The box of a label of size `label` for the point `index`: the first of the places around it
// (above, below, right, left, then the corners) that stays inside the canvas and meets neither a
// line of `lines` nor a taken box; where none is free, the one that meets the fewest lines inside
// the canvas. Costs the lines times the eight places.
QRectF labelPlace(const QList<QPointF>& locations, const QList<RouteSegment>& lines, int index,
                  QSizeF label, const LabelRoom& room);

// The route point that a cursor stands on: rounded (halves away from zero) and clamped to
// 0 … count − 1; 0 without points.
int cursorIndex(double cursor, int count);

// The location nearest to the pointer; on equal distances the lower index. None without
// locations.
std::optional<int> nearestLocation(const QList<QPointF>& locations, QPointF pointer);

// "12.3 s · 45.6 km/h" of a route point, in the language's number form ("12,3 s · 45,6 km/h").
QString readout(const InsightSpeedPoint& point, const QLocale& locale);

// Whether a replay runs at all.
bool replayRuns(bool playing, bool reduceMotion, int count);

// The cursor after pressing play: from the last point the replay starts over.
double playFrom(double cursor, int count);

// Points the cursor moves per tick: one, or count / 240 for longer laps (about 240 ticks).
double replayStride(int count);

// One replay tick: the cursor moves by the stride, at most to the last point; the replay stops
// once the cursor stands on the last point.
struct ReplayStep {
    double cursor = 0;
    bool playing = true;
};
ReplayStep replayTick(double cursor, int count);

} // namespace kestrin::route
