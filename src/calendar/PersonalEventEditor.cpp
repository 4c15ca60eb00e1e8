#include "calendar/PersonalEventEditor.h"

#include "calendar/CalendarToggle.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarRequests.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Field.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int eventEditorMargin = 28;
constexpr int eventEditorSpacing = 18;

QDateTimeEdit* eventEditorPicker(const QString& name, QWidget* parent) {
    auto* picker = new QDateTimeEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setMinimumWidth(220);
    return picker;
}

} // namespace

struct PersonalEventEditorFlow {
    static QCoro::Task<> save(QPointer<PersonalEventEditor> editor, QPointer<AppStore> store,
                              PersonalEvent event, PersonalEventEditor::Saved saved) {
        if (!store)
            co_return;
        auto sent = co_await settle(savePersonalEvent(store->api(), event));
        if (sent.failed()) {
            if (editor) {
                editor->failure = AppStore::describe(sent.failure);
                editor->busy = false;
                editor->refresh();
            }
            co_return;
        }
        // Runs also when the sheet was closed meanwhile: the calendar still reloads.
        if (saved)
            co_await saved();
        if (editor) {
            Q_EMIT editor->closeRequested();
            editor->busy = false;
            editor->refresh();
        }
    }
};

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
    column->setContentsMargins(eventEditorMargin, eventEditorMargin, eventEditorMargin,
                               eventEditorMargin);
    column->setSpacing(eventEditorSpacing);

    auto* heading = styled(existing ? new LText("Edit event", body) : new LText("New event", body),
                           TextRole::title);
    heading->setObjectName(QStringLiteral("event-heading"));
    column->addWidget(heading);

    titleField = new Field(L("Event title"), false, body);
    titleField->setObjectName(QStringLiteral("event-title"));
    titleField->setValue(input.title);
    column->addWidget(titleField);

    kindPicker = new ChoicePicker(body);
    kindPicker->setObjectName(QStringLiteral("event-kind"));
    QStringList kindWords;
    for (const auto& kind : personalEventKinds)
        kindWords.append(L(kind));
    kindPicker->setOptions(personalEventKinds, kindWords);
    // A kind written elsewhere shows as itself, with no option chosen, until one is picked.
    kindPicker->setPlaceholderText(input.kind);
    kindPicker->setCurrentIndex(int(personalEventKinds.indexOf(input.kind)));
    column->addWidget(new CaptionedControl(L("Event type"), kindPicker, body));

    allDayToggle = new CalendarToggle(L("All day"), body);
    allDayToggle->setObjectName(QStringLiteral("event-all-day"));
    allDayToggle->setChecked(input.allDay);
    column->addWidget(allDayToggle);

    startEdit = eventEditorPicker(QStringLiteral("event-starts"), body);
    endEdit = eventEditorPicker(QStringLiteral("event-ends"), body);
    column->addWidget(new CaptionedControl(L("Starts"), startEdit, body));
    column->addWidget(new CaptionedControl(L("Ends"), endEdit, body));

    locationField = new Field(L("Location"), false, body);
    locationField->setObjectName(QStringLiteral("event-location"));
    locationField->setValue(input.location);
    column->addWidget(locationField);
    notesField = new Field(L("Notes"), false, body);
    notesField->setObjectName(QStringLiteral("event-notes"));
    notesField->setValue(input.notes);
    column->addWidget(notesField);

    column->addWidget(styled(new LText("Default reminders", body), TextRole::heading));
    auto* hint = styled(new LText("Personal choices set under My reminders stay unchanged.", body),
                        TextRole::caption);
    hint->setWordWrap(true);
    column->addWidget(hint);
    for (const qint64 minutes : eventReminderOptions) {
        auto* toggle = new CalendarToggle(calendarReminderLabel(minutes), body);
        toggle->setObjectName(QStringLiteral("event-reminder-%1").arg(minutes));
        connect(toggle, &QAbstractButton::toggled, this, [this, minutes](bool on) {
            if (on)
                input.reminderChoices.insert(minutes);
            else
                input.reminderChoices.remove(minutes);
        });
        reminderToggles.insert(minutes, toggle);
        column->addWidget(toggle);
    }

    notice = new Notice(QString(), body);
    notice->setObjectName(QStringLiteral("event-notice"));
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new LiquidButton(L("Cancel"), false, false, body);
    cancelButton->setObjectName(QStringLiteral("event-cancel"));
    saveButton = new LiquidButton(L("Save event"), true, false, body);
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
    connect(kindPicker, &ChoicePicker::chosen, this, [this](const QString& kind) {
        input.chooseKind(kind, !existing);
        refreshReminders();
    });
    connect(allDayToggle, &QAbstractButton::toggled, this, [this](bool on) {
        input.allDay = on;
        applyAllDay();
    });
    connect(startEdit, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime& value) { input.start = value; });
    connect(endEdit, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime& value) { input.end = value; });
    connect(cancelButton, &QAbstractButton::clicked, this, &PersonalEventEditor::closeRequested);
    connect(saveButton, &QAbstractButton::clicked, this, &PersonalEventEditor::save);

    applyAllDay();
    refreshReminders();
    refresh();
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
    sheet->present();
    return sheet;
}

void PersonalEventEditor::applyAllDay() {
    // The pickers show the date alone for an all-day event; the time they hold stays.
    const QLocale shownIn = locale();
    static const QRegularExpression eventEditorSeconds(QStringLiteral("[:.]ss?"));
    QString clock = shownIn.timeFormat(QLocale::ShortFormat);
    clock.remove(eventEditorSeconds);
    const QString day = shownIn.dateFormat(QLocale::ShortFormat);
    const QString format = input.allDay ? day : day + u' ' + clock;
    for (auto* picker : {startEdit, endEdit}) {
        const QSignalBlocker quiet(picker);
        picker->setDisplayFormat(format);
        picker->setDateTime(picker == startEdit ? input.start : input.end);
    }
}

void PersonalEventEditor::refreshReminders() {
    for (auto it = reminderToggles.cbegin(); it != reminderToggles.cend(); ++it) {
        const QSignalBlocker quiet(it.value());
        it.value()->setChecked(input.reminderChoices.contains(it.key()));
    }
}

void PersonalEventEditor::refresh() {
    saveButton->setLabel(busy ? L("Saving…") : L("Save event"));
    saveButton->setEnabled(!busy && input.canSave());
    notice->setText(failure);
    notice->setVisible(!failure.isEmpty());
}

void PersonalEventEditor::save() {
    if (busy || !input.canSave())
        return;
    busy = true;
    refresh();
    PersonalEventEditorFlow::save(QPointer(this), store, input.event(existing, Clock::now()),
                                  saved);
}

} // namespace kestrin
