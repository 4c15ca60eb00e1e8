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

// One network session and the rules every reply passes through: the body is held in memory
// under a 16 MiB cap (declared length and running total), a 401 ends at its head without its
// body being read, no redirect is followed and no cookie or cache is kept by Qt. Cancelling a
// request's token aborts its transfer. A write (a request with a body, or any method but GET and
// HEAD) is sent once: Qt never sends it again on a new connection, and when its connection ends
// after it went out and before its answer, it fails with a TransportError whose answer is lost.
class SameOriginRedirect : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 limit = 16 * 1024 * 1024;

    SameOriginRedirect(QUrl origin, const SessionConfiguration& configuration,
                       QObject* parent = nullptr);
    ~SameOriginRedirect() override;

    const QUrl origin;

    // Sends one request. Throws TransportError, or APIError for an oversized or headless reply.
    QCoro::Task<TransportReply> data(QNetworkRequest request, QByteArray method,
                                     std::optional<QByteArray> body, CancelToken token);

    // Cancels every transfer under way; later requests on this session fail at once.
    void invalidateAndCancel();

    const SessionConfiguration& configuration() const { return settings; }

private:
    QNetworkAccessManager* manager;
    SessionConfiguration settings;
    bool invalidated = false;
};

} // namespace kestrin
