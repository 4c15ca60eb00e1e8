#include "athlete/AthleteHeroPortrait.h"

#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "state/AppLanguage.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace kestrin {

namespace {
constexpr qreal placeholderWidth = 180;
constexpr qreal placeholderHeight = 260;
} // namespace

AthleteHeroPortrait::AthleteHeroPortrait(std::optional<QImage> photo, QWidget* parent)
    : QWidget(parent), image(std::move(photo)) {
    setObjectName(QStringLiteral("athlete-hero-portrait"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    refreshName();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { refreshName(); });
}

void AthleteHeroPortrait::setPhoto(std::optional<QImage> photo) {
    if (photo && photo->isNull())
        photo.reset();
    image = std::move(photo);
    refreshName();
    update();
}

void AthleteHeroPortrait::refreshName() {
    setAccessibleName(image ? L("Your profile portrait") : L("No profile portrait"));
}

QRectF AthleteHeroPortrait::photoRect(QSizeF photoSize, QSizeF space) {
    if (photoSize.isEmpty() || space.isEmpty())
        return {};
    const QSizeF fitted = photoSize.scaled(space, Qt::KeepAspectRatio);
    return {QPointF((space.width() - fitted.width()) / 2, space.height() - fitted.height()),
            fitted};
}

QRectF AthleteHeroPortrait::placeholderFrame(QSizeF space) {
    const qreal width = qMax<qreal>(0, qMin(space.width(), placeholderWidth));
    return {QPointF((space.width() - width) / 2, space.height() - placeholderHeight),
            QSizeF(width, placeholderHeight)};
}

void AthleteHeroPortrait::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (image)
        paintPhoto(painter);
    else
        paintPlaceholder(painter);
}

void AthleteHeroPortrait::paintPhoto(QPainter& painter) {
    const QRectF target = photoRect(QSizeF(image->size()), QSizeF(size()));
    if (target.isEmpty())
        return;
    // The photo and its two fades go through a layer of the widget's size, so that both masks
    // are measured on the offered space rather than on the photo.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        layerPainter.drawImage(target, *image);
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const QRectF space(rect());
        QLinearGradient bottom(space.topLeft(), space.bottomLeft());
        bottom.setColorAt(0, Palette::black);
        bottom.setColorAt(0.78, Palette::black);
        bottom.setColorAt(1, Qt::transparent);
        layerPainter.fillRect(space, bottom);
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        QLinearGradient leading(rightToLeft ? space.topRight() : space.topLeft(),
                                rightToLeft ? space.topLeft() : space.topRight());
        leading.setColorAt(0, Qt::transparent);
        leading.setColorAt(0.18, Palette::black);
        leading.setColorAt(1, Palette::black);
        layerPainter.fillRect(space, leading);
    }
    painter.drawImage(QPointF(0, 0), layer);
}

void AthleteHeroPortrait::paintPlaceholder(QPainter& painter) {
    const QRectF frame = placeholderFrame(QSizeF(size()));
    // The symbol's artwork is square: scaled to fit the frame, centred in it.
    const qreal side = qMin(frame.width(), frame.height());
    if (side < 1)
        return;
    const QRectF symbol(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const QPixmap pixmap =
        SymbolIcon::pixmap(QStringLiteral("person.fill"), Palette::alpha(Palette::muted, 0.2),
                           int(std::lround(side)), devicePixelRatioF());
    painter.drawPixmap(symbol, pixmap, QRectF(pixmap.rect()));
}

} // namespace kestrin
