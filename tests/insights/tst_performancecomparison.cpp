// The comparison screen's state against the stand-in: the page loop, its limit, every way a chain
// breaks, the failures that clear and report, and the runs that may not ask at all.
#include "../federation/ClientSettled.h"
#include "ComparisonPages.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "insights/controller/PerformanceComparisonController.h"
#include "insights/model/ComparisonChecks.h"

#include <QJsonObject>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

const QStringList chosenAthletes = {u"u-sofia"_s, u"u-elena"_s, u"u-tommaso"_s};

PerformanceComparisonController::Filters filters(QStringList ids = {}) {
    PerformanceComparisonController::Filters result;
    result.year = 2025;
    result.athleteIds = std::move(ids);
    return result;
}

// Tells the stand-in how its comparison chains run from now on.
void setChain(test::StoreFixture& fixture, QJsonObject chain) {
    // The workspace endpoint reads "action" to choose this command. The caller's keys (pages,
    // athletes, fault, at, status, delay, message) go in the same object.
    chain.insert("action", "comparison-chain");
    // Awaited so the setting is in force before the controller is built or refreshed; the next run
    // already sees the new chain.
    test::await(fixture.api->data(u"/api/workspace"_s, chain));
}

// Lists the targets of the fixture service's recorded comparison requests, in the order they were
// recorded. Tests count pages with it and compare each continuation byte for byte.
QList<QByteArray> comparisonTargets(const test::StoreFixture& fixture) {
    QList<QByteArray> targets;
    for (const auto& request : fixture.service.requests()) {
        if (request.path == "/api/performance-comparison")
            targets.append(request.target);
    }
    return targets;
}

// Waits up to 60 seconds for loading to end, which covers the 250-page chain. It returns false on
// timeout, so QVERIFY fails instead of hanging.
bool settled(const PerformanceComparisonController& state) {
    return test::waitUntil([&] { return !state.loading(); }, 60000);
}

} // namespace

class PerformanceComparisonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheChainAsWritten() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        PerformanceComparisonController state(fixture.store.get(), filters());
        // The key joins user, team, first-page path and the athlete ids with "|"; here the empty
        // filter has become all seven ids.
        QCOMPARE(state.scopeKey(),
                 u"u-marco|team-valbruna|/api/performance-comparison?season=2025|"
                 "u-andrea,u-elena,u-giulia,u-marco,u-sofia,u-tommaso,u-valbruna"_s);
        QVERIFY(comparisonTargets(fixture).isEmpty());

        // activate() turns loading on before any page has arrived, as the next line checks.
        state.activate();
        QVERIFY(state.loading());
        QVERIFY(settled(state));
        const auto targets = comparisonTargets(fixture);
        // With no chain set, the fixture serves three pages, and the first target is the scope's
        // own path.
        QCOMPARE(targets.size(), 3);
        QCOMPARE(targets[0], state.scope().path().toUtf8());
        // The expected pages for this scope and a count of 3. Each later target must equal the
        // "next" value of the page before it.
        const test::ComparisonChain chain{state.scope(), 3};
        // Each continuation goes out exactly as the page before wrote it.
        for (int i = 1; i < 3; ++i)
            QCOMPARE(targets[i], chain.page(i - 1).value("next").toString().toUtf8());
        QVERIFY(state.result());
        QVERIFY(state.result()->coverage.complete());
        QCOMPARE(state.result()->training.rows.size(), 60);
        // A finished chain leaves nothing pending, no error and neither offer, and loadedScope
        // matches scopeKey.
        QCOMPARE(state.pendingPath(), std::nullopt);
        QVERIFY(state.error().isEmpty());
        QVERIFY(!state.offersContinue() && !state.offersRetry());
        QCOMPARE(state.loadedScope(), state.scopeKey());
    }

    void stopsAfterTwoHundredPagesAndContinues() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        // 250 pages with 4 athletes, so the chain runs past the 200-request limit of one run.
        setChain(fixture, {{"pages", 250}, {"athletes", 4}});
        PerformanceComparisonController state(fixture.store.get(), filters());
        const test::ComparisonChain chain{state.scope(), 250, 4};
        state.activate();
        QVERIFY(settled(state));
        // The run stops after exactly 200 requests without reporting an error.
        QCOMPARE(comparisonTargets(fixture).size(), 200);
        QVERIFY(state.error().isEmpty());
        // pendingPath(i) is the path of zero-based page i, so index 200 is the 201st page: the
        // first one not asked. The coverage shown is the one from page index 199, the last page
        // loaded.
        QCOMPARE(state.pendingPath(), std::optional(chain.pagePath(200)));
        QCOMPARE(state.result()->coverage.loadedAthletes,
                 chain.page(199).value("coverage").toObject().value("loadedAthletes").toInt());
        // A pending path with no error offers Continue.
        QVERIFY(state.offersContinue());

        // With a path pending, retry() resumes from it instead of starting over: targets[200] is
        // that path, and 50 more requests bring the total to 250.
        state.retry();
        QVERIFY(settled(state));
        const auto targets = comparisonTargets(fixture);
        QCOMPARE(targets.size(), 250);
        QCOMPARE(targets[200], chain.pagePath(200).toUtf8());
        QCOMPARE(state.pendingPath(), std::nullopt);
        QVERIFY(state.result()->coverage.complete());
        QVERIFY(!state.offersContinue() && !state.offersRetry());

        // Refresh starts over from the first page, the old result staying until it arrives.
        setChain(fixture, {{"pages", 2}, {"athletes", 4}, {"delay", 300}});
        // Refresh runs a new 2-page chain with a 300 ms delay. Loading is on at once while the
        // previous result is still held.
        state.refresh();
        QVERIFY(state.loading());
        QVERIFY(state.result());
        QVERIFY(settled(state));
        // The 251st request is the scope's first-page path, which shows that refresh restarts the
        // chain.
        QCOMPARE(comparisonTargets(fixture)[250], state.scope().path().toUtf8());
    }

    // Each row breaks a 5-page chain at page 3. resultPage and pendingPage are 1-based: n means
    // the coverage of page n, or the path of page n; 0 means none.
    void brokenChains_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("resultPage");  // 0: no result
        QTest::addColumn<int>("pendingPage"); // 0: none
        QTest::addColumn<bool>("storeTold");

        // The error text expected for every "error" row. The chain sets no message of its own for
        // these rows.
        const QString busy = u"The comparison is busy."_s;
        // Page 3 of 5 breaks the chain.
        QTest::newRow("repeated path")
            << u"repeat"_s << 0 << comparison::repeatedPath << 3 << 2 << false;
        QTest::newRow("foreign continuation")
            << u"foreign"_s << 0 << comparison::unverifiedContinuation << 3 << 3 << false;
        QTest::newRow("continuation rewritten on the way")
            << u"rewritten"_s << 0 << comparison::unverifiedContinuation << 3 << 3 << false;
        // A wrong version or mismatched athletes on page 3 keeps page 2's result and leaves page
        // 3's path pending.
        QTest::newRow("wrong version")
            << u"version"_s << 0 << comparison::seasonMismatch << 2 << 3 << false;
        QTest::newRow("mismatched athletes")
            << u"athletes"_s << 0 << comparison::athleteMismatch << 2 << 3 << false;
        // A 500 keeps what loaded, exactly as the mismatches do. So a path is pending and Continue
        // is offered.
        QTest::newRow("service error keeps what loaded")
            << u"error"_s << 500 << busy << 2 << 3 << false;
        // 403 and 400 drop both the result and the pending path, so Retry is offered. The error
        // also goes to the store's message (storeTold).
        QTest::newRow("403 clears and reports") << u"error"_s << 403 << busy << 0 << 0 << true;
        QTest::newRow("400 clears and reports") << u"error"_s << 400 << busy << 0 << 0 << true;
    }

    void brokenChains() {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(int, resultPage);
        QFETCH(int, pendingPage);
        QFETCH(bool, storeTold);

        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        // "at" names the page that breaks, and "status" is used only by the "error" fault.
        setChain(fixture, {{"pages", 5}, {"fault", fault}, {"at", 3}, {"status", status}});
        PerformanceComparisonController state(fixture.store.get(), filters(chosenAthletes));
        const test::ComparisonChain chain{state.scope(), 5};
        // The store's message before the run. Rows with storeTold false must leave it unchanged.
        const QString shown = fixture.store->message();
        state.activate();
        QVERIFY(settled(state));

        QCOMPARE(state.error(), error);
        // Every row makes exactly three requests: the broken page is the last one asked.
        QCOMPARE(comparisonTargets(fixture).size(), 3); // nothing further was asked
        if (resultPage == 0) {
            QVERIFY(!state.result());
        } else {
            QVERIFY(state.result());
            QCOMPARE(state.result()->coverage.loadedAthletes, chain.page(resultPage - 1)
                                                                  .value("coverage")
                                                                  .toObject()
                                                                  .value("loadedAthletes")
                                                                  .toInt());
        }
        // pagePath takes a zero-based index, hence pendingPage - 1.
        QCOMPARE(state.pendingPath(),
                 pendingPage == 0 ? std::nullopt : std::optional(chain.pagePath(pendingPage - 1)));
        // Continue is offered exactly when a path is pending, and Retry exactly when none is.
        QCOMPARE(state.offersContinue(), pendingPage != 0);
        QCOMPARE(state.offersRetry(), pendingPage == 0);
        QCOMPARE(fixture.store->message(), storeTold ? error : shown);

        if (fault == u"error") {
            // The error answered once: the button asks for the failed page again (or starts over
            // after a cleared result) and the chain completes.
            state.retry();
            QVERIFY(settled(state));
            const auto targets = comparisonTargets(fixture);
            // The fourth request is page 3's path (index 2) when it was pending. After a cleared
            // result it is the first page again.
            QCOMPARE(targets[3],
                     pendingPage ? chain.pagePath(2).toUtf8() : state.scope().path().toUtf8());
            QVERIFY(state.error().isEmpty());
            QVERIFY(state.result()->coverage.complete());
        }
    }

    // Two sign-ins whose runs must not reach the comparison endpoint.
    void noPermissionNoRequest_data() {
        QTest::addColumn<QString>("email");
        QTest::newRow("athlete without teammate access") << test::athlete.email;
        QTest::newRow("no team") << test::applicant.email;
    }

    void noPermissionNoRequest() {
        QFETCH(QString, email);
        test::StoreFixture fixture;
        // The email only picks which test user to sign in.
        fixture.signIn(email == test::athlete.email ? test::athlete : test::applicant);
        PerformanceComparisonController state(fixture.store.get(), filters());
        state.activate();
        // activate() returns with loading already off. clientSettled then shows that no request is
        // in flight, and the next check shows that none was made.
        QVERIFY(!state.loading());
        QVERIFY(!state.result());
        QVERIFY(test::clientSettled(*fixture.api));
        QVERIFY(comparisonTargets(fixture).isEmpty());
    }

    // A run that meets a workspace without access after a cancelled run must still end the
    // loading state the cancelled one left on.
    void permissionStopAfterCancelledRunEndsLoading() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        // A 2-second delay keeps the first page in flight while the session is logged out.
        setChain(fixture, {{"pages", 3}, {"delay", 2000}});
        PerformanceComparisonController state(fixture.store.get(), filters());
        state.activate();
        QVERIFY(state.loading());
        // Logging out cancels the run in flight. The workspace then disappears, and the run that
        // meets it must clear loading.
        test::await(fixture.store->logout());
        QVERIFY(test::waitUntil([&] { return !fixture.store->workspace(); }));
        // Loading is checked with no further wait, once the workspace is gone.
        QVERIFY(!state.loading());
        QVERIFY(!state.result());
        // Stopping for lack of access is not an error.
        QVERIFY(state.error().isEmpty());
    }

    void disciplineChangeCancelsTheRun() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        // A 200 ms delay lets the first page's result appear while later pages are still loading.
        setChain(fixture, {{"pages", 3}, {"delay", 200}});
        PerformanceComparisonController state(fixture.store.get(), filters());
        state.activate();
        QVERIFY(test::waitUntil([&] { return state.result().has_value(); }));
        QVERIFY(state.loading());
        // A new discipline is another scope: the result is cleared at once and a new run starts.
        state.setDiscipline(u"GS"_s);
        QVERIFY(!state.result()); // another scope: the old pages are gone
        QVERIFY(state.loading());
        QVERIFY(settled(state));
        QCOMPARE(state.result()->discipline, u"GS"_s);
        QVERIFY(state.error().isEmpty());
        // The cancelled run asked for nothing after the switch.
        const auto targets = comparisonTargets(fixture);
        // The newest request carries the new discipline.
        QVERIFY(targets.last().contains("discipline=GS"));
    }
};

// The test's entry point. The .moc include is needed because a Q_OBJECT class is declared in this
// .cpp.
KESTRIN_TEST_MAIN_WITH_SESSION(PerformanceComparisonTest)
#include "tst_performancecomparison.moc"
