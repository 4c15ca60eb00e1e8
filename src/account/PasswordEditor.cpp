#include "account/PasswordEditor.h"

#include "client/AuthResponse.h"
#include "client/Endpoints.h"
#include "client/Failure.h"
#include "client/Text.h"
#include "client/TextKey.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QLabel>

namespace kestrin {

PasswordEditor::PasswordEditor(AppStore* store, QWidget* parent)
    : PasswordSheet(QStringLiteral("Change password"), QString(), parent), store(store) {
    setObjectName(QStringLiteral("PasswordEditor"));

    current = new Field(QString(), true, this);
    current->setObjectName(QStringLiteral("password-current"));
    addRow(current);
    next = new Field(QString(), true, this);
    next->setObjectName(QStringLiteral("password-new"));
    addRow(next);

    note = styled(new QLabel(this), TextRole::secondary);
    note->setWordWrap(true);
    addRow(note);

    notice = new Notice(QString(), this);
    notice->setObjectName(QStringLiteral("password-error"));
    notice->hide();
    addRow(notice);

    cancel = new LiquidButton(QString(), this);
    cancel->setObjectName(QStringLiteral("password-cancel"));
    saveButton = new LiquidButton(QString(), LiquidButton::Prominent, this);
    saveButton->setObjectName(QStringLiteral("password-save"));
    addButtons(cancel, saveButton);

    // The request goes on when the sheet is cancelled; its result then has no visible effect.
    connect(cancel, &QAbstractButton::clicked, this, [this] { closeSheet(); });
    connect(saveButton, &QAbstractButton::clicked, this, [this] { save(); });
    connect(current, &Field::valueChanged, this, [this] { refresh(); });
    connect(next, &Field::valueChanged, this, [this] { refresh(); });
    retranslate();
    refresh();
}

void PasswordEditor::retranslate() {
    current->setLabel(L("Current password"));
    next->setLabel(L("New password · at least 15 characters"));
    note->setText(L("Other sessions will be signed out."));
    note->setAccessibleName(note->text());
    cancel->setLabel(L("Cancel"));
    saveButton->setLabel(L("Save password"));
    // Both fields have a "Show password" button: each says which password it shows.
    current->revealButton()->setAccessibleDescription(current->label());
    next->revealButton()->setAccessibleDescription(next->label());
    notice->setText(L(failure));
}

Sheet* PasswordEditor::present(AppStore* store, QWidget* host) {
    auto* editor = new PasswordEditor(store);
    // Measured with room for a two-line error, which the stretch above the buttons absorbs.
    return editor->presentOver(host, sheetWidth, [editor](bool measuring) {
        editor->notice->setText(measuring ? QStringLiteral("—\n—") : QString());
        editor->notice->setVisible(measuring);
    });
}

bool PasswordEditor::canSave(const QString& current, const QString& next, bool busy) {
    // Counted as the user sees the characters; nothing is trimmed, blanks count.
    return !busy && !current.isEmpty() && text::characterCount(next) >= minimumLength;
}

QString PasswordEditor::error() const {
    return notice->isHidden() ? QString() : notice->text();
}

void PasswordEditor::refresh() {
    // Save waits while the change is under way (the keyboard on it with it) and comes back,
    // with both passwords as typed, after a refusal; the form waits with it.
    setWorking(busy);
    setPartBusy(saveButton, busy, canSave(current->value(), next->value(), false));
}

void PasswordEditor::save() {
    if (!store || !canSave(current->value(), next->value(), busy))
        return;
    busy = true;
    refresh();
    change(QPointer<PasswordEditor>(this), store, current->value(), next->value());
}

QCoro::Task<> PasswordEditor::change(QPointer<PasswordEditor> self, QPointer<AppStore> store,
                                     QString current, QString next) {
    // The texts go exactly as typed.
    const std::optional<QJsonObject> body =
        QJsonObject{{QStringLiteral("currentPassword"), current},
                    {QStringLiteral("newPassword"), next},
                    {QStringLiteral("revokeOtherSessions"), true}};
    current.clear();
    next.clear();
    auto changed =
        co_await settle(store->api().request<EmptyResponse>(endpoints::changePassword, body));
    if (!self)
        co_return;
    self->busy = false;
    if (!changed.failed()) {
        self->current->setValue(QString());
        self->next->setValue(QString());
        self->closeSheet();
        co_return;
    }
    // A cancelled request (the session was dropped meanwhile) has nothing to report. One whose
    // answer was lost may have changed the password: the editor says which one to try.
    if (answerLost(changed.failure))
        self->fail(QString::fromUtf8(
            LKey("The connection was lost before the server answered, so your password may have "
                 "been changed. If your current password is refused now, the new one is in "
                 "place.")));
    else if (!isCancellation(changed.failure))
        self->fail(AppStore::describe(changed.failure));
    self->refresh();
}

void PasswordEditor::fail(const QString& text) {
    failure = text;
    notice->setText(L(text));
    notice->setVisible(!text.isEmpty());
}

} // namespace kestrin
