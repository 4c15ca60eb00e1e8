#include "HeldReply.h"

#include "TestSupport.h"

#include <chrono>

namespace kestrin::test {

HeldReply::HeldReply(Reply reply)
    : HeldReply([reply](const RecordedRequest&) -> std::optional<Reply> { return reply; }) {}

HeldReply::HeldReply(Handler answer, int held) {
    state->answer = std::move(answer);
    state->held = held;
}

HeldReply::~HeldReply() {
    release();
}

Handler HeldReply::handler() const {
    return [state = state](const RecordedRequest& request) -> std::optional<Reply> {
        std::optional<Reply> reply = state->answer(request);
        std::unique_lock lock(state->mutex);
        const int order = state->arrivals++;
        if (state->held < 0 || order < state->held) {
            // The watchdog keeps a forgotten release from stopping the stand-in for good.
            state->released.wait_for(lock, std::chrono::milliseconds(watchdogMs),
                                     [&state] { return state->open; });
        }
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

void HeldReply::release() {
    {
        std::lock_guard lock(state->mutex);
        state->open = true;
    }
    state->released.notify_all();
}

} // namespace kestrin::test
