#include "calendar/controller/CalendarRun.h"

#include "state/AppStore.h"

namespace kestrin {

namespace {

StoreTicket calendarRunAccount(AppStore* store) {
    StoreTicket account(store);
    if (store->workspace())
        account.forUser(store->workspace()->userId);
    return account;
}

} // namespace

CalendarRun::CalendarRun(KeyedLoad& load, AppStore* store)
    : run(load.renew()), account(calendarRunAccount(store)) {}

} // namespace kestrin
