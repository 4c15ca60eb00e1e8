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

bool KeyedLoad::showsAccount(AppStore* store) {
    return store->workspace().has_value();
}

KeyedRun KeyedLoad::begin(AppStore* store) {
    LoadTicket run = renew();
    *pending = true;
    return KeyedRun(std::move(run), StoreTicket(store).forShownUser(), pending);
}

} // namespace kestrin
