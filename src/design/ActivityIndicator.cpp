/*
 * Spins an arc: a timer runs only while the widget is shown, and each tick advances the angle and
 * repaints. Painting draws a faint full ring under a 100-degree arc at that angle. drawStill sets
 * one flag shared by every indicator, which pins each arc at its start.
 */
#include "design/ActivityIndicator.h"

#include "design/Palette.h"

#include <QPainter>

namespace kestrin {

namespace {
constexpr int stepMs = 40;
constexpr int stepDegrees = 15;
bool indicatorsStill = false;
} // namespace

void ActivityIndicator::drawStill(bool still) {
    indicatorsStill = still;
}

ActivityIndicator::ActivityIndicator(int side, QWidget* parent) : QWidget(parent), side(side) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer.setInterval(stepMs);
    connect(&timer, &QTimer::timeout, this, [this] {
        // Every 40 ms the arc moves 15 degrees, so one turn takes 24 ticks (960 ms), and the
        // modulo keeps the angle within 0 to 345.
        angle = (angle + stepDegrees) % 360;
        update();
    });
}

void ActivityIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer.start();
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer.stop();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax<qreal>(1.5, side / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(Palette::alpha(Palette::ink, 0.18), pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Palette::ink, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles counter-clockwise in 1/16 degrees; turn clockwise.
    painter.drawArc(ring, indicatorsStill ? 0 : -angle * 16, 100 * 16);
}

} // namespace kestrin
