#include "design/Shadows.h"

#include "design/Palette.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace kestrin::Shadows {

namespace {

// Box widths whose three passes approximate a Gaussian of `sigma`.
std::array<int, 3> boxesFor(qreal sigma) {
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) /
        (-4 * lower - 4);
    const int lowerCount = int(std::round(m));
    std::array<int, 3> sizes{};
    for (int i = 0; i < passes; ++i)
        sizes[size_t(i)] = i < lowerCount ? lower : upper;
    return sizes;
}

// One box pass along a line of `count` samples `step` apart; outside the line counts as empty.
void boxLine(uchar* line, int count, int step, int radius, std::vector<int>& scratch) {
    scratch.assign(size_t(count), 0);
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i < qMin(radius, count); ++i)
        sum += line[i * step];
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        const int leaving = i - radius - 1;
        if (entering < count)
            sum += line[entering * step];
        if (leaving >= 0)
            sum -= line[leaving * step];
        scratch[size_t(i)] = sum;
    }
    for (int i = 0; i < count; ++i)
        line[i * step] = uchar((scratch[size_t(i)] + width / 2) / width);
}

QCache<QString, QImage>& cache() {
    // Cost in kilobytes: about 24 MB of shadows at most.
    static QCache<QString, QImage> images(24 * 1024);
    return images;
}

qreal deviceRatio(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatio() : 1.0;
}

QString styleKey(const ShadowStyle& style, qreal ratio) {
    return QStringLiteral("%1/%2/%3").arg(style.colour.rgba(), 0, 16).arg(style.radius).arg(ratio);
}

// The blurred silhouette of `path` (in points, at the origin of its bounds) in `style`'s colour.
// The image's origin lies reach() above and left of the path's bounds.
QImage render(const QPainterPath& path, const ShadowStyle& style, qreal ratio) {
    const qreal spread = std::ceil(style.radius * 3);
    const QRectF bounds = path.boundingRect();
    const QSize size(int(std::ceil((bounds.width() + 2 * spread) * ratio)) + 2,
                     int(std::ceil((bounds.height() + 2 * spread) * ratio)) + 2);
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.translate(spread - bounds.left(), spread - bounds.top());
        painter.fillPath(path, Palette::black);
    }
    blur(mask.bits(), mask.width(), mask.height(), int(mask.bytesPerLine()), style.radius * ratio);
    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    const QRgb colour = style.colour.rgba();
    const int red = qRed(colour), green = qGreen(colour), blue = qBlue(colour);
    const int alpha = qAlpha(colour);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* from = mask.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int a = from[x] * alpha / 255;
            to[x] = qRgba(red * a / 255, green * a / 255, blue * a / 255, a);
        }
    }
    shadow.setDevicePixelRatio(ratio);
    return shadow;
}

void paintCached(QPainter& painter, const QPainterPath& path, const QString& shapeKey,
                 const ShadowStyle& style) {
    if (style.colour.alpha() == 0 || path.isEmpty())
        return;
    const qreal ratio = deviceRatio(painter);
    const QString key = shapeKey + u'|' + styleKey(style, ratio);
    const QImage* image = cache().object(key);
    QImage made;
    if (!image) {
        made = render(path, style, ratio);
        image = &made;
        const int cost = qMax<qsizetype>(1, made.sizeInBytes() / 1024);
        if (cost < cache().maxCost())
            cache().insert(key, new QImage(made), int(cost));
    }
    const qreal spread = std::ceil(style.radius * 3);
    const QRectF bounds = path.boundingRect();
    painter.drawImage(bounds.topLeft() + style.offset - QPointF(spread, spread), *image);
}

} // namespace

QMarginsF reach(const ShadowStyle& style) {
    const qreal spread = std::ceil(style.radius * 3) + 1;
    return QMarginsF(spread - style.offset.x(), spread - style.offset.y(),
                     spread + style.offset.x(), spread + style.offset.y());
}

void blur(uchar* pixels, int width, int height, int stride, qreal sigma) {
    if (sigma < 0.5 || width <= 0 || height <= 0)
        return;
    std::vector<int> scratch;
    for (const int box : boxesFor(sigma)) {
        const int radius = (box - 1) / 2;
        if (radius <= 0)
            continue;
        for (int y = 0; y < height; ++y)
            boxLine(pixels + qsizetype(y) * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x)
            boxLine(pixels + x, height, stride, radius, scratch);
    }
}

void paintRoundedRect(QPainter& painter, const QRectF& rect, qreal corner,
                      const ShadowStyle& style) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), rect.size()), corner, corner);
    const QString key =
        QStringLiteral("rr/%1x%2/%3").arg(rect.width()).arg(rect.height()).arg(corner);
    painter.save();
    painter.translate(rect.topLeft());
    paintCached(painter, path, key, style);
    painter.restore();
}

void paintEllipse(QPainter& painter, const QRectF& rect, const ShadowStyle& style) {
    QPainterPath path;
    path.addEllipse(QRectF(QPointF(0, 0), rect.size()));
    const QString key = QStringLiteral("el/%1x%2").arg(rect.width()).arg(rect.height());
    painter.save();
    painter.translate(rect.topLeft());
    paintCached(painter, path, key, style);
    painter.restore();
}

void paintPath(QPainter& painter, const QPainterPath& path, const QString& key,
               const ShadowStyle& style) {
    paintCached(painter, path, QStringLiteral("path/") + key, style);
}

} // namespace kestrin::Shadows
