#pragma once

#include "calendar/model/PersonalEvent.h"
#include "client/TextKey.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

// The input of the event editor and the record a save sends, without widgets.

// The kinds offered, in their order; a stored kind outside them is kept until one is chosen.
inline const QStringList personalEventKinds{
    QString::fromUtf8(LKey("competition")), QString::fromUtf8(LKey("training")),
    QString::fromUtf8(LKey("meeting")), QString::fromUtf8(LKey("personal"))};
// What the event editor's picker offers for each kind, in the same order: a label, capitalised
// as the other pickers write their choices (the day rows write the kind's own word).
inline const QStringList personalEventKindLabels{
    QString::fromUtf8(LKey("Competition (event type)")),
    QString::fromUtf8(LKey("Training (event type)")),
    QString::fromUtf8(LKey("Meeting (event type)")),
    QString::fromUtf8(LKey("Personal (event type)"))};
// The default reminders the event editor offers, in their order (minutes before the start).
inline const QList<qint64> eventReminderOptions{0, 5, 15, 30, 60, 1440, 10080};
// The user's own reminders the reminder editor offers, in their order.
inline const QList<qint64> ownReminderOptions{10080, 1440, 60, 30, 15, 5, 0};

// A set of minutes, largest first: the order in which every list of reminders is sent.
QList<qint64> remindersLargestFirst(const QSet<qint64>& minutes);

struct PersonalEventDraft {
    // The event's id, chosen once when the editor opens: a save sent again (its answer lost)
    // names the same event, which the service then changes rather than adding a second one.
    QString id;
    QString title;
    QString location;
    QString notes;
    QString kind = QStringLiteral("personal");
    QDateTime start;
    QDateTime end; // for an all-day event its last day
    bool allDay = false;
    QSet<qint64> reminderChoices;

    // What the editor shows when it opens: a new event from 09:00 to 10:00 on the calendar day
    // of `day`, under a new id; an existing one with its own values, an all-day end one second
    // earlier (so the last day shows, not the day after), and its default reminders when it has
    // that list.
    static PersonalEventDraft opening(const std::optional<PersonalEvent>& event,
                                      const QDateTime& day);

    // A kind chosen: a new event that becomes a competition gets the week and the day before as
    // its reminders; nothing else changes them.
    void chooseKind(const QString& chosen, bool newEvent);
    // The title holds more than spaces and tabs.
    bool canSave() const;
    // The record a save sends: the draft's id, the texts as entered, all-day days as
    // "yyyy-MM-dd" with the day after the last day as the end, other times as UTC timestamps with
    // milliseconds, this computer's zone, and the reminders largest first.
    PersonalEvent event(const QDateTime& now) const;
};

} // namespace kestrin
