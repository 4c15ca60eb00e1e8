#pragma once

#include "client/Failure.h"
#include "platform/CancelToken.h"
#include "state/StoreFlow.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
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

// One run of a keyed load that its caller drives and awaits itself: its ticket, and the store's
// account and user as they were when it began. After every wait the caller asks current() (a
// newer run owns everything now, its end included) or wanted() (current, and the store still
// shows the same account and user: the run may write).
class KeyedRun {
public:
    const CancelToken& token() const { return ticket.token(); }
    bool current() const { return ticket.current(); }
    bool wanted() const { return ticket.current() && account.current(); }
    // The account and user the run began with.
    const StoreTicket& owner() const { return account; }
    // The run has ended: its load is no longer running (a superseded run changes nothing).
    void end() const {
        if (ticket.current())
            *pending = false;
    }

private:
    friend class KeyedLoad;
    KeyedRun(LoadTicket ticket, StoreTicket account, std::shared_ptr<bool> pending)
        : ticket(std::move(ticket)), account(std::move(account)), pending(std::move(pending)) {}

    LoadTicket ticket;
    StoreTicket account;
    std::shared_ptr<bool> pending;
};

// What an awaited run of a keyed load came to: the run, for the checks and the waits that
// follow, and its request's value or failure.
template <class T> struct KeyedResult {
    KeyedRun run;
    Outcome<T> outcome;

    // Whether the caller may use the outcome: the run is still current and the store shows the
    // account and user it began with.
    bool wanted() const { return run.wanted(); }
};

// What a keyed load hands its value to.
template <class T> struct KeyedDone { using type = std::function<void(T)>; };
template <> struct KeyedDone<void> { using type = std::function<void()>; };

// One keyed load of a controller: each run supersedes the run before it (its request is
// aborted, nothing of it is written) and a run's answer reaches the controller only while it is
// still the current run and the store still shows the account and user it began with. A
// cancellation is never reported as a failure.
//
// With callbacks, for a load that only writes its answer:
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
//
// Awaited, for a flow that goes on after the answer (a caller that waits for the reload, a
// second request under the same run); the flow holds its controller by a QPointer:
//
//     auto listed = co_await self->loads.run<PersonalEvents>(store, request);
//     if (!self || !listed.wanted())
//         co_return; // superseded, or another account: nothing is written
//     ... listed.outcome ... listed.run.token() for the next request, listed.run.wanted() after it
class KeyedLoad {
public:
    template <class T> using Request = std::function<QCoro::Task<T>(CancelToken)>;
    // The request of a run that waits more than once: it gets its run, asks wanted() between
    // its waits and ends with CancellationError when the run is no longer wanted.
    template <class T> using RunRequest = std::function<QCoro::Task<T>(KeyedRun)>;
    template <class T> using Done = typename KeyedDone<T>::type;
    using Failed = std::function<void(std::exception_ptr)>;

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

    // Begins a run that its caller drives (see KeyedRun): it supersedes the run under way and
    // notes the store's account and user. The load runs until the run's end(). `store` is never
    // null.
    KeyedRun begin(AppStore* store);

    // The awaitable run: begins a run, awaits `request` (with the run's cancel token) and ends
    // the run. The result is awaited also when the run was superseded meanwhile; its wanted()
    // says whether anything may be written. Safe to await after the KeyedLoad is gone. A run
    // while the store shows no account (signed out, or the account closing) makes no request:
    // it ends cancelled, and nothing is sent for nobody.
    template <class T> QCoro::Task<KeyedResult<T>> run(AppStore* store, Request<T> request) {
        KeyedRun begun = begin(store);
        if (!showsAccount(store))
            return awaitRun<T>(std::move(begun), std::nullopt);
        QCoro::Task<T> task = request(begun.token());
        return awaitRun<T>(std::move(begun), std::move(task));
    }

    // The same for a request that gets its run.
    template <class T> QCoro::Task<KeyedResult<T>> run(AppStore* store, RunRequest<T> request) {
        KeyedRun begun = begin(store);
        if (!showsAccount(store))
            return awaitRun<T>(std::move(begun), std::nullopt);
        QCoro::Task<T> task = request(begun);
        return awaitRun<T>(std::move(begun), std::move(task));
    }

    // Starts `request` as the new current run. When it ends while current and its account still
    // holds, `done` gets its value or `failed` its failure; a cancellation or a superseded run
    // calls neither. `failed` may be empty: the failure then goes nowhere.
    template <class T>
    void start(AppStore* store, Request<T> request, Done<T> done, Failed failed = {}) {
        deliver<T>(run<T>(store, std::move(request)), std::move(done), std::move(failed));
    }

    // The same for a request that gets its run.
    template <class T>
    void start(AppStore* store, RunRequest<T> request, Done<T> done, Failed failed = {}) {
        deliver<T>(run<T>(store, std::move(request)), std::move(done), std::move(failed));
    }

    // The same for a request without a value.
    void start(AppStore* store, Request<void> request, std::function<void()> done,
               Failed failed = {}) {
        start<void>(store, std::move(request), std::move(done), std::move(failed));
    }

private:
    std::shared_ptr<quint64> latest;
    std::shared_ptr<bool> pending = std::make_shared<bool>(false);
    CancelToken cancelToken;

    static bool showsAccount(AppStore* store);

    template <class T>
    static QCoro::Task<KeyedResult<T>> awaitRun(KeyedRun begun,
                                                std::optional<QCoro::Task<T>> task) {
        Outcome<T> outcome;
        if (task)
            outcome = co_await settle(std::move(*task));
        else
            outcome.failure = std::make_exception_ptr(CancellationError());
        begun.end();
        co_return KeyedResult<T>{std::move(begun), std::move(outcome)};
    }

    template <class T>
    static QCoro::Task<> deliver(QCoro::Task<KeyedResult<T>> running, Done<T> done, Failed failed) {
        KeyedResult<T> result = co_await std::move(running);
        if (!result.wanted())
            co_return;
        if (result.outcome.failed()) {
            if (!isCancellation(result.outcome.failure) && failed)
                failed(result.outcome.failure);
            co_return;
        }
        if constexpr (std::is_void_v<T>)
            done();
        else
            done(std::move(*result.outcome.value));
    }
};

} // namespace kestrin
