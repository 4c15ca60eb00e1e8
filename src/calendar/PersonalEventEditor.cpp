#include "calendar/PersonalEventEditor.h"

#include "calendar/CalendarEditorParts.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarRequests.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/DatePicker.h"
#include "design/Field.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextArea.h"
#include "design/TextRole.h"
#include "design/TimePicker.h"
#include "design/Toggle.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int eventNotesLines = 3;

// A date and a time side by side under one caption; the time hides for all-day events.
CaptionedControl* eventEditorWhen(DatePicker* date, TimePicker* time, QWidget* parent) {
    time->setMinimumWidth(110);
    return new CaptionedControl(QString(), {date, time}, {}, parent);
}

} // namespace

PersonalEventEditor::PersonalEventEditor(AppStore* store, std::optional<PersonalEvent> event,
                                         const QDateTime& day, Saved saved, QWidget* parent)
    : FormSheet(event ? QString::fromUtf8(LKey("Edit event"))
                      : QString::fromUtf8(LKey("New event")),
                parent),
      store(store), existing(std::move(event)), saved(std::move(saved)),
      input(PersonalEventDraft::opening(existing, day)) {
    setObjectName(QStringLiteral("PersonalEventEditor"));
    styled(titleLabel(), TextRole::title);
    titleLabel()->setObjectName(QStringLiteral("event-heading"));
    notice()->setObjectName(QStringLiteral("event-notice"));
    cancelButton()->setObjectName(QStringLiteral("event-cancel"));
    saveButton()->setObjectName(QStringLiteral("event-save"));
    setSaveTitle(QString::fromUtf8(LKey("Save event")));
    QWidget* body = form()->parentWidget();

    titleField = new Field(QString(), false, body);
    titleField->setObjectName(QStringLiteral("event-title"));
    titleField->setValue(input.title);
    addRow(titleField);

    kindPicker = new ChoicePicker(body);
    kindPicker->setObjectName(QStringLiteral("event-kind"));
    // A kind written elsewhere shows as itself, with no option chosen, until one is picked.
    kindPicker->setPlaceholderText(input.kind);
    kindCaption = new CaptionedControl(QString(), kindPicker, body);
    addRow(kindCaption);

    allDayToggle = new Toggle(QString(), body);
    allDayToggle->setObjectName(QStringLiteral("event-all-day"));
    allDayToggle->setChecked(input.allDay);
    addRow(allDayToggle);

    startDate = new DatePicker(body);
    startDate->setObjectName(QStringLiteral("event-starts"));
    startTime = new TimePicker(body);
    startTime->setObjectName(QStringLiteral("event-starts-time"));
    endDate = new DatePicker(body);
    endDate->setObjectName(QStringLiteral("event-ends"));
    endTime = new TimePicker(body);
    endTime->setObjectName(QStringLiteral("event-ends-time"));
    startCaption = eventEditorWhen(startDate, startTime, body);
    addRow(startCaption);
    endCaption = eventEditorWhen(endDate, endTime, body);
    addRow(endCaption);

    locationField = new Field(QString(), false, body);
    locationField->setObjectName(QStringLiteral("event-location"));
    locationField->setValue(input.location);
    addRow(locationField);
    // Notes take several lines: Return there is a line break, and the line ends the service sent
    // go back as they came while the notes are left as they are.
    notesArea = new TextArea(QString(), body);
    notesArea->setObjectName(QStringLiteral("event-notes"));
    notesArea->setLines(eventNotesLines);
    notesArea->setValue(input.notes);
    addRow(notesArea);

    addRow(styled(new LText("Default reminders", body), TextRole::heading));
    auto* hint = styled(new LText("Personal choices set under My reminders stay unchanged.", body),
                        TextRole::caption);
    hint->setWordWrap(true);
    addRow(hint);
    reminderRows = new CalendarReminderRows(eventReminderOptions, QStringLiteral("event-reminder-"),
                                            calendarReminderLabel, Metrics::formSpacing, body);
    connect(reminderRows, &CalendarReminderRows::changed, this,
            [this](const QSet<qint64>& choices) { input.reminderChoices = choices; });
    addRow(reminderRows);

    connect(titleField, &Field::valueChanged, this, [this](const QString& value) {
        input.title = value;
        refresh();
    });
    connect(locationField, &Field::valueChanged, this,
            [this](const QString& value) { input.location = value; });
    connect(notesArea, &TextArea::valueChanged, this,
            [this](const QString& value) { input.notes = value; });
    // Any change of the choice counts, also one made through assistive technologies.
    connect(kindPicker, &QComboBox::currentIndexChanged, this, [this] {
        if (kindPicker->currentIndex() < 0)
            return;
        input.chooseKind(kindPicker->value(), !existing);
        reminderRows->setChoices(input.reminderChoices);
    });
    connect(allDayToggle, &QAbstractButton::toggled, this, [this](bool on) {
        input.allDay = on;
        applyAllDay();
    });
    for (auto* date : {startDate, endDate})
        connect(date, &QDateEdit::dateChanged, this, &PersonalEventEditor::takeDates);
    for (auto* time : {startTime, endTime})
        connect(time, &QTimeEdit::timeChanged, this, &PersonalEventEditor::takeDates);
    connect(this, &FormSheet::saveRequested, this, &PersonalEventEditor::save);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &PersonalEventEditor::retranslate);

    applyAllDay();
    reminderRows->setChoices(input.reminderChoices);
    retranslate();
    built = true;
}

Sheet* PersonalEventEditor::present(QWidget* host, AppStore* store,
                                    std::optional<PersonalEvent> event, const QDateTime& day,
                                    Saved saved) {
    auto* editor = new PersonalEventEditor(store, std::move(event), day, std::move(saved));
    return editor->presentOver(host, QSize(560, 660));
}

void PersonalEventEditor::retranslate() {
    titleField->setLabel(L("Event title"));
    QStringList kindWords;
    for (const auto& label : personalEventKindLabels)
        kindWords.append(L(label));
    {
        // The options in the new language, and the kind that applies still shown (none for a
        // kind written elsewhere).
        const QSignalBlocker quiet(kindPicker);
        kindPicker->setOptions(personalEventKinds, kindWords);
        kindPicker->setCurrentIndex(int(personalEventKinds.indexOf(input.kind)));
    }
    kindCaption->setCaption(L("Event type"));
    allDayToggle->setLabel(L("All day"));
    allDayToggle->setAccessibleName(L("All day"));
    // The day and the time of one moment, told apart: "Starts · Date", "Starts · Time".
    startCaption->setCaption(L("Starts"), {L("Date"), L("Time")});
    endCaption->setCaption(L("Ends"), {L("Date"), L("Time")});
    locationField->setLabel(L("Location"));
    notesArea->setLabel(L("Notes"));
    reminderRows->retranslate();
    refresh();
}

void PersonalEventEditor::changeEvent(QEvent* event) {
    FormSheet::changeEvent(event);
    if (built && event->type() == QEvent::LocaleChange)
        applyAllDay(); // the dates and times again, in the new locale's form
}

void PersonalEventEditor::applyAllDay() {
    // An all-day event is entered as dates alone; the times stay as they were.
    for (auto* time : {startTime, endTime})
        time->setVisible(!input.allDay);
    const QSignalBlocker quietStartDate(startDate);
    const QSignalBlocker quietStartTime(startTime);
    const QSignalBlocker quietEndDate(endDate);
    const QSignalBlocker quietEndTime(endTime);
    startDate->setDate(input.start.date());
    startTime->setTime(input.start.time());
    endDate->setDate(input.end.date());
    endTime->setTime(input.end.time());
}

void PersonalEventEditor::takeDates() {
    // The wall-clock time entered, on this computer's calendar; seconds stay as they were.
    const auto combined = [](const QDate& date, const QTime& entered, const QTime& before) {
        return QDateTime(date,
                         QTime(entered.hour(), entered.minute(), before.second(), before.msec()));
    };
    input.start = combined(startDate->date(), startTime->time(), input.start.time());
    input.end = combined(endDate->date(), endTime->time(), input.end.time());
}

void PersonalEventEditor::refresh() {
    setSaveEnabled(input.canSave());
}

void PersonalEventEditor::save() {
    if (isBusy() || !input.canSave())
        return;
    if (!store)
        return;
    setBusy(true);
    QPointer<PersonalEventEditor> self(this);
    sendCalendarChange(QPointer<QObject>(this),
                       savePersonalEvent(store->api(), input.event(Clock::now())), saved,
                       [self](std::exception_ptr failure) { self->finishSave(failure); });
}

} // namespace kestrin
