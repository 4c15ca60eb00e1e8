/*
 * Lays out the dashboard's children in one stacked column when the width is under
 * dashboardOneColumnBelow, otherwise in two columns. size and place take the same branch at the
 * same width, so a measured height matches the frames placed. Children report their heights
 * through heightAt at the width they will actually get.
 */
#include "team/model/DashboardColumnsGeometry.h"

#include <algorithm>

namespace kestrin {

QSizeF DashboardColumnsGeometry::size(std::optional<qreal> proposedWidth, qsizetype count,
                                      const ChildHeight& heightAt) const {
    const qreal width = proposedWidth.value_or(dashboardUnboundedWidth);
    qreal height = 0;
    if (width < dashboardOneColumnBelow) {
        for (qsizetype i = 0; i < count; ++i)
            height += heightAt(i, width);
        // Gaps go only between children: three 100-high children with spacing 10 measure 320.
        if (count > 1)
            height += spacing * qreal(count - 1);
    } else {
        for (qsizetype i = 0; i < count; ++i)
            height = std::max(height, heightAt(i, i == 0 ? firstWidth(width) : secondWidth(width)));
    }
    return {width, height};
}

QList<QRectF> DashboardColumnsGeometry::place(const QRectF& bounds, qsizetype count,
                                              const ChildHeight& heightAt) const {
    QList<QRectF> frames;
    const qreal width = bounds.width();
    if (width < dashboardOneColumnBelow) {
        qreal y = bounds.top();
        for (qsizetype i = 0; i < count; ++i) {
            const qreal height = heightAt(i, width);
            frames.append(QRectF(bounds.left(), y, width, height));
            y += height + spacing;
        }
        return frames;
    }
    // Past the first, every child gets the same second-column frame, at the height of the bounds
    // rather than its own.
    for (qsizetype i = 0; i < count; ++i) {
        if (i == 0)
            frames.append(QRectF(bounds.left(), bounds.top(), firstWidth(width), bounds.height()));
        else
            frames.append(QRectF(bounds.left() + spacing + firstWidth(width), bounds.top(),
                                 secondWidth(width), bounds.height()));
    }
    return frames;
}

} // namespace kestrin
