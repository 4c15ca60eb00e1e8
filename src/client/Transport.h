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

#include <optional>

namespace kestrin {

// Settings of one network session.
struct SessionConfiguration {
    // None: the system's defaults. Any QSslConfiguration loads the TLS library (tens of
    // milliseconds), so a client that starts with the defaults leaves that to its first request.
    std::optional<QSslConfiguration> ssl;
    int idleTimeoutSeconds = 25;     // clamped into [1, 25]
    int transferTimeoutSeconds = 40; // clamped into [1, 40]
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
// it fails with a TransportError whose `answerLost` is set. An answer is lost when the connection
// ends after the request went out and before its answer, and when a front (a reverse proxy, a
// load balancer) answers 502 or 504 in the service's place: it lost the service's answer or gave
// up waiting for it, and the service may have carried the write out. A read that a front refused
// before handling it (it stopped accepting new HTTP/2 streams, GOAWAY) goes once more, on a new
// connection; over HTTP/1.1, Qt itself sends a read again when its connection closes before the
// answer began.
class Transport : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 limit = 16 * 1024 * 1024;

    Transport(QUrl origin, const SessionConfiguration& configuration, QObject* parent = nullptr);
    ~Transport() override;

    const QUrl origin;

    // Sends one request. Throws TransportError, or APIError for an oversized or headless reply.
    QCoro::Task<TransportReply> data(QNetworkRequest request, QByteArray method,
                                     std::optional<QByteArray> body, RequestKind kind,
                                     CancelToken token);

    // Cancels every transfer under way; later requests on this session fail at once.
    void invalidateAndCancel();

    const SessionConfiguration& configuration() const { return settings; }

private:
    QNetworkAccessManager* manager;
    SessionConfiguration settings;
    bool invalidated = false;

    // The request with the session's rules set; returns its idle limit in milliseconds.
    int prepare(QNetworkRequest& request) const;
    // Starts the transfer: a write's body goes as a device that cannot start again once read.
    QNetworkReply* send(const QNetworkRequest& request, const QByteArray& method,
                        const std::optional<QByteArray>& body, RequestKind kind);
};

} // namespace kestrin
