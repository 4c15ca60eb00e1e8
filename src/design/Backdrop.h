#pragma once

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointer>

#include <functional>

class QPainter;
class QWidget;

namespace kestrin {

// What a kit widget draws under itself that may reach past its own edges: a shadow, a lifted
// panel. The widget's parent paints it, before the widget and its siblings, in the area the
// widget leaves free (or the window's Atmosphere does, when the parent holds one). This keeps
// panels and buttons free of graphics effects, which Qt cannot nest and which would render
// every panel through an image on every frame.
//
// A container that paints a background of its own in paintEvent (rather than through
// autoFillBackground) covers these; it calls Backdrop::paintChildren at the end of paintEvent.
class Backdrop : public QObject {
    Q_OBJECT
public:
    // Paints in the parent's coordinates; the rectangle is the owner's geometry.
    using Painter = std::function<void(QPainter&, const QRectF&)>;

    Backdrop(QWidget* owner, Painter paint, const QMarginsF& reach);

    void setReach(const QMarginsF& reach);
    QMarginsF reach() const { return margins; }

    // Painted `levels` ancestors above the parent rather than by the parent: a widget at the
    // edge of a parent with no room around it (a toggle that ends a header row) would have what
    // reaches past it cut square there. The parents between stay without a background of
    // their own.
    void liftBy(int levels);

    // Repaints the backdrop's area of the parent.
    void update();

    // Paints the backdrops of `host`'s children, in their stacking order.
    static void paintChildren(QWidget* host, QPainter& painter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchHost();
    QRect ownerRect() const;
    QRect area() const;

    QWidget* owner;
    Painter paint;
    QMarginsF margins;
    int lifted = 0;
    QPointer<QWidget> host;
    QList<QPointer<QWidget>> between; // the parents between the owner and a lifted host
    QRect painted;
};

} // namespace kestrin
