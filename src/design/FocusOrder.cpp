#include "design/FocusOrder.h"

#include "design/FocusKeeper.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace kestrin {

bool takesTabFocus(const QWidget* widget) {
    return widget && !widget->isWindow() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

bool holdsTabStop(const QWidget* part) {
    if (!part)
        return false;
    if (takesTabFocus(part))
        return true;
    const auto inner = part->findChildren<QWidget*>();
    return std::any_of(inner.cbegin(), inner.cend(),
                       [](const QWidget* each) { return takesTabFocus(each); });
}

bool takesTabFocusNow(const QWidget* widget) {
    return takesTabFocus(widget) && widget->isEnabled() && widget->isVisibleTo(widget->window());
}

QWidget* firstTabStopIn(const QWidget* part) {
    if (!part)
        return nullptr;
    QWidget* window = part->window();
    // The chain is a ring over the whole window: one walk of it, which ends at the part's first
    // control that can take the keyboard now.
    for (QWidget* step = window->nextInFocusChain(); step && step != window;
         step = step->nextInFocusChain()) {
        if (step != part && !part->isAncestorOf(step))
            continue;
        // The program's choice, not the user's: never a control that commits at once.
        if (takesTabFocusNow(step) && step->window() == window &&
            !keeping::fallbackOff(step, window) && !commitsAtOnce(step))
            return step;
    }
    return nullptr;
}

namespace {

// The window's focus chain as Tab sees it: the controls that take Tab focus, each with the one
// before and after it, kept up to date as controls move. One walk of the chain builds it, so that
// asking "is this control in its place" costs nothing however many labels lie between controls.
class TabChain {
public:
    explicit TabChain(QWidget* window) {
        QWidget* first = nullptr;
        QWidget* last = nullptr;
        int index = 0;
        for (QWidget* step = window->nextInFocusChain(); step && step != window;
             step = step->nextInFocusChain()) {
            position.insert(step, index++);
            if (!takesTabFocus(step))
                continue;
            if (last) {
                after.insert(last, step);
                before.insert(step, last);
            } else {
                first = step;
            }
            last = step;
        }
        if (first && last) {
            after.insert(last, first);
            before.insert(first, last);
        }
    }

    bool holds(const QWidget* control) const { return after.contains(control); }
    QWidget* next(const QWidget* control) const { return after.value(control); }
    // Where `widget` stood in the chain when it was read (-1: not in it).
    int placeOf(const QWidget* widget) const { return position.value(widget, -1); }

    // Tab from `previous` reaches `control` next: moved there unless it already is.
    void place(QWidget* previous, QWidget* control) {
        if (previous == control || next(previous) == control)
            return;
        QWidget::setTabOrder(previous, control);
        if (!holds(previous) || !holds(control))
            return;
        QWidget* oldBefore = before.value(control);
        QWidget* oldAfter = after.value(control);
        after.insert(oldBefore, oldAfter);
        before.insert(oldAfter, oldBefore);
        QWidget* following = after.value(previous);
        after.insert(previous, control);
        before.insert(control, previous);
        after.insert(control, following);
        before.insert(following, control);
    }

private:
    QHash<const QWidget*, QWidget*> after;
    QHash<const QWidget*, QWidget*> before;
    QHash<const QWidget*, int> position;
};

// `root` and every widget under it: asking each step of the chain for its ancestors would cost
// the depth of the screen at every step.
QSet<const QWidget*> widgetsUnder(const QWidget* root) {
    const QList<QWidget*> below = root->findChildren<QWidget*>();
    QSet<const QWidget*> all(below.cbegin(), below.cend());
    all.insert(root);
    return all;
}

// The controls under `block` in the order the window's focus chain holds them now.
QList<QWidget*> inChainOrder(const QWidget* block, const TabChain& chain) {
    QList<QWidget*> controls;
    for (QWidget* each : block->findChildren<QWidget*>())
        if (takesTabFocus(each) && chain.placeOf(each) >= 0)
            controls.append(each);
    std::sort(controls.begin(), controls.end(), [&chain](const QWidget* a, const QWidget* b) {
        return chain.placeOf(a) < chain.placeOf(b);
    });
    return controls;
}

struct Entry {
    QWidget* control;
    // A block's own controls, to follow it in the order they have.
    QList<QWidget*> inside;
};

// The controls under `parent` in tree order; a control that keeps its order brings its own, and
// a part that keeps its order without taking Tab itself gives its controls as it ordered them.
void collect(QWidget* parent, QList<Entry>& entries, const TabChain& chain,
             const std::function<bool(const QWidget*)>& keepsItsOrder) {
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isWindow())
            continue;
        const bool block = keepsItsOrder && keepsItsOrder(widget);
        if (takesTabFocus(widget))
            entries.append(Entry{widget, block ? inChainOrder(widget, chain) : QList<QWidget*>{}});
        else if (block)
            for (QWidget* control : inChainOrder(widget, chain))
                entries.append(Entry{control, {}});
        if (!block)
            collect(widget, entries, chain, keepsItsOrder);
    }
}

// Chains the entries after `previous` (none: the first stays where it is). The controls already
// in place from the start stay; the rest are put after the last of them from the end backwards,
// each right after the same control, which keeps Qt's own setTabOrder cheap however many move
// (bench/FocusOrderBench.cpp).
void chainAfter(QWidget* previous, const QList<Entry>& entries, TabChain& chain) {
    QList<QWidget*> flat;
    for (const Entry& entry : entries) {
        flat.append(entry.control);
        flat.append(entry.inside);
    }
    qsizetype kept = 0;
    QWidget* at = previous;
    while (kept < flat.size() && (!at || chain.next(at) == flat[kept]))
        at = flat[kept++];
    for (qsizetype i = flat.size() - 1; i >= kept; --i)
        chain.place(at, flat[i]);
}

} // namespace

void orderFocus(QWidget* root, const std::function<bool(const QWidget*)>& keepsItsOrder) {
    if (!root)
        return;
    QWidget* window = root->window();
    TabChain chain(window);
    QList<Entry> entries;
    collect(root, entries, chain, keepsItsOrder);
    if (entries.isEmpty())
        return;
    // The parts start where the chain meets `root` or one of its controls first: an owner may
    // have put the controls in their place while `root` itself, which takes no focus, stayed
    // where it was made.
    const QSet<const QWidget*> inside = widgetsUnder(root);
    QSet<const QWidget*> around;
    for (const QWidget* up = root->parentWidget(); up; up = up->parentWidget())
        around.insert(up);
    QWidget* start = root;
    for (QWidget* step = window->nextInFocusChain(); step && step != window;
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
            step->window() == window) {
            previous = step;
            break;
        }
    }
    chainAfter(previous, entries, chain);
}

void orderFocusAs(const QList<QWidget*>& controls) {
    QList<Entry> entries;
    const QWidget* window = nullptr;
    for (QWidget* control : controls) {
        if (!takesTabFocus(control))
            continue;
        // Tab goes round one window: a control of another (a picker's open list) has no place
        // in this one's order.
        if (!window)
            window = control->window();
        if (control->window() == window)
            entries.append(Entry{control, {}});
    }
    if (entries.isEmpty())
        return;
    TabChain chain(entries.first().control->window());
    chainAfter(nullptr, entries, chain);
}

} // namespace kestrin
