#pragma once

#include "design/TextButton.h"

namespace kestrin {

// An athlete's name as a plain button (the team's boards and lists, the comparison's rankings):
// the name in the heading role and no button look, paler while pressed, underlined by the focus
// ring while the keyboard is on it. The name is shown and read out as written ("&" is a
// character, not a shortcut). On one line by default, cut with an ellipsis where it does not
// fit, so that its height never depends on its width and a board of many names lays out at the
// cost of one line each; wrapped over the lines its width needs with setWrapped().
class NameButton : public TextButton {
    Q_OBJECT
public:
    explicit NameButton(const QString& name = {}, QWidget* parent = nullptr);

    QString name() const { return label(); }
    void setName(const QString& name);
    // What the button reads as for assistive technologies when the name alone would not say
    // which row it opens (a name on several boards): the name with its context. Empty: the name.
    void setSpokenName(const QString& spoken);
    // The whole name over as many lines as the width needs; the height follows the width.
    void setWrapped(bool wrapped);
    bool wrapped() const { return wrapping; }

    bool hasHeightForWidth() const override { return wrapping; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString spokenName;
    bool wrapping = false;
    // The name's width in the font, worked out once for each (a board lays out many names).
    mutable int advance = -1;
};

} // namespace kestrin
