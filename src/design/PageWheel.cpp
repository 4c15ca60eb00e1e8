#include "design/PageWheel.h"

#include "design/ArrowKeys.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

namespace kestrin {

namespace {

// Hands the wheel to `target` at `position` (in its coordinates) and on to its parents until one
// takes it, as Qt carries a wheel the platform sends. A copy that the program sends is not
// carried on by Qt, so the walk is done here, the same for both.
void deliverWheel(QWidget* target, QPointF position, const QWheelEvent& wheel) {
    for (QWidget* widget = target; widget; widget = widget->parentWidget()) {
        QWheelEvent copy(position, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                         wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                         wheel.source());
        copy.setTimestamp(wheel.timestamp());
        if (QCoreApplication::sendEvent(widget, &copy) && copy.isAccepted())
            return;
        if (widget->isWindow() || widget->testAttribute(Qt::WA_NoMousePropagation))
            return;
        position = widget->mapToParent(position);
    }
}

// The topmost widget at `at` in `host` (its coordinates), leaving out `skipped` and what it holds.
QWidget* widgetBeneath(QWidget* host, QPoint at, const QWidget* skipped) {
    const QObjectList& children = host->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child == skipped || child->isWindow() || child->isHidden() ||
            child->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            !child->geometry().contains(at))
            continue;
        QWidget* deepest = child->childAt(child->mapFromParent(at));
        return deepest ? deepest : child;
    }
    return host;
}

class WheelToPage : public QObject {
public:
    using QObject::QObject;

    static WheelToPage* instance() {
        static auto* shared = new WheelToPage(QCoreApplication::instance());
        return shared;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        auto* control = static_cast<QWidget*>(watched);
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (QWidget* parent = control->parentWidget(); parent && !control->isWindow())
            deliverWheel(parent, control->mapToParent(wheel->position()), *wheel);
        // Taken here: Qt carries it no further, the page has had it.
        event->accept();
        return true;
    }
};

class WheelBeneath : public QObject {
public:
    using QObject::QObject;

    static WheelBeneath* instance() {
        static auto* shared = new WheelBeneath(QCoreApplication::instance());
        return shared;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        auto* overlay = static_cast<QWidget*>(watched);
        QWidget* host = overlay->parentWidget();
        if (!host || overlay->isWindow())
            return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPointF inHost = overlay->mapToParent(wheel->position());
        QWidget* beneath = widgetBeneath(host, inHost.toPoint(), overlay);
        deliverWheel(beneath, beneath->mapFrom(host, inHost), *wheel);
        event->accept();
        return true;
    }
};

} // namespace

void leaveWheelToPage(QWidget* control) {
    // Nor does a wheel over it take the focus (Qt gives it to a control that asks for it so
    // before the control sees the wheel, as spin boxes do).
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(WheelToPage::instance());
    // Its arrow keys follow the page's rule too (ArrowKeys.h).
    keepArrowKeysInPlace();
}

void passWheelBeneath(QWidget* overlay) {
    overlay->installEventFilter(WheelBeneath::instance());
}

void passWheelTo(QWidget* target, const QPointF& position, const QWheelEvent& wheel) {
    deliverWheel(target, position, wheel);
}

} // namespace kestrin
