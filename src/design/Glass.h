#pragma once

#include <QWidget>

class QVBoxLayout;

namespace kestrin {

class Backdrop;
class Spring;

// The frosted glass panel that holds a block of content: 24 pt of padding, a translucent rounded
// panel with a gradient rim and a soft shadow that deepens, with a 2 pt lift, while the pointer
// is over it. Opaque under Reduce Transparency; no lift or animation under Reduce Motion.
class Glass : public QWidget {
    Q_OBJECT
public:
    explicit Glass(QWidget* parent = nullptr);

    // The `glass` operation: `content` becomes the inside of a new panel.
    static Glass* around(QWidget* content, QWidget* parent = nullptr);

    // The panel's column of content, padded; add widgets and layouts here.
    QVBoxLayout* column() const { return layout; }

    bool isHovering() const { return hovering; }
    // How far the panel is lifted now, in points.
    qreal lift() const;
    // The hover shadow's share now (0 at rest, 1 while hovering).
    qreal hoverProgress() const;

    // Paints the panel (material, fill, rim) of a rectangle, as glass panels and glass-styled
    // cards draw it.
    static void paintPanel(QPainter& painter, const QRectF& rect, qreal radius, bool opaque);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovering(bool hover);
    void paintBehind(QPainter& painter, const QRectF& rect);
    void applyLift();

    QVBoxLayout* layout;
    Backdrop* backdrop;
    Spring* hover;
    bool hovering = false;
    int liftedBy = 0;
};

} // namespace kestrin
