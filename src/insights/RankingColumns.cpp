/*
 * Lays out the comparison's cards stacked or side by side, depending on whether the width is below
 * threshold. columnWidth gives each card its width, and measured asks an item for its height at
 * that width. heightForWidth and setGeometry apply the same rule, so the height reported matches
 * the height used. Stacked, the heights add up with the spacing between cards. Side by side, the
 * layout is as tall as the tallest card, and every card gets the full height.
 */
#include "insights/RankingColumns.h"

#include <QWidget>

#include <algorithm>

namespace kestrin {

PerformanceColumns::PerformanceColumns(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(Metrics::sheetSpacing);
}

// The layout's own items go with it; the cards are its parent's children and go with the parent.
PerformanceColumns::~PerformanceColumns() {
    qDeleteAll(items);
}

int PerformanceColumns::columnWidth(std::optional<int> width) {
    const int total = width.value_or(assumedWidth);
    // Example: 1000 is not below 880, so each column gets (1000 - 20) / 2 = 490 at the 20 pt
    // spacing; a width of 800 gives the one column all 800.
    return total < threshold ? total : (total - Metrics::sheetSpacing) / 2;
}

void PerformanceColumns::addItem(QLayoutItem* item) {
    items.append(item);
}

int PerformanceColumns::count() const {
    return int(items.size());
}

QLayoutItem* PerformanceColumns::itemAt(int index) const {
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

QLayoutItem* PerformanceColumns::takeAt(int index) {
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

Qt::Orientations PerformanceColumns::expandingDirections() const {
    return Qt::Horizontal;
}

int PerformanceColumns::measured(QLayoutItem* item, int width) const {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int PerformanceColumns::heightForWidth(int width) const {
    const int column = columnWidth(width);
    int height = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int own = measured(items[i], column);
        // Stacked: the heights add, with one spacing before every item after the first. Side by
        // side: the row is as tall as its tallest card.
        if (width < threshold)
            height += own + (i > 0 ? Metrics::sheetSpacing : 0);
        else
            height = std::max(height, own);
    }
    return height;
}

QSize PerformanceColumns::sizeHint() const {
    return {assumedWidth, heightForWidth(assumedWidth)};
}

// The height follows the width (heightForWidth); a minimum height taken at the narrowest width
// would be the tallest of all and leave the space below the cards empty.
QSize PerformanceColumns::minimumSize() const {
    int width = 0;
    for (auto* item : items)
        width = std::max(width, item->minimumSize().width());
    return {width, 0};
}

void PerformanceColumns::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int width = rect.width();
    const int column = columnWidth(width);
    int top = rect.top();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (width < threshold) {
            const int height = measured(items[i], column);
            items[i]->setGeometry(QRect(rect.left(), top, column, height));
            top += height + Metrics::sheetSpacing;
        } else {
            // Item i starts i columns and i spacings from the left, and each card takes the full
            // rect height so the two cards end level.
            items[i]->setGeometry(QRect(rect.left() + int(i) * (column + Metrics::sheetSpacing),
                                        rect.top(), column, rect.height()));
        }
    }
}

} // namespace kestrin
