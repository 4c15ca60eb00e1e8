#pragma once

#include <QRectF>
#include <QSizeF>

namespace kestrin {

// Where the navigation menu's bubble goes: under the menu button, its right edge on the button's
// right edge, kept 16 pt inside the viewport, at most 290 pt wide. All values in points, in the
// viewport's coordinates (origin top-left).
struct WorkspaceMenuPlacement {
    qreal x = 0;               // left edge of the panel
    qreal y = 0;               // top edge of the panel
    qreal width = 0;           // width of the panel
    qreal availableHeight = 0; // room below y that keeps the bottom margin

    WorkspaceMenuPlacement() = default;
    // `trigger` is the menu button's rectangle, `viewport` the size of the area the bubble is
    // drawn in.
    WorkspaceMenuPlacement(const QRectF& trigger, const QSizeF& viewport);

    bool operator==(const WorkspaceMenuPlacement&) const = default;
};

} // namespace kestrin
