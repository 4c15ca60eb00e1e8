#include "state/PersonalReminderScheduler.h"

#include "platform/Clock.h"

#include <QUuid>

#include <algorithm>

namespace kestrin {

namespace {

struct Candidate {
    const PersonalEvent* event = nullptr;
    qint64 minutes = 0;
    double date = 0; // seconds since 1970
};

double nowSeconds() {
    return static_cast<double>(Clock::now().toMSecsSinceEpoch()) / 1000.0;
}

bool wanted(const CancelToken& token, const std::function<bool()>& isCurrent) {
    return !token.isCancelled() && (!isCurrent || isCurrent());
}

void checkpoint(const CancelToken& token, const std::function<bool()>& isCurrent) {
    if (!wanted(token, isCurrent))
        throw CancellationError();
}

// Every reminder of every event, in input order, then lead-time order.
std::vector<Candidate> candidatesOf(const QList<PersonalEvent>& events) {
    std::vector<Candidate> candidates;
    for (const auto& event : events) {
        const auto reminders = event.effectiveReminders();
        if (reminders.isEmpty())
            continue;
        const QDateTime start =
            calendarDate(event.startsAt, event.timeZone).value_or(event.start());
        const double startSeconds = static_cast<double>(start.toMSecsSinceEpoch()) / 1000.0;
        for (const qint64 minutes : reminders)
            candidates.push_back(
                {&event, minutes, startSeconds - 60.0 * static_cast<double>(minutes)});
    }
    return candidates;
}

} // namespace

QCoro::Task<> schedulePersonalReminders(QList<PersonalEvent> events,
                                        std::shared_ptr<PersonalReminderCenter> center,
                                        std::function<bool()> isCurrent, CancelToken token) {
    if (!center)
        center = PersonalReminderCenter::system();
    checkpoint(token, isCurrent);
    const bool authorized = co_await center->authorized();
    checkpoint(token, isCurrent);
    if (!authorized)
        co_return;

    auto candidates = candidatesOf(events);
    std::erase_if(candidates,
                  [](const Candidate& candidate) { return candidate.date <= nowSeconds(); });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.date < b.date; });
    const auto count = std::min<std::size_t>(candidates.size(), maxScheduledReminders);

    const QStringList pending = co_await center->pendingIdentifiers();
    checkpoint(token, isCurrent);
    QStringList earlier;
    for (const auto& identifier : pending) {
        if (identifier.startsWith(reminderIdentifierPrefix))
            earlier.append(identifier);
    }
    center->remove(earlier);

    const QString runId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QStringList added;
    for (std::size_t index = 0; index < count; ++index) {
        if (!wanted(token, isCurrent)) {
            center->remove(added);
            throw CancellationError();
        }
        const Candidate& candidate = candidates[index];
        const QString identifier = reminderIdentifierPrefix + runId + u'-' + QString::number(index);
        added.append(identifier);
        NotificationRequest request{identifier, candidate.event->title, candidate.event->location,
                                    std::max(1.0, candidate.date - nowSeconds())};
        try {
            co_await center->add(std::move(request));
        } catch (...) {
            center->remove(added);
            throw;
        }
        if (!wanted(token, isCurrent)) {
            center->remove(added);
            throw CancellationError();
        }
    }
}

} // namespace kestrin
