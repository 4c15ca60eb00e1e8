#include "PrivateBus.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "platform/SecretStore.h"

#include <QApplication>
#include <QtTest>

using namespace kestrin;

namespace {

bool inChild() {
    return qEnvironmentVariableIsSet("KESTRIN_KEYRING_CHILD");
}

const QString notRemembered = QStringLiteral(
    "No system keyring is available, so this session will not be remembered on this computer.");
const QString forgotten =
    QStringLiteral("The local session was removed. The server session will expire normally.");
const QString notCleared = QStringLiteral(
    "The workspace was closed, but protected storage could not be cleared. Unlock your "
    "keyring and retry removing the saved session. ");

int runChild(test::PrivateBus& bus, const QString& child) {
    QString output;
    const int code = bus.run(QCoreApplication::applicationFilePath(), {child}, 120000, &output);
    if (code != 0)
        qWarning("%s", qPrintable(output));
    return code;
}

} // namespace

// The keyring only remembers a session: without one the account flows work as usual, and a
// saved session that a locked keyring keeps is never dropped without a word.
class SessionKeyringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutAnySecretService() {
        if (inChild())
            QSKIP("parent only");
        test::PrivateBus bare;
        QVERIFY(bare.isRunning());
        QCOMPARE(runChild(bare, QStringLiteral("withoutSecretServiceChild")), 0);
    }

    void withALockedKeyring() {
        if (inChild())
            QSKIP("parent only");
        test::PrivateBus bus;
        QVERIFY(bus.startKeyring());
        QCOMPARE(runChild(bus, QStringLiteral("lockedKeyringChild")), 0);
    }

    void withoutSecretServiceChild() {
        if (!inChild())
            QSKIP("runs in a child process on a bus without a Secret Service");
        QVERIFY(!SecretStore::available());
        test::StoreFixture fixture;
        AppStore& store = *fixture.store;

        fixture.signIn(test::athlete, false);
        QCOMPARE(store.message(), QString());
        test::await(store.logout());
        QVERIFY(!store.authenticated());
        QCOMPARE(store.message(), QString());

        // "Remember me" signs in all the same and says that the session is not kept.
        fixture.signIn(test::athlete, true);
        QVERIFY(!fixture.api->remember);
        QCOMPARE(store.message(), notRemembered);
        store.forget();
        QVERIFY(!store.authenticated());
        QCOMPARE(store.message(), forgotten);

        fixture.restart(true);
        QVERIFY(fixture.api->cookies.isEmpty());
        QVERIFY(!fixture.api->remember);
        // Nothing was ever stored, so no removal is owed.
        QVERIFY(!fixture.api->removalOwed());
        QVERIFY(!fixture.settings->contains(AppStore::owedRemovalsKey));

        // The vault's own failure says that there is no keyring, not to unlock one.
        try {
            fixture.api->vault.save(QByteArray("[]"));
            QFAIL("saved without a keyring");
        } catch (const APIError& failure) {
            QCOMPARE(failure.status, qint64(SecretStore::noService));
            QCOMPARE(
                failure.message,
                QStringLiteral("No system keyring is available to save protected account data."));
        }
        QVERIFY(!fixture.api->vault.remove());
    }

    void lockedKeyringChild() {
        if (!inChild())
            QSKIP("runs in a child process on a bus with its own keyring");
        QVERIFY(SecretStore::available());
        test::StoreFixture fixture;
        AppStore& store = *fixture.store;
        fixture.signIn(test::athlete, true);
        QVERIFY(SecretStore::read(fixture.api->vault.service, fixture.api->vault.account));
        QVERIFY(test::lockDefaultCollection());

        const QString notRemoved =
            notCleared + QStringLiteral("The device could not remove its protected account data.");

        // Signing out, which the service carried out, closes the workspace and reports the item
        // it could not remove.
        test::await(store.logout());
        QVERIFY(!store.authenticated());
        QCOMPARE(store.message(), notRemoved);

        // So does forgetting, signed in or not.
        store.forget();
        QVERIFY(!store.authenticated());
        QCOMPARE(store.message(), notRemoved);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SessionKeyringTest test;
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1 && arguments.at(1).endsWith(QStringLiteral("Child")))
        qputenv("KESTRIN_KEYRING_CHILD", "1");
    return QTest::qExec(&test, arguments);
}
#include "tst_sessionkeyring.moc"
