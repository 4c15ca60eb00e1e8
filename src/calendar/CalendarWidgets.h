#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLayout;
class QWidget;

namespace kestrin {

// Small pieces the calendar's screens share.

// A check box of the calendar's forms (the kit's: its text is plain text), body font, taking
// clicks only on its box and label.
QCheckBox* calendarCheckBox(QWidget* parent, const QString& name);
// Shows `text` as it is and `on`, without reporting a toggle.
void setCalendarCheckBox(QCheckBox* box, const QString& text, bool on);

// Puts the controls of `containers` (in their order, each container's controls in the order
// they were made) in the Tab order right where `anchor` stands in the window's focus chain. Content
// made after the screen takes its place in the reading order instead of the end of the window's
// focus chain.
void orderCalendarTabs(QWidget* anchor, const QList<QWidget*>& containers);

// The control inside `container` that has the keyboard focus, noted as the object names from
// it up to the container, so that the same control of rebuilt content gets it back.
class CalendarFocus {
public:
    // Nothing noted when the focus is elsewhere or a control on the way has no name.
    static CalendarFocus of(QWidget* container);
    // Gives the focus back to the live, shown control at the noted place, if there is one.
    void restore() const;

private:
    QPointer<QWidget> container;
    QStringList path; // from the container's child down to the control
};

} // namespace kestrin
