#include "team/DashboardColumns.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kestrin {

DashboardColumns::DashboardColumns(qreal ratio, qreal spacing, QWidget* parent) : QLayout(parent) {
    geometry.ratio = ratio;
    geometry.spacing = spacing;
    setContentsMargins(0, 0, 0, 0);
}

DashboardColumns::~DashboardColumns() {
    while (!items.isEmpty())
        delete items.takeLast();
}

void DashboardColumns::addItem(QLayoutItem* item) {
    items.append(item);
    invalidate();
}

int DashboardColumns::count() const {
    return int(items.size());
}

QLayoutItem* DashboardColumns::itemAt(int index) const {
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

QLayoutItem* DashboardColumns::takeAt(int index) {
    if (index < 0 || index >= items.size())
        return nullptr;
    QLayoutItem* item = items.takeAt(index);
    invalidate();
    return item;
}

// A child asked at a width with no height proposed: its height for that width when it has one,
// else its preferred height.
ChildHeight DashboardColumns::heights() const {
    return [this](qsizetype index, qreal width) -> qreal {
        const QLayoutItem* item = items[index];
        if (item->isEmpty())
            return 0;
        // Never below what the child needs at all (a height for a width can leave out rows that
        // do not wrap).
        const qreal least = item->minimumSize().height();
        if (item->hasHeightForWidth())
            return std::max<qreal>(item->heightForWidth(int(std::floor(width))), least);
        return std::max<qreal>(item->sizeHint().height(), least);
    };
}

QSize DashboardColumns::sizeHint() const {
    if (!hint) {
        const QSizeF size = geometry.size(std::nullopt, items.size(), heights());
        hint = QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    return *hint;
}

QSize DashboardColumns::minimumSize() const {
    // Narrow windows fall back to one column, so any width fits.
    return {0, 0};
}

int DashboardColumns::heightForWidth(int width) const {
    if (width != measuredWidth) {
        measuredHeight =
            int(std::ceil(geometry.size(qreal(width), items.size(), heights()).height()));
        measuredWidth = width;
    }
    return measuredHeight;
}

void DashboardColumns::invalidate() {
    hint.reset();
    measuredWidth = -1;
    QLayout::invalidate();
}

void DashboardColumns::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QList<QRectF> frames = geometry.place(QRectF(rect), items.size(), heights());
    for (qsizetype i = 0; i < items.size() && i < frames.size(); ++i)
        items[i]->setGeometry(frames[i].toAlignedRect());
}

} // namespace kestrin
