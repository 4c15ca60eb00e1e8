#include "Http2Front.h"
#include "NotificationPeer.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "platform/SecretStore.h"

#include <QtTest>

using namespace kestrin;
using test::Reply;

namespace {
// Reads the item kept under the API's vault service and account. The cases treat an empty optional
// as "nothing was remembered".
std::optional<QByteArray> vaultItem(const API& api) {
    return SecretStore::read(api.vault.service, api.vault.account);
}

// Builds a complete athlete sign-up form for the given address. Its birth date passes the age
// rule, because signUpFlows signs up with it unchanged. Callers override rememberMe or birthDate
// with insert, which replaces the existing key.
QJsonObject athleteSignUp(const QString& email) {
    return {{"email", email},
            {"password", "a-long-enough-password"},
            {"rememberMe", false},
            {"name", "Nora Valle"},
            {"accountType", "athlete"},
            {"birthDate", "2010-05-04"},
            {"category", "Women"},
            {"competitionCategory", "Ragazzi"},
            {"fisiCode", ""}};
}
} // namespace

class AccountFlowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StoreFixture> fixture;
    // Both accessors dereference the fixture, so they are valid only between init and cleanup.
    AppStore& store() { return *fixture->store; }
    test::StandIn& service() { return fixture->service; }

private Q_SLOTS:
    // Qt runs init before every test function and before every row of a data-driven one, so each
    // row gets a fresh store and service.
    void init() { fixture = std::make_unique<test::StoreFixture>(); }
    void cleanup() { fixture.reset(); }

    void rememberedSessionSurvivesARestart() {
        fixture->signIn(test::athlete, true);
        QVERIFY(fixture->api->remember);
        QVERIFY(vaultItem(*fixture->api).has_value());

        // After the restart the cookies are back from the vault, but the store is not
        // authenticated until refresh loads the workspace with them.
        fixture->restart(true);
        QVERIFY(!fixture->api->cookies.isEmpty());
        QVERIFY(!store().authenticated());
        test::await(store().refresh());
        QVERIFY(store().authenticated());
        QCOMPARE(store().workspace()->userId, QString("u-giulia"));
    }

    // A remembered sign-in that the service accepted but whose workspace did not load is shown as
    // failed: it keeps no session in the keyring, so the next start opens no workspace.
    void aRememberedSignInShownAsFailedKeepsNothing() {
        // The sign-in POST itself succeeds; only the following workspace load answers 503, once.
        service().on("GET", "/api/workspace?history=1",
                     Reply::json(QByteArray(R"({"message":"Down for a moment."})"), 503), 1);
        test::await(
            store().authenticate(test::StoreFixture::signInFields(test::athlete, true), false));
        QVERIFY(!store().authenticated());
        QVERIFY(!store().workspace());
        QVERIFY(!store().message().isEmpty());
        // The single POST shows that the failed workspace load does not cause a second sign-in.
        QCOMPARE(service().requests("POST", "/api/auth/sign-in/email").size(), 1);
        QVERIFY(!vaultItem(*fixture->api));
        // With no vault item, a restart has no cookies to bring back.
        fixture->restart(true);
        QVERIFY(fixture->api->cookies.isEmpty());

        // Shown as done, it is remembered.
        fixture->signIn(test::athlete, true);
        QVERIFY(fixture->api->remember);
        QVERIFY(vaultItem(*fixture->api).has_value());
    }

    // A sign-in whose answer was lost is none: nothing is kept or remembered, and the text says
    // to try again. A sign-up's says the account may have been made.
    void aSignInWhoseAnswerWasLostKeepsNothing_data() {
        // Each row runs the same checks on a different endpoint, and the expected message depends
        // on it.
        QTest::addColumn<bool>("signup");
        QTest::newRow("sign-in") << false;
        QTest::newRow("sign-up") << true;
    }
    void aSignInWhoseAnswerWasLostKeepsNothing() {
        QFETCH(bool, signup);
        const QByteArray path = signup ? "/api/auth/sign-up/email" : "/api/auth/sign-in/email";
        // The demo handler still receives the request, but the client never gets the answer.
        service().onRequest("POST", path, test::losingAnswers(fixture->demo.handler()));
        auto fields = signup ? athleteSignUp("nora+lost@kestrin.test")
                             : test::StoreFixture::signInFields(test::athlete, true);
        // Remembering is requested in both rows, so the remember and vault checks below prove it
        // is dropped, not merely unasked.
        fields.insert("rememberMe", true);
        test::await(store().authenticate(fields, signup));
        QVERIFY(!store().authenticated());
        QVERIFY(!store().busy());
        QCOMPARE(service().requests("POST", path).size(), 1);
        // No workspace load follows, because a lost answer carries no session to load with.
        QCOMPARE(service().requests("GET", "/api/workspace?history=1").size(), 0);
        QVERIFY(!fixture->api->remember);
        QVERIFY(!vaultItem(*fixture->api));
        QCOMPARE(store().message(),
                 signup ? QString("The connection was lost before the server answered, so your "
                                  "account may have been created. Check your email, or try "
                                  "signing in.")
                        : QString("The connection was lost before the server answered, so you are "
                                  "not signed in. Please try again."));
    }

    // The same after a success head whose body broke off: an HTTP/2 front that resets the
    // stream, as one does when the service stalls inside its answer. The account was signed in
    // or made; nothing says that the answer was unexpected.
    void aSignInWhoseAnswerBrokeOffWasLost_data() { aSignInWhoseAnswerWasLostKeepsNothing_data(); }
    void aSignInWhoseAnswerBrokeOffWasLost() {
        QFETCH(bool, signup);
        test::Http2Front front;
        front.answer(200, R"({"token":"t","user":{"id":"u-nora","email":"nora@kestrin.test"}})");
        front.breakNext(test::Http2Front::Break::headThenReset, 2); // INTERNAL_ERROR
        // The settings file lives in the fixture's folder, so this store's defaults stay apart
        // from any real settings.
        QSettings defaults(fixture->folder.filePath(QStringLiteral("front.ini")),
                           QSettings::IniFormat);
        API api(front.origin(), false, test::StandIn::sessionConfiguration());
        AppStore store(&api, &defaults, [] {});
        auto fields = signup ? athleteSignUp("nora+broken@kestrin.test")
                             : test::StoreFixture::signInFields(test::athlete, true);
        test::await(store.authenticate(fields, signup));
        QVERIFY(!store.authenticated());
        QVERIFY(!api.remember);
        QVERIFY(!vaultItem(api));
        QCOMPARE(store.message(),
                 signup ? QString("The connection was lost before the server answered, so your "
                                  "account may have been created. Check your email, or try "
                                  "signing in.")
                        : QString("The connection was lost before the server answered, so you are "
                                  "not signed in. Please try again."));
        // Exactly one request reached the front: the broken answer is not retried.
        QCOMPARE(front.requests().size(), 1);
    }

    void withoutRememberTheVaultIsNeverWritten() {
        fixture->signIn(test::athlete, false);
        QVERIFY(!vaultItem(*fixture->api));
        // A remember flag that is not a Boolean counts as off.
        auto fields = test::StoreFixture::signInFields(test::athlete);
        // The string "true" is not a JSON Boolean. The sign-in still succeeds, but remember stays
        // off.
        fields.insert("rememberMe", "true");
        test::await(store().authenticate(fields, false));
        QVERIFY(store().authenticated());
        QVERIFY(!fixture->api->remember);
        QVERIFY(!vaultItem(*fixture->api));
    }

    void signUpFlows() {
        // Refused by the age rule: nothing happens but the text.
        auto young = athleteSignUp("young@kestrin.test");
        // A birth date three years ago fails the age rule. With no request recorded at all, the
        // check happens before anything is sent.
        young.insert("birthDate", QDate::currentDate().addYears(-3).toString(Qt::ISODate));
        test::await(store().authenticate(young, true));
        QVERIFY(!store().message().isEmpty());
        QVERIFY(service().requests().isEmpty());
        QVERIFY(!store().busy());

        // Answered without a token: verify by e-mail first, nothing loaded.
        test::await(store().authenticate(athleteSignUp("nora+verify@kestrin.test"), true));
        QCOMPARE(store().message(),
                 QString("Check your email to verify your account, then sign in."));
        QVERIFY(!store().authenticated());
        QCOMPARE(service().requests("GET", "/api/workspace?history=1").size(), 0);

        // An athlete's sign-up opens the season report.
        test::await(store().authenticate(athleteSignUp("nora@kestrin.test"), true));
        QVERIFY(store().authenticated());
        QVERIFY(store().showOnboarding());
        // The sign-up body forwards the form's name field as given.
        QCOMPARE(service()
                     .requests("POST", "/api/auth/sign-up/email")
                     .last()
                     .json()
                     .value("name")
                     .toString(),
                 QString("Nora Valle"));
    }

    void signOutOnlyWhenTheServiceConfirms() {
        fixture->signIn(test::athlete, true);
        // The trailing 1 limits this 503 override to one request, so the second logout below
        // reaches the normal handler.
        service().on("POST", "/api/auth/sign-out",
                     Reply::json(QByteArray(R"({"message":"Service unavailable"})"), 503), 1);
        test::await(store().logout());
        // A failed sign-out keeps the session and workspace. The message appends the service's own
        // text to the retry advice.
        QVERIFY(store().authenticated());
        QVERIFY(store().workspace());
        QCOMPARE(store().message(),
                 QString("Sign-out could not reach kestrin. Retry to revoke the server session, "
                         "or use Forget local session. Service unavailable"));
        test::await(store().logout());
        QVERIFY(!store().authenticated());
        QVERIFY(!store().workspace());
        QCOMPARE(store().message(), QString());
        // Only the confirmed sign-out clears the cookies, the vault item and the message.
        QVERIFY(fixture->api->cookies.isEmpty());
        QVERIFY(!vaultItem(*fixture->api));
    }

    // The service ended the session and answered without a body (204, an empty 200, a word): the
    // sign-out is done.
    void aSignOutAnsweredWithoutABodyIsDone_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("empty 200") << 200 << QByteArray();
        QTest::newRow("OK") << 200 << QByteArray("OK");
    }
    void aSignOutAnsweredWithoutABodyIsDone() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        fixture->signIn(test::athlete, true);
        // The status and body come from the row. The content type is overridden, because "OK" and
        // an empty body are not JSON.
        Reply reply = Reply::json(body, status);
        reply.contentType = "text/plain";
        service().on("POST", "/api/auth/sign-out", reply, 1);
        test::await(store().logout());
        QVERIFY(!store().authenticated());
        QVERIFY(!store().workspace());
        QCOMPARE(store().message(), QString());
        // One request means a bodyless answer is accepted as done and not retried.
        QCOMPARE(service().requests("POST", "/api/auth/sign-out").size(), 1);
        QVERIFY(!vaultItem(*fixture->api));
    }

    // Whatever hears that the account closed finds the session's cookies gone already: a screen
    // that loads again as it is cleared has no ended session to send.
    void theCookiesGoBeforeTheAccountCloses() {
        // Records the cookie count at each moment the workspace goes from shown to gone. The shown
        // flag keeps the previous state, so the first load and repeated empty signals add nothing.
        QList<qsizetype> cookiesAsItClosed;
        bool shown = false;
        const QMetaObject::Connection heard =
            connect(&store(), &AppStore::workspaceChanged, this, [&] {
                if (shown && !store().workspace())
                    cookiesAsItClosed.append(fixture->api->cookies.size());
                shown = store().workspace().has_value();
            });
        fixture->signIn(test::athlete);
        QVERIFY(!fixture->api->cookies.isEmpty());
        // The sign-out's answer is lost: no answer took the cookies away.
        Reply dropped = Reply::json(QByteArray("{}"));
        // The connection drops instead of answering, so no reply clears the cookies; any clearing
        // seen must be the store's own.
        dropped.dropConnection = true;
        service().on("POST", "/api/auth/sign-out", dropped, 1);
        test::await(store().logout());
        QVERIFY(!store().workspace());
        fixture->signIn(test::athlete);
        // Forget is the second closing, so the expected list has one entry for the lost sign-out
        // and one for forget.
        store().forget();
        disconnect(heard);
        // Both closings saw zero cookies, so the cookies were cleared before the workspace-changed
        // signal fired.
        QCOMPARE(cookiesAsItClosed, (QList<qsizetype>{0, 0}));
    }

    void forgetDropsTheLocalSessionOnly() {
        fixture->signIn(test::athlete, true);
        // Counting requests before and after forget shows that forget sends nothing to the
        // service.
        const int requests = int(service().requests().size());
        store().forget();
        QCOMPARE(int(service().requests().size()), requests);
        QVERIFY(!store().authenticated());
        QCOMPARE(
            store().message(),
            QString("The local session was removed. The server session will expire normally."));
        QVERIFY(!vaultItem(*fixture->api));
    }

    void deleteAccount() {
        // Without a signed-in workspace, deleteAccount resolves to false.
        QVERIFY(!test::await(store().deleteAccount("x"))); // no workspace
        fixture->signIn(test::applicant);
        // A wrong password yields false, a message, and a session that stays signed in.
        QVERIFY(!test::await(store().deleteAccount("wrong password")));
        QCOMPARE(store().message(), QString("The password is not correct."));
        QVERIFY(store().authenticated());
        QVERIFY(test::await(store().deleteAccount(test::applicant.password)));
        QCOMPARE(store().message(), QString("Your account was deleted."));
        QVERIFY(!store().authenticated());
        // A successful deletion also clears the cookies.
        QVERIFY(fixture->api->cookies.isEmpty());
    }

    void exportAccount() {
        // Without a signed-in session, the export fails with a CancellationError and sends no
        // request.
        QVERIFY(test::as<CancellationError>(test::failureOf(store().exportAccount("x"))));
        fixture->signIn(test::athlete);
        const QByteArray bytes = test::await(store().exportAccount(test::athlete.password));
        QCOMPARE(QJsonDocument::fromJson(bytes)
                     .object()
                     .value("account")
                     .toObject()
                     .value("id")
                     .toString(),
                 QString("u-giulia"));
        // The export request body carries only the password.
        QCOMPARE(service().requests("POST", "/api/account-export").last().json(),
                 QJsonObject({{"password", test::athlete.password}}));

        // Sets a sentinel message; the check at the end shows that no export failure below
        // overwrites it.
        store().setMessage("unchanged");
        const QByteArray otherUser =
            R"({"format":"lirmane-account-export-v1","account":{"id":"u-elena"}})";
        const QByteArray wrongFormat = R"({"format":"something-else","account":{"id":"u-giulia"}})";
        // Both bodies arrive with a successful reply: one names another account, the other a
        // different format. Each is rejected on the client with an APIError whose status is 0.
        for (const auto& body : {otherUser, wrongFormat}) {
            service().on("POST", "/api/account-export", Reply::json(body), 1);
            const auto error =
                test::as<APIError>(test::failureOf(store().exportAccount(test::athlete.password)));
            QVERIFY(error);
            QCOMPARE(error->status, 0);
        }
        service().on("POST", "/api/account-export",
                     Reply::json(QByteArray(R"({"message":"Wrong password"})"), 400), 1);
        // A 400 refusal reaches the caller as an APIError carrying the service's message text, and
        // busy is cleared afterwards.
        const auto refused = test::as<APIError>(test::failureOf(store().exportAccount("nope")));
        QVERIFY(refused && refused->message == "Wrong password");
        QCOMPARE(store().message(), QString("unchanged"));
        QVERIFY(!store().busy());
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(AccountFlowsTest)
#include "tst_accountflows.moc"
