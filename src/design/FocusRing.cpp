#include "design/FocusRing.h"

#include "design/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace kestrin::FocusRing {

bool shows(const QWidget* control) {
    return control && control->hasFocus() &&
           control->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QPen pen() {
    return QPen(Palette::alpha(Palette::purple, 0.8), 1.5);
}

void paint(QPainter& painter, const QPainterPath& shape, const QWidget* control) {
    if (!shows(control))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen());
    painter.drawPath(shape);
    painter.restore();
}

void underline(QPainter& painter, const QWidget* control) {
    if (!shows(control))
        return;
    painter.save();
    painter.setPen(pen());
    const qreal y = control->height() - pen().widthF() / 2;
    painter.drawLine(QPointF(0, y), QPointF(control->width(), y));
    painter.restore();
}

} // namespace kestrin::FocusRing
