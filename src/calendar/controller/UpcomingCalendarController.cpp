#include "calendar/controller/UpcomingCalendarController.h"

#include "calendar/model/CalendarRequests.h"
#include "client/Failure.h"
#include "platform/Clock.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <algorithm>
#include <optional>

namespace kestrin {

namespace {

constexpr qsizetype upcomingCardLimit = 3;

// The list, handed to the store's reminder scheduling before it is shown. An answer for an
// account that is gone by then is neither scheduled nor shown.
QCoro::Task<QList<PersonalEvent>> upcomingCardLoad(AppStore* store, KeyedRun run) {
    auto listed = co_await listPersonalEvents(store->api(), run.token());
    if (!run.wanted())
        throw CancellationError();
    auto scheduled = co_await settle(store->scheduleReminders(listed.events));
    // A newer reminder run (the store's own, after the same refresh) replaces this one: the
    // list is still the card's.
    if (scheduled.failed() && !isCancellation(scheduled.failure))
        std::rethrow_exception(scheduled.failure);
    co_return listed.events;
}

} // namespace

UpcomingCalendarController::UpcomingCalendarController(AppStore* store, QObject* parent)
    : QObject(parent), owner(store) {}

UpcomingCalendarController::~UpcomingCalendarController() = default;

void UpcomingCalendarController::start() {
    if (started || !owner)
        return;
    started = true;
    connect(owner, &AppStore::lastRefreshChanged, this, &UpcomingCalendarController::reload);
    reload();
}

void UpcomingCalendarController::reload() {
    if (!owner)
        return;
    AppStore* store = owner;
    loads.start<QList<PersonalEvent>>(
        store, [store](KeyedRun run) { return upcomingCardLoad(store, std::move(run)); },
        [this](QList<PersonalEvent> events) {
            upcoming = upcomingCalendarEvents(events, Clock::now());
            error = false;
            Q_EMIT changed();
        },
        [this](std::exception_ptr) {
            error = true;
            Q_EMIT changed();
        });
}

QList<PersonalEvent> upcomingCalendarEvents(const QList<PersonalEvent>& events,
                                            const QDateTime& now) {
    QList<std::pair<QDateTime, PersonalEvent>> open;
    for (const auto& event : events) {
        if (event.end() > now)
            open.append({event.start(), event});
    }
    std::stable_sort(open.begin(), open.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<PersonalEvent> chosen;
    for (const auto& entry : open.first(std::min(open.size(), upcomingCardLimit)))
        chosen.append(entry.second);
    return chosen;
}

} // namespace kestrin
