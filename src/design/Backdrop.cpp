#include "design/Backdrop.h"

#include "design/Atmosphere.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace kestrin {

namespace {

const char* const hostProperty = "kestrinBackdropHost";

// Paints a host's backdrops at the start of its paint event.
class HostPainter : public QObject {
public:
    explicit HostPainter(QWidget* host) : QObject(host) { host->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The window's background paints the backdrops over its lights itself.
        if (widget->findChild<Atmosphere*>(QString(), Qt::FindDirectChildrenOnly))
            return false;
        QPainter painter(widget);
        painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        Backdrop::paintChildren(widget, painter);
        return false;
    }
};

} // namespace

Backdrop::Backdrop(QWidget* owner, Painter paint, const QMarginsF& reach)
    : QObject(owner), owner(owner), paint(std::move(paint)), margins(reach) {
    setObjectName(QStringLiteral("kestrin-backdrop"));
    owner->installEventFilter(this);
    watchHost();
}

void Backdrop::setReach(const QMarginsF& reach) {
    if (reach == margins)
        return;
    update();
    margins = reach;
    update();
}

QRect Backdrop::area() const {
    return QRectF(owner->geometry()).marginsAdded(margins).toAlignedRect();
}

void Backdrop::update() {
    if (!host)
        return;
    host->update(area());
    if (painted.isValid() && painted != area())
        host->update(painted);
    painted = area();
}

void Backdrop::watchHost() {
    QWidget* parent = owner->parentWidget();
    if (parent == host)
        return;
    host = parent;
    if (host && !host->property(hostProperty).toBool()) {
        host->setProperty(hostProperty, true);
        new HostPainter(host);
    }
}

bool Backdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner) {
        switch (event->type()) {
        case QEvent::ParentChange:
            watchHost();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // The parent repaints the widget's own rectangle; the part around it is ours.
            update();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// The part of the painter's device being painted, in the painter's coordinates; empty when it
// cannot be told (everything is painted then).
QRectF paintedPart(const QPainter& painter) {
    QRectF part;
    if (const QPaintEngine* engine = painter.paintEngine()) {
        const QRegion system = engine->systemClip();
        if (!system.isEmpty()) {
            bool invertible = false;
            const QTransform toLogical = painter.deviceTransform().inverted(&invertible);
            if (invertible)
                part = toLogical.mapRect(QRectF(system.boundingRect()));
        }
    }
    if (painter.hasClipping()) {
        const QRectF clip = painter.clipBoundingRect();
        part = part.isEmpty() ? clip : part.intersected(clip);
        if (part.isEmpty())
            part = QRectF(clip.topLeft(), QSizeF(0, 0)); // nothing at all to paint
    }
    return part;
}

} // namespace

void Backdrop::paintChildren(QWidget* host, QPainter& painter) {
    // A repaint of a few cells must not draw every panel of the screen beneath them: the
    // panels outside the painted part are left out (the clip would discard them anyway, after
    // their shapes were filled).
    const QRectF part = paintedPart(painter);
    const bool everything = part.isNull() && !painter.hasClipping();
    for (QObject* child : host->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        auto* backdrop = widget->findChild<Backdrop*>(QStringLiteral("kestrin-backdrop"),
                                                      Qt::FindDirectChildrenOnly);
        if (!backdrop || !backdrop->paint)
            continue;
        if (!everything && !part.intersects(QRectF(backdrop->area())))
            continue;
        painter.save();
        backdrop->paint(painter, QRectF(widget->geometry()));
        painter.restore();
        backdrop->painted = backdrop->area();
    }
}

} // namespace kestrin
