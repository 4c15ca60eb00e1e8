#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kestrin::test {

// A D-Bus session bus of the test's own, without service activation, optionally with an unlocked
// gnome-keyring. Child processes reach it through environment().
//
// Nothing it starts outlives the test process: a guard process ends the daemons and removes the
// scratch folder as soon as this process is gone, however it ends (a failed check, an abort, a
// crash, SIGKILL).
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !busAddress.isEmpty(); }
    QString address() const { return busAddress; }
    QProcessEnvironment environment() const;

    // Starts gnome-keyring's Secret Service on this bus with an unlocked login keyring.
    bool startKeyring();
    // Puts a new keyring daemon in the place of the running one, as a desktop session does when
    // it restarts its keyring: the new one takes the name over with --replace and the old one
    // leaves. The new one opens the same login keyring, unlocked with the same password.
    bool replaceKeyring();
    // Kills the running keyring daemon, as a crash would, and starts a new one on the same
    // keyring.
    bool restartKeyring();
    // Ends the running keyring daemon, as a crash would, and leaves the bus without a Secret
    // Service (nothing can start one here) until startKeyring() opens the same keyring again.
    bool stopKeyring();
    // The unique bus name that owns the Secret Service's name now, or nothing.
    QString keyringOwner() const;

    // The accessibility bus as a desktop session offers it: the at-spi2 bus launcher (`launcher`)
    // on this bus starts the accessibility bus and its registry, and Qt's AT-SPI bridge in a
    // process on this bus finds them through it.
    bool startAccessibilityBus(const QString& launcher);
    // An assistive client (`program`, tests/atspi/AtspiReader.cpp) on the accessibility bus,
    // registered for every event before this returns true.
    bool startAssistiveClient(const QString& program);
    // Ends the assistive client: what it saw goes to the standard error; its exit status (0 when
    // an application spoke to it and answered its reads), -1 when it did not end.
    int finishAssistiveClient();

    // Runs `program arguments` on this bus; returns its exit code (-1 when it did not finish).
    int run(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
            QString* output = nullptr) const;

    // The processes running that it started (the guard, the bus, the keyring) and its scratch
    // folder.
    QList<qint64> processIds() const;
    QString scratchPath() const { return scratch.path(); }

private:
    // Starts a keyring daemon with `extra` arguments; ready once an owner other than `previous`
    // holds the Secret Service's name.
    bool launchKeyring(const QStringList& extra, const QString& previous);
    void guard(const QProcess& process);
    void release(qint64 processId);

    QTemporaryDir scratch;
    std::unique_ptr<QProcess> guardian;
    std::unique_ptr<QProcess> daemon;
    std::unique_ptr<QProcess> keyring;
    std::unique_ptr<QProcess> accessibilityLauncher;
    std::unique_ptr<QProcess> assistiveClient;
    QString busAddress;
    QString accessibilityAddress;
};

// The owner of the Secret Service's name, asked on this process's own session connection, which
// the keyring library shares: the reply comes after everything the bus sent that connection
// before, the change of owner among it, whose handling is then waiting for the event loop.
QString keyringOwnerAsThisProcessSeesIt();

// Locks the keyring's default collection through the Secret Service's own interface, on this
// process's session bus.
bool lockDefaultCollection();

} // namespace kestrin::test
