#pragma once

#include "calendar/model/PersonalEvent.h"
#include "design/SectionScreen.h"

#include <QLocale>
#include <QPointer>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class CalendarDayRow;
class CalendarMonthPanel;
class Eyebrow;
class LiquidButton;
class Notice;
class PersonalCalendarController;

// The "Calendar" section: the month with the kinds of each day's events, the selected day's
// events with their actions (reminders, edit, delete, the device calendar, the training
// schedule), the import of a competition calendar and the permission for reminders.
class PersonalCalendarView : public SectionScreen {
    Q_OBJECT
public:
    explicit PersonalCalendarView(AppStore* store, QWidget* parent = nullptr);

    PersonalCalendarController* controller() const { return state; }

    // Where "Add to device calendar" saves the file: asks with a save dialog that proposes
    // "kestrin-event.ics"; empty when the user cancels. Replaceable in tests.
    std::function<QString(QWidget* host)> chooseExportFile;

    // Saves one event's calendar file where the user chooses and opens it.
    void exportEvent(const PersonalEvent& event);
    // Opens the event editor for a new event on the selected day, or for `event`.
    void openEditor(std::optional<PersonalEvent> event);
    void openReminders(const PersonalEvent& event);
    // Asks before deleting `event`.
    void askToRemove(const PersonalEvent& event);

public Q_SLOTS:
    // Opens the calendar import sheet.
    void openImport();

protected:
    void changeEvent(QEvent* event) override;

private:
    QPointer<AppStore> store;
    PersonalCalendarController* state;
    Eyebrow* eyebrow;
    LiquidButton* addButton;
    LiquidButton* importButton;
    LiquidButton* retryButton;
    LiquidButton* enableButton;
    Notice* notice;
    Notice* reminderOutcome;
    QWidget* errorBlock;
    // The legend's items: races, training sessions, other events, each shown while the
    // calendar holds one.
    QList<QWidget*> legendItems;
    CalendarMonthPanel* monthPanel;
    QLabel* dayTitle;
    QWidget* loadingLine;
    QLabel* emptyLine;
    QScrollArea* dayScroll;
    QWidget* rows;
    QVBoxLayout* rowsLayout;
    // What the day list was built for: its events, language and locale.
    QList<PersonalEvent> shownEvents;
    QString shownLanguage;
    QLocale shownLocale;

    // The day's rows, in their order; the spare ones (hidden) after them.
    QList<CalendarDayRow*> dayRows;

    void retranslate();
    void refreshError();
    void refreshReminderOutcome();
    void refreshLegend();
    void refreshDay();
    CalendarDayRow* makeRow();
};

} // namespace kestrin
