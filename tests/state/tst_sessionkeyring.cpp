#include "PrivateBus.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "platform/SecretStore.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QtTest>

using namespace kestrin;

namespace {

bool inChild() {
    return qEnvironmentVariableIsSet("KESTRIN_KEYRING_CHILD");
}

// Locks the default collection through the Secret Service's own interface.
bool lockDefaultCollection() {
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    message << QVariant::fromValue(QList<QDBusObjectPath>{
        QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))});
    return QDBusConnection::sessionBus().call(message).type() == QDBusMessage::ReplyMessage;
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
    }

    void lockedKeyringChild() {
        if (!inChild())
            QSKIP("runs in a child process on a bus with its own keyring");
        QVERIFY(SecretStore::available());
        test::StoreFixture fixture;
        AppStore& store = *fixture.store;
        fixture.signIn(test::athlete, true);
        QVERIFY(SecretStore::read(fixture.api->vault.service, fixture.api->vault.account));
        QVERIFY(lockDefaultCollection());

        // Signing out cannot keep the jar's copy current: it says so and stays signed in.
        test::await(store.logout());
        QVERIFY(store.authenticated());
        QVERIFY(store.message().startsWith(QStringLiteral("Sign-out could not reach kestrin.")));
        QVERIFY(store.message().endsWith(
            QStringLiteral("Unlock your keyring to save protected account data.")));

        // Forgetting closes the workspace and reports the item it could not remove.
        store.forget();
        QVERIFY(!store.authenticated());
        QCOMPARE(store.message(),
                 notCleared +
                     QStringLiteral("The device could not remove its protected account data."));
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
