// The remembered session after the desktop's keyring daemon was replaced while the client runs.
#include "AppHost.h"
#include "PrivateBus.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "client/Cookie.h"
#include "frontdoor/LoginView.h"
#include "shell/AppWindow.h"
#include "shell/RootView.h"
#include "shell/WorkspaceHeader.h"
#include "shell/WorkspaceMenu.h"
#include "shell/WorkspaceMenuLayer.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QtTest>

using namespace kestrin;
using test::click;
using test::find;
using test::type;

namespace {

// The saved session as a process that has never met the old daemon reads it: nothing when
// there is no item.
std::optional<QByteArray> savedSession(const API& api) {
    QString output;
    const int code =
        test::sessionBus().run(QStringLiteral("secret-tool"),
                               {QStringLiteral("lookup"), QStringLiteral("service"),
                                api.vault.service, QStringLiteral("account"), api.vault.account},
                               60000, &output);
    if (code != 0)
        return std::nullopt;
    return output.toUtf8();
}

// The application's window with its root view, on a store of the fixture.
struct App : test::AppHost {
    using AppHost::AppHost;

    bool idle() {
        return test::waitUntil([this] { return !fixture.store->busy(); });
    }

    // Signs in through the form with "Remember me" on and waits until the flow ended.
    bool signInRemembered(const test::DemoAccount& account) {
        LoginView* login = screen<LoginView>();
        if (!login)
            return false;
        type(login, "login-email", account.email);
        type(login, "login-password", account.password);
        auto* remember = find<QCheckBox>(login, "login-remember");
        if (!remember->isChecked())
            click(remember);
        click(login, "login-submit");
        return idle();
    }

    // Signs out through the workspace menu and waits until the flow ended.
    bool signOut() {
        auto* workspace = screen<WorkspaceView>();
        if (!workspace)
            return false;
        if (!workspace->railExpanded())
            QTest::mouseClick(workspace->header()->menuButton(), Qt::LeftButton);
        click(workspace->menuLayer()->menu()->findChild<QAbstractButton*>("menu-logout"));
        return idle();
    }
};

} // namespace

class KeyringRestartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The client runs Qt's default event loop, GLib's, as this test does: the keyring library
    // needs it.
    void initTestCase() {
        QVERIFY(QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"));
    }

    void init() { AppLanguage::selection().setCode(QStringLiteral("en")); }

    void signingOutAndInAgainAfterTheDaemonWasReplaced_data() {
        QTest::addColumn<bool>("crashed");
        QTest::newRow("replaced by a new daemon") << false;
        QTest::newRow("ended and started again") << true;
    }

    // Signed in with "Remember me", the keyring daemon goes and another takes its place. Signing
    // out removes the saved session from the new daemon's keyring, and a new remembered sign-in
    // saves the new session there.
    void signingOutAndInAgainAfterTheDaemonWasReplaced() {
        QFETCH(bool, crashed);
        test::StoreFixture fixture;
        App app(fixture);
        QVERIFY(app.signInRemembered(test::athlete));
        QVERIFY(app.screen<WorkspaceView>());
        QCOMPARE(fixture.store->message(), QString());
        const auto first = savedSession(*fixture.api);
        QCOMPARE(first, std::optional(savedCookies::encode(fixture.api->cookies)));

        test::PrivateBus& bus = test::sessionBus();
        QVERIFY(crashed ? bus.restartKeyring() : bus.replaceKeyring());
        const QString owner = bus.keyringOwner();
        QVERIFY(!owner.isEmpty());
        QCOMPARE(test::keyringOwnerAsThisProcessSeesIt(), owner);
        // The saved session is in the keyring the new daemon opened.
        QCOMPARE(savedSession(*fixture.api), first);

        QVERIFY(app.signOut());
        QCOMPARE(fixture.store->message(), QString());
        QVERIFY(!fixture.store->authenticated());
        QVERIFY(app.screen<LoginView>());
        QCOMPARE(savedSession(*fixture.api), std::nullopt);

        QVERIFY(app.signInRemembered(test::athlete));
        QCOMPARE(fixture.store->message(), QString());
        QVERIFY(app.screen<WorkspaceView>());
        QVERIFY(fixture.api->remember);
        const auto second = savedSession(*fixture.api);
        QCOMPARE(second, std::optional(savedCookies::encode(fixture.api->cookies)));
        QVERIFY(second != first);
    }
};

// A bus and a keyring of this test's own: it replaces the keyring daemon, which tests sharing a
// bus would meet.
KESTRIN_TEST_MAIN_WITH_SESSION(KeyringRestartTest)

#include "tst_keyringrestart.moc"
