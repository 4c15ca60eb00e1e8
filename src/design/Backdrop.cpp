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
// The backdrops a host paints for widgets deeper than its children (Backdrop::liftBy).
const char* const liftedProperty = "kestrinLiftedBackdrops";

QList<QPointer<Backdrop>> liftedInto(const QWidget* host) {
    return host->property(liftedProperty).value<QList<QPointer<Backdrop>>>();
}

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

QRect Backdrop::ownerRect() const {
    if (!lifted || !host)
        return owner->geometry();
    return QRect(owner->mapTo(host, QPoint(0, 0)), owner->size());
}

QRect Backdrop::area() const {
    return QRectF(ownerRect()).marginsAdded(margins).toAlignedRect();
}

void Backdrop::liftBy(int levels) {
    if (levels == lifted)
        return;
    update();
    lifted = levels;
    watchHost();
    update();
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
    QList<QPointer<QWidget>> passed;
    for (int level = 0; level < lifted && parent; ++level) {
        passed.append(parent);
        parent = parent->parentWidget();
    }
    // A lifted backdrop follows the parents between as they move, change or go.
    for (const auto& widget : std::as_const(between))
        if (widget && !passed.contains(widget))
            widget->removeEventFilter(this);
    for (const auto& widget : std::as_const(passed))
        if (!between.contains(widget))
            widget->installEventFilter(this);
    between = passed;
    if (parent == host)
        return;
    if (host) {
        auto list = liftedInto(host);
        if (list.removeAll(this) > 0)
            host->setProperty(liftedProperty, QVariant::fromValue(list));
    }
    host = parent;
    if (host && lifted) {
        auto list = liftedInto(host);
        list.removeAll(nullptr);
        list.append(this);
        host->setProperty(liftedProperty, QVariant::fromValue(list));
    }
    if (host && !host->property(hostProperty).toBool()) {
        host->setProperty(hostProperty, true);
        new HostPainter(host);
    }
}

bool Backdrop::eventFilter(QObject* watched, QEvent* event) {
    // The owner, and for a lifted backdrop the parents between it and its host.
    if (watched == owner || lifted) {
        switch (event->type()) {
        case QEvent::ParentChange:
            watchHost();
            // A parent between that moved elsewhere took the owner's place with it.
            if (watched != owner)
                update();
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
    const auto draw = [&](Backdrop* backdrop) {
        if (!backdrop || !backdrop->paint)
            return;
        if (!everything && !part.intersects(QRectF(backdrop->area())))
            return;
        painter.save();
        backdrop->paint(painter, QRectF(backdrop->ownerRect()));
        painter.restore();
        backdrop->painted = backdrop->area();
    };
    const QList<QPointer<Backdrop>> lifted = liftedInto(host);
    for (QObject* child : host->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        auto* own = widget->findChild<Backdrop*>(QStringLiteral("kestrin-backdrop"),
                                                 Qt::FindDirectChildrenOnly);
        if (own && !own->lifted)
            draw(own);
        // Those lifted from deeper inside this child, in its place in the stacking order.
        for (const auto& deeper : lifted) {
            if (deeper && deeper->host == host && deeper->owner->isVisible() &&
                widget->isAncestorOf(deeper->owner))
                draw(deeper);
        }
    }
}

} // namespace kestrin
