#pragma once

#include "state/KeyedLoad.h"
#include "state/StoreFlow.h"

namespace kestrin {

class AppStore;

// One run of a calendar load that its caller awaits (an editor waits for the calendar's reload,
// the import sheet for its context after a change). It is the newest run of its KeyedLoad from
// the moment it begins: the run under way is cancelled and writes nothing more. After each wait
// the run writes only while it is still the newest and the store still shows the account and
// user it began with.
class CalendarRun {
public:
    // `store` is never null.
    CalendarRun(KeyedLoad& load, AppStore* store);

    const CancelToken& token() const { return run.token(); }
    // Still the newest run of its load.
    bool current() const { return run.current(); }
    // Current, and the store's account and user are those the run began with.
    bool wanted() const { return run.current() && account.current(); }
    // The account and user the run began with.
    const StoreTicket& owner() const { return account; }

private:
    LoadTicket run;
    StoreTicket account;
};

} // namespace kestrin
