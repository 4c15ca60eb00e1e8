#include "StoreFixture.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "client/APIError.h"
#include "platform/OneShot.h"
#include "state/KeyedLoad.h"

#include <QtTest>

using namespace kestrin;

namespace {

// A request of the test's own: it answers `value` (or throws `failure`) once its gate opens,
// and ends with CancellationError when its token is cancelled first (which opens the gate, so
// that no request is left waiting).
QCoro::Task<int> gated(OneShot gate, CancelToken token, int value, std::exception_ptr failure) {
    auto registration = token.onCancel([gate] { gate.fire(); });
    co_await gate;
    token.throwIfCancelled();
    if (failure)
        std::rethrow_exception(failure);
    co_return value;
}

// A request without a value that ends at once, as told.
QCoro::Task<> ended(CancelToken token, std::exception_ptr failure) {
    token.throwIfCancelled();
    if (failure)
        std::rethrow_exception(failure);
    co_return;
}

// A request that gets its run: it notes whether the run is still wanted after its first wait
// and, as a request that would go on to a second one, ends there when it is not.
QCoro::Task<int> checked(OneShot gate, KeyedRun run, int value, QList<bool>* between) {
    const int answer = co_await gated(gate, run.token(), value, nullptr);
    between->append(run.wanted());
    if (!run.wanted())
        throw CancellationError();
    co_return answer;
}

struct Recorder {
    QList<int> values;
    QStringList failures;
};

void startGated(KeyedLoad& load, AppStore* store, OneShot gate, int value, Recorder* seen,
                std::exception_ptr failure = nullptr, CancelToken* token = nullptr) {
    load.start<int>(
        store,
        [gate, value, failure, token](CancelToken run) {
            if (token)
                *token = run;
            return gated(gate, run, value, failure);
        },
        [seen](int answer) { seen->values.append(answer); },
        [seen](std::exception_ptr error) { seen->failures.append(AppStore::describe(error)); });
}

} // namespace

class KeyedLoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the newest run writes, in whatever order the answers come; a superseded run's
    // request is cancelled.
    void onlyTheCurrentRunWrites() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        KeyedLoad load;
        Recorder seen;
        OneShot first, second;
        CancelToken firstToken;
        startGated(load, fixture.store.get(), first, 1, &seen, nullptr, &firstToken);
        QVERIFY(load.running());
        startGated(load, fixture.store.get(), second, 2, &seen);
        QVERIFY(firstToken.isCancelled());
        second.fire();
        QVERIFY(test::waitUntil([&] { return !load.running(); }));
        first.fire();
        QCoreApplication::processEvents();
        QCOMPARE(seen.values, QList<int>{2});
        QVERIFY(seen.failures.isEmpty());
    }

    // A failure is handed on; a cancellation, a cancelled load and a load whose owner is gone
    // hand on nothing.
    void failuresAndCancellations() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        Recorder seen;
        {
            KeyedLoad load;
            OneShot gate;
            startGated(load, fixture.store.get(), gate, 1, &seen,
                       std::make_exception_ptr(APIError(503, QStringLiteral("Down for a moment"))));
            gate.fire();
            QVERIFY(test::waitUntil([&] { return !load.running(); }));
            QCOMPARE(seen.failures.size(), 1);
            QVERIFY(seen.failures.front().contains(u"Down for a moment"));

            startGated(load, fixture.store.get(), gate, 2, &seen,
                       std::make_exception_ptr(CancellationError()));
            QVERIFY(test::waitUntil([&] { return !load.running(); }));
            QCOMPARE(seen.failures.size(), 1);

            OneShot never;
            startGated(load, fixture.store.get(), never, 3, &seen);
            load.cancel();
            QVERIFY(!load.running());
        }
        OneShot late;
        auto owned = std::make_unique<KeyedLoad>();
        startGated(*owned, fixture.store.get(), late, 4, &seen);
        owned.reset();
        late.fire();
        QCoreApplication::processEvents();
        QVERIFY(seen.values.isEmpty());
        QCOMPARE(seen.failures.size(), 1);
    }

    // An answer that arrives after the account changed is dropped.
    void anotherAccountDropsTheAnswer() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        KeyedLoad load;
        Recorder seen;
        OneShot gate;
        startGated(load, fixture.store.get(), gate, 1, &seen);
        fixture.store->forget();
        gate.fire();
        QVERIFY(test::waitUntil([&] { return !load.running(); }));
        QVERIFY(seen.values.isEmpty());
    }

    // The awaited run: a caller that goes on after the answer learns whether it may write; a
    // superseded run learns it is no longer current, one whose account changed that it is not
    // wanted, and a run awaited after its load is gone ends as superseded.
    void anAwaitedRunSaysWhetherItMayWrite() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        AppStore* store = fixture.store.get();
        auto load = std::make_unique<KeyedLoad>();
        const auto gatedRequest = [](OneShot gate, int value) {
            return KeyedLoad::Request<int>(
                [gate, value](CancelToken token) { return gated(gate, token, value, nullptr); });
        };

        OneShot first, second;
        auto older = load->run(store, gatedRequest(first, 1));
        QVERIFY(load->running());
        auto newer = load->run(store, gatedRequest(second, 2));
        second.fire();
        KeyedResult<int> answer = test::await(std::move(newer));
        QVERIFY(answer.wanted());
        QCOMPARE(*answer.outcome.value, 2);
        QVERIFY(!load->running());
        KeyedResult<int> superseded = test::await(std::move(older));
        QVERIFY(!superseded.run.current());
        QVERIFY(!superseded.wanted());
        QVERIFY(isCancellation(superseded.outcome.failure));

        // The same run goes on to a second wait: its token is the one it began with.
        OneShot third;
        auto again = load->run(store, gatedRequest(third, 3));
        third.fire();
        answer = test::await(std::move(again));
        QVERIFY(!answer.run.token().isCancelled());
        load->begin(store);
        QVERIFY(answer.run.token().isCancelled());
        QVERIFY(!answer.wanted());

        // Another account: still the current run, but nothing may be written.
        OneShot fourth;
        auto forAccount = load->run(store, gatedRequest(fourth, 4));
        fixture.store->forget();
        fourth.fire();
        answer = test::await(std::move(forAccount));
        QVERIFY(answer.run.current());
        QVERIFY(!answer.wanted());

        // The load is gone while its run waits.
        OneShot fifth;
        auto orphan = load->run(store, gatedRequest(fifth, 5));
        load.reset();
        fifth.fire();
        answer = test::await(std::move(orphan));
        QVERIFY(!answer.run.current());
        QVERIFY(!answer.wanted());
    }

    // A request that gets its run learns between its waits that a newer run or another account
    // took over; the run it gets is the one its answer is delivered for.
    void aRequestGetsItsRun() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        KeyedLoad load;
        Recorder seen;
        QList<bool> between;
        const auto start = [&](OneShot gate, int value) {
            load.start<int>(
                fixture.store.get(),
                [gate, value, &between](KeyedRun run) {
                    return checked(gate, std::move(run), value, &between);
                },
                [&seen](int answer) { seen.values.append(answer); },
                [&seen](std::exception_ptr error) {
                    seen.failures.append(AppStore::describe(error));
                });
        };
        OneShot first, second;
        start(first, 1);
        start(second, 2); // the first run's token is cancelled: it never gets past its wait
        second.fire();
        QVERIFY(test::waitUntil([&] { return !load.running(); }));
        QCOMPARE(between, QList<bool>{true});
        QCOMPARE(seen.values, QList<int>{2});

        OneShot third;
        start(third, 3);
        fixture.store->forget();
        third.fire();
        QVERIFY(test::waitUntil([&] { return !load.running(); }));
        QCOMPARE(between, (QList<bool>{true, false}));
        QCOMPARE(seen.values, QList<int>{2});
        QVERIFY(seen.failures.isEmpty());
    }

    // Without an account shown (before a sign-in, after a sign-out) a load asks nothing: no
    // request goes out with a session that ended.
    void aLoadWithoutAnAccountAsksNothing() {
        test::StoreFixture fixture;
        KeyedLoad load;
        int asked = 0;
        int done = 0;
        QStringList failures;
        const auto start = [&] {
            load.start(
                fixture.store.get(),
                [&asked](CancelToken token) {
                    ++asked;
                    return ended(token, nullptr);
                },
                [&done] { ++done; },
                [&failures](std::exception_ptr error) {
                    failures.append(AppStore::describe(error));
                });
            QVERIFY(test::waitUntil([&] { return !load.running(); }));
        };
        start();
        QCOMPARE(asked, 0);
        fixture.signIn(test::athlete);
        start();
        QCOMPARE(asked, 1);
        fixture.store->forget();
        start();
        QCOMPARE(asked, 1);
        QCOMPARE(done, 1);
        QVERIFY(failures.isEmpty());
    }

    // A load without a value hands on its end and its failures as one with a value does.
    void aLoadWithoutAValue() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        KeyedLoad load;
        int done = 0;
        QStringList failures;
        const auto start = [&](std::exception_ptr failure) {
            load.start(
                fixture.store.get(), [failure](CancelToken token) { return ended(token, failure); },
                [&done] { ++done; },
                [&failures](std::exception_ptr error) {
                    failures.append(AppStore::describe(error));
                });
        };
        start(nullptr);
        QVERIFY(test::waitUntil([&] { return !load.running(); }));
        start(std::make_exception_ptr(APIError(503, QStringLiteral("Down for a moment"))));
        QVERIFY(test::waitUntil([&] { return !load.running(); }));
        start(std::make_exception_ptr(CancellationError()));
        QVERIFY(test::waitUntil([&] { return !load.running(); }));
        QCOMPARE(done, 1);
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures.front().contains(u"Down for a moment"));
    }

    // A run's ticket tells progress writes whether they are still wanted.
    void ticketsFollowTheRuns() {
        KeyedLoad load;
        const LoadTicket first = load.renew();
        QVERIFY(first.current());
        const LoadTicket second = load.renew();
        QVERIFY(!first.current());
        QVERIFY(first.token().isCancelled());
        QVERIFY(second.current());
        load.cancel();
        QVERIFY(!second.current());
    }
};

KESTRIN_TEST_MAIN(KeyedLoadTest)
#include "tst_keyedload.moc"
