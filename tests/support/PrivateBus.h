#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kestrin::test {

// A D-Bus session bus of the test's own, without service activation, optionally with an unlocked
// gnome-keyring. Child processes reach it through environment().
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

private:
    QTemporaryDir scratch;
    std::unique_ptr<QProcess> daemon;
    std::unique_ptr<QProcess> keyring;
    QString busAddress;
};

} // namespace kestrin::test
