#pragma once

#include <QGraphicsEffect>
#include <QMarginsF>

#include <functional>

namespace kestrin {

// The kit's graphics effect for panels and buttons: paints what lies under a widget and may
// reach past its edges (shadows, a lifted panel), then the widget itself, optionally scaled about
// its centre and faded. Unscaled and opaque, the widget is drawn straight to the screen.
class Elevation : public QGraphicsEffect {
    Q_OBJECT
public:
    // Paints under the widget, in its coordinates; the rectangle is the widget's.
    using Painter = std::function<void(QPainter&, const QRectF&)>;

    explicit Elevation(Painter behind, QObject* parent = nullptr);

    // How far past the widget's edges `behind` paints.
    void setReach(const QMarginsF& reach);
    // Scale of the whole widget about its centre, and its opacity.
    void setScale(qreal scale);
    void setOpacity(qreal opacity);

    qreal scale() const { return scaleFactor; }
    qreal opacity() const { return fade; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    Painter behind;
    QMarginsF reach;
    qreal scaleFactor = 1;
    qreal fade = 1;
};

} // namespace kestrin
