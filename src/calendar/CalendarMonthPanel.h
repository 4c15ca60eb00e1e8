#pragma once

#include "design/Glass.h"

#include <QList>
#include <QPointer>

class QLabel;

namespace kestrin {

class LiquidButton;
class PersonalCalendarController;

// The calendar screen's month: a header that names the shown month and moves it, and a grid of
// 42 day cells under weekday headers from Monday to Sunday. Each day cell marks the kinds of
// the day's events with dots, counts them, and selects its day when pressed. It reads and
// writes the controller's month, day and events and keeps nothing of its own.
class CalendarMonthPanel : public Glass {
    Q_OBJECT
public:
    explicit CalendarMonthPanel(PersonalCalendarController* controller, QWidget* parent = nullptr);

    // Draws the month, the selection and the marks again, and the texts in the current language.
    void refresh();
    // The cell of the chosen day while the shown month holds it, else none.
    QWidget* selectedCell() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QPointer<PersonalCalendarController> controller;
    LiquidButton* previous;
    LiquidButton* next;
    LiquidButton* todayButton;
    QLabel* title;
    QList<QLabel*> weekdays;
    QList<QWidget*> cells;
};

} // namespace kestrin
