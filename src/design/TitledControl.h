#pragma once

#include "design/TextRole.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace kestrin {

// A control with its title before it on the same line: a filter's picker, an editor's date. The
// title (in `role`, secondary text by default) is the control's buddy and its accessible name;
// the control takes the rest of the row. Beside CaptionedControl, which puts the caption above.
//
//   auto* season = new TitledControl(L("Season"), seasonPicker, parent);
//   season->setControlMaximumWidth(220); // the row leaves the rest free
//   season->setTitleWidth(130);          // rows under each other line their controls up
//   TitledControl::alignTitles(rows);    // or as wide as the widest title of the rows
//   ...
//   season->setTitle(L("Season"));       // after a language change
//
// The caller translates the title; it is plain text (an "&" in it is a character, never a
// keyboard shortcut).
class TitledControl : public QWidget {
    Q_OBJECT
public:
    TitledControl(const QString& title, QWidget* control, QWidget* parent = nullptr,
                  TextRole role = TextRole::secondary);

    QWidget* control() const { return inner; }
    QLabel* titleLabel() const { return label; }
    QString title() const;
    void setTitle(const QString& title);

    // The title's least width, so that several rows line up their controls.
    void setTitleWidth(int width);
    // Lines up the controls of rows under each other: every title as wide as the widest of
    // them in its language, and at least `least`. Call it again after the titles change.
    static void alignTitles(const QList<TitledControl*>& rows, int least = 0);
    // The control's most width; the row leaves what is left after it empty.
    void setControlMaximumWidth(int width);

private:
    QLabel* label;
    QWidget* inner;
    QHBoxLayout* row;
    QString shown;
};

} // namespace kestrin
