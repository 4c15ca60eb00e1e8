/*
 * Paints a tinted glossy sphere in the largest centred circle of a frame. The layers are a radial
 * highlight fill, an inner glow made from a stroked ring that is clipped to the circle, and a
 * gradient rim. The widget's paintEvent draws only the sphere; a Backdrop paints the drop shadow
 * through paintShadow, because that shadow reaches past the frame. prepare() asks Shadows to make
 * the shadow and the glow ahead of time, and resizeEvent calls it while the widget is hidden.
 */
#include "design/LiquidOrb.h"

#include "design/Backdrop.h"
#include "design/Decorative.h"
#include "design/Palette.h"
#include "design/Shadows.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>

namespace kestrin {

namespace {

ShadowStyle orbShadow(const QColor& tint) {
    return {Palette::alpha(tint, 0.12), 25, {0, 18}};
}

ShadowStyle glowStyle() {
    return {Palette::alpha(Palette::white, 0.28), 12, {0, 0}};
}

// For example, a 100×60 frame gives a 60×60 square centred in it.
QRectF inscribed(const QRectF& frame) {
    const qreal side = qMin(frame.width(), frame.height());
    return QRectF(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

// The inner glow: a broad soft ring just inside the rim of a circle of `side`, at the origin.
QPainterPath glowRing(qreal side) {
    QPainterPath ring;
    // Stroking the inset ellipse turns it into a filled band, so the glow is blurred from a ring
    // rather than from a disc.
    ring.addEllipse(QRectF(0, 0, side, side).adjusted(6, 6, -6, -6));
    QPainterPathStroker stroker;
    stroker.setWidth(14);
    return stroker.createStroke(ring);
}

QString glowKey(qreal side) {
    // The key depends on the side, so each orb size has its own glow, and prepare() and paint()
    // use the same key. A side of 60 gives "orb-glow/60".
    return QStringLiteral("orb-glow/%1").arg(side);
}

} // namespace

LiquidOrb::LiquidOrb(const QColor& tint, QWidget* parent) : QWidget(parent), colour(tint) {
    hideFromAccessibility(this);
    new Backdrop(
        this, [this](QPainter& painter, const QRectF& rect) { paintShadow(painter, rect, colour); },
        Shadows::reach(orbShadow(tint)));
}

void LiquidOrb::paint(QPainter& painter, const QRectF& frame, const QColor& tint) {
    const QRectF circle = inscribed(frame);
    // An empty frame draws nothing.
    if (circle.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlight sits up and to the left; the gradient's reach is fixed, not the frame's.
    QRadialGradient fill(frame.left() + 0.25 * frame.width(), frame.top() + 0.18 * frame.height(),
                         230);
    fill.setColorAt(0, Palette::alpha(Palette::white, 0.85));
    fill.setColorAt(0.5, Palette::alpha(tint, 0.12));
    fill.setColorAt(1, Palette::alpha(tint, 0.40));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);

    painter.save();
    QPainterPath inside;
    inside.addEllipse(circle);
    // The clip keeps the blurred glow inside the sphere.
    painter.setClipPath(inside, Qt::IntersectClip);
    // glowRing is built at the origin, so it is moved to the circle's corner.
    painter.translate(circle.topLeft());
    Shadows::paintPath(painter, glowRing(circle.width()), glowKey(circle.width()), glowStyle());
    painter.restore();

    QLinearGradient rim(circle.topLeft(), circle.bottomRight());
    rim.setColorAt(0, Palette::white);
    rim.setColorAt(0.5, Palette::alpha(Palette::white, 0.06));
    rim.setColorAt(1, Palette::alpha(Palette::white, 0.70));
    painter.setPen(QPen(QBrush(rim), 1.2));
    painter.setBrush(Qt::NoBrush);
    // An inset of half the 1.2 pen width keeps the rim inside the circle.
    painter.drawEllipse(circle.adjusted(0.6, 0.6, -0.6, -0.6));
    painter.restore();
}

void LiquidOrb::paintShadow(QPainter& painter, const QRectF& frame, const QColor& tint) {
    const QRectF circle = inscribed(frame);
    if (!circle.isEmpty())
        Shadows::paintEllipse(painter, circle, orbShadow(tint));
}

void LiquidOrb::prepare(const QSizeF& frame, const QColor& tint, qreal ratio) {
    const QSizeF circle = inscribed(QRectF(QPointF(0, 0), frame)).size();
    if (circle.isEmpty())
        return;
    Shadows::prepareEllipse(circle, orbShadow(tint), ratio);
    // The same circle size and key as paint() uses, so the first paint can find what was made
    // here.
    Shadows::preparePath(glowRing(circle.width()), glowKey(circle.width()), glowStyle(), ratio);
}

void LiquidOrb::resizeEvent(QResizeEvent*) {
    // Once shown, a paint follows the resize at once.
    if (!isVisible())
        prepare(size(), colour, devicePixelRatioF());
}

void LiquidOrb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), colour);
}

} // namespace kestrin
