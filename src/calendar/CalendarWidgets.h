#pragma once

#include "design/TextButton.h"
#include "design/TextRole.h"

#include <QCheckBox>
#include <QList>
#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace kestrin {

// Small pieces the calendar's screens share.

// A check box whose label wraps, also inside a word too long for a line: a race's or a member's
// name from a document or the service never makes its sheet wider than the view. It takes
// clicks on its box and its label, and is as wide as its label on one line at most.
class CalendarCheckBox : public CheckBox {
    Q_OBJECT
public:
    explicit CalendarCheckBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    // The place of the box and where the label begins.
    QRect indicator() const;
    int labelStart() const;
};

// A check box of the calendar's forms, body font, taking clicks only on its box and label.
QCheckBox* calendarCheckBox(QWidget* parent, const QString& name);

// A text from a document, the service or the user, as a label shows it: a run of characters
// too long for a line gets a place to break every few characters (an invisible zero-width
// space), so that it wraps rather than widening what holds it.
QString calendarBreakable(const QString& text);
// A word-wrapped plain-text label in `role` for such a text, read out as the text itself; and
// the same for a label that shows another text now.
QLabel* calendarText(const QString& text, TextRole role, QWidget* parent);
void setCalendarText(QLabel* label, const QString& text);
// Shows `text` as it is and `on`, without reporting a toggle.
void setCalendarCheckBox(QCheckBox* box, const QString& text, bool on);

// Puts the controls of `containers` (in their order, each container's controls in the order
// they were made) in the Tab order right where `anchor` stands in the window's focus chain. Content
// made after the screen takes its place in the reading order instead of the end of the window's
// focus chain.
void orderCalendarTabs(QWidget* anchor, const QList<QWidget*>& containers);

} // namespace kestrin
