#pragma once

#include "StandIn.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kestrin::test {

// An answer that the stand-in holds back until the test lets it go, so that a test acts while a
// request is known to be under way instead of guessing a delay: hand handler() to
// StandIn::onRequest, wait for arrived(), act, then release(). Going away releases it too, so a
// failed check never leaves the stand-in waiting: declare it after the stand-in.
class HeldReply {
public:
    // Holds every request it answers with `reply`.
    explicit HeldReply(Reply reply);
    // Holds the first `held` requests (every one when negative); each answer is made from the
    // request when it arrives and sent when it is let go.
    explicit HeldReply(Handler answer, int held = -1);
    ~HeldReply();
    HeldReply(const HeldReply&) = delete;
    HeldReply& operator=(const HeldReply&) = delete;

    Handler handler() const;

    // How many requests have reached it (their answers made).
    int arrivals() const;
    // Waits until `count` requests have reached it (false when the watchdog ran out).
    bool arrived(int count = 1) const;
    // Lets every held answer go, and every later one.
    void release();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
        int arrivals = 0;
        int held = -1;
        Handler answer;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace kestrin::test
