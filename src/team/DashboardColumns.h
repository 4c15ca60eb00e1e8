#pragma once

#include "team/model/DashboardColumnsGeometry.h"

#include <QLayout>
#include <QList>

#include <optional>

namespace kestrin {

// Two panels side by side, the first taking `ratio` of the width less the gap; one column of
// stacked panels below 760 points. Every child is anchored at its top-leading corner. A hidden
// panel takes no place: its partner then has the whole width.
class DashboardColumns : public QLayout {
public:
    DashboardColumns(qreal ratio, qreal spacing, QWidget* parent = nullptr);
    ~DashboardColumns() override;

    const DashboardColumnsGeometry& shapeRule() const { return geometry; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    DashboardColumnsGeometry geometry;
    QList<QLayoutItem*> items;
    // Measuring asks the children (a long schedule card among them) for their heights: kept
    // until something below changes, as Qt's own layouts keep theirs.
    mutable std::optional<QSize> hint;
    mutable int measuredWidth = -1;
    mutable int measuredHeight = 0;

    // The panels not hidden.
    QList<QLayoutItem*> shown() const;
    static ChildHeight heights(const QList<QLayoutItem*>& children);
    QSizeF measure(std::optional<qreal> width) const;
};

} // namespace kestrin
