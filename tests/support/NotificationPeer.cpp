#include "NotificationPeer.h"

#include "TestSupport.h"

#include <QDBusPendingCall>

#include <QUuid>

namespace kestrin::test {

namespace {
const QString serverName = QStringLiteral("org.freedesktop.Notifications");
const QString serverPath = QStringLiteral("/org/freedesktop/Notifications");

QString uniqueConnectionName() {
    return QStringLiteral("kestrin-notification-peer-") +
           QUuid::createUuid().toString(QUuid::Id128);
}
} // namespace

NotificationPeer::NotificationPeer(const QString& busAddress, QStringList capabilities)
    : connectionName(uniqueConnectionName()),
      connection(QDBusConnection::connectToBus(busAddress, connectionName)),
      capabilities(std::move(capabilities)) {}

NotificationPeer::~NotificationPeer() {
    stop();
    connection.unregisterObject(serverPath);
    QDBusConnection::disconnectFromBus(connectionName);
}

bool NotificationPeer::start() {
    if (!connection.isConnected())
        return false;
    connection.registerObject(serverPath, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    return connection.registerService(serverName);
}

void NotificationPeer::stop() {
    if (connection.isConnected())
        connection.unregisterService(serverName);
}

void NotificationPeer::releaseNotify() {
    for (const auto& [request, id] : std::as_const(held))
        connection.send(request.createReply(id));
    held.clear();
}

void NotificationPeer::dismiss(uint id) {
    Q_EMIT NotificationClosed(id, 2);
}

bool NotificationPeer::caughtUp(QDBusConnection sender) {
    for (int round = 0; round < 2; ++round) {
        const QDBusPendingCall call = sender.asyncCall(QDBusMessage::createMethodCall(
            serverName, serverPath, serverName, QStringLiteral("GetServerInformation")));
        if (!waitUntil([&call] { return call.isFinished(); }) || call.isError())
            return false;
        flushEvents(); // the sender's handlers of the answers it had before this one
    }
    return true;
}

QStringList NotificationPeer::GetCapabilities() {
    return capabilities;
}

uint NotificationPeer::Notify(const QString& appName, uint replacesId, const QString&,
                              const QString& summary, const QString& body, const QStringList&,
                              const QVariantMap& hints, int expireTimeout) {
    const uint id = replacesId != 0 ? replacesId : nextId++;
    shown.append(Shown{appName, replacesId, summary, body, hints, expireTimeout, id,
                       QDateTime::currentDateTimeUtc()});
    if (holdNotify) {
        setDelayedReply(true);
        held.append({message(), id});
        return 0;
    }
    return id;
}

void NotificationPeer::CloseNotification(uint id) {
    closeRequests.append(id);
    Q_EMIT NotificationClosed(id, 3);
}

QString NotificationPeer::GetServerInformation(QString& vendor, QString& version,
                                               QString& specVersion) {
    vendor = QStringLiteral("kestrin tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("notification peer");
}

} // namespace kestrin::test
