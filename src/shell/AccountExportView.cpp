/*
 * Exports the user's account data from a sheet. The typed password goes to the store in the
 * exportFlow coroutine, and the returned bytes are held as a document. A save chooser then asks
 * for a path, and finishSaving writes the file there. The cancel token in task, the held document
 * and the saving flag carry the run across these steps, and refreshButtons reads saving and the
 * store's busy state to gate the save button. disappear runs on dismissal, close and destruction;
 * it cancels the pending run and drops the password and the document.
 */
#include "shell/AccountExportView.h"

#include "design/Field.h"
#include "design/Fonts.h"
#include "design/LiquidButton.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "shell/ShellParts.h"
#include "state/AppLanguage.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// Shown when writing the file fails; present also shows it briefly to measure the sheet at its
// tallest.
const char* const saveFailed =
    LKey("The export could not be saved. Check the destination and try again.");

// The chooser set through setDefaultSaveChooser, shared by every view; it stays empty until that
// call.
AccountExportView::SaveChooser& defaultChooser() {
    static AccountExportView::SaveChooser chooser;
    return chooser;
}

} // namespace

AccountExportView::AccountExportView(AppStore* store, QWidget* parent, SaveChooser chooser)
    : QWidget(parent), store(store), chooser(std::move(chooser)) {
    setObjectName(QStringLiteral("AccountExportView"));
    // A chooser given to the constructor wins, then the shared default, then the file dialog.
    if (!this->chooser)
        this->chooser = defaultChooser() ? defaultChooser() : fileDialogChooser();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    column->addWidget(shell::text(L("Export my account data"),
                                  Fonts::style(Fonts::TextStyle::Title2, QFont::DemiBold),
                                  Palette::ink, this));
    column->addWidget(
        shell::text(L("Confirm your password to download the personal data held for your "
                      "account. The JSON file contains private information: save it only "
                      "somewhere you trust."),
                    Fonts::style(Fonts::TextStyle::Body), Palette::ink, this));

    password = new Field(L("Current password"), true, this);
    password->input()->setObjectName(QStringLiteral("export-password"));
    column->addWidget(password);

    errorLine =
        shell::text(QString(), Fonts::style(Fonts::TextStyle::Body), shell::systemRed, this);
    errorLine->setObjectName(QStringLiteral("export-error"));
    errorLine->hide();
    column->addWidget(errorLine);

    // Room for the error line, so that the buttons keep their place when it appears.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* cancel = shell::button(L("Cancel"), this);
    cancel->setObjectName(QStringLiteral("export-cancel"));
    saveButton = new LiquidButton(QString(), true, false, this);
    saveButton->setObjectName(QStringLiteral("export-save"));
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(saveButton);
    column->addLayout(row);

    connect(cancel, &QAbstractButton::clicked, this, [this] { close(); });
    connect(saveButton, &QAbstractButton::clicked, this, [this] { start(); });
    connect(password, &Field::valueChanged, this, [this] { refreshButtons(); });
    // Return submits only when the button could be clicked, so the same rules hold from the
    // keyboard.
    connect(password->input(), &QLineEdit::returnPressed, this, [this] {
        if (saveButton->isEnabled())
            start();
    });
    if (store)
        connect(store, &AppStore::busyChanged, this, [this] { refreshButtons(); });
    refreshButtons();
}

AccountExportView::~AccountExportView() {
    disappear();
}

Sheet* AccountExportView::present(AppStore* store, QWidget* host) {
    auto* view = new AccountExportView(store);
    // Measured with the longest error line shown, which the stretch above the buttons absorbs.
    view->setError(L(saveFailed));
    auto* sheet = shell::present(host, view, sheetWidth, L("Export my account data"));
    view->setError(QString());
    // Dismissing the sheet cancels any fetch and wipes the password and any held export.
    connect(sheet, &Sheet::dismissed, view, [view] { view->disappear(); });
    return sheet;
}

QString AccountExportView::error() const {
    return errorLine->text();
}

// The accessible name follows the text so assistive technologies read the error; empty text hides
// the line.
void AccountExportView::setError(const QString& text) {
    errorLine->setText(text);
    errorLine->setAccessibleName(text);
    errorLine->setVisible(!text.isEmpty());
}

// Saving needs an idle store, a typed password and no save in progress; with the store busy the
// button reads "Preparing…" and stays disabled.
void AccountExportView::refreshButtons() {
    const bool busy = store && store->busy();
    saveButton->setLabel(busy ? L("Preparing…") : L("Choose where to save"));
    saveButton->setEnabled(!busy && !password->value().isEmpty() && !saving);
}

void AccountExportView::start() {
    if (!store)
        return;
    setError(QString());
    // A run still going is cancelled, so its result is dropped at its token check and only the
    // newest run answers.
    if (task)
        task->cancel();
    task = CancelToken();
    exportFlow(QPointer<AccountExportView>(this), store, password->value(), *task);
}

// The view and the store are held as QPointers because either may be destroyed while the request
// is awaited. The failure is kept and handled after the try, so the steps after it run for both
// outcomes.
QCoro::Task<> AccountExportView::exportFlow(QPointer<AccountExportView> self,
                                            QPointer<AppStore> store, QString secret,
                                            CancelToken token) {
    if (!store)
        co_return;
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        QByteArray received = co_await store->exportAccount(secret);
        bytes = std::move(received);
    } catch (...) {
        failure = std::current_exception();
    }
    secret.clear();
    if (!self)
        co_return;
    // Whatever the outcome, the password must be typed again.
    self->password->setValue(QString());
    // Cancelled by a newer start or by disappear: neither an error nor a save follows.
    if (token.isCancelled())
        co_return;
    if (failure) {
        // A cancelled request stays silent; any other failure is shown as the store describes it,
        // translated.
        if (!shell::isCancellation(failure))
            self->setError(L(AppStore::describe(failure)));
        co_return;
    }
    self->receive(std::move(*bytes));
}

void AccountExportView::receive(QByteArray bytes) {
    document = AccountExportDocument{std::move(bytes)};
    saving = true;
    refreshButtons();
    QPointer<AccountExportView> self(this);
    // The chooser may answer after the view is gone, so the callback goes through a QPointer.
    chooser(this, QString::fromLatin1(proposedName), [self](std::optional<QString> path) {
        if (self)
            self->finishSaving(std::move(path));
    });
}

void AccountExportView::finishSaving(std::optional<QString> path) {
    // Only a pending save is finished, so a second answer from a chooser does nothing.
    if (!saving)
        return;
    // The export is dropped whatever happens: a new attempt fetches it again.
    const std::optional<AccountExportDocument> written = std::move(document);
    document.reset();
    saving = false;
    refreshButtons();
    // No path means the choice was cancelled: the sheet stays open, and a new attempt needs the
    // password again.
    if (!path || !written)
        return;
    // On a write failure the sheet stays open with the error shown; on success it closes.
    if (!written->write(*path)) {
        setError(L(saveFailed));
        return;
    }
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
    if (auto* sheet = shell::enclosingSheet(this))
        sheet->dismiss();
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
        // Shared by both connections and run at most once: a save emits fileSelected before
        // finished, so the path is answered and the later finished finds it spent; a cancel emits
        // only finished, answering no path.
        auto answer =
            std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
        const auto reply = [answer](std::optional<QString> path) {
            if (!*answer)
                return;
            // Taken out and cleared before the call, so a reply reached from inside it does
            // nothing.
            const auto once = std::move(*answer);
            *answer = nullptr;
            once(std::move(path));
        };
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                         [reply](const QString& path) { reply(path); });
        QObject::connect(dialog, &QDialog::finished, dialog, [reply](int) { reply(std::nullopt); });
        dialog->open();
    };
}

// Read by views made afterwards that were given no chooser; views already made keep theirs.
void AccountExportView::setDefaultSaveChooser(SaveChooser chooser) {
    defaultChooser() = std::move(chooser);
}

} // namespace kestrin
