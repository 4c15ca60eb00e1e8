#include "HeldReply.h"

#include "TestSupport.h"

#include <chrono>

namespace kestrin::test {

HeldReply::HeldReply(Reply reply)
    : HeldReply([reply](const RecordedRequest&) -> std::optional<Reply> { return reply; }) {}

HeldReply::HeldReply(Handler answer, int held)
    : HeldReply([answer = std::move(answer)](
                    int, const RecordedRequest& request) { return answer(request); },
                [held](int n) { return held < 0 || n <= held; }) {}

HeldReply::HeldReply(Answer answer, Holds holds) {
    state->answer = std::move(answer);
    state->holds = std::move(holds);
}

HeldReply::~HeldReply() {
    release();
}

Handler HeldReply::handler() const {
    return [state = state](const RecordedRequest& request) -> std::optional<Reply> {
        int n = 0;
        bool held = false;
        std::optional<Reply> reply;
        {
            std::lock_guard lock(state->mutex);
            n = ++state->numbered;
            if (state->failure && (!state->failureFor || state->failureFor(request))) {
                reply = std::exchange(state->failure, std::nullopt);
                state->failureFor = {};
                state->failed.append(request);
                ++state->arrivals;
                ++state->served;
                return reply;
            }
            held = !state->open &&
                   (state->holdFrom > 0 ? n >= state->holdFrom : !state->holds || state->holds(n));
            if (held && state->holdFrom > 0)
                reply = state->instead;
        }
        // Made outside the lock: the answer may take the demo's time, or ask this helper again.
        if (!reply)
            reply = state->answer(n, request);
        std::unique_lock lock(state->mutex);
        ++state->arrivals;
        if (held) {
            ++state->waiting;
            // The watchdog keeps a forgotten release from stopping the stand-in for good.
            state->changed.wait_for(lock, std::chrono::milliseconds(watchdogMs), [&state, n] {
                return state->open || state->released.contains(n);
            });
            --state->waiting;
        }
        ++state->served;
        return reply;
    };
}

int HeldReply::arrivals() const {
    std::lock_guard lock(state->mutex);
    return state->arrivals;
}

bool HeldReply::arrived(int count) const {
    return waitUntil([this, count] { return arrivals() >= count; });
}

int HeldReply::waiting() const {
    std::lock_guard lock(state->mutex);
    return state->waiting;
}

int HeldReply::served() const {
    std::lock_guard lock(state->mutex);
    return state->served;
}

void HeldReply::release() {
    {
        std::lock_guard lock(state->mutex);
        state->open = true;
        state->holdFrom = 0;
        state->instead.reset();
        state->failure.reset();
        state->failureFor = {};
    }
    state->changed.notify_all();
}

void HeldReply::release(int n) {
    {
        std::lock_guard lock(state->mutex);
        state->released.append(n);
    }
    state->changed.notify_all();
}

void HeldReply::holdNext(std::optional<Reply> instead) {
    std::lock_guard lock(state->mutex);
    state->open = false;
    state->holdFrom = state->numbered + 1;
    state->instead = std::move(instead);
}

void HeldReply::failNext(Reply failure, Which which) {
    std::lock_guard lock(state->mutex);
    state->failure = std::move(failure);
    state->failureFor = std::move(which);
}

QList<RecordedRequest> HeldReply::failed() const {
    std::lock_guard lock(state->mutex);
    return state->failed;
}

} // namespace kestrin::test
