/*
 * Runs the password-confirmed export of the account's data inside a sheet. The save button calls
 * start, which cancels any earlier token and launches exportFlow. That coroutine awaits the store,
 * clears the password field and, on success, hands the bytes to receive. receive holds them as a
 * document, marks the sheet as saving and asks the chooser for a path; finishSaving drops the
 * document whatever the answer and writes it only when a path came back. disappear runs on
 * dismissal, on close and in the destructor; it cancels the token and drops the password and the
 * document.
 */
#include "account/AccountExportView.h"

#include "client/Failure.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/LiquidButton.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>

namespace kestrin {

namespace {

const char* const saveFailed =
    LKey("The export could not be saved. Check the destination and try again.");

// A function-local static, so setDefaultSaveChooser can replace it before sheets are made and
// every later sheet made without a chooser picks it up; it is empty until set.
AccountExportView::SaveChooser& defaultChooser() {
    static AccountExportView::SaveChooser chooser;
    return chooser;
}

} // namespace

AccountExportView::AccountExportView(AppStore* store, QWidget* parent, SaveChooser chooser)
    : PasswordSheet(QStringLiteral("Export my account data"),
                    QStringLiteral("Confirm your password to download the personal data held for "
                                   "your account. The JSON file contains private information: "
                                   "save it only somewhere you trust."),
                    parent),
      store(store), chooser(std::move(chooser)) {
    setObjectName(QStringLiteral("AccountExportView"));
    // Order of preference: the chooser passed in, then the default set through
    // setDefaultSaveChooser, then the file dialog.
    if (!this->chooser)
        this->chooser = defaultChooser() ? defaultChooser() : fileDialogChooser();

    password = new Field(QString(), true, this);
    password->input()->setObjectName(QStringLiteral("export-password"));
    addRow(password);

    errorLine = textLabel(QString(), TextRole::error, this);
    errorLine->setObjectName(QStringLiteral("export-error"));
    errorLine->hide();
    addRow(errorLine);

    cancel = new LiquidButton(QString(), this);
    cancel->setObjectName(QStringLiteral("export-cancel"));
    saveButton = new LiquidButton(QString(), LiquidButton::Prominent, this);
    saveButton->setObjectName(QStringLiteral("export-save"));
    addButtons(cancel, saveButton);

    connect(cancel, &QAbstractButton::clicked, this, [this] { close(); });
    connect(saveButton, &QAbstractButton::clicked, this, [this] { start(); });
    connect(password, &Field::valueChanged, this, [this] { refreshButtons(); });
    if (store)
        connect(store, &AppStore::busyChanged, this, [this] { refreshButtons(); });
    retranslate();
}

void AccountExportView::retranslate() {
    password->setLabel(L("Current password"));
    cancel->setLabel(L("Cancel"));
    // Re-applies the stored English source, so an error already shown follows a change of
    // language; setError translates it again.
    setError(errorSource);
    refreshButtons();
}

AccountExportView::~AccountExportView() {
    disappear();
}

Sheet* AccountExportView::present(AppStore* store, QWidget* host) {
    auto* view = new AccountExportView(store);
    // Measured with the longest error line shown, which the stretch above the buttons absorbs.
    auto* sheet = view->presentOver(host, sheetWidth, [view](bool measuring) {
        // While measuring, the line holds the save failure text so the height fits it; afterwards
        // it is emptied, so the sheet opens with no error shown.
        view->setError(measuring ? QString::fromUtf8(saveFailed) : QString());
    });
    // Dismissal by any route runs disappear, so the running export is cancelled and the password
    // and document are dropped even when close was not the path taken.
    connect(sheet, &Sheet::dismissed, view, [view] { view->disappear(); });
    return sheet;
}

QString AccountExportView::error() const {
    return errorLine->text();
}

void AccountExportView::setError(const QString& text) {
    // The untranslated text is kept so retranslate can show it in a new language; an empty text
    // hides the line.
    errorSource = text;
    const QString shown = L(text);
    errorLine->setText(shown);
    errorLine->setAccessibleName(shown);
    errorLine->setVisible(!text.isEmpty());
}

void AccountExportView::refreshButtons() {
    const bool busy = store && store->busy();
    saveButton->setLabel(busy ? L("Preparing…") : L("Choose where to save"));
    // It waits while the store prepares the export and while the save panel is open (the
    // keyboard on it with it), the password with it; then it acts with a password typed.
    // "Cancel" stops the export: nothing is kept once the sheet is gone.
    setWorking(busy || saving, CancelWhileWorking::stops);
    // Save acts only with a non-empty password, and shows as busy while the store works or the
    // chooser is open.
    setPartBusy(saveButton, busy || saving, !password->value().isEmpty());
}

void AccountExportView::start() {
    if (!store)
        return;
    setError(QString());
    // A second press cancels the earlier token first; that earlier flow then stops at its
    // isCancelled check, so only the latest attempt can reach receive.
    if (task)
        task->cancel();
    task = CancelToken();
    // Started and not awaited; the QPointers let the coroutine tell, after it resumes, whether the
    // view or the store is gone.
    exportFlow(QPointer<AccountExportView>(this), store, password->value(), *task);
}

QCoro::Task<> AccountExportView::exportFlow(QPointer<AccountExportView> self,
                                            QPointer<AppStore> store, QString secret,
                                            CancelToken token) {
    if (!store)
        co_return;
    // Closing the sheet cancels the token, which ends the store's request too.
    auto exported = co_await settle(store->exportAccount(secret, token));
    // The coroutine's copy of the password is cleared as soon as the store has answered, before
    // any early return.
    secret.clear();
    // The view may have been destroyed while the request ran; none of its members may be touched
    // then.
    if (!self)
        co_return;
    // Whatever the outcome, the password must be typed again.
    self->password->setValue(QString());
    // A cancelled token means the sheet closed or a newer attempt took over; its result is dropped
    // without any error shown.
    if (token.isCancelled())
        co_return;
    if (exported.failed()) {
        // A failure that is only a cancellation shows nothing; any other failure shows the store's
        // description of it.
        if (!isCancellation(exported.failure))
            self->setError(AppStore::describe(exported.failure));
        co_return;
    }
    self->receive(std::move(*exported));
}

void AccountExportView::receive(QByteArray bytes) {
    document = AccountExportDocument{std::move(bytes)};
    // Set before the chooser runs, so the buttons show the working state and finishSaving accepts
    // the answer only while a save is pending.
    saving = true;
    refreshButtons();
    QPointer<AccountExportView> self(this);
    // The callback holds only a QPointer, so an answer arriving after the view is destroyed is
    // dropped.
    chooser(this, QString::fromLatin1(proposedName), [self](std::optional<QString> path) {
        if (self)
            self->finishSaving(std::move(path));
    });
}

void AccountExportView::finishSaving(std::optional<QString> path) {
    // An answer when no save is pending is ignored, so a second call does nothing.
    if (!saving)
        return;
    // The export is dropped whatever happens: a new attempt fetches it again.
    const std::optional<AccountExportDocument> written = std::move(document);
    // Moving out of an optional leaves it engaged with a moved-from value; the reset makes
    // holdsExport false.
    document.reset();
    saving = false;
    refreshButtons();
    // No path (the user cancelled) or no document (dropped by disappear while the chooser was
    // open): nothing is written and the sheet stays.
    if (!path || !written)
        return;
    // A failed write keeps the sheet open with the save error; the export is already gone, so a
    // retry fetches it again with the password typed anew.
    if (!written->write(*path)) {
        setError(QString::fromUtf8(saveFailed));
        return;
    }
    // Only a successful write closes the sheet.
    close();
}

void AccountExportView::disappear() {
    if (task) {
        task->cancel();
        task.reset();
    }
    password->setValue(QString());
    document.reset();
}

void AccountExportView::close() {
    disappear();
    closeSheet();
}

AccountExportView::SaveChooser AccountExportView::fileDialogChooser() {
    return [](QWidget* parent, const QString& proposedName,
              std::function<void(std::optional<QString>)> done) {
        auto* dialog = new QFileDialog(parent, L("Export my account data"));
        dialog->setObjectName(QStringLiteral("account-export-save-dialog"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(L("JSON files") + QStringLiteral(" (*.json)"));
        dialog->setDefaultSuffix(QString::fromLatin1(AccountExportDocument::fileExtension));
        dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        dialog->selectFile(proposedName);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // One shared holder serves both connections; reply moves the callback out and empties it,
        // so `done` runs once even though an accepted file reports fileSelected and then finished.
        auto answer =
            std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
        const auto reply = [answer](std::optional<QString> path) {
            if (!*answer)
                return;
            const auto once = std::move(*answer);
            *answer = nullptr;
            once(std::move(path));
        };
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                         [reply](const QString& path) { reply(path); });
        // Closing without choosing answers with nothing; after a choice the callback is already
        // empty and this does nothing.
        QObject::connect(dialog, &QDialog::finished, dialog, [reply](int) { reply(std::nullopt); });
        dialog->open();
    };
}

void AccountExportView::setDefaultSaveChooser(SaveChooser chooser) {
    // Affects only sheets constructed afterwards; a sheet that already holds a chooser keeps it.
    defaultChooser() = std::move(chooser);
}

} // namespace kestrin
