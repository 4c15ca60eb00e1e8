// Refresh, writes, the profile photo, the season report and calendar reminders.
#include "client/AuthResponse.h"
#include "platform/SystemPersonalReminderCenter.h"
#include "state/AppStore.h"
#include "state/FlowGuards.h"
#include "state/PersonalReminderScheduler.h"

#include <QPointer>

namespace kestrin {

namespace dataMessages {
const QString accountChanged = QStringLiteral("Your account changed. Refresh to open its workspace.");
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

using flows::ensure;
using flows::FlagGuard;

bool isStatus(std::exception_ptr error, qint64 status) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError& failure) {
        return failure.status == status;
    } catch (...) {
    }
    return false;
}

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
    FlagGuard guard{self, [self] { self->setRefreshing(false); }};
    const qint64 notedEpoch = epoch;
    const qint64 notedRevision = workspaceRev;
    std::optional<Workspace> loaded;
    std::exception_ptr failure;
    try {
        Workspace workspace = co_await client->workspace();
        loaded = std::move(workspace);
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    const bool current = epoch == notedEpoch && workspaceRev == notedRevision;
    if (failure) {
        if (current)
            handle(failure);
        co_return;
    }
    if (!current)
        co_return;
    if (currentWorkspace && currentWorkspace->userId != loaded->userId) {
        clearAccountPresentation();
        setMessage(dataMessages::accountChanged);
        co_return;
    }
    publish(std::move(*loaded));
    setAuthenticated(true);
    setLastRefresh(Clock::now());
    setMessage(QString());

    if (!co_await loadFollowUps(notedEpoch))
        co_return;
    if (section == u"My report" && !onboarding)
        co_await loadReport();
}

QCoro::Task<bool> AppStore::loadFollowUps(qint64 notedEpoch) {
    QPointer<AppStore> self(this);
    co_await loadPortrait();
    ensure(self);
    if (epoch != notedEpoch)
        co_return false;
    co_await loadLanguage();
    ensure(self);
    if (epoch != notedEpoch)
        co_return false;
    co_await refreshCalendarReminders();
    ensure(self);
    co_return epoch == notedEpoch;
}

QCoro::Task<MutationOutcome> AppStore::mutate(QJsonObject change) {
    if (isBusy || !signedIn)
        co_return MutationOutcome::refused;
    ++workspaceRev;
    const qint64 noted = epoch;
    setBusy(true);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] { self->setBusy(false); }};
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/workspace");
        co_await client->request<EmptyResponse>(path, change);
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    if (failure) {
        if (epoch != noted)
            co_return MutationOutcome::dropped;
        handle(failure);
        co_return MutationOutcome::failed;
    }
    if (epoch != noted)
        co_return MutationOutcome::dropped;
    std::optional<Workspace> loaded;
    try {
        Workspace workspace = co_await client->workspace();
        loaded = std::move(workspace);
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    if (failure) {
        if (epoch != noted)
            co_return MutationOutcome::dropped;
        handle(failure);
        co_return MutationOutcome::failed;
    }
    if (epoch != noted || !sameUser(loaded->userId))
        co_return MutationOutcome::dropped;
    publish(std::move(*loaded));
    setMessage(QString());
    setLastRefresh(Clock::now());
    co_return MutationOutcome::published;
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
    const qint64 noted = epoch;
    if (!photoOwner || *photoOwner != userId) {
        clearPortrait();
        photoOwner = userId;
    }
    QPointer<AppStore> self(this);
    auto stillCurrent = [&] { return self && epoch == noted && sameUser(userId); };
    std::exception_ptr failure;
    try {
        const QString metadataPath = QStringLiteral("/api/profile-photo?metadata=1");
        PhotoMetadata metadata = co_await client->request<PhotoMetadata>(metadataPath);
        ensure(self);
        if (!stillCurrent())
            co_return;
        if (!metadata.hasPhoto) {
            setPortrait(std::nullopt);
            photoVersion.reset();
            setPortraitError(QString());
            co_return;
        }
        if (metadata.version == photoVersion && portraitImage) {
            setPortraitError(QString());
            co_return;
        }
        const QString photoPath = QStringLiteral("/api/profile-photo");
        QByteArray bytes = co_await client->data(photoPath);
        ensure(self);
        if (!stillCurrent())
            co_return;
        QImage image = QImage::fromData(bytes);
        if (image.isNull())
            throw APIError(0, dataMessages::photoUnreadable);
        setPortrait(image);
        photoVersion = metadata.version;
        setPortraitError(QString());
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillCurrent())
        co_return;
    setPortrait(std::nullopt);
    photoVersion.reset();
    setPortraitError(describe(failure));
    if (isStatus(failure, 401)) {
        SystemPersonalReminderCenter::shared().removeAllPending();
        handle(failure);
    }
}

QCoro::Task<> AppStore::loadReport() {
    const qint64 noted = epoch;
    if (!currentWorkspace)
        co_return;
    const QString userId = currentWorkspace->userId;
    QPointer<AppStore> self(this);
    std::optional<ReportResponse> answer;
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/onboarding");
        ReportResponse response = co_await client->request<ReportResponse>(path);
        answer = std::move(response);
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    if (epoch != noted || !sameUser(userId))
        co_return;
    if (failure) {
        if (isStatus(failure, 404))
            setReportUnavailable(true);
        else
            handle(failure);
        co_return;
    }
    setReport(answer->report);
    setReportUnavailable(false);
    setMessage(QString());
}

QCoro::Task<bool> AppStore::saveReport(QMap<QString, QString> answers) {
    if (isBusy || !signedIn)
        co_return false;
    const qint64 noted = epoch;
    setBusy(true);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] { self->setBusy(false); }};
    QJsonObject body;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        body.insert(it.key(), it.value());
    std::optional<SavedReport> saved;
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/onboarding");
        const QJsonObject request{{QStringLiteral("answers"), body}};
        SavedReport result = co_await client->request<SavedReport>(path, request);
        saved = std::move(result);
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    if (epoch != noted)
        co_return false;
    if (failure) {
        handle(failure);
        co_return false;
    }
    setReport(saved->report);
    setShowOnboarding(false);
    setMessage(QString());
    co_return true;
}

QCoro::Task<> AppStore::refreshCalendarReminders() {
    const qint64 noted = epoch;
    if (!currentWorkspace || !signedIn)
        co_return;
    const QString userId = currentWorkspace->userId;
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/calendar");
        PersonalEvents answer = co_await client->request<PersonalEvents>(path);
        ensure(self);
        if (epoch != noted || !sameUser(userId))
            co_return;
        co_await scheduleReminders(answer.events);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && epoch == noted && isStatus(failure, 401))
        handle(failure);
}

QCoro::Task<> AppStore::scheduleReminders(QList<PersonalEvent> events) {
    if (!currentWorkspace)
        throw CancellationError();
    const QString userId = currentWorkspace->userId;
    if (!signedIn)
        throw CancellationError();
    const qint64 revision = ++reminderRev;
    const qint64 noted = epoch;
    QPointer<AppStore> self(this);
    auto isCurrent = [self, userId, revision, noted] {
        return self && self->signedIn && self->sameUser(userId) && self->epoch == noted &&
               self->reminderRev == revision;
    };
    co_await schedulePersonalReminders(std::move(events), reminderCenter, isCurrent);
}

} // namespace kestrin
