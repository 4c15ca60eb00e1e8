#pragma once

#include <coroutine>
#include <memory>

namespace kestrin {

// An awaitable event that happens once; any number of coroutines may wait for it. Waiters are
// resumed from the event loop, never from inside the code that fired, so firing from a signal
// handler or a cancel handler cannot re-enter that code. Copies share one state. Main thread only.
class OneShot {
public:
    OneShot();

    void fire() const;
    bool fired() const;

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace kestrin
