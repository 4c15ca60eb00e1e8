/*
 * Arranges items in rows of equal-width columns whose count comes from the available width. A
 * single routine, arrange, both measures (when it does not place) and positions (when it does), so
 * heightForWidth and setGeometry always agree on the rows. The layout owns its items and deletes
 * them when it is destroyed.
 */
#include "team/DashboardFiltersGrid.h"

#include <QWidget>

#include <algorithm>

namespace kestrin {

DashboardFiltersGrid::DashboardFiltersGrid(int minimum, int maximum, int spacing, bool centred,
                                           QWidget* parent)
    : QLayout(parent), minimum(std::max(1, minimum)), maximum(maximum), gap(spacing),
      centred(centred) {
    setContentsMargins(0, 0, 0, 0);
}

DashboardFiltersGrid::~DashboardFiltersGrid() {
    while (!items.isEmpty())
        delete items.takeFirst();
}

int DashboardFiltersGrid::columnsFor(int width) const {
    // For example, with minimum 185 and gap 20, a width of 600 gives 620 / 205 = 3 columns, and a
    // width of 100 gives 0, which becomes 1.
    return std::max(1, (width + gap) / (minimum + gap));
}

int DashboardFiltersGrid::columnWidthFor(int width) const {
    const int columns = columnsFor(width);
    // Continuing the example, (600 - 2 * 20) / 3 = 186 per column, then cut down to maximum when
    // maximum is positive.
    int column = std::max(0, (width - gap * (columns - 1)) / columns);
    if (maximum > 0)
        column = std::min(column, maximum);
    return column;
}

void DashboardFiltersGrid::addItem(QLayoutItem* item) {
    items.append(item);
    invalidate();
}

QLayoutItem* DashboardFiltersGrid::takeAt(int index) {
    if (index < 0 || index >= items.size())
        return nullptr;
    QLayoutItem* item = items.takeAt(index);
    invalidate();
    return item;
}

QSize DashboardFiltersGrid::sizeHint() const {
    // The hint is as wide as up to four columns at minimum plus gap: 3 items at 185 and 20 give
    // 615. The height is what that width needs.
    const int width = std::max(minimum, std::min<int>(int(items.size()), 4) * (minimum + gap));
    return {width, heightForWidth(width)};
}

QSize DashboardFiltersGrid::minimumSize() const {
    // The height follows the width (heightForWidth): what any width needs at least is one row.
    // The height of every item stacked in one column would hold a page that scrolls this tall
    // however wide it is.
    int row = 0;
    for (const QLayoutItem* item : items) {
        if (!item->isEmpty())
            row = std::max(row, item->hasHeightForWidth() ? item->heightForWidth(minimum)
                                                          : item->minimumSize().height());
    }
    return {minimum, row};
}

int DashboardFiltersGrid::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void DashboardFiltersGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int DashboardFiltersGrid::arrange(const QRect& rect, bool place) const {
    const int columns = columnsFor(rect.width());
    const int column = columnWidthFor(rect.width());
    const int used = columns * column + gap * (columns - 1);
    // Centring splits the unused width evenly: 600 - (3 * 186 + 40) = 2 leaves an offset of 1.
    const int left = rect.x() + (centred ? std::max(0, (rect.width() - used) / 2) : 0);
    int top = rect.y();
    int height = 0;
    // Each pass lays out one row of columns items, and the last row may be shorter.
    for (qsizetype start = 0; start < items.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min<qsizetype>(items.size(), start + columns);
        for (qsizetype i = start; i < end; ++i) {
            const QLayoutItem* item = items.at(i);
            // A row is as tall as its tallest item, measured at the column width when the item's
            // height follows its width.
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(column)
                                                                      : item->sizeHint().height());
        }
        if (place) {
            for (qsizetype i = start; i < end; ++i) {
                // A row's items share its height, so cards of a row line up.
                items.at(i)->setGeometry(
                    QRect(left + int(i - start) * (column + gap), top, column, rowHeight));
            }
        }
        // A gap goes only between rows, so the height it returns has no trailing gap even though
        // top moves past one.
        if (start > 0)
            height += gap;
        height += rowHeight;
        top += rowHeight + gap;
    }
    return height;
}

} // namespace kestrin
