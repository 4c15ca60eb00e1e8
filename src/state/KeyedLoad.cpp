#include "state/KeyedLoad.h"

#include "state/AppStore.h"

namespace kestrin {

LoadTicket KeyedLoad::renew() {
    cancelToken.cancel();
    cancelToken = CancelToken();
    ++*latest;
    *pending = false;
    return ticket();
}

void KeyedLoad::cancel() {
    cancelToken.cancel();
    ++*latest;
    *pending = false;
}

LoadTicket KeyedLoad::ticket() const {
    LoadTicket run;
    run.latest = latest;
    run.generation = *latest;
    run.cancel = cancelToken;
    return run;
}

StoreTicket KeyedLoad::accountOf(AppStore* store) {
    StoreTicket account(store);
    if (store->workspace())
        account.forUser(store->workspace()->userId);
    return account;
}

namespace {
QCoro::Task<> settleVoidRun(StoreTicket account, LoadTicket run, std::shared_ptr<bool> pending,
                            QCoro::Task<> task, std::function<void()> done,
                            std::function<void(std::exception_ptr)> failed) {
    Outcome<void> outcome = co_await settle(std::move(task));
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
    done();
}
} // namespace

void KeyedLoad::start(AppStore* store, std::function<QCoro::Task<>(CancelToken)> request,
                      std::function<void()> done, std::function<void(std::exception_ptr)> failed) {
    const LoadTicket run = renew();
    *pending = true;
    settleVoidRun(accountOf(store), run, pending, request(run.token()), std::move(done),
                  std::move(failed));
}

} // namespace kestrin
