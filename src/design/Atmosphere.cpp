#include "design/Atmosphere.h"

#include "design/Backdrop.h"
#include "design/Decorative.h"
#include "design/Palette.h"
#include "platform/AccessibilitySettings.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>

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

bool driftHeld = false;

// What one light's sprite is drawn from; plain values, so that it can be drawn on any thread.
struct LightShape {
    QSize pixels;   // the sprite's size in device pixels
    QPointF centre; // the light's centre in the sprite, device pixels
    float radius;   // device pixels
    QColor peak;    // the colour at the centre, with its opacity
    qreal ratio;
};

// The radial gradient, computed here rather than by QPainter so that it can be dithered: eight
// bits per channel show rings on so soft and large a gradient.
QImage drawLight(const LightShape& shape) {
    QImage image(shape.pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(shape.ratio);
    const float peakAlpha = float(shape.peak.alphaF());
    const float scale[4] = {float(shape.peak.red()), float(shape.peak.green()),
                            float(shape.peak.blue()), 255.0f};
    const float inverseRadius = 1.0f / shape.radius;
    const double radiusSquared = double(shape.radius) * shape.radius;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double dy = y + 0.5 - shape.centre.y();
        const float dySquared = float(dy * dy);
        // Outside the circle the light is clear: only the row's span inside it is computed.
        int begin = width;
        int end = width;
        if (const double inside = radiusSquared - dy * dy; inside > 0) {
            const double half = std::sqrt(inside);
            begin = std::clamp(int(std::floor(shape.centre.x() - half - 0.5)), 0, width);
            end = std::clamp(int(std::ceil(shape.centre.x() + half - 0.5)) + 1, 0, width);
        }
        std::memset(line, 0, sizeof(QRgb) * size_t(begin));
        if (end < width)
            std::memset(line + end, 0, sizeof(QRgb) * size_t(width - end));
        const quint32 rowHash = quint32(y) * 0x85EBCA77u;
        for (int x = begin; x < end; ++x) {
            const float dx = float(x + 0.5 - shape.centre.x());
            const float r = std::sqrt(dx * dx + dySquared) * inverseRadius;
            // Stops at 0, 0.4 and 1 of the radius: the peak, 0.4 of it, nothing. The two pieces
            // meet at 0.4 and the curve is convex, so the larger of them is the gradient.
            const float a = std::max(std::max(peakAlpha * (1 - 1.5f * r),
                                              peakAlpha * 0.4f * (1 - (r - 0.4f) * (1 / 0.6f))),
                                     0.0f);
            // A fixed per-pixel threshold in [0, 1) spreads the rounding; below 1 it rounds a
            // clear pixel to clear.
            const quint32 hash = (quint32(x) * 0x9E3779B1u) ^ rowHash;
            const float noise = float((hash >> 8) & 0xFFFF) * (1.0f / 65536.0f);
            line[x] = (quint32(scale[3] * a + noise) << 24) |
                      (quint32(scale[0] * a + noise) << 16) | (quint32(scale[1] * a + noise) << 8) |
                      quint32(scale[2] * a + noise);
        }
    }
    return image;
}

} // namespace

void Atmosphere::freezeDrift(bool value) {
    driftHeld = value;
}

bool Atmosphere::driftFrozen() {
    return driftHeld;
}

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
        const LightDrift& drift = drifts[size_t(i)];
        const QPointF offset = drift.offsetAt(driftHeld ? drift.startedAt() : now) * ratio;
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
    if (!moving || driftHeld)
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
    for (auto& pending : pendingSprites)
        pending = QFuture<QImage>();
    QWidget::resizeEvent(event);
    // Before the first paint the lights are drawn while the window is still being shown; later
    // resizes come in runs, so those wait for the paint.
    if (paints == 0 && visible)
        prepareSprites();
}

void Atmosphere::prepareSprites() {
    const qreal ratio = devicePixelRatioF();
    for (int light = 0; light < lightCount; ++light) {
        if ((!sprites[size_t(light)].isNull() &&
             qFuzzyCompare(sprites[size_t(light)].devicePixelRatio(), ratio)) ||
            pendingSprites[size_t(light)].isValid())
            continue;
        // Only the part of the light that can show (its square, cut to the window plus the
        // drift's reach) is kept.
        const QRectF square = restingLight(light);
        const QRect area =
            square.toAlignedRect()
                .adjusted(-driftReach, -driftReach, driftReach, driftReach)
                .intersected(rect().adjusted(-driftReach, -driftReach, driftReach, driftReach));
        spriteAreas[size_t(light)] = area;
        if (area.isEmpty()) {
            pendingSprites[size_t(light)] = QtFuture::makeReadyFuture(QImage());
            continue;
        }
        const LightShape shape{area.size() * ratio,
                               (square.center() - QPointF(area.topLeft())) * ratio,
                               float(square.width() / 2 * ratio), lightColour(light), ratio};
        pendingSprites[size_t(light)] = QtConcurrent::run(drawLight, shape);
    }
}

const QImage& Atmosphere::sprite(int light) {
    QImage& image = sprites[size_t(light)];
    const qreal ratio = devicePixelRatioF();
    if (!image.isNull() && qFuzzyCompare(image.devicePixelRatio(), ratio))
        return image;
    QFuture<QImage>& pending = pendingSprites[size_t(light)];
    // A sprite drawn for another pixel ratio (the window moved to another screen) is redrawn.
    if (pending.isValid() && pending.isFinished() && !pending.result().isNull() &&
        !qFuzzyCompare(pending.result().devicePixelRatio(), ratio))
        pending = QFuture<QImage>();
    // Both lights are drawn at once, each on a thread of its own.
    prepareSprites();
    image = pending.result();
    pending = QFuture<QImage>();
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
