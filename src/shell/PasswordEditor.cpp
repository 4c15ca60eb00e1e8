/*
 * Builds a change-password form: two fields, a note, a hidden error notice, and Cancel and Save
 * buttons. Save is enabled only while canSave() holds, and each edit re-checks it through
 * refresh(). save() marks the editor busy and starts the change() coroutine, which sends the
 * request, then either clears the fields and dismisses the enclosing sheet or shows the failure in
 * the notice. present() sizes the sheet while the notice temporarily holds two lines, so a later
 * error fits without resizing.
 */
#include "shell/PasswordEditor.h"

#include "client/AuthResponse.h"
#include "client/Text.h"
#include "design/Field.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "shell/ShellParts.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrin {

PasswordEditor::PasswordEditor(AppStore* store, QWidget* parent) : QWidget(parent), store(store) {
    setObjectName(QStringLiteral("PasswordEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);

    auto* title = new LText("Change password", this);
    title->setFont(Fonts::style(Fonts::TextStyle::Title));
    column->addWidget(title);

    current = new Field(L("Current password"), true, this);
    current->setObjectName(QStringLiteral("password-current"));
    column->addWidget(current);
    next = new Field(L("New password · at least 15 characters"), true, this);
    next->setObjectName(QStringLiteral("password-new"));
    column->addWidget(next);

    auto* note = new LText("Other sessions will be signed out.", this);
    note->setWordWrap(true);
    QPalette colours = note->palette();
    colours.setColor(QPalette::WindowText, Palette::muted);
    note->setPalette(colours);
    column->addWidget(note);

    notice = new Notice(QString(), this);
    notice->setObjectName(QStringLiteral("password-error"));
    notice->hide();
    column->addWidget(notice);

    column->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* cancel = shell::button(L("Cancel"), this);
    cancel->setObjectName(QStringLiteral("password-cancel"));
    saveButton = new LiquidButton(L("Save password"), true, false, this);
    saveButton->setObjectName(QStringLiteral("password-save"));
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(saveButton);
    column->addLayout(row);

    // The request goes on when the sheet is cancelled; its result then has no visible effect.
    connect(cancel, &QAbstractButton::clicked, this, [this] { close(); });
    connect(saveButton, &QAbstractButton::clicked, this, [this] { save(); });
    // Each edit re-evaluates whether Save may be enabled.
    connect(current, &Field::valueChanged, this, [this] { refresh(); });
    connect(next, &Field::valueChanged, this, [this] { refresh(); });
    // Return in either field saves, but only when the button is enabled, so it obeys the same rule
    // as a click.
    for (auto* input : {current->input(), next->input()}) {
        connect(input, &QLineEdit::returnPressed, this, [this] {
            if (saveButton->isEnabled())
                save();
        });
    }
    // Both fields start empty, so Save starts disabled.
    refresh();
}

Sheet* PasswordEditor::present(AppStore* store, QWidget* host) {
    auto* editor = new PasswordEditor(store);
    // Measured with room for a two-line error, which the stretch above the buttons absorbs.
    editor->notice->setText(QStringLiteral("—\n—"));
    editor->notice->show();
    auto* sheet = shell::present(host, editor, sheetWidth, L("Change password"));
    // The sheet keeps the height measured above, but the editor opens with no error showing.
    editor->notice->setText(QString());
    editor->notice->hide();
    return sheet;
}

bool PasswordEditor::canSave(const QString& current, const QString& next, bool busy) {
    // Counted as the user sees the characters; nothing is trimmed, blanks count.
    return !busy && !current.isEmpty() && text::characterCount(next) >= minimumLength;
}

QString PasswordEditor::error() const {
    // A hidden notice counts as no error, even if it still holds text.
    return notice->isHidden() ? QString() : notice->text();
}

void PasswordEditor::refresh() {
    saveButton->setEnabled(canSave(current->value(), next->value(), busy));
}

void PasswordEditor::save() {
    // Both the button and Return lead here, so the rule is checked again; the store may also be
    // gone.
    if (!store || !canSave(current->value(), next->value(), busy))
        return;
    // Busy makes canSave() false and disables Save, so a second click cannot send a second request
    // while one runs.
    busy = true;
    refresh();
    // The coroutine is not awaited; the guarded pointer lets it tell afterwards whether this
    // editor still exists.
    change(QPointer<PasswordEditor>(this), store, current->value(), next->value());
}

QCoro::Task<> PasswordEditor::change(QPointer<PasswordEditor> self, QPointer<AppStore> store,
                                     QString current, QString next) {
    const QString path = QStringLiteral("/api/auth/change-password");
    // The texts go exactly as typed.
    const std::optional<QJsonObject> body =
        QJsonObject{{QStringLiteral("currentPassword"), current},
                    {QStringLiteral("newPassword"), next},
                    {QStringLiteral("revokeOtherSessions"), true}};
    // The JSON body holds its own copies, so these locals are emptied as soon as it is built.
    current.clear();
    next.clear();
    std::exception_ptr failure;
    try {
        co_await store->api().request<EmptyResponse>(path, body);
    } catch (...) {
        // The failure is only captured here and is handled after the check that the editor still
        // exists.
        failure = std::current_exception();
    }
    // The editor was destroyed while the request ran, so there is nothing left to update.
    if (!self)
        co_return;
    self->busy = false;
    if (!failure) {
        // On success the fields are emptied before the sheet is dismissed.
        self->current->setValue(QString());
        self->next->setValue(QString());
        self->close();
        co_return;
    }
    // A cancelled request (the session was dropped meanwhile) has nothing to report.
    if (!shell::isCancellation(failure))
        self->fail(L(AppStore::describe(failure)));
    // With busy now false, Save is enabled again if the fields still qualify.
    self->refresh();
}

void PasswordEditor::fail(const QString& text) {
    notice->setText(text);
    // Empty text hides the notice, so fail(QString()) clears the error.
    notice->setVisible(!text.isEmpty());
}

void PasswordEditor::close() {
    // Outside any sheet this does nothing.
    if (auto* sheet = shell::enclosingSheet(this))
        sheet->dismiss();
}

} // namespace kestrin
