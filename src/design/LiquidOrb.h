#pragma once

#include <QColor>
#include <QWidget>

namespace kestrin {

// A glossy sphere in the circle inscribed in its frame, tinted; decorative.
class LiquidOrb : public QWidget {
    Q_OBJECT
public:
    explicit LiquidOrb(const QColor& tint, QWidget* parent = nullptr);

    QColor tint() const { return colour; }

    // The sphere in the circle inscribed in `frame`, without its shadow.
    static void paint(QPainter& painter, const QRectF& frame, const QColor& tint);
    // Its shadow, which reaches past the frame.
    static void paintShadow(QPainter& painter, const QRectF& frame, const QColor& tint);
    // Starts making the blurred parts of an orb of `frame`'s size off the GUI thread, so that
    // its first paint finds them made.
    static void prepare(const QSizeF& frame, const QColor& tint, qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor colour;
};

} // namespace kestrin
