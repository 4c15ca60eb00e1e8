#include "design/SymbolIcon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace kestrin {

namespace {

QString pathOf(const QString& name) {
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

// The symbol's coverage from its black-and-white artwork, painted in `colour`.
QImage renderSymbol(const QString& name, const QColor& colour, int side) {
    QSvgRenderer renderer(pathOf(name));
    if (!renderer.isValid())
        return {};
    QImage art(side, side, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    {
        QPainter painter(&art);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    const QRgb tint = colour.rgba();
    const int red = qRed(tint), green = qGreen(tint), blue = qBlue(tint), alpha = qAlpha(tint);
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = from[x];
            // Dark parts cover, light parts are holes.
            const int darkness = 255 - qGray(pixel);
            const int a = qAlpha(pixel) * darkness / 255 * alpha / 255;
            to[x] = qRgba(red * a / 255, green * a / 255, blue * a / 255, a);
        }
    }
    return out;
}

} // namespace

QPixmap SymbolIcon::pixmap(const QString& name, const QColor& colour, int size,
                           qreal devicePixelRatio) {
    if (size <= 0 || !exists(name))
        return {};
    const int side = qMax(1, int(std::lround(size * devicePixelRatio)));
    const QString key = QStringLiteral("kestrin-symbol/%1/%2/%3")
                            .arg(name)
                            .arg(colour.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(side);
    QPixmap result;
    if (!QPixmapCache::find(key, &result)) {
        result = QPixmap::fromImage(renderSymbol(name, colour, side));
        QPixmapCache::insert(key, result);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon SymbolIcon::icon(const QString& name, const QColor& colour, int size) {
    if (!exists(name))
        return {};
    QIcon result;
    for (const qreal ratio : {1.0, 2.0})
        result.addPixmap(pixmap(name, colour, size, ratio));
    return result;
}

bool SymbolIcon::exists(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && QFile::exists(pathOf(name));
}

QStringList SymbolIcon::names() {
    QStringList result;
    const auto files = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
    for (const QString& file : files)
        result.append(file.chopped(4));
    result.sort();
    return result;
}

} // namespace kestrin
