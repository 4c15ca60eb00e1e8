/*
 * Provides a wall clock that tests can replace through a function-local static, and a continuous
 * clock read from CLOCK_BOOTTIME, which keeps counting while the system sleeps.
 */
#include "platform/Clock.h"

#include <time.h>

namespace kestrin {

namespace {
std::function<QDateTime()>& nowOverride() {
    static std::function<QDateTime()> value;
    return value;
}
} // namespace

QDateTime Clock::now() {
    if (const auto& override = nowOverride())
        return override();
    return QDateTime::currentDateTimeUtc();
}

ContinuousInstant Clock::continuousNow() {
    timespec spec{};
    clock_gettime(CLOCK_BOOTTIME, &spec);
    return std::chrono::seconds(spec.tv_sec) + std::chrono::nanoseconds(spec.tv_nsec);
}

void Clock::setNowOverride(std::function<QDateTime()> now) {
    nowOverride() = std::move(now);
}

} // namespace kestrin
