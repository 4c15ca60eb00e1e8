#include "HeldReply.h"
#include "Http2Front.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "client/API.h"
#include "client/AuthResponse.h"
#include "platform/SecretStore.h"

#include <QTcpServer>
#include <QtTest>

using namespace kestrin;
using test::Reply;

namespace {
constexpr qint64 limit = Transport::limit;

std::unique_ptr<API> clientFor(const QUrl& origin, bool restore = false) {
    return std::make_unique<API>(origin, restore, test::StandIn::sessionConfiguration());
}

std::optional<APIError> apiError(std::exception_ptr failure) {
    return test::as<APIError>(failure);
}

bool isCancellation(std::exception_ptr failure) {
    if (test::as<CancellationError>(failure))
        return true;
    const auto transport = test::as<TransportError>(failure);
    return transport && transport->isCancellation();
}

const QString notSent =
    QStringLiteral("The request was not sent, so nothing was changed. Please try again.");

// How an answer ends before it is whole.
enum class Ending {
    reset,              // HTTP/2: the stream reset once the request was read
    headThenReset,      // HTTP/2: a 200 head, half the body, then the stream reset
    headThenClose,      // HTTP/2: a 200 head, half the body, then the connection closed
    http1HeadThenClose, // HTTP/1.1: the same
    http1Oversized,     // HTTP/1.1: an answer over the cap, its length declared or streamed
};

QByteArray vaultItem(const API& api) {
    return SecretStore::read(api.vault.service, api.vault.account).value_or(QByteArray("<none>"));
}
} // namespace

class APITest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StandIn> service;
    std::unique_ptr<API> api;

private Q_SLOTS:
    void initTestCase() { service = std::make_unique<test::StandIn>(); }
    void init() {
        service->reset();
        api = clientFor(service->origin());
        SecretStore::remove(api->vault.service, api->vault.account);
    }
    void cleanup() {
        SecretStore::remove(api->vault.service, api->vault.account);
        api.reset();
    }

    void headersAndMethods() {
        service->on("GET", "/api/things?q=a%20b&x=1", Reply::json(QByteArray("{}")));
        service->on("POST", "/api/things", Reply::json(QByteArray("{}")));
        service->on("PUT", "/api/raw", Reply::json(QByteArray("{}")));
        test::await(api->data("/api/things?q=a%20b&x=1"));
        test::await(api->data("/api/things", QJsonObject{}));
        test::await(api->data("/api/raw", QJsonObject{{"ignored", 1}}, QStringLiteral("PUT"),
                              QByteArray("raw bytes"), QStringLiteral("text/csv"),
                              {{"If-Match", "\"v7\""}, {"X-Other", "dropped"}}));
        const auto requests = service->requests();
        QCOMPARE(requests.size(), 3);
        const QByteArray origin = service->origin().toString().toUtf8();
        for (const auto& request : requests) {
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
            QCOMPARE(request.header("Cache-Control"), QByteArray("no-store"));
            QCOMPARE(request.header("Origin"), origin);
            QCOMPARE(request.header("Referer"), origin + "/app");
            QVERIFY(!request.hasHeader("Cookie"));
            QVERIFY(!request.hasHeader("X-Other"));
        }
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].target, QByteArray("/api/things?q=a%20b&x=1"));
        QVERIFY(!requests[0].hasHeader("Content-Type"));
        QCOMPARE(requests[1].method, QByteArray("POST"));
        QCOMPARE(requests[1].body, QByteArray("{}"));
        QCOMPARE(requests[1].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(requests[2].method, QByteArray("PUT"));
        QCOMPARE(requests[2].body, QByteArray("raw bytes"));
        QCOMPARE(requests[2].header("Content-Type"), QByteArray("text/csv"));
        QCOMPARE(requests[2].header("If-Match"), QByteArray("\"v7\""));
    }

    void refusedPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("no leading slash") << "api/workspace";
        QTest::newRow("outside /api/") << "/apix/workspace";
        QTest::newRow("backslash") << "/api/a\\b";
        QTest::newRow("dot dot") << "/api/../admin";
        QTest::newRow("encoded dot dot") << "/api/%2e%2e/admin";
        QTest::newRow("encoded upper dot dot") << "/api/x/%2E%2E/%2E%2E/admin";
        QTest::newRow("single dot") << "/api/./workspace";
        QTest::newRow("another host") << "//evil.example/api/workspace";
        QTest::newRow("fragment") << "/api/workspace#top";
    }
    void refusedPaths() {
        QFETCH(QString, path);
        const auto error = apiError(test::failureOf(api->data(path)));
        QVERIFY(error);
        QCOMPARE(error->status, 0);
        QCOMPARE(error->message, QString("kestrin requires a secure service address."));
        QVERIFY(service->requests().isEmpty());
    }

    void refusedOrigins_data() {
        QTest::addColumn<QString>("origin");
        const QString port = QString::number(service->port());
        QTest::newRow("path") << "https://127.0.0.1:" + port + "/base";
        QTest::newRow("query") << "https://127.0.0.1:" + port + "/?q=1";
        QTest::newRow("http") << "http://127.0.0.1:" + port;
        QTest::newRow("user") << "https://user@127.0.0.1:" + port;
    }
    void refusedOrigins() {
        QFETCH(QString, origin);
        API client(QUrl(origin), false, test::StandIn::sessionConfiguration());
        const auto error = apiError(test::failureOf(client.data("/api/workspace")));
        QVERIFY(error);
        QCOMPARE(error->message, QString("kestrin requires a secure service address."));
        QVERIFY(service->requests().isEmpty());
    }

    void redirectIsNotFollowed() {
        service->on("GET", "/api/moved",
                    Reply::json(QByteArray("{}"), 302).header("Location", "/api/elsewhere"));
        const auto error = apiError(test::failureOf(api->data("/api/moved")));
        QVERIFY(error);
        QCOMPARE(error->status, 302);
        QCOMPARE(service->requests().size(), 1);
    }

    void bodyCap_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("declared, at the cap") << limit << false << true;
        QTest::newRow("declared, one over") << limit + 1 << false << false;
        QTest::newRow("streamed, at the cap") << limit << true << true;
        QTest::newRow("streamed, one over") << limit + 1 << true << false;
    }
    void bodyCap() {
        QFETCH(qint64, size);
        QFETCH(bool, chunked);
        QFETCH(bool, accepted);
        Reply reply;
        reply.generatedSize = size;
        reply.chunked = chunked;
        reply.contentType = "application/octet-stream";
        service->on("GET", "/api/big", reply);
        try {
            const QByteArray body = test::await(api->data("/api/big"), 60000);
            QVERIFY(accepted);
            QCOMPARE(body.size(), size);
        } catch (const APIError& error) {
            QVERIFY(!accepted);
            QCOMPARE(error.message, QString("The server response is too large to display safely."));
        }
    }

    void declaredOversizeFailsBeforeTheBody() {
        Reply reply;
        reply.declaredLength = limit + 1;
        reply.hangAfterHead = true;
        service->on("GET", "/api/huge", reply);
        const auto error = apiError(test::failureOf(api->data("/api/huge"), 10000));
        QVERIFY(error);
        QCOMPARE(error->message, QString("The server response is too large to display safely."));
    }

    void unauthorizedDropsTheSession() {
        service->on("GET", "/api/login",
                    Reply::json(QByteArray("{}")).cookie("sid=1; Secure; HttpOnly; Path=/"));
        api->remember = true;
        test::await(api->data("/api/login"));
        QCOMPARE(api->cookies.size(), 1);
        QVERIFY(vaultItem(*api).contains("sid"));

        Reply rejected;
        rejected.status = 401;
        rejected.generatedSize = 2 * limit; // never read
        service->on("GET", "/api/workspace", rejected);
        int calls = 0;
        api->onUnauthorized = [&calls] {
            ++calls;
        };
        const qint64 generation = api->generation;
        const auto error = apiError(test::failureOf(api->data("/api/workspace"), 60000));
        QVERIFY(error);
        QCOMPARE(error->status, 401);
        QCOMPARE(error->message, QString("kestrin could not complete the request. Please retry."));
        QCOMPARE(calls, 1);
        QVERIFY(api->cookies.isEmpty());
        QVERIFY(!api->remember);
        QCOMPARE(api->generation, generation + 1);
        QCOMPARE(vaultItem(*api), QByteArray("<none>"));
    }

    void clearDiscardsARequestUnderWay() {
        Reply late = Reply::json(QByteArray("{}"));
        late.cookie("late=1; Secure; Path=/");
        test::HeldReply held(late);
        service->onRequest("GET", "/api/slow", held.handler());
        auto request = api->data("/api/slow");
        QVERIFY(held.arrived());
        api->clear();
        held.release(); // its cookie arrives too late to count
        QVERIFY(isCancellation(test::failureOf(std::move(request))));
        QVERIFY(api->cookies.isEmpty());
        // The new session works.
        service->on("GET", "/api/after", Reply::json(QByteArray("{}")));
        test::await(api->data("/api/after"));
    }

    void cancellation() {
        CancelToken before;
        before.cancel();
        QVERIFY(test::as<CancellationError>(
            test::failureOf(api->data("/api/x", {}, {}, {}, {}, {}, before))));
        QVERIFY(service->requests().isEmpty());

        // The answer is held until the test ends: only the cancellation can end the wait.
        test::HeldReply held(Reply::json(QByteArray("{}")));
        service->onRequest("GET", "/api/slow", held.handler());
        CancelToken during;
        auto request = api->data("/api/slow", {}, {}, {}, {}, {}, during);
        QVERIFY(held.arrived());
        during.cancel();
        QVERIFY(isCancellation(test::failureOf(std::move(request))));
    }

    // A service that stalls, before its head or inside its body, ends the request with the
    // transport's timeout under either limit, for a workspace load and for a write alike; it is
    // never a cancellation, which nobody would report.
    void stalledTransfersTimeOut_data() {
        QTest::addColumn<int>("idleSeconds");
        QTest::addColumn<int>("transferSeconds");
        QTest::addColumn<bool>("headStalls");
        QTest::newRow("idle limit, head stalls") << 1 << 40 << true;
        QTest::newRow("idle limit, body stalls") << 1 << 40 << false;
        QTest::newRow("whole-transfer limit, body stalls") << 25 << 1 << false;
    }
    void stalledTransfersTimeOut() {
        QFETCH(int, idleSeconds);
        QFETCH(int, transferSeconds);
        QFETCH(bool, headStalls);
        SessionConfiguration configuration = test::StandIn::sessionConfiguration();
        configuration.idleTimeoutSeconds = idleSeconds;
        configuration.transferTimeoutSeconds = transferSeconds;
        API client(service->origin(), false, configuration);
        // The head held until the test ends, or the body never sent.
        Reply stalled = Reply::json(QByteArray("{}"));
        stalled.hangAfterHead = !headStalls;
        test::HeldReply held(stalled);
        for (const auto& [method, path] :
             {std::pair<QByteArray, QByteArray>("GET", "/api/workspace?history=1"),
              std::pair<QByteArray, QByteArray>("POST", "/api/workspace")}) {
            if (headStalls)
                service->onRequest(method, path, held.handler());
            else
                service->on(method, path, stalled);
        }

        const auto load = test::failureOf(client.workspace());
        const auto write = test::failureOf(
            client.request<EmptyResponse>("/api/workspace", QJsonObject{{"action", "note"}}));
        for (const auto& [failure, wrote] : {std::pair{load, false}, std::pair{write, true}}) {
            QVERIFY(!isCancellation(failure));
            const auto transport = test::as<TransportError>(failure);
            QVERIFY(transport);
            QCOMPARE(transport->code, QNetworkReply::TimeoutError);
            // The write went out: whether the service made the change is unknown.
            QCOMPARE(transport->answerLost, wrote);
        }
    }

    // A write reaches the service once: when its connection closes after the service read it and
    // before any byte of the answer, nothing sends it again, and its failure says that the answer
    // was lost, whatever the method and with or without a body.
    void aWriteIsSentOnce_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("body"); // 0 none, 1 JSON, 2 raw bytes
        QTest::newRow("POST, JSON") << QByteArray("POST") << 1;
        QTest::newRow("PUT, raw bytes") << QByteArray("PUT") << 2;
        QTest::newRow("DELETE, no body") << QByteArray("DELETE") << 0;
    }
    void aWriteIsSentOnce() {
        QFETCH(QByteArray, method);
        QFETCH(int, body);
        service->onRequest(method, "/api/once",
                           test::losingAnswers([](const test::RecordedRequest&) {
                               return std::optional<Reply>(Reply::json(QByteArray("{}")));
                           }));
        service->on("GET", "/api/after", Reply::json(QByteArray("{}")));
        const std::optional<QJsonObject> json =
            body == 1 ? std::optional<QJsonObject>(QJsonObject{{"action", "createSession"}})
                      : std::nullopt;
        const std::optional<QByteArray> raw =
            body == 2 ? std::optional<QByteArray>(QByteArray("raw bytes")) : std::nullopt;
        const auto failure =
            test::failureOf(api->data("/api/once", json, QString::fromLatin1(method), raw, {}, {}));
        const auto transport = test::as<TransportError>(failure);
        QVERIFY(transport);
        QVERIFY(transport->answerLost);
        QVERIFY(!transport->isCancellation());
        // A later request has gone through the same session: nothing was sent again meanwhile.
        test::await(api->data("/api/after"));
        QCOMPARE(service->requests(method, "/api/once").size(), 1);
    }

    // A read whose answer was lost is sent again by the transport (it changes nothing): the same
    // stand-in answer makes the write above fail, not pass, only because it is not sent again.
    void aReadIsSentAgain() {
        service->onRequest("GET", "/api/read",
                           test::losingAnswers([](const test::RecordedRequest&) {
                               return std::optional<Reply>(Reply::json(QByteArray("{\"n\":1}")));
                           }));
        QCOMPARE(test::await(api->data("/api/read")), QByteArray("{\"n\":1}"));
        QCOMPARE(service->requests("GET", "/api/read").size(), 2);
    }

    // A front before the service (a reverse proxy, a load balancer) answers 502 when it lost the
    // service's answer and 504 when it gave up waiting for it: to a write, the answer is lost
    // (the service may have carried it out). To a read, and a 503 to anything, they are the
    // answers they are.
    void aFrontsLostAnswer_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("reads"); // the caller says that the request reads
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("lost");
        QTest::newRow("POST, 502") << QByteArray("POST") << false << 502 << true;
        QTest::newRow("POST, 504") << QByteArray("POST") << false << 504 << true;
        QTest::newRow("DELETE, 502") << QByteArray("DELETE") << false << 502 << true;
        QTest::newRow("POST, 503") << QByteArray("POST") << false << 503 << false;
        QTest::newRow("POST, 500") << QByteArray("POST") << false << 500 << false;
        QTest::newRow("GET, 502") << QByteArray("GET") << false << 502 << false;
        QTest::newRow("GET, 504") << QByteArray("GET") << false << 504 << false;
        QTest::newRow("a read sent as a POST, 504") << QByteArray("POST") << true << 504 << false;
    }
    void aFrontsLostAnswer() {
        QFETCH(QByteArray, method);
        QFETCH(bool, reads);
        QFETCH(int, status);
        QFETCH(bool, lost);
        Reply page = Reply::json(QByteArray("<html><body><h1>Gateway</h1></body></html>"), status);
        page.contentType = "text/html";
        service->on(method, "/api/front", page);
        const std::optional<QJsonObject> body =
            method == "POST" ? std::optional<QJsonObject>(QJsonObject{{"action", "createSession"}})
                             : std::nullopt;
        const auto failure = test::failureOf(
            api->data("/api/front", body, QString::fromLatin1(method), {}, {}, {}, {},
                      reads ? std::optional<RequestKind>(RequestKind::read) : std::nullopt));
        if (lost) {
            const auto transport = test::as<TransportError>(failure);
            QVERIFY(transport && transport->answerLost);
        } else {
            const auto error = apiError(failure);
            QVERIFY(error);
            QCOMPARE(error->status, status);
        }
        QCOMPARE(service->requests(method, "/api/front").size(), 1);
    }

    // Once a write went out, every end without its whole answer is a lost answer: its stream reset
    // whatever the code, a head and then a transfer that broke off, over HTTP/2 and HTTP/1.1, a
    // front's 502 or 504 page and a success over the cap. A read that ends so fails (nothing of a
    // broken answer passes for one) and lost nothing. Each goes once.
    void anEndWithoutTheWholeAnswer_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("streamed");
        for (quint32 code = 0; code <= 13; ++code)
            QTest::addRow("HTTP/2, stream reset with code %u", code)
                << int(Ending::reset) << code << 0 << false;
        for (const quint32 code : {0u, 2u, 11u})
            QTest::addRow("HTTP/2, a 200 head, then the stream reset with code %u", code)
                << int(Ending::headThenReset) << code << 200 << false;
        QTest::newRow("HTTP/2, a 200 head, then the connection closes")
            << int(Ending::headThenClose) << 0u << 200 << false;
        QTest::newRow("HTTP/1.1, a 200 head, then the connection closes")
            << int(Ending::http1HeadThenClose) << 0u << 200 << false;
        QTest::newRow("HTTP/1.1, a 502 page over the cap, declared")
            << int(Ending::http1Oversized) << 0u << 502 << false;
        QTest::newRow("HTTP/1.1, a 504 page over the cap, streamed")
            << int(Ending::http1Oversized) << 0u << 504 << true;
        QTest::newRow("HTTP/1.1, a 200 answer over the cap, declared")
            << int(Ending::http1Oversized) << 0u << 200 << false;
    }
    void anEndWithoutTheWholeAnswer() {
        QFETCH(int, ending);
        QFETCH(quint32, code);
        QFETCH(int, status);
        QFETCH(bool, streamed);
        const auto how = Ending(ending);
        std::unique_ptr<test::Http2Front> front;
        QUrl origin = service->origin();
        if (how == Ending::reset || how == Ending::headThenReset || how == Ending::headThenClose) {
            front = std::make_unique<test::Http2Front>();
            front->answer(200, "{\"made\":1}");
            origin = front->origin();
        } else {
            Reply broken = Reply::json(QByteArray("{\"made\":1}"), status);
            if (how == Ending::http1HeadThenClose) {
                broken.closeInsideBody = true;
            } else {
                broken.generatedSize = limit + 1;
                broken.chunked = streamed;
                broken.hangAfterHead = !streamed; // the declared length alone is over the cap
                if (!streamed)
                    broken.declaredLength = limit + 1;
            }
            service->on("POST", "/api/broken", broken);
            service->on("GET", "/api/broken", broken);
        }
        API client(origin, false, test::StandIn::sessionConfiguration());
        for (const bool write : {true, false}) {
            if (front) {
                front->breakNext(how == Ending::reset ? test::Http2Front::Break::reset
                                 : how == Ending::headThenReset
                                     ? test::Http2Front::Break::headThenReset
                                     : test::Http2Front::Break::headThenClose,
                                 code);
            }
            const auto failure =
                test::failureOf(write ? client.data("/api/broken", QJsonObject{{"action", "note"}})
                                      : client.data("/api/broken"),
                                60000);
            QVERIFY2(failure, write ? "the write" : "the read");
            QVERIFY(!isCancellation(failure));
            const auto transport = test::as<TransportError>(failure);
            QCOMPARE(transport && transport->answerLost, write);
        }
        if (front) {
            const auto seen = front->requests();
            QCOMPARE(seen.size(), 2);
            QCOMPARE(seen.at(0).method, QByteArray("POST"));
            QCOMPARE(seen.at(1).method, QByteArray("GET"));
        } else {
            QCOMPARE(service->requests("POST", "/api/broken").size(), 1);
            QCOMPARE(service->requests("GET", "/api/broken").size(), 1);
        }
    }

    // A front that stops gracefully (an HTTP/2 GOAWAY, as on a reload) ends the streams it did
    // not handle. A read it refused so goes once more, on a new connection, and a second refusal
    // fails; a write goes once and fails without a lost answer: the front said that it did not
    // handle it.
    void aReadAFrontDidNotHandleGoesOnceMore_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("answered");
        QTest::newRow("GET, refused once") << QByteArray("GET") << true << 1 << 2 << true;
        QTest::newRow("a read sent as a POST, refused once")
            << QByteArray("POST") << true << 1 << 2 << true;
        QTest::newRow("GET, refused twice") << QByteArray("GET") << true << 2 << 2 << false;
        QTest::newRow("a write, refused once") << QByteArray("POST") << false << 1 << 1 << false;
    }
    void aReadAFrontDidNotHandleGoesOnceMore() {
        QFETCH(QByteArray, method);
        QFETCH(bool, reads);
        QFETCH(int, refusals);
        QFETCH(int, sent);
        QFETCH(bool, answered);
        test::Http2Front front;
        front.answer(200, "{\"n\":1}");
        API client(front.origin(), false, test::StandIn::sessionConfiguration());
        // A connection the front took and used first, as a client that worked a while does.
        QCOMPARE(test::await(client.data("/api/before")), QByteArray("{\"n\":1}"));
        front.goAwayBefore(refusals);
        const std::optional<QJsonObject> body =
            method == "POST" ? std::optional<QJsonObject>(QJsonObject{{"a", 1}}) : std::nullopt;
        auto request = client.data("/api/after", body, QString::fromLatin1(method), {}, {}, {}, {},
                                   reads ? RequestKind::read : RequestKind::write);
        if (answered) {
            QCOMPARE(test::await(std::move(request)), QByteArray("{\"n\":1}"));
        } else if (reads) {
            // Nothing reached the service, and no write's text says so: the store tells it as a
            // server it could not reach.
            const auto transport = test::as<TransportError>(test::failureOf(std::move(request)));
            QVERIFY(transport);
            QVERIFY(!transport->answerLost);
            QCOMPARE(transport->code, QNetworkReply::ContentReSendError);
        } else {
            const auto error = apiError(test::failureOf(std::move(request)));
            QVERIFY(error);
            QCOMPARE(error->message, notSent);
        }
        // Nothing more went meanwhile: a later read is the next request the front sees.
        QCOMPARE(test::await(client.data("/api/later")), QByteArray("{\"n\":1}"));
        const auto seen = front.requests();
        QCOMPARE(seen.size(), 1 + sent + 1);
        for (int i = 1; i <= sent; ++i) {
            QCOMPARE(seen.at(i).method, method);
            QCOMPARE(seen.at(i).withBody, method == "POST");
            QCOMPARE(seen.at(i).refused, i <= refusals);
        }
        // Sent again on a new connection: a refused one takes nothing more.
        for (int i = 2; i <= sent; ++i)
            QCOMPARE(seen.at(i).connection, seen.at(i - 1).connection + 1);
        QCOMPARE(seen.last().connection,
                 seen.at(sent).connection + (seen.at(sent).refused ? 1 : 0));
    }

    // A front that goes away while requests wait on its connection leaves them unhandled, and
    // Qt 6.4 neither sends nor ends a request handed to a connection told to go away while it
    // still carries a stream. Each ends at once, none at the idle limit: a read goes once more on
    // a new connection and is answered, a write fails as not sent. Left so: streams after the
    // last one the GOAWAY names, requests Qt kept queued behind the front's stream limit, and
    // requests handed after a GOAWAY that refused none of ours (as a reverse proxy's reload
    // sends while a request of ours is under way), found by the limit for showing no sign of
    // being taken.
    void requestsAGoAwayLeftEndAtOnce_data() {
        QTest::addColumn<int>("shape");
        QTest::newRow("streams after the last one taken") << 0;
        QTest::newRow("queued behind the stream limit") << 1;
        QTest::newRow("handed after a GOAWAY that refused none") << 2;
    }
    void requestsAGoAwayLeftEndAtOnce() {
        QFETCH(int, shape);
        const QByteArray answer = "{\"n\":1}";
        test::Http2Front front;
        front.answer(200, answer);
        if (shape == 1)
            front.limitStreams(1);
        API client(front.origin(), false, test::StandIn::sessionConfiguration());
        QCOMPARE(test::await(client.data("/api/before")), answer);
        // A slow write the front took keeps the connection open after the GOAWAY. It went out:
        // whatever ends the others, it ends as its answer says.
        front.hold(shape == 0 ? 4 : 1);
        auto slow = client.data("/api/slow", QJsonObject{{"action", "createGroup"}});
        QVERIFY(test::waitUntil([&front] { return front.requests().size() == 2; }));
        if (shape == 2) {
            front.goAwayNow();
            QVERIFY(test::waitUntil([&front] { return front.goAwayRead(); }));
        }
        auto first = client.data("/api/first");
        auto second = client.data("/api/second");
        auto write = client.data("/api/write", QJsonObject{{"action", "createSession"}});
        if (shape == 0) {
            QVERIFY(test::waitUntil([&front] { return front.requests().size() == 5; }));
            front.goAwayNow(2);
        } else if (shape == 1) {
            test::flushEvents(); // handed to the connection before the GOAWAY comes
            front.goAwayNow(2);
        }
        QCOMPARE(test::await(std::move(first)), answer);
        QCOMPARE(test::await(std::move(second)), answer);
        const auto error = apiError(test::failureOf(std::move(write)));
        QVERIFY(error);
        QCOMPARE(error->message, notSent);
        front.release();
        QCOMPARE(test::await(std::move(slow)), answer);
        // The slow write was answered on the first connection; the other reached the front at
        // most once, refused; each read was answered once, on a later connection.
        int refusedWrites = 0;
        int answeredWrites = 0;
        int answeredLater = 0;
        for (const auto& seen : front.requests()) {
            if (seen.method == "POST") {
                ++(seen.refused ? refusedWrites : answeredWrites);
                QVERIFY(seen.refused || seen.connection == 1);
            } else if (!seen.refused && seen.connection > 1) {
                ++answeredLater;
            }
        }
        QCOMPARE(refusedWrites, shape == 0 ? 1 : 0);
        QCOMPARE(answeredWrites, 1);
        QCOMPARE(answeredLater, 2);
    }

    // A kept-alive connection that its front closed while it was idle is found closed before
    // anything of the next request left: the write goes once, on a new connection, and its
    // answer arrives. (A connection that closes as a write goes is not told apart from one that
    // closed after the service read it: that write's answer is lost, see above.)
    void aWriteOnAConnectionFoundClosedGoesOnce() {
        test::Http2Front front;
        front.answer(200, "{\"made\":1}");
        API client(front.origin(), false, test::StandIn::sessionConfiguration());
        front.goAwayAfterNextAnswer();
        test::await(client.data("/api/before"));
        QCOMPARE(test::await(client.data("/api/once", QJsonObject{{"action", "createSession"}})),
                 QByteArray("{\"made\":1}"));
        const auto seen = front.requests();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(1).method, QByteArray("POST"));
        QVERIFY(!seen.at(1).refused);
        QCOMPARE(seen.at(1).connection, seen.at(0).connection + 1);
    }

    // A write that never reached the service (no connection, no TLS handshake) lost no answer:
    // it failed.
    void aWriteThatNeverWentOutFailed_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("connection refused") << true;
        QTest::newRow("TLS handshake refused") << false;
    }
    void aWriteThatNeverWentOutFailed() {
        QFETCH(bool, refused);
        QUrl origin = service->origin();
        if (refused) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            origin.setPort(closed.serverPort());
            closed.close();
        }
        // Without the test CA the stand-in's certificate is refused.
        API client(origin, false,
                   refused ? test::StandIn::sessionConfiguration() : SessionConfiguration{});
        const auto failure = test::failureOf(
            client.request<EmptyResponse>("/api/workspace", QJsonObject{{"action", "note"}}));
        const auto transport = test::as<TransportError>(failure);
        QVERIFY(transport);
        QCOMPARE(transport->code, refused ? QNetworkReply::ConnectionRefusedError
                                          : QNetworkReply::SslHandshakeFailedError);
        QVERIFY(!transport->answerLost);
        QVERIFY(service->requests().isEmpty());
    }

    void cookiesGoWithLaterRequests() {
        service->on("GET", "/api/auth/session",
                    Reply::json(QByteArray("{}"))
                        .cookie("sid=abc; Secure; HttpOnly; Path=/")
                        .cookie("plain=1; Path=/")
                        .cookie("scoped=2; Secure; Path=/api/auth")
                        .cookie("wide=3; Secure; Domain=example.com; Path=/"));
        service->on("GET", "/api/workspace", Reply::json(QByteArray("{}")));
        test::await(api->data("/api/auth/session"));
        test::await(api->data("/api/workspace"));
        QCOMPARE(service->requests("GET", "/api/workspace").first().header("Cookie"),
                 QByteArray("sid=abc"));
        test::await(api->data("/api/auth/session"));
        QCOMPARE(service->requests("GET", "/api/auth/session").last().header("Cookie"),
                 QByteArray("sid=abc; scoped=2"));
    }

    void vaultFollowsEverySuccessWhileRemembered() {
        service->on("GET", "/api/login",
                    Reply::json(QByteArray("{}")).cookie("sid=1; Secure; Path=/"));
        service->on("GET", "/api/plain", Reply::json(QByteArray("{}")));
        service->on("GET", "/api/fails",
                    Reply::json(QByteArray("{}"), 500).cookie("extra=1; Secure; Path=/"));
        test::await(api->data("/api/login"));
        QCOMPARE(vaultItem(*api), QByteArray("<none>")); // not remembered: never written

        api->remember = true;
        test::await(api->data("/api/plain"));
        QVERIFY(vaultItem(*api).contains("\"sid\""));
        SecretStore::remove(api->vault.service, api->vault.account);
        test::await(api->data("/api/plain")); // sets no cookie, still rewrites the whole jar
        QVERIFY(vaultItem(*api).contains("\"sid\""));
        QVERIFY(apiError(test::failureOf(api->data("/api/fails"))));
        QVERIFY(!vaultItem(*api).contains("extra")); // a failure stays in memory only
        QCOMPARE(api->cookies.size(), 2);
    }

    // The client reads the vault itself, or takes a read begun ahead of it on another thread
    // (as the application does while it starts).
    void restoreKeepsOnlyUsableCookies_data() {
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("read by the client") << false;
        QTest::newRow("read ahead") << true;
    }
    void restoreKeepsOnlyUsableCookies() {
        QFETCH(bool, readAhead);
        const auto restoredClient = [&] {
            if (!readAhead)
                return clientFor(service->origin(), true);
            return std::make_unique<API>(service->origin(), API::readRemembered(service->origin()),
                                         test::StandIn::sessionConfiguration());
        };
        const QString host = QStringLiteral("127.0.0.1");
        const double future = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)
                                  .secsTo(QDateTime::currentDateTimeUtc().addDays(30));
        const QJsonArray saved = {
            QJsonObject{{"name", "session"},
                        {"value", "1"},
                        {"domain", host},
                        {"path", "/"},
                        {"secure", true}},
            QJsonObject{{"name", "dotted"},
                        {"value", "2"},
                        {"domain", QString("." + host)},
                        {"path", "/"},
                        {"secure", true},
                        {"expires", future}},
            QJsonObject{{"name", "expired"},
                        {"value", "3"},
                        {"domain", host},
                        {"path", "/"},
                        {"secure", true},
                        {"expires", 100.0}},
            QJsonObject{{"name", "other"},
                        {"value", "4"},
                        {"domain", "example.com"},
                        {"path", "/"},
                        {"secure", true}},
            QJsonObject{{"name", "insecure"},
                        {"value", "5"},
                        {"domain", host},
                        {"path", "/"},
                        {"secure", false}},
        };
        QCOMPARE(SecretStore::write(api->vault.service, api->vault.account,
                                    QJsonDocument(saved).toJson(QJsonDocument::Compact)),
                 SecretStore::success);
        auto restored = restoredClient();
        QStringList names;
        for (const auto& cookie : restored->cookies)
            names << cookie.name;
        QCOMPARE(names, QStringList({"session", "dotted"}));
        QVERIFY(restored->remember);

        SecretStore::write(api->vault.service, api->vault.account, "[]");
        auto empty = restoredClient();
        QVERIFY(empty->cookies.isEmpty());
        QVERIFY(!empty->remember);
        QCOMPARE(vaultItem(*empty), QByteArray("[]")); // stays until the next clear

        SecretStore::write(api->vault.service, api->vault.account,
                           R"([{"name":"a","value":"1","domain":"127.0.0.1","path":"/"}])");
        auto unusable = restoredClient();
        QVERIFY(unusable->cookies.isEmpty());
        QVERIFY(!unusable->remember);
    }

    void errorMessages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("404 empty")
            << 404 << QByteArray() << "This feature is not available on the connected server yet.";
        QTest::newRow("500 error text") << 500 << QByteArray(R"({"error":"Boom"})") << "Boom";
        QTest::newRow("400 message number")
            << 400 << QByteArray(R"({"message":5,"error":"Bad"})") << "Bad";
        QTest::newRow("409 array")
            << 409 << QByteArray("[1]") << "kestrin could not complete the request. Please retry.";
        QTest::newRow("message wins") << 422 << QByteArray(R"({"message":"M","error":"E"})") << "M";
        QTest::newRow("empty message counts") << 403 << QByteArray(R"({"message":""})") << "";
        QTest::newRow("404 with message")
            << 404 << QByteArray(R"({"message":"No such athlete"})") << "No such athlete";
    }
    void errorMessages() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        service->on("GET", "/api/failing", Reply::json(body, status));
        const auto error = apiError(test::failureOf(api->data("/api/failing")));
        QVERIFY(error);
        QCOMPARE(error->status, status);
        QCOMPARE(error->message, message);
    }

    void typedRequest() {
        service->on("GET", "/api/empty", Reply::json(QByteArray()));
        service->on("GET", "/api/object", Reply::json(QByteArray(R"({"a":1})")));
        service->on("GET", "/api/null", Reply::json(QByteArray("null")));
        service->on("POST", "/api/object", Reply::json(QByteArray("{}")));
        const auto error = apiError(test::failureOf(api->request<QJsonObject>("/api/empty")));
        QVERIFY(error);
        QCOMPARE(error->message,
                 QString("kestrin returned an unexpected response. Please try again."));
        QCOMPARE(test::await(api->request<QJsonObject>("/api/object")).value("a").toInt(), 1);
        QCOMPARE(test::await(api->request<std::optional<QJsonObject>>("/api/null")), std::nullopt);
        QVERIFY(apiError(test::failureOf(api->request<QJsonObject>("/api/null"))));
        test::await(api->request<QJsonObject>("/api/object", QJsonObject{}));
        QCOMPARE(service->requests("POST", "/api/object").first().body, QByteArray("{}"));
    }

    void parallelRequestsKeepTheirBodies() {
        Reply first = Reply::json(QByteArray(R"({"n":"first"})"));
        first.delayMs = 150;
        service->on("GET", "/api/one", first);
        service->on("GET", "/api/two", Reply::json(QByteArray(R"({"n":"second"})")));
        auto one = api->data("/api/one");
        auto two = api->data("/api/two");
        QCOMPARE(test::await(std::move(two)), QByteArray(R"({"n":"second"})"));
        QCOMPARE(test::await(std::move(one)), QByteArray(R"({"n":"first"})"));
    }
};

QTEST_GUILESS_MAIN(APITest)
#include "tst_api.moc"
