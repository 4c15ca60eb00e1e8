#pragma once

// Waiting for the client rather than for time: a test that held an answer in the stand-in
// (HeldReply) and released it waits until the client has nothing left under way, so that the
// answer has been used or dropped (or its reply aborted) before the test looks.

#include "StandIn.h"
#include "TestSupport.h"
#include "client/API.h"
#include "client/Transport.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QThreadPool>

#include <algorithm>

namespace kestrin::test {

// Every reply the client asked for has ended (answered, failed or aborted).
inline bool noReplyInFlight(const API& api) {
    const auto* session = api.transport();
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

} // namespace kestrin::test
