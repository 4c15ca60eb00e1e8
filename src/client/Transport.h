#pragma once

#include "client/Cookie.h"
#include "platform/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace kestrin {

// Settings of one network session.
struct SessionConfiguration {
    // None: the system's defaults. Any QSslConfiguration loads the TLS library (tens of
    // milliseconds), so a client that starts with the defaults leaves that to its first request.
    std::optional<QSslConfiguration> ssl;
    int idleTimeoutSeconds = 25;     // clamped into [1, 25]
    int transferTimeoutSeconds = 40; // clamped into [1, 40]
    // How long a request handed to an HTTP/2 connection may show no sign that the connection
    // took it (see Transport), while no connection is being made; clamped into [100, 5000].
    int takingLimitMs = 1000;
};

// The head of a reply: status, header fields and the declared length (-1 when undeclared).
struct ReplyHead {
    int status = 0;
    HeaderList headers;
    qint64 declaredLength = -1;
};

struct TransportReply {
    QByteArray body;
    ReplyHead head;
};

// What a request does at the service, which its caller says. A read changes nothing, also when
// it carries a body (a POST that only asks): it may go again. A write changes something: it is
// sent once, and when its answer is lost it says so.
enum class RequestKind { read, write };

// The kind of a request whose caller does not say: GET and HEAD read, every other method writes.
RequestKind kindOf(const QByteArray& method);

// One network session and the rules every request and reply pass through: the body is held in
// memory under a 16 MiB cap (declared length and running total), a 401 ends at its head without
// its body being read, no redirect is followed and no cookie or cache is kept by Qt. Cancelling a
// request's token aborts its transfer.
//
// A write is sent once: Qt never sends it again on a new connection, and when its answer is lost
// it fails with a TransportError whose `answerLost` is set. Once something of a write went out,
// every end without its complete answer is a lost answer: the connection or the stream ended
// before the answer or inside it (whatever the HTTP/2 reset code), a time limit ended it, the
// answer outgrew the cap after a 2xx head, or a front (a reverse proxy, a load balancer)
// answered 502 or 504 in the service's place: it lost the service's answer or gave up waiting
// for it. The service may have carried the write out.
//
// A request that no connection took was not sent: a front that stopped accepting HTTP/2 streams
// (GOAWAY) said that it did not handle it, or it showed no sign of being taken by an HTTP/2
// connection within the taking limit (Qt 6.4 neither sends nor ends a request handed to a
// connection told to go away). The connections are then given up for new ones (a new
// QNetworkAccessManager; the requests they carry go on to their end there), and every request
// handed to them that shows no sign of being taken ends at once. A read goes once more, on a new
// connection; a write fails with an APIError saying that it was not sent. Over HTTP/1.1, Qt
// itself sends a read again when its connection closes before the answer began.
class Transport : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 limit = 16 * 1024 * 1024;

    Transport(QUrl origin, const SessionConfiguration& configuration, QObject* parent = nullptr);
    ~Transport() override;

    const QUrl origin;

    // Sends one request. Throws TransportError, or APIError for an oversized or headless reply
    // and for a request that no connection took.
    QCoro::Task<TransportReply> data(QNetworkRequest request, QByteArray method,
                                     std::optional<QByteArray> body, RequestKind kind,
                                     CancelToken token);

    // Cancels every transfer under way; later requests on this session fail at once.
    void invalidateAndCancel();

    const SessionConfiguration& configuration() const { return settings; }

    // The connections of one QNetworkAccessManager and the requests handed to them.
    struct Line;

private:
    // The connections new requests go on; those given up stay until their requests ended.
    std::shared_ptr<Line> line;
    std::vector<std::shared_ptr<Line>> givenUp;
    SessionConfiguration settings;
    bool invalidated = false;

    std::shared_ptr<Line> newLine();
    // The request with the session's rules set; returns its idle limit in milliseconds.
    int prepare(QNetworkRequest& request) const;
    // Starts the transfer on the current line: a write's body goes as a device that cannot start
    // again once read (`written`).
    QNetworkReply* send(const QNetworkRequest& request, const QByteArray& method,
                        const std::optional<QByteArray>& body, RequestKind kind,
                        QIODevice*& written);
    // Gives up the connections of `from` (when they are still the current ones) and ends every
    // request on them that no connection took: all of them when the front said that it went
    // away (`proven`), else those past their own taking limit.
    void giveUp(const std::shared_ptr<Line>& from, bool proven);
    // Drops what a request that ended held on its line, and a given-up line once it is empty.
    void ended(const std::shared_ptr<Line>& on);
};

} // namespace kestrin
