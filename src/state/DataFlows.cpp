// Refresh, writes, the profile photo, the season report and calendar reminders.
#include "calendar/model/CalendarRequests.h"
#include "client/AuthResponse.h"
#include "client/Endpoints.h"
#include "client/Failure.h"
#include "state/AppStore.h"
#include "state/PersonalReminderScheduler.h"
#include "state/StatusText.h"
#include "state/StoreFlow.h"

#include <QPointer>

#include <algorithm>

namespace kestrin {

namespace dataMessages {
const QString accountChanged =
    QStringLiteral("Your account changed. Refresh to open its workspace.");
const QString photoUnreadable = QStringLiteral("Your saved photo could not be displayed.");
} // namespace dataMessages

namespace {

// The profile photo's state at the service.
struct PhotoMetadata {
    bool hasPhoto = false;
    std::optional<QString> version;
};

// The answer of a saved season report.
struct SavedReport {
    Report report;
};

} // namespace

template <> struct json::Decoder<PhotoMetadata> {
    static PhotoMetadata decode(const QJsonValue& value) {
        const auto object = json::object(value);
        return {json::required<bool>(object, QLatin1StringView("hasPhoto")),
                json::optional<QString>(object, QLatin1StringView("version"))};
    }
};

template <> struct json::Decoder<SavedReport> {
    static SavedReport decode(const QJsonValue& value) {
        return {json::required<Report>(json::object(value), QLatin1StringView("report"))};
    }
};

QCoro::Task<> AppStore::refresh() {
    if (isBusy || isRefreshing)
        co_return;
    setRefreshing(true);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] {
                        self->setRefreshing(false);
                    }};
    // A write meanwhile reloads the workspace itself; the loads after it need only the account.
    const StoreTicket account(this);
    const StoreTicket ticket = StoreTicket(account).untilWrite();
    auto loaded = co_await settle(client->workspace());
    if (loaded.failed() && ticket.holds() && !heldChanges.isEmpty() &&
        !isCancellation(loaded.failure) && statusOf(loaded.failure) != 401) {
        // What a held change became is still to be seen: the remedy stays the refresh alone, and
        // the reload's cause follows it.
        const bool lost = std::any_of(heldChanges.cbegin(), heldChanges.cend(),
                                      [](const HeldChange& held) { return !held.taken; });
        setMessage(statusText::composed(lost ? statusText::mayHaveBeenMadeNotRefreshed
                                             : statusText::savedNotRefreshed,
                                        cause(loaded.failure)));
        co_return;
    }
    if (!ticket.keep(loaded))
        co_return;
    if (currentWorkspace && currentWorkspace->userId != loaded->userId) {
        clearAccountPresentation();
        setMessage(dataMessages::accountChanged);
        co_return;
    }
    publish(std::move(*loaded));
    setAuthenticated(true);
    setLastRefresh(Clock::now());
    // A change the service took that this workspace does not show yet either: said again.
    settleMessage();

    if (!co_await loadFollowUps(account))
        co_return;
    if (section == u"My report" && !onboarding)
        co_await loadReport();
}

QCoro::Task<bool> AppStore::loadFollowUps(StoreTicket ticket) {
    co_await loadPortrait();
    if (!ticket.holds())
        co_return false;
    co_await loadLanguage();
    if (!ticket.holds())
        co_return false;
    co_await refreshCalendarReminders();
    co_return ticket.holds();
}

QCoro::Task<MutationOutcome> AppStore::write(QJsonObject change) {
    if (isBusy || !signedIn)
        co_return MutationOutcome::refused;
    ++workspaceRev;
    const StoreTicket ticket(this);
    // What a workspace that shows the change is told from.
    const Workspace before = currentWorkspace.value_or(Workspace{});
    setBusy(true);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] {
                        self->setBusy(false);
                    }};
    auto sent = co_await settle(client->request<EmptyResponse>(endpoints::workspace, change));
    if (!ticket.holds())
        co_return MutationOutcome::dropped;
    // An answer lost on the way leaves open whether the service made the change; nothing sends it
    // again: the workspace loaded next shows what it holds.
    const bool uncertain = sent.failed() && answerLost(sent.failure);
    if (sent.failed() && !uncertain) {
        handle(sent.failure);
        co_return MutationOutcome::failed;
    }
    const MutationOutcome outcome =
        uncertain ? MutationOutcome::uncertain : MutationOutcome::published;
    // The service took the change (or may have): from here on it is done, whatever becomes of
    // the reload. Until a workspace shows it, what acts on its items waits.
    auto loaded = co_await settle(client->workspace());
    if (!ticket.holds())
        co_return MutationOutcome::dropped;
    if (loaded.failed()) {
        if (isCancellation(loaded.failure) || statusOf(loaded.failure) == 401) {
            handle(loaded.failure);
        } else {
            hold({change, before, uncertain ? std::nullopt : std::optional(Clock::now())});
            setMessage(statusText::composed(uncertain ? statusText::mayHaveBeenMadeNotRefreshed
                                                      : statusText::savedNotRefreshed,
                                            cause(loaded.failure)));
        }
        co_return uncertain ? MutationOutcome::uncertain : MutationOutcome::stored;
    }
    if (!sameUser(loaded->userId))
        co_return MutationOutcome::dropped;
    // A read a moment behind the service may not show the change it took yet: the change is held
    // (its parts wait, nothing offers it again) until a workspace shows it, and the status line
    // says so.
    const bool held =
        publish(std::move(*loaded),
                uncertain ? std::nullopt : std::optional(HeldChange{change, before, Clock::now()}));
    if (uncertain)
        setMessage(describe(sent.failure));
    else
        settleMessage();
    setLastRefresh(Clock::now());
    co_return held ? MutationOutcome::stored : outcome;
}

QCoro::Task<> AppStore::loadPortrait() {
    if (!currentWorkspace) {
        clearPortrait();
        co_return;
    }
    if (currentWorkspace->profile && currentWorkspace->profile->requested_role != Role::athlete) {
        clearPortrait();
        co_return;
    }
    const QString userId = currentWorkspace->userId;
    const StoreTicket ticket = StoreTicket(this).forUser(userId);
    if (!photoOwner || *photoOwner != userId) {
        clearPortrait();
        photoOwner = userId;
    }
    std::exception_ptr failure;
    auto metadata =
        co_await settle(client->request<PhotoMetadata>(endpoints::profilePhotoMetadata));
    if (!ticket.current())
        co_return;
    if (metadata.failed()) {
        failure = metadata.failure;
    } else if (!metadata->hasPhoto) {
        setPortrait(std::nullopt);
        photoVersion.reset();
        setPortraitError(QString());
        co_return;
    } else if (metadata->version == photoVersion && portraitImage) {
        setPortraitError(QString());
        co_return;
    } else {
        auto bytes = co_await settle(client->data(endpoints::profilePhoto));
        if (!ticket.current())
            co_return;
        const QImage image = bytes.failed() ? QImage() : QImage::fromData(*bytes);
        if (!image.isNull()) {
            setPortrait(image);
            photoVersion = metadata->version;
            setPortraitError(QString());
            co_return;
        }
        failure = bytes.failed()
                      ? bytes.failure
                      : std::make_exception_ptr(APIError(0, dataMessages::photoUnreadable));
    }
    setPortrait(std::nullopt);
    photoVersion.reset();
    setPortraitError(describe(failure));
    if (statusOf(failure) == 401) {
        reminderCenter->removeAllPending();
        handle(failure);
    }
}

QCoro::Task<> AppStore::loadReport() {
    if (!currentWorkspace)
        co_return;
    const StoreTicket ticket = StoreTicket(this).forUser(currentWorkspace->userId);
    auto answer = co_await settle(client->request<ReportResponse>(endpoints::onboarding));
    if (!ticket.holds())
        co_return;
    if (answer.failed()) {
        if (statusOf(answer.failure) == 404)
            setReportUnavailable(true);
        else
            handle(answer.failure);
        co_return;
    }
    setReport(answer->report);
    setReportUnavailable(false);
    clearMessage();
}

QCoro::Task<bool> AppStore::saveReport(QMap<QString, QString> answers) {
    if (isBusy || !signedIn)
        co_return false;
    const StoreTicket ticket(this);
    setBusy(true);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] {
                        self->setBusy(false);
                    }};
    QJsonObject body;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        body.insert(it.key(), it.value());
    const QJsonObject request{{QStringLiteral("answers"), body}};
    auto saved = co_await settle(client->request<SavedReport>(endpoints::onboarding, request));
    if (saved.failed() && answerLost(saved.failure) && ticket.holds()) {
        // The answers may have been saved: the report shown is loaded again, and the status line
        // says so; the questionnaire keeps what was entered.
        co_await loadReport();
        if (ticket.holds())
            handle(saved.failure);
        co_return false;
    }
    if (!ticket.keep(saved))
        co_return false;
    setReport(saved->report);
    setShowOnboarding(false);
    clearMessage();
    co_return true;
}

QCoro::Task<> AppStore::refreshCalendarReminders() {
    if (!currentWorkspace || !signedIn)
        co_return;
    const StoreTicket ticket = StoreTicket(this).forUser(currentWorkspace->userId);
    auto listed = co_await settle(listPersonalEvents(*client));
    std::exception_ptr failure = listed.failure;
    if (!listed.failed()) {
        if (!ticket.current())
            co_return;
        auto scheduled = co_await settle(scheduleReminders(std::move(listed->events)));
        failure = scheduled.failure;
    }
    // Reminders fail silently, except a rejected session.
    if (ticket.current() && statusOf(failure) == 401)
        handle(failure);
}

QCoro::Task<> AppStore::scheduleReminders(QList<PersonalEvent> events) {
    if (!currentWorkspace || !signedIn)
        throw CancellationError();
    ++reminderRev;
    lastReminderEvents = ReminderEvents{epoch, currentWorkspace->userId, events};
    const StoreTicket ticket =
        StoreTicket(this).forUser(currentWorkspace->userId).untilReminderRun();
    auto isCurrent = [ticket] {
        return ticket.current() && ticket.store()->authenticated();
    };
    co_await schedulePersonalReminders(std::move(events), reminderCenter, isCurrent);
}

std::optional<QList<PersonalEvent>> AppStore::reminderEvents() const {
    if (!lastReminderEvents || lastReminderEvents->epoch != epoch || !currentWorkspace ||
        currentWorkspace->userId != lastReminderEvents->userId)
        return std::nullopt;
    return lastReminderEvents->events;
}

} // namespace kestrin
