#include "design/Layouts.h"

#include "design/FocusKeeping.h"

#include <QLayout>
#include <QWidget>

namespace kestrin {

void clearLayout(QLayout* layout) {
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            retireWidget(widget);
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

} // namespace kestrin
