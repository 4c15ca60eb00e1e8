#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace kestrin {

// Thrown by a task that finds itself cancelled or finds the session it began with dropped.
struct CancellationError : std::exception {
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

class CancelRegistration;

// The cancellation of one task (or of a group of tasks). QCoro cannot cancel a running coroutine,
// so every coroutine checks its token after each co_await; cancelling runs the registered
// handlers, which abort the reply or timer being awaited.
// Copies share one state. Main thread only.
class CancelToken {
public:
    CancelToken();

    bool isCancelled() const;
    void cancel() const;
    void throwIfCancelled() const;

    // Calls `handler` once when the token is cancelled (at once when it already is).
    // The handler is dropped when the returned registration goes away.
    [[nodiscard]] CancelRegistration onCancel(std::function<void()> handler) const;

    // A token that is cancelled with this one and can also be cancelled on its own.
    CancelToken child() const;

private:
    friend class CancelRegistration;
    struct State;
    std::shared_ptr<State> state;
};

class CancelRegistration {
public:
    CancelRegistration() = default;
    CancelRegistration(CancelRegistration&& other) noexcept;
    CancelRegistration& operator=(CancelRegistration&& other) noexcept;
    CancelRegistration(const CancelRegistration&) = delete;
    CancelRegistration& operator=(const CancelRegistration&) = delete;
    ~CancelRegistration();

    void release();

private:
    friend class CancelToken;
    CancelRegistration(std::weak_ptr<CancelToken::State> state, unsigned long long id);
    std::weak_ptr<CancelToken::State> state;
    unsigned long long id = 0;
};

} // namespace kestrin
