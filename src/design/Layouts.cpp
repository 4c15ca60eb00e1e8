#include "design/Layouts.h"

#include "design/FocusKeeping.h"

#include <QLayout>
#include <QWidget>

namespace kestrin {

namespace {

void retireLayoutItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            retireWidget(widget);
        } else if (QLayout* inner = item->layout()) {
            retireLayoutItems(inner);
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
    retireLayoutItems(layout);
    if (told)
        top->setEnabled(true);
}

} // namespace kestrin
