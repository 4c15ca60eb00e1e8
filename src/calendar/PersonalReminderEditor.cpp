#include "calendar/PersonalReminderEditor.h"

#include "calendar/CalendarEditorParts.h"
#include "calendar/CalendarWidgets.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/controller/PersonalCalendarDrafts.h"
#include "calendar/model/CalendarRequests.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

constexpr int reminderEditorWidth = 480;

} // namespace

PersonalReminderEditor::PersonalReminderEditor(AppStore* store, PersonalEvent event, Saved saved,
                                               QWidget* parent)
    // Named as the button that opens it, for an event of any kind (a race, a meeting…).
    : FormSheet(QString::fromUtf8(LKey("My reminders")), parent), store(store),
      event(std::move(event)), saved(std::move(saved)) {
    setObjectName(QStringLiteral("PersonalReminderEditor"));
    notice()->setObjectName(QStringLiteral("reminders-notice"));
    cancelButton()->setObjectName(QStringLiteral("reminders-cancel"));
    saveButton()->setObjectName(QStringLiteral("reminders-save"));
    setSaveTitle(QString::fromUtf8(LKey("Save my reminders")));
    QWidget* body = form()->parentWidget();

    auto* title = calendarText(this->event.title, TextRole::heading, body);
    title->setObjectName(QStringLiteral("reminders-event-title"));
    addRow(title);
    auto* explanation = styled(
        new LText("These reminders are yours. Changing them does not affect anyone else in your "
                  "team.",
                  body),
        TextRole::secondary);
    explanation->setWordWrap(true);
    addRow(explanation);
    rows = new CalendarReminderRows(ownReminderOptions, QStringLiteral("reminders-option-"),
                                    calendarReminderLabel, Metrics::formSpacing, body);
    const auto effective = this->event.effectiveReminders();
    rows->setChoices(QSet<qint64>(effective.cbegin(), effective.cend()));
    addRow(rows);
    // The options are switches: they are turned off, not unchecked.
    auto* hint = styled(new LText("Turn all options off to get no reminders for this event.", body),
                        TextRole::caption);
    hint->setWordWrap(true);
    addRow(hint);

    connect(this, &FormSheet::saveRequested, this, &PersonalReminderEditor::save);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &PersonalReminderEditor::retranslate);
}

Sheet* PersonalReminderEditor::present(QWidget* host, AppStore* store, PersonalEvent event,
                                       Saved saved) {
    auto* editor = new PersonalReminderEditor(store, std::move(event), std::move(saved));
    // Sized for the notice too, so that a failure fits without resizing the sheet.
    editor->notice()->setVisible(true);
    auto* sheet = editor->presentOver(host, reminderEditorWidth);
    editor->setMessage(QString());
    const QPointer<PersonalReminderEditor> shown(editor);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, sheet, [sheet, shown] {
        // As high as the texts in the new language need, once the locale has followed too.
        QTimer::singleShot(0, sheet, [sheet, shown] {
            auto* layout = shown ? shown->form()->parentWidget()->layout() : nullptr;
            if (!layout || !layout->hasHeightForWidth())
                return;
            const int width = sheet->content()->width();
            sheet->setPanelSize(QSize(
                width, std::max(sheet->content()->height(), layout->totalHeightForWidth(width))));
        });
    });
    return sheet;
}

const QSet<qint64>& PersonalReminderEditor::choices() const {
    return rows->choices();
}

void PersonalReminderEditor::retranslate() {
    rows->retranslate();
}

void PersonalReminderEditor::save() {
    if (isBusy())
        return;
    if (!store)
        return;
    setBusy(true);
    QPointer<PersonalReminderEditor> self(this);
    sendCalendarChange(
        QPointer<QObject>(this),
        setPersonalEventReminders(store->api(), event.id, remindersLargestFirst(choices())), saved,
        [self](std::exception_ptr failure) { self->finishSave(failure); });
}

} // namespace kestrin
