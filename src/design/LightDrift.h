#pragma once

#include <QPointF>
#include <QtGlobal>

namespace kestrin {

// One ambient light's calm drift: from one offset to another and back, easing in and out at
// each end, for ever. Times are milliseconds of a monotonic clock.
class LightDrift {
public:
    LightDrift(QPointF from, QPointF to, int durationMs);

    void start(qint64 now);
    void stop();
    bool isRunning() const { return running; }
    qint64 startedAt() const { return started; }
    int duration() const { return durationMs; }

    // The offset from the light's resting place at `now`; none while stopped.
    QPointF offsetAt(qint64 now) const;

    // Ease-in-ease-out: the cubic Bézier (0.42, 0) (0.58, 1).
    static qreal ease(qreal progress);

private:
    QPointF from;
    QPointF to;
    int durationMs;
    bool running = false;
    qint64 started = 0;
};

} // namespace kestrin
