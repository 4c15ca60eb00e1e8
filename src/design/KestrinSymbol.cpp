#include "design/KestrinSymbol.h"

#include "design/Decorative.h"
#include "design/Palette.h"

#include <QPainter>
#include <QPolygonF>

namespace kestrin {

namespace {

QPolygonF scaled(std::initializer_list<QPointF> points, const QSizeF& size) {
    QPolygonF polygon;
    for (const QPointF& point : points)
        polygon << QPointF(point.x() * size.width() / KestrinSymbol::designWidth,
                           point.y() * size.height() / KestrinSymbol::designHeight);
    return polygon;
}

// A brush whose ObjectMode gradient is laid over `frame` instead of the shape's own bounds.
QBrush overFrame(const QBrush& fill, const QRectF& frame) {
    const QGradient* gradient = fill.gradient();
    if (!gradient || gradient->coordinateMode() != QGradient::ObjectMode ||
        gradient->type() != QGradient::LinearGradient)
        return fill;
    const auto* linear = static_cast<const QLinearGradient*>(gradient);
    const auto map = [&frame](QPointF unit) {
        return QPointF(frame.left() + unit.x() * frame.width(),
                       frame.top() + unit.y() * frame.height());
    };
    QLinearGradient placed(map(linear->start()), map(linear->finalStop()));
    placed.setStops(linear->stops());
    placed.setSpread(linear->spread());
    return QBrush(placed);
}

} // namespace

KestrinSymbol::KestrinSymbol(QWidget* parent) : QWidget(parent), brush(Palette::ink) {
    hideFromAccessibility(this);
}

QPainterPath KestrinSymbol::path(const QSizeF& size) {
    QPainterPath mark;
    QPolygonF arm =
        scaled({{10, 76}, {10, 12}, {26, 12}, {26, 49}, {63, 12}, {88, 12}, {26, 76}}, size);
    arm << arm.first();
    QPolygonF band = scaled({{40, 76}, {88, 28}, {88, 51}, {63, 76}}, size);
    band << band.first();
    mark.addPolygon(arm);
    mark.addPolygon(band);
    mark.setFillRule(Qt::WindingFill);
    return mark;
}

void KestrinSymbol::setFill(const QBrush& fill) {
    brush = fill;
    update();
}

void KestrinSymbol::paint(QPainter& painter, const QRectF& frame, const QBrush& fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.topLeft());
    painter.fillPath(path(frame.size()), overFrame(fill, QRectF(QPointF(0, 0), frame.size())));
    painter.restore();
}

void KestrinSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), brush);
}

} // namespace kestrin
