#pragma once

#include "design/TextButton.h"

class QHBoxLayout;

namespace kestrin {

class Backdrop;
class Spring;

// The kit's capsule button: a 13 pt semibold label (translated by the caller) on a translucent
// capsule with a thin rim and a soft accent shadow; `prominent` adds the accent layers, `compact`
// the smaller padding. Pressed it shrinks slightly (not under Reduce Motion); disabled it is
// drawn at 45% opacity; under Reduce Transparency the capsule is opaque.
//
// For a richer label, add widgets to contentLayout(); they replace the text and symbol.
class LiquidButton : public TextButton {
    Q_OBJECT
public:
    explicit LiquidButton(const QString& text = {}, QWidget* parent = nullptr);
    LiquidButton(const QString& text, bool prominent, bool compact = false,
                 QWidget* parent = nullptr);

    // A plain button whose title is drawn in the destructive red (deleting, forgetting).
    static LiquidButton* destructive(const QString& text, QWidget* parent = nullptr,
                                     bool compact = false);

    // A symbol before the text ("plus", "arrow.clockwise"…), none when empty.
    QString symbol() const { return symbolName; }
    void setSymbol(const QString& name);

    bool isProminent() const { return prominent; }
    void setProminent(bool prominent);
    bool isCompact() const { return compact; }
    void setCompact(bool compact);

    QHBoxLayout* contentLayout();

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

} // namespace kestrin
