/*
 * Asks for the current password before deleting the account, in two steps: the delete button opens
 * a confirmation sheet over this one, and confirming runs the deletion coroutine through the
 * store. Through refresh, the notice and the button follow the store's message and busy state.
 * confirmSheet points at the open confirmation, keeping it to one. A completed deletion clears the
 * password and dismisses the enclosing sheet; a failed one leaves both for another try.
 */
#include "shell/DeleteAccountView.h"

#include "design/Field.h"
#include "design/Fonts.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "shell/ShellParts.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrin {

namespace {
// Width of the confirmation sheet opened over this view.
constexpr int confirmationWidth = 440;
} // namespace

DeleteAccountView::DeleteAccountView(AppStore* store, QWidget* parent)
    : QWidget(parent), store(store) {
    setObjectName(QStringLiteral("DeleteAccountView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    column->addWidget(shell::text(L("Delete your kestrin account?"),
                                  Fonts::style(Fonts::TextStyle::Title2, QFont::DemiBold),
                                  Palette::ink, this));
    column->addWidget(
        shell::text(L("This permanently removes your account and associated data and signs out "
                      "your devices. Team ownership may need reassignment first. Download an "
                      "export first if you need a copy."),
                    Fonts::style(Fonts::TextStyle::Body), Palette::ink, this));

    password = new Field(L("Current password"), true, this);
    password->input()->setObjectName(QStringLiteral("delete-password"));
    column->addWidget(password);

    notice = new Notice(QString(), this);
    notice->setObjectName(QStringLiteral("delete-notice"));
    column->addWidget(notice);

    // Room for the status line, so that the buttons keep their place when it appears.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* cancel = shell::button(L("Cancel"), this);
    cancel->setObjectName(QStringLiteral("delete-cancel"));
    deleteButton = shell::destructiveButton(L("Delete my account…"), this);
    deleteButton->setObjectName(QStringLiteral("delete-account"));
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(deleteButton);
    column->addLayout(row);

    connect(cancel, &QAbstractButton::clicked, this, [this] { close(); });
    connect(deleteButton, &QAbstractButton::clicked, this, [this] { confirm(); });
    connect(password, &Field::valueChanged, this, [this] { refresh(); });
    // Without a store the button stays disabled, as refresh requires one.
    if (store) {
        connect(store, &AppStore::busyChanged, this, [this] { refresh(); });
        connect(store, &AppStore::messageChanged, this, [this] { refresh(); });
    }
    refresh();
}

// A confirmation still open goes with the view.
DeleteAccountView::~DeleteAccountView() {
    if (confirmSheet)
        confirmSheet->dismiss();
}

Sheet* DeleteAccountView::present(AppStore* store, QWidget* host) {
    auto* view = new DeleteAccountView(store);
    // Measured with room for two lines of status, which the stretch above the buttons absorbs.
    const QString shown = view->notice->text();
    view->notice->setText(shown.isEmpty() ? QStringLiteral("—\n—") : shown);
    view->notice->show();
    auto* sheet = shell::present(host, view, sheetWidth, L("Delete your kestrin account?"));
    view->refresh();
    // Dismissing the sheet wipes the typed password.
    connect(sheet, &Sheet::dismissed, view, [view] { view->password->setValue(QString()); });
    return sheet;
}

void DeleteAccountView::refresh() {
    // The store's message is shown translated; an empty message hides the notice.
    const QString message = store ? store->message() : QString();
    notice->setText(L(message));
    notice->setVisible(!message.isEmpty());
    // A password of blanks counts as typed.
    deleteButton->setEnabled(store && !store->busy() && !password->value().isEmpty());
}

void DeleteAccountView::confirm() {
    // Only one confirmation at a time: a second click while it is open does nothing.
    if (confirmSheet)
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("delete-confirmation"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(
        shell::text(L("Permanently delete your kestrin account? This cannot be undone."),
                    Fonts::style(Fonts::TextStyle::Headline), Palette::ink, content));
    auto* row = new QHBoxLayout;
    auto* cancel = shell::button(L("Cancel"), content);
    cancel->setObjectName(QStringLiteral("delete-confirmation-cancel"));
    auto* confirmed = shell::destructiveButton(L("Delete permanently"), content);
    confirmed->setObjectName(QStringLiteral("delete-permanently"));
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirmed);
    column->addLayout(row);

    confirmSheet = shell::present(this, content, confirmationWidth,
                                  L("Permanently delete your kestrin account? This cannot be "
                                    "undone."));
    Sheet* sheet = confirmSheet;
    // Closing the dialog, however, ends the confirmation; the password stays.
    connect(sheet, &Sheet::dismissed, this, [this] { confirmSheet = nullptr; });
    // Cancel only dismisses; the deletion starts from the confirmed button alone.
    connect(cancel, &QAbstractButton::clicked, sheet, &Sheet::dismiss);
    connect(confirmed, &QAbstractButton::clicked, this, [this] { deletePermanently(); });
    // Focus starts on Cancel rather than on the destructive button.
    cancel->setFocus();
}

void DeleteAccountView::deletePermanently() {
    // The confirmation closes before the request, whatever its outcome.
    if (confirmSheet)
        confirmSheet->dismiss();
    if (!store)
        return;
    // The password is copied into the coroutine, which clears its copy when done.
    deletion(QPointer<DeleteAccountView>(this), store, password->value());
}

// On failure the sheet stays open with the password, and refresh shows the message the store sets.
QCoro::Task<> DeleteAccountView::deletion(QPointer<DeleteAccountView> self,
                                          QPointer<AppStore> store, QString secret) {
    // Not cancelled with the sheet: a deletion that was asked for runs to its end.
    const bool deleted = co_await store->deleteAccount(secret);
    secret.clear();
    // The view may have gone while the request ran; then nothing more is touched.
    if (!deleted || !self)
        co_return;
    self->password->setValue(QString());
    self->close();
}

void DeleteAccountView::close() {
    // Clears the password before dismissing; without an enclosing sheet only the clearing happens.
    password->setValue(QString());
    if (auto* sheet = shell::enclosingSheet(this))
        sheet->dismiss();
}

} // namespace kestrin
