/*
 * Implements OneShot over shared state. await_suspend queues coroutine handles until the event
 * fires. fire marks the state once and posts each queued resume to the application object as a
 * queued call.
 */
#include "platform/OneShot.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>
#include <vector>

namespace kestrin {

struct OneShot::State {
    bool fired = false;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {
void resumeLater(std::coroutine_handle<> handle) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}
} // namespace

OneShot::OneShot() : state(std::make_shared<State>()) {}

void OneShot::fire() const {
    if (state->fired)
        return;
    state->fired = true;
    // Exchanging empties the list; later awaiters never join it, because await_ready now returns
    // true.
    for (auto handle : std::exchange(state->waiters, {}))
        resumeLater(handle);
}

bool OneShot::fired() const {
    return state->fired;
}

bool OneShot::await_ready() const noexcept {
    return state->fired;
}

void OneShot::await_suspend(std::coroutine_handle<> handle) const {
    state->waiters.push_back(handle);
}

} // namespace kestrin
