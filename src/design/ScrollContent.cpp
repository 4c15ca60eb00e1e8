/*
 * Clears the background fill of the viewport and, after setWidget() has turned it on, of the
 * content.
 */
#include "design/ScrollContent.h"

#include <QScrollArea>

namespace kestrin {

void setScrollContent(QScrollArea* area, QWidget* content) {
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    content->setAutoFillBackground(false);
}

} // namespace kestrin
