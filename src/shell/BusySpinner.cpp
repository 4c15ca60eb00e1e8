/*
 * Draws an arc turning over a faint ring; the timer advancing it runs only while the widget is
 * shown.
 */
#include "shell/BusySpinner.h"

#include "design/Palette.h"

#include <QPainter>

namespace kestrin {

BusySpinner::BusySpinner(int side, QWidget* parent) : QWidget(parent), side(side) {
    setFixedSize(side, side);
    timer.setInterval(50);
    connect(&timer, &QTimer::timeout, this, [this] {
        // 30 degrees every 50 ms: a full turn in twelve steps, 600 ms.
        angle = (angle + 30) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An eighth of the side, at least 1.5: 1.75 for a side of 14.
    const qreal pen = qMax(1.5, side / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(Palette::alpha(Palette::ink, 0.2), pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Palette::ink, pen, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree; a 100-degree arc that moves clockwise as the angle
    // grows.
    painter.drawArc(ring, -angle * 16, 100 * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
    timer.start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
    timer.stop();
    QWidget::hideEvent(event);
}

} // namespace kestrin
