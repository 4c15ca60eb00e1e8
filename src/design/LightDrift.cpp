/*
 * Computes an ambient light's offset as a drift between two points and back. start() records a
 * monotonic start time. offsetAt() folds the elapsed time into a cycle of twice the duration,
 * turns it into a 0–1 progress and eases it with a fixed cubic curve.
 */
#include "design/LightDrift.h"

#include <QEasingCurve>

#include <cmath>

namespace kestrin {

LightDrift::LightDrift(QPointF from, QPointF to, int durationMs)
    : from(from), to(to), durationMs(durationMs) {}

void LightDrift::start(qint64 now) {
    running = true;
    started = now;
}

void LightDrift::stop() {
    running = false;
}

QPointF LightDrift::offsetAt(qint64 now) const {
    if (!running || durationMs <= 0)
        return {};
    const qint64 cycle = 2 * qint64(durationMs);
    // A `now` before `started` counts as zero. For example, with a duration of 1000: the cycle is
    // 2000, and 1500 ms elapsed gives phase 1500 and progress (2000 − 1500) / 1000 = 0.5, halfway
    // back.
    const qint64 phase = std::max<qint64>(0, now - started) % cycle;
    // Forth, then back again.
    const qreal progress =
        phase < durationMs ? qreal(phase) / durationMs : qreal(cycle - phase) / durationMs;
    return from + (to - from) * ease(progress);
}

qreal LightDrift::ease(qreal progress) {
    // Built once on first use, then shared by every drift.
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return bezier;
    }();
    return curve.valueForProgress(qBound<qreal>(0, progress, 1));
}

} // namespace kestrin
