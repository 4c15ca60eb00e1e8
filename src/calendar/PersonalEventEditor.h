#pragma once

#include "calendar/controller/PersonalCalendarDrafts.h"
#include "calendar/model/PersonalEvent.h"
#include "design/FormSheet.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QPointer>

#include <functional>
#include <optional>

namespace kestrin {

class AppStore;
class CalendarReminderRows;
class CaptionedControl;
class ChoicePicker;
class DatePicker;
class Field;
class Sheet;
class TextArea;
class TimePicker;
class Toggle;

// The sheet in which the user creates an event or changes one, with its default reminders. It
// saves the whole event, awaits the opener's `saved` action and closes; when the save fails it
// stays open with everything as entered and shows why.
class PersonalEventEditor : public FormSheet {
    Q_OBJECT
public:
    using Saved = std::function<QCoro::Task<>()>;

    // `day`: any instant of the day chosen on the calendar, for a new event.
    PersonalEventEditor(AppStore* store, std::optional<PersonalEvent> event, const QDateTime& day,
                        Saved saved, QWidget* parent = nullptr);

    // Shows an editor in a sheet of 560 × 660 points over `host`'s window.
    static Sheet* present(QWidget* host, AppStore* store, std::optional<PersonalEvent> event,
                          const QDateTime& day, Saved saved);

    const PersonalEventDraft& draft() const { return input; }
    QString error() const { return message(); }
    // Sends the event as entered now.
    void save();

protected:
    void changeEvent(QEvent* event) override;

private:
    QPointer<AppStore> store;
    std::optional<PersonalEvent> existing;
    Saved saved;
    PersonalEventDraft input;
    bool built = false;

    Field* titleField;
    ChoicePicker* kindPicker;
    CaptionedControl* kindCaption;
    Toggle* allDayToggle;
    DatePicker* startDate;
    TimePicker* startTime;
    CaptionedControl* startCaption;
    DatePicker* endDate;
    TimePicker* endTime;
    CaptionedControl* endCaption;
    Field* locationField;
    TextArea* notesArea;
    CalendarReminderRows* reminderRows;

    void applyAllDay();
    void takeDates();
    void refresh();
    // Every text it sets itself, in the interface language.
    void retranslate();
};

} // namespace kestrin
