#pragma once

#include "StandIn.h"

#include <QList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kestrin::test {

// The one way a test holds, fails and lets go of the stand-in's answers, so that it acts while a
// request is known to be under way, decides the order in which answers arrive or makes one fail,
// instead of guessing a delay. Hand handler() to StandIn::onRequest (or setFallback), wait for
// arrived(), act, then release(). Requests are counted from 1 as they reach it; each answer is
// made when its request arrives and sent once it is let go. Going away releases everything, so a
// failed check never leaves the stand-in waiting: declare it after the stand-in. A forgotten
// release ends at the watchdog.
class HeldReply {
public:
    // How request `n` is answered.
    using Answer = std::function<std::optional<Reply>(int n, const RecordedRequest& request)>;
    // Whether request `n` is held.
    using Holds = std::function<bool(int n)>;
    // Which requests a failure is for.
    using Which = std::function<bool(const RecordedRequest& request)>;

    // Holds every request, each answered with `reply`.
    explicit HeldReply(Reply reply);
    // Holds the first `held` requests (every one when negative), each answered as `answer` makes
    // it from the request.
    explicit HeldReply(Handler answer, int held = -1);
    // Holds request n while `holds(n)` (every one without), answered as `answer(n, request)` says.
    explicit HeldReply(Answer answer, Holds holds = {});
    ~HeldReply();
    HeldReply(const HeldReply&) = delete;
    HeldReply& operator=(const HeldReply&) = delete;

    Handler handler() const;

    // How many requests have reached it (their answers made).
    int arrivals() const;
    // Waits until `count` requests have reached it (false when the watchdog ran out).
    bool arrived(int count = 1) const;
    // How many are held now, and how many have been answered.
    int waiting() const;
    int served() const;

    // Lets every held answer go and every later one pass, and drops a failure not used yet.
    void release();
    // Lets request n go.
    void release(int n);
    // Holds the requests from the next one on until the next release(), each answered with
    // `instead` (its own answer never made: nothing of it is stored) when given.
    void holdNext(std::optional<Reply> instead = std::nullopt);
    // Answers the next request that `which` accepts (the next one at all without) with `failure`,
    // at once and without making its own answer: the service keeps nothing of it.
    void failNext(Reply failure, Which which = {});
    // The requests answered with a failure of failNext(), in order.
    QList<RecordedRequest> failed() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        Answer answer;
        Holds holds;
        int numbered = 0;
        int arrivals = 0;
        int waiting = 0;
        int served = 0;
        bool open = false;
        QList<int> released;
        int holdFrom = 0; // holdNext(): the first request held (0: as `holds` says)
        std::optional<Reply> instead;
        std::optional<Reply> failure;
        Which failureFor;
        QList<RecordedRequest> failed;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace kestrin::test
