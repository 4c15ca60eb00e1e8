// The insights panel's state and its two keyed loads, against the stand-in.
#include "../federation/ClientSettled.h"
#include "HeldReply.h"
#include "InsightDocuments.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "insights/controller/InsightsController.h"
#include "platform/Clock.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;
using test::Reply;

namespace {

QByteArray insightsBody(const QJsonObject& document) {
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

// Builds a document with two sessions, A-01 in GS and B-02 in SL, plus the given focus and an
// optional race profile.
QJsonObject sessionsDocument(const QString& focus = u"Speed"_s,
                             std::optional<QJsonObject> raceProfile = std::nullopt) {
    return test::insightDocumentJson(
        focus, {test::insightSessionJson("A-01", "GS"), test::insightSessionJson("B-02", "SL")},
        raceProfile);
}

} // namespace

// Each test gets a fresh store fixture from init, signed in as the athlete, and loses it in
// cleanup.
class InsightsControllerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StoreFixture> fixture;

    test::StandIn& service() { return fixture->service; }
    // Counts the recorded requests to /api/insights. It compares the path, which leaves out the
    // query, so requests that name an athlete are counted too.
    qsizetype insightRequests() {
        qsizetype count = 0;
        for (const auto& request : service().requests())
            count += request.path == "/api/insights";
        return count;
    }

private Q_SLOTS:
    void init() {
        // A day in the 2026/27 season, with time going on (refreshes need new times).
        Clock::setNowOverride([started = QDateTime::currentDateTimeUtc()] {
            return QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc())
                .addMSecs(started.msecsTo(QDateTime::currentDateTimeUtc()));
        });
        fixture = std::make_unique<test::StoreFixture>();
        fixture->signIn(test::athlete);
        // Requests made while signing in are cleared, so each test counts only its own.
        service().clearRequests();
    }
    void cleanup() {
        fixture.reset();
        Clock::setNowOverride({});
    }

    // A panel that appears collapsed sends no request and holds no document, and only
    // setCollapsed(false) starts the first load.
    void collapsedLoadsNothingUntilExpanded() {
        InsightsController panel(std::nullopt, std::nullopt, fixture->store.get());
        panel.appear(false);
        QVERIFY(test::clientSettled(*fixture->api));
        QCOMPARE(insightRequests(), 0);
        QVERIFY(!panel.data());

        panel.setCollapsed(false);
        QVERIFY(test::waitUntil([&] { return panel.data() != nullptr; }));
        QCOMPARE(insightRequests(), 1);
        // The demo's document: focus Speed, six sessions with GPS laps.
        QCOMPARE(panel.recommended(), u"Speed"_s);
        QCOMPARE(panel.current()->id, u"S-1211"_s);
        QVERIFY(panel.currentLap()->speedSeries.size() > 100);
        // With no athlete given, the owner key ends in self; with one, it ends in the athlete id
        // as given.
        QVERIFY(panel.ownerKey().endsWith(u"|u-giulia|self"_s));

        // Collapsing keeps the document; expanding again reloads.
        panel.setCollapsed(true);
        QVERIFY(test::clientSettled(*fixture->api));
        QVERIFY(panel.data());
        panel.setCollapsed(false);
        QVERIFY(test::waitUntil([&] { return insightRequests() == 2; }));
    }

    void athleteIdIsEncodedInThePath() {
        service().on("GET", "/api/insights?athlete=Z%C3%B6e%20b%2F1",
                     Reply::json(insightsBody(sessionsDocument(u"Consistency"_s))));
        InsightsController panel(u"Zöe b/1"_s, std::nullopt, fixture->store.get());
        panel.appear(true);
        QVERIFY(test::waitUntil([&] { return panel.data() != nullptr; }));
        QCOMPARE(panel.recommended(), u"Consistency"_s);
        QVERIFY(panel.ownerKey().endsWith(u"|u-giulia|Zöe b/1"_s));
    }

    // appear(true) shows the panel expanded, so it loads at once. A coach gets the athlete's
    // sessions, while the athlete asking for the coach gets an error and no document.
    void aCoachSeesTheAthletesInsights() {
        fixture->signIn(test::coach);
        InsightsController panel(test::athlete.userId, std::nullopt, fixture->store.get());
        panel.appear(true);
        QVERIFY(test::waitUntil([&] { return panel.data() != nullptr; }));
        QVERIFY(!panel.data()->sessions.isEmpty());
        // An athlete sees no one else's.
        fixture->signIn(test::athlete);
        InsightsController other(test::coach.userId, std::nullopt, fixture->store.get());
        other.appear(true);
        QVERIFY(test::waitUntil([&] { return !other.error().isEmpty(); }));
        QVERIFY(!other.data());
    }

    // Statuses 402, 403 and 409 drop the document already shown, while 404 and 500 keep it beside
    // the error.
    void failureStatuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("clears");
        QTest::newRow("402") << 402 << true;
        QTest::newRow("403") << 403 << true;
        QTest::newRow("409") << 409 << true;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }
    // A first load succeeds, so each status meets a panel that already holds a document.
    void failureStatuses() {
        QFETCH(int, status);
        QFETCH(bool, clears);
        InsightsController panel(std::nullopt, std::nullopt, fixture->store.get());
        panel.appear(true);
        QVERIFY(test::waitUntil([&] { return panel.data() != nullptr; }));
        const QString before = fixture->store->message();

        service().on(
            "GET", "/api/insights",
            Reply::json(QJsonValue(QJsonObject{{"message", "Not for you today."}}), status));
        panel.refresh();
        QVERIFY(test::waitUntil([&] { return !panel.error().isEmpty(); }));
        // The error text is the reply's message field.
        QCOMPARE(panel.error(), u"Not for you today."_s);
        QCOMPARE(panel.data() == nullptr, clears);
        // The panel's own failure never reaches the store.
        QCOMPARE(fixture->store->message(), before);
        // Even a 403 leaves the session signed in.
        QVERIFY(fixture->store->authenticated());

        // A new load clears the text when it starts.
        service().reset();
        // reset removes the failing route, so this load succeeds and must end with the error
        // cleared.
        panel.refresh();
        QVERIFY(test::waitUntil([&] { return panel.error().isEmpty() && panel.data(); }));
    }

    // Without routineGuide the document does not decode. The panel then shows the client's own
    // text rather than the server's, and keeps no document.
    void anUndecodableAnswerIsShownWithTheClientsText() {
        auto broken = sessionsDocument();
        broken.remove("routineGuide");
        service().on("GET", "/api/insights", Reply::json(insightsBody(broken)));
        InsightsController panel(std::nullopt, std::nullopt, fixture->store.get());
        panel.appear(true);
        QVERIFY(test::waitUntil([&] { return !panel.error().isEmpty(); }));
        QCOMPARE(panel.error(), u"kestrin returned an unexpected response. Please try again."_s);
        QVERIFY(!panel.data());
    }

    // The gate gives the first arrival the Consistency document and holds it, while later arrivals
    // get Race preparation at once, which shows as the Race trend tab. Once released, the older
    // first answer must not replace the newer one.
    void aSecondRefreshCancelsTheFirst() {
        InsightsController panel(std::nullopt, std::nullopt, fixture->store.get());
        panel.appear(true);
        QVERIFY(test::waitUntil([&] { return panel.data() != nullptr; }));
        // The first refresh's answer is held until the second one has been shown.
        test::HeldReply gate(
            [first = Reply::json(insightsBody(sessionsDocument(u"Consistency"_s))),
             later = Reply::json(insightsBody(sessionsDocument(u"Race preparation"_s)))](
                int n, const test::RecordedRequest&) { return n == 1 ? first : later; },
            [](int n) { return n == 1; });
        service().onRequest("GET", "/api/insights", gate.handler());
        panel.refresh();
        QVERIFY(test::waitUntil([&] { return gate.arrivals() == 1; }));
        panel.refresh();
        QVERIFY(test::waitUntil([&] { return panel.recommended() == u"Race trend"_s; }));
        gate.release();
        // Waits until the held reply has been delivered and handled.
        QVERIFY(test::clientSettled(*fixture->api));
        QCOMPARE(panel.recommended(), u"Race trend"_s);
    }

    // Two panels share one store. The store's refresh raises the count only from 1 to 2, reloading
    // the expanded panel while the collapsed one stays without a document.
    void workspaceRefreshReloadsAnExpandedPanelOnly() {
        InsightsController open(std::nullopt, std::nullopt, fixture->store.get());
        InsightsController closed(std::nullopt, std::nullopt, fixture->store.get());
        open.appear(true);
        closed.appear(false);
        QVERIFY(test::waitUntil([&] { return open.data() != nullptr; }));
        QCOMPARE(insightRequests(), 1);
        test::await(fixture->store->refresh());
        QVERIFY(test::waitUntil([&] { return insightRequests() == 2; }));
        QVERIFY(test::clientSettled(*fixture->api));
        QCOMPARE(insightRequests(), 2);
        QVERIFY(!closed.data());
    }

    void ownerChangeResetsTheChoices() {
        // 2024 is the initial race season, and it is the value the season returns to after the
        // owner changes.
        InsightsController panel(std::nullopt, 2024, fixture->store.get());
        panel.appear(true);
        QVERIFY(test::waitUntil([&] { return panel.data() != nullptr; }));
        panel.setDiscipline(u"GS"_s);
        panel.setSessionID(u"S-0812"_s);
        panel.setLapNumber(3);
        panel.setRaceSeason(2022);
        panel.chooseTab(u"Consistency"_s);
        QCOMPARE(panel.selectedRaceSeason(), 2022);
        // Signing out leaves no workspace: another owner, whose document is not shown.
        test::await(fixture->store->logout());
        QVERIFY(!panel.data());
        QCOMPARE(panel.discipline(), QString());
        QCOMPARE(panel.sessionID(), QString());
        QCOMPARE(panel.lapNumber(), 1);
        QCOMPARE(panel.selectedRaceSeason(), 2024);
        // The chosen tab survives the change of owner.
        QCOMPARE(panel.currentTab(), u"Consistency"_s);
    }

    void raceTabAsksForTheTrimmedCode() {
        // Born 2011: 15 in the 2025/26 season, an Allievi of the Italian federation.
        service().on("GET", "/api/insights",
                     Reply::json(insightsBody(sessionsDocument(
                         u"Race preparation"_s,
                         test::raceProfileJson(2011, u"Allievi"_s, u"  FISI-52214 \n"_s)))));
        // The panel's 2025 season goes out as season=2026, one year above, and the code arrives
        // with its blanks and newline trimmed. The race load may take up to 60 s here.
        InsightsController panel(std::nullopt, 2025, fixture->store.get());
        panel.appear(true);
        QVERIFY(test::waitUntil(
            [&] { return panel.currentRaceResult() != nullptr && !panel.raceLoading(); }, 60000));
        QCOMPARE(panel.raceSource(), std::optional(u"FISI"_s));
        const auto pages = service().requests();
        QList<QByteArray> history;
        // Only /api/fisi requests are kept, with their full targets, in the order they were sent.
        for (const auto& request : pages) {
            if (request.path == "/api/fisi")
                history.append(request.target);
        }
        QVERIFY(!history.isEmpty());
        QCOMPARE(
            history.first(),
            QByteArray("/api/fisi?athlete=FISI-52214&season=2026&history=1&cursor=0&raceCursor=0"));
        // The race scope key ends in birth year, category, source, code and selected season.
        QVERIFY(panel.raceScopeKey().endsWith(u"|2011|Allievi|FISI|FISI-52214|2025"_s));
        QVERIFY(!panel.seasonRaces().isEmpty());
        QVERIFY(panel.raceYears().contains(2025));
    }

    // A 503 on the season's first page shows its message as the race failure, ends loading and
    // leaves the store's message empty.
    void raceFailureKeepsPagesAndLeavingTheTabCancels() {
        service().on("GET", "/api/insights",
                     Reply::json(insightsBody(sessionsDocument(
                         u"Race preparation"_s,
                         test::raceProfileJson(2011, u"Allievi"_s, u"FISI-52214"_s)))));
        service().on("GET",
                     "/api/fisi?athlete=FISI-52214&season=2026&history=1&cursor=0&raceCursor=0",
                     Reply::json(QJsonValue(QJsonObject{{"message", "Results are down."}}), 503));
        InsightsController panel(std::nullopt, 2025, fixture->store.get());
        panel.appear(true);
        QVERIFY(test::waitUntil([&] { return !panel.currentRaceFailure().isEmpty(); }));
        QCOMPARE(panel.currentRaceFailure(), u"Results are down."_s);
        QVERIFY(!panel.raceLoading());
        QCOMPARE(fixture->store->message(), QString());

        // A slow season: leaving the tab cancels it and nothing is stored later.
        test::HeldReply gate(
            Reply::json(QJsonValue(QJsonObject{{"races", QJsonArray()}, {"fetchedAt", "now"}})));
        // Choosing 2024 asks for season=2025, and the gate holds that reply.
        service().onRequest(
            "GET", "/api/fisi?athlete=FISI-52214&season=2025&history=1&cursor=0&raceCursor=0",
            gate.handler());
        panel.setRaceSeason(2024);
        // Loading starts as soon as the season changes, before any reply arrives.
        QVERIFY(panel.raceLoading());
        QVERIFY(test::waitUntil([&] { return gate.arrivals() == 1; }));
        panel.chooseTab(u"Speed"_s);
        QVERIFY(!panel.raceLoading()); // at once: the load is over
        gate.release();
        QVERIFY(test::clientSettled(*fixture->api));
        // The released answer arrives after the load was abandoned and is not stored as a result.
        QVERIFY(!panel.currentRaceResult());
        QVERIFY(!panel.raceLoading());
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(InsightsControllerTest)
#include "tst_insightscontroller.moc"
