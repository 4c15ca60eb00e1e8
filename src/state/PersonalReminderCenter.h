#pragma once

#include "platform/SystemPersonalReminderCenter.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>

namespace kestrin {

// The notification service the reminder scheduler talks to. Main thread only.
class PersonalReminderCenter {
public:
    virtual ~PersonalReminderCenter() = default;

    // Whether the application may post notifications now.
    virtual QCoro::Task<bool> authorized() = 0;
    // Why authorized() says no: the user turned the application's notifications off, or the
    // computer has no service that shows notifications at all.
    enum class Refusal { turnedOff, noService };
    virtual Refusal refusal() const { return Refusal::turnedOff; }
    // The identifiers of the application's requests still waiting to fire at `now`; one whose
    // moment has come by then is posted, not listed (SystemPersonalReminderCenter).
    virtual QCoro::Task<QStringList> pendingIdentifiers(QDateTime now) = 0;
    // Hands one request over; may fail.
    virtual QCoro::Task<> add(NotificationRequest request) = 0;
    // Removes the pending requests, then the delivered notifications, with these identifiers.
    virtual void remove(const QStringList& identifiers) = 0;
    // Removes every pending request of the application, reminders or not.
    virtual void removeAllPending() = 0;
    // Removes every delivered notification of the application.
    virtual void removeAllDelivered() = 0;

    // The application's system center (SystemPersonalReminderCenter::shared()) behind this
    // interface.
    static std::shared_ptr<PersonalReminderCenter> system();
    // `center` behind this interface, as system() puts the application's.
    static std::shared_ptr<PersonalReminderCenter> over(SystemPersonalReminderCenter* center);
};

} // namespace kestrin
