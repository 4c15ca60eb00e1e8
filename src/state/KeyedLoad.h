#pragma once

#include "client/Failure.h"
#include "platform/CancelToken.h"
#include "state/StoreFlow.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace kestrin {

class AppStore;

// The note one run of a keyed load carries: whether it is still its owner's current run. A run
// stops being current when the next one starts, when the load is cancelled and when its owner
// (the KeyedLoad) is gone. Progress written while a run is under way checks it first.
class LoadTicket {
public:
    bool current() const { return latest && *latest == generation && !cancel.isCancelled(); }
    const CancelToken& token() const { return cancel; }

private:
    friend class KeyedLoad;
    std::shared_ptr<const quint64> latest;
    quint64 generation = 0;
    CancelToken cancel;
};

// One keyed load of a controller: each start supersedes the run before it (its request is
// aborted, nothing of it is written) and a run's answer reaches the controller only while it is
// still the current run and the store still shows the account and user it began with. A
// cancellation is never reported as a failure.
//
//     details.start<CompleteAthleteResponse>(
//         store, [api = &store->api(), path](CancelToken token) {
//             return api->request<CompleteAthleteResponse>(path, std::nullopt, token);
//         },
//         [this](CompleteAthleteResponse answer) { ... Q_EMIT changed(); },
//         [this](std::exception_ptr failure) { error = AppStore::describe(failure); ... });
//
// The callbacks may use the controller freely: they never run once the KeyedLoad (a member of
// the controller) is gone.
class KeyedLoad {
public:
    KeyedLoad() : latest(std::make_shared<quint64>(0)) {}
    ~KeyedLoad() { cancel(); }
    KeyedLoad(const KeyedLoad&) = delete;
    KeyedLoad& operator=(const KeyedLoad&) = delete;

    // Supersedes the running run and makes a new current one (for loads that drive their own
    // flow and check the ticket themselves).
    LoadTicket renew();
    // Supersedes the running run without starting another: nothing of it is written.
    void cancel();
    // Whether the current run has started and not ended.
    bool running() const { return *pending; }
    // The current run's ticket.
    LoadTicket ticket() const;

    // Starts `request` (with the run's cancel token) as the new current run. When it ends while
    // current, `done` gets its value or `failed` its failure; a cancellation or a superseded run
    // calls neither. `failed` may be empty: the failure then goes nowhere.
    template <class T>
    void start(AppStore* store, std::function<QCoro::Task<T>(CancelToken)> request,
               std::function<void(T)> done, std::function<void(std::exception_ptr)> failed = {}) {
        const LoadTicket run = renew();
        *pending = true;
        settleRun<T>(accountOf(store), run, pending, request(run.token()), std::move(done),
                     std::move(failed));
    }

    // The same for a request without a value.
    void start(AppStore* store, std::function<QCoro::Task<>(CancelToken)> request,
               std::function<void()> done, std::function<void(std::exception_ptr)> failed = {});

private:
    std::shared_ptr<quint64> latest;
    std::shared_ptr<bool> pending = std::make_shared<bool>(false);
    CancelToken cancelToken;

    // The store's account and, when one is shown, the workspace's user. `store` is never null.
    static StoreTicket accountOf(AppStore* store);

    // Whether a run that has ended may write: still current, and the store's account and user
    // are those it began with.
    static bool wanted(const StoreTicket& account, const LoadTicket& run) {
        return run.current() && account.current();
    }

    template <class T>
    static QCoro::Task<> settleRun(StoreTicket account, LoadTicket run,
                                   std::shared_ptr<bool> pending, QCoro::Task<T> task,
                                   std::function<void(T)> done,
                                   std::function<void(std::exception_ptr)> failed) {
        Outcome<T> outcome = co_await settle(std::move(task));
        if (!run.current())
            co_return;
        *pending = false;
        if (!account.current())
            co_return;
        if (outcome.failed()) {
            if (!isCancellation(outcome.failure) && failed)
                failed(outcome.failure);
            co_return;
        }
        done(std::move(*outcome.value));
    }
};

} // namespace kestrin
