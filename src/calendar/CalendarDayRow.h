#pragma once

#include "calendar/model/PersonalEvent.h"

#include <QLocale>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kestrin {

class Eyebrow;
class LiquidButton;

// One event of the calendar's day list: its kind, title, times, place, notes, reminders and
// source, and its actions ("View training sessions" for a training session's mirror, else "My
// reminders", "Edit", "Delete"; then "Add to device calendar"). A row is made once and shows
// whichever event it is given, so that choosing another day or a newer list changes the rows in
// place: the control with the keyboard focus stays. Each action is read out with the event's
// title.
class CalendarDayRow : public QWidget {
    Q_OBJECT
public:
    // `room`: the width the action buttons may take on one line.
    CalendarDayRow(int room, QWidget* parent = nullptr);

    const PersonalEvent& event() const { return shown; }
    // Shows `event` in the interface language and `locale`; a row that shows the same event in
    // the same language and locale stays as it is.
    void present(const PersonalEvent& event, const QLocale& locale);
    // The row shows no event any more: it waits, hidden, to show another.
    void retire();
    // Its event's deletion is under way: "Delete" waits for it.
    void setRemoving(bool value);

Q_SIGNALS:
    void scheduleRequested();
    void remindersRequested(const PersonalEvent& event);
    void editRequested(const PersonalEvent& event);
    void removeRequested(const PersonalEvent& event);
    void exportRequested(const PersonalEvent& event);

private:
    int room;
    PersonalEvent shown;
    bool presented = false;
    bool removing = false;
    QString shownLanguage;
    QLocale shownLocale;

    Eyebrow* kind;
    QLabel* title;
    QLabel* time;
    QLabel* location;
    QLabel* notes;
    QLabel* reminders;
    QLabel* source;
    LiquidButton* schedule;
    LiquidButton* own;
    LiquidButton* edit;
    LiquidButton* remove;
    LiquidButton* device;
    QVBoxLayout* actions;
    QList<QList<LiquidButton*>> placed; // the buttons on each line, as laid out

    void nameAction(LiquidButton* button, const char* label);
    void placeActions();
};

} // namespace kestrin
