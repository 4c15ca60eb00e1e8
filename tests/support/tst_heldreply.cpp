// The one helper that holds, fails and lets go of the stand-in's answers, driven as the stand-in
// drives it: each request from a thread of its own. What the tests that use it rely on: answers
// go in the order the test lets them go, a failure takes an answer's place without making it, and
// holding starts again after a release.

#include "HeldReply.h"
#include "TestMain.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace kestrin;

namespace {

// Requests handed to the helper from threads of their own; each one's status once answered (0
// until then). Declared before the helper, which lets every request go when it goes.
class Requests {
public:
    ~Requests() {
        for (std::thread& thread : threads)
            thread.join();
    }

    // Sends a request and waits until it reached `held` (its answer made), so that the requests
    // are counted in the order sent.
    void send(const test::HeldReply& held, const QByteArray& method, const QByteArray& path) {
        const int before = held.arrivals();
        test::RecordedRequest request;
        request.method = method;
        request.target = path;
        request.path = path;
        auto& status = statuses.emplace_back(std::make_unique<std::atomic<int>>(0));
        threads.emplace_back([handler = held.handler(), request, answered = status.get()] {
            const std::optional<test::Reply> reply = handler(request);
            *answered = reply ? reply->status : -1;
        });
        QVERIFY(held.arrived(before + 1));
    }
    int status(int index) const { return *statuses.at(size_t(index)); }
    bool answered(int index) const {
        return test::waitUntil([this, index] { return status(index) != 0; });
    }

private:
    std::vector<std::unique_ptr<std::atomic<int>>> statuses;
    std::vector<std::thread> threads;
};

test::Reply status(int code) {
    return test::Reply::json(QByteArrayLiteral("{}"), code);
}

} // namespace

class HeldReplyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Requests 1 and 2 held, 3 not: 2 goes when let go, 1 stays until the helper goes.
    void answersGoInTheOrderLetGo() {
        std::atomic<int> made = 0;
        Requests requests;
        auto held = std::make_unique<test::HeldReply>(
            [&made](int n, const test::RecordedRequest&) {
                ++made;
                return status(200 + n);
            },
            [](int n) { return n <= 2; });
        for (int i = 0; i < 3; ++i)
            requests.send(*held, "GET", "/api/calendar");
        QVERIFY(requests.answered(2));
        QCOMPARE(requests.status(2), 203);
        QCOMPARE(made.load(), 3); // every answer made as its request arrived
        QCOMPARE(held->waiting(), 2);
        held->release(2);
        QVERIFY(requests.answered(1));
        QCOMPARE(requests.status(1), 202);
        QCOMPARE(requests.status(0), 0);
        QCOMPARE(held->served(), 2);
        held.reset();
        QVERIFY(requests.answered(0));
        QCOMPARE(requests.status(0), 201);
    }

    // A failure answers the next request it is for at once, its own answer never made; a
    // release drops a failure not used yet.
    void aFailureTakesTheAnswersPlace() {
        std::atomic<int> made = 0;
        Requests requests;
        test::HeldReply held(
            [&made](const test::RecordedRequest&) -> std::optional<test::Reply> {
                ++made;
                return status(200);
            },
            0);
        held.failNext(status(503), [](const test::RecordedRequest& request) {
            return request.method == "POST";
        });
        requests.send(held, "GET", "/api/calendar");
        requests.send(held, "POST", "/api/calendar");
        requests.send(held, "POST", "/api/calendar");
        for (int i = 0; i < 3; ++i)
            QVERIFY(requests.answered(i));
        QCOMPARE(requests.status(0), 200);
        QCOMPARE(requests.status(1), 503);
        QCOMPARE(requests.status(2), 200);
        QCOMPARE(made.load(), 2);
        QCOMPARE(held.failed().size(), 1);
        QCOMPARE(held.failed().constFirst().method, QByteArray("POST"));

        held.failNext(status(500));
        held.release();
        requests.send(held, "POST", "/api/calendar");
        QVERIFY(requests.answered(3));
        QCOMPARE(requests.status(3), 200);
        QCOMPARE(held.failed().size(), 1);
    }

    // After a release, holding starts again from the next request; the reply given in place of
    // the answer goes once let go, the answer never made.
    void holdsAgainAfterARelease() {
        std::atomic<int> made = 0;
        Requests requests;
        test::HeldReply held(
            [&made](const test::RecordedRequest&) -> std::optional<test::Reply> {
                ++made;
                return status(200);
            },
            0);
        requests.send(held, "POST", "/api/workspace");
        QVERIFY(requests.answered(0));
        held.holdNext(status(500));
        requests.send(held, "POST", "/api/workspace");
        requests.send(held, "POST", "/api/workspace");
        QCOMPARE(held.waiting(), 2);
        QCOMPARE(made.load(), 1);
        held.release();
        QVERIFY(requests.answered(1) && requests.answered(2));
        QCOMPARE(requests.status(1), 500);
        QCOMPARE(requests.status(2), 500);
        requests.send(held, "POST", "/api/workspace");
        QVERIFY(requests.answered(3));
        QCOMPARE(requests.status(3), 200);
        QCOMPARE(made.load(), 2);
    }
};

KESTRIN_TEST_MAIN(HeldReplyTest)
#include "tst_heldreply.moc"
