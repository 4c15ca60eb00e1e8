#include "CalendarTestSupport.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "calendar/model/CalendarImportRecords.h"
#include "calendar/model/CalendarImportRequests.h"
#include "routes/CalendarImportRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrin;

namespace {

// Builds a valid race row with all nine keys. The empty endDate and time strings are accepted as
// values, and the warnings array is present but empty.
QJsonObject rowJson(const QString& key) {
    return QJsonObject{{"key", key},
                       {"title", "Coppa Friuli · Slalom"},
                       {"date", "2026-12-05"},
                       {"endDate", ""},
                       {"time", ""},
                       {"location", "Sella Nevea"},
                       {"notes", "Pista Canin"},
                       {"source", "Page 1, row 3"},
                       {"warnings", QJsonArray{}}};
}

// Wraps rows in a valid preview object whose season is a whole number; the fractional-season case
// breaks exactly that field.
QJsonObject previewJson(const QJsonArray& rows) {
    return QJsonObject{{"rows", rows},
                       {"warnings", QJsonArray{"Numeric dates were read in day/month order."}},
                       {"sourceName", "calendar.pdf"},
                       {"season", 2026},
                       {"timeZone", "Europe/Rome"}};
}

// A valid context with a named team, one member who has a role, and one earlier import whose
// eventCount is a number and whose createdAt is a double.
QJsonObject contextJson() {
    return QJsonObject{{"team", QJsonObject{{"id", "team-1"}, {"name", "Sci Club Valbruna"}}},
                       {"members", QJsonArray{QJsonObject{{"id", "u-1"},
                                                          {"name", "Giulia Rossi"},
                                                          {"category", "Allievi"},
                                                          {"role", "athlete"}}}},
                       {"imports", QJsonArray{QJsonObject{{"id", "imp-1"},
                                                          {"sourceName", "December.pdf"},
                                                          {"eventCount", 3},
                                                          {"createdAt", 1795500000000.0}}}}};
}

// Serializes the value to JSON bytes through QVariant, because decodeDocument takes a document
// rather than a value. Only json::DecodeError counts as a refusal; any other exception escapes the
// test.
template <class T> bool decodesAs(const QJsonValue& value) {
    try {
        json::decodeDocument<T>(QJsonDocument::fromVariant(value.toVariant()).toJson());
        return true;
    } catch (const json::DecodeError&) {
        return false;
    }
}

// Decodes a row that differs from rowJson only in its title. The lambda is called at once, so the
// edited object is the decode argument.
CalendarImportRace race(const QString& key, const QString& title) {
    return json::decode<CalendarImportRace>([&] {
        auto row = rowJson(key);
        row["title"] = title;
        return row;
    }());
}

} // namespace

class CalendarImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clears the shared import store before each test function, so imports committed by one test
    // are not seen by the next.
    void init() { test::resetCalendarImports(); }

    // Each row names the record type to decode, the JSON to try, and whether decoding must
    // succeed. The cases pin the decoder's rules. A row must carry warnings, each warning must be
    // a string, its title may not be null and its season must be whole. A context's team may be
    // null or absent, but a present team needs a name; imports are required, eventCount must be a
    // number and members need a role. A result may omit or null importId but not skipped.
    void decodingIsStrictAtEveryDepth_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("decodes");
        auto noWarnings = rowJson("a");
        noWarnings.remove("warnings");
        auto numberWarning = rowJson("a");
        numberWarning["warnings"] = QJsonArray{"ok", 3};
        auto nullTitle = rowJson("a");
        nullTitle["title"] = QJsonValue::Null;
        auto fractionalSeason = previewJson({rowJson("a")});
        fractionalSeason["season"] = 2025.5;
        QTest::newRow("preview") << "preview" << QJsonValue(previewJson({rowJson("a")})) << true;
        // Only the second of the two rows lacks warnings, so the strictness must reach every array
        // element, not just the first.
        QTest::newRow("row without warnings")
            << "preview" << QJsonValue(previewJson({rowJson("a"), noWarnings})) << false;
        QTest::newRow("a warning that is a number")
            << "preview" << QJsonValue(previewJson({numberWarning})) << false;
        QTest::newRow("null title") << "preview" << QJsonValue(previewJson({nullTitle})) << false;
        QTest::newRow("fractional season") << "preview" << QJsonValue(fractionalSeason) << false;

        auto nullTeam = contextJson();
        nullTeam["team"] = QJsonValue::Null;
        auto noTeam = contextJson();
        noTeam.remove("team");
        auto noImports = contextJson();
        noImports.remove("imports");
        auto textCount = contextJson();
        textCount["imports"] = QJsonArray{QJsonObject{
            {"id", "imp-1"}, {"sourceName", "x"}, {"eventCount", "3"}, {"createdAt", 1}}};
        auto teamWithoutName = contextJson();
        teamWithoutName["team"] = QJsonObject{{"id", "team-1"}};
        auto memberWithoutRole = contextJson();
        memberWithoutRole["members"] =
            QJsonArray{QJsonObject{{"id", "u-1"}, {"name", "Giulia"}, {"category", ""}}};
        QTest::newRow("context") << "context" << QJsonValue(contextJson()) << true;
        QTest::newRow("team null") << "context" << QJsonValue(nullTeam) << true;
        QTest::newRow("no team") << "context" << QJsonValue(noTeam) << true;
        QTest::newRow("no imports") << "context" << QJsonValue(noImports) << false;
        QTest::newRow("count as text") << "context" << QJsonValue(textCount) << false;
        QTest::newRow("team without a name") << "context" << QJsonValue(teamWithoutName) << false;
        QTest::newRow("member without a role")
            << "context" << QJsonValue(memberWithoutRole) << false;

        QTest::newRow("result") << "result"
                                << QJsonValue(QJsonObject{
                                       {"added", 12}, {"skipped", 3}, {"importId", "imp-2"}})
                                << true;
        QTest::newRow("result without id")
            << "result" << QJsonValue(QJsonObject{{"added", 12}, {"skipped", 3}}) << true;
        QTest::newRow("result with a null id")
            << "result"
            << QJsonValue(QJsonObject{{"added", 1}, {"skipped", 0}, {"importId", QJsonValue::Null}})
            << true;
        QTest::newRow("result without skipped")
            << "result" << QJsonValue(QJsonObject{{"added", 12}}) << false;
    }
    void decodingIsStrictAtEveryDepth() {
        QFETCH(QString, what);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        // Chooses the record type from the what column; anything that is neither preview nor
        // context is decoded as a result.
        if (what == u"preview")
            QCOMPARE(decodesAs<CalendarDocumentPreview>(value), decodes);
        else if (what == u"context")
            QCOMPARE(decodesAs<CalendarImportContext>(value), decodes);
        else
            QCOMPARE(decodesAs<CalendarImportResult>(value), decodes);
    }

    // Decoding a row and taking its payload gives back the identical object, with empty strings
    // kept and all nine keys present.
    void rowsRoundTripAndCompareUnderCanonicalEquivalence() {
        auto object = rowJson("a");
        object["time"] = "";
        const auto row = json::decode<CalendarImportRace>(object);
        QCOMPARE(row.payload(), object);
        QCOMPARE(row.payload().keys().size(), 9);

        // The two titles differ only in Unicode form, a precomposed letter against a base letter
        // plus a combining accent, and they must compare equal. Dropping the accent or changing
        // the key breaks equality.
        const auto composed = race("a", QStringLiteral("Caf\u00e9 Cup"));
        const auto decomposed = race("a", QStringLiteral("Cafe\u0301 Cup"));
        QVERIFY(composed == decomposed);
        QVERIFY(!(composed == race("a", QStringLiteral("Cafe Cup"))));
        QVERIFY(!(composed == race("b", QStringLiteral("Caf\u00e9 Cup"))));
        // Warnings compare as an ordered list: the same two strings in swapped order are unequal,
        // and restoring the order makes the rows equal again.
        auto warned = composed;
        warned.warnings = {QStringLiteral("x"), QStringLiteral("y")};
        auto reordered = composed;
        reordered.warnings = {QStringLiteral("y"), QStringLiteral("x")};
        QVERIFY(!(warned == reordered));
        reordered.warnings = {QStringLiteral("x"), QStringLiteral("y")};
        QVERIFY(warned == reordered);
    }

    // Only an optional sign followed by plain digits that fit in qint64 parses. Each other text
    // listed here maps to 0, so 0 doubles as the failure result: blanks at either end, a label
    // such as 2025/26, a bare sign, the row named other digits, and an out-of-range value.
    void seasonNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        QTest::newRow("year") << "2025" << qint64(2025);
        QTest::newRow("plus") << "+2025" << qint64(2025);
        QTest::newRow("minus") << "-3" << qint64(-3);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("sign only") << "+" << qint64(0);
        QTest::newRow("label") << "2025/26" << qint64(0);
        QTest::newRow("leading blank") << " 2025" << qint64(0);
        QTest::newRow("trailing blank") << "2025 " << qint64(0);
        QTest::newRow("letters") << "abc" << qint64(0);
        QTest::newRow("other digits") << "\u0662\u0660\u0662\u0665" << qint64(0);
        QTest::newRow("too large") << "99999999999999999999" << qint64(0);
    }
    void seasonNumbers() {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QCOMPARE(calendarSeasonNumber(text), number);
    }

    void theFourRequests() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());

        // A JSON null body is an accepted context reply and decodes to an empty result rather than
        // an error.
        standIn.on("GET", "/api/calendar/import", test::Reply::json(QByteArray("null")), 1);
        QVERIFY(!test::finish(loadCalendarImportContext(api)));
        standIn.on("GET", "/api/calendar/import", test::Reply::json(QJsonValue(contextJson())), 1);
        const auto context = test::finish(loadCalendarImportContext(api));
        QVERIFY(context && context->team);
        QCOMPARE(context->team->name, QStringLiteral("Sci Club Valbruna"));
        QCOMPARE(context->imports.first().eventCount, 3);

        // Preview posts action preview with the name, the data string exactly as given, the season
        // and the time zone.
        standIn.on("POST", "/api/calendar/import",
                   test::Reply::json(QJsonValue(previewJson({rowJson("a")}))), 1);
        const auto preview = test::finish(previewCalendarDocument(
            api, {QStringLiteral("Calendar 2026.pdf"), QByteArray("JVBERi0=")}, 2026,
            QStringLiteral("Europe/Rome")));
        QCOMPARE(preview.rows.size(), 1);
        QCOMPARE(standIn.requests().last().json(), (QJsonObject{{"action", "preview"},
                                                                {"name", "Calendar 2026.pdf"},
                                                                {"data", "JVBERi0="},
                                                                {"season", 2026},
                                                                {"timeZone", "Europe/Rome"}}));

        standIn.on("POST", "/api/calendar/import",
                   test::Reply::json(QJsonValue(QJsonObject{{"added", 2}, {"skipped", 0}})), 1);
        // The expected request lists the reminders as 10080, 1440, 60, though they were set as 60,
        // 1440, 10080, and carries each row's payload unchanged. The reply without importId
        // decodes to an empty importId.
        CalendarImportCommit commit;
        commit.reviewed = true;
        commit.sourceName = QStringLiteral("calendar.pdf");
        commit.rows = {race("a", "A"), race("c", "C")};
        commit.timeZone = QStringLiteral("Europe/Rome");
        commit.reminders = {60, 1440, 10080};
        commit.scope = QStringLiteral("team");
        commit.recipients = {QStringLiteral("u-1")};
        const auto result = test::finish(commitCalendarImport(api, commit));
        QCOMPARE(result.added, 2);
        QVERIFY(!result.importId);
        QCOMPARE(standIn.requests().last().json(),
                 (QJsonObject{
                     {"action", "commit"},
                     {"reviewed", true},
                     {"sourceName", "calendar.pdf"},
                     {"rows", QJsonArray{commit.rows.at(0).payload(), commit.rows.at(1).payload()}},
                     {"timeZone", "Europe/Rome"},
                     {"reminders", QJsonArray{10080, 1440, 60}},
                     {"scope", "team"},
                     {"recipients", QJsonArray{"u-1"}}}));
        // Empty reminder and recipient lists are still sent, as empty arrays, rather than left
        // out.
        commit.reminders.clear();
        commit.recipients.clear();
        standIn.on("POST", "/api/calendar/import",
                   test::Reply::json(QJsonValue(QJsonObject{{"added", 0}, {"skipped", 2}})), 1);
        test::finish(commitCalendarImport(api, commit));
        QCOMPARE(standIn.requests().last().json().value("reminders"), QJsonValue(QJsonArray{}));
        QCOMPARE(standIn.requests().last().json().value("recipients"), QJsonValue(QJsonArray{}));

        // Undo sends only the action and the import id, and an empty object reply is enough for it
        // to finish.
        standIn.on("POST", "/api/calendar/import", test::Reply::json(QByteArray("{}")), 1);
        test::finish(undoCalendarImport(api, QStringLiteral("imp-1")));
        QCOMPARE(standIn.requests().last().json(),
                 (QJsonObject{{"action", "undo"}, {"importId", "imp-1"}}));

        // The message field of a 404 reply becomes the APIError message.
        standIn.on(
            "POST", "/api/calendar/import",
            test::Reply::json(QJsonValue(QJsonObject{{"message", "Import not found."}}), 404), 1);
        const auto missing =
            test::as<APIError>(test::failing(undoCalendarImport(api, QStringLiteral("imp-9"))));
        QVERIFY(missing);
        QCOMPARE(missing->message, QStringLiteral("Import not found."));
        // A reply that fails to decode, here a context without imports, fails with an APIError
        // whose status is 0, which keeps it apart from HTTP error statuses.
        standIn.on("GET", "/api/calendar/import",
                   test::Reply::json(QJsonValue(QJsonObject{{"members", QJsonArray{}}})), 1);
        const auto malformed = test::as<APIError>(test::failing(loadCalendarImportContext(api)));
        QVERIFY(malformed);
        QCOMPARE(malformed->status, 0);
    }

    // The demo routes: a coach previews the fixture document, commits it for two members
    // (the rows of an earlier import come back as duplicates) and removes the import again.
    void theDemoRoutesPreviewCommitAndUndo() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        // user is captured by reference, so reassigning it later changes which user the fallback
        // answers for without registering the route again.
        QString user = QStringLiteral("u-marco");
        standIn.setFallback([&user](const test::RecordedRequest& request) {
            return test::calendarImportRoute(user, request);
        });

        // After the reset, the demo context holds five members and one earlier import of two
        // events.
        auto context = test::finish(loadCalendarImportContext(api));
        QVERIFY(context && context->team);
        QCOMPARE(context->members.size(), 5);
        QCOMPARE(context->imports.size(), 1);
        QCOMPARE(context->imports.first().eventCount, 2);

        // The client sends the base64 of the bytes. The demo output for season 2027 is checked
        // only loosely: at least 40 rows, the first dated 2027-11-28, and warnings on at least
        // five but fewer than half of them.
        const auto preview = test::finish(previewCalendarDocument(
            api, {QStringLiteral("FVG 2027-28.pdf"), QByteArray("JVBERi0xLjcK").toBase64()}, 2027,
            QStringLiteral("Europe/Rome")));
        QVERIFY(preview.rows.size() >= 40);
        QCOMPARE(preview.sourceName, QStringLiteral("FVG 2027-28.pdf"));
        QCOMPARE(preview.season, 2027);
        QCOMPARE(preview.rows.first().date, QStringLiteral("2027-11-28"));
        const auto warned = std::count_if(preview.rows.begin(), preview.rows.end(),
                                          [](const auto& row) { return !row.warnings.isEmpty(); });
        QVERIFY(warned >= 5 && warned < preview.rows.size() / 2);

        // The fixture's own season, so that the earlier import's rows are duplicates.
        auto own = test::finish(previewCalendarDocument(
            api, {QStringLiteral("Giovani.pdf"), QByteArray("JVBERi0xLjcK").toBase64()}, 2026,
            QStringLiteral("Europe/Rome")));
        // Only rows without warnings are committed. The first attempt, with reviewed unset, is
        // refused with 400; the reviewed commit then adds every row except the two that duplicate
        // the earlier import.
        CalendarImportCommit commit;
        commit.sourceName = own.sourceName;
        for (const auto& row : own.rows) {
            if (row.warnings.isEmpty())
                commit.rows.append(row);
        }
        commit.timeZone = QStringLiteral("Europe/Rome");
        commit.reminders = {10080, 1440};
        commit.scope = QStringLiteral("team");
        commit.recipients = {QStringLiteral("u-sofia"), QStringLiteral("u-elena")};
        const auto unreviewed =
            test::as<APIError>(test::failing(commitCalendarImport(api, commit)));
        QVERIFY(unreviewed && unreviewed->status == 400);
        commit.reviewed = true;
        const auto result = test::finish(commitCalendarImport(api, commit));
        QCOMPARE(result.skipped, 2);
        QCOMPARE(result.added, commit.rows.size() - 2);
        QVERIFY(result.importId);
        // Repeating the same commit adds nothing and skips every row, so duplicate detection also
        // covers the import just made.
        const auto again = test::finish(commitCalendarImport(api, commit));
        QCOMPARE(again.added, 0);
        QCOMPARE(again.skipped, commit.rows.size());

        // The new import is listed first, ahead of the fixture's earlier one.
        context = test::finish(loadCalendarImportContext(api));
        QCOMPARE(context->imports.size(), 2);
        QCOMPARE(context->imports.first().id, *result.importId);
        // The fixture's earlier import is listed in the context only.
        QCOMPARE(test::calendarImportEvents(QStringLiteral("u-sofia")).size(), result.added);
        // Each recipient receives one event per added row. The second recipient's copies are
        // read-only and tied to the demo team.
        const auto shared = test::calendarImportEvents(QStringLiteral("u-elena"));
        QCOMPARE(shared.size(), result.added);
        QVERIFY(shared.first().toObject().value("readOnly").toBool());
        QCOMPARE(shared.first().toObject().value("teamId"), QJsonValue("team-valbruna"));

        // Undo removes the recipients' events, and a second undo of the same id fails with 404.
        test::finish(undoCalendarImport(api, *result.importId));
        QVERIFY(test::calendarImportEvents(QStringLiteral("u-elena")).isEmpty());
        const auto gone =
            test::as<APIError>(test::failing(undoCalendarImport(api, *result.importId)));
        QVERIFY(gone && gone->status == 404);

        // A user without a team context gets null; a document without content is refused.
        user = QStringLiteral("u-luca");
        // The switched user has no team context, so the load yields an empty result, and a preview
        // whose data is empty is refused with 400.
        QVERIFY(!test::finish(loadCalendarImportContext(api)));
        const auto empty = test::as<APIError>(test::failing(previewCalendarDocument(
            api, {QStringLiteral("x.pdf"), QByteArray()}, 2026, QStringLiteral("Europe/Rome"))));
        QVERIFY(empty && empty->status == 400);
    }
};

QTEST_GUILESS_MAIN(CalendarImportTest)
#include "tst_calendarimport.moc"
