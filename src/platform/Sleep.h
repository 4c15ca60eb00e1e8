#pragma once

#include "platform/CancelToken.h"
#include "platform/Clock.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace kestrin {

// Sleeps on the continuous clock. Throws CancellationError when the token is cancelled before
// or during the sleep. Never wakes early: timers take int milliseconds, so far deadlines are
// reached in chunks and the clock is read again after every wake.
QCoro::Task<> sleepFor(std::chrono::nanoseconds duration, CancelToken token);
QCoro::Task<> sleepUntil(ContinuousInstant deadline, CancelToken token);

// Sleeps until a wall-clock instant (for instants that the service or the user named).
QCoro::Task<> sleepUntilWall(QDateTime deadline, CancelToken token);

// One timer wait of at most `milliseconds`; ends early (without throwing) when cancelled.
QCoro::Task<> waitMilliseconds(int milliseconds, CancelToken token);

// The longest single timer wait; longer sleeps are split into waits of this length.
inline constexpr int sleepChunkMilliseconds = 60'000;

} // namespace kestrin
