/*
 * Builds cancellable sleeps from single QTimer waits. waitMilliseconds suspends on a OneShot that
 * either the timer or the token fires. The sleep loops read their clock again after each wait and
 * wait another chunk until the deadline has passed.
 */
#include "platform/Sleep.h"

#include "platform/OneShot.h"

#include <QTimer>

#include <algorithm>

namespace kestrin {

namespace {
int chunkFor(std::chrono::nanoseconds left) {
    // Rounds up so a wait never ends before the time left, then clamps to 1 ms through one chunk:
    // 150 000 000 ns gives 150 ms, 200 000 ns gives 1 ms, five minutes gives 60 000 ms.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::clamp<long long>(ms, 1, sleepChunkMilliseconds));
}
} // namespace

QCoro::Task<> waitMilliseconds(int milliseconds, CancelToken token) {
    OneShot done;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [done] { done.fire(); });
    // The registration and the timer live in the coroutine frame, so both are dropped when the
    // wait ends.
    auto registration = token.onCancel([done] { done.fire(); });
    timer.start(std::max(milliseconds, 0));
    co_await done;
}

QCoro::Task<> sleepUntil(ContinuousInstant deadline, CancelToken token) {
    for (;;) {
        token.throwIfCancelled();
        const auto left = deadline - Clock::continuousNow();
        if (left <= std::chrono::nanoseconds::zero())
            co_return;
        co_await waitMilliseconds(chunkFor(left), token);
    }
}

QCoro::Task<> sleepFor(std::chrono::nanoseconds duration, CancelToken token) {
    co_await sleepUntil(Clock::continuousNow() + duration, token);
}

QCoro::Task<> sleepUntilWall(QDateTime deadline, CancelToken token) {
    for (;;) {
        token.throwIfCancelled();
        // The wall clock is read again after every wait, so a change to the clock moves the
        // wake-up with it.
        const auto left = std::chrono::milliseconds(Clock::now().msecsTo(deadline));
        if (left <= std::chrono::milliseconds::zero())
            co_return;
        co_await waitMilliseconds(chunkFor(left), token);
    }
}

} // namespace kestrin
