#include "shell/WorkspaceMenuPlacement.h"

#include "design/Metrics.h"

#include <algorithm>

namespace kestrin {

namespace {
constexpr qreal margin = Metrics::groupSpacing;
constexpr qreal maxWidth = 290;
constexpr qreal gapBelowTrigger = 10;
} // namespace

WorkspaceMenuPlacement::WorkspaceMenuPlacement(const QRectF& trigger, const QSizeF& viewport) {
    const qreal vw = viewport.width();
    const qreal vh = viewport.height();
    width = std::min(std::max(vw - 2 * margin, 0.0), maxWidth);
    x = std::min(std::max(vw - width - margin, margin), std::max(trigger.right() - width, margin));
    y = std::min(std::max(vh - margin, margin),
                 std::max(trigger.bottom() + gapBelowTrigger, margin));
    availableHeight = std::max(vh - y - margin, 0.0);
}

} // namespace kestrin
