// Writes whose answer is lost: the service reads the request and carries it out, then the
// connection closes before any byte of the answer, or a front before the service answers in its
// place (502, 504). Through the real window, with the keys: each write reaches the service once,
// and the screen says what may have happened, never a success or a failure it did not see.
#include "../federation/ClientSettled.h"
#include "AppHost.h"
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "account/PasswordEditor.h"
#include "calendar/model/CalendarRequests.h"
#include "client/AuthResponse.h"
#include "client/Endpoints.h"
#include "client/Failure.h"
#include "design/Field.h"
#include "design/Notice.h"
#include "design/SegmentedPicker.h"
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
    // The service handles the first `path` request, and its answer is lost as `how` says.
    void loseFirstAnswer(const QString& path, test::AnswerLoss how) {
        fixture.service.onRequest("POST", path.toUtf8(),
                                  test::losingAnswers(fixture.demo.handler(), 1, how));
    }
    int sent(const QString& path) { return fixture.service.requests("POST", path.toUtf8()).size(); }
};

// The ways an answer is lost: the connection closes after the service read the request, or a
// front before the service answers in its place (502: it lost the answer; 504: it gave up).
void lossRows() {
    QTest::addColumn<test::AnswerLoss>("how");
    QTest::newRow("connection closed") << test::AnswerLoss::dropped;
    QTest::newRow("front answers 502") << test::AnswerLoss::badGateway;
    QTest::newRow("front answers 504") << test::AnswerLoss::gatewayTimeout;
}

} // namespace

Q_DECLARE_METATYPE(kestrin::test::AnswerLoss)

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
    void aCreatedSessionIsSentOnce_data() { lossRows(); }
    void aCreatedSessionIsSentOnce() {
        QFETCH(test::AnswerLoss, how);
        SignedIn window(test::coach, u"Schedule"_s);
        QVERIFY(window.settled());
        window.loseFirstAnswer(endpoints::workspace, how);
        QWidget* root = &window.app->window;
        QVERIFY(test::pressByKeys(root, u"schedule-plan-session"_s));
        QVERIFY(test::waitUntil([&] { return test::lookup(root, u"plan-save"_s); }));
        test::flushEvents();
        QVERIFY(test::typeByKeys(root, u"plan-name"_s, u"Lost gates"_s));
        QVERIFY(test::typeByKeys(root, u"plan-venue"_s, u"Tarvisio"_s));
        QVERIFY(test::typeByKeys(root, u"plan-course"_s, u"Di Prampero"_s));
        QVERIFY(test::pressByKeys(root, u"plan-athlete-u-giulia"_s));
        QVERIFY(test::pressByKeys(root, u"plan-save"_s));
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
    void aPasswordChangeIsSentOnce_data() { lossRows(); }
    void aPasswordChangeIsSentOnce() {
        QFETCH(test::AnswerLoss, how);
        SignedIn window(test::athlete, u"Account"_s);
        QVERIFY(window.settled());
        window.loseFirstAnswer(endpoints::changePassword, how);
        QWidget* root = &window.app->window;
        const QString newer = u"a-newer-password-of-2026"_s;
        QVERIFY(test::pressByKeys(root, u"account-change-password"_s));
        QVERIFY(test::waitUntil([&] { return test::lookup(root, u"password-save"_s); }));
        test::flushEvents();
        QVERIFY(test::typeByKeys(root, u"password-current"_s, test::athlete.password));
        QVERIFY(test::typeByKeys(root, u"password-new"_s, newer));
        QVERIFY(test::pressByKeys(root, u"password-save"_s));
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
    void anAccountDeletionIsSentOnce_data() { lossRows(); }
    void anAccountDeletionIsSentOnce() {
        QFETCH(test::AnswerLoss, how);
        SignedIn window(test::athlete, u"Account"_s);
        QVERIFY(window.settled());
        window.loseFirstAnswer(endpoints::deleteUser, how);
        QWidget* root = &window.app->window;
        QVERIFY(test::pressByKeys(root, u"account-delete"_s));
        QVERIFY(test::waitUntil([&] { return test::lookup(root, u"delete-password"_s); }));
        test::flushEvents();
        QVERIFY(test::typeByKeys(root, u"delete-password"_s, test::athlete.password));
        QVERIFY(test::pressByKeys(root, u"delete-account"_s));
        QVERIFY(test::pressByKeys(root, u"delete-permanently"_s));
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
    void aSignOutIsSentOnce_data() { lossRows(); }
    void aSignOutIsSentOnce() {
        QFETCH(test::AnswerLoss, how);
        SignedIn window(test::athlete, u"Account"_s);
        QVERIFY(window.settled());
        window.loseFirstAnswer(endpoints::signOut, how);
        QWidget* root = &window.app->window;
        QVERIFY(test::pressByKeys(root, u"account-logout"_s));
        QVERIFY(test::waitUntil(
            [&] { return window.app->screen<LoginView>() && !window.fixture.store->busy(); }));

        QCOMPARE(window.sent(endpoints::signOut), 1);
        QCOMPARE(window.fixture.store->message(),
                 u"The connection was lost before the server answered the sign-out. You are "
                 u"signed out on this computer; the server session may stay open until it "
                 u"expires."_s);
        QVERIFY(window.fixture.api->cookies.isEmpty());
    }

    // A slow sign-out: the service ends the session, and a read under way meets that (401) before
    // the front answers the sign-out with 504. The sign-out ends as one whose answer was lost, not
    // as an expired session.
    void aSlowSignOutWithAReadUnderWay() {
        SignedIn window(test::athlete, u"Account"_s);
        QVERIFY(window.settled());
        test::HeldReply slow(test::losingAnswers(window.fixture.demo.handler(), 1,
                                                 test::AnswerLoss::gatewayTimeout));
        window.fixture.service.onRequest("POST", endpoints::signOut.toUtf8(), slow.handler());
        QWidget* root = &window.app->window;
        QVERIFY(test::pressByKeys(root, u"account-logout"_s));
        QVERIFY(slow.arrived());
        const auto read = test::failureOf(listPersonalEvents(window.fixture.store->api()));
        QCOMPARE(statusOf(read), 401);
        slow.release();
        QVERIFY(test::waitUntil(
            [&] { return window.app->screen<LoginView>() && !window.fixture.store->busy(); }));
        test::flushEvents();

        QCOMPARE(window.sent(endpoints::signOut), 1);
        QCOMPARE(window.fixture.store->message(),
                 u"The connection was lost before the server answered the sign-out. You are "
                 u"signed out on this computer; the server session may stay open until it "
                 u"expires."_s);
        QVERIFY(!window.fixture.store->authenticated());
        QVERIFY(window.fixture.api->cookies.isEmpty());
    }

    // A sign-in or a sign-up from the sign-in screen: one request; nothing is signed in or
    // remembered, the address typed stays, and the text says what may have happened.
    void aSignInIsSentOnce_data() {
        QTest::addColumn<bool>("signup");
        QTest::addColumn<test::AnswerLoss>("how");
        for (const bool signup : {false, true}) {
            const char* flow = signup ? "sign-up" : "sign-in";
            QTest::addRow("%s, connection closed", flow) << signup << test::AnswerLoss::dropped;
            QTest::addRow("%s, front answers 502", flow) << signup << test::AnswerLoss::badGateway;
            QTest::addRow("%s, front answers 504", flow)
                << signup << test::AnswerLoss::gatewayTimeout;
        }
    }
    void aSignInIsSentOnce() {
        QFETCH(bool, signup);
        QFETCH(test::AnswerLoss, how);
        test::StoreFixture fixture;
        const QString path = signup ? endpoints::signUp : endpoints::signIn;
        fixture.service.onRequest("POST", path.toUtf8(),
                                  test::losingAnswers(fixture.demo.handler(), 1, how));
        test::AppHost app(fixture);
        test::activate(&app.window);
        QWidget* root = &app.window;
        QVERIFY(test::waitUntil([&] { return app.screen<LoginView>(); }));
        const QString email = signup ? u"lost-club@example.com"_s : test::athlete.email;
        if (signup) {
            QVERIFY(test::pressByKeys(root, u"login-mode"_s));
            test::click(
                test::find<SegmentedPicker>(root, u"account-type"_s)->segment(int(Role::team)));
            QVERIFY(test::typeByKeys(root, u"login-name"_s, u"Sci Club Lost"_s));
        }
        QVERIFY(test::typeByKeys(root, u"login-email"_s, email));
        QVERIFY(test::typeByKeys(root, u"login-password"_s,
                                 signup ? u"a-long-enough-password"_s : test::athlete.password));
        QVERIFY(test::pressByKeys(root, u"login-submit"_s));
        QVERIFY(test::waitUntil([&] {
            return !fixture.service.requests("POST", path.toUtf8()).isEmpty() &&
                   !fixture.store->busy();
        }));
        test::flushEvents();

        QCOMPARE(fixture.service.requests("POST", path.toUtf8()).size(), 1);
        QVERIFY(!fixture.store->authenticated());
        QVERIFY(app.screen<LoginView>());
        QVERIFY(fixture.api->cookies.isEmpty());
        QCOMPARE(test::find<Field>(root, u"login-email"_s)->value(), email);
        QCOMPARE(fixture.store->message(),
                 signup ? u"The connection was lost before the server answered, so your account "
                          u"may have been created. Check your email, or try signing in."_s
                        : u"The connection was lost before the server answered, so you are not "
                          u"signed in. Please try again."_s);
    }

    // After a sign-out whose answer was lost, nothing more goes to the service: the screens that
    // load again as the account closes (the calendar, the coming-up card) send nothing, neither
    // with the ended session's cookie nor without one.
    void nothingIsSentAfterTheSignOut_data() {
        QTest::addColumn<QString>("section");
        QTest::newRow("overview") << u"Overview"_s;
        QTest::newRow("calendar") << u"Calendar"_s;
    }
    void nothingIsSentAfterTheSignOut() {
        QFETCH(QString, section);
        SignedIn window(test::athlete, section);
        QVERIFY(window.settled());
        QVERIFY(test::clientSettled(*window.fixture.api));
        window.loseFirstAnswer(endpoints::signOut, test::AnswerLoss::dropped);
        window.fixture.service.clearRequests();
        test::await(window.fixture.store->logout());
        QVERIFY(test::waitUntil([&] { return window.app->screen<LoginView>(); }));
        QVERIFY(test::clientSettled(*window.fixture.api));

        const auto sent = window.fixture.service.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path, endpoints::signOut.toUtf8());
    }
};

KESTRIN_TEST_MAIN(LostAnswersTest)
#include "tst_lostanswers.moc"
