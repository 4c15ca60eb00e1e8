// The account export and deletion sheets, opened from the account screen, against the stand-in.
#include "HeldReply.h"
#include "SessionMain.h"
#include "SheetKeyboard.h"
#include "ShellHost.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "account/AccountExportView.h"
#include "account/AccountView.h"
#include "account/DeleteAccountView.h"
#include "account/PasswordEditor.h"
#include "account/model/AccountExportDocument.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "shell/WorkspaceHeader.h"
#include "shell/WorkspaceMenuLayer.h"
#include "shell/WorkspaceView.h"

#include "state/AppLanguage.h"
#include <QFileDialog>
#include <QTemporaryDir>

#include <QtTest>

using namespace kestrin;
using test::Reply;

namespace {

// Stands in for the file dialog: records the proposal and answers when the test says so.
struct Chooser {
    int calls = 0;
    QString proposed;
    std::function<void(std::optional<QString>)> done;

    AccountExportView::SaveChooser hook() {
        return [this](QWidget*, const QString& name,
                      std::function<void(std::optional<QString>)> reply) {
            ++calls;
            proposed = name;
            done = std::move(reply);
        };
    }
    void answer(std::optional<QString> path) {
        auto reply = std::move(done);
        done = nullptr;
        reply(std::move(path));
    }
};

QByteArray exportOf(const QByteArray& format, const QByteArray& owner) {
    return "{\"format\": \"" + format + "\",\n  \"account\": {\"id\": \"" + owner +
           "\", \"email\": \"giulia.rossi@kestrin.test\"},\n  \"note\": \"caf\xc3\xa9 "
           "\\u2713\"}\n\n";
}

} // namespace

class AccountSheetsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StoreFixture> fixture;
    std::unique_ptr<test::ShellHost> host;
    Chooser chooser;
    QTemporaryDir folder;

    AppStore& store() { return *fixture->store; }
    test::StandIn& service() { return fixture->service; }
    template <class T> T* find(const char* name) {
        return host->find<T>(QString::fromLatin1(name));
    }

    void openSheet(const char* button) {
        QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton);
        QVERIFY(host->sheet());
    }

    // Holds the store busy with a slow change until the returned task is awaited.
    QCoro::Task<MutationOutcome> slowChange() {
        auto reply = Reply::json(QJsonObject{});
        reply.delayMs = 600;
        service().on("POST", "/api/workspace", reply, 1);
        return test::sendChange(&store(), {{"action", "noop"}});
    }

    static QFileDialog* openDialog(QWidget& parent) {
        for (auto* dialog : parent.findChildren<QFileDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init() {
        AppLanguage::selection().setCode("en");
        fixture = std::make_unique<test::StoreFixture>();
        fixture->signIn(test::athlete);
        host = std::make_unique<test::ShellHost>();
        host->show(new AccountView(&store(), *store().workspace(), false));
        chooser = Chooser();
        AccountExportView::setDefaultSaveChooser(chooser.hook());
    }
    void cleanup() {
        AccountExportView::setDefaultSaveChooser({});
        host.reset();
        fixture.reset();
    }

    void exportButtonNeedsAPasswordAndAnIdleStore() {
        openSheet("account-export");
        auto* save = find<LiquidButton>("export-save");
        QCOMPARE(save->label(), QString("Choose where to save"));
        QVERIFY(!save->isEnabled());
        // Not trimmed: one blank counts as a password.
        test::type(find<QLineEdit>("export-password"), " ");
        QVERIFY(save->isEnabled());

        auto change = slowChange();
        QVERIFY(store().busy());
        QCOMPARE(save->label(), QString("Preparing…"));
        QVERIFY(!save->isEnabled());
        test::await(std::move(change));
        QVERIFY(save->isEnabled());
    }

    void aWrongPasswordShowsTheServiceMessage() {
        openSheet("account-export");
        test::type(find<QLineEdit>("export-password"), "not-my-password");
        QTest::mouseClick(find<QAbstractButton>("export-save"), Qt::LeftButton);
        auto* view = host->sheet()->findChild<AccountExportView*>();
        QVERIFY(test::waitUntil([&] { return !view->error().isEmpty(); }));
        QCOMPARE(view->error(), QString("The password is not correct."));
        QCOMPARE(find<QLineEdit>("export-password")->text(), QString());
        QCOMPARE(chooser.calls, 0);
        QVERIFY(host->sheet());
        const auto sent = service().requests("POST", "/api/account-export");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("password").toString(), QString("not-my-password"));
    }

    void anExportThatIsNotTheUsersIsRefusedBeforeTheDialog_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("another user") << exportOf("lirmane-account-export-v1", "u-marco");
        QTest::newRow("another format") << exportOf("lirmane-account-export-v2", "u-giulia");
        QTest::newRow("no account") << QByteArray(R"({"format": "lirmane-account-export-v1"})");
        QTest::newRow("not JSON") << QByteArray("<html>export</html>");
    }
    void anExportThatIsNotTheUsersIsRefusedBeforeTheDialog() {
        QFETCH(QByteArray, body);
        service().on("POST", "/api/account-export", Reply::json(body));
        openSheet("account-export");
        test::type(find<QLineEdit>("export-password"), test::athlete.password);
        QTest::mouseClick(find<QAbstractButton>("export-save"), Qt::LeftButton);
        auto* view = host->sheet()->findChild<AccountExportView*>();
        QVERIFY(test::waitUntil([&] { return !view->error().isEmpty(); }));
        QCOMPARE(view->error(),
                 QString("Your account export could not be verified. Please retry."));
        QCOMPARE(chooser.calls, 0);
        QVERIFY(!view->holdsExport());
        QCOMPARE(find<QLineEdit>("export-password")->text(), QString());
    }

    void aValidExportIsSavedByteForByte() {
        const QByteArray body = exportOf("lirmane-account-export-v1", "u-giulia");
        service().on("POST", "/api/account-export", Reply::json(body));
        openSheet("account-export");
        QPointer<Sheet> sheet = host->sheet();
        test::type(find<QLineEdit>("export-password"), test::athlete.password);
        QTest::mouseClick(find<QAbstractButton>("export-save"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return chooser.calls == 1; }));
        QCOMPARE(chooser.proposed, QString("kestrin-account-data"));
        auto* view = sheet->findChild<AccountExportView*>();
        QVERIFY(view->isSaving());
        QVERIFY(!find<QAbstractButton>("export-save")->isEnabled());
        QCOMPARE(find<QLineEdit>("export-password")->text(), QString());

        const QString path = folder.filePath("kestrin-account-data.json");
        chooser.answer(path);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), body);
        QVERIFY(test::closed(sheet));
        QVERIFY(!host->sheet());
        QCOMPARE(AccountExportDocument::read(path).data, body);
    }

    void cancellingOrFailingTheSaveDropsTheExport() {
        service().on("POST", "/api/account-export",
                     Reply::json(exportOf("lirmane-account-export-v1", "u-giulia")));
        openSheet("account-export");
        auto* view = host->sheet()->findChild<AccountExportView*>();
        auto* password = find<QLineEdit>("export-password");
        auto* save = find<LiquidButton>("export-save");

        test::type(password, test::athlete.password);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return chooser.calls == 1; }));
        chooser.answer(std::nullopt);
        QVERIFY(!view->holdsExport());
        QVERIFY(!view->isSaving());
        QCOMPARE(view->error(), QString());
        QCOMPARE(password->text(), QString());
        QVERIFY(host->sheet());

        // A destination that cannot be written: the message, and a new attempt fetches again.
        test::type(password, test::athlete.password);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return chooser.calls == 2; }));
        chooser.answer(folder.filePath("missing-folder/export.json"));
        QCOMPARE(view->error(),
                 QString("The export could not be saved. Check the destination and try again."));
        QVERIFY(!view->holdsExport());
        QVERIFY(!QFile::exists(folder.filePath("missing-folder/export.json")));
        QVERIFY(host->sheet());
        QCOMPARE(service().requests("POST", "/api/account-export").size(), 2);
    }

    // Closing the sheet while the export is prepared ends the store's request with it: the
    // store is free again long before the slow service would have answered.
    void closingTheSheetWhilePreparingOpensNoDialog() {
        auto slow = Reply::json(exportOf("lirmane-account-export-v1", "u-giulia"));
        slow.delayMs = 20000;
        service().on("POST", "/api/account-export", slow);
        openSheet("account-export");
        test::type(find<QLineEdit>("export-password"), test::athlete.password);
        QTest::mouseClick(find<QAbstractButton>("export-save"), Qt::LeftButton);
        QVERIFY(store().busy());
        QTest::mouseClick(find<QAbstractButton>("export-cancel"), Qt::LeftButton);
        QVERIFY(!host->sheet());
        QVERIFY(test::waitUntil([&] { return !store().busy(); }, 5000));
        test::spin(50);
        QCOMPARE(chooser.calls, 0);
        QVERIFY(store().authenticated());
        QCOMPARE(store().message(), QString());
    }

    // While the export is prepared by keys its password waits with it (Shift+Tab passes over it to
    // "Cancel"); Escape, like "Cancel", stops the export, which nothing keeps once the sheet is
    // gone.
    void theExportWaitsButEscapeStopsIt() {
        test::activate(host->window.get());
        openSheet("account-export");
        auto* password = find<QLineEdit>("export-password");
        password->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(password, test::athlete.password);
        auto* save = find<QAbstractButton>("export-save");
        QVERIFY(test::tabTo(password, save, 4));
        test::HeldReply held(Reply::json(exportOf("lirmane-account-export-v1", "u-giulia")));
        service().onRequest("POST", "/api/account-export", held.handler());
        QTest::keyClick(save, Qt::Key_Space);
        QVERIFY(held.arrived());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), find<QWidget>("export-cancel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QCOMPARE(password->text(), test::athlete.password);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!host->sheet());
        QVERIFY(test::waitUntil([&] { return !store().busy(); }));
        held.release();
        test::flushEvents();
        QCOMPARE(chooser.calls, 0);
    }

    void theFileDialogProposesTheJsonName() {
        QTemporaryDir empty;
        QWidget parent;
        parent.show();
        std::optional<std::optional<QString>> answer;
        AccountExportView::fileDialogChooser()(&parent, "kestrin-account-data",
                                               [&](std::optional<QString> path) { answer = path; });
        auto* dialog = openDialog(parent);
        QVERIFY(dialog);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->defaultSuffix(), QString("json"));
        dialog->setDirectory(empty.path());
        dialog->selectFile("kestrin-account-data");
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        QVERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<QString>(empty.filePath("kestrin-account-data.json")));

        answer.reset();
        AccountExportView::fileDialogChooser()(&parent, "kestrin-account-data",
                                               [&](std::optional<QString> path) { answer = path; });
        QVERIFY(test::waitUntil([&] { return openDialog(parent) != nullptr; }));
        openDialog(parent)->reject();
        QVERIFY(answer.has_value());
        QVERIFY(!answer->has_value());
    }

    // In the workspace window, the deletion sheet keeps the keyboard from the header beneath:
    // "Menu" never opens the navigation (and its "Log out") while the sheet is open.
    void deletionSheetKeepsTheKeyboardFromTheWindow() {
        host.reset();
        auto window = std::make_unique<QWidget>();
        QWidget& frame = *window;
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* workspace = new WorkspaceView(&store(), &frame);
        layout->addWidget(workspace);
        frame.resize(1180, 820);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        store().setSelection("Account");
        auto* open = frame.findChild<QAbstractButton*>("account-delete");
        QVERIFY(test::waitUntil([&] { return open && open->isVisible(); }));
        QTest::mouseClick(open, Qt::LeftButton);
        QPointer<Sheet> sheet = Sheet::current(&frame);
        QVERIFY(sheet);
        test::checkSheetKeepsKeyboard(sheet, workspace->header()->menuButton());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!workspace->findChild<WorkspaceMenuLayer*>() ||
                !workspace->findChild<WorkspaceMenuLayer*>()->isVisible());

        // Space still works inside: the confirmation comes up over the sheet, with the keyboard.
        auto* password = frame.findChild<QLineEdit*>("delete-password");
        password->setFocus();
        QTest::keyClicks(password, "x");
        auto* remove = frame.findChild<QAbstractButton*>("delete-account");
        remove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(remove, Qt::Key_Space);
        auto* view = frame.findChild<DeleteAccountView*>();
        QVERIFY(view->confirmation());
        auto* cancel = frame.findChild<QAbstractButton*>("delete-confirmation-cancel");
        QCOMPARE(QApplication::focusWidget(), cancel);
        QTest::keyClick(cancel, Qt::Key_Space);
        QVERIFY(!view->confirmation());
        QCOMPARE(Sheet::current(&frame), sheet.data());
        QCOMPARE(service().requests("POST", "/api/auth/delete-user").size(), 0);
        // The window's loops end from the event loop once it is gone.
        window.reset();
        test::spin(50);
    }

    // A sheet's action pressed by keys waits for its answer with the keyboard on it: a second
    // Space and a letter meanwhile send nothing and type nothing. While a change runs the whole
    // sheet waits: Tab finds no field and no "Cancel", and Escape does not close it (the export,
    // which nothing keeps once the sheet is gone, may still be cancelled). After a refusal the
    // keyboard is on the action again with every character typed kept, so Space tries again; the
    // export empties its password as it must, and the keyboard waits in that field for it.
    void anActionByKeysWaitsAndComesBack_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("typed"); // field, text, field, text…
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("confirm"); // the confirmation's button, if any
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("after"); // where the keyboard is after the refusal
        QTest::newRow("change password") << "account-change-password"
                                         << QStringList{"password-current", "not the password ",
                                                        "password-new", "a brand new passphrase"}
                                         << "password-save"
                                         << ""
                                         << "/api/auth/change-password"
                                         << "password-save";
        QTest::newRow("delete account")
            << "account-delete" << QStringList{"delete-password", " x "} << "delete-account"
            << "delete-permanently"
            << "/api/auth/delete-user"
            << "delete-account";
        QTest::newRow("export") << "account-export" << QStringList{"export-password", " x "}
                                << "export-save"
                                << ""
                                << "/api/account-export"
                                << "export-password";
    }
    void anActionByKeysWaitsAndComesBack() {
        QFETCH(QString, opener);
        QFETCH(QStringList, typed);
        QFETCH(QString, action);
        QFETCH(QString, confirm);
        QFETCH(QString, path);
        QFETCH(QString, after);
        test::activate(host->window.get());
        openSheet(opener.toLatin1().constData());
        const auto input = [&](const QString& name) -> QLineEdit* {
            if (auto* field = host->find<Field>(name))
                return field->input();
            return host->find<QLineEdit>(name);
        };
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2) {
            input(typed.at(i))->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(input(typed.at(i)), typed.at(i + 1));
        }
        auto* pressed = host->find<QAbstractButton>(action);
        QVERIFY(test::tabTo(QApplication::focusWidget(), pressed, 10));
        test::HeldReply held(Reply::json(QJsonObject{{"error", "Down for a moment."}}, 500));
        service().onRequest("POST", path.toLatin1(), held.handler());
        QTest::keyClick(pressed, Qt::Key_Space);
        if (!confirm.isEmpty()) {
            QVERIFY(
                test::tabTo(QApplication::focusWidget(), host->find<QAbstractButton>(confirm), 4));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        QVERIFY(held.arrived());
        // The keyboard waits beside the action, on no other control of the sheet.
        QWidget* waiting = QApplication::focusWidget();
        QVERIFY(waiting && !qobject_cast<QLineEdit*>(waiting) &&
                !qobject_cast<QAbstractButton*>(waiting));
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_X, Qt::Key_Space})
            QTest::keyClick(QApplication::focusWidget(), key);
        if (action != "export-save") {
            test::checkSheetWaits(host->sheet());
            if (QTest::currentTestFailed())
                return;
        }
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
            QCOMPARE(input(typed.at(i))->text(), typed.at(i + 1));
        held.release();
        QVERIFY(test::waitUntil([&] {
            const auto* editor = host->window->findChild<PasswordEditor*>();
            return !store().busy() && (!editor || !editor->isBusy());
        }));
        test::flushEvents();
        QVERIFY(host->sheet());
        QCOMPARE(QApplication::focusWidget(),
                 input(after) ? static_cast<QWidget*>(input(after)) : host->find<QWidget>(after));
        const bool emptied = action == "export-save";
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
            QCOMPARE(input(typed.at(i))->text(), emptied ? QString() : typed.at(i + 1));
        QCOMPARE(service().requests("POST", path.toLatin1()).size(), 1);
    }

    void deletionNeedsAPasswordAndAConfirmation() {
        openSheet("account-delete");
        auto* remove = find<QAbstractButton>("delete-account");
        QVERIFY(!remove->isEnabled());
        test::type(find<QLineEdit>("delete-password"), " ");
        QVERIFY(remove->isEnabled());

        QTest::mouseClick(remove, Qt::LeftButton);
        auto* view = host->window->findChild<DeleteAccountView*>();
        QVERIFY(view->confirmation());
        QCOMPARE(host->sheet(), view->confirmation());
        QTest::mouseClick(find<QAbstractButton>("delete-confirmation-cancel"), Qt::LeftButton);
        QVERIFY(!view->confirmation());
        QVERIFY(host->sheet());
        QCOMPARE(service().requests("POST", "/api/auth/delete-user").size(), 0);
        QCOMPARE(find<QLineEdit>("delete-password")->text(), QString(" "));

        // While another action keeps the store busy, the button stays off.
        auto change = slowChange();
        QVERIFY(!remove->isEnabled());
        test::await(std::move(change));
        QVERIFY(remove->isEnabled());
    }

    void aWrongPasswordKeepsTheSheetWithTheServiceMessage() {
        store().setMessage("Workspace history is incomplete. Please retry.");
        openSheet("account-delete");
        auto* notice = find<Notice>("delete-notice");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QString("Workspace history is incomplete. Please retry."));

        test::type(find<QLineEdit>("delete-password"), " wrong ");
        QTest::mouseClick(find<QAbstractButton>("delete-account"), Qt::LeftButton);
        QTest::mouseClick(find<QAbstractButton>("delete-permanently"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return notice->text() == "The password is not correct."; }));
        QVERIFY(host->sheet());
        QCOMPARE(find<QLineEdit>("delete-password")->text(), QString(" wrong "));
        const auto sent = service().requests("POST", "/api/auth/delete-user");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("password").toString(), QString(" wrong "));
        QVERIFY(store().authenticated());
    }

    void aDeletedAccountSignsOutWithTheMessage() {
        openSheet("account-delete");
        QPointer<Sheet> sheet = host->sheet();
        test::type(find<QLineEdit>("delete-password"), test::athlete.password);
        QTest::mouseClick(find<QAbstractButton>("delete-account"), Qt::LeftButton);
        QTest::mouseClick(find<QAbstractButton>("delete-permanently"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return test::closed(sheet); }));
        QVERIFY(!store().authenticated());
        QVERIFY(!store().workspace());
        QCOMPARE(store().message(), QString("Your account was deleted."));
        QVERIFY(!host->sheet());
    }

    void aReopenedDeletionSheetStartsEmpty() {
        openSheet("account-delete");
        test::type(find<QLineEdit>("delete-password"), "typed");
        QTest::mouseClick(find<QAbstractButton>("delete-cancel"), Qt::LeftButton);
        QVERIFY(!host->sheet());
        test::spin(20);
        openSheet("account-delete");
        auto* view = host->sheet()->findChild<DeleteAccountView*>();
        QCOMPARE(view->findChild<QLineEdit*>("delete-password")->text(), QString());
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(AccountSheetsTest)
#include "tst_accountsheets.moc"
