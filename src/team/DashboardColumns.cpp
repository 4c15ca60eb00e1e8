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

QList<QLayoutItem*> DashboardColumns::shown() const {
    QList<QLayoutItem*> result;
    for (QLayoutItem* item : items) {
        if (!item->isEmpty())
            result.append(item);
    }
    return result;
}

// A child asked at a width with no height proposed: its height for that width when it has one,
// else its preferred height.
ChildHeight DashboardColumns::heights(const QList<QLayoutItem*>& children) {
    return [children](qsizetype index, qreal width) -> qreal {
        const QLayoutItem* item = children[index];
        // Never below what the child needs at all (a height for a width can leave out rows that
        // do not wrap).
        const qreal least = item->minimumSize().height();
        if (item->hasHeightForWidth())
            return std::max<qreal>(item->heightForWidth(int(std::floor(width))), least);
        return std::max<qreal>(item->sizeHint().height(), least);
    };
}

// A panel without its partner (hidden) takes the whole width.
QSizeF DashboardColumns::measure(std::optional<qreal> width) const {
    const QList<QLayoutItem*> children = shown();
    if (children.size() == 1) {
        const qreal across = width.value_or(dashboardUnboundedWidth);
        return {across, heights(children)(0, across)};
    }
    return geometry.size(width, children.size(), heights(children));
}

QSize DashboardColumns::sizeHint() const {
    if (!hint) {
        const QSizeF size = measure(std::nullopt);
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
        measuredHeight = int(std::ceil(measure(qreal(width)).height()));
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
    const QList<QLayoutItem*> children = shown();
    if (children.size() == 1) {
        children.first()->setGeometry(rect);
        return;
    }
    const QList<QRectF> frames = geometry.place(QRectF(rect), children.size(), heights(children));
    for (qsizetype i = 0; i < children.size() && i < frames.size(); ++i)
        children[i]->setGeometry(frames[i].toAlignedRect());
}

} // namespace kestrin
