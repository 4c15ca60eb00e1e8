#include "design/Spring.h"

#include <QtMath>

#include <cmath>

namespace kestrin {

Spring::Spring(qreal response, qreal damping, QObject* parent)
    : QObject(parent), response(response), damping(damping) {
    clock.setStartValue(0.0);
    clock.setEndValue(1.0);
    clock.setDuration(settlingMs(response, damping));
    connect(&clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        const qreal seconds = progress.toReal() * clock.duration() / 1000.0;
        const qreal done =
            progress.toReal() >= 1.0 ? 1.0 : step(seconds, this->response, this->damping);
        set(start + (goal - start) * done);
    });
}

bool Spring::isMoving() const {
    return clock.state() == QAbstractAnimation::Running;
}

void Spring::moveTo(qreal target, bool animated) {
    clock.stop();
    goal = target;
    if (!animated || qFuzzyCompare(current + 1, target + 1)) {
        set(target);
        return;
    }
    start = current;
    clock.start();
}

qreal Spring::step(qreal seconds, qreal response, qreal damping) {
    const qreal omega = 2 * M_PI / response;
    if (damping >= 1)
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    const qreal damped = omega * std::sqrt(1 - damping * damping);
    const qreal decay = std::exp(-damping * omega * seconds);
    return 1 - decay * (std::cos(damped * seconds) +
                        damping / std::sqrt(1 - damping * damping) * std::sin(damped * seconds));
}

int Spring::settlingMs(qreal response, qreal damping) {
    const qreal omega = 2 * M_PI / response;
    return int(std::ceil(std::log(1000.0) / (qMin<qreal>(damping, 1) * omega) * 1000));
}

void Spring::set(qreal value) {
    if (value == current)
        return;
    current = value;
    Q_EMIT valueChanged(current);
}

} // namespace kestrin
