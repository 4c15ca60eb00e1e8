#include "design/Layouts.h"

#include "design/FocusKeeping.h"

#include <QHash>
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
    // Taken out of the layout first, so that the layout does not look for each among its items.
    QList<QWidget*> rows;
    takeLayoutItems(layout, rows);
    // The rows leave the window together: one walk of its focus chain for all of them.
    retireWidgets(rows);
}

void setLayoutOrder(QLayout* layout, const QList<QWidget*>& order) {
    if (!layout)
        return;
    // Taken from the end, so that nothing moves in the layout's own list.
    QHash<QWidget*, QLayoutItem*> items;
    items.reserve(layout->count());
    QList<QLayoutItem*> others;
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(layout->count() - 1);
        if (QWidget* widget = item->widget())
            items.insert(widget, item);
        else
            others.append(item);
    }
    for (QWidget* widget : order) {
        if (QLayoutItem* item = items.take(widget))
            layout->addItem(item);
        else
            layout->addWidget(widget);
    }
    qDeleteAll(items);
    qDeleteAll(others);
}

} // namespace kestrin
