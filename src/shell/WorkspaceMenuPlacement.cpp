#include "shell/WorkspaceMenuPlacement.h"

#include "design/Metrics.h"

#include <algorithm>

namespace kestrin {

namespace {
constexpr qreal maxWidth = 290;
} // namespace

WorkspaceMenuPlacement::WorkspaceMenuPlacement(const QRectF& trigger, const QSizeF& viewport) {
    // The room a group's spacing inside the viewport's edges; the bubble sits a row's spacing
    // below the button.
    const QRectF room(QPointF(Metrics::groupSpacing, Metrics::groupSpacing),
                      QPointF(viewport.width() - Metrics::groupSpacing,
                              viewport.height() - Metrics::groupSpacing));
    width = std::min(std::max(room.width(), 0.0), maxWidth);
    x = std::min(std::max(room.right() - width, room.left()),
                 std::max(trigger.right() - width, room.left()));
    y = std::min(std::max(room.bottom(), room.top()),
                 std::max(trigger.bottom() + Metrics::rowSpacing, room.top()));
    availableHeight = std::max(room.bottom() - y, 0.0);
}

} // namespace kestrin
