#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kestrin::test {

// A freedesktop notification server (org.freedesktop.Notifications) on a connection of its own
// to the given bus, so that every call really crosses the bus. It records what it is asked.
class NotificationPeer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;
        QDateTime receivedAt;
    };

    explicit NotificationPeer(const QString& busAddress,
                              QStringList capabilities = {QStringLiteral("body"),
                                                          QStringLiteral("body-markup")});
    ~NotificationPeer() override;

    // Owns the server name on the bus; false when that failed.
    bool start();
    // Gives the name up (the server leaves the bus).
    void stop();

    QList<Shown> shown;
    QList<uint> closeRequests;
    // While set, Notify calls are answered only by releaseNotify().
    bool holdNotify = false;
    int heldNotifies() const { return static_cast<int>(held.size()); }
    void releaseNotify();

    // The server closes a notification on its own (the user dismissed it).
    void dismiss(uint id);

    // Returns once the server has handled every call that `sender` sent it so far, and the calls
    // that their answers led to: a round trip on the bus behind them (the bus keeps one sender's
    // messages in order), twice. False when a round trip failed.
    bool caughtUp(QDBusConnection sender = QDBusConnection::sessionBus());

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& actionKey);

private:
    QString connectionName;
    QDBusConnection connection;
    QStringList capabilities;
    uint nextId = 1;
    QList<std::pair<QDBusMessage, uint>> held;
};

} // namespace kestrin::test
