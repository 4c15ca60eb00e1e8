#pragma once

#include <QAbstractButton>

namespace kestrin {

// A button drawn as a line of text without a capsule, in the accent role: the links and plain
// text buttons of the sign-in screen and the recovery sheet. Underlined while the pointer is over
// it or it shows the focus ring. The caller translates the text. The label is also its accessible
// name, until the caller names it more fully (links that repeat name what each opens) with
// setAccessibleName() after setLabel().
class TextLink : public QAbstractButton {
    Q_OBJECT
public:
    explicit TextLink(const QString& text, QWidget* parent = nullptr);

    void setLabel(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString label;
    bool hovering = false;
};

} // namespace kestrin
