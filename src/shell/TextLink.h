#pragma once

#include <QAbstractButton>
#include <QColor>

namespace kestrin {

// A button drawn as a line of text without a capsule: the links and plain text buttons of the
// sign-in screen and the recovery sheet. Underlined while the pointer is over it or it has the
// keyboard focus. The caller translates the text.
class TextLink : public QAbstractButton {
    Q_OBJECT
public:
    TextLink(const QString& text, const QFont& font, const QColor& colour,
             QWidget* parent = nullptr);

    void setLabel(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor colour;
    bool hovering = false;
};

} // namespace kestrin
