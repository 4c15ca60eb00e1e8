#include "state/PersonalReminderScheduler.h"

#include "platform/Clock.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

struct Candidate {
    const PersonalEvent* event = nullptr;
    qint64 minutes = 0;
    double date = 0; // milliseconds since 1970 (lead times pass through as the service gave them)
};

// The reminder's moment for the center, which counts it as due from then on; none beyond any
// date a clock reads.
QDateTime momentOf(double date) {
    constexpr double latest = 1e15; // milliseconds: the year 33658
    return date < latest ? QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::ceil(date)),
                                                          QTimeZone::utc())
                         : QDateTime();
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
        for (const qint64 minutes : reminders)
            candidates.push_back({&event, minutes,
                                  static_cast<double>(start.toMSecsSinceEpoch()) -
                                      60'000.0 * static_cast<double>(minutes)});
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

    // One reading of the clock for the whole run: a reminder this run counts as past, the center
    // counts as due (and posts, rather than hand over as pending), even one whose request was
    // raised to the shortest interval and so still waits; read twice, a reminder due between
    // the readings would be dropped as past yet removed as pending, or shown twice.
    const QDateTime now = Clock::now();
    const auto nowMs = static_cast<double>(now.toMSecsSinceEpoch());
    auto candidates = candidatesOf(events);
    std::erase_if(candidates,
                  [nowMs](const Candidate& candidate) { return candidate.date <= nowMs; });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.date < b.date; });
    const auto count = std::min<std::size_t>(candidates.size(), maxScheduledReminders);

    const QStringList pending = co_await center->pendingIdentifiers(now);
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
                                    std::max(1.0, (candidate.date - nowMs) / 1000.0),
                                    momentOf(candidate.date)};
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
