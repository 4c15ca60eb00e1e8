#pragma once

#include "design/TextButton.h"

class QHBoxLayout;

namespace kestrin {

class Backdrop;
class Spring;

// The kit's capsule button: a 13 pt semibold label (translated by the caller) on a translucent
// capsule with a thin rim and a soft accent shadow; `Prominent` adds the accent layers, `Compact`
// the smaller padding. Pressed it shrinks slightly (not under Reduce Motion); disabled it is
// drawn at 45% opacity; under Reduce Transparency the capsule is opaque.
//
// For a richer label, add widgets to contentLayout(); they replace the text and symbol.
class LiquidButton : public TextButton {
    Q_OBJECT
public:
    enum Style {
        Plain = 0x0,
        // The accent layers: the main action of its screen or sheet.
        Prominent = 0x1,
        // The smaller padding: a button inside a row, a list or a toolbar.
        Compact = 0x2,
    };
    Q_DECLARE_FLAGS(Styles, Style)
    Q_FLAG(Styles)

    explicit LiquidButton(const QString& text = {}, QWidget* parent = nullptr);
    LiquidButton(const QString& text, Styles style, QWidget* parent = nullptr);

    // A button whose title is drawn in the destructive red (deleting, forgetting); Plain or
    // Compact.
    static LiquidButton* destructive(const QString& text, QWidget* parent = nullptr);
    static LiquidButton* destructive(const QString& text, Styles style, QWidget* parent = nullptr);

    // A symbol before the text ("plus", "arrow.clockwise"…), none when empty.
    QString symbol() const { return symbolName; }
    void setSymbol(const QString& name);

    bool isProminent() const { return prominent; }
    void setProminent(bool prominent);
    bool isCompact() const { return compact; }
    void setCompact(bool compact);

    QHBoxLayout* contentLayout();

    // Its shadow painted `levels` parents further up (Backdrop::liftBy): for a button at the
    // edge of a parent with no room around it.
    void liftShadowBy(int levels);

    // The scale the button is drawn at now (0.975 while pressed).
    qreal currentScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The capsule's layers, as the button draws them.
    static void paintCapsule(QPainter& painter, const QRectF& rect, bool prominent, bool opaque);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void labelChanged() override;

private:
    void setUp();
    void applyMargins();
    void refresh();
    void paintFace(QPainter& painter);
    void paintBackdrop(QPainter& painter, const QRectF& rect);
    QMargins padding() const;

    QString symbolName;
    bool prominent = false;
    bool compact = false;
    QHBoxLayout* content = nullptr;
    Backdrop* backdrop;
    Spring* press;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LiquidButton::Styles)

} // namespace kestrin
