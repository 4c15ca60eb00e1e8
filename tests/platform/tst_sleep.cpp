/*
 * Checks how sleepFor and CancelToken work together: a sleep lasts at least its duration unless
 * its token is cancelled, and cancellation ends it with a CancellationError. That holds both when
 * the cancel comes in the middle and when the token was cancelled before the call. The last two
 * tests cover tokens without a sleep: a child token follows its parent's cancel but not the other
 * way round, a handler runs once, and a released registration's handler does not run.
 */
#include "TestSupport.h"
#include "platform/CancelToken.h"
#include "platform/Clock.h"
#include "platform/Sleep.h"

#include <QtTest>

using namespace kestrin;
using namespace std::chrono_literals;

class SleepTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sleepsAtLeastItsDuration() {
        const auto start = Clock::continuousNow();
        // A default token is not cancelled here, so only the duration can end the sleep, and the
        // continuous clock is read on both sides of it.
        test::await(sleepFor(120ms, CancelToken()));
        QVERIFY(Clock::continuousNow() - start >= 120ms);
    }

    void cancellingEndsTheSleepWithCancellation() {
        CancelToken token;
        // The lambda captures a copy of the token, so the test relies on copies sharing one
        // cancellation state. The cancel fires 50 ms after the event loop starts running.
        QTimer::singleShot(50, [token] { token.cancel(); });
        const auto start = Clock::continuousNow();
        // Four hundred days is far beyond the 5 s bound checked below, so finishing inside that
        // bound shows the cancel ended the sleep, not its timer.
        const auto failure = test::failureOf(sleepFor(std::chrono::hours(24 * 400), token));
        QVERIFY(test::as<CancellationError>(failure).has_value());
        QVERIFY(Clock::continuousNow() - start < 5s);
    }

    void alreadyCancelledTokenNeverSleeps() {
        CancelToken token;
        token.cancel();
        QVERIFY(test::as<CancellationError>(test::failureOf(sleepFor(1h, token))).has_value());
    }

    void childFollowsItsParentButNotTheOtherWay() {
        CancelToken parent;
        auto child = parent.child();
        // Cancelling a child must leave its parent uncancelled.
        child.cancel();
        QVERIFY(!parent.isCancelled());
        auto second = parent.child();
        int calls = 0;
        auto registration = second.onCancel([&calls] { ++calls; });
        parent.cancel();
        // The repeated cancel must not run the handler a second time, so calls stays at 1.
        parent.cancel();
        QVERIFY(second.isCancelled());
        QCOMPARE(calls, 1);
    }

    void releasedHandlerIsNotCalled() {
        CancelToken token;
        int calls = 0;
        {
            // The registration is destroyed at the end of this block, which must detach the
            // handler before the cancel below.
            auto registration = token.onCancel([&calls] { ++calls; });
        }
        token.cancel();
        QCOMPARE(calls, 0);
    }
};

// QTEST_GUILESS_MAIN gives a QCoreApplication event loop, which the QTimer in the cancellation
// test needs.
QTEST_GUILESS_MAIN(SleepTest)
#include "tst_sleep.moc"
