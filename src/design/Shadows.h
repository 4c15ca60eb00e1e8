#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrin {

// A soft drop shadow: its colour (with opacity), blur radius in points and offset (y down).
struct ShadowStyle {
    QColor colour;
    qreal radius = 0;
    QPointF offset;
};

// Shadows are blurred once per shape, size and style and kept in a shared cache, so painting one
// costs a few image copies. A rounded rectangle's shadow is a nine-patch: the shadow of a shape
// just large enough for its corners and the blur, with its middle row and column stretched over
// the rest, so that its cost does not grow with the panel (a glass card 20,000 points high costs
// what a small one does).
namespace Shadows {

// How far beyond its shape a shadow reaches on each side, offset included.
QMarginsF reach(const ShadowStyle& style);

// The shadow of a rounded rectangle (a capsule when `corner` is half its height).
void paintRoundedRect(QPainter& painter, const QRectF& rect, qreal corner,
                      const ShadowStyle& style);
// The shadow of an ellipse filling `rect`.
void paintEllipse(QPainter& painter, const QRectF& rect, const ShadowStyle& style);
// The shadow of any path; `key` names the path's shape for the cache.
void paintPath(QPainter& painter, const QPainterPath& path, const QString& key,
               const ShadowStyle& style);

// Start making, on a worker thread, the shadow that the matching paint call draws for a shape of
// `size` on a device of `ratio`, so that the first paint of it finds it made (or waits for it
// rather than making it a second time). For widgets that know their shadow before they paint.
void prepareRoundedRect(const QSizeF& size, qreal corner, const ShadowStyle& style, qreal ratio);
void prepareEllipse(const QSizeF& size, const ShadowStyle& style, qreal ratio);
void preparePath(const QPainterPath& path, const QString& key, const ShadowStyle& style,
                 qreal ratio);

// A Gaussian-like blur (three box passes) of an 8-bit coverage buffer, in place; `sigma` in pixels.
void blur(uchar* pixels, int width, int height, int stride, qreal sigma);

} // namespace Shadows

} // namespace kestrin
