// What the tests start leaves nothing behind, however the test that started it ends: the private
// bus of a test and the keyring of scripts/with-keyring.sh.

#include "PrivateBus.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kestrin;

namespace {

const char* const holdFlag = "--hold-private-bus";

// The child: starts a bus with a keyring (and puts new keyring daemons in its place when told
// to renew it), names what it started, waits for a line on its input and then ends as told.
int holdBus(QByteArray ending) {
    test::PrivateBus bus;
    if (!bus.isRunning() || !bus.startKeyring())
        return 2;
    if (ending.startsWith("renew-")) {
        if (!bus.replaceKeyring() || !bus.restartKeyring())
            return 4;
        ending = ending.mid(6);
    }
    QStringList ids;
    for (const qint64 id : bus.processIds())
        ids.append(QString::number(id));
    std::printf("%s\n%s\n", qPrintable(ids.join(u' ')), qPrintable(bus.scratchPath()));
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    if (ending == "abort")
        qFatal("ended on purpose, as a watchdog ends a test");
    if (ending == "crash")
        std::raise(SIGSEGV);
    return 0;
}

// A descriptor that becomes readable when the process ends, whoever's child it is.
int watch(int pid) {
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

bool ended(int pidfd) {
    pollfd watched{pidfd, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1;
}

// The first `count` lines a process writes (fewer when it ends or the watchdog runs out).
QList<QByteArray> linesOf(QProcess& process, int count) {
    QByteArray said;
    const QDeadlineTimer deadline(test::watchdogMs);
    while (said.count('\n') < count && !deadline.hasExpired() &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        said += process.readAllStandardOutput();
    }
    QList<QByteArray> lines = said.split('\n');
    lines.removeLast(); // what follows the last line end
    return lines;
}

} // namespace

class NothingLeftBehindTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingOutlivesTheTest_data() {
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("the test ends") << QByteArray("end");
        QTest::newRow("the test aborts") << QByteArray("abort");
        QTest::newRow("the test crashes") << QByteArray("crash");
        QTest::newRow("the test is killed") << QByteArray("kill");
        QTest::newRow("the keyring was replaced twice, the test is killed")
            << QByteArray("renew-kill");
    }
    void nothingOutlivesTheTest() {
        QFETCH(QByteArray, ending);
        QProcess child;
        child.setStandardErrorFile(QProcess::nullDevice()); // the abort's and crash's reports
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(holdFlag), QString::fromLatin1(ending)});
        QVERIFY(child.waitForStarted(test::watchdogMs));
        const QList<QByteArray> lines = linesOf(child, 2);
        QCOMPARE(lines.size(), 2);
        const QString scratch = QString::fromLocal8Bit(lines.at(1));
        QVERIFY(QFileInfo(scratch).isDir());
        QList<int> processes;
        for (const QByteArray& id : lines.at(0).split(' ')) {
            const int pidfd = watch(id.toInt());
            QVERIFY2(pidfd >= 0, id.constData());
            processes.append(pidfd);
        }
        const auto closeAll = qScopeGuard([&processes] {
            for (const int pidfd : processes)
                ::close(pidfd);
        });
        QCOMPARE(processes.size(), 3); // the guard, the bus, the keyring
        QVERIFY(!ended(processes.at(1)) && !ended(processes.at(2)));

        if (ending.endsWith("kill"))
            child.kill();
        else
            child.write("go\n");
        QVERIFY(child.waitForFinished(test::watchdogMs));
        QCOMPARE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 ending == "end");

        for (const int pidfd : processes)
            QVERIFY(test::waitUntil([pidfd] { return ended(pidfd); }));
        QVERIFY(test::waitUntil([&scratch] { return !QFileInfo::exists(scratch); }));
    }

    // The script's keyring and scratch folder go when the script is killed.
    void keyringScriptLeavesNothingBehind() {
        test::PrivateBus bus; // in place of dbus-run-session
        QVERIFY(bus.isRunning());
        QProcess script;
        script.setProcessEnvironment(bus.environment());
        script.setStandardErrorFile(QProcess::nullDevice());
        // The command names the keyring (the owner of the Secret Service) and its home, then
        // waits for its input to end.
        script.start(QStringLiteral("sh"),
                     {test::sourceDir() + QStringLiteral("/scripts/with-keyring.sh"),
                      QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("dbus-send --session --print-reply "
                                     "--dest=org.freedesktop.DBus /org/freedesktop/DBus "
                                     "org.freedesktop.DBus.GetConnectionUnixProcessID "
                                     "string:org.freedesktop.secrets | tail -n 1; "
                                     "echo \"$HOME\"; read -r line")});
        QVERIFY(script.waitForStarted(test::watchdogMs));
        const QList<QByteArray> lines = linesOf(script, 2);
        QCOMPARE(lines.size(), 2);
        const int keyring = watch(lines.at(0).simplified().split(' ').value(1).toInt());
        QVERIFY2(keyring >= 0, lines.at(0).constData());
        const auto closeKeyring = qScopeGuard([keyring] { ::close(keyring); });
        const QString scratch = QFileInfo(QString::fromLocal8Bit(lines.at(1))).path();
        QVERIFY(QFileInfo(scratch).isDir());
        QVERIFY(!ended(keyring));

        script.kill();
        QVERIFY(script.waitForFinished(test::watchdogMs));
        QVERIFY(test::waitUntil([keyring] { return ended(keyring); }));
        QVERIFY(test::waitUntil([&scratch] { return !QFileInfo::exists(scratch); }));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], holdFlag) == 0)
        return holdBus(argv[2]);
    NothingLeftBehindTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nothingleftbehind.moc"
