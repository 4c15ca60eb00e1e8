#include "insights/model/LapRoute.h"

#include "client/NumberFormats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kestrin::route {

QList<InsightSpeedPoint> routePoints(const QList<InsightSpeedPoint>& samples) {
    QList<InsightSpeedPoint> points;
    for (const auto& sample : samples) {
        if (!sample.latitude || !sample.longitude || !sample.accuracyM)
            continue;
        const double latitude = *sample.latitude;
        const double longitude = *sample.longitude;
        const double accuracy = *sample.accuracyM;
        if (!std::isfinite(latitude) || !std::isfinite(longitude))
            continue;
        if (std::abs(latitude) > 90 || std::abs(longitude) > 180)
            continue;
        if (!std::isfinite(accuracy) || accuracy < 0 || accuracy > 20)
            continue;
        if (!std::isfinite(sample.kmh))
            continue;
        points.append(sample);
    }
    return points;
}

SpeedRange speedRange(const QList<InsightSpeedPoint>& points) {
    if (points.isEmpty())
        return {};
    const auto [slowest, fastest] = std::minmax_element(
        points.begin(), points.end(),
        [](const InsightSpeedPoint& a, const InsightSpeedPoint& b) { return a.kmh < b.kmh; });
    return {slowest->kmh, fastest->kmh};
}

double speedHue(double kmh, SpeedRange range) {
    const double t = range.minimum < range.maximum
                         ? (kmh - range.minimum) / (range.maximum - range.minimum) * 0.44
                         : 0.22;
    return 0.52 - t;
}

QList<double> legendHues(SpeedRange range) {
    QList<double> hues;
    for (int k = 0; k < legendStops; ++k)
        hues.append(speedHue(
            range.minimum + (range.maximum - range.minimum) * k / (legendStops - 1), range));
    return hues;
}

QList<QPointF> routeLocations(const QList<InsightSpeedPoint>& points, QSizeF canvas) {
    if (points.isEmpty() || !points.first().latitude || !points.first().longitude)
        return {};
    const double lat0 = *points.first().latitude;
    const double lon0 = *points.first().longitude;
    const double k = std::cos(lat0 * std::numbers::pi / 180);

    QList<QPointF> plane;
    plane.reserve(points.size());
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
    double minY = minX, maxY = -minX;
    for (const auto& point : points) {
        // Route points always hold coordinates; the fallback only keeps indices aligned.
        const double lat = point.latitude.value_or(lat0);
        const double lon = point.longitude.value_or(lon0);
        // The dividend is at least 180, so fmod keeps it within 0 … 360: an eastward step
        // across ±180° stays a short step.
        const double x = k * (std::fmod(lon - lon0 + 540, 360) - 180);
        const double y = -(lat - lat0);
        plane.append({x, y});
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    constexpr double tiny = 0.000001;
    const double spanX = maxX - minX <= tiny ? tiny : maxX - minX;
    const double spanY = maxY - minY <= tiny ? tiny : maxY - minY;
    const double width = canvas.width();
    const double height = canvas.height();
    const double scale =
        std::min((width - 2 * canvasMargin) / spanX, (height - 2 * canvasMargin) / spanY);
    const double midX = (minX + maxX) / 2;
    const double midY = (minY + maxY) / 2;

    QList<QPointF> locations;
    locations.reserve(plane.size());
    for (const auto& p : plane)
        locations.append({width / 2 + scale * (p.x() - midX), height / 2 + scale * (p.y() - midY)});
    return locations;
}

QList<RouteSegment> routeSegments(const QList<InsightSpeedPoint>& points, int cursor) {
    QList<RouteSegment> segments;
    const SpeedRange range = speedRange(points);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        if (!(points[i + 1].seconds - points[i].seconds <= longestJoinedStep))
            continue;
        segments.append({int(i), speedHue(points[i + 1].kmh, range), cursor >= i + 1 ? 5.0 : 3.0});
    }
    return segments;
}

int cursorIndex(double cursor, int count) {
    if (count <= 0)
        return 0;
    const double rounded = std::round(cursor); // halves away from zero
    if (!(rounded > 0))                        // also NaN
        return 0;
    if (rounded >= count - 1)
        return count - 1;
    return int(rounded);
}

namespace {

// Whether the line from `a` to `b` meets the box (Liang–Barsky clipping).
bool lineMeets(QPointF a, QPointF b, const QRectF& box) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double along[4] = {-dx, dx, -dy, dy};
    const double room[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                            box.bottom() - a.y()};
    double enter = 0;
    double leave = 1;
    for (int side = 0; side < 4; ++side) {
        if (along[side] == 0) {
            if (room[side] < 0)
                return false;
            continue;
        }
        const double t = room[side] / along[side];
        if (along[side] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    return true;
}

} // namespace

QRectF labelPlace(const QList<QPointF>& locations, const QList<RouteSegment>& lines, int index,
                  QSizeF label, const LabelRoom& room) {
    if (index < 0 || index >= locations.size())
        return {};
    const QPointF at = locations[index];
    const double w = label.width();
    const double h = label.height();
    const double c = room.clearance;
    // A corner's box keeps the clearance along both sides, so it stays that far from the point.
    const QPointF corners[] = {{at.x() + c, at.y() - c - h},
                               {at.x() + c, at.y() + c},
                               {at.x() - c - w, at.y() - c - h},
                               {at.x() - c - w, at.y() + c}};
    const QList<QRectF> places = {
        {at.x() - w / 2, at.y() - c - h, w, h}, // above
        {at.x() - w / 2, at.y() + c, w, h},     // below
        {at.x() + c, at.y() - h / 2, w, h},     // right
        {at.x() - c - w, at.y() - h / 2, w, h}, // left
        {corners[0], label},
        {corners[1], label},
        {corners[2], label},
        {corners[3], label},
    };
    const QRectF canvas(QPointF(0, 0), room.canvas);
    std::optional<QRectF> best;
    qsizetype fewest = std::numeric_limits<qsizetype>::max();
    for (const QRectF& place : places) {
        if (!canvas.contains(place))
            continue;
        const bool covers = std::any_of(room.taken.cbegin(), room.taken.cend(),
                                        [&](const QRectF& box) { return box.intersects(place); });
        const QRectF kept = place.adjusted(-room.gap, -room.gap, room.gap, room.gap);
        qsizetype met = covers ? locations.size() : 0;
        for (const auto& line : lines) {
            if (line.from >= 0 && line.from + 1 < locations.size() &&
                lineMeets(locations[line.from], locations[line.from + 1], kept))
                ++met;
        }
        if (met == 0)
            return place;
        if (met < fewest) {
            fewest = met;
            best = place;
        }
    }
    return best.value_or(places.first());
}

std::optional<int> nearestLocation(const QList<QPointF>& locations, QPointF pointer) {
    std::optional<int> best;
    double bestDistance = 0;
    for (qsizetype i = 0; i < locations.size(); ++i) {
        const double distance =
            std::hypot(locations[i].x() - pointer.x(), locations[i].y() - pointer.y());
        if (!best || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

QString readout(const InsightSpeedPoint& point, const QLocale& locale) {
    return decimal(point.seconds, 1, locale) + QStringLiteral(" s · ") +
           decimal(point.kmh, 1, locale) + QStringLiteral(" km/h");
}

bool replayRuns(bool playing, bool reduceMotion, int count) {
    return playing && !reduceMotion && count > 1;
}

double playFrom(double cursor, int count) {
    return cursorIndex(cursor, count) == count - 1 ? 0 : cursor;
}

double replayStride(int count) {
    return std::max(count / 240.0, 1.0);
}

ReplayStep replayTick(double cursor, int count) {
    const double last = count - 1;
    const double next = std::min(cursor + replayStride(count), last);
    return {next, !(std::round(next) >= last)};
}

} // namespace kestrin::route
