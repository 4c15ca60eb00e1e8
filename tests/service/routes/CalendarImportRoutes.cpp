/*
 * Serves the demo's race-calendar import at one path: GET returns the user's team context and
 * earlier imports, and POST previews a document, commits reviewed rows as calendar events or
 * undoes an import. All state sits in one process-wide Routes value behind its mutex. Each entry
 * point locks it and calls load first, so the fixture is read once and read again only when the
 * demo's date shift changes. calendarImportEvents turns committed imports into the events each
 * user sees, while imports taken from the fixture appear only in the listing.
 */
#include "routes/CalendarImportRoutes.h"

#include "DemoRoutes.h"
#include "TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace kestrin::test {

namespace {

// Upper bound in bytes on a decoded document, 5 × 1024 × 1024, matching the 5 MB in preview's
// message.
constexpr qint64 documentLimit = 5'242'880;
// Most rows one commit accepts; a larger batch fails with 400 before any row is read.
constexpr qsizetype rowLimit = 1000;
const QStringList documentTypes = {"pdf", "xlsx", "docx", "csv", "tsv", "txt", "ics"};

// One import holds the events made from its rows, plus the keys of those rows, which later commits
// by the same owner use to skip repeats.
struct Import {
    QString id;
    QString owner;
    QString sourceName;
    double createdAt = 0;
    QString scope;
    QSet<QString> recipients;
    QString teamId;
    QJsonArray events;
    QSet<QString> duplicateKeys;
    bool fromFixture = false; // listed in the context only: the calendar fixture stays as it is
};

struct Routes {
    QMutex mutex;
    bool loaded = false;
    DemoDates dates; // the fixture's were moved by these
    QJsonObject fixture;
    QList<Import> imports; // oldest first
};

Routes& routes() {
    static Routes shared;
    return shared;
}

Reply ok(const QJsonObject& body = {}) {
    return Reply::json(QJsonValue(body));
}
Reply failure(int status, const QString& message) {
    return Reply::json(QJsonValue(QJsonObject{{"message", message}}), status);
}

// Two rows repeat each other when their trimmed, lower-cased titles and their raw date texts
// match: " Spring Cup " and "spring cup" on day D share the key "spring cup|D".
QString duplicateKey(const QJsonObject& row) {
    return row.value("title").toString().trimmed().toLower() + u'|' + row.value("date").toString();
}

// Only four, two and two digits joined by dashes pass, so a day written without leading zeros
// fails; a matching text that names no real day still gives an invalid QDate.
QDate strictDay(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return pattern.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

QString isoMs(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

// The calendar event of one imported row, or an error text.
std::optional<QJsonObject> eventOf(const QJsonObject& row, const QString& zone,
                                   const QJsonArray& reminders, const QString& sourceName,
                                   const QString& teamId, QString* error) {
    // error must point at a string, since every failing branch writes to it.
    const QDate first = strictDay(row.value("date").toString());
    const QString title = row.value("title").toString().trimmed();
    if (title.isEmpty()) {
        *error = QStringLiteral("Every race needs a name.");
        return std::nullopt;
    }
    if (!first.isValid()) {
        *error = QStringLiteral("%1 needs a start date (YYYY-MM-DD).").arg(title);
        return std::nullopt;
    }
    const QString endText = row.value("endDate").toString();
    // An empty endDate makes a one-day race; a present but malformed endDate, or one before the
    // start, fails the row.
    const QDate last = endText.isEmpty() ? first : strictDay(endText);
    if (!last.isValid() || last < first) {
        *error = QStringLiteral("%1 has a last day that cannot be read.").arg(title);
        return std::nullopt;
    }
    // Each call makes a new random id, so the same row gets a different id every time it is turned
    // into an event.
    QJsonObject event{{"id", "IMP-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                      {"title", title},
                      {"timeZone", zone},
                      {"kind", "competition"},
                      {"location", row.value("location").toString()},
                      {"notes", row.value("notes").toString()},
                      {"updatedAt", double(QDateTime::currentMSecsSinceEpoch())},
                      {"sourceName", sourceName},
                      {"reminders", reminders}};
    if (!reminders.isEmpty())
        event.insert("reminderMinutes", reminders.first());
    if (!teamId.isEmpty())
        event.insert("teamId", teamId);
    const QString time = row.value("time").toString();
    // Without a time the event is all-day, and endsAt is the day after the last one, so a race
    // from D to D+2 ends at D+3.
    if (time.isEmpty()) {
        event.insert("allDay", true);
        event.insert("startsAt", first.toString(Qt::ISODate));
        event.insert("endsAt", last.addDays(1).toString(Qt::ISODate));
        return event;
    }
    // A timed race lasts one hour from its start in the given zone, whatever its endDate says.
    const QTime start = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!start.isValid()) {
        *error = QStringLiteral("%1 has a start time that is not HH:mm.").arg(title);
        return std::nullopt;
    }
    const QDateTime begins(first, start, QTimeZone(zone.toUtf8()));
    event.insert("allDay", false);
    event.insert("startsAt", isoMs(begins));
    event.insert("endsAt", isoMs(begins.addSecs(3600)));
    return event;
}

// Reads the fixture on first use, and again (forgetting the imports made) for a demo whose dates
// are moved otherwise.
void load(Routes& state, const DemoDates& dates) {
    // The fixture is skipped only when it is already loaded with equal dates; otherwise the
    // imports made so far are dropped along with the old fixture.
    if (state.loaded && state.dates == dates)
        return;
    state.loaded = true;
    state.dates = dates;
    state.imports.clear();
    QFile file(kestrin::test::fixture(QStringLiteral("calendar-import.json")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("calendar-import.json cannot be read");
    // The whole fixture, including the imports' dates, is moved by dates before anything is read
    // from it.
    state.fixture = dates.moved(QJsonDocument::fromJson(file.readAll()).object());
    const QJsonObject earlier = state.fixture.value("imports").toObject();
    for (auto owner = earlier.begin(); owner != earlier.end(); ++owner) {
        for (const auto& value : owner.value().toArray()) {
            const QJsonObject entry = value.toObject();
            Import import;
            import.id = entry.value("id").toString();
            import.owner = owner.key();
            import.sourceName = entry.value("sourceName").toString();
            import.createdAt = entry.value("createdAt").toDouble();
            import.scope = entry.value("scope").toString();
            for (const auto& id : entry.value("recipients").toArray())
                import.recipients.insert(id.toString());
            // A team import takes its team from the owner's context in the fixture; an owner
            // without one leaves teamId empty.
            if (import.scope == u"team")
                import.teamId = state.fixture.value("contexts")
                                    .toObject()
                                    .value(import.owner)
                                    .toObject()
                                    .value("team")
                                    .toObject()
                                    .value("id")
                                    .toString();
            // Fixture rows become events in a fixed zone with fixed reminders; a row that eventOf
            // rejects is left out silently, and its key is not recorded.
            for (const auto& row : entry.value("rows").toArray()) {
                QString error;
                if (auto event = eventOf(row.toObject(), "Europe/Rome", QJsonArray{10080, 1440},
                                         import.sourceName, import.teamId, &error)) {
                    import.events.append(*event);
                    import.duplicateKeys.insert(duplicateKey(row.toObject()));
                }
            }
            import.fromFixture = true;
            state.imports.append(import);
        }
    }
}

// Returns the team and members from the fixture context, and the user's imports newest first by
// walking the list from its end, fixture imports included.
QJsonObject contextOf(const Routes& state, const QJsonObject& context, const QString& userId) {
    QJsonObject answer;
    if (context.contains("team"))
        answer.insert("team", context.value("team"));
    answer.insert("members", context.value("members"));
    QJsonArray imports;
    for (auto it = state.imports.crbegin(); it != state.imports.crend(); ++it) {
        if (it->owner == userId)
            imports.append(QJsonObject{{"id", it->id},
                                       {"sourceName", it->sourceName},
                                       {"eventCount", it->events.size()},
                                       {"createdAt", it->createdAt}});
    }
    answer.insert("imports", imports);
    return answer;
}

// Checks the upload but never parses it: an upload that passes the checks is answered with the
// fixture's rows, moved to the requested season.
Reply preview(const Routes& state, const QJsonObject& body) {
    const QString name = body.value("name").toString();
    // AbortOnBase64DecodingErrors makes bad base64 fail the decode; the check below catches that
    // along with an empty name or an empty result.
    const QByteArray data = body.value("data").toString().toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    if (name.isEmpty() || !decoded || decoded.decoded.isEmpty())
        return failure(400, QStringLiteral("The document is empty or could not be read."));
    if (decoded.decoded.size() > documentLimit)
        return failure(413, QStringLiteral("Choose a file up to 5 MB."));
    // section(u'.', -1) is the text after the last dot, or the whole name when it has no dot.
    if (!documentTypes.contains(name.section(u'.', -1).toLower()))
        return failure(415, QStringLiteral("This type of document cannot be read. Use PDF, "
                                           "Excel, Word, CSV, TXT or ICS."));
    const qint64 season = body.value("season").toInteger();
    // A season sent as a string fails isDouble and is refused even when it spells a valid year.
    if (!body.value("season").isDouble() || season < 2000 || season > 2100)
        return failure(400, QStringLiteral("Enter the year in which the season starts."));
    const QString zone = body.value("timeZone").toString();
    if (!QTimeZone::isTimeZoneIdAvailable(zone.toUtf8()))
        return failure(400, QStringLiteral("The time zone is not known."));

    // The fixture's season, moved to the one asked for.
    const int shift = int(season - state.fixture.value("season").toInteger());
    const auto moved = [shift](const QString& day) {
        const QDate date = strictDay(day);
        return date.isValid() ? date.addYears(shift).toString(Qt::ISODate) : day;
    };
    QJsonArray rows;
    for (const auto& value : state.fixture.value("rows").toArray()) {
        QJsonObject row = value.toObject();
        row.insert("date", moved(row.value("date").toString()));
        row.insert("endDate", moved(row.value("endDate").toString()));
        rows.append(row);
    }
    return ok({{"rows", rows},
               {"warnings", state.fixture.value("warnings")},
               {"sourceName", name},
               {"season", season},
               {"timeZone", zone}});
}

// Turns reviewed rows into one new import; nothing is stored unless every non-repeated row
// converts and at least one row is added.
Reply commit(Routes& state, const QJsonObject& context, const QString& userId,
             const QJsonObject& body) {
    if (!body.value("reviewed").toBool())
        return failure(400, QStringLiteral("Confirm that you checked the races against the "
                                           "document."));
    const QJsonArray rows = body.value("rows").toArray();
    if (rows.isEmpty())
        return failure(400, QStringLiteral("Select at least one race."));
    if (rows.size() > rowLimit)
        return failure(400, QStringLiteral("Import at most 1,000 races at a time."));
    const QString zone = body.value("timeZone").toString();
    if (!QTimeZone::isTimeZoneIdAvailable(zone.toUtf8()))
        return failure(400, QStringLiteral("The time zone is not known."));
    QList<qint64> minutes;
    // Any reminder that is not a number, or is negative, fails the whole commit.
    for (const auto& value : body.value("reminders").toArray()) {
        if (!value.isDouble() || value.toInteger() < 0)
            return failure(400, QStringLiteral("The reminders cannot be read."));
        minutes.append(value.toInteger());
    }
    // The reminders are sorted in descending order and then deduplicated, so [1440, 10080, 1440]
    // becomes [10080, 1440] and the largest reminder becomes each event's reminderMinutes.
    std::sort(minutes.begin(), minutes.end(), std::greater<>());
    minutes.erase(std::unique(minutes.begin(), minutes.end()), minutes.end());
    QJsonArray reminders;
    for (const auto value : minutes)
        reminders.append(value);

    Import import;
    import.id = "imp-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    import.owner = userId;
    import.sourceName = body.value("sourceName").toString();
    import.createdAt = double(QDateTime::currentMSecsSinceEpoch());
    import.scope = body.value("scope").toString();
    // Team scope needs a team in the caller's context; a user with no fixture context gets an
    // empty object here and so a 403.
    if (import.scope == u"team") {
        const QString teamId = context.value("team").toObject().value("id").toString();
        if (teamId.isEmpty())
            return failure(403, QStringLiteral("Only team staff can share races with members."));
        QSet<QString> members;
        for (const auto& member : context.value("members").toArray())
            members.insert(member.toObject().value("id").toString());
        for (const auto& id : body.value("recipients").toArray())
            import.recipients.insert(id.toString());
        if (import.recipients.isEmpty())
            return failure(400, QStringLiteral("Choose the members who will see these events."));
        // QSet::contains with a set checks that every recipient is among the team's member ids.
        if (!members.contains(import.recipients))
            return failure(403, QStringLiteral("Some recipients are not members of your team."));
        import.teamId = teamId;
    } else if (import.scope != u"personal") {
        return failure(400, QStringLiteral("Choose a calendar for the events."));
    }

    // Repeats are checked against all of this user's earlier imports, those from the fixture
    // included.
    QSet<QString> existing;
    for (const auto& earlier : std::as_const(state.imports)) {
        if (earlier.owner == userId)
            existing.unite(earlier.duplicateKeys);
    }
    int skipped = 0;
    for (const auto& value : rows) {
        const QJsonObject row = value.toObject();
        const QString key = duplicateKey(row);
        // A row that repeats an earlier import, or an earlier row of this batch, is counted as
        // skipped instead of failing the commit.
        if (existing.contains(key) || import.duplicateKeys.contains(key)) {
            ++skipped;
            continue;
        }
        QString error;
        const auto event = eventOf(row, zone, reminders, import.sourceName, import.teamId, &error);
        // A single unreadable row fails the commit with its message, and the events made before it
        // are discarded with the local import.
        if (!event)
            return failure(400, error);
        import.events.append(*event);
        import.duplicateKeys.insert(key);
    }
    const qsizetype added = import.events.size();
    QJsonObject result{{"added", added}, {"skipped", skipped}};
    // An import whose rows were all skipped is not stored and gets no importId, so it cannot be
    // undone.
    if (added > 0) {
        result.insert("importId", import.id);
        state.imports.append(import);
    }
    return ok(result);
}

// Removes the caller's import with that id, even one from the fixture, which also frees its rows
// for re-import; another user's id gets a 404 as if it were unknown.
Reply undo(Routes& state, const QString& userId, const QJsonObject& body) {
    const QString id = body.value("importId").toString();
    for (qsizetype i = 0; i < state.imports.size(); ++i) {
        if (state.imports.at(i).id == id && state.imports.at(i).owner == userId) {
            state.imports.removeAt(i);
            return ok();
        }
    }
    return failure(404, QStringLiteral("This import no longer exists."));
}

} // namespace

// Returns nullopt for other paths so that the caller can try further routes; the lock is held for
// the whole request.
std::optional<Reply> calendarImportRoute(const QString& userId, const RecordedRequest& request,
                                         const DemoDates& dates) {
    if (request.path != "/api/calendar/import")
        return std::nullopt;
    Routes& state = routes();
    QMutexLocker lock(&state.mutex);
    load(state, dates);
    const QJsonValue context = state.fixture.value("contexts").toObject().value(userId);
    // A user without a context in the fixture gets the JSON literal null rather than an empty
    // object.
    if (request.method == "GET")
        return context.isObject() ? ok(contextOf(state, context.toObject(), userId))
                                  : Reply::json(QByteArray("null"));
    if (request.method != "POST")
        return failure(405, QStringLiteral("Use GET or POST."));
    const QJsonObject body = request.json();
    const QString action = body.value("action").toString();
    if (action == u"preview")
        return preview(state, body);
    if (action == u"commit")
        return commit(state, context.toObject(), userId, body);
    if (action == u"undo")
        return undo(state, userId, body);
    return failure(400, QStringLiteral("The import request has no known action."));
}

// A user sees their own personal imports, plus team imports that list them as a recipient, marked
// readOnly unless the user owns them; the owner of a team import sees its events only when listed
// as a recipient.
QJsonArray calendarImportEvents(const QString& userId, const DemoDates& dates) {
    Routes& state = routes();
    QMutexLocker lock(&state.mutex);
    load(state, dates);
    QJsonArray events;
    for (const auto& import : std::as_const(state.imports)) {
        if (import.fromFixture)
            continue;
        const bool own = import.owner == userId && import.scope != u"team";
        const bool shared = import.scope == u"team" && import.recipients.contains(userId);
        if (!own && !shared)
            continue;
        for (const auto& value : import.events) {
            QJsonObject event = value.toObject();
            if (shared && import.owner != userId)
                event.insert("readOnly", true);
            events.append(event);
        }
    }
    return events;
}

// Clears everything, so the next route call or event listing reads the fixture again, whatever the
// dates.
void resetCalendarImports() {
    Routes& state = routes();
    QMutexLocker lock(&state.mutex);
    state.loaded = false;
    state.fixture = {};
    state.imports.clear();
}

namespace {

// The demo's import answers for the signed-in user (the imports live in this file's memory).
class CalendarImportRoutes final : public DemoRoutes {
public:
    // Passes the demo state's dates through, so a change of the demo's shift reloads the fixture
    // and drops the imports made so far.
    std::optional<Reply> handle(const RecordedRequest& request, const QString& userId,
                                DemoState& state) override {
        return calendarImportRoute(userId, request, state.dates);
    }
};

} // namespace

KESTRIN_DEMO_ROUTES(CalendarImportRoutes)

} // namespace kestrin::test
