#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

namespace kestrin {

// The continuous clock: monotonic and still counting while the computer sleeps.
using ContinuousInstant = std::chrono::nanoseconds;

// The wall clock and the continuous clock, with a wall-clock override for tests.
class Clock {
public:
    static QDateTime now();
    static ContinuousInstant continuousNow();

    // Tests replace the wall clock; an empty function restores the system clock.
    static void setNowOverride(std::function<QDateTime()> now);
};

} // namespace kestrin
