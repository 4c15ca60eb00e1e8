#include "client/Transport.h"

#include "client/APIError.h"
#include "platform/OneShot.h"

#include <QIODevice>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kestrin {

namespace {

// A cookie jar that keeps nothing: the client's own jar decides every cookie.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The body of a write, which Qt reads once. Qt's HTTP layer sends a request again on a new
// connection when its connection closes before any byte of the answer, but only with a body it
// can read from its start again: a write the service may have carried out would be carried out
// twice. This body can start again only while Qt has not read from it yet (a kept-alive
// connection found closed before the request went): a request of which it read anything ends
// with ContentReSendError instead, and its answer counts as lost.
class SentOnce : public QIODevice {
public:
    SentOnce(QByteArray body, QObject* parent)
        : QIODevice(parent), body(std::move(body)), touched(this->body.isEmpty()) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return body.size() - offset + QIODevice::bytesAvailable();
    }
    bool reset() override { return !touched; }

protected:
    qint64 readData(char* into, qint64 most) override {
        touched = true;
        if (offset >= body.size())
            return -1;
        const qint64 count = std::min(most, body.size() - offset);
        std::memcpy(into, body.constData() + offset, static_cast<size_t>(count));
        offset += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray body;
    qint64 offset = 0;
    bool touched;
};

// One request in flight, as its reply is watched: what came of it, ended exactly once (by the
// reply's end, by the 401 rule, by a cap or by the reply's deletion).
struct Pending {
    QByteArray data;
    std::optional<ReplyHead> head;
    // A failure decided while watching (a cap, the session closed); the rest is end()'s.
    std::exception_ptr error;
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    QString errorText;
    bool timedOut = false;
    // Something of the request went out on a connection: the service may have read it.
    bool wentOut = false;
    bool ended = false;
    OneShot done;

    void end(std::exception_ptr failure = nullptr) {
        if (ended)
            return;
        ended = true;
        error = failure;
        done.fire();
    }
};

// HTTP statuses surface as QNetworkReply errors too (400 even as a "protocol" error); only the
// network's own failures, a broken protocol and a write Qt would not send again count as
// transport failures.
bool isTransportFailure(QNetworkReply::NetworkError code) {
    const int value = static_cast<int>(code);
    return (value > 0 && value < 200) || code == QNetworkReply::ProtocolUnknownError ||
           code == QNetworkReply::ProtocolFailure || code == QNetworkReply::ContentReSendError;
}

// A front that stops gracefully (HTTP/2 GOAWAY with NO_ERROR) names the last stream it handled;
// Qt ends each later stream with this text, and a request still queued for that connection with
// the second. Neither was handled: the front says so.
bool refusedUnhandled(QNetworkReply::NetworkError code, const QString& text) {
    return (code == QNetworkReply::ContentReSendError &&
            text == u"Server stopped accepting new streams before this stream was established") ||
           (code == QNetworkReply::ProtocolUnknownError &&
            text == u"GOAWAY received, cannot start a request");
}

// A front's answer in the service's place: it lost the service's answer (502) or gave up waiting
// for it (504).
bool frontLostTheAnswer(int status) {
    return status == 502 || status == 504;
}

ReplyHead headOf(QNetworkReply* reply) {
    ReplyHead head;
    head.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& pair : reply->rawHeaderPairs())
        head.headers.append({pair.first, pair.second});
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").toLongLong(&ok);
    head.declaredLength = ok ? length : -1;
    return head;
}

// Watches a reply to its end: whether anything of the request went out, the head (a 401 ends
// there), the body under the cap, and the two time limits, both of which end the transfer as a
// timeout, never as a cancellation.
std::shared_ptr<Pending> watch(QNetworkReply* reply, int idleMs, int transferMs) {
    auto pending = std::make_shared<Pending>();
    const QPointer<QNetworkReply> guarded(reply);

    // Qt reads the body only once the connection (and its TLS) stands and the head went out.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [pending](qint64 sent, qint64) {
        if (sent > 0)
            pending->wentOut = true;
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [pending] { pending->wentOut = true; });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [pending, guarded] {
        if (pending->ended || pending->head || !guarded)
            return;
        const auto status = guarded->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        auto head = headOf(guarded);
        if (head.status == 401) {
            // A rejected session ends at its head; its body is never read.
            pending->head = head;
            pending->end();
            // Aborted from the event loop: Qt's own 401 handling is still running here.
            QMetaObject::invokeMethod(
                guarded,
                [guarded] {
                    if (guarded && guarded->isRunning())
                        guarded->abort();
                },
                Qt::QueuedConnection);
        } else if (head.declaredLength > Transport::limit) {
            pending->end(std::make_exception_ptr(APIError(0, messages::tooLarge)));
            guarded->abort();
        } else {
            pending->head = head;
            // The body's room taken once: grown by doubling, a body of megabytes would be copied
            // (and fresh memory touched) in one turn of the event loop.
            if (head.declaredLength > 0)
                pending->data.reserve(head.declaredLength);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [pending, guarded] {
        if (pending->ended || !guarded)
            return;
        const QByteArray chunk = guarded->readAll();
        if (pending->data.size() + chunk.size() > Transport::limit) {
            pending->end(std::make_exception_ptr(APIError(0, messages::tooLarge)));
            guarded->abort();
            return;
        }
        pending->data += chunk;
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, guarded] {
        if (pending->ended || !guarded)
            return;
        if (guarded->isOpen())
            pending->data += guarded->readAll();
        if (pending->data.size() > Transport::limit) {
            pending->end(std::make_exception_ptr(APIError(0, messages::tooLarge)));
            return;
        }
        pending->code = guarded->error();
        pending->errorText = guarded->errorString();
        if (!pending->head &&
            guarded->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            pending->head = headOf(guarded);
        pending->end();
    });
    // A reply deleted with its session never finishes: end the request as cancelled.
    QObject::connect(reply, &QObject::destroyed, [pending] {
        pending->end(std::make_exception_ptr(TransportError(
            QNetworkReply::OperationCanceledError, QStringLiteral("The session was closed."))));
    });

    const auto timeOut = [pending, guarded] {
        if (pending->ended)
            return;
        pending->timedOut = true;
        if (guarded)
            guarded->abort();
    };
    auto* wholeTransfer = new QTimer(reply);
    wholeTransfer->setSingleShot(true);
    QObject::connect(wholeTransfer, &QTimer::timeout, reply, timeOut);
    wholeTransfer->start(transferMs);
    // The idle limit starts again with every sign of progress in either direction.
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(idleMs);
    QObject::connect(idle, &QTimer::timeout, reply, timeOut);
    const auto progressed = [idle] {
        idle->start();
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, idle, progressed);
    QObject::connect(reply, &QNetworkReply::downloadProgress, idle, progressed);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, idle, progressed);
    QObject::connect(reply, &QNetworkReply::readyRead, idle, progressed);
    idle->start();
    return pending;
}

// What a watched request ended as: its reply, or the failure it throws.
TransportReply end(const Pending& pending, RequestKind kind) {
    if (pending.error)
        std::rethrow_exception(pending.error);
    const bool write = kind == RequestKind::write;
    // A write that went out and ends without an answer (reset, closed, timed out) may have been
    // carried out. Qt asks to send a request again only after its connection closed under it (a
    // body of nothing never shows progress). A connection that was never made (refused, no host,
    // no TLS handshake) sent nothing, and a front that refused the request unhandled said so.
    const bool lost = write && !refusedUnhandled(pending.code, pending.errorText) &&
                      (pending.wentOut || pending.code == QNetworkReply::ContentReSendError);
    if (pending.timedOut)
        throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."),
                             lost);
    if (isTransportFailure(pending.code))
        throw TransportError(pending.code, pending.errorText,
                             lost && pending.code != QNetworkReply::OperationCanceledError);
    if (!pending.head)
        throw APIError(0, messages::noResponse);
    if (write && frontLostTheAnswer(pending.head->status))
        throw TransportError(
            pending.head->status == 504 ? QNetworkReply::TimeoutError
                                        : QNetworkReply::RemoteHostClosedError,
            QStringLiteral("A front answered %1 in the service's place.").arg(pending.head->status),
            true);
    return TransportReply{pending.data, *pending.head};
}

} // namespace

RequestKind kindOf(const QByteArray& method) {
    return method == "GET" || method == "HEAD" ? RequestKind::read : RequestKind::write;
}

Transport::Transport(QUrl origin, const SessionConfiguration& configuration, QObject* parent)
    : QObject(parent), origin(std::move(origin)), manager(new QNetworkAccessManager(this)),
      settings(configuration) {
    settings.idleTimeoutSeconds = std::clamp(settings.idleTimeoutSeconds, 1, 25);
    settings.transferTimeoutSeconds = std::clamp(settings.transferTimeoutSeconds, 1, 40);
    manager->setCookieJar(new NoCookies(manager));
    manager->setCache(nullptr);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setStrictTransportSecurityEnabled(false);
}

Transport::~Transport() {
    invalidateAndCancel();
}

void Transport::invalidateAndCancel() {
    invalidated = true;
    // Aborting makes every reply finish with the transport's cancellation error.
    for (auto* reply : manager->findChildren<QNetworkReply*>()) {
        if (reply->isRunning())
            reply->abort();
    }
}

int Transport::prepare(QNetworkRequest& request) const {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (settings.ssl)
        request.setSslConfiguration(*settings.ssl);
    // The per-request idle timeout and the session's are both idle limits: the shorter wins. Qt's
    // own transfer timeout ends a reply as "operation cancelled", which reads as a cancellation
    // the client started; the idle limit is therefore kept here, next to the whole-transfer one.
    const int idleMs = std::min(request.transferTimeout() > 0 ? request.transferTimeout() : 60'000,
                                settings.idleTimeoutSeconds * 1000);
    request.setTransferTimeout(0);
    return idleMs;
}

QNetworkReply* Transport::send(const QNetworkRequest& request, const QByteArray& method,
                               const std::optional<QByteArray>& body, RequestKind kind) {
    if (kind == RequestKind::read) {
        if (!body)
            return manager->sendCustomRequest(request, method);
        return manager->sendCustomRequest(request, method, *body);
    }
    // A write is sent once (SentOnce), with its length declared so that Qt takes the body as it
    // goes rather than holding a copy it could send again. HTTP/2 never sends a request again by
    // itself: a closed connection ends its streams.
    const QByteArray payload = body.value_or(QByteArray());
    QNetworkRequest once = request;
    once.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
    once.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* device = new SentOnce(payload, nullptr);
    QNetworkReply* reply = manager->sendCustomRequest(once, method, device);
    device->setParent(reply);
    return reply;
}

QCoro::Task<TransportReply> Transport::data(QNetworkRequest request, QByteArray method,
                                            std::optional<QByteArray> body, RequestKind kind,
                                            CancelToken token) {
    const int idleMs = prepare(request);
    for (int attempt = 1;; ++attempt) {
        if (invalidated)
            throw TransportError(QNetworkReply::OperationCanceledError,
                                 QStringLiteral("The session was closed."));
        QPointer<QNetworkReply> reply = send(request, method, body, kind);
        const auto pending = watch(reply, idleMs, settings.transferTimeoutSeconds * 1000);
        // A token cancelled before the transfer starts aborts it before anything is sent.
        auto registration = token.onCancel([reply] {
            if (reply && reply->isRunning())
                reply->abort();
        });
        co_await pending->done;
        registration.release();
        if (reply) {
            reply->disconnect();
            reply->deleteLater();
        }
        // A read the front never handled goes once more; Qt takes a new connection for it, the
        // refused one being closed. A write never goes again.
        if (kind == RequestKind::read && attempt == 1 && !pending->error &&
            refusedUnhandled(pending->code, pending->errorText) && !token.isCancelled())
            continue;
        co_return end(*pending, kind);
    }
}

} // namespace kestrin
