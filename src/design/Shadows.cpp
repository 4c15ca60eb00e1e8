#include "design/Shadows.h"

#include "design/Palette.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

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

// The made shadows, and those being made on a worker thread; both only under the lock, since
// prepared shadows are made and kept off the GUI thread.
struct Store {
    QMutex lock;
    // Cost in kilobytes: about 24 MB of shadows at most.
    QCache<QString, QImage> images{24 * 1024};
    QHash<QString, QFuture<QImage>> making;
};

Store& store() {
    static Store shared;
    return shared;
}

// How far the blur of `sigma` carries a change, in pixels: the sum of its box passes' radii.
int blurReach(qreal sigma) {
    if (sigma < 0.5)
        return 0;
    int reach = 0;
    for (const int box : boxesFor(sigma))
        reach += (box - 1) / 2;
    return reach;
}

qreal deviceRatio(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatio() : 1.0;
}

// The cache's key of a shape's shadow in `style` on a device of `ratio`.
QString shadowKey(const QString& shapeKey, const ShadowStyle& style, qreal ratio) {
    return shapeKey + u'|' +
           QStringLiteral("%1/%2/%3").arg(style.colour.rgba(), 0, 16).arg(style.radius).arg(ratio);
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

// Keeps a made shadow; one a worker made is no longer being made.
void keepMade(const QString& key, const QImage& made) {
    const int cost = int(qMax<qsizetype>(1, made.sizeInBytes() / 1024));
    Store& shared = store();
    const QMutexLocker locked(&shared.lock);
    if (cost < shared.images.maxCost())
        shared.images.insert(key, new QImage(made), cost);
    shared.making.remove(key);
}

// The shadow image of `path` in `style`, from the cache, from the worker making it, or made
// here and kept.
QImage cachedShadow(const QPainterPath& path, const QString& shapeKey, const ShadowStyle& style,
                    qreal ratio) {
    const QString key = shadowKey(shapeKey, style, ratio);
    QFuture<QImage> making;
    {
        Store& shared = store();
        const QMutexLocker locked(&shared.lock);
        if (const QImage* image = shared.images.object(key))
            return *image;
        making = shared.making.value(key);
    }
    // Waiting runs the work here if no worker has started it yet.
    if (making.isValid())
        return making.result();
    QImage made = render(path, style, ratio);
    keepMade(key, made);
    return made;
}

// Starts making the shadow of `path` on a worker thread unless it is made or being made.
void prepareShadow(const QPainterPath& path, const QString& shapeKey, const ShadowStyle& style,
                   qreal ratio) {
    if (style.colour.alpha() == 0 || path.isEmpty() || ratio <= 0)
        return;
    const QString key = shadowKey(shapeKey, style, ratio);
    Store& shared = store();
    const QMutexLocker locked(&shared.lock);
    if (shared.images.contains(key) || shared.making.contains(key))
        return;
    shared.making.insert(key, QtConcurrent::run([path, style, ratio, key] {
                             QImage made = render(path, style, ratio);
                             keepMade(key, made);
                             return made;
                         }));
}

void paintCached(QPainter& painter, const QPainterPath& path, const QString& shapeKey,
                 const ShadowStyle& style) {
    if (style.colour.alpha() == 0 || path.isEmpty())
        return;
    const QImage image = cachedShadow(path, shapeKey, style, deviceRatio(painter));
    const qreal spread = std::ceil(style.radius * 3);
    const QRectF bounds = path.boundingRect();
    painter.drawImage(bounds.topLeft() + style.offset - QPointF(spread, spread), image);
}

// How many device pixels of a side `length` long (in device pixels) a rounded rectangle's
// shadow can leave out: along a side, past its corners and the blur's reach of them, every line
// of the shadow is the same, so the shadow of the shorter shape drawn with one line repeated is
// the shadow of the longer one.
int repeatable(qreal length, int keep) {
    const qreal cut = std::floor(length - 2 * keep);
    return cut >= 1 ? int(cut) : 0;
}

// The three parts of a stretch of `whole` source pixels whose pixel `middle` stands for
// `1 + repeat` pixels: before it, it, after it.
struct Slice {
    int from;
    int length;
    int shown;
};
std::array<Slice, 3> slices(int whole, int middle, int repeat) {
    if (repeat == 0)
        return {Slice{0, whole, whole}, Slice{0, 0, 0}, Slice{0, 0, 0}};
    return {Slice{0, middle, middle}, Slice{middle, 1, 1 + repeat},
            Slice{middle + 1, whole - middle - 1, whole - middle - 1}};
}

// A rounded rectangle's shadow as a nine-patch: the shadow of a shape no longer than its corners
// and the blur's reach need, whose middle row and column are drawn stretched over what the real
// shape has more. Its cost and its image do not grow with the panel.
struct NinePatch {
    int repeatX;
    int repeatY;
    QSizeF core;
    QPainterPath path;
    QString key;
};

NinePatch ninePatch(const QSizeF& size, qreal corner, const ShadowStyle& style, qreal ratio) {
    NinePatch patch;
    const int keep = int(std::ceil(corner * ratio)) + blurReach(style.radius * ratio) + 4;
    patch.repeatX = repeatable(size.width() * ratio, keep);
    patch.repeatY = repeatable(size.height() * ratio, keep);
    patch.core =
        QSizeF(size.width() - patch.repeatX / ratio, size.height() - patch.repeatY / ratio);
    patch.path.addRoundedRect(QRectF(QPointF(0, 0), patch.core), corner, corner);
    patch.key =
        QStringLiteral("rr/%1x%2/%3").arg(patch.core.width()).arg(patch.core.height()).arg(corner);
    return patch;
}

QPainterPath ellipse(const QSizeF& size) {
    QPainterPath path;
    path.addEllipse(QRectF(QPointF(0, 0), size));
    return path;
}

QString ellipseKey(const QSizeF& size) {
    return QStringLiteral("el/%1x%2").arg(size.width()).arg(size.height());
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

void prepareRoundedRect(const QSizeF& size, qreal corner, const ShadowStyle& style, qreal ratio) {
    if (size.isEmpty() || ratio <= 0)
        return;
    const NinePatch patch = ninePatch(size, corner, style, ratio);
    prepareShadow(patch.path, patch.key, style, ratio);
}

void prepareEllipse(const QSizeF& size, const ShadowStyle& style, qreal ratio) {
    prepareShadow(ellipse(size), ellipseKey(size), style, ratio);
}

void preparePath(const QPainterPath& path, const QString& key, const ShadowStyle& style,
                 qreal ratio) {
    prepareShadow(path, QStringLiteral("path/") + key, style, ratio);
}

void paintRoundedRect(QPainter& painter, const QRectF& rect, qreal corner,
                      const ShadowStyle& style) {
    if (style.colour.alpha() == 0 || rect.isEmpty())
        return;
    const qreal ratio = deviceRatio(painter);
    const NinePatch patch = ninePatch(rect.size(), corner, style, ratio);
    const int repeatX = patch.repeatX;
    const int repeatY = patch.repeatY;
    const QSizeF core = patch.core;
    const QImage image = cachedShadow(patch.path, patch.key, style, ratio);

    const qreal spread = std::ceil(style.radius * 3);
    const QPointF origin = rect.topLeft() + style.offset - QPointF(spread, spread);
    if (repeatX == 0 && repeatY == 0) {
        painter.drawImage(origin, image);
        return;
    }
    // The middle lines lie in the shape's straight stretch, past every corner's blur.
    const auto columns =
        slices(image.width(), int(std::floor((spread + core.width() / 2) * ratio)), repeatX);
    const auto lines =
        slices(image.height(), int(std::floor((spread + core.height() / 2) * ratio)), repeatY);
    painter.save();
    // Lines repeated as they are, with no seams between the pieces.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (ratio == 1 && painter.transform().type() <= QTransform::TxTranslate) {
        // The corners are copied; the stretched pieces are filled with their one line as a
        // pattern, which is as cheap as a plain fill however long the sides are.
        qreal y = origin.y();
        for (const Slice& line : lines) {
            qreal x = origin.x();
            for (const Slice& column : columns) {
                if (line.length > 0 && column.length > 0) {
                    const QRectF target(x, y, column.shown, line.shown);
                    const QRect source(column.from, line.from, column.length, line.length);
                    if (column.shown == column.length && line.shown == line.length) {
                        painter.drawImage(target.topLeft(), image, source);
                    } else if (source.width() == 1 && source.height() == 1) {
                        // The middle is one colour: a plain fill.
                        QColor middle;
                        middle.setRgba(qUnpremultiply(image.pixel(source.topLeft())));
                        painter.fillRect(target, middle);
                    } else {
                        painter.setBrushOrigin(target.topLeft());
                        painter.fillRect(target, QBrush(image.copy(source)));
                    }
                }
                x += column.shown;
            }
            y += line.shown;
        }
        painter.restore();
        return;
    }
    qreal y = origin.y();
    for (const Slice& line : lines) {
        qreal x = origin.x();
        for (const Slice& column : columns) {
            if (line.length > 0 && column.length > 0) {
                painter.drawImage(QRectF(x, y, column.shown / ratio, line.shown / ratio), image,
                                  QRectF(column.from, line.from, column.length, line.length));
            }
            x += column.shown / ratio;
        }
        y += line.shown / ratio;
    }
    painter.restore();
}

void paintEllipse(QPainter& painter, const QRectF& rect, const ShadowStyle& style) {
    painter.save();
    painter.translate(rect.topLeft());
    paintCached(painter, ellipse(rect.size()), ellipseKey(rect.size()), style);
    painter.restore();
}

void paintPath(QPainter& painter, const QPainterPath& path, const QString& key,
               const ShadowStyle& style) {
    paintCached(painter, path, QStringLiteral("path/") + key, style);
}

} // namespace kestrin::Shadows
