#include "platform/OneShot.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace kestrin {

struct OneShot::State {
    bool fired = false;
    std::coroutine_handle<> waiter;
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
    if (auto handle = std::exchange(state->waiter, {}))
        resumeLater(handle);
}

bool OneShot::fired() const { return state->fired; }

bool OneShot::await_ready() const noexcept { return state->fired; }

void OneShot::await_suspend(std::coroutine_handle<> handle) const { state->waiter = handle; }

} // namespace kestrin
