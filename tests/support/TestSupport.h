#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <optional>

namespace kestrin::test {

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
template <class T> T await(QCoro::Task<T> task, int watchdogMs = 20000) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout,
                     [watchdogMs] { qFatal("watchdog: a task did not end within %d ms", watchdogMs); });
    watchdog.start(watchdogMs);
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
template <class T> std::exception_ptr failureOf(QCoro::Task<T> task, int watchdogMs = 20000) {
    try {
        await(std::move(task), watchdogMs);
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

// Spins the event loop until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// A short spin of the event loop.
void spin(int ms);

} // namespace kestrin::test
