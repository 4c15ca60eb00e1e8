// The keyring locked, or its daemon gone, while the client runs: what the service carried out
// stays carried out, the session is kept for this run only, and a saved session that could not be
// removed is removed once the keyring is back.
#include "AppHost.h"
#include "PrivateBus.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/Notice.h"
#include "frontdoor/LoginView.h"
#include "platform/SecretStore.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/StatusText.h"

#include <QCheckBox>
#include <QtTest>

using namespace kestrin;
using test::click;
using test::find;
using test::Reply;
using test::shows;
using test::type;

namespace {

const QString notRemembered = QStringLiteral(
    "No system keyring is available, so this session will not be remembered on this computer.");
const QString notStored = QStringLiteral("The system keyring could not store this session, so it "
                                         "will not be remembered on this computer.");
const QString forgotten =
    QStringLiteral("The local session was removed. The server session will expire normally.");
const QString notRemoved =
    QStringLiteral("The device could not remove its protected account data.");

std::optional<QByteArray> savedSession(const API& api) {
    return SecretStore::read(api.vault.service, api.vault.account);
}

bool owedAcrossRestarts(const test::StoreFixture& fixture) {
    return fixture.settings->value(AppStore::owedRemovalsKey)
        .toStringList()
        .contains(fixture.api->vault.account);
}

// Whether this process stores into the keyring: the keyring library has met the daemon that runs
// now, and its default collection is open.
bool storesNow() {
    const QString service = QStringLiteral("org.kestrin.test.probe");
    return SecretStore::write(service, service, "probe") == SecretStore::success &&
           SecretStore::remove(service, service) == SecretStore::success;
}

// The keyring open again: a daemon started anew opens the same keyring, unlocked.
bool keyringBack() {
    test::PrivateBus& bus = test::sessionBus();
    const bool started = bus.keyringOwner().isEmpty() ? bus.startKeyring() : bus.restartKeyring();
    return started && test::waitUntil(storesNow);
}

// The keyring's daemon gone for good, as this process sees it.
bool keyringGone() {
    return test::sessionBus().stopKeyring() &&
           test::waitUntil([] { return !SecretStore::available(); });
}

struct App : test::AppHost {
    using AppHost::AppHost;

    // Signs in through the form and waits until the flow ended.
    bool signIn(const test::DemoAccount& account, bool remember) {
        LoginView* login = screen<LoginView>();
        if (!login)
            return false;
        for (const char* field : {"login-email", "login-password"})
            test::clear(login, field);
        type(login, "login-email", account.email);
        type(login, "login-password", account.password);
        auto* toggle = find<QCheckBox>(login, "login-remember");
        if (toggle->isChecked() != remember)
            click(toggle);
        click(login, "login-submit");
        return test::waitUntil([this] { return !fixture.store->busy(); });
    }
};

} // namespace

class KeyringLossTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppLanguage::selection().setCode(QStringLiteral("en")); }
    // Every test starts with the keyring running and open.
    void cleanup() { QVERIFY(keyringBack()); }

    void lockedOrGone_data() {
        QTest::addColumn<bool>("gone");
        QTest::newRow("locked") << false;
        QTest::newRow("daemon gone") << true;
    }

    // The client itself: a success whose saving fails still returns its answer, stops
    // remembering and says why once; the older copy goes at the first success that finds the
    // keyring open again.
    void aFailedSaveLeavesTheAnswerStanding_data() { lockedOrGone_data(); }
    void aFailedSaveLeavesTheAnswerStanding() {
        QFETCH(bool, gone);
        test::StandIn service;
        API api(service.origin(), false, test::StandIn::sessionConfiguration());
        QList<APIError> stops;
        api.onRememberingStopped = [&stops](const APIError& failure) {
            stops.append(failure);
        };
        service.on("GET", "/api/login",
                   Reply::json(QByteArray("{}")).cookie("sid=1; Secure; Path=/"));
        service.on("GET", "/api/plain", Reply::json(QByteArray(R"({"ok":true})")));
        api.remember = true;
        test::await(api.data("/api/login"));
        QVERIFY(savedSession(api));

        QVERIFY(gone ? keyringGone() : test::lockDefaultCollection());
        QCOMPARE(test::await(api.data("/api/plain")), QByteArray(R"({"ok":true})"));
        QCOMPARE(stops.size(), 1);
        QCOMPARE(stops.first().status, gone ? SecretStore::noService : SecretStore::locked);
        QCOMPARE(stops.first().message,
                 gone ? QStringLiteral("No system keyring is available to save protected "
                                       "account data.")
                      : QStringLiteral("Unlock your keyring to save protected account data."));
        QVERIFY(!api.remember);
        QVERIFY(api.removalOwed());
        test::await(api.data("/api/plain"));
        QCOMPARE(stops.size(), 1);

        QVERIFY(keyringBack());
        QVERIFY(savedSession(api)); // the copy saved before
        test::await(api.data("/api/plain"));
        QCOMPARE(savedSession(api), std::nullopt);
        QVERIFY(!api.removalOwed());
        QCOMPARE(api.cookies.size(), 1);
    }

    // A report the service stored is saved, once; the user is told once that the session is not
    // remembered; signing out ends the session the service ended; and the next start removes
    // the item the locked keyring kept instead of signing in with it.
    void aLockedKeyringFailsNoRequest() {
        test::StoreFixture fixture;
        AppStore& store = *fixture.store;
        fixture.signIn(test::athlete, true);
        QVERIFY(savedSession(*fixture.api));
        QVERIFY(test::lockDefaultCollection());

        QVERIFY(
            test::await(store.saveReport({{QStringLiteral("goal"), QStringLiteral("Podium")}})));
        QCOMPARE(fixture.service.requests("POST", "/api/onboarding").size(), 1);
        QVERIFY(store.report());
        QVERIFY(!store.showOnboarding());
        QCOMPARE(store.message(), notStored);
        QVERIFY(!fixture.api->remember);
        test::await(store.refresh());
        QVERIFY(store.authenticated());
        QCOMPARE(store.message(), QString());

        test::await(store.logout());
        QCOMPARE(fixture.service.requests("POST", "/api/auth/sign-out").size(), 1);
        QVERIFY(!store.authenticated());
        QVERIFY(!store.workspace());
        QCOMPARE(store.message(),
                 QString::fromUtf8(statusText::storageNotCleared) + u' ' + notRemoved);
        QVERIFY(owedAcrossRestarts(fixture));

        QVERIFY(keyringBack());
        QVERIFY(savedSession(*fixture.api));
        fixture.restart(true);
        QVERIFY(fixture.api->cookies.isEmpty());
        QCOMPARE(savedSession(*fixture.api), std::nullopt);
        QVERIFY(!owedAcrossRestarts(fixture));
    }

    // "Remember me" on a locked keyring signs in for this run, as without a keyring, and says so
    // in the interface's language.
    void aRememberedSignInOnALockedKeyringGoesAhead() {
        QVERIFY(test::lockDefaultCollection());
        test::StoreFixture fixture;
        App app(fixture);
        AppLanguage::selection().setCode(QStringLiteral("de"));
        QVERIFY(app.signIn(test::athlete, true));
        QVERIFY(app.screen<WorkspaceView>());
        QCOMPARE(fixture.store->message(), notStored);
        QCOMPARE(find<Notice>(app.root(), "workspace-status")->text(),
                 QStringLiteral("Der Systemschlüsselbund konnte diese Sitzung nicht ablegen, "
                                "daher wird sie auf diesem Computer nicht gespeichert."));
        QVERIFY(!fixture.api->remember);
        QVERIFY(!fixture.api->removalOwed()); // nothing was ever stored

        QVERIFY(keyringBack());
        QCOMPARE(savedSession(*fixture.api), std::nullopt);
    }

    // With the daemon gone, the session is kept for this run; signing out or forgetting owes the
    // saved session's removal, carried out at the next use of the keyring in this run or at the
    // next start, which then does not sign in with it.
    void aKeyringThatIsGoneIsOwedTheRemoval_data() {
        QTest::addColumn<bool>("forget");
        QTest::addColumn<bool>("restart");
        QTest::newRow("sign out, then sign in") << false << false;
        QTest::newRow("sign out, then start again") << false << true;
        QTest::newRow("forget, then sign in") << true << false;
        QTest::newRow("forget, then start again") << true << true;
    }
    void aKeyringThatIsGoneIsOwedTheRemoval() {
        QFETCH(bool, forget);
        QFETCH(bool, restart);
        test::StoreFixture fixture;
        AppStore& store = *fixture.store;
        fixture.signIn(test::athlete, true);
        QVERIFY(keyringGone());
        test::await(store.refresh());
        QVERIFY(store.authenticated());
        QCOMPARE(store.message(), notRemembered);
        QVERIFY(!fixture.api->remember);

        if (forget) {
            store.forget();
            QCOMPARE(store.message(), forgotten);
        } else {
            test::await(store.logout());
            QCOMPARE(fixture.service.requests("POST", "/api/auth/sign-out").size(), 1);
            QCOMPARE(store.message(), QString());
        }
        QVERIFY(!store.authenticated());
        QVERIFY(fixture.api->removalOwed());
        QVERIFY(owedAcrossRestarts(fixture));

        QVERIFY(keyringBack());
        QVERIFY(savedSession(*fixture.api)); // the keyring kept it meanwhile
        if (restart) {
            fixture.restart(true);
            QVERIFY(fixture.api->cookies.isEmpty());
        } else {
            fixture.signIn(test::athlete, false);
        }
        QCOMPARE(savedSession(*fixture.api), std::nullopt);
        QVERIFY(!fixture.api->removalOwed());
        QVERIFY(!owedAcrossRestarts(fixture));
    }

    // A saved session that the service no longer accepts (it was signed out of, and the item
    // stayed behind unknown to the client) is removed at the start, and the sign-in form says
    // that the session expired, not that details never entered were refused.
    void aRestoredSessionTheServiceEndedIsRemovedQuietly() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete, true);
        const auto saved = savedSession(*fixture.api);
        QVERIFY(saved);
        test::await(fixture.store->logout());
        QCOMPARE(savedSession(*fixture.api), std::nullopt);
        QCOMPARE(SecretStore::write(fixture.api->vault.service, fixture.api->vault.account, *saved),
                 SecretStore::success);

        fixture.restart(true);
        QVERIFY(!fixture.api->cookies.isEmpty());
        App app(fixture);
        QVERIFY(test::waitUntil(
            [&] { return fixture.api->cookies.isEmpty() && !fixture.store->refreshing(); }));
        QCOMPARE(fixture.service.requests("GET", "/api/workspace?history=1").size(), 2);
        QVERIFY(app.screen<LoginView>());
        const QString expired = QStringLiteral("Your session expired. Sign in again.");
        QCOMPARE(fixture.store->message(), expired);
        QCOMPARE(find<Notice>(app.root(), "login-message")->text(), expired);
        QCOMPARE(savedSession(*fixture.api), std::nullopt);
    }

    // A saved session in a locked keyring holds a new sign-in back: the form says to unlock the
    // keyring and offers to remove that session again.
    void aLockedSavedSessionHoldsASignInBack() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete, true);
        QVERIFY(test::lockDefaultCollection());
        fixture.restart(true); // a locked keyring gives nothing to take up
        QVERIFY(fixture.api->cookies.isEmpty());
        App app(fixture);
        QVERIFY(app.signIn(test::athlete, false));
        LoginView* login = app.screen<LoginView>();
        QVERIFY(login);
        const QString blocked = QString::fromUtf8(statusText::signInBlocked) + u' ' + notRemoved;
        QCOMPARE(fixture.store->message(), blocked);
        QCOMPARE(find<Notice>(login, "login-message")->text(), blocked);
        QVERIFY(shows(login, "login-retry-forget"));
        QCOMPARE(fixture.service.requests("POST", "/api/auth/sign-in/email").size(), 1);

        QVERIFY(keyringBack());
        click(login, "login-retry-forget");
        QCOMPARE(fixture.store->message(), forgotten);
        QCOMPARE(savedSession(*fixture.api), std::nullopt);
        QVERIFY(app.signIn(test::athlete, true));
        QVERIFY(app.screen<WorkspaceView>());
        QCOMPARE(fixture.store->message(), QString());
        QVERIFY(savedSession(*fixture.api));
    }
};

// A bus and a keyring of this test's own: it locks the keyring and stops its daemon, which tests
// sharing a bus would meet.
KESTRIN_TEST_MAIN_WITH_SESSION(KeyringLossTest)

#include "tst_keyringloss.moc"
