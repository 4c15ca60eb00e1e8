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

std::optional<QString> upcomingCardUser(const AppStore& store) {
    if (!store.workspace())
        return std::nullopt;
    return store.workspace()->userId;
}

constexpr qsizetype upcomingCardLimit = 3;

} // namespace

struct UpcomingCalendarFlow {
    static QCoro::Task<> load(QPointer<UpcomingCalendarController> self, CancelToken token) {
        if (!self || !self->owner)
            co_return;
        const QPointer<AppStore> store = self->owner;
        const qint64 epoch = store->accountEpoch();
        const auto user = upcomingCardUser(*store);
        const auto holds = [&] {
            return store && store->accountEpoch() == epoch && upcomingCardUser(*store) == user;
        };
        // A superseded load, or one whose account is gone, leaves the card as it is.
        const auto fail = [&](const std::exception_ptr& failure) {
            if (isCancellation(failure) || !holds())
                return;
            self->error = true;
            Q_EMIT self->changed();
        };

        auto answer = co_await settle(listPersonalEvents(store->api(), token));
        if (!self)
            co_return;
        if (answer.failed()) {
            fail(answer.failure);
            co_return;
        }
        if (!holds())
            co_return;
        auto scheduled = co_await settle(store->scheduleReminders(answer->events));
        if (!self || token.isCancelled())
            co_return;
        if (scheduled.failed()) {
            // Without a workspace or a session the store refuses with a cancellation: for the
            // card that is a failed load like any other.
            if (holds()) {
                self->error = true;
                Q_EMIT self->changed();
            }
            co_return;
        }
        if (!holds())
            co_return;
        self->upcoming = upcomingCalendarEvents(answer->events, Clock::now());
        self->error = false;
        Q_EMIT self->changed();
    }
};

UpcomingCalendarController::UpcomingCalendarController(AppStore* store, QObject* parent)
    : QObject(parent), owner(store) {}

UpcomingCalendarController::~UpcomingCalendarController() {
    running.cancel();
}

void UpcomingCalendarController::start() {
    if (started || !owner)
        return;
    started = true;
    connect(owner, &AppStore::lastRefreshChanged, this, &UpcomingCalendarController::reload);
    reload();
}

void UpcomingCalendarController::reload() {
    running.cancel();
    running = CancelToken();
    UpcomingCalendarFlow::load(QPointer(this), running);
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
