#pragma once

#include "design/LightDrift.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

namespace kestrin {

// The window background: a dark blue-grey field with two large, soft coloured lights that drift
// slowly while the window is active. The lights stand still under Reduce Motion and are hidden
// under Reduce Transparency (a flat background).
//
// Created on a host widget, it covers the host's whole area below every other child, lets the
// pointer pass through and is hidden from assistive technologies; the host's layout ignores it.
//
// It repaints only when a light has moved visibly (about once a second) and never while the
// lights stand still.
class Atmosphere : public QWidget {
    Q_OBJECT
public:
    explicit Atmosphere(QWidget* host);

    static constexpr int lightCount = 2;

    // The lights drift (active window, visible, Reduce Motion and Reduce Transparency off).
    bool isMoving() const { return moving; }
    // The lights are shown (Reduce Transparency off).
    bool lightsVisible() const { return visible; }
    int runningDrifts() const;
    const LightDrift& drift(int light) const { return drifts.at(size_t(light)); }

    // A light's square at its resting place, in the widget's coordinates.
    QRectF restingLight(int light) const;
    // The offset the light is drawn at now, in device pixels.
    QPoint shownOffset(int light) const { return shown.at(size_t(light)); }
    // How many times the background has been painted.
    int paintCount() const { return paints; }

    // A light's colour at its centre (with its peak opacity).
    static QColor lightColour(int light);

    // Holds every drifting light at the first offset of its drift (where a drift starts), so that
    // pictures of a window do not depend on how long it was open. Off by default.
    static void freezeDrift(bool frozen);
    static bool driftFrozen();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void advance();
    void scheduleNextStep();
    bool movedVisibly(const std::array<QPoint, lightCount>& offsets) const;
    std::array<QPoint, lightCount> offsetsAt(qint64 now) const;
    const QImage& sprite(int light);
    void prepareSprites();
    void paintBackdrops(QPainter& painter);

    std::array<LightDrift, lightCount> drifts;
    std::array<QPoint, lightCount> shown{};
    std::array<QImage, lightCount> sprites;
    // Sprites being drawn off the main thread, for the current size.
    std::array<QFuture<QImage>, lightCount> pendingSprites;
    std::array<QRect, lightCount> spriteAreas;
    QElapsedTimer clock;
    QTimer stepTimer;
    bool moving = false;
    bool visible = true;
    int paints = 0;
};

} // namespace kestrin
