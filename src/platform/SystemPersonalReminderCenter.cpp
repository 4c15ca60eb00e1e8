/*
 * Schedules reminders as notifications on the freedesktop notification server. add keeps each
 * request in pending with its own single-shot timer; a timer that fires early re-arms, and a due
 * one hands the request to post, as pendingIdentifiers does for requests whose ready time has
 * come. post queries the server's capabilities, then notify sends Notify and tracks the attempt in
 * postings by sequence number until the reply's server id goes into delivered. Removal deletes
 * timers, marks in-flight postings withdrawn and closes delivered notifications;
 * NotificationClosed drops ids from delivered.
 */
#include "platform/SystemPersonalReminderCenter.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

const QString serverName = QStringLiteral("org.freedesktop.Notifications");
const QString serverPath = QStringLiteral("/org/freedesktop/Notifications");
const QString serverInterface = QStringLiteral("org.freedesktop.Notifications");
const QString appName = QStringLiteral("kestrin");
// The sound theme's name for an arriving notification: the server's usual sound.
const QString defaultSound = QStringLiteral("message-new-instant");

// Far enough for any date a reminder can have, small enough to add to the clock safely.
constexpr double longestDelayMs = 1e15;

QDBusMessage serverCall(const QString& method) {
    return QDBusMessage::createMethodCall(serverName, serverPath, serverInterface, method);
}

QDBusMessage busCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

} // namespace

SystemPersonalReminderCenter::SystemPersonalReminderCenter(QDBusConnection bus, int longestWaitMs,
                                                           QObject* parent)
    : QObject(parent), bus(std::move(bus)), longestWaitMs(std::max(longestWaitMs, 1)) {
    // Only the server's own signals arrive here: the connection follows the name's owner.
    this->bus.connect(serverName, serverPath, serverInterface, QStringLiteral("NotificationClosed"),
                      this, SLOT(onNotificationClosed(uint, uint)));
}

SystemPersonalReminderCenter::~SystemPersonalReminderCenter() {
    bus.disconnect(serverName, serverPath, serverInterface, QStringLiteral("NotificationClosed"),
                   this, SLOT(onNotificationClosed(uint, uint)));
}

SystemPersonalReminderCenter& SystemPersonalReminderCenter::shared() {
    // QPointer goes null when the application object deletes the center, and the next call then
    // makes a new one.
    static QPointer<SystemPersonalReminderCenter> instance;
    if (!instance)
        instance = new SystemPersonalReminderCenter(
            QDBusConnection::sessionBus(), sleepChunkMilliseconds, QCoreApplication::instance());
    return *instance;
}

QCoro::Task<bool> SystemPersonalReminderCenter::authorized() const {
    const QDBusConnection connection = bus;
    if (!connection.isConnected())
        co_return false;
    auto hasOwner = busCall(QStringLiteral("NameHasOwner"));
    hasOwner << serverName;
    QDBusPendingCall ownerCall = connection.asyncCall(hasOwner);
    const QDBusMessage owner = co_await ownerCall;
    // When the server's name has an owner the answer is yes; otherwise the question becomes
    // whether the bus can start it.
    if (owner.type() == QDBusMessage::ReplyMessage && owner.arguments().value(0).toBool())
        co_return true;
    QDBusPendingCall activatableCall =
        connection.asyncCall(busCall(QStringLiteral("ListActivatableNames")));
    const QDBusMessage activatable = co_await activatableCall;
    // A failed call counts as not authorized.
    co_return activatable.type() ==
        QDBusMessage::ReplyMessage&& activatable.arguments().value(0).toStringList().contains(
            serverName);
}

QStringList SystemPersonalReminderCenter::pendingIdentifiers() {
    return pendingIdentifiers(Clock::now());
}

QStringList SystemPersonalReminderCenter::pendingIdentifiers(const QDateTime& now) {
    // Requests whose ready time has passed are posted first, so they are no longer listed as
    // pending.
    postDue(now.toMSecsSinceEpoch());
    QStringList identifiers;
    identifiers.reserve(static_cast<qsizetype>(pending.size()));
    for (const auto& entry : pending)
        identifiers.append(entry.request.identifier);
    return identifiers;
}

QStringList SystemPersonalReminderCenter::deliveredIdentifiers() const {
    return delivered.keys();
}

void SystemPersonalReminderCenter::add(const NotificationRequest& request) {
    // An empty identifier, or an interval that is non-finite, zero or negative, is rejected before
    // anything changes.
    if (request.identifier.isEmpty() || !std::isfinite(request.interval) || request.interval <= 0)
        throw NotificationError(notificationMessages::notScheduled);
    // A request with an identifier already pending replaces the earlier one and deletes its timer,
    // so each identifier has at most one pending entry.
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->request.identifier == request.identifier) {
            delete it->timer;
            pending.erase(it);
            break;
        }
    }
    // Rounded up, so that the notification never shows before its interval has passed.
    const double delayMs = std::min(std::ceil(request.interval * 1000.0), longestDelayMs);
    Pending entry;
    entry.request = request;
    entry.dueMs = Clock::now().toMSecsSinceEpoch() + static_cast<qint64>(delayMs);
    // A valid moment earlier than the due time lets pendingIdentifiers post the request sooner;
    // the timers only ever use dueMs.
    entry.readyMs = request.moment.isValid()
                        ? std::min(entry.dueMs, request.moment.toMSecsSinceEpoch())
                        : entry.dueMs;
    entry.timer = new QTimer(this);
    entry.timer->setSingleShot(true);
    entry.timer->setTimerType(Qt::PreciseTimer);
    QTimer* timer = entry.timer;
    // wake looks the entry up by its timer each time, because an entry's place in pending can
    // change.
    connect(timer, &QTimer::timeout, this, [this, timer] { wake(timer); });
    pending.push_back(std::move(entry));
    arm(pending.back());
}

void SystemPersonalReminderCenter::arm(Pending& entry) {
    const qint64 left = entry.dueMs - Clock::now().toMSecsSinceEpoch();
    // With 150 000 ms left and longestWaitMs 60 000, the timer waits 60 000 ms and wake re-arms
    // it; a time already past gives 1 ms.
    entry.timer->start(static_cast<int>(std::clamp<qint64>(left, 1, longestWaitMs)));
}

void SystemPersonalReminderCenter::wake(QTimer* timer) {
    const auto it = std::find_if(pending.begin(), pending.end(),
                                 [timer](const Pending& entry) { return entry.timer == timer; });
    // A timer no longer in pending belongs to a request that was already removed or posted.
    if (it == pending.end())
        return;
    // A wake that is still early (a chunk shorter than the time left) re-arms instead of posting.
    if (Clock::now().toMSecsSinceEpoch() < it->dueMs) {
        arm(*it);
        return;
    }
    NotificationRequest request = std::move(it->request);
    // Deleted later, because this runs inside the timer's own timeout handler.
    it->timer->deleteLater();
    pending.erase(it);
    post(std::move(request));
}

void SystemPersonalReminderCenter::postDue(qint64 nowMs) {
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->readyMs > nowMs) {
            ++it;
            continue;
        }
        NotificationRequest request = std::move(it->request);
        // Stopped so it cannot fire before the deferred delete.
        it->timer->stop();
        it->timer->deleteLater();
        it = pending.erase(it);
        post(std::move(request));
    }
}

void SystemPersonalReminderCenter::post(NotificationRequest request) {
    // Each post gets a new sequence number, so two postings of one identifier are tracked apart.
    const quint64 posting = nextPosting++;
    postings.insert(posting, Posting{request.identifier, false});
    // A server that reads markup in bodies gets the body escaped, so it shows as written.
    auto* watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(serverCall(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, posting, request](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // When the capability query fails, the body is sent unescaped.
                const QDBusPendingReply<QStringList> capabilities = *call;
                const bool markup = !capabilities.isError() &&
                                    capabilities.value().contains(QStringLiteral("body-markup"));
                notify(posting, request, markup);
            });
}

void SystemPersonalReminderCenter::notify(quint64 posting, NotificationRequest request,
                                          bool markup) {
    const auto state = postings.constFind(posting);
    if (state == postings.constEnd())
        return;
    // Withdrawn while the capability query was in flight: nothing is sent and the record is
    // dropped.
    if (state->withdrawn) {
        postings.remove(posting);
        return;
    }
    auto message = serverCall(QStringLiteral("Notify"));
    // The identifier's delivered id, 0 when there is none, goes in as replaces_id, so the server
    // replaces the notification already shown for it; the expire timeout of -1 leaves the duration
    // to the server.
    message << appName << delivered.value(request.identifier, 0u) << QString() << request.title
            << (markup ? request.body.toHtmlEscaped() : request.body) << QStringList()
            << QVariantMap{{QStringLiteral("sound-name"), defaultSound}} << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, posting](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                const Posting done = postings.take(posting);
                // The posting is taken before this check, so an error or an id of 0 leaves nothing
                // behind.
                if (reply.isError() || reply.value() == 0)
                    return;
                // Withdrawn after Notify went out: the notification is closed as soon as its id is
                // known.
                if (done.withdrawn)
                    close(reply.value());
                else
                    delivered.insert(done.identifier, reply.value());
            });
}

void SystemPersonalReminderCenter::remove(const QStringList& identifiers) {
    for (const auto& identifier : identifiers) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->request.identifier == identifier) {
                delete it->timer;
                pending.erase(it);
                break;
            }
        }
    }
    // In-flight postings are marked rather than erased, so their pending replies can still skip or
    // close them.
    for (const auto& identifier : identifiers) {
        for (auto& posting : postings) {
            if (posting.identifier == identifier)
                posting.withdrawn = true;
        }
        if (const auto it = delivered.constFind(identifier); it != delivered.constEnd()) {
            close(*it);
            delivered.erase(it);
        }
    }
}

void SystemPersonalReminderCenter::removeAllPending() {
    // Only the timers and pending are cleared; postings already in flight and delivered
    // notifications stay.
    for (auto& entry : pending)
        delete entry.timer;
    pending.clear();
}

void SystemPersonalReminderCenter::removeAllDelivered() {
    for (auto& posting : postings)
        posting.withdrawn = true;
    // Each delivered notification is closed before the map is cleared; postings still in flight
    // are closed when their replies come back.
    for (const auto id : std::as_const(delivered))
        close(id);
    delivered.clear();
}

void SystemPersonalReminderCenter::close(uint id) {
    auto message = serverCall(QStringLiteral("CloseNotification"));
    message << id;
    // The answer changes nothing here; the server also reports the closing as a signal.
    bus.asyncCall(message);
}

// Drops every identifier mapped to this id; the second argument, the reason for closing, is not
// used.
void SystemPersonalReminderCenter::onNotificationClosed(uint id, uint) {
    for (auto it = delivered.begin(); it != delivered.end();) {
        if (*it == id)
            it = delivered.erase(it);
        else
            ++it;
    }
}

} // namespace kestrin
