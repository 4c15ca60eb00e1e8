#pragma once

#include "platform/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// The pieces every asynchronous flow of the store is made of (and the flows of screens and
// controllers that talk to the service through the store): an await that yields the value or the
// exception, and a ticket that says whether the flow's account is still the one on screen.
namespace kestrin {

class AppStore;

// What an awaited operation ended with: its value, or the exception it threw.
template <class T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr failure;

    bool failed() const { return failure != nullptr; }
    T& operator*() { return *value; }
    T* operator->() { return &*value; }
};

template <> struct Outcome<void> {
    std::exception_ptr failure;

    bool failed() const { return failure != nullptr; }
};

// Awaits `task` and yields its outcome instead of throwing, so that a flow first checks whether
// its result is still wanted and only then decides about a failure.
template <class T> QCoro::Task<Outcome<T>> settle(QCoro::Task<T> task) {
    Outcome<T> outcome;
    try {
        T value = co_await std::move(task);
        outcome.value.emplace(std::move(value));
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

QCoro::Task<Outcome<void>> settle(QCoro::Task<> task);

// A flow's note of the account it works for, taken before its first wait. After a wait the flow
// asks whether the ticket still holds: the store is there, its account epoch is the one noted and,
// as far as the ticket was narrowed, the workspace belongs to the same user and no write, reminder
// run or language choice came in between. A flow drops a result whose ticket no longer holds.
class StoreTicket {
public:
    explicit StoreTicket(AppStore* store);

    // Narrowed to the user of a workspace: the workspace on screen must still be theirs.
    StoreTicket& forUser(QString userId);
    // Narrowed to the user whose workspace is on screen now, if one is: the account and user a
    // controller's flow works for.
    StoreTicket& forShownUser();
    // Narrowed to the store's revision counters as they are now.
    StoreTicket& untilWrite();
    StoreTicket& untilReminderRun();
    StoreTicket& untilLanguageChoice();

    AppStore* store() const { return target; }
    // Whether the result is still wanted (false once the store is gone).
    bool current() const;
    // After a wait: ends the flow with CancellationError when the store is gone, else whether the
    // result is still wanted.
    bool holds() const;
    // After a wait for `outcome`: whether the flow goes on with its value. A failure of a flow
    // whose ticket holds goes to the store's status line (AppStore::handle) first.
    template <class T> bool keep(const Outcome<T>& outcome) const {
        const bool wanted = holds();
        if (outcome.failed()) {
            if (wanted)
                report(outcome.failure);
            return false;
        }
        return wanted;
    }

private:
    void report(std::exception_ptr failure) const;

    QPointer<AppStore> target;
    qint64 epoch;
    std::optional<QString> user;
    std::optional<qint64> workspaceRevision;
    std::optional<qint64> reminderRevision;
    std::optional<qint64> languageRevision;
};

// Clears one of the store's flags on every way out of a flow, unless the store is gone.
struct FlagGuard {
    QPointer<AppStore> store;
    std::function<void()> clear;
    ~FlagGuard() {
        if (store)
            clear();
    }
};

} // namespace kestrin
