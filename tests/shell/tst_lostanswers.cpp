// Writes whose answer is lost: the service reads the request, then the connection closes before
// any byte of the answer. Through the real window, with the keys: each write reaches the service
// once, and the screen says what may have happened, never a success or a failure it did not see.
#include "AppHost.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "account/PasswordEditor.h"
#include "client/AuthResponse.h"
#include "client/Endpoints.h"
#include "design/Field.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "frontdoor/LoginView.h"
#include "platform/Clock.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QApplication>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Tab to the control named `name` (once it is there), then Space on it.
bool press(QWidget* window, const QString& name) {
    if (!test::waitUntil([&] { return test::lookup(window, name); }))
        return false;
    test::flushEvents();
    if (!test::tabToNamed(window, name))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    return true;
}

// Tab to the field named `name`, then type `text` into it.
bool typeInto(QWidget* window, const QString& name, const QString& text) {
    if (!test::tabToNamed(window, name))
        return false;
    QTest::keyClicks(QApplication::focusWidget(), text);
    return true;
}

// The window, signed in as `account` reading English, on `section` once it has settled.
struct SignedIn {
    test::StoreFixture fixture;
    std::unique_ptr<test::AppHost> app;

    SignedIn(const test::DemoAccount& account, const QString& section) {
        fixture.signInReading(account, u"en"_s);
        app = std::make_unique<test::AppHost>(fixture);
        test::activate(&app->window);
        fixture.store->setSelection(section);
    }
    bool settled() {
        return test::waitUntil([&] {
            return app->screen<WorkspaceView>() && !fixture.store->busy() &&
                   !fixture.store->refreshing();
        });
    }
    // The service drops the connection of the first `path` request it handled.
    void loseFirstAnswer(const QString& path) {
        fixture.service.onRequest("POST", path.toUtf8(),
                                  test::losingAnswers(fixture.demo.handler()));
    }
    int sent(const QString& path) { return fixture.service.requests("POST", path.toUtf8()).size(); }
};

} // namespace

class LostAnswersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); });
    }
    void cleanupTestCase() { Clock::setNowOverride({}); }
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    // "Create session" in the plan editor: one session at the service; the workspace behind it
    // was loaded again and shows the one session, so the editor is done and the status line
    // says the change was made after all.
    void aCreatedSessionIsSentOnce() {
        SignedIn window(test::coach, u"Schedule"_s);
        QVERIFY(window.settled());
        window.loseFirstAnswer(endpoints::workspace);
        QWidget* root = &window.app->window;
        QVERIFY(press(root, u"schedule-plan-session"_s));
        QVERIFY(test::waitUntil([&] { return test::lookup(root, u"plan-save"_s); }));
        test::flushEvents();
        QVERIFY(typeInto(root, u"plan-name"_s, u"Lost gates"_s));
        QVERIFY(typeInto(root, u"plan-venue"_s, u"Tarvisio"_s));
        QVERIFY(typeInto(root, u"plan-course"_s, u"Di Prampero"_s));
        QVERIFY(press(root, u"plan-athlete-u-giulia"_s));
        QVERIFY(press(root, u"plan-save"_s));
        QVERIFY(test::waitUntil([&] {
            return window.sent(endpoints::workspace) > 0 && !window.fixture.store->busy();
        }));
        test::flushEvents();

        QCOMPARE(window.sent(endpoints::workspace), 1);
        const auto& sessions = window.fixture.store->workspace()->sessions;
        QCOMPARE(std::count_if(sessions.cbegin(), sessions.cend(),
                               [](const Plan& plan) { return plan.name == u"Lost gates"_s; }),
                 1);
        QCOMPARE(window.fixture.store->message(),
                 u"The connection was lost before the server answered, but the change was made: "
                 u"it is shown now."_s);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(root); }));
    }

    // The password change: one request; the editor keeps both passwords and says that the new
    // one may now be the one. It is.
    void aPasswordChangeIsSentOnce() {
        SignedIn window(test::athlete, u"Account"_s);
        QVERIFY(window.settled());
        window.loseFirstAnswer(endpoints::changePassword);
        QWidget* root = &window.app->window;
        const QString newer = u"a-newer-password-of-2026"_s;
        QVERIFY(press(root, u"account-change-password"_s));
        QVERIFY(test::waitUntil([&] { return test::lookup(root, u"password-save"_s); }));
        test::flushEvents();
        QVERIFY(typeInto(root, u"password-current"_s, test::athlete.password));
        QVERIFY(typeInto(root, u"password-new"_s, newer));
        QVERIFY(press(root, u"password-save"_s));
        auto* editor = root->findChild<PasswordEditor*>();
        QVERIFY(editor);
        QVERIFY(test::waitUntil([&] { return !editor->error().isEmpty(); }));

        QCOMPARE(window.sent(endpoints::changePassword), 1);
        QCOMPARE(editor->error(),
                 u"The connection was lost before the server answered, so your password may have "
                 u"been changed. If your current password is refused now, the new one is in "
                 u"place."_s);
        QCOMPARE(test::find<Field>(root, u"password-current"_s)->value(), test::athlete.password);
        QCOMPARE(test::find<Field>(root, u"password-new"_s)->value(), newer);
        API other(window.fixture.service.origin(), false, test::StandIn::sessionConfiguration());
        QJsonObject fields = test::StoreFixture::signInFields(test::athlete);
        fields.insert(u"password"_s, newer);
        test::await(other.request<AuthResponse>(endpoints::signIn, fields));
    }

    // The account deletion: one request; the workspace is loaded again, the service no longer
    // accepts the session, and the sign-in screen says the account may have been deleted (not
    // that the session expired).
    void anAccountDeletionIsSentOnce() {
        SignedIn window(test::athlete, u"Account"_s);
        QVERIFY(window.settled());
        window.loseFirstAnswer(endpoints::deleteUser);
        QWidget* root = &window.app->window;
        QVERIFY(press(root, u"account-delete"_s));
        QVERIFY(test::waitUntil([&] { return test::lookup(root, u"delete-password"_s); }));
        test::flushEvents();
        QVERIFY(typeInto(root, u"delete-password"_s, test::athlete.password));
        QVERIFY(press(root, u"delete-account"_s));
        QVERIFY(press(root, u"delete-permanently"_s));
        QVERIFY(test::waitUntil(
            [&] { return window.app->screen<LoginView>() && !window.fixture.store->busy(); }));

        QCOMPARE(window.sent(endpoints::deleteUser), 1);
        QCOMPARE(window.fixture.store->message(),
                 u"The connection was lost before the server answered, and the server no longer "
                 u"accepts this session: your account may have been deleted. If signing in with "
                 u"it is refused, it was."_s);
        QVERIFY(!window.fixture.store->authenticated());
    }

    // The sign-out: one request; the local session ends as after any sign-out, and the sign-in
    // screen says the server's may stay open until it expires.
    void aSignOutIsSentOnce() {
        SignedIn window(test::athlete, u"Account"_s);
        QVERIFY(window.settled());
        window.loseFirstAnswer(endpoints::signOut);
        QWidget* root = &window.app->window;
        QVERIFY(press(root, u"account-logout"_s));
        QVERIFY(test::waitUntil(
            [&] { return window.app->screen<LoginView>() && !window.fixture.store->busy(); }));

        QCOMPARE(window.sent(endpoints::signOut), 1);
        QCOMPARE(window.fixture.store->message(),
                 u"The connection was lost before the server answered the sign-out. You are "
                 u"signed out on this computer; the server session may stay open until it "
                 u"expires."_s);
        QVERIFY(window.fixture.api->cookies.isEmpty());
    }
};

KESTRIN_TEST_MAIN(LostAnswersTest)
#include "tst_lostanswers.moc"
