#pragma once

// Waiting for the client rather than for time: a test that held an answer in the stand-in and
// released it waits until the client has nothing left under way, so that the answer has been
// used or dropped (or its reply aborted) before the test looks.

#include "StandIn.h"
#include "TestSupport.h"
#include "client/API.h"
#include "client/SameOriginRedirect.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace kestrin::test {

// Every reply the client asked for has ended (answered, failed or aborted).
inline bool noReplyInFlight(const API& api) {
    const auto* session = api.redirect();
    if (!session)
        return true;
    const auto replies = session->findChildren<QNetworkReply*>();
    return std::all_of(replies.cbegin(), replies.cend(),
                       [](const QNetworkReply* reply) { return reply->isFinished(); });
}

// Waits until no reply is in flight, no answer is being decoded and what their ends posted has
// been delivered, twice in a row (a delivered answer may start the next request). The limit is
// a watchdog for a client that never settles, not a wait.
inline bool clientSettled(const API& api, int watchdogMs = 60000) {
    int quietTurns = 0;
    return waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents();
            const bool quiet =
                noReplyInFlight(api) && QThreadPool::globalInstance()->activeThreadCount() == 0;
            quietTurns = quiet ? quietTurns + 1 : 0;
            return quietTurns >= 2;
        },
        watchdogMs);
}

// An answer the stand-in holds until the test releases it; released at the latest when the
// holder goes (declare it after the stand-in, so that the server's threads can end).
class HeldAnswer {
public:
    HeldAnswer() = default;
    HeldAnswer(const HeldAnswer&) = delete;
    HeldAnswer& operator=(const HeldAnswer&) = delete;
    ~HeldAnswer() { release(); }

    // A handler that answers with `reply` once released, and counts the requests that came.
    Handler holding(Reply reply) const {
        return [open = open, arrived = arrived, reply](const RecordedRequest&) {
            ++*arrived;
            while (!*open)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::optional<Reply>(reply);
        };
    }
    void release() { *open = true; }
    int arrivals() const { return *arrived; }

private:
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> arrived = std::make_shared<std::atomic<int>>(0);
};

} // namespace kestrin::test
