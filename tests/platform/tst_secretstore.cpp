/*
 * Tests SecretStore's writing, reading, replacing and removing of secrets keyed by service and
 * account, and the result codes it gives when no Secret Service is present or the keyring is
 * locked. Some cases need a fresh process or a different bus, so the executable relaunches itself
 * with a test function name ending in Child. main sets KESTRIN_SECRET_CHILD for such runs; parent
 * tests skip themselves in a child, and child tests skip themselves in the parent. Each test uses
 * a new random account, so its items start absent.
 */
#include "PrivateBus.h"
#include "platform/SecretStore.h"

#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <thread>

using namespace kestrin;

namespace {
// A random UUID makes each account new, so a first read starts empty and concurrent runs do not
// share items.
QString uniqueAccount() {
    return QStringLiteral("https://test-") + QUuid::createUuid().toString(QUuid::Id128);
}
const QString service = QStringLiteral("org.kestrin.test");

// main sets this for child runs, and it decides which half of the tests skip.
bool inChild() {
    return qEnvironmentVariableIsSet("KESTRIN_SECRET_CHILD");
}

} // namespace

class SecretStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesReadsReplacesAndRemoves() {
        if (inChild())
            QSKIP("parent only");
        const auto account = uniqueAccount();
        QCOMPARE(SecretStore::read(service, account), std::nullopt);
        QCOMPARE(SecretStore::write(service, account, "first"), SecretStore::success);
        QCOMPARE(SecretStore::read(service, account), std::optional<QByteArray>("first"));
        // The embedded zero byte, with an explicit length of 7, checks that secrets are stored and
        // returned as raw bytes rather than cut short at the zero.
        QCOMPARE(SecretStore::write(service, account, QByteArray("sec\0ond", 7)),
                 SecretStore::success);
        QCOMPARE(SecretStore::read(service, account),
                 std::optional<QByteArray>(QByteArray("sec\0ond", 7)));
        // Items are keyed by service and account: another account is a separate item.
        QCOMPARE(SecretStore::read(service, account + QStringLiteral("/")), std::nullopt);
        QCOMPARE(SecretStore::remove(service, account), SecretStore::success);
        QCOMPARE(SecretStore::read(service, account), std::nullopt);
        // Removing an item that is already gone reports itemNotFound, not success.
        QCOMPARE(SecretStore::remove(service, account), SecretStore::itemNotFound);
    }

    // A process's first call may be a read of a stored item, from a thread other than the main
    // one (as at start-up): it opens the session itself, and later calls on the main thread
    // find the service as usual.
    void aFreshProcessReadsAStoredSecret() {
        if (inChild())
            QSKIP("parent only");
        const auto account = uniqueAccount();
        QCOMPARE(SecretStore::write(service, account, QByteArray("sto\0red", 7)),
                 SecretStore::success);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTRIN_SECRET_ACCOUNT"), account);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The child runs readingChild in this same binary and gets the account through the
        // environment. ForwardedChannels sends its test output into the parent's.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("readingChild")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The parent removes the item after the child, which rewrote the value, has exited.
        QCOMPARE(SecretStore::remove(service, account), SecretStore::success);
    }

    void readingChild() {
        if (!inChild())
            QSKIP("runs in a child process that has not touched the keyring before");
        const QString account = qEnvironmentVariable("KESTRIN_SECRET_ACCOUNT");
        std::optional<QByteArray> read;
        // The process's first keyring call happens on a worker thread, which is joined before the
        // result is checked.
        std::thread([&] { read = SecretStore::read(service, account); }).join();
        QCOMPARE(read, std::optional<QByteArray>(QByteArray("sto\0red", 7)));
        // Calls on the main thread must still work after the session was opened on another thread.
        QCOMPARE(SecretStore::write(service, account, "again"), SecretStore::success);
        QCOMPARE(SecretStore::read(service, account), std::optional<QByteArray>("again"));
    }

    void failuresWithoutAnOpenKeyringHaveNegativeCodes() {
        if (inChild())
            QSKIP("parent only");
        test::PrivateBus bare;
        QVERIFY(bare.isRunning());
        QString output;
        // No Secret Service on the bus at all.
        QCOMPARE(bare.run(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("noServiceChild")}, 60000, &output),
                 0);
        test::PrivateBus withKeyring;
        // This second bus gets its own keyring, so the Secret Service is available and a first
        // write succeeds before the collection is locked.
        QVERIFY(withKeyring.startKeyring());
        QCOMPARE(withKeyring.run(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("lockedKeyringChild")}, 60000, &output),
                 0);
    }

    void noServiceChild() {
        if (!inChild())
            QSKIP("runs in a child process on a bus without a Secret Service");
        const auto account = uniqueAccount();
        QVERIFY(!SecretStore::available());
        // Write and remove return noService, but read has no code to give and just returns
        // nullopt.
        QCOMPARE(SecretStore::write(service, account, "x"), SecretStore::noService);
        QCOMPARE(SecretStore::read(service, account), std::nullopt);
        QCOMPARE(SecretStore::remove(service, account), SecretStore::noService);
    }

    void lockedKeyringChild() {
        if (!inChild())
            QSKIP("runs in a child process on a bus with its own keyring");
        const auto account = uniqueAccount();
        QVERIFY(SecretStore::available());
        QCOMPARE(SecretStore::write(service, account, "kept"), SecretStore::success);
        QVERIFY(test::lockDefaultCollection());
        // A locked keyring is never unlocked (no prompt): nothing is read, writes fail.
        QCOMPARE(SecretStore::read(service, account), std::nullopt);
        QCOMPARE(SecretStore::write(service, account, "new"), SecretStore::locked);
        QCOMPARE(SecretStore::write(service, uniqueAccount(), "new"), SecretStore::locked);
        // The exact code for remove is not fixed; it only has to be negative.
        QVERIFY(SecretStore::remove(service, account) < 0);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SecretStoreTest test;
    QStringList arguments = app.arguments();
    // A first argument that names a Child test function marks a child run. The variable must be
    // set before qExec so that inChild sees it.
    if (arguments.size() > 1 && arguments.at(1).endsWith(QStringLiteral("Child")))
        qputenv("KESTRIN_SECRET_CHILD", "1");
    // Given a function name in its arguments, qExec runs only that test function.
    return QTest::qExec(&test, arguments);
}
#include "tst_secretstore.moc"
