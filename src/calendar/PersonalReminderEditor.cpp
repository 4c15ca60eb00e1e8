#include "calendar/PersonalReminderEditor.h"

#include "calendar/CalendarEditorParts.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/controller/PersonalCalendarDrafts.h"
#include "calendar/model/CalendarRequests.h"
#include "client/Failure.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QHBoxLayout>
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
    : QWidget(parent), store(store), event(std::move(event)), saved(std::move(saved)) {
    setObjectName(QStringLiteral("PersonalReminderEditor"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::formSpacing);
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
    rows = new CalendarReminderRows(
        ownReminderOptions, QStringLiteral("reminders-option-"),
        [](qint64 minutes) {
            return minutes == 0 ? L("At the start") : calendarReminderLabel(minutes);
        },
        Metrics::formSpacing, this);
    const auto effective = this->event.effectiveReminders();
    rows->setChoices(QSet<qint64>(effective.cbegin(), effective.cend()));
    column->addWidget(rows);
    auto* hint =
        styled(new LText("Uncheck all options to turn reminders off for this event.", this),
               TextRole::caption);
    hint->setWordWrap(true);
    column->addWidget(hint);
    notice = new Notice(QString(), this);
    notice->setObjectName(QStringLiteral("reminders-notice"));
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    cancelButton = new LiquidButton(L("Cancel"), false, false, this);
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
    const QPointer<PersonalReminderEditor> shown(editor);
    followCalendarLanguage(sheet, host, [sheet, shown] {
        nameCalendarSheet(sheet, L("My race reminders"));
        if (!shown)
            return;
        shown->retranslate();
        // As high as the texts in the new language need, once the locale has followed too.
        QTimer::singleShot(0, sheet, [sheet, shown] {
            auto* layout = shown ? shown->layout() : nullptr;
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
    cancelButton->setLabel(L("Cancel"));
    refresh();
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
    if (!store)
        return;
    busy = true;
    refresh();
    QPointer<PersonalReminderEditor> self(this);
    sendCalendarChange(
        QPointer<QObject>(this),
        setPersonalEventReminders(store->api(), event.id, remindersLargestFirst(choices())), saved,
        [self](std::exception_ptr failure) { self->settle(failure); });
}

void PersonalReminderEditor::settle(std::exception_ptr failure) {
    busy = false;
    if (!failure) {
        Q_EMIT closeRequested();
    } else if (!isCancellation(failure)) {
        this->failure = AppStore::describe(failure);
    }
    refresh();
}

} // namespace kestrin
