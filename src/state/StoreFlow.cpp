#include "state/StoreFlow.h"

#include "state/AppStore.h"

namespace kestrin {

QCoro::Task<Outcome<void>> settle(QCoro::Task<> task) {
    Outcome<void> outcome;
    try {
        co_await std::move(task);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

StoreTicket::StoreTicket(AppStore* store) : target(store), epoch(store->accountEpoch()) {}

StoreTicket& StoreTicket::forUser(QString userId) {
    user = std::move(userId);
    return *this;
}

StoreTicket& StoreTicket::forShownUser() {
    if (target && target->workspace())
        user = target->workspace()->userId;
    return *this;
}

StoreTicket& StoreTicket::untilWrite() {
    workspaceRevision = target->workspaceRevision();
    return *this;
}

StoreTicket& StoreTicket::untilReminderRun() {
    reminderRevision = target->reminderRevision();
    return *this;
}

StoreTicket& StoreTicket::untilLanguageChoice() {
    languageRevision = target->languageRevision();
    return *this;
}

bool StoreTicket::current() const {
    if (!target || target->accountEpoch() != epoch)
        return false;
    if (user && (!target->workspace() || target->workspace()->userId != *user))
        return false;
    if (workspaceRevision && target->workspaceRevision() != *workspaceRevision)
        return false;
    if (reminderRevision && target->reminderRevision() != *reminderRevision)
        return false;
    return !languageRevision || target->languageRevision() == *languageRevision;
}

bool StoreTicket::holds() const {
    if (!target)
        throw CancellationError();
    return current();
}

void StoreTicket::report(std::exception_ptr failure) const {
    if (target)
        target->handle(failure);
}

} // namespace kestrin
