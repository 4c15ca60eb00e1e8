#pragma once

#include "design/TextButton.h"

namespace kestrin {

// An athlete's name as a plain button on the dashboard's boards and lists: one line in the
// heading role, cut with an ellipsis where it does not fit, underlined while the keyboard is on
// it. The name is shown as written ("&" is a character, not a shortcut). Its height never depends
// on its width, so a board of many names lays out at the cost of one line each.
class TeamNameButton : public TextButton {
    Q_OBJECT
public:
    explicit TeamNameButton(const QString& name = {}, QWidget* parent = nullptr);

    QString name() const { return label(); }
    void setName(const QString& name);
    // What the button reads as for assistive technologies when the name alone would not say
    // which row it opens (a name on several boards): the name with its context. Empty: the name.
    void setSpokenName(const QString& spoken);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString spokenName;
    // The name's width in the font, worked out once for each (a board lays out many names).
    mutable int advance = -1;
};

} // namespace kestrin
