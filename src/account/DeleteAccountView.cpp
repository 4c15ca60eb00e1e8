/*
 * Builds the sheet that deletes the account: a password field, a status notice and Cancel and
 * Delete buttons, all refreshed from the store's busy flag and message. Delete opens a second
 * confirmation sheet, and its Delete permanently button starts a coroutine that asks the store to
 * delete the account with the typed password. The password is wiped whenever the sheet closes or
 * is dismissed. confirmSheet tracks the open confirmation so that only one is stacked at a time.
 */
#include "account/DeleteAccountView.h"

#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrin {

namespace {
// Width of the confirmation sheet, narrower than the main sheet's sheetWidth of 490.
constexpr int confirmationWidth = 440;
} // namespace

DeleteAccountView::DeleteAccountView(AppStore* store, QWidget* parent)
    : PasswordSheet(QStringLiteral("Delete your kestrin account?"),
                    QStringLiteral("This permanently removes your account and associated data and "
                                   "signs out your devices. Team ownership may need reassignment "
                                   "first. Download an export first if you need a copy."),
                    parent),
      store(store) {
    setObjectName(QStringLiteral("DeleteAccountView"));

    password = new Field(QString(), true, this);
    password->input()->setObjectName(QStringLiteral("delete-password"));
    addRow(password);

    notice = new Notice(QString(), this);
    notice->setObjectName(QStringLiteral("delete-notice"));
    addRow(notice);

    cancel = new LiquidButton(QString(), this);
    cancel->setObjectName(QStringLiteral("delete-cancel"));
    deleteButton = LiquidButton::destructive(QString(), this);
    deleteButton->setObjectName(QStringLiteral("delete-account"));
    addButtons(cancel, deleteButton);

    connect(cancel, &QAbstractButton::clicked, this, [this] { close(); });
    connect(deleteButton, &QAbstractButton::clicked, this, [this] { confirm(); });
    connect(password, &Field::valueChanged, this, [this] { refresh(); });
    // Without a store the sheet still builds, but refresh shows no message and keeps Delete busy,
    // and deletePermanently returns at once.
    if (store) {
        connect(store, &AppStore::busyChanged, this, [this] { refresh(); });
        connect(store, &AppStore::messageChanged, this, [this] { refresh(); });
    }
    // retranslate ends with refresh, so the notice and the button state are set before the sheet
    // first shows.
    retranslate();
}

void DeleteAccountView::retranslate() {
    password->setLabel(L("Current password"));
    cancel->setLabel(L("Cancel"));
    deleteButton->setLabel(L("Delete my account…"));
    refresh();
}

DeleteAccountView::~DeleteAccountView() {
    // confirmSheet is a QPointer, so it is null once the confirmation was dismissed or deleted; an
    // open one is dismissed rather than left behind.
    if (confirmSheet)
        confirmSheet->dismiss();
}

Sheet* DeleteAccountView::present(AppStore* store, QWidget* host) {
    auto* view = new DeleteAccountView(store);
    // Measured with room for two lines of status, which the stretch above the buttons absorbs.
    auto* sheet = view->presentOver(host, sheetWidth, [view](bool measuring) {
        // Outside measuring, refresh puts back the store's real message and visibility, undoing
        // the placeholder set below.
        if (!measuring) {
            view->refresh();
            return;
        }
        const QString shown = view->notice->text();
        // An empty notice gets a two-line placeholder so that the measured height has room for two
        // status lines; a message already shown is kept as it is.
        view->notice->setText(shown.isEmpty() ? QStringLiteral("—\n—") : shown);
        view->notice->show();
    });
    // However the sheet is dismissed, the typed password is wiped from the field.
    connect(sheet, &Sheet::dismissed, view, [view] { view->password->setValue(QString()); });
    return sheet;
}

void DeleteAccountView::refresh() {
    const QString message = store ? store->message() : QString();
    notice->setText(L(message));
    notice->setVisible(!message.isEmpty());
    // It waits while the store works (the keyboard on it with it, through the deletion it
    // confirmed), the form with it; a password of blanks counts as typed.
    setWorking(store && store->busy());
    setPartBusy(deleteButton, !store || store->busy(), !password->value().isEmpty());
}

void DeleteAccountView::confirm() {
    // A second click while the confirmation is open does nothing.
    if (confirmSheet)
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("delete-confirmation"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Metrics::compactSheetPadding, Metrics::compactSheetPadding,
                               Metrics::compactSheetPadding, Metrics::compactSheetPadding);
    column->setSpacing(Metrics::sheetSpacing);
    column->addWidget(
        textLabel(L("Permanently delete your kestrin account? This cannot be undone."),
                  TextRole::heading, content));
    auto* row = new QHBoxLayout;
    auto* cancel = new LiquidButton(L("Cancel"), content);
    cancel->setObjectName(QStringLiteral("delete-confirmation-cancel"));
    auto* confirmed = LiquidButton::destructive(L("Delete permanently"), content);
    confirmed->setObjectName(QStringLiteral("delete-permanently"));
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirmed);
    column->addLayout(row);

    confirmSheet =
        Sheet::presentContent(this, content, confirmationWidth,
                              L("Permanently delete your kestrin account? This cannot be "
                                "undone."));
    Sheet* sheet = confirmSheet;
    // Closing the dialog, however, ends the confirmation; the password stays.
    connect(sheet, &Sheet::dismissed, this, [this] { confirmSheet = nullptr; });
    connect(cancel, &QAbstractButton::clicked, sheet, &Sheet::dismiss);
    connect(confirmed, &QAbstractButton::clicked, this, [this] { deletePermanently(); });
    // Focus starts on Cancel rather than on the destructive button.
    cancel->setFocus();
}

void DeleteAccountView::deletePermanently() {
    // The confirmation is dismissed first, so its dismissed handler clears confirmSheet even when
    // there is no store.
    if (confirmSheet)
        confirmSheet->dismiss();
    if (!store)
        return;
    // The view goes in as a QPointer, so after its await the coroutine can tell whether the sheet
    // was destroyed meanwhile.
    deletion(QPointer<DeleteAccountView>(this), store, password->value());
}

QCoro::Task<> DeleteAccountView::deletion(QPointer<DeleteAccountView> self,
                                          QPointer<AppStore> store, QString secret) {
    // Not cancelled with the sheet: a deletion that was asked for runs to its end.
    const bool deleted = co_await store->deleteAccount(secret);
    // The task's copy of the password is cleared as soon as the request returns, whatever the
    // result.
    secret.clear();
    // On failure the sheet stays open with the password kept, so refresh shows the store's message
    // and the user can try again.
    if (!deleted || !self)
        co_return;
    self->password->setValue(QString());
    self->close();
}

void DeleteAccountView::close() {
    // Both Cancel and a successful deletion come through here, so the password is always cleared
    // before the sheet closes.
    password->setValue(QString());
    closeSheet();
}

} // namespace kestrin
