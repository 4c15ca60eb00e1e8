#pragma once

#include "calendar/model/PersonalEvent.h"
#include "state/KeyedLoad.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

namespace kestrin {

class AppStore;

// The "Coming up" card's state: the next events and whether the last load failed. It loads when
// started and again for every new refresh of the store (a keyed load: the newer run cancels the
// one under way), hands each accepted list to the store's reminder scheduling, and drops what
// arrives after the account or the user changed. Main thread only.
class UpcomingCalendarController : public QObject {
    Q_OBJECT
public:
    explicit UpcomingCalendarController(AppStore* store, QObject* parent = nullptr);
    ~UpcomingCalendarController() override;

    const QList<PersonalEvent>& events() const { return upcoming; }
    bool failed() const { return error; }
    // A load is under way.
    bool loading() const { return loads.running(); }

    // Loads now and after every new refresh of the store.
    void start();

Q_SIGNALS:
    void changed();

private:
    QPointer<AppStore> owner;
    QList<PersonalEvent> upcoming;
    bool error = false;
    bool started = false;
    KeyedLoad loads;

    void reload();
};

// The events that have not ended at `now`, by start (equal starts in the given order), the
// first three.
QList<PersonalEvent> upcomingCalendarEvents(const QList<PersonalEvent>& events,
                                            const QDateTime& now);

} // namespace kestrin
