#pragma once

#include "design/Metrics.h"

#include <QLayout>
#include <QList>

#include <optional>

namespace kestrin {

// The comparison's two cards side by side from 880 pt of width, one above the other below it,
// 20 pt apart either way. Without a width to go by it lays out as for 1000 pt.
class PerformanceColumns : public QLayout {
    Q_OBJECT
public:
    static constexpr int threshold = 880;
    static constexpr int assumedWidth = 1000;

    explicit PerformanceColumns(QWidget* parent = nullptr);
    ~PerformanceColumns() override;

    // The width of one column for a width (none: the assumed one).
    static int columnWidth(std::optional<int> width);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> items;

    int measured(QLayoutItem* item, int width) const;
};

} // namespace kestrin
