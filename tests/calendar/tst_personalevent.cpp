/*
 * Checks how the calendar model reads, derives and serialises personal events, and how the four
 * calendar requests go over the wire. A shared JSON fixture is decoded through the json helpers,
 * then changed field by field so each case isolates one rule: date parsing in an event or device
 * zone, the start/end fallback, the merging of reminder fields, the eleven-key payload and strict
 * decoding. The request test registers canned replies on a local server object for GET and POST
 * /api/calendar, runs the calls through test::finish or test::failing, and inspects the recorded
 * bodies. All zone-dependent results assume the New York zone set in initTestCase.
 */
#include "CalendarTestSupport.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "calendar/model/CalendarKindColor.h"
#include "calendar/model/CalendarRequests.h"
#include "calendar/model/PersonalEvent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrin;

namespace {

// A valid base event that tests copy and edit, so the date expectations below rely on its allDay
// false and its Rome zone.
QJsonObject eventJson() {
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("E1")},
        {QStringLiteral("title"), QStringLiteral("Giant slalom")},
        {QStringLiteral("startsAt"), QStringLiteral("2026-03-05T08:00:00.000Z")},
        {QStringLiteral("endsAt"), QStringLiteral("2026-03-05T12:00:00.000Z")},
        {QStringLiteral("allDay"), false},
        {QStringLiteral("timeZone"), QStringLiteral("Europe/Rome")},
        {QStringLiteral("kind"), QStringLiteral("competition")},
        {QStringLiteral("location"), QStringLiteral("Passo Tonale")},
        {QStringLiteral("notes"), QString()},
        {QStringLiteral("updatedAt"), 1767225600000.5},
    };
}

// Throws json::DecodeError on rejected input, as decodingIsStrict shows; here it is used only on
// objects expected to decode.
PersonalEvent decoded(const QJsonObject& object) {
    return json::decode<PersonalEvent>(object);
}

// Prints instants in UTC with milliseconds so comparisons do not depend on the zone a QDateTime
// carries, and renders an absent value as "none" so failures compare as text.
QString utc(const std::optional<QDateTime>& instant) {
    return instant ? instant->toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("none");
}

} // namespace

class PersonalEventTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The device's zone for every case below; no test depends on the machine's own.
        qputenv("TZ", "America/New_York");
    }

    // Date-only text means midnight in the given zone, or in the device zone when the name is
    // unknown, empty or not a plain zone id; timestamps need fractional seconds and a Z or a colon
    // offset.
    void calendarDateReadsDaysAndTimestamps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("expected");
        const QString rome = QStringLiteral("Europe/Rome");
        // Rome is UTC+1 in early March, so local midnight on the 5th is 23:00 UTC on the 4th.
        QTest::newRow("day in its zone") << "2026-03-05" << rome << "2026-03-04T23:00:00.000Z";
        // The device zone, New York, is still UTC-5 on 5 March, so midnight becomes 05:00 UTC.
        QTest::newRow("day, unknown zone: device") << "2026-03-05"
                                                   << "Nowhere/Zone"
                                                   << "2026-03-05T05:00:00.000Z";
        QTest::newRow("day, empty zone: device") << "2026-03-05"
                                                 << ""
                                                 << "2026-03-05T05:00:00.000Z";
        // A relative path that names a real zone file is still refused, so the result is device
        // midnight, not Tokyo midnight.
        QTest::newRow("day, zone as a path: device") << "2026-03-05"
                                                     << "../../../usr/share/zoneinfo/Asia/Tokyo"
                                                     << "2026-03-05T05:00:00.000Z";
        // Santiago's clocks jump from 00:00 to 01:00 on this day; the parse lands on the first
        // instant that exists, 01:00 at UTC-3, which is 04:00 UTC.
        QTest::newRow("day, zone skipping midnight") << "2026-09-06"
                                                     << "America/Santiago"
                                                     << "2026-09-06T04:00:00.000Z";
        // Impossible calendar dates yield no value rather than rolling over into the next month.
        QTest::newRow("no such day") << "2026-02-30" << rome << "none";
        QTest::newRow("no such month") << "2026-13-01" << rome << "none";
        QTest::newRow("other separators") << "2026/03/05" << rome << "none";
        // Exactly ten characters, but with a one-digit month and a trailing blank, so length alone
        // does not select the date-only path.
        QTest::newRow("ten characters, not a day") << "2026-3-05 " << rome << "none";
        QTest::newRow("milliseconds, Z")
            << "2026-03-05T08:00:00.000Z" << rome << "2026-03-05T08:00:00.000Z";
        QTest::newRow("one fraction digit")
            << "2026-03-05T08:00:00.5Z" << rome << "2026-03-05T08:00:00.500Z";
        // Digits past the third are truncated, not rounded: .123456 gives .123.
        QTest::newRow("microseconds")
            << "2026-03-05T08:00:00.123456Z" << rome << "2026-03-05T08:00:00.123Z";
        QTest::newRow("offset east")
            << "2026-03-05T08:00:00.000+01:00" << rome << "2026-03-05T07:00:00.000Z";
        QTest::newRow("offset west")
            << "2026-03-05T08:00:00.000-05:30" << rome << "2026-03-05T13:30:00.000Z";
        // A timestamp with no fraction is rejected, even though it is otherwise valid ISO 8601.
        QTest::newRow("no fractional seconds") << "2026-03-05T08:00:00Z" << rome << "none";
        QTest::newRow("no zone designator") << "2026-03-05T08:00:00.000" << rome << "none";
        QTest::newRow("blank for T") << "2026-03-05 08:00:00.000Z" << rome << "none";
        QTest::newRow("hour 25") << "2026-03-05T25:00:00.000Z" << rome << "none";
        QTest::newRow("offset without colon") << "2026-03-05T08:00:00.000+0100" << rome << "none";
        QTest::newRow("empty") << "" << rome << "none";
        QTest::newRow("words") << "tomorrow" << rome << "none";
    }
    void calendarDateReadsDaysAndTimestamps() {
        QFETCH(QString, text);
        QFETCH(QString, zone);
        QFETCH(QString, expected);
        QCOMPARE(utc(calendarDate(text, zone)), expected);
    }

    // start and end read date-only text in the event's own zone unless allDay is set, and each
    // becomes distantPast when its text cannot be read.
    void startAndEndFollowAllDayAndFallBackToTheDistantPast() {
        auto object = eventJson();
        object[QStringLiteral("startsAt")] = QStringLiteral("2026-03-05");
        object[QStringLiteral("endsAt")] = QStringLiteral("2026-03-06");
        const auto timed = decoded(object);
        QCOMPARE(utc(timed.start()), QStringLiteral("2026-03-04T23:00:00.000Z"));
        QCOMPARE(utc(timed.end()), QStringLiteral("2026-03-05T23:00:00.000Z"));
        // With allDay on, the same date ignores Rome and uses the device zone: New York midnight,
        // which is 05:00 UTC.
        object[QStringLiteral("allDay")] = true;
        QCOMPARE(utc(decoded(object).start()), QStringLiteral("2026-03-05T05:00:00.000Z"));

        // This start has no fraction, so it is unreadable under the rules above, and so is "soon".
        object[QStringLiteral("startsAt")] = QStringLiteral("2026-03-05T08:00:00Z");
        object[QStringLiteral("endsAt")] = QStringLiteral("soon");
        const auto unreadable = decoded(object);
        QCOMPARE(unreadable.start(), distantPast());
        QCOMPARE(unreadable.end(), distantPast());
        // distantPast is midnight UTC on 1 January of year 1.
        QCOMPARE(utc(distantPast()), QStringLiteral("0001-01-01T00:00:00.000Z"));
    }

    // A non-empty reminders list is used as given, duplicates and negatives included; otherwise
    // the single reminderMinutes value, if present, becomes a one-element list.
    void effectiveReminders_data() {
        QTest::addColumn<QJsonValue>("reminders");
        QTest::addColumn<QJsonValue>("reminderMinutes");
        QTest::addColumn<QList<qint64>>("expected");
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("empty list: the single value")
            << QJsonValue(QJsonArray{}) << QJsonValue(30) << QList<qint64>{30};
        QTest::newRow("list wins, order kept")
            << QJsonValue(QJsonArray{1440, 60}) << QJsonValue(30) << QList<qint64>{1440, 60};
        QTest::newRow("every value passes")
            << QJsonValue(QJsonArray{0, -15, 0}) << absent << QList<qint64>{0, -15, 0};
        // A JSON null list counts as empty.
        QTest::newRow("null list: the single value")
            << QJsonValue(QJsonValue::Null) << QJsonValue(15) << QList<qint64>{15};
        QTest::newRow("neither") << absent << absent << QList<qint64>{};
    }
    // An undefined value in the data row means the key is left out of the object entirely, which
    // differs from a JSON null.
    void effectiveReminders() {
        QFETCH(QJsonValue, reminders);
        QFETCH(QJsonValue, reminderMinutes);
        QFETCH(QList<qint64>, expected);
        auto object = eventJson();
        if (!reminders.isUndefined())
            object[QStringLiteral("reminders")] = reminders;
        if (!reminderMinutes.isUndefined())
            object[QStringLiteral("reminderMinutes")] = reminderMinutes;
        QCOMPARE(decoded(object).effectiveReminders(), expected);
    }

    // Extra keys such as trainingSessionId, defaultReminders and teamId are dropped, and so is
    // updatedAt; the expected list is alphabetical because QJsonObject::keys returns its keys
    // sorted.
    void payloadHoldsExactlyTheElevenEntries() {
        auto object = eventJson();
        object[QStringLiteral("trainingSessionId")] = QStringLiteral("T1");
        object[QStringLiteral("defaultReminders")] = QJsonArray{60};
        object[QStringLiteral("teamId")] = QStringLiteral("team-1");
        const auto withoutMinutes = decoded(object).payload();
        QCOMPARE(withoutMinutes.keys(),
                 (QStringList{"allDay", "endsAt", "id", "kind", "location", "notes",
                              "reminderMinutes", "reminders", "startsAt", "timeZone", "title"}));
        // A missing reminderMinutes is written as an explicit null rather than left out.
        QVERIFY(withoutMinutes.value(QStringLiteral("reminderMinutes")).isNull());
        QCOMPARE(withoutMinutes.value(QStringLiteral("reminders")), QJsonValue(QJsonArray{}));
        QCOMPARE(withoutMinutes.value(QStringLiteral("allDay")), QJsonValue(false));
        QCOMPARE(withoutMinutes.value(QStringLiteral("title")), QJsonValue("Giant slalom"));

        // The payload carries the effective reminder list: with an empty list and minutes set to
        // 15, reminders becomes [15].
        object[QStringLiteral("reminderMinutes")] = 15;
        const auto withMinutes = decoded(object).payload();
        QCOMPARE(withMinutes.value(QStringLiteral("reminderMinutes")), QJsonValue(15));
        QCOMPARE(withMinutes.value(QStringLiteral("reminders")), QJsonValue(QJsonArray{15}));
    }

    // Required fields must be present with the right JSON type; teamId and readOnly are optional,
    // readOnly may be null, kind accepts unknown strings, and minutes must be whole numbers.
    void decodingIsStrict_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("decodes");
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("no notes") << "notes" << absent << false;
        QTest::newRow("null title") << "title" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("allDay as text") << "allDay" << QJsonValue("true") << false;
        QTest::newRow("no updatedAt") << "updatedAt" << absent << false;
        QTest::newRow("no teamId") << "teamId" << absent << true;
        QTest::newRow("null readOnly") << "readOnly" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("readOnly as text") << "readOnly" << QJsonValue("yes") << false;
        QTest::newRow("a reminder as text")
            << "reminders" << QJsonValue(QJsonArray{10, "20"}) << false;
        QTest::newRow("fractional minutes") << "reminderMinutes" << QJsonValue(2.5) << false;
        QTest::newRow("another kind") << "kind" << QJsonValue("race") << true;
    }
    void decodingIsStrict() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        auto event = eventJson();
        if (value.isUndefined())
            event.remove(key);
        else
            event[key] = value;
        // The edited event sits second, behind a valid one, so a rejection shows that one bad
        // element fails the whole document instead of being skipped.
        const QJsonObject list{{QStringLiteral("events"), QJsonArray{eventJson(), event}}};
        const auto bytes = QJsonDocument(list).toJson();
        bool succeeded = true;
        try {
            const auto events = json::decodeDocument<PersonalEvents>(bytes);
            QCOMPARE(events.events.size(), 2);
        } catch (const json::DecodeError&) {
            succeeded = false;
        }
        QCOMPARE(succeeded, decodes);
        // A document with no events key is rejected as well.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<PersonalEvents>("{}"));
    }

    // Only competition and training map to a colour; every other kind, the empty string included,
    // gives no colour.
    void kindColours() {
        QCOMPARE(calendarKindColor(QStringLiteral("competition")), calendarRaceGreen);
        QCOMPARE(calendarKindColor(QStringLiteral("training")), calendarTrainingPurple);
        for (const auto* kind : {"meeting", "personal", "race", ""})
            QVERIFY(!calendarKindColor(QString::fromLatin1(kind)));
        QCOMPARE((std::array{calendarRaceGreen.red8(), calendarRaceGreen.green8(),
                             calendarRaceGreen.blue8()}),
                 (std::array{110, 219, 150}));
        QCOMPARE((std::array{calendarTrainingPurple.red8(), calendarTrainingPurple.green8(),
                             calendarTrainingPurple.blue8()}),
                 (std::array{196, 151, 242}));
    }

    void theFourRequestsOnTheCalendar() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        auto second = eventJson();
        second[QStringLiteral("id")] = QStringLiteral("E2");
        second[QStringLiteral("kind")] = QStringLiteral("race");
        standIn.on("GET", "/api/calendar",
                   test::Reply::json(QJsonObject{{"events", QJsonArray{eventJson(), second}}}), 1);
        // The second event's kind, race, is accepted here as it is in decodingIsStrict.
        const auto list = test::finish(listPersonalEvents(api));
        QCOMPARE(list.events.size(), 2);
        QCOMPARE(list.events.at(1).id, QStringLiteral("E2"));

        // Changes accept any JSON answer.
        standIn.on("POST", "/api/calendar", test::Reply::json(QByteArray("null")), 1);
        standIn.on("POST", "/api/calendar", test::Reply::json(QByteArray("[]")), 1);
        standIn.on("POST", "/api/calendar", test::Reply::json(QByteArray("{}")), 1);
        const auto event = list.events.first();
        test::finish(savePersonalEvent(api, event));
        test::finish(deletePersonalEvent(api, QStringLiteral("E2")));
        test::finish(setPersonalEventReminders(api, QStringLiteral("E1"), {10, 1440, 0, 60}));
        const auto posts = standIn.requests("POST", "/api/calendar");
        QCOMPARE(posts.size(), 3);
        // The save body nests the event's payload, so the eleven-key rules above also define what
        // is sent.
        QCOMPARE(posts.at(0).json(), (QJsonObject{{"action", "save"}, {"event", event.payload()}}));
        QCOMPARE(posts.at(1).json(), (QJsonObject{{"action", "delete"}, {"id", "E2"}}));
        // The reminder list goes out sorted from largest to smallest: 10, 1440, 0, 60 is sent as
        // 1440, 60, 10, 0.
        QCOMPARE(posts.at(2).json(), (QJsonObject{{"action", "reminders"},
                                                  {"id", "E1"},
                                                  {"reminders", QJsonArray{1440, 60, 10, 0}}}));

        // The client's errors reach the caller unchanged.
        standIn.on("POST", "/api/calendar",
                   test::Reply::json(QJsonObject{{"error", "Event not found."}}, 404), 1);
        // A 404 answer with an error field comes back as an APIError that carries the status and
        // the error text.
        const auto missing =
            test::as<APIError>(test::failing(deletePersonalEvent(api, QStringLiteral("E9"))));
        QVERIFY(missing);
        QCOMPARE(missing->status, 404);
        QCOMPARE(missing->message, QStringLiteral("Event not found."));
        // An answer without events fails decoding and is reported as an APIError with status 0,
        // not as a json::DecodeError.
        standIn.on("GET", "/api/calendar", test::Reply::json(QJsonObject{{"items", QJsonArray{}}}));
        const auto malformed = test::as<APIError>(test::failing(listPersonalEvents(api)));
        QVERIFY(malformed);
        QCOMPARE(malformed->status, 0);
    }
};

// Runs without a GUI application object; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(PersonalEventTest)
#include "tst_personalevent.moc"
