#pragma once

#include "calendar/model/CalendarMonth.h"
#include "calendar/model/PersonalEvent.h"
#include "state/KeyedLoad.h"
#include "state/StoreFlow.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace kestrin {

class AppStore;

// The state and the loads of the personal calendar screen: the events of the last accepted
// load, the selected day and the shown month, the error line and the loading flag. The load
// follows the store's user and its last refresh. Every load (the automatic one, "Retry", the
// reload after a delete or a sheet's change) is a run of one keyed load: a newer run cancels the
// one under way, which writes nothing more, and a run that ends after the account or the user
// changed writes nothing but its end. Main thread only.
class PersonalCalendarController : public QObject {
    Q_OBJECT
public:
    explicit PersonalCalendarController(AppStore* store, QObject* parent = nullptr);
    ~PersonalCalendarController() override;

    AppStore* store() const { return owner; }
    const QList<PersonalEvent>& events() const { return loaded; }
    // The events of one day, in the service's order (read from an index made once per load).
    QList<PersonalEvent> eventsOn(const QDate& day) const { return index.eventsOf(loaded, day); }
    QDateTime day() const { return selectedDay; }
    QDate month() const { return shownMonth; }
    // The last failure or notice, as an English source text where it is the screen's own (the
    // screen translates it when it shows it, so that it follows the language).
    QString error() const { return failure; }
    bool loading() const { return busy; }
    // Whether the event's deletion is under way (its answer or the reload after it still to come).
    bool removing(const QString& eventId) const { return deleting.contains(eventId); }
    // The selected day's events by start; events with the same start keep the service's order.
    QList<PersonalEvent> shown() const;
    // The user (empty without a workspace) followed by the last refresh in seconds (0 before one).
    QString loadKey() const;

    // Runs the automatic load now and again whenever the load key changes.
    void start();
    // Reads every event and has the store reschedule the reminders. Retry and the editors run it;
    // it ends early when a newer load replaces it.
    QCoro::Task<> load();
    // Deletes one event, then reloads; a failure goes to the error line. When no newer list
    // comes, the reminders are made again without the deleted event.
    QCoro::Task<> remove(PersonalEvent event);
    // Asks the store's reminder center for the notification permission; when granted, makes the
    // reminders again from the list the store's newest reminder run was made from (this
    // screen's accepted load, or a newer one). Without such a list the reminders stay as they
    // are. What became of it shows in the reminders' outcome, beside the button.
    QCoro::Task<> enableReminders();
    // What the last "Enable reminders" came to: that reminders are on, why they are not (a
    // refusal, a failed question or rescheduling), or nothing while it is asked or before. An
    // English source text where it is the screen's own, translated where it is shown.
    QString reminderOutcome() const { return permission; }
    // Writes the event's calendar file to `path` whole (or not at all) and opens it with the
    // desktop's default application; a failed write goes to the error line and opens nothing.
    bool exportEvent(const PersonalEvent& event, const QString& path);

    // The month grid's moves: a month back or forward, a day chosen, "Today".
    void move(int delta);
    void selectDay(const QDate& day);
    void today();

    // The opening of a file with its default application, replaceable in tests.
    std::function<bool(const QString& path)> openFile;

Q_SIGNALS:
    void eventsChanged();
    void dayChanged();
    void monthChanged();
    void errorChanged(const QString& error);
    void loadingChanged(bool loading);
    void removingChanged();
    void reminderOutcomeChanged();

private:
    friend struct PersonalCalendarFlows;

    QPointer<AppStore> owner;
    QList<PersonalEvent> loaded;
    CalendarDayIndex index;
    QDateTime selectedDay;
    QDate shownMonth;
    QString failure;
    QString permission;
    bool busy = true;
    QSet<QString> deleting;
    bool started = false;
    QString currentKey;
    KeyedLoad loads;

    void followKey();
    void setEvents(QList<PersonalEvent> events);
    void setError(const QString& text);
    void setReminderOutcome(const QString& text);
    void setLoading(bool value);
    void setRemoving(const QString& eventId, bool value);
};

// The texts of a row of the day list.
// All day, or the start (and, unless it mirrors a training session, " – " and the end) as times.
QString calendarTimeLine(const PersonalEvent& event, const QLocale& locale);
// One reminder: "One day before", "One week before", else "<n> minutes before".
QString calendarReminderLabel(qint64 minutes);
// The event's reminders in their order joined by " · "; empty without reminders.
QString calendarReminderLine(const PersonalEvent& event);
// "Team calendar" or "Imported", " · " and the source's name; empty without a source name.
QString calendarSourceLine(const PersonalEvent& event);

} // namespace kestrin
