#include "calendar/controller/PersonalCalendarDrafts.h"

#include "calendar/model/CalendarMonth.h"
#include "client/Formats.h"

#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace kestrin {

namespace {

QString personalEventDraftTimestamp(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QList<qint64> remindersLargestFirst(const QSet<qint64>& minutes) {
    QList<qint64> sorted(minutes.cbegin(), minutes.cend());
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    return sorted;
}

PersonalEventDraft PersonalEventDraft::opening(const std::optional<PersonalEvent>& event,
                                               const QDateTime& day) {
    PersonalEventDraft draft;
    if (!event) {
        draft.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // A local time that a clock change skips moves forward to the next one that exists.
        draft.start = QDateTime(calendarDay(day), QTime(9, 0));
        draft.end = draft.start.addSecs(3600);
        return draft;
    }
    draft.id = event->id;
    draft.title = event->title;
    draft.location = event->location;
    draft.notes = event->notes;
    draft.kind = event->kind;
    draft.start = event->start().toLocalTime();
    draft.end = event->end().toLocalTime();
    if (event->allDay)
        draft.end = draft.end.addSecs(-1);
    draft.allDay = event->allDay;
    const QList<qint64> chosen =
        event->defaultReminders ? *event->defaultReminders : event->effectiveReminders();
    draft.reminderChoices = QSet<qint64>(chosen.cbegin(), chosen.cend());
    return draft;
}

void PersonalEventDraft::chooseKind(const QString& chosen, bool newEvent) {
    if (chosen == kind)
        return;
    kind = chosen;
    if (newEvent && kind == u"competition")
        reminderChoices = {10080, 1440};
}

bool PersonalEventDraft::canSave() const {
    return std::any_of(title.cbegin(), title.cend(),
                       [](QChar c) { return c != u' ' && c != u'\t'; });
}

PersonalEvent PersonalEventDraft::event(const QDateTime& now) const {
    PersonalEvent saved;
    saved.id = id;
    saved.title = title;
    saved.kind = kind;
    saved.location = location;
    saved.notes = notes;
    saved.allDay = allDay;
    if (allDay) {
        saved.startsAt = dayString(start);
        saved.endsAt = dayString(localMidnight(calendarDay(end).addDays(1)));
    } else {
        saved.startsAt = personalEventDraftTimestamp(start);
        saved.endsAt = personalEventDraftTimestamp(end);
    }
    saved.timeZone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    const QList<qint64> reminders = remindersLargestFirst(reminderChoices);
    saved.reminders = reminders;
    if (!reminders.isEmpty())
        saved.reminderMinutes = reminders.first();
    saved.updatedAt = double(now.toMSecsSinceEpoch());
    return saved;
}

} // namespace kestrin
