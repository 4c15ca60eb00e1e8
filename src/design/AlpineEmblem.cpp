/*
 * Paints the sign-in emblem in layers: a purple orb, a translucent white ring, then the brand
 * symbol with its shadow and a gradient fill. The orb's shadow is drawn by a Backdrop child, since
 * it reaches past the widget's square. The constructor prepares the orb and the symbol's shadow
 * for the current pixel ratio. paintEvent then paints them with the same sizes, key and shadow
 * style, so those must stay matched between the two.
 */
#include "design/AlpineEmblem.h"

#include "design/Backdrop.h"
#include "design/Decorative.h"
#include "design/KestrinSymbol.h"
#include "design/LiquidOrb.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/Shadows.h"

#include <QPainter>

namespace kestrin {

namespace {

// A square of `side` sharing the centre of `area`: an area of 240 × 240 and a side of 100 give
// (70, 70, 100, 100).
QRectF centred(const QRectF& area, qreal side) {
    return QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

ShadowStyle markShadow() {
    return {Palette::alpha(Palette::purple, 0.22), 12, {0, 8}};
}

// preparePath and paintPath both receive this key for the symbol's side, so a different size gets
// its own entry.
QString markKey(qreal side) {
    return QStringLiteral("emblem-mark/%1").arg(side);
}

} // namespace

AlpineEmblem::AlpineEmblem(QWidget* parent) : QWidget(parent) {
    hideFromAccessibility(this);
    setFixedSize(Metrics::emblemSide, Metrics::emblemSide);
    // The orb's shadow falls past the emblem's square.
    new Backdrop(
        this,
        [](QPainter& painter, const QRectF& rect) {
            LiquidOrb::paintShadow(painter, centred(rect, Metrics::emblemOrbSide), Palette::purple);
        },
        Shadows::reach({Palette::purple, 25, {0, 18}}));
    // Its size never changes: its blurs are made while the rest of the screen is built.
    const qreal ratio = devicePixelRatioF();
    LiquidOrb::prepare(QSizeF(Metrics::emblemOrbSide, Metrics::emblemOrbSide), Palette::purple,
                       ratio);
    const QSizeF mark(Metrics::emblemSymbolSide, Metrics::emblemSymbolSide);
    Shadows::preparePath(KestrinSymbol::path(mark), markKey(mark.width()), markShadow(), ratio);
}

QSize AlpineEmblem::sizeHint() const {
    return {Metrics::emblemSide, Metrics::emblemSide};
}

void AlpineEmblem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    LiquidOrb::paint(painter, centred(area, Metrics::emblemOrbSide), Palette::purple);

    painter.setPen(QPen(Palette::alpha(Palette::white, 0.40), Metrics::hairline));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centred(area, Metrics::emblemRingSide).adjusted(0.5, 0.5, -0.5, -0.5));

    const QRectF mark = centred(area, Metrics::emblemSymbolSide);
    painter.save();
    // The symbol's path is built at the origin, so the painter moves to the mark's corner for the
    // shadow; restore undoes this before the fill is painted in place.
    painter.translate(mark.topLeft());
    Shadows::paintPath(painter, KestrinSymbol::path(mark.size()), markKey(mark.width()),
                       markShadow());
    painter.restore();
    // ObjectMode stretches 0 to 1 over the symbol's bounds, so the fill runs from white at the top
    // left to translucent purple at the bottom right.
    QLinearGradient fill(QPointF(0, 0), QPointF(1, 1));
    fill.setCoordinateMode(QGradient::ObjectMode);
    fill.setColorAt(0, Palette::white);
    fill.setColorAt(1, Palette::alpha(Palette::purple, 0.65));
    KestrinSymbol::paint(painter, mark, QBrush(fill));
}

} // namespace kestrin
