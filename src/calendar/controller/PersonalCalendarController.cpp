#include "calendar/controller/PersonalCalendarController.h"

#include "calendar/model/CalendarMonth.h"
#include "calendar/model/CalendarRequests.h"
#include "calendar/model/EventCalendarText.h"
#include "client/DateFormats.h"
#include "client/Failure.h"
#include "client/TextKey.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/PersonalReminderCenter.h"
#include "state/StatusText.h"
#include "state/StoreFlow.h"

#include <QDesktopServices>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace kestrin {

namespace {

// Why the reminder center will not show notifications; nothing when it will. The center lives in
// this frame for as long as the question runs.
QCoro::Task<std::optional<PersonalReminderCenter::Refusal>>
personalCalendarRefusal(std::shared_ptr<PersonalReminderCenter> center) {
    const bool allowed = co_await center->authorized();
    if (allowed)
        co_return std::nullopt;
    co_return center->refusal();
}

} // namespace

// The controller's waits, written as free coroutines that hold the controller by a guarded
// pointer: the screen may be gone when an answer arrives.
struct PersonalCalendarFlows {
    static QCoro::Task<> load(QPointer<PersonalCalendarController> self) {
        if (!self || !self->owner)
            co_return;
        AppStore* store = self->owner;
        self->setLoading(true);
        // A named request: GCC 12 mishandles lambda temporaries in co_await.
        KeyedLoad::Request<PersonalEvents> request = [api = &store->api()](CancelToken token) {
            return listPersonalEvents(*api, token);
        };
        auto listed = co_await self->loads.run(store, std::move(request));
        // A newer load owns the screen now, the loading state included.
        if (!self || !listed.run.current())
            co_return;
        if (!listed.wanted() || !self->owner) {
            self->setLoading(false);
            co_return;
        }
        if (listed.outcome.failed()) {
            if (!isCancellation(listed.outcome.failure))
                self->setError(AppStore::describe(listed.outcome.failure));
            self->setLoading(false);
            co_return;
        }
        self->setEvents(std::move(listed.outcome.value->events));
        self->setError(QString());
        auto scheduled = co_await settle(self->owner->scheduleReminders(self->loaded));
        if (!self || !listed.run.current())
            co_return;
        if (scheduled.failed() && !isCancellation(scheduled.failure) && listed.run.wanted())
            self->setError(AppStore::describe(scheduled.failure));
        self->setLoading(false);
    }

    static QCoro::Task<> remove(QPointer<PersonalCalendarController> self, PersonalEvent event) {
        if (!self || !self->owner)
            co_return;
        const StoreTicket account = StoreTicket(self->owner).forShownUser();
        // Its Delete waits until the list without it came (or the deletion failed): pressed again
        // meanwhile, it would ask to delete what is already going.
        self->setRemoving(event.id, true);
        auto deleted = co_await settle(deletePersonalEvent(self->owner->api(), event.id));
        if (!self)
            co_return;
        if (deleted.failed() && answerLost(deleted.failure)) {
            // It may be gone: the list read again shows whether it is.
            co_await load(self);
            if (!self)
                co_return;
            self->setRemoving(event.id, false);
            if (account.current())
                self->setError(AppStore::describe(deleted.failure));
            co_return;
        }
        if (deleted.failed()) {
            self->setRemoving(event.id, false);
            if (!isCancellation(deleted.failure) && account.current())
                self->setError(AppStore::describe(deleted.failure));
            co_return;
        }
        co_await load(self);
        if (self)
            self->setRemoving(event.id, false);
        // Without a newer list (the reload failed, or the load that replaced it did), the
        // pending reminders still include the deleted event: they are made again without it.
        if (!self || !self->owner || !account.current())
            co_return;
        auto pending = self->owner->reminderEvents();
        const auto isDeleted = [&event](const PersonalEvent& each) {
            return each.id == event.id;
        };
        if (!pending || std::none_of(pending->cbegin(), pending->cend(), isDeleted))
            co_return;
        pending->removeIf(isDeleted);
        auto scheduled = co_await settle(self->owner->scheduleReminders(std::move(*pending)));
        if (self && scheduled.failed() && !isCancellation(scheduled.failure) && account.current())
            self->setError(AppStore::describe(scheduled.failure));
    }

    static QCoro::Task<> enableReminders(QPointer<PersonalCalendarController> self) {
        if (!self || !self->owner)
            co_return;
        const StoreTicket account = StoreTicket(self->owner).forShownUser();
        // The outcome of this press, not the one before, shows once it is known.
        self->setReminderOutcome(QString());
        auto refused = co_await settle(personalCalendarRefusal(self->owner->reminders()));
        if (!self)
            co_return;
        if (refused.failed()) {
            if (!isCancellation(refused.failure) && account.current())
                self->setReminderOutcome(AppStore::describe(refused.failure));
            co_return;
        }
        if (!account.current())
            co_return;
        if (*refused) {
            // Kept in English and translated where it is shown, so that it follows the language.
            self->setReminderOutcome(QString::fromUtf8(
                **refused == PersonalReminderCenter::Refusal::noService
                    ? LKey("No notification service is available, so reminders cannot be shown. "
                           "You can still add events to your device calendar.")
                    : LKey("Reminders are disabled in system settings. You can still add events "
                           "to your device calendar.")));
            co_return;
        }
        // The reminders are made again from the list the newest run was made from: this
        // screen's last accepted load, or a newer list (the store's own refresh after an event
        // was added elsewhere, while this screen's reload failed). An older list would drop
        // what came since; without any list, the reminders stay as they are.
        auto pending = self->owner->reminderEvents();
        if (pending) {
            auto scheduled = co_await settle(self->owner->scheduleReminders(std::move(*pending)));
            if (!self || !account.current())
                co_return;
            // A run cancelled by a newer one leaves the reminders to that run: they are on.
            if (scheduled.failed() && !isCancellation(scheduled.failure)) {
                self->setReminderOutcome(AppStore::describe(scheduled.failure));
                co_return;
            }
        }
        self->setReminderOutcome(
            QString::fromUtf8(LKey("Reminders are on. kestrin shows them while it is open.")));
    }
};

PersonalCalendarController::PersonalCalendarController(AppStore* store, QObject* parent)
    : QObject(parent), openFile([](const QString& path) {
          return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      }),
      owner(store), selectedDay(Clock::now()), shownMonth(currentMonth(selectedDay)) {}

PersonalCalendarController::~PersonalCalendarController() = default;

QList<PersonalEvent> PersonalCalendarController::shown() const {
    return index.eventsByStart(loaded, calendarDay(selectedDay));
}

QString PersonalCalendarController::loadKey() const {
    if (!owner)
        return QStringLiteral("0");
    const QString user = owner->workspace() ? owner->workspace()->userId : QString();
    const auto refreshed = owner->lastRefresh();
    const qint64 seconds = refreshed ? refreshed->toMSecsSinceEpoch() / 1000 : 0;
    return user + QString::number(seconds);
}

void PersonalCalendarController::start() {
    if (started || !owner)
        return;
    started = true;
    connect(owner, &AppStore::workspaceChanged, this, &PersonalCalendarController::followKey);
    connect(owner, &AppStore::lastRefreshChanged, this, &PersonalCalendarController::followKey);
    currentKey = loadKey();
    load();
}

void PersonalCalendarController::followKey() {
    const QString key = loadKey();
    if (key == currentKey)
        return;
    currentKey = key;
    load();
}

QCoro::Task<> PersonalCalendarController::load() {
    return PersonalCalendarFlows::load(QPointer(this));
}

QCoro::Task<> PersonalCalendarController::remove(PersonalEvent event) {
    return PersonalCalendarFlows::remove(QPointer(this), std::move(event));
}

QCoro::Task<> PersonalCalendarController::enableReminders() {
    return PersonalCalendarFlows::enableReminders(QPointer(this));
}

bool PersonalCalendarController::exportEvent(const PersonalEvent& event, const QString& path) {
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    const QByteArray text = eventCalendarText(event).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        // Said in the interface language, the system's reason after it as it came.
        const QString reason = file.errorString();
        file.cancelWriting();
        setError(statusText::composed(statusText::fileNotSaved, reason));
        return false;
    }
    if (openFile)
        openFile(path);
    return true;
}

void PersonalCalendarController::move(int delta) {
    shownMonth = movedMonth(shownMonth, delta);
    Q_EMIT monthChanged();
}

void PersonalCalendarController::selectDay(const QDate& day) {
    selectedDay = localMidnight(day);
    Q_EMIT dayChanged();
}

void PersonalCalendarController::today() {
    const auto now = calendarToday();
    selectedDay = now.day;
    shownMonth = now.month;
    Q_EMIT dayChanged();
    Q_EMIT monthChanged();
}

void PersonalCalendarController::setEvents(QList<PersonalEvent> events) {
    loaded = std::move(events);
    index = CalendarDayIndex(loaded);
    Q_EMIT eventsChanged();
}

void PersonalCalendarController::setError(const QString& text) {
    if (failure == text)
        return;
    failure = text;
    Q_EMIT errorChanged(failure);
}

void PersonalCalendarController::setReminderOutcome(const QString& text) {
    if (permission == text)
        return;
    permission = text;
    Q_EMIT reminderOutcomeChanged();
}

void PersonalCalendarController::setLoading(bool value) {
    if (busy == value)
        return;
    busy = value;
    Q_EMIT loadingChanged(busy);
}

void PersonalCalendarController::setRemoving(const QString& eventId, bool value) {
    if (value ? deleting.contains(eventId) : !deleting.remove(eventId))
        return;
    if (value)
        deleting.insert(eventId);
    Q_EMIT removingChanged();
}

QString calendarTimeLine(const PersonalEvent& event, const QLocale& locale) {
    if (event.allDay)
        return L("All day");
    // A session's mirror at its team's clock, its zone named where it is not this computer's.
    const auto zone = event.ownZone();
    const auto time = [&](const QDateTime& instant) {
        return zone ? shortTimeIn(instant, *zone, locale)
                    : shortTime(instant.toLocalTime().time(), locale);
    };
    QString line = time(event.start());
    if (!event.trainingSessionId)
        line += QStringLiteral(" \u2013 ") + time(event.end());
    return line;
}

QString calendarReminderLabel(qint64 minutes) {
    // As the reminders editor says it: not "0 minutes before".
    if (minutes == 0)
        return L("At the start");
    if (minutes == 1440)
        return L("One day before");
    if (minutes == 10080)
        return L("One week before");
    return QString::number(minutes) + u' ' +
           countNoun(minutes, LKey("minute before"), LKey("minutes before"));
}

QString calendarReminderLine(const PersonalEvent& event) {
    QStringList labels;
    for (const qint64 minutes : event.effectiveReminders())
        labels.append(calendarReminderLabel(minutes));
    return labels.join(QStringLiteral(" \u00b7 "));
}

QString calendarSourceLine(const PersonalEvent& event) {
    if (!event.sourceName || event.sourceName->isEmpty())
        return {};
    return (event.teamId ? L("Team calendar") : L("Imported")) + QStringLiteral(" \u00b7 ") +
           *event.sourceName;
}

} // namespace kestrin
