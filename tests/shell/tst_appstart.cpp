// The application as its entry starts it (runApplication), on a bus of its own with a keyring:
// the keyring library hears of a daemon that went away only through the event loop the start
// chose, so these checks run inside that loop, on the client's own vault.
//
// The application runs in a child process, which makes its one QApplication itself; this
// process holds the bus and replaces the keyring's daemon when the child asks on its output.
#include "PrivateBus.h"
#include "TestSupport.h"
#include "client/APIError.h"
#include "client/BuildSettings.h"
#include "client/SessionVault.h"
#include "shell/AppStart.h"

#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace kestrin;

namespace {

const char* const inApp = "--in-app";
const QByteArray askToReplace = "@kestrin replace-keyring\n";

// Asks the parent to replace the keyring's daemon; the new daemon's bus name, or nothing.
QString replaceKeyringDaemon() {
    std::fputs(askToReplace.constData(), stdout);
    std::fflush(stdout);
    char line[256] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return {};
    return QString::fromUtf8(line).trimmed();
}

// The failure of a use of the vault as text, or nothing.
QString vaultFailure(const std::function<void()>& use) {
    try {
        use();
    } catch (const APIError& failure) {
        return QStringLiteral("%1 %2").arg(failure.status).arg(failure.message);
    }
    return {};
}

} // namespace

class AppStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsGLibsEventLoop() {
        QVERIFY(QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"));
    }

    // The keyring daemon replaced while the application runs: once the loop has passed the
    // news on, the client's vault writes to the new daemon.
    void theVaultFollowsAReplacedKeyringDaemon() {
        const SessionVault vault = SessionVault::of(serviceOrigin());
        QCOMPARE(vaultFailure([&vault] { vault.save("[]"); }), QString());
        const QString owner = replaceKeyringDaemon();
        QVERIFY(!owner.isEmpty());
        QCOMPARE(test::keyringOwnerAsThisProcessSeesIt(), owner);
        test::flushEvents();
        QCOMPARE(vaultFailure([&vault] { vault.save("[]"); }), QString());
        QCOMPARE(vault.read(), std::optional<QByteArray>("[]"));
        QCOMPARE(vaultFailure([&vault] { vault.remove(); }), QString());
        QCOMPARE(vault.read(), std::nullopt);
    }
};

// The child: the application, with the checks in its event loop once its window is up.
int runInApp(int argc, char** argv) {
    kestrin::test::OwnSettings settings;
    StartWatch watch;
    watch.windowMade = [&argc, argv](QWidget* window) {
        QTimer::singleShot(0, window, [&argc, argv] {
            AppStartTest test;
            QCoreApplication::exit(QTest::qExec(&test, argc, argv));
        });
    };
    return runApplication(argc, argv, watch);
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], inApp) == 0) {
        argv[1] = argv[0];
        --argc;
        return runInApp(argc, argv + 1);
    }
    QCoreApplication application(argc, argv);
    // A bus and a keyring of this test's own: the start reads the remembered session from it,
    // and the test replaces its daemon.
    kestrin::test::PrivateBus bus;
    if (!bus.isRunning() || !bus.startKeyring())
        qFatal("could not start a private D-Bus session with a keyring");
    QProcess child;
    child.setProcessEnvironment(bus.environment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    arguments.prepend(QString::fromLatin1(inApp));
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted(kestrin::test::watchdogMs))
        qFatal("the application did not start");
    // The child's output, passed on, but for its asks.
    for (;;) {
        if (!child.canReadLine() && !child.waitForReadyRead(-1) && !child.canReadLine()) {
            if (child.state() == QProcess::NotRunning)
                break;
            continue;
        }
        const QByteArray line = child.readLine();
        if (line == askToReplace) {
            const QByteArray owner = bus.replaceKeyring() ? bus.keyringOwner().toUtf8() : "";
            child.write(owner + '\n');
            child.waitForBytesWritten(kestrin::test::watchdogMs);
            continue;
        }
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fflush(stdout);
    }
    const QByteArray rest = child.readAll();
    std::fwrite(rest.constData(), 1, std::size_t(rest.size()), stdout);
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

#include "tst_appstart.moc"
