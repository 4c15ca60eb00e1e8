// The personal calendar: the events of each user (their own, a team's, imported ones and the
// mirrors of planned training sessions), and their changes.
#include "DemoRoutes.h"
#include "routes/CalendarImportRoutes.h"

namespace kestrin::test {

namespace {

// Seeds each user's events from the fixture into state.calendars and serves /api/calendar: a GET
// lists them with imported events appended, and any POST applies one change through change().
class CalendarRoutes final : public DemoRoutes {
public:
    QString fixture() const override { return QStringLiteral("calendar.json"); }

    // Each key of the fixture's "events" object is a user id; its array replaces whatever that
    // user held.
    void load(const QJsonObject& fixture, DemoState& state) override {
        const auto events = fixture.value("events").toObject();
        for (auto it = events.begin(); it != events.end(); ++it)
            state.calendars.insert(it.key(), it.value().toArray());
    }

    std::optional<Reply> handle(const RecordedRequest& request, const QString& userId,
                                DemoState& state) override {
        if (request.path != "/api/calendar")
            return std::nullopt;
        if (request.method == "POST")
            return change(userId, request.json(), state);
        // The user's own events, then those that imports still in place put there.
        QJsonArray events = state.calendars.value(userId);
        for (const auto& imported : calendarImportEvents(userId, state.dates))
            events.append(imported);
        return demo::ok({{"events", events}});
    }

private:
    // Looks the event up by id in the user's stored events, applies "save", "delete" or
    // "reminders", then writes the whole array back.
    static Reply change(const QString& userId, const QJsonObject& change, DemoState& state) {
        const QString action = change.value("action").toString();
        auto events = state.calendars.value(userId);
        const QString id = action == "save"
                               ? change.value("event").toObject().value("id").toString()
                               : change.value("id").toString();
        qsizetype index = -1;
        // There is no break: with duplicate ids the last match is the one changed.
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (events[i].toObject().value("id").toString() == id)
                index = i;
        }
        // Only save and delete are refused on a read-only event; a "reminders" change still goes
        // through.
        if (index >= 0 && (action == "save" || action == "delete") &&
            events[index].toObject().value("readOnly").toBool())
            return demo::failure(403,
                                 QStringLiteral("Only the team's coaches can change this event."));
        if (action == "save") {
            auto event = change.value("event").toObject();
            // The payload's reminders are the event's defaults; the user's own choice, once
            // made, stays. What the payload never carries stays as it was.
            const auto before = index >= 0 ? events[index].toObject() : QJsonObject();
            // Example: a save carrying reminders [10] onto an event whose user set [30] earlier
            // stores defaultReminders [10] and keeps reminders [30].
            event.insert("defaultReminders", event.value("reminders"));
            if (before.value("ownReminders").toBool()) {
                event.insert("reminders", before.value("reminders"));
                event.insert("ownReminders", true);
            }
            for (const char* kept :
                 {"trainingSessionId", "canManageTraining", "sourceName", "teamId", "readOnly"}) {
                if (before.contains(kept))
                    event.insert(kept, before.value(kept));
            }
            event.insert("updatedAt", demo::nowMs());
            // A save whose id matches nothing, including an empty id, appends a new event.
            if (index < 0)
                events.append(event);
            else
                events[index] = event;
        } else if (action == "delete" && index >= 0) {
            events.removeAt(index);
        } else if (action == "reminders" && index >= 0) {
            auto event = events[index].toObject();
            event.insert("reminders", change.value("reminders"));
            event.insert("ownReminders", true);
            events[index] = event;
        } else if (index < 0) {
            return demo::failure(404, QStringLiteral("This event no longer exists."));
        }
        state.calendars.insert(userId, events);
        return demo::ok();
    }
};

} // namespace

KESTRIN_DEMO_ROUTES(CalendarRoutes)

} // namespace kestrin::test
