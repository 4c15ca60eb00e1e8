#include "design/Layouts.h"

#include "design/FocusKeeping.h"

#include <QLayout>
#include <QList>
#include <QWidget>

namespace kestrin {

namespace {

void takeLayoutItems(QLayout* layout, QList<QWidget*>& widgets) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widgets.append(widget);
        } else if (QLayout* inner = item->layout()) {
            takeLayoutItems(inner, widgets);
        }
        delete item;
    }
}

} // namespace

void clearLayout(QLayout* layout) {
    if (!layout)
        return;
    // The widget's own layout is told of every child that leaves it and looks for that child
    // among all its items: while the rows go, it is not told (they are taken out of it here),
    // so that emptying a layout costs its rows, not their square.
    QWidget* owner = layout->parentWidget();
    QLayout* top = owner ? owner->layout() : nullptr;
    const bool told = top && top->isEnabled();
    if (told)
        top->setEnabled(false);
    QList<QWidget*> rows;
    takeLayoutItems(layout, rows);
    // The rows leave the window together: one walk of its focus chain for all of them.
    retireWidgets(rows);
    if (told)
        top->setEnabled(true);
}

} // namespace kestrin
