#include "design/Glass.h"

#include "design/Backdrop.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/Shadows.h"
#include "design/Spring.h"
#include "platform/AccessibilitySettings.h"

#include <QCache>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace kestrin {

namespace {

const ShadowStyle restingShadow{Palette::alpha(Palette::black, 0.05), 16, {0, 8}};
const ShadowStyle hoverShadow{Palette::alpha(Palette::black, 0.09), 22, {0, 13}};

} // namespace

Glass::Glass(QWidget* parent)
    : QWidget(parent), layout(new QVBoxLayout(this)), backdrop(nullptr),
      hover(new Spring(0.5, 0.8, this)) {
    layout->setContentsMargins(Metrics::glassPadding, Metrics::glassPadding, Metrics::glassPadding,
                               Metrics::glassPadding);
    layout->setSpacing(0);
    QMarginsF reach = Shadows::reach(hoverShadow);
    reach.setTop(reach.top() + Metrics::glassLift);
    backdrop = new Backdrop(
        this, [this](QPainter& painter, const QRectF& rect) { paintBehind(painter, rect); }, reach);
    connect(hover, &Spring::valueChanged, this, [this] {
        applyLift();
        backdrop->update();
    });
    connect(&AccessibilitySettings::instance(), &AccessibilitySettings::changed, this, [this] {
        hover->moveTo(hover->target(), false);
        applyLift();
        backdrop->update();
    });
}

Glass* Glass::around(QWidget* content, QWidget* parent) {
    auto* panel = new Glass(parent);
    panel->column()->addWidget(content);
    return panel;
}

void Glass::resizeEvent(QResizeEvent* event) {
    // Before the panel is first shown, its resting shadow is made off the GUI thread while the
    // rest of the window is laid out; once shown, a paint follows the resize at once.
    if (!isVisible())
        Shadows::prepareRoundedRect(size(), Metrics::glassRadius, restingShadow,
                                    devicePixelRatioF());
    QWidget::resizeEvent(event);
}

qreal Glass::lift() const {
    if (AccessibilitySettings::instance().reduceMotion())
        return 0;
    return Metrics::glassLift * qBound<qreal>(0, hover->value(), 1.5);
}

qreal Glass::hoverProgress() const {
    return qBound<qreal>(0, hover->value(), 1);
}

void Glass::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QWidget::enterEvent(event);
}

void Glass::leaveEvent(QEvent* event) {
    setHovering(false);
    QWidget::leaveEvent(event);
}

void Glass::setHovering(bool hover) {
    if (hover == hovering)
        return;
    hovering = hover;
    this->hover->moveTo(hovering ? 1.0 : 0.0, !AccessibilitySettings::instance().reduceMotion());
}

void Glass::applyLift() {
    // The content rises with the panel, in whole pixels.
    const int pixels = int(std::lround(lift()));
    if (pixels == liftedBy)
        return;
    liftedBy = pixels;
    layout->setContentsMargins(Metrics::glassPadding, Metrics::glassPadding - pixels,
                               Metrics::glassPadding, Metrics::glassPadding + pixels);
}

namespace {

// Panels of a screen repeat their sizes (a list's cards, a form's fields), and every repaint of a
// part of the screen paints the panels beneath it again: a panel's frost and rim are drawn once
// per size into an image kept here, and copied from it since. Panels larger than a screen are
// drawn directly, and so is a size the first time it is painted: a window's first frame shows
// each panel once, and making its image then would only add a large fresh buffer to that frame.
constexpr qsizetype glassCacheLargest = 1600 * 1000;
QCache<QString, QImage>& glassImages() {
    // Cost in kilobytes: about 16 MB of panels at most.
    static QCache<QString, QImage> images(16 * 1024);
    return images;
}

// The keys painted once without an image; the second paint of a key makes its image.
QCache<QString, bool>& glassSeen() {
    static QCache<QString, bool> seen(512);
    return seen;
}

bool glassWhole(qreal value) {
    return std::abs(value - std::round(value)) < 1e-6;
}

// Paints what `draw` paints of `rect` (reaching `margins` beyond it): from the image made for
// the same key where copying it gives the same pixels (whole device pixels, no scaling, full
// opacity, plain blending), directly otherwise.
void paintThroughImage(QPainter& painter, const QRectF& rect, const QMarginsF& margins,
                       const QString& key,
                       const std::function<void(QPainter&, const QRectF&)>& draw) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QRectF area = rect.marginsAdded(margins);
    const QTransform& transform = painter.deviceTransform();
    const QPointF at = transform.map(area.topLeft());
    const qreal width = area.width() * ratio;
    const qreal height = area.height() * ratio;
    const bool copyable = transform.type() <= QTransform::TxScale && transform.m11() == ratio &&
                          transform.m22() == ratio && glassWhole(at.x()) && glassWhole(at.y()) &&
                          glassWhole(width) && glassWhole(height) &&
                          glassWhole(margins.left() * ratio) && glassWhole(margins.top() * ratio) &&
                          width >= 1 && height >= 1 && width * height <= glassCacheLargest &&
                          painter.opacity() == 1.0 &&
                          painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!copyable) {
        draw(painter, rect);
        return;
    }
    const QString fullKey = key + u'/' + QString::number(ratio);
    const QImage* image = glassImages().object(fullKey);
    if (!image && !glassSeen().contains(fullKey)) {
        glassSeen().insert(fullKey, new bool(true));
        draw(painter, rect);
        return;
    }
    if (!image) {
        auto* made = new QImage(int(std::round(width)), int(std::round(height)),
                                QImage::Format_ARGB32_Premultiplied);
        made->setDevicePixelRatio(ratio);
        made->fill(Qt::transparent);
        {
            QPainter onImage(made);
            draw(onImage, QRectF(QPointF(margins.left(), margins.top()), rect.size()));
        }
        const int cost = int(std::max<qsizetype>(1, made->sizeInBytes() / 1024));
        if (!glassImages().insert(fullKey, made, cost)) {
            // Larger than the whole cache (and deleted by it): drawn directly.
            draw(painter, rect);
            return;
        }
        image = made;
    }
    painter.drawImage(area.topLeft(), *image);
}

void drawPanel(QPainter& painter, const QRectF& rect, qreal radius, bool opaque) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    if (opaque) {
        painter.fillPath(shape, Palette::opaqueSurface);
    } else {
        // The material: a faint frost; what lies behind (the soft background) shows through
        // the tint as a blur of it would.
        painter.fillPath(shape, Palette::alpha(Palette::ink, 0.035));
        painter.fillPath(shape, Palette::alpha(Palette::panelSurface, 0.72));
    }
    QLinearGradient rim(rect.topLeft(), rect.bottomRight());
    rim.setColorAt(0, Palette::glassEdge);
    rim.setColorAt(0.5, Palette::alpha(Palette::glassEdge, 0.45));
    rim.setColorAt(1, Palette::alpha(Palette::glassEdge, 0.75));
    QPainterPath edge;
    const qreal inset = Metrics::hairline / 2;
    edge.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset,
                        radius - inset);
    painter.setPen(QPen(QBrush(rim), Metrics::hairline));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
    painter.restore();
}

} // namespace

void Glass::paintBehind(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.translate(0, -lift());
    const qreal progress = hoverProgress();
    const bool opaque = AccessibilitySettings::instance().reduceTransparency();
    if (progress == 0 || progress == 1) {
        // At rest or fully hovered (not while the shadows cross-fade), the shadow and the panel
        // are one image per size, copied at each paint.
        const ShadowStyle& shadow = progress == 0 ? restingShadow : hoverShadow;
        const QString key = QStringLiteral("behind/%1x%2/%3/%4")
                                .arg(rect.width())
                                .arg(rect.height())
                                .arg(progress == 0 ? 0 : 1)
                                .arg(opaque ? 1 : 0);
        paintThroughImage(painter, rect, Shadows::reach(shadow), key,
                          [&](QPainter& on, const QRectF& shape) {
                              Shadows::paintRoundedRect(on, shape, Metrics::glassRadius, shadow);
                              drawPanel(on, shape, Metrics::glassRadius, opaque);
                          });
        painter.restore();
        return;
    }
    const qreal opacity = painter.opacity();
    if (progress < 1) {
        painter.setOpacity(opacity * (1 - progress));
        Shadows::paintRoundedRect(painter, rect, Metrics::glassRadius, restingShadow);
    }
    if (progress > 0) {
        painter.setOpacity(opacity * progress);
        Shadows::paintRoundedRect(painter, rect, Metrics::glassRadius, hoverShadow);
    }
    painter.setOpacity(opacity);
    paintPanel(painter, rect, Metrics::glassRadius, opaque);
    painter.restore();
}

void Glass::paintPanel(QPainter& painter, const QRectF& rect, qreal radius, bool opaque) {
    const QString key = QStringLiteral("panel/%1x%2/%3/%4")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(radius)
                            .arg(opaque ? 1 : 0);
    paintThroughImage(painter, rect, QMarginsF(), key, [&](QPainter& on, const QRectF& shape) {
        drawPanel(on, shape, radius, opaque);
    });
}

} // namespace kestrin
