#include "design/Atmosphere.h"

#include "design/Backdrop.h"
#include "design/Decorative.h"
#include "design/Palette.h"
#include "platform/AccessibilitySettings.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace kestrin {

namespace {

// The drifts in widget coordinates (y down): the first light glides over 24 s, the second over
// 33 s, so the two stay out of step.
LightDrift firstDrift() {
    return LightDrift(QPointF(-12, 8), QPointF(20, -14), 24000);
}
LightDrift secondDrift() {
    return LightDrift(QPointF(16, 8), QPointF(-18, -14), 33000);
}

// No drift reaches further than this from the resting place.
constexpr int driftReach = 24;

// A light is redrawn once it has moved this far (device pixels). The gradients are so soft that
// such a step changes no pixel by even one level of colour, so the drift still looks continuous.
constexpr int stepPixels = 2;

// How far ahead to look for the next visible step; beyond it the look is repeated.
constexpr int lookAheadMs = 2000;
constexpr int lookStepMs = 8;

constexpr qreal peakOpacity[Atmosphere::lightCount] = {0.34, 0.31};

} // namespace

Atmosphere::Atmosphere(QWidget* host) : QWidget(host), drifts{firstDrift(), secondDrift()} {
    clock.start();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this);
    stepTimer.setSingleShot(true);
    stepTimer.setTimerType(Qt::CoarseTimer);
    connect(&stepTimer, &QTimer::timeout, this, &Atmosphere::advance);
    connect(&AccessibilitySettings::instance(), &AccessibilitySettings::changed, this,
            &Atmosphere::refresh);
    if (host) {
        host->installEventFilter(this);
        setGeometry(host->rect());
    }
    lower();
    refresh();
}

int Atmosphere::runningDrifts() const {
    int count = 0;
    for (const auto& drift : drifts)
        count += drift.isRunning() ? 1 : 0;
    return count;
}

QColor Atmosphere::lightColour(int light) {
    return Palette::alpha(light == 0 ? Palette::firstLight : Palette::secondLight,
                          peakOpacity[light]);
}

QRectF Atmosphere::restingLight(int light) const {
    const qreal side = std::max(width(), height()) * 0.9;
    // Near the upper-left corner, and near the lower-right one.
    const QPointF centre = light == 0 ? QPointF(0.12 * width(), 0.15 * height())
                                      : QPointF(0.88 * width(), 0.88 * height());
    return QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
}

bool Atmosphere::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::Show:
    case QEvent::Hide:
        // Re-evaluated after the base class has recorded the new state.
        QMetaObject::invokeMethod(this, &Atmosphere::refresh, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool Atmosphere::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void Atmosphere::refresh() {
    const auto& settings = AccessibilitySettings::instance();
    const bool nowVisible = !settings.reduceTransparency();
    const bool nowMoving = isVisible() && isActiveWindow() && !settings.reduceMotion() &&
                           !settings.reduceTransparency();
    if (nowVisible != visible) {
        visible = nowVisible;
        update();
    }
    // Running drifts are never restarted by a refresh that keeps them running.
    if (nowMoving == moving)
        return;
    moving = nowMoving;
    for (auto& drift : drifts) {
        drift.stop();
        if (moving)
            drift.start(clock.elapsed());
    }
    // Stopped lights return to rest at once; started ones begin from their first offset.
    shown = offsetsAt(clock.elapsed());
    update();
    if (moving)
        scheduleNextStep();
    else
        stepTimer.stop();
}

std::array<QPoint, Atmosphere::lightCount> Atmosphere::offsetsAt(qint64 now) const {
    const qreal ratio = devicePixelRatioF();
    std::array<QPoint, lightCount> result{};
    for (int i = 0; i < lightCount; ++i) {
        const QPointF offset = drifts[size_t(i)].offsetAt(now) * ratio;
        result[size_t(i)] = QPoint(int(std::lround(offset.x())), int(std::lround(offset.y())));
    }
    return result;
}

bool Atmosphere::movedVisibly(const std::array<QPoint, lightCount>& offsets) const {
    for (int i = 0; i < lightCount; ++i) {
        const QPoint step = offsets[size_t(i)] - shown[size_t(i)];
        if (step.x() * step.x() + step.y() * step.y() >= stepPixels * stepPixels)
            return true;
    }
    return false;
}

void Atmosphere::advance() {
    if (!moving)
        return;
    const auto now = offsetsAt(clock.elapsed());
    if (movedVisibly(now)) {
        // Both lights move to where they are now, so the next step waits for either of them.
        shown = now;
        update();
    }
    scheduleNextStep();
}

void Atmosphere::scheduleNextStep() {
    if (!moving)
        return;
    const qint64 now = clock.elapsed();
    int wait = lookAheadMs;
    for (int ahead = lookStepMs; ahead <= lookAheadMs; ahead += lookStepMs) {
        if (movedVisibly(offsetsAt(now + ahead))) {
            wait = ahead;
            break;
        }
    }
    stepTimer.start(wait);
}

void Atmosphere::resizeEvent(QResizeEvent* event) {
    for (auto& image : sprites)
        image = QImage();
    QWidget::resizeEvent(event);
}

const QImage& Atmosphere::sprite(int light) {
    QImage& image = sprites[size_t(light)];
    const qreal ratio = devicePixelRatioF();
    if (!image.isNull() && qFuzzyCompare(image.devicePixelRatio(), ratio))
        return image;
    // Only the part of the light that can show (its square, cut to the window plus the drift's
    // reach) is kept.
    const QRectF square = restingLight(light);
    const QRect area =
        square.toAlignedRect()
            .adjusted(-driftReach, -driftReach, driftReach, driftReach)
            .intersected(rect().adjusted(-driftReach, -driftReach, driftReach, driftReach));
    spriteAreas[size_t(light)] = area;
    if (area.isEmpty()) {
        image = QImage();
        return image;
    }
    image = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The radial gradient, computed here rather than by QPainter so that it can be dithered:
    // eight bits per channel show rings on so soft and large a gradient.
    const QColor peak = lightColour(light);
    const qreal peakAlpha = peak.alphaF();
    const QPointF centre = (square.center() - QPointF(area.topLeft())) * ratio;
    const qreal radius = square.width() / 2 * ratio;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const qreal dy = y + 0.5 - centre.y();
        for (int x = 0; x < image.width(); ++x) {
            const qreal dx = x + 0.5 - centre.x();
            const qreal r = std::sqrt(dx * dx + dy * dy) / radius;
            // Stops at 0, 0.4 and 1 of the radius: the peak, 0.4 of it, nothing.
            const qreal a = r < 0.4 ? peakAlpha * (1 - 1.5 * r)
                            : r < 1 ? peakAlpha * 0.4 * (1 - (r - 0.4) / 0.6)
                                    : 0;
            if (a <= 0) {
                line[x] = 0;
                continue;
            }
            // A fixed per-pixel threshold in [0, 1) spreads the rounding.
            const quint32 hash = (quint32(x) * 0x9E3779B1u) ^ (quint32(y) * 0x85EBCA77u);
            const qreal noise = ((hash >> 8) & 0xFFFF) / 65536.0;
            const auto channel = [a, noise](int value) {
                return qBound(0, int(value * a + noise), 255);
            };
            line[x] = qRgba(channel(peak.red()), channel(peak.green()), channel(peak.blue()),
                            qBound(0, int(255 * a + noise), 255));
        }
    }
    return image;
}

void Atmosphere::paintBackdrops(QPainter& painter) {
    // Shadows and panels of the widgets above lie on the background.
    if (parentWidget()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        Backdrop::paintChildren(parentWidget(), painter);
        painter.restore();
    }
}

void Atmosphere::paintEvent(QPaintEvent* event) {
    ++paints;
    QPainter painter(this);
    painter.fillRect(event->rect(), Palette::atmosphere);
    if (!visible) {
        paintBackdrops(painter);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    for (int light = 0; light < lightCount; ++light) {
        const QImage& image = sprite(light);
        if (image.isNull())
            continue;
        const QPointF at =
            QPointF(spriteAreas[size_t(light)].topLeft()) + QPointF(shown[size_t(light)]) / ratio;
        painter.drawImage(at, image);
    }
    paintBackdrops(painter);
}

} // namespace kestrin
