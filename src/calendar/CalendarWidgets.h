#pragma once

#include "design/TextButton.h"
#include "design/TextRole.h"

#include <QCheckBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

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

// One item of a list whose keyboard focus CalendarListFocus keeps: its identity (an event's
// id, a row's place on the sheet) and the widget that shows it now.
struct CalendarListItem {
    QString key;
    QWidget* widget = nullptr;
};

// Where the keyboard focus is in a list of items (the day's rows, the race cards, the earlier
// imports) before the list changes, so that it stays in the list: on the same control of the
// same item when that item stays (also when its widget was made anew), else on the control of
// the same name, or the first one, of the nearest item that stays, the next one first; with no
// item left, on `fallback`.
class CalendarListFocus {
public:
    // Nothing noted when the focus is outside the items.
    static CalendarListFocus of(const QList<CalendarListItem>& items);
    bool noted() const { return at >= 0; }
    // After the change, with the items shown now: puts the focus where it belongs, unless it is
    // there already.
    void restore(const QList<CalendarListItem>& items, QWidget* fallback = nullptr) const;

private:
    QStringList keys;
    qsizetype at = -1;
    QPointer<QWidget> control;
    // The steps from the item down to the control: object names, or "#" and the class name of
    // a step without one.
    QStringList path;
};

} // namespace kestrin
