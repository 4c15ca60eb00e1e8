#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QSizeF>
#include <QWidget>

namespace kestrin {

// The brand mark: two polygons in a 98 × 88 design box, stretched to whatever rectangle it is
// drawn in (each axis on its own) and filled with the brush its placer chooses.
class KestrinSymbol : public QWidget {
    Q_OBJECT
public:
    explicit KestrinSymbol(QWidget* parent = nullptr);

    static constexpr qreal designWidth = 98;
    static constexpr qreal designHeight = 88;

    // The mark in a rectangle of `size` at the origin.
    static QPainterPath path(const QSizeF& size);

    // The fill; a gradient brush's coordinates are relative to the widget's rectangle when its
    // coordinate mode is ObjectMode, so a gradient spans the frame, not the mark.
    QBrush fill() const { return brush; }
    void setFill(const QBrush& fill);

    // Paints the mark into `frame` with `fill` (ObjectMode gradients span the frame).
    static void paint(QPainter& painter, const QRectF& frame, const QBrush& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush brush;
};

} // namespace kestrin
