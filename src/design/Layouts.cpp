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
    // Taken out of the layout first, so that the layout does not look for each among its items.
    QList<QWidget*> rows;
    takeLayoutItems(layout, rows);
    // The rows leave the window together: one walk of its focus chain for all of them.
    retireWidgets(rows);
}

} // namespace kestrin
