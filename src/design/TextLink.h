#pragma once

#include "design/TextButton.h"

namespace kestrin {

// A button drawn as a line of text without a capsule, in the accent role: the links and plain
// text buttons of the sign-in screen and the recovery sheet. Underlined while the pointer is over
// it or it shows the focus ring. The caller translates the text; it is plain text.
class TextLink : public TextButton {
    Q_OBJECT
public:
    explicit TextLink(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void labelChanged() override;

private:
    bool hovering = false;
};

} // namespace kestrin
