#include "calendar/PersonalReminderEditor.h"

#include "design/Toggle.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/controller/PersonalCalendarDrafts.h"
#include "calendar/model/CalendarRequests.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int reminderEditorWidth = 480;
constexpr int reminderEditorMargin = 28;

} // namespace

struct PersonalReminderEditorFlow {
    static QCoro::Task<> save(QPointer<PersonalReminderEditor> editor, QPointer<AppStore> store,
                              QString id, QList<qint64> minutes,
                              PersonalReminderEditor::Saved saved) {
        if (!store)
            co_return;
        auto sent = co_await settle(setPersonalEventReminders(store->api(), id, minutes));
        if (sent.failed()) {
            if (editor) {
                editor->failure = AppStore::describe(sent.failure);
                editor->busy = false;
                editor->refresh();
            }
            co_return;
        }
        if (saved)
            co_await saved();
        if (editor) {
            Q_EMIT editor->closeRequested();
            editor->busy = false;
            editor->refresh();
        }
    }
};

PersonalReminderEditor::PersonalReminderEditor(AppStore* store, PersonalEvent event, Saved saved,
                                               QWidget* parent)
    : QWidget(parent), store(store), event(std::move(event)), saved(std::move(saved)) {
    setObjectName(QStringLiteral("PersonalReminderEditor"));
    const auto effective = this->event.effectiveReminders();
    chosen = QSet<qint64>(effective.cbegin(), effective.cend());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(reminderEditorMargin, reminderEditorMargin, reminderEditorMargin,
                               reminderEditorMargin);
    column->setSpacing(18);
    column->addWidget(styled(new LText("My race reminders", this), TextRole::cardTitle));
    auto* title = textLabel(this->event.title, TextRole::heading, this);
    title->setObjectName(QStringLiteral("reminders-event-title"));
    column->addWidget(title);
    auto* explanation = styled(
        new LText("These reminders are yours. Changing them does not affect anyone else in your "
                  "team.",
                  this),
        TextRole::secondary);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    for (const qint64 minutes : ownReminderOptions) {
        auto* toggle = new Toggle(
            minutes == 0 ? L("At the start") : calendarReminderLabel(minutes), this);
        toggle->setObjectName(QStringLiteral("reminders-option-%1").arg(minutes));
        toggle->setChecked(chosen.contains(minutes));
        connect(toggle, &QAbstractButton::toggled, this, [this, minutes](bool on) {
            if (on)
                chosen.insert(minutes);
            else
                chosen.remove(minutes);
        });
        toggles.insert(minutes, toggle);
        column->addWidget(toggle);
    }
    auto* hint =
        styled(new LText("Uncheck all options to turn reminders off for this event.", this),
               TextRole::caption);
    hint->setWordWrap(true);
    column->addWidget(hint);
    notice = new Notice(QString(), this);
    notice->setObjectName(QStringLiteral("reminders-notice"));
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new LiquidButton(L("Cancel"), false, false, this);
    cancelButton->setObjectName(QStringLiteral("reminders-cancel"));
    saveButton = new LiquidButton(L("Save my reminders"), true, false, this);
    saveButton->setObjectName(QStringLiteral("reminders-save"));
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);

    connect(cancelButton, &QAbstractButton::clicked, this, &PersonalReminderEditor::closeRequested);
    connect(saveButton, &QAbstractButton::clicked, this, &PersonalReminderEditor::save);
    refresh();
}

Sheet* PersonalReminderEditor::present(QWidget* host, AppStore* store, PersonalEvent event,
                                       Saved saved) {
    auto* editor = new PersonalReminderEditor(store, std::move(event), std::move(saved));
    editor->setLocale(host->locale());
    // Sized for the notice too, so that a failure fits without resizing the sheet.
    editor->findChild<Notice*>()->setVisible(true);
    auto* sheet = Sheet::presentContent(host, editor, reminderEditorWidth, L("My race reminders"));
    editor->refresh();
    connect(editor, &PersonalReminderEditor::closeRequested, sheet, &Sheet::dismiss);
    return sheet;
}

void PersonalReminderEditor::refresh() {
    saveButton->setLabel(busy ? L("Saving…") : L("Save my reminders"));
    saveButton->setEnabled(!busy);
    notice->setText(L(failure));
    notice->setVisible(!failure.isEmpty());
}

void PersonalReminderEditor::save() {
    if (busy)
        return;
    busy = true;
    refresh();
    PersonalReminderEditorFlow::save(QPointer(this), store, event.id, remindersLargestFirst(chosen),
                                     saved);
}

} // namespace kestrin
