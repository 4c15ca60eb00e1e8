#include "calendar/PersonalEventEditor.h"

#include "calendar/CalendarEditorParts.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarRequests.h"
#include "client/Failure.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/DatePicker.h"
#include "design/Field.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "design/Toggle.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// A date and a time side by side under one caption; the time hides for all-day events.
CaptionedControl* eventEditorWhen(const QString& caption, QDateEdit* date, QTimeEdit* time,
                                  QWidget* parent) {
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::rowSpacing);
    date->setMinimumWidth(180);
    time->setMinimumWidth(110);
    date->setAccessibleName(caption);
    time->setAccessibleName(caption);
    row->addWidget(date);
    row->addWidget(time);
    row->addStretch(1);
    return new CaptionedControl(caption, pair, parent);
}

} // namespace

PersonalEventEditor::PersonalEventEditor(AppStore* store, std::optional<PersonalEvent> event,
                                         const QDateTime& day, Saved saved, QWidget* parent)
    : QWidget(parent), store(store), existing(std::move(event)), saved(std::move(saved)),
      input(PersonalEventDraft::opening(existing, day)) {
    setObjectName(QStringLiteral("PersonalEventEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // the sheet shows through
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::formSpacing);

    auto* heading = styled(existing ? new LText("Edit event", body) : new LText("New event", body),
                           TextRole::title);
    heading->setObjectName(QStringLiteral("event-heading"));
    column->addWidget(heading);

    titleField = new Field(QString(), false, body);
    titleField->setObjectName(QStringLiteral("event-title"));
    titleField->setValue(input.title);
    column->addWidget(titleField);

    kindPicker = new ChoicePicker(body);
    kindPicker->setObjectName(QStringLiteral("event-kind"));
    // A kind written elsewhere shows as itself, with no option chosen, until one is picked.
    kindPicker->setPlaceholderText(input.kind);
    kindCaption = new CaptionedControl(QString(), kindPicker, body);
    column->addWidget(kindCaption);

    allDayToggle = new Toggle(QString(), body);
    allDayToggle->setObjectName(QStringLiteral("event-all-day"));
    allDayToggle->setChecked(input.allDay);
    column->addWidget(allDayToggle);

    startDate = new DatePicker(body);
    startDate->setObjectName(QStringLiteral("event-starts"));
    startTime = new QTimeEdit(body);
    startTime->setObjectName(QStringLiteral("event-starts-time"));
    endDate = new DatePicker(body);
    endDate->setObjectName(QStringLiteral("event-ends"));
    endTime = new QTimeEdit(body);
    endTime->setObjectName(QStringLiteral("event-ends-time"));
    startCaption = eventEditorWhen(QString(), startDate, startTime, body);
    column->addWidget(startCaption);
    endCaption = eventEditorWhen(QString(), endDate, endTime, body);
    column->addWidget(endCaption);

    locationField = new Field(QString(), false, body);
    locationField->setObjectName(QStringLiteral("event-location"));
    locationField->setValue(input.location);
    column->addWidget(locationField);
    notesField = new Field(QString(), false, body);
    notesField->setObjectName(QStringLiteral("event-notes"));
    notesField->setValue(input.notes);
    column->addWidget(notesField);

    column->addWidget(styled(new LText("Default reminders", body), TextRole::heading));
    auto* hint = styled(new LText("Personal choices set under My reminders stay unchanged.", body),
                        TextRole::caption);
    hint->setWordWrap(true);
    column->addWidget(hint);
    reminderRows = new CalendarReminderRows(eventReminderOptions, QStringLiteral("event-reminder-"),
                                            calendarReminderLabel, Metrics::formSpacing, body);
    connect(reminderRows, &CalendarReminderRows::changed, this,
            [this](const QSet<qint64>& choices) { input.reminderChoices = choices; });
    column->addWidget(reminderRows);

    notice = new Notice(QString(), body);
    notice->setObjectName(QStringLiteral("event-notice"));
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    cancelButton = new LiquidButton(QString(), false, false, body);
    cancelButton->setObjectName(QStringLiteral("event-cancel"));
    saveButton = new LiquidButton(QString(), true, false, body);
    saveButton->setObjectName(QStringLiteral("event-save"));
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    column->addStretch(1);

    connect(titleField, &Field::valueChanged, this, [this](const QString& value) {
        input.title = value;
        refresh();
    });
    connect(locationField, &Field::valueChanged, this,
            [this](const QString& value) { input.location = value; });
    connect(notesField, &Field::valueChanged, this,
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
    for (QDateTimeEdit* picker :
         {static_cast<QDateTimeEdit*>(startDate), static_cast<QDateTimeEdit*>(startTime),
          static_cast<QDateTimeEdit*>(endDate), static_cast<QDateTimeEdit*>(endTime)})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, &PersonalEventEditor::takeDates);
    connect(cancelButton, &QAbstractButton::clicked, this, &PersonalEventEditor::closeRequested);
    connect(saveButton, &QAbstractButton::clicked, this, &PersonalEventEditor::save);

    applyAllDay();
    reminderRows->setChoices(input.reminderChoices);
    retranslate();
    built = true;
}

Sheet* PersonalEventEditor::present(QWidget* host, AppStore* store,
                                    std::optional<PersonalEvent> event, const QDateTime& day,
                                    Saved saved) {
    const QString title = event ? L("Edit event") : L("New event");
    auto* sheet = new Sheet(host, QSize(560, 660), title);
    sheet->setLocale(host->locale());
    auto* layout = new QVBoxLayout(sheet->content());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor =
        new PersonalEventEditor(store, std::move(event), day, std::move(saved), sheet->content());
    layout->addWidget(editor);
    connect(editor, &PersonalEventEditor::closeRequested, sheet, &Sheet::dismiss);
    const QPointer<PersonalEventEditor> shown(editor);
    followCalendarLanguage(sheet, host, [sheet, shown] {
        if (shown) {
            nameCalendarSheet(sheet, shown->existing ? L("Edit event") : L("New event"));
            shown->retranslate();
        }
    });
    sheet->present();
    return sheet;
}

void PersonalEventEditor::retranslate() {
    titleField->setLabel(L("Event title"));
    QStringList kindWords;
    for (const auto& kind : personalEventKinds)
        kindWords.append(L(kind));
    {
        // The options in the new language, and the kind that applies still shown (none for a
        // kind written elsewhere).
        const QSignalBlocker quiet(kindPicker);
        kindPicker->setOptions(personalEventKinds, kindWords);
        kindPicker->setCurrentIndex(int(personalEventKinds.indexOf(input.kind)));
    }
    kindCaption->setCaption(L("Event type"));
    allDayToggle->setText(L("All day"));
    allDayToggle->setAccessibleName(L("All day"));
    startCaption->setCaption(L("Starts"));
    endCaption->setCaption(L("Ends"));
    for (auto* picker : {static_cast<QWidget*>(startDate), static_cast<QWidget*>(startTime)})
        picker->setAccessibleName(L("Starts"));
    for (auto* picker : {static_cast<QWidget*>(endDate), static_cast<QWidget*>(endTime)})
        picker->setAccessibleName(L("Ends"));
    locationField->setLabel(L("Location"));
    notesField->setLabel(L("Notes"));
    reminderRows->retranslate();
    cancelButton->setLabel(L("Cancel"));
    refresh();
}

void PersonalEventEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (built && event->type() == QEvent::LocaleChange)
        applyAllDay(); // the times in the new locale's form
}

void PersonalEventEditor::applyAllDay() {
    // An all-day event is entered as dates alone; the times stay as they were.
    static const QRegularExpression eventEditorSeconds(QStringLiteral("[:.]ss?"));
    QString clock = locale().timeFormat(QLocale::ShortFormat);
    clock.remove(eventEditorSeconds);
    for (auto* time : {startTime, endTime}) {
        time->setDisplayFormat(clock);
        time->setVisible(!input.allDay);
    }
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
    saveButton->setLabel(busy ? L("Saving…") : L("Save event"));
    saveButton->setEnabled(!busy && input.canSave());
    notice->setText(L(failure));
    notice->setVisible(!failure.isEmpty());
}

void PersonalEventEditor::save() {
    if (busy || !input.canSave())
        return;
    if (!store)
        return;
    busy = true;
    refresh();
    QPointer<PersonalEventEditor> self(this);
    sendCalendarChange(QPointer<QObject>(this),
                       savePersonalEvent(store->api(), input.event(existing, Clock::now())), saved,
                       [self](std::exception_ptr failure) { self->settle(failure); });
}

void PersonalEventEditor::settle(std::exception_ptr failure) {
    busy = false;
    if (!failure) {
        Q_EMIT closeRequested();
    } else if (!isCancellation(failure)) {
        this->failure = AppStore::describe(failure);
    }
    refresh();
}

} // namespace kestrin
