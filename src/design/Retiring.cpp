// Retiring: a part taken out of the screen at once, the focus taken off it first, and deleted
// later from the event loop, never inside its own signal.

#include "design/FocusKeeper.h"

#include "design/Decorative.h"

#include <QHash>
#include <QList>
#include <QWidget>

namespace kestrin {

bool keeping::retired(const QWidget* widget) {
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (const Marks* marks = marksOf(up); marks && marks->retired)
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
    retireWidgets({widget});
}

void retireWidgets(const QList<QWidget*>& widgets) {
    // Their lists (or lists in them) change: the noted places read their lists' order first.
    if (FocusKeeper* keeper = FocusKeeper::existing())
        keeper->takeOrders();
    // Out of every part of the screen at once, so that nothing that searches it finds them. A
    // widget that leaves its window makes Qt walk the window's whole focus chain: those of one
    // window are gathered in a hidden part of it first (a move inside the window costs no walk)
    // and leave with it in one step.
    QHash<QWidget*, QWidget*> gathered;
    for (QWidget* widget : widgets) {
        if (!widget || keeping::retired(widget))
            continue;
        hideWithoutHandingFocus(widget);
        keeping::marksFor(widget).retired = true;
        if (!widget->isWindow()) {
            QWidget*& holder = gathered[widget->window()];
            if (!holder) {
                holder = new QWidget(widget->window());
                holder->hide();
                hideFromAccessibility(holder);
                keeping::marksFor(holder).retired = true;
            }
            widget->setParent(holder);
        }
        widget->deleteLater();
    }
    for (QWidget* holder : std::as_const(gathered)) {
        holder->setParent(nullptr);
        holder->deleteLater();
    }
}

} // namespace kestrin
