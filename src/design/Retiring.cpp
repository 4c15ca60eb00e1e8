// Retiring: a part taken out of the screen at once, the focus taken off it first, and deleted
// later from the event loop, never inside its own signal.

#include "design/FocusKeeper.h"

#include "design/Decorative.h"

#include <QChildEvent>
#include <QMetaObject>
#include <QWidget>

namespace kestrin {

namespace {

constexpr char retiredHolderName[] = "kestrin-retired";

// The hidden part of a window that holds what the kit retires in one turn of the event loop. A
// widget moved under it stays in its window: taken out of the window, it would make Qt walk the
// window's whole focus chain to take its controls out of it, a cost of every widget of the window
// for each one retired. At the end of the turn the holder leaves the window in one step, with
// whatever it holds (one walk for all of them), and it goes once the last of them was deleted,
// each by its own deleteLater(), never inside its own signal.
class RetiredHolder : public QWidget {
public:
    explicit RetiredHolder(QWidget* window) : QWidget(window) {
        setObjectName(QLatin1StringView(retiredHolderName));
        hide();
        hideFromAccessibility(this);
        QMetaObject::invokeMethod(
            this, [this] { leave(); }, Qt::QueuedConnection);
    }

protected:
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        if (event->removed())
            goWhenEmpty();
    }

private:
    bool left = false;

    void leave() {
        left = true;
        setParent(nullptr);
        goWhenEmpty();
    }
    void goWhenEmpty() {
        if (!left)
            return;
        for (const QObject* child : children()) {
            if (child && child->isWidgetType())
                return;
        }
        deleteLater();
    }
};

bool isRetiredHolder(const QWidget* widget) {
    return widget->parentWidget() && widget->parentWidget()->isWindow() &&
           widget->objectName() == QLatin1StringView(retiredHolderName);
}

// The holder of `window` for this turn.
QWidget* retiredHolderOf(QWidget* window) {
    for (QObject* child : window->children()) {
        if (child->isWidgetType() && isRetiredHolder(static_cast<QWidget*>(child)))
            return static_cast<QWidget*>(child);
    }
    return new RetiredHolder(window);
}

} // namespace

bool keeping::retired(const QWidget* widget) {
    for (const QWidget* up = widget; up && !up->isWindow(); up = up->parentWidget()) {
        if (isRetiredHolder(up))
            return true;
    }
    return false;
}

void hideWithoutHandingFocus(QWidget* part) {
    // Hidden even when not shown yet: a part its parent has not shown would show with it.
    if (!part)
        return;
    if (QWidget* focused = part->window()->focusWidget(); keeping::inside(part, focused))
        focused->clearFocus();
    part->hide();
}

void retireWidget(QWidget* widget) {
    if (!widget)
        return;
    // Its list (or a list in it) changes: the noted places read their lists' order first.
    if (FocusKeeper* keeper = FocusKeeper::existing())
        keeper->takeOrders();
    hideWithoutHandingFocus(widget);
    // Out of its parent and of every part of the screen at once: nothing that searches the
    // screen finds it, nor does the keeper, which follows names from the window (the holder
    // goes by a name of its own); out of the window at the end of the turn.
    if (widget->isWindow())
        widget->setParent(nullptr);
    else
        widget->setParent(retiredHolderOf(widget->window()));
    widget->deleteLater();
}

} // namespace kestrin
