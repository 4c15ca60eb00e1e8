/*
 * Builds the pieces the calendar editors share: a column of reminder toggles that keeps a set of
 * chosen minute values, a coroutine that sends an editor's change and then reloads, and helpers
 * that name a sheet and keep it in the interface language. The reminder rows own their chosen set;
 * user switches edit it and emit changed, while setChoices replaces it without a signal.
 * followCalendarLanguage attaches a locale follower owned by the sheet to the host's events and
 * ties retranslate to the language selection.
 */
#include "calendar/CalendarEditorParts.h"

#include "client/Failure.h"
#include "design/Sheet.h"
#include "design/Toggle.h"
#include "state/AppLanguage.h"
#include "state/StoreFlow.h"

#include <QEvent>
#include <QVBoxLayout>

namespace kestrin {

CalendarReminderRows::CalendarReminderRows(QList<qint64> options, const QString& namePrefix,
                                           Label label, int spacing, QWidget* parent)
    : QWidget(parent), label(std::move(label)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (const qint64 minutes : options) {
        // this->label is needed because the parameter label has already been moved into the
        // member.
        auto* toggle = new Toggle(this->label(minutes), this);
        toggle->setObjectName(namePrefix + QString::number(minutes));
        // Each toggle's handler edits only its own minutes, and changed carries the whole set
        // after the edit, including chosen values that no toggle offers.
        connect(toggle, &QAbstractButton::toggled, this, [this, minutes](bool on) {
            if (on)
                chosen.insert(minutes);
            else
                chosen.remove(minutes);
            Q_EMIT changed(chosen);
        });
        toggles.insert(minutes, toggle);
        column->addWidget(toggle);
    }
}

// The set is replaced whole and each toggle mirrors it, with its signals blocked so the handler
// neither edits chosen nor emits changed; for choices {15, 1440} with toggles for 15 and 60, 15
// turns on, 60 off, and 1440 stays only in the set.
void CalendarReminderRows::setChoices(const QSet<qint64>& choices) {
    chosen = choices;
    for (auto it = toggles.cbegin(); it != toggles.cend(); ++it) {
        const QSignalBlocker quiet(it.value());
        it.value()->setChecked(chosen.contains(it.key()));
    }
}

void CalendarReminderRows::retranslate() {
    for (auto it = toggles.cbegin(); it != toggles.cend(); ++it) {
        const QString text = label(it.key());
        it.value()->setText(text);
        it.value()->setAccessibleName(text);
        // The translated text may differ in length, so the toggle's size hint is given up again
        // for the layout.
        it.value()->updateGeometry();
    }
}

QCoro::Task<> sendCalendarChange(QPointer<QObject> editor, QCoro::Task<> request,
                                 std::function<QCoro::Task<>()> saved,
                                 std::function<void(std::exception_ptr)> settled) {
    auto sent = co_await settle(std::move(request));
    // A change whose answer was lost may have been made: the calendar is read again all the same,
    // and the editor, which keeps what was entered, says so.
    if ((!sent.failed() || answerLost(sent.failure)) && saved)
        co_await settle(saved()); // the reload shows its own failures
    // editor is a QPointer, null once that object is destroyed; only settled is skipped then,
    // because the reload above has already run.
    if (editor)
        settled(sent.failure);
}

namespace {

// Gives a sheet its host's locale whenever the host's changes.
class CalendarLocaleFollower : public QObject {
public:
    // The follower is a child of the sheet and is destroyed with it, which also ends the filtering
    // of the host.
    CalendarLocaleFollower(Sheet* sheet, QWidget* host) : QObject(sheet), sheet(sheet) {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LocaleChange) {
            // watched is always the host widget, since this filter is installed nowhere else.
            const QLocale locale = static_cast<QWidget*>(watched)->locale();
            sheet->setLocale(locale);
            // Content that was given the host's locale before it joined the sheet.
            for (auto* child :
                 sheet->content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Only children with an explicitly set locale need this; the others inherit the
                // sheet's new one.
                if (child->testAttribute(Qt::WA_SetLocale))
                    child->setLocale(locale);
            }
        }
        // The event always goes on, so the host still handles its own locale change.
        return QObject::eventFilter(watched, event);
    }

private:
    Sheet* sheet;
};

} // namespace

void nameCalendarSheet(Sheet* sheet, const QString& title) {
    sheet->setAccessibleName(title);
    sheet->content()->setAccessibleName(title);
}

void followCalendarLanguage(Sheet* sheet, QWidget* host, std::function<void()> retranslate) {
    // With no host only the language connection is made, and the sheet's locale stays as it is.
    if (host)
        new CalendarLocaleFollower(sheet, host);
    // The sheet is the connection's context, so retranslate stops running once the sheet is
    // destroyed.
    QObject::connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, sheet,
                     std::move(retranslate));
}

} // namespace kestrin
