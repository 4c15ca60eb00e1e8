#pragma once

#include <QLayout>
#include <QList>

namespace kestrin {

// A grid of adaptive columns: as many as fit at `minimum` width each with `spacing` between
// them, sharing the width equally, each at most `maximum` wide (0: no limit). Narrower columns
// than the widest allowed leave the rest of the width free, centred or at the leading edge.
// Items fill their column's width and their row's height; rows follow in reading order.
class DashboardFiltersGrid : public QLayout {
public:
    DashboardFiltersGrid(int minimum, int maximum, int spacing, bool centred,
                         QWidget* parent = nullptr);
    ~DashboardFiltersGrid() override;

    // Columns and their width for a width.
    int columnsFor(int width) const;
    int columnWidthFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items.size()); }
    QLayoutItem* itemAt(int index) const override { return items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    int minimum;
    int maximum;
    int gap;
    bool centred;
    QList<QLayoutItem*> items;

    int arrange(const QRect& rect, bool place) const;
};

} // namespace kestrin
