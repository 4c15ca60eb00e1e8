#pragma once

#include "platform/Sleep.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

class QTimer;

namespace kestrin {

// One local notification: shown once, `interval` seconds after it was added, with the title,
// the body and the default sound.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    double interval = 1;
    // The moment it stands for, where the interval ends later (a reminder due within the
    // shortest interval a caller gives): from that moment on it counts as due, so that a caller
    // reading the pending requests then finds it posted, never waiting to be replaced. Invalid:
    // the end of the interval.
    QDateTime moment;
};

// A request the center refuses (no identifier, an interval that is not a positive number).
struct NotificationError : std::exception {
    QString message;
    explicit NotificationError(QString message) : message(std::move(message)) {}
    const char* what() const noexcept override { return "NotificationError"; }
};

namespace notificationMessages {
inline const QString notScheduled = QStringLiteral("The reminder could not be scheduled.");
}

// The application's local notifications over freedesktop notifications
// (org.freedesktop.Notifications on the session bus). A freedesktop server cannot schedule, so
// the center holds the pending requests itself, each with a one-shot timer, and posts a request
// with Notify when it is due. Timers never fire early: a deadline is a wall-clock instant,
// reached in waits of at most `longestWaitMs` and checked against the clock after every wake,
// so a far deadline is kept and the computer's sleep delays a reminder by one wait at most.
// Pending requests live only as long as the process. Main thread only.
class SystemPersonalReminderCenter : public QObject {
    Q_OBJECT
public:
    explicit SystemPersonalReminderCenter(QDBusConnection bus = QDBusConnection::sessionBus(),
                                          int longestWaitMs = sleepChunkMilliseconds,
                                          QObject* parent = nullptr);
    ~SystemPersonalReminderCenter() override;

    // The application's one center on the session bus, made on first use.
    static SystemPersonalReminderCenter& shared();

    // Whether a notification server is on the bus (running or started on demand). Never asks
    // the user anything.
    QCoro::Task<bool> authorized() const;

    // Identifiers of the requests still waiting at `now`, in the order they were added. A request
    // whose moment has come by `now` (its own, or its interval's end) while its timer waits is not
    // waiting any more: it is posted first, so that a caller replacing the pending requests never
    // drops it. A caller that decides by its own reading of the clock what is past passes that
    // reading, so that what it counts as past the center counts as due.
    QStringList pendingIdentifiers(const QDateTime& now);
    QStringList pendingIdentifiers();
    // Identifiers of the posted notifications that are still on screen as far as the center
    // knows (the server has not reported them closed).
    QStringList deliveredIdentifiers() const;

    // Holds the request until it is due; a pending request with the same identifier is
    // replaced. Throws NotificationError for a request without identifier or with an interval
    // that is not a positive number.
    void add(const NotificationRequest& request);

    // Drops the pending requests with these identifiers, then closes the delivered
    // notifications with them (also one whose Notify is still under way).
    void remove(const QStringList& identifiers);
    void removeAllPending();
    void removeAllDelivered();

private Q_SLOTS:
    void onNotificationClosed(uint id, uint reason);

private:
    struct Pending {
        NotificationRequest request;
        qint64 dueMs = 0;   // wall clock, milliseconds since 1970: the interval's end
        qint64 readyMs = 0; // from when a read of the pending requests posts it (<= dueMs)
        QTimer* timer = nullptr;
    };
    struct Posting {
        QString identifier;
        bool withdrawn = false;
    };

    QDBusConnection bus;
    int longestWaitMs;
    std::vector<Pending> pending;
    QHash<QString, uint> delivered;   // identifier -> the server's notification id
    QHash<quint64, Posting> postings; // Notify calls under way
    quint64 nextPosting = 1;

    void arm(Pending& entry);
    void postDue(qint64 nowMs);
    void wake(QTimer* timer);
    void post(NotificationRequest request);
    void notify(quint64 posting, NotificationRequest request, bool markup);
    void close(uint id);
};

} // namespace kestrin
