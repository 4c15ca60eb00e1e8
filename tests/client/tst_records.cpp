/*
 * Tests the decoding of the client's response records, above all Workspace, against a fixture that
 * fills every record and field. Helpers load that fixture, rewrite one member by a slash path, and
 * decode each variant both from serialised text and from the parsed object. The run stops if the
 * two paths disagree, so every row checks both at once. Further tests cover exact member names,
 * AuthResponse, EmptyResponse, Role, ReportResponse and TeamChoice, and typed API requests served
 * by a StandIn.
 */
#include "StandIn.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "client/API.h"
#include "client/AuthResponse.h"
#include "client/Report.h"
#include "client/TeamChoice.h"
#include "client/Workspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Invalid text gives a null document, whose object() is an empty object.
QJsonObject parseObject(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// A workspace that uses every record and every field.
QJsonObject fullWorkspace() {
    // The fixture is found under the source directory. Without it every test would be meaningless,
    // so the run stops.
    QFile file(kestrin::test::sourceDir() +
               QStringLiteral("/tests/client/fixtures/workspace.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the workspace fixture is missing");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Sets (or with an undefined value removes) the member at a path like "members/0/role".
QJsonValue changed(const QJsonValue& root, QStringList path, const QJsonValue& value) {
    if (path.isEmpty())
        return value;
    const QString head = path.takeFirst();
    if (root.isArray()) {
        auto array = root.toArray();
        // A segment that is not a number gives index 0.
        const int index = head.toInt();
        if (path.isEmpty() && value.isUndefined())
            array.removeAt(index);
        else
            array[index] = changed(array[index], path, value);
        return array;
    }
    // A root that is not an object gives an empty object here, so missing intermediate members are
    // created on the way down.
    auto object = root.toObject();
    if (path.isEmpty() && value.isUndefined())
        object.remove(head);
    else
        object[head] = changed(object[head], path, value);
    return object;
}

// Decodes from the text and from the parsed value; both must agree.
std::optional<Workspace> decodeWorkspace(const QJsonObject& object) {
    std::optional<Workspace> read;
    std::optional<Workspace> decoded;
    try {
        // The object is serialised with toJson, so the text path reads bytes that QJsonDocument
        // wrote.
        read = json::decodeDocument<Workspace>(QJsonDocument(object).toJson());
    } catch (const json::DecodeError&) {
    }
    try {
        decoded = json::decode<Workspace>(object);
    } catch (const json::DecodeError&) {
    }
    // Both paths must fail together or produce equal workspaces. Either way the text result stands
    // for both.
    if (read != decoded)
        qFatal("reading the text and decoding the parsed value disagree");
    return read;
}

// Turns a DecodeError into nullopt so tests can compare results directly.
template <class T> std::optional<T> decodeBytes(const QByteArray& bytes) {
    try {
        return json::decodeDocument<T>(bytes);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullWorkspaceDecodesEveryField() {
        const auto workspace = decodeWorkspace(fullWorkspace());
        QVERIFY(workspace);
        // These expected values come from the fixture file and must change with it.
        QCOMPARE(workspace->userId, u"a1"_s);
        QCOMPARE(workspace->profile->requested_role, Role::athlete);
        QCOMPARE(workspace->profile->birth_year, qint64(2008));
        QCOMPARE(workspace->profile->teammates_allowed, true);
        QCOMPARE(workspace->team->periods->first().end, u"2025-03-31"_s);
        QCOMPARE(workspace->members.size(), 2);
        QCOMPARE(workspace->members[1].requested_role, Role::coach);
        const Plan& plan = workspace->sessions.first();
        QCOMPARE(plan.updatedAt, 1700000000123.0);
        QCOMPARE(plan.categories, QList<QString>{u"Giovani"_s});
        QCOMPARE(plan.assignedCount, qint64(1));
        QCOMPARE(workspace->recordings.size(), 2);
        // An athlete with an empty recording list keeps its map entry.
        QVERIFY(workspace->recordings.value(u"a2"_s).isEmpty());
        const Recording recording = workspace->recordings.value(u"a1"_s).first();
        QCOMPARE(recording.minutes, 95.5);
        QCOMPARE(recording.laps.size(), 2);
        QCOMPARE(recording.laps[0].time, 6543.2);
        // A null lap time decodes as nullopt rather than failing.
        QCOMPARE(recording.laps[1].time, std::nullopt);
        QCOMPARE(recording.algorithmVersion, u"3"_s);
        QCOMPARE(workspace->teammateVisibilityGroups->first().endsAt, 1700000360000.5);
        QCOMPARE(workspace->teammateVisibilityCandidates->first().avatarUrl, u"https://x/a.png"_s);
        QCOMPARE(workspace->joinRequest->team_name, u"Sci Club"_s);
        QCOMPARE(workspace->joinRequests->first().name, std::nullopt);
        QCOMPARE(workspace->notes->first().video_url, QString());
        QCOMPARE(workspace->history->next, std::nullopt);
        QCOMPARE(workspace->visibilityRefreshAt, 1700000360000.0);
    }

    void minimalWorkspaceLeavesOptionalsAbsent() {
        // These four members are all the document holds; the rows below show that each of them is
        // required.
        const auto workspace =
            decodeBytes<Workspace>(R"({"userId":"u","members":[],"sessions":[],"recordings":{}})");
        QVERIFY(workspace);
        QVERIFY(!workspace->profile && !workspace->team && !workspace->history);
        QVERIFY(!workspace->teammatesAllowed && !workspace->notes && !workspace->joinRequests);
        QVERIFY(workspace->members.isEmpty() && workspace->recordings.isEmpty());
    }

    void changedWorkspaces_data() {
        QTest::addColumn<QString>("path");
        // The path is split at '/' by changedWorkspaces, and numeric segments index arrays.
        QTest::addColumn<QJsonValue>("value"); // undefined: the member is removed
        QTest::addColumn<bool>("decodes");
        const QJsonValue removed(QJsonValue::Undefined);
        QTest::newRow("requested_role leader")
            << "members/1/requested_role" << QJsonValue("leader") << false;
        QTest::newRow("requested_role Coach")
            << "members/1/requested_role" << QJsonValue("Coach") << false;
        QTest::newRow("requested_role empty")
            << "profile/requested_role" << QJsonValue("") << false;
        // "leader" is refused under requested_role but accepted under role, so role is not limited
        // to Role's three cases.
        QTest::newRow("role leader of a team")
            << "members/1"
            << QJsonValue(parseObject(
                   R"({"user_id":"c1","name":"C","requested_role":"team","role":"leader"})"))
            << true;
        QTest::newRow("no members") << "members" << removed << false;
        QTest::newRow("no sessions") << "sessions" << removed << false;
        QTest::newRow("no recordings") << "recordings" << removed << false;
        QTest::newRow("recordings an array") << "recordings" << QJsonValue(QJsonArray()) << false;
        QTest::newRow("no userId") << "userId" << removed << false;
        QTest::newRow("userId null") << "userId" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("userId a number") << "userId" << QJsonValue(7) << false;
        // laps is required, yet an empty laps array is accepted.
        QTest::newRow("recording without laps") << "recordings/a1/0/laps" << removed << false;
        QTest::newRow("recording with no laps")
            << "recordings/a1/0/laps" << QJsonValue(QJsonArray()) << true;
        QTest::newRow("lap time null")
            << "recordings/a1/0/laps/0/time" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("lap time text")
            << "recordings/a1/0/laps/0/time" << QJsonValue("1:05") << false;
        QTest::newRow("lap without status") << "recordings/a1/0/laps/0/status" << removed << false;
        QTest::newRow("minutes as text") << "recordings/a1/0/minutes" << QJsonValue("95") << false;
        // A bad entry under any athlete fails the whole workspace.
        QTest::newRow("bad recording of another athlete")
            << "recordings/a2" << QJsonValue(QJsonArray{1}) << false;
        QTest::newRow("note without video_url") << "notes/0/video_url" << removed << false;
        QTest::newRow("plan categories null")
            << "sessions/0/categories" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("plan categories mixed")
            << "sessions/0/categories" << QJsonValue(QJsonArray{"Baby", 2}) << false;
        QTest::newRow("assignedCount 2.5")
            << "sessions/0/assignedCount" << QJsonValue(2.5) << false;
        // 2.0 is whole and counts as an integer, while 2.5 does not; updatedAt accepts any double.
        QTest::newRow("assignedCount 2.0") << "sessions/0/assignedCount" << QJsonValue(2.0) << true;
        QTest::newRow("updatedAt 3.25") << "sessions/0/updatedAt" << QJsonValue(3.25) << true;
        QTest::newRow("plan without applied") << "sessions/0/applied" << removed << false;
        QTest::newRow("teammatesAllowed 1") << "teammatesAllowed" << QJsonValue(1) << false;
        QTest::newRow("teammates_allowed text")
            << "profile/teammates_allowed" << QJsonValue("true") << false;
        QTest::newRow("birth_year 2008.5") << "profile/birth_year" << QJsonValue(2008.5) << false;
        // An optional record may be null, but a value of the wrong type fails.
        QTest::newRow("optional profile null") << "profile" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("optional team wrong type") << "team" << QJsonValue("Sci Club") << false;
        QTest::newRow("team without location") << "team/location" << removed << false;
        QTest::newRow("period without criteria") << "team/periods/0/criteria" << removed << false;
        QTest::newRow("join request without status") << "joinRequests/0/status" << removed << false;
        QTest::newRow("group active as number")
            << "teammateVisibilityGroups/0/active" << QJsonValue(1) << false;
        QTest::newRow("group endsAt missing")
            << "teammateVisibilityGroups/0/endsAt" << removed << false;
        QTest::newRow("candidate avatar number")
            << "teammateVisibilityCandidates/0/avatarUrl" << QJsonValue(3) << false;
        QTest::newRow("history without scope") << "history/scope" << removed << false;
        QTest::newRow("history next null")
            << "history/next" << QJsonValue(QJsonValue::Null) << true;
        // Unknown members are ignored at any depth.
        QTest::newRow("unknown member anywhere")
            << "recordings/a1/0/laps/0/speed" << QJsonValue(QJsonArray{"x"}) << true;
        QTest::newRow("unknown top-level member")
            << "extra" << QJsonValue(QJsonValue::Null) << true;
    }

    void changedWorkspaces() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        const auto object = changed(fullWorkspace(), path.split(u'/'), value).toObject();
        QCOMPARE(decodeWorkspace(object).has_value(), decodes);
    }

    void memberNamesAreExact() {
        // No conversion between naming styles: "userID" or "user-id" is not "userId".
        auto object = fullWorkspace();
        // take removes userId and moves its value under the new name, so only the misspelt key
        // remains.
        object[u"userID"_s] = object.take(u"userId"_s);
        QVERIFY(!decodeWorkspace(object));
        auto profile = fullWorkspace();
        auto members = profile[u"members"_s].toArray();
        auto first = members[0].toObject();
        // Members are keyed by user_id, so a userId member there does not fill it.
        first[u"userId"_s] = first.take(u"user_id"_s);
        members[0] = first;
        profile[u"members"_s] = members;
        QVERIFY(!decodeWorkspace(profile));
    }

    void authResponse() {
        // A missing token and a null token both give the default AuthResponse.
        QCOMPARE(decodeBytes<AuthResponse>("{}"), AuthResponse{});
        QCOMPARE(decodeBytes<AuthResponse>(R"({"token":null})"), AuthResponse{});
        QCOMPARE(decodeBytes<AuthResponse>(R"({"token":"t"})")->token, u"t"_s);
        QCOMPARE(decodeBytes<AuthResponse>("[]"), std::nullopt);
        QCOMPARE(decodeBytes<AuthResponse>(R"("token")"), std::nullopt);
        QCOMPARE(decodeBytes<AuthResponse>("null"), std::nullopt);
        QCOMPARE(decodeBytes<AuthResponse>(R"({"token":1})"), std::nullopt);
    }

    // Any well-formed document, including a bare scalar or null, decodes as EmptyResponse.
    void emptyResponseTakesAnyDocument() {
        for (const char* body :
             {"{}", R"({"ok":true,"x":[1]})", "[]", R"("done")", "null", "0", "false"})
            QVERIFY2(decodeBytes<EmptyResponse>(body), body);
        // Empty, blank or truncated text is not a document and is refused.
        for (const char* body : {"", " ", "{", "nul"})
            QVERIFY2(!decodeBytes<EmptyResponse>(body), body);
    }

    void answersThroughTheTypedRequest() {
        // Bare top-level values and null reach the decoders; an empty body never does.
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        // A null body must reach EmptyResponse's decoder and succeed.
        standIn.on("POST", "/api/workspace", test::Reply::json(QByteArray("null")), 1);
        test::await(api.request<EmptyResponse>(u"/api/workspace"_s, QJsonObject{}));
        standIn.on("POST", "/api/workspace", test::Reply::json(QByteArray("\"saved\"")), 1);
        test::await(api.request<EmptyResponse>(u"/api/workspace"_s, QJsonObject{}));
        // A change or a sign-out reads no body: its 2xx is done, with no body or a word.
        for (const auto& [status, body] :
             {std::pair{200, QByteArray()}, std::pair{204, QByteArray()},
              std::pair{200, QByteArray("OK")}}) {
            // Each reply gets a text/plain type and a body that is empty or a word. For an
            // EmptyResponse request, every one of these 2xx replies gives EmptyResponse{}.
            test::Reply reply = test::Reply::json(body, status);
            reply.contentType = "text/plain";
            standIn.on("POST", "/api/workspace", reply, 1);
            QCOMPARE(test::await(api.request<EmptyResponse>(u"/api/workspace"_s, QJsonObject{})),
                     EmptyResponse{});
        }
        // An answer that is read still needs its document.
        standIn.on("POST", "/api/auth/sign-in/email", test::Reply::json(QByteArray()), 1);
        // An empty body for an AuthResponse fails with status 0 and the generic
        // unexpected-response message.
        const auto error = test::as<APIError>(test::failureOf(
            api.request<AuthResponse>(u"/api/auth/sign-in/email"_s, QJsonObject{})));
        QVERIFY(error);
        QCOMPARE(error->status, 0);
        QCOMPARE(error->message, u"kestrin returned an unexpected response. Please try again."_s);
        standIn.on("GET", "/api/onboarding", test::Reply::json(QByteArray("null")), 1);
        // A null body decodes as an absent ReportResponse, not as an error.
        QCOMPARE(test::await(api.request<std::optional<ReportResponse>>(u"/api/onboarding"_s)),
                 std::nullopt);
        standIn.on("POST", "/api/auth/sign-up/email", test::Reply::json(QByteArray("[]")), 1);
        // An array where an object is expected fails as an APIError.
        QVERIFY(test::as<APIError>(test::failureOf(
            api.request<AuthResponse>(u"/api/auth/sign-up/email"_s, QJsonObject{}))));
    }

    void role() {
        // Raw values match only exactly: a different case, a leading space or an empty string
        // gives nullopt.
        QCOMPARE(Role::fromRawValue(u"coach"), Role(Role::coach));
        QCOMPARE(Role::fromRawValue(u"Coach"), std::nullopt);
        QCOMPARE(Role::fromRawValue(u" coach"), std::nullopt);
        QCOMPARE(Role::fromRawValue(u""), std::nullopt);
        const QList<Role> all{Role::athlete, Role::coach, Role::team};
        QCOMPARE(Role::allCases(), all);
        QStringList titles;
        for (const Role role : Role::allCases())
            titles << role.title() + u'=' + role.id();
        // The title can differ from the id, as "Ski team" does for team.
        QCOMPARE(titles, QStringList({u"Athlete=athlete"_s, u"Coach=coach"_s, u"Ski team=team"_s}));
    }

    void reportResponse() {
        const auto bare = decodeBytes<ReportResponse>(R"({"role":"coach","name":"Cleo"})");
        // report is optional. When present, it needs role, answers with string values, and
        // updatedAt.
        QVERIFY(bare && !bare->report);
        QCOMPARE(bare->role, Role::coach);
        const auto empty = decodeBytes<ReportResponse>(
            R"({"role":"athlete","name":"A","report":{"role":"athlete","answers":{},"updatedAt":0}})");
        QVERIFY(empty && empty->report && empty->report->answers.isEmpty());
        const auto full = decodeBytes<ReportResponse>(
            R"({"role":"team","name":"T","report":{"role":"team","answers":{"nation":"Italy"},"updatedAt":1.5}})");
        QCOMPARE(full->report->answers.value(u"nation"_s), u"Italy"_s);
        // Answers must be strings: a number under nation refuses the whole response.
        QVERIFY(!decodeBytes<ReportResponse>(
            R"({"role":"athlete","name":"A","report":{"role":"athlete","answers":{"nation":3},"updatedAt":0}})"));
        QVERIFY(!decodeBytes<ReportResponse>(
            R"({"role":"athlete","name":"A","report":{"role":"athlete","answers":{}}})"));
        // "leader" is not a Role, so the response is refused.
        QVERIFY(!decodeBytes<ReportResponse>(R"({"role":"leader","name":"A"})"));
    }

    void teamChoices() {
        const auto results = decodeBytes<TeamResults>(
            R"({"teams":[{"id":"2","name":"B","location":"X"},{"id":"1","name":"A","location":"Y"}]})");
        QVERIFY(results);
        QCOMPARE(results->teams.size(), 2);
        QCOMPARE(results->teams[0].id, u"2"_s);
        // A team without location is refused, as is a response without teams.
        QVERIFY(!decodeBytes<TeamResults>(R"({"teams":[{"id":"2","name":"B"}]})"));
        QVERIFY(!decodeBytes<TeamResults>("{}"));
        const TeamChoice a{u"1"_s, u"A"_s, u"Bormio"_s};
        TeamChoice b = a;
        QCOMPARE(a, b);
        // Equal choices must hash alike so that QSet can find duplicates.
        QCOMPARE(qHash(a), qHash(b));
        b.location = u"Livigno"_s;
        QVERIFY(a != b);
        // location takes part in equality, so a and b stay distinct while the repeated a
        // collapses, leaving 2.
        QCOMPARE(QSet<TeamChoice>({a, b, a}).size(), 2);
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
