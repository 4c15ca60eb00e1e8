#include "StandIn.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "client/API.h"
#include "insights/model/AthleteInsightData.h"
#include "insights/model/InsightsRequest.h"
#include "insights/model/LapRoute.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Reads the whole fixture file; qFatal aborts the test run when it cannot be opened, so no test
// goes on with a missing fixture.
QByteArray fixtureBytes() {
    QFile file(kestrin::test::fixture(QStringLiteral("insights.json")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the insights fixture is missing");
    return file.readAll();
}

// A small document with one session of one lap of one sample, one month, one guide and one race.
QJsonObject document() {
    // Each object below carries every member the decoder requires at its level, so one edit in
    // strictAtEveryDepth changes exactly one thing. Optional members such as startFinishDistanceM
    // and source are left out on purpose.
    const QJsonObject sample{{u"seconds"_s, 0.5},
                             {u"kmh"_s, 42.3},
                             {u"latitude"_s, 46.25},
                             {u"longitude"_s, 10.58},
                             {u"accuracyM"_s, 4.0}};
    const QJsonObject lap{{u"lap"_s, 1},
                          {u"status"_s, u"Finished"_s},
                          {u"seconds"_s, 41.237},
                          {u"gapPct"_s, 2.5},
                          {u"speedSeries"_s, QJsonArray{sample}},
                          {u"routeDistanceM"_s, 812.0},
                          {u"averageSpeedKmh"_s, 51.2},
                          {u"maxSpeedKmh"_s, 66.0}};
    const QJsonObject session{{u"id"_s, u"S1"_s},
                              {u"date"_s, u"2026-01-17"_s},
                              {u"name"_s, u"Slalom under lights"_s},
                              {u"discipline"_s, u"SL"_s},
                              {u"course"_s, u"Valbiolo"_s},
                              {u"minutes"_s, 95},
                              {u"benchmarkScope"_s, u"accepted-session"_s},
                              {u"participants"_s, 6},
                              {u"laps"_s, QJsonArray{lap}}};
    const QJsonObject month{{u"month"_s, u"2026-01"_s},
                            {u"sessions"_s, 12},
                            {u"days"_s, 10},
                            {u"minutes"_s, 942.5},
                            {u"partial"_s, false}};
    const QJsonObject guide{{u"id"_s, u"G1"_s},
                            {u"title"_s, u"Warm up"_s},
                            {u"body"_s, u"Ten minutes."_s},
                            {u"source"_s, u"Team"_s},
                            {u"url"_s, u"https://kestrin.example/g"_s}};
    const QJsonObject race{{u"id"_s, u"R1"_s},
                           {u"date"_s, u"2026-01-10"_s},
                           {u"venue"_s, u"Folgaria"_s},
                           {u"discipline"_s, u"Slalom"_s},
                           {u"category"_s, u"Giovani"_s},
                           {u"placing"_s, u"11"_s},
                           {u"url"_s, u"https://www.fisi.org/r/1"_s}};
    return QJsonObject{{u"sessions"_s, QJsonArray{session}},
                       {u"months"_s, QJsonArray{month}},
                       {u"focus"_s, u"Speed"_s},
                       {u"weeklyTraining"_s, u"3–4 sessions a week"_s},
                       {u"races"_s, QJsonArray{race}},
                       {u"raceError"_s, QString()},
                       {u"raceCoverage"_s, QString()},
                       {u"routineGuide"_s, QJsonArray{guide}},
                       {u"asOf"_s, u"14 Feb 2026"_s},
                       {u"raceProfile"_s, QJsonObject{{u"birthYear"_s, 2006},
                                                      {u"competitionCategory"_s, u"Giovani"_s},
                                                      {u"fisId"_s, u"6190432"_s}}}};
}

// Sets (or, with an undefined value, removes) the member at a path of keys and indices.
QJsonValue edited(QJsonValue value, QStringList path, const QJsonValue& replacement) {
    // Recursion consumes one path step per level. For "sessions/0/laps/0/seconds" it walks top
    // object, sessions array index 0, laps array index 0, and then sets seconds.
    if (path.isEmpty())
        return replacement;
    const QString step = path.takeFirst();
    // Array steps are read with toInt, so a step like "0" selects the first element.
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        array[step.toInt()] = edited(array[step.toInt()], path, replacement);
        return array;
    }
    // A value that is neither array nor object becomes an empty object here. Editing a member
    // absent from the document therefore adds it, as the "source a number" row does.
    QJsonObject object = value.toObject();
    // Removal happens only when the last step names an object member and the replacement is
    // undefined; otherwise the member is assigned.
    if (path.isEmpty() && replacement.isUndefined())
        object.remove(step);
    else
        object[step] = edited(object.value(step), path, replacement);
    return object;
}

// Decodes through both paths of the toolkit; they must agree.
std::optional<AthleteInsightData> decoded(const QJsonObject& object) {
    // Compact serialization feeds the byte path the same content the object path sees.
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const auto direct = json::decodeOrNothing<AthleteInsightData>(bytes);
    bool parsed = true;
    try {
        // The result is discarded; only whether DecodeError is thrown matters, and any other
        // exception type propagates out of the test.
        json::decode<AthleteInsightData>(object);
    } catch (const json::DecodeError&) {
        parsed = false;
    }
    // A mismatch aborts the whole run rather than failing one row, since every row relies on the
    // two paths agreeing.
    if (parsed != direct.has_value())
        qFatal("the two decoding paths disagree");
    return direct;
}

} // namespace

class InsightRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks that values come through at every depth, and that members the document omits decode
    // to nullopt rather than failing. The integer minutes of 95 reads back as 95.0.
    void smallDocumentDecodes() {
        const auto data = decoded(document());
        QVERIFY(data);
        QCOMPARE(data->sessions.size(), 1);
        const AthleteInsightData::Session& session = data->sessions[0];
        // The session's benchmarkScope is "accepted-session", and with that value
        // benchmarksTeamSession() is expected to hold.
        QVERIFY(session.benchmarksTeamSession());
        QCOMPARE(session.minutes, 95.0);
        QCOMPARE(session.startFinishDistanceM, std::nullopt);
        const AthleteInsightData::Session::Point& lap = session.laps[0];
        QCOMPARE(lap.seconds, std::optional(41.237));
        QCOMPARE(lap.speedSeries[0].accuracyM, std::optional(4.0));
        QCOMPARE(data->months[0].days, 10);
        QCOMPARE(data->routineGuide[0].id, u"G1"_s);
        QCOMPARE(data->races[0].placing, u"11"_s);
        QCOMPARE(data->source, std::nullopt);
        QVERIFY(data->raceProfile);
        // The profile in the document supplies birthYear, competitionCategory and fisId, and
        // fisiCode is still expected to be unset.
        QCOMPARE(data->raceProfile->fisiCode, std::nullopt);
        QCOMPARE(data->asOf, u"14 Feb 2026"_s);
    }

    // Each row gives a slash-separated member path, a replacement where Undefined means removal,
    // and the expected outcome. Absent or null optional members decode, while absent required
    // members fail. Text, non-integral or non-bool values in typed members fail, and empty arrays
    // are accepted.
    void strictAtEveryDepth_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("decodes");
        const QJsonValue removed(QJsonValue::Undefined);
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("no raceProfile") << u"raceProfile"_s << removed << true;
        QTest::newRow("raceProfile null") << u"raceProfile"_s << null << true;
        QTest::newRow("raceProfile without category")
            << u"raceProfile/competitionCategory"_s << removed << false;
        QTest::newRow("raceProfile birth year as text")
            << u"raceProfile/birthYear"_s << QJsonValue(u"2006"_s) << false;
        QTest::newRow("raceProfile a list")
            << u"raceProfile"_s << QJsonValue(QJsonArray()) << false;
        QTest::newRow("no weeklyTraining") << u"weeklyTraining"_s << removed << false;
        QTest::newRow("no raceError") << u"raceError"_s << removed << false;
        QTest::newRow("no raceCoverage") << u"raceCoverage"_s << removed << false;
        QTest::newRow("no routineGuide") << u"routineGuide"_s << removed << false;
        QTest::newRow("no asOf") << u"asOf"_s << removed << false;
        QTest::newRow("focus null") << u"focus"_s << null << false;
        // source is absent from the document, so this row adds it as a number.
        QTest::newRow("source a number") << u"source"_s << QJsonValue(1) << false;
        QTest::newRow("no sessions") << u"sessions"_s << removed << false;
        QTest::newRow("empty sessions") << u"sessions"_s << QJsonValue(QJsonArray()) << true;
        QTest::newRow("empty months") << u"months"_s << QJsonValue(QJsonArray()) << true;
        QTest::newRow("participants as text")
            << u"sessions/0/participants"_s << QJsonValue(u"6"_s) << false;
        QTest::newRow("participants 6.5")
            << u"sessions/0/participants"_s << QJsonValue(6.5) << false;
        QTest::newRow("no benchmarkScope") << u"sessions/0/benchmarkScope"_s << removed << false;
        QTest::newRow("lap seconds null") << u"sessions/0/laps/0/seconds"_s << null << true;
        QTest::newRow("lap without status") << u"sessions/0/laps/0/status"_s << removed << false;
        QTest::newRow("lap number as text")
            << u"sessions/0/laps/0/lap"_s << QJsonValue(u"1"_s) << false;
        QTest::newRow("empty speedSeries")
            << u"sessions/0/laps/0/speedSeries"_s << QJsonValue(QJsonArray()) << true;
        QTest::newRow("no speedSeries") << u"sessions/0/laps/0/speedSeries"_s << removed << false;
        QTest::newRow("sample without latitude")
            << u"sessions/0/laps/0/speedSeries/0/latitude"_s << removed << true;
        // kmh differs from seconds on laps: null is rejected here although a null lap time
        // decodes.
        QTest::newRow("sample kmh null")
            << u"sessions/0/laps/0/speedSeries/0/kmh"_s << null << false;
        QTest::newRow("sample accuracy as text")
            << u"sessions/0/laps/0/speedSeries/0/accuracyM"_s << QJsonValue(u"4"_s) << false;
        QTest::newRow("month partial as 0") << u"months/0/partial"_s << QJsonValue(0) << false;
        QTest::newRow("month without days") << u"months/0/days"_s << removed << false;
        QTest::newRow("guide without url") << u"routineGuide/0/url"_s << removed << false;
        QTest::newRow("race without venue") << u"races/0/venue"_s << removed << false;
        QTest::newRow("race placing a number") << u"races/0/placing"_s << QJsonValue(11) << false;
    }
    // Every row starts from a fresh document, so edits never accumulate across rows.
    void strictAtEveryDepth() {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        QCOMPARE(decoded(edited(document(), member.split(u'/'), value).toObject()).has_value(),
                 decodes);
    }

    // These go through the byte decoder only, which reports failure as an empty optional instead
    // of throwing. An array, JSON null and no input at all are each rejected.
    void topLevelMustBeAnObject() {
        QVERIFY(!json::decodeOrNothing<AthleteInsightData>("[]"));
        QVERIFY(!json::decodeOrNothing<AthleteInsightData>("null"));
        QVERIFY(!json::decodeOrNothing<AthleteInsightData>(""));
    }

    // The demo fixture: several sessions with GPS laps of hundreds of samples, months, guides,
    // races and a race profile.
    void fixtureDecodesWithRoutes() {
        // Only the byte path is used here; the fixture is decoded as served, without editing.
        const auto data = json::decodeOrNothing<AthleteInsightData>(fixtureBytes());
        QVERIFY(data);
        QVERIFY(data->sessions.size() >= 5);
        QVERIFY(!data->months.isEmpty());
        QVERIFY(!data->routineGuide.isEmpty());
        QVERIFY(!data->races.isEmpty());
        QVERIFY(data->raceProfile);
        bool negativeGap = false;
        bool lapWithoutTime = false;
        for (const auto& session : data->sessions) {
            QVERIFY(!session.laps.isEmpty());
            for (const auto& lap : session.laps) {
                // Each lap is expected to have at least 150 samples.
                QVERIFY(lap.speedSeries.size() >= 150);
                const auto points = route::routePoints(lap.speedSeries);
                // Route extraction must keep at least two points from each lap's samples.
                QVERIFY(points.size() >= 2);
                QVERIFY(points.size() < lap.speedSeries.size()); // some samples have no usable fix
                // These flags collect over all laps, so the fixture needs at least one lap with a
                // negative gap and one lap with no time, not every lap.
                negativeGap = negativeGap || (lap.gapPct && *lap.gapPct < 0);
                lapWithoutTime = lapWithoutTime || !lap.seconds;
            }
        }
        QVERIFY(negativeGap);
        QVERIFY(lapWithoutTime);
    }

    // Through the client: the fixture loads, and a document with one bad sample fails whole with
    // the client's error for an unexpected answer.
    void loadsThroughTheClient() {
        test::StandIn standIn;
        // A null kmh in one sample is a case strictAtEveryDepth shows to be rejected, so this
        // document cannot decode.
        const QJsonObject broken =
            edited(document(),
                   {u"sessions"_s, u"0"_s, u"laps"_s, u"0"_s, u"speedSeries"_s, u"0"_s, u"kmh"_s},
                   QJsonValue::Null)
                .toObject();
        // The athlete-specific path answers with the broken document, and the plain path answers
        // with the fixture bytes.
        standIn.on("GET", "/api/insights?athlete=u2", test::Reply::json(broken));
        standIn.on("GET", "/api/insights", test::Reply::json(fixtureBytes()));
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());

        // The own request is checked against the fixture's asOf, which differs from the small
        // document's, showing the fixture route answered it.
        const auto own = test::await(api.request<AthleteInsightData>(insightsPath({})));
        QCOMPARE(own.asOf, u"13 Dec 2026"_s);
        const auto failure = test::as<APIError>(
            test::failureOf(api.request<AthleteInsightData>(insightsPath(u"u2"_s))));
        QVERIFY(failure);
        // Status 0 with the unexpected-response message: the single bad sample rejects the whole
        // answer rather than just that sample.
        QCOMPARE(failure->status, 0);
        QCOMPARE(failure->message, messages::unexpectedResponse);
    }
};

// Runs the tests with a non-GUI application object, enough for the client's networking and event
// loop.
QTEST_GUILESS_MAIN(InsightRecordsTest)
#include "tst_insightrecords.moc"
