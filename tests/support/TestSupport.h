#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>

#include <exception>
#include <functional>
#include <optional>

namespace kestrin::test {

// Every limit of the helpers below is a watchdog: it turns a hang into a failure and never proves
// anything, so it is long enough for a machine busy with other builds. A shorter limit asked for
// is raised to it (ctest's per-test timeout stays above it).
inline constexpr int watchdogMs = 300000;

namespace detail {
template <class T, class Result>
QCoro::Task<> capture(QCoro::Task<T> task, Result* result, std::exception_ptr* error, bool* done,
                      QEventLoop* loop) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            result->emplace(co_await task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Runs a task to its end in a nested event loop and rethrows what it threw (QCoro's own waitFor
// never returns from a task that throws). A task that does not end within the watchdog fails
// the test (it aborts with a message) instead of hanging the suite.
template <class T> T await(QCoro::Task<T> task, int limitMs = watchdogMs) {
    const int limit = std::max(limitMs, watchdogMs);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout,
                     [limit] { qFatal("watchdog: a task did not end within %d ms", limit); });
    watchdog.start(limit);
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    using Stored = std::conditional_t<std::is_void_v<T>, std::optional<int>, std::optional<T>>;
    Stored result;
    auto runner = detail::capture(std::move(task), &result, &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Runs a task and returns what it threw (nothing when it succeeded).
template <class T> std::exception_ptr failureOf(QCoro::Task<T> task, int limitMs = watchdogMs) {
    try {
        await(std::move(task), limitMs);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The failure as type E, or nothing when the task succeeded or threw something else.
template <class E> std::optional<E> as(std::exception_ptr failure) {
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const E& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// Spins the event loop until the condition holds or the watchdog runs out; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int limitMs = watchdogMs);

// Runs what the event loop holds now: the events posted so far and the timers already due, and
// what they post in turn for a few rounds. Code queued before the call has run when it returns;
// nothing outside the thread is waited for.
void flushEvents();

// Lets every timer of this thread that falls due within `ms` fire, and runs what they queue:
// waits for a precise timer of that length, which the event loop fires only after every timer
// due before it. A proof that a sleep of at most `ms` begun before the call has ended.
void passTimers(int ms);

// Spins the event loop for about `ms` of wall-clock time. Never a proof on its own: a loaded
// machine may run no event in that time. Use it only to give something that is known to have
// happened a chance to go wrong.
void spin(int ms);

// Saved settings of this test program only, in a folder that goes with it: programs running side
// by side never read each other's saved choices (the interface language among them).
class OwnSettings {
public:
    OwnSettings();

private:
    QTemporaryDir folder;
};

} // namespace kestrin::test
