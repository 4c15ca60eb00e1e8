#include "design/FocusOrder.h"

#include <QList>
#include <QSet>
#include <QWidget>

namespace kestrin {

bool takesTabFocus(const QWidget* widget) {
    return !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

namespace {

// `root` and every widget under it: the chain is walked whole, and asking each step for its
// ancestors would cost the depth of the screen at every step.
QSet<const QWidget*> widgetsUnder(const QWidget* root) {
    const QList<QWidget*> below = root->findChildren<QWidget*>();
    QSet<const QWidget*> all(below.cbegin(), below.cend());
    all.insert(root);
    return all;
}

// The controls under `block` as the window's focus chain holds them now.
void collectInChain(QWidget* block, QList<QWidget*>& controls) {
    QWidget* window = block->window();
    const QSet<const QWidget*> inside = widgetsUnder(block);
    for (QWidget* step = window->nextInFocusChain(); step && step != window;
         step = step->nextInFocusChain()) {
        if (step != block && inside.contains(step) && takesTabFocus(step))
            controls.append(step);
    }
}

// The controls under `parent` in tree order; a control that keeps its order stands for its own,
// and a part that keeps its order without taking Tab itself gives its controls as it ordered them.
void collect(QWidget* parent, QList<QWidget*>& controls,
             const std::function<bool(const QWidget*)>& keepsItsOrder) {
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isWindow())
            continue;
        const bool block = keepsItsOrder && keepsItsOrder(widget);
        if (takesTabFocus(widget))
            controls.append(widget);
        else if (block)
            collectInChain(widget, controls);
        if (!block)
            collect(widget, controls, keepsItsOrder);
    }
}

// The control that Tab reaches after `widget` as the chain stands now.
QWidget* nextTaking(QWidget* widget) {
    for (QWidget* next = widget->nextInFocusChain(); next && next != widget;
         next = next->nextInFocusChain()) {
        if (takesTabFocus(next))
            return next;
    }
    return nullptr;
}

} // namespace

void orderFocus(QWidget* root, const std::function<bool(const QWidget*)>& keepsItsOrder) {
    if (!root)
        return;
    QList<QWidget*> controls;
    collect(root, controls, keepsItsOrder);
    if (controls.isEmpty())
        return;
    // The parts start where the chain meets `root` or one of its controls first: an owner may
    // have put the controls in their place while `root` itself, which takes no focus, stayed
    // where it was made.
    const QSet<const QWidget*> inside = widgetsUnder(root);
    QSet<const QWidget*> around;
    for (const QWidget* up = root->parentWidget(); up; up = up->parentWidget())
        around.insert(up);
    QWidget* start = root;
    for (QWidget* step = root->window()->nextInFocusChain(); step && step != root->window();
         step = step->nextInFocusChain()) {
        if (step == root || (inside.contains(step) && takesTabFocus(step))) {
            start = step;
            break;
        }
    }
    QWidget* previous = nullptr;
    for (QWidget* step = start->previousInFocusChain(); step && step != start;
         step = step->previousInFocusChain()) {
        // Neither inside `root` nor around it (a scroll area that takes the focus holds `root`
        // among its own focus children).
        if (!inside.contains(step) && !around.contains(step) && takesTabFocus(step) &&
            step->window() == root->window()) {
            previous = step;
            break;
        }
    }
    for (QWidget* control : std::as_const(controls)) {
        if (previous && nextTaking(previous) != control)
            QWidget::setTabOrder(previous, control);
        previous = control;
        // The next part comes after the last of a block's own controls.
        if (keepsItsOrder && keepsItsOrder(control)) {
            for (QWidget* next = control->nextInFocusChain(); control->isAncestorOf(next);
                 next = next->nextInFocusChain())
                previous = next;
        }
    }
}

} // namespace kestrin
