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

    // Runs `program arguments` on this bus; returns its exit code (-1 when it did not finish).
    int run(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
            QString* output = nullptr) const;

    // The processes running that it started (the guard, the bus, the keyring) and its scratch
    // folder.
    QList<qint64> processIds() const;
    QString scratchPath() const { return scratch.path(); }

private:
    void guard(const QProcess& process);

    QTemporaryDir scratch;
    std::unique_ptr<QProcess> guardian;
    std::unique_ptr<QProcess> daemon;
    std::unique_ptr<QProcess> keyring;
    QString busAddress;
};

} // namespace kestrin::test
