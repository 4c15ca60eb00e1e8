#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

// The geometry of the dashboard's two-column layout: two columns side by side from 760 points of
// width on, the first taking `ratio` of the width less the gap; below that, one column of stacked
// children. The layout widget asks its children for their heights through `heightAt`.
namespace kestrin {

inline constexpr qreal dashboardOneColumnBelow = 760;
// The width a layout measures itself at when its parent proposes none.
inline constexpr qreal dashboardUnboundedWidth = 1000;

// The height of child `index` when it is `width` wide.
using ChildHeight = std::function<qreal(qsizetype index, qreal width)>;

struct DashboardColumnsGeometry {
    qreal ratio = 0.5; // the first column's share, between 0 and 1
    qreal spacing = 0; // between the columns, and between stacked children

    // The size at a proposed width (none: 1000): that width, and the stacked height in one column
    // or the tallest child's in two.
    QSizeF size(std::optional<qreal> proposedWidth, qsizetype count,
                const ChildHeight& heightAt) const;
    // The frame of every child in `bounds`, anchored at its top-leading corner: in one column
    // stacked from the top at its own height; in two columns the first child in the first column,
    // every other in the second, each as high as the bounds.
    QList<QRectF> place(const QRectF& bounds, qsizetype count, const ChildHeight& heightAt) const;
    // The widths of the two columns at a total width.
    qreal firstWidth(qreal width) const { return ratio * (width - spacing); }
    qreal secondWidth(qreal width) const { return (1 - ratio) * (width - spacing); }
};

} // namespace kestrin
