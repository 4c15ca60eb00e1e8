#include "design/Elevation.h"

#include <QPainter>

namespace kestrin {

Elevation::Elevation(Painter behind, QObject* parent)
    : QGraphicsEffect(parent), behind(std::move(behind)) {}

void Elevation::setReach(const QMarginsF& margins) {
    if (margins == reach)
        return;
    reach = margins;
    updateBoundingRect();
}

void Elevation::setScale(qreal scale) {
    if (qFuzzyCompare(scale, scaleFactor))
        return;
    scaleFactor = scale;
    update();
}

void Elevation::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, fade))
        return;
    fade = opacity;
    update();
}

QRectF Elevation::boundingRectFor(const QRectF& rect) const {
    return rect.marginsAdded(reach);
}

void Elevation::draw(QPainter* painter) {
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const bool plain = qFuzzyCompare(scaleFactor, 1.0) && qFuzzyCompare(fade, 1.0);
    painter->save();
    if (!qFuzzyCompare(scaleFactor, 1.0)) {
        painter->translate(source.center());
        painter->scale(scaleFactor, scaleFactor);
        painter->translate(-source.center());
    }
    painter->setOpacity(painter->opacity() * fade);
    if (behind)
        behind(*painter, source);
    if (plain) {
        drawSource(painter);
    } else {
        // A transformed or faded widget goes through an image of itself.
        QPoint offset;
        const QPixmap image = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        painter->drawPixmap(offset, image);
    }
    painter->restore();
}

} // namespace kestrin
