#include "state/PersonalReminderCenter.h"

#include <QPointer>

namespace kestrin {

namespace {

// Forwards to the platform center; once that is gone (the application is ending) it is never
// authorised and holds nothing.
class SystemCenter final : public PersonalReminderCenter {
public:
    explicit SystemCenter(SystemPersonalReminderCenter* center) : center(center) {}

    QCoro::Task<bool> authorized() override {
        QPointer<SystemPersonalReminderCenter> target = center;
        if (!target)
            co_return false;
        const bool answer = co_await target->authorized();
        co_return answer&& target;
    }

    // Freedesktop notifications know no permission of their own: a "no" means that no
    // notification server is on the bus (or the center is gone).
    Refusal refusal() const override { return Refusal::noService; }

    QCoro::Task<QStringList> pendingIdentifiers(QDateTime now) override {
        co_return center ? center->pendingIdentifiers(now) : QStringList();
    }

    QCoro::Task<> add(NotificationRequest request) override {
        if (!center)
            throw NotificationError(notificationMessages::notScheduled);
        center->add(request);
        co_return;
    }

    void remove(const QStringList& identifiers) override {
        if (center)
            center->remove(identifiers);
    }

    void removeAllPending() override {
        if (center)
            center->removeAllPending();
    }

    void removeAllDelivered() override {
        if (center)
            center->removeAllDelivered();
    }

private:
    QPointer<SystemPersonalReminderCenter> center;
};

} // namespace

std::shared_ptr<PersonalReminderCenter> PersonalReminderCenter::system() {
    return over(&SystemPersonalReminderCenter::shared());
}

std::shared_ptr<PersonalReminderCenter>
PersonalReminderCenter::over(SystemPersonalReminderCenter* center) {
    return std::make_shared<SystemCenter>(center);
}

} // namespace kestrin
