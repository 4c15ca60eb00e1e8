#pragma once

#include "client/Transport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrin::test {

// One request as the stand-in received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path with query, exactly as sent
    QByteArray path;   // target without its query
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const; // first match, case-insensitive; empty if none
    bool hasHeader(const QByteArray& name) const;
    QJsonObject json() const; // the body as a JSON object (empty when it is not one)
};

// One scripted answer.
struct Reply {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers; // repeated names allowed (Set-Cookie)
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;                      // wait before the head is sent
    bool chunked = false;                 // send the body in chunks, without a length
    qint64 generatedSize = -1;            // send this many bytes of 'x' instead of `body`
    std::optional<qint64> declaredLength; // Content-Length to declare, whatever is sent
    bool hangAfterHead = false;           // the head arrives, the body never does
    // The head and half of the body arrive, then the connection closes.
    bool closeInsideBody = false;
    // The request is read (and handled), then its connection closes without any byte of an
    // answer, as a proxy or a load balancer that drops a kept-alive connection does.
    bool dropConnection = false;

    static Reply json(const QByteArray& body, int status = 200);
    static Reply json(const QJsonValue& value, int status = 200);
    Reply& cookie(const QByteArray& setCookie);
    Reply& header(const QByteArray& name, const QByteArray& value);
};

using Handler = std::function<std::optional<Reply>(const RecordedRequest&)>;

// The port asked for is taken: another program listens on it (often a stand-in started before).
struct PortTaken : std::runtime_error {
    quint16 port;
    explicit PortTaken(quint16 port);
};

// How the service's answer is lost: its connection closes without any byte of an answer, or a
// front before the service answers in its place, 502 (it lost the answer) or 504 (it gave up
// waiting for it).
enum class AnswerLoss { dropped, badGateway, gatewayTimeout };

// Answers with `answer`, except that the first `count` requests lose their answer: each is read
// and handled, then its answer is lost as `how` says (Reply::dropConnection, or a front's page).
Handler losingAnswers(Handler answer, int count = 1, AnswerLoss how = AnswerLoss::dropped);

// A service whose reads come from a copy of its data a moment behind its writes (a replica, a
// cache): `writes` answers with `answer` and, after each write it answers with a 2xx, the next
// `behind` reads of each target (a path with its query: every page of a workspace) through
// `reads` answer as that read last did before the write; the later ones with `answer` again.
// Script `writes` for the writes and `reads` for the reads of one endpoint.
struct LaggingReads {
    Handler writes;
    Handler reads;
};
LaggingReads laggingReads(Handler answer, int behind = 1);

// The training service's stand-in: an HTTPS server on loopback with a test CA generated at
// build time. Tests script its answers per method and path and read back every request.
// Requests that match no script go to the fallback handler, else get 404.
class StandIn {
public:
    StandIn();
    // Listens on `port` of 127.0.0.1 (0: a free one); throws PortTaken when another program
    // listens there, since two servers sharing a port would split the sessions between them.
    explicit StandIn(quint16 port);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    QUrl origin() const; // https://127.0.0.1:port
    quint16 port() const;

    // Scripts an answer for a method and a path (the whole target when it holds a query).
    // times < 0: the answer repeats; otherwise it is used that many times.
    void on(const QByteArray& method, const QByteArray& path, Reply reply, int times = -1);
    void onRequest(const QByteArray& method, const QByteArray& path, Handler handler);
    void setFallback(Handler handler);
    void reset(); // forgets scripts and received requests
    // Stops serving and waits until every request under way has been answered, so that nothing a
    // handler uses is needed afterwards. The destructor stops too.
    void stop();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QByteArray& method, const QByteArray& path) const;
    void clearRequests();

    // A TLS setup that trusts the system CAs and the test CA.
    static QSslConfiguration clientTls();
    static SessionConfiguration sessionConfiguration();
    static QString caFile();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace kestrin::test
