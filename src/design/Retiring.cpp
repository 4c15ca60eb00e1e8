// Retiring: a part taken out of the screen at once, the focus taken off it first, and deleted
// later from the event loop, never inside its own signal.

#include "design/FocusKeeper.h"

#include "design/Decorative.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QSet>
#include <QWidget>

namespace kestrin {

namespace {

// Takes the items of `gone` out of `layout` and the layouts in it, in one pass over their items.
void takeItemsOf(QLayout* layout, const QSet<QWidget*>& gone) {
    for (int i = layout->count() - 1; i >= 0; --i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget(); widget && gone.contains(widget))
            delete layout->takeAt(i);
        else if (QLayout* inner = item->layout())
            takeItemsOf(inner, gone);
    }
}

} // namespace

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
    QList<QWidget*> going;
    going.reserve(widgets.size());
    QSet<QWidget*> seen;
    for (QWidget* widget : widgets) {
        if (widget && !seen.contains(widget) && !keeping::retired(widget)) {
            seen.insert(widget);
            going.append(widget);
        }
    }
    // A layout is told of every child that leaves its widget and looks for it among all its
    // items: the items of those that go are taken out of each layout in one pass first, and the
    // layout is not told while they leave, so that n rows cost n, not n times the list.
    QHash<QLayout*, QSet<QWidget*>> byLayout;
    for (QWidget* widget : std::as_const(going)) {
        if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
            byLayout[parent->layout()].insert(widget);
    }
    QList<QLayout*> quiet;
    for (auto it = byLayout.cbegin(); it != byLayout.cend(); ++it) {
        takeItemsOf(it.key(), it.value());
        if (it.key()->isEnabled()) {
            it.key()->setEnabled(false);
            quiet.append(it.key());
        }
    }
    // Out of every part of the screen at once, so that nothing that searches it finds them. A
    // widget that leaves its window makes Qt walk the window's whole focus chain: those of one
    // window are gathered in a hidden part of it first (a move inside the window costs no walk)
    // and leave with it in one step.
    QHash<QWidget*, QWidget*> gathered;
    for (QWidget* widget : std::as_const(going)) {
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
    for (QLayout* layout : std::as_const(quiet))
        layout->setEnabled(true);
    for (QWidget* holder : std::as_const(gathered)) {
        holder->setParent(nullptr);
        holder->deleteLater();
    }
}

} // namespace kestrin
