#pragma once

class QScrollArea;
class QWidget;

namespace kestrin {

// Puts `content` in `area` with what lies beneath showing through: neither the area's viewport
// nor the content paints a background. QScrollArea::setWidget() turns the content's fill on, an
// opaque square of the window's colour behind rounded cards and glass.
void setScrollContent(QScrollArea* area, QWidget* content);

} // namespace kestrin
