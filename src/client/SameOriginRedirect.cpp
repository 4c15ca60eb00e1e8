#include "client/SameOriginRedirect.h"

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

// One request in flight. Ended exactly once: by completion, by the 401 rule or by a cap.
struct Pending {
    QByteArray data;
    std::optional<ReplyHead> head;
    std::exception_ptr error;
    bool ended = false;
    bool timedOut = false;
    // Something of the request went out on a connection: the service may have read it.
    bool wentOut = false;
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

} // namespace

SameOriginRedirect::SameOriginRedirect(QUrl origin, const SessionConfiguration& configuration,
                                       QObject* parent)
    : QObject(parent), origin(std::move(origin)), manager(new QNetworkAccessManager(this)),
      settings(configuration) {
    settings.idleTimeoutSeconds = std::clamp(settings.idleTimeoutSeconds, 1, 25);
    settings.transferTimeoutSeconds = std::clamp(settings.transferTimeoutSeconds, 1, 40);
    manager->setCookieJar(new NoCookies(manager));
    manager->setCache(nullptr);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setStrictTransportSecurityEnabled(false);
}

SameOriginRedirect::~SameOriginRedirect() {
    invalidateAndCancel();
}

void SameOriginRedirect::invalidateAndCancel() {
    invalidated = true;
    // Aborting makes every reply finish with the transport's cancellation error.
    for (auto* reply : manager->findChildren<QNetworkReply*>()) {
        if (reply->isRunning())
            reply->abort();
    }
}

QCoro::Task<TransportReply> SameOriginRedirect::data(QNetworkRequest request, QByteArray method,
                                                     std::optional<QByteArray> body,
                                                     CancelToken token) {
    if (invalidated)
        throw TransportError(QNetworkReply::OperationCanceledError,
                             QStringLiteral("The session was closed."));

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

    // Every request but a read changes something: it is sent once (SentOnce), with its length
    // declared so that Qt takes the body as it goes rather than holding a copy it could send
    // again. HTTP/2 never sends a request again by itself: a closed connection ends its streams.
    const bool write = body || (method != "GET" && method != "HEAD");
    auto pending = std::make_shared<Pending>();
    QPointer<QNetworkReply> reply;
    if (write) {
        const QByteArray payload = body.value_or(QByteArray());
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* device = new SentOnce(payload, nullptr);
        reply = manager->sendCustomRequest(request, method, device);
        device->setParent(reply);
    } else {
        reply = manager->sendCustomRequest(request, method);
    }

    // Qt reads the body only once the connection (and its TLS) stands and the head went out.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [pending](qint64 sent, qint64) {
        if (sent > 0)
            pending->wentOut = true;
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [pending] { pending->wentOut = true; });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [pending, reply] {
        if (pending->ended || pending->head || !reply)
            return;
        const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        auto head = headOf(reply);
        if (head.status == 401) {
            // A rejected session ends at its head; its body is never read.
            pending->head = head;
            pending->end();
            // Aborted from the event loop: Qt's own 401 handling is still running here.
            QMetaObject::invokeMethod(
                reply,
                [reply] {
                    if (reply && reply->isRunning())
                        reply->abort();
                },
                Qt::QueuedConnection);
        } else if (head.declaredLength > limit) {
            pending->end(std::make_exception_ptr(APIError(0, messages::tooLarge)));
            reply->abort();
        } else {
            pending->head = head;
            // The body's room taken once: grown by doubling, a body of megabytes would be copied
            // (and fresh memory touched) in one turn of the event loop.
            if (head.declaredLength > 0)
                pending->data.reserve(head.declaredLength);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [pending, reply] {
        if (pending->ended || !reply)
            return;
        const QByteArray chunk = reply->readAll();
        if (pending->data.size() + chunk.size() > limit) {
            pending->end(std::make_exception_ptr(APIError(0, messages::tooLarge)));
            reply->abort();
            return;
        }
        pending->data += chunk;
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, reply, write] {
        if (pending->ended || !reply)
            return;
        if (reply->isOpen())
            pending->data += reply->readAll();
        if (pending->data.size() > limit) {
            pending->end(std::make_exception_ptr(APIError(0, messages::tooLarge)));
            return;
        }
        const auto code = reply->error();
        // A write that went out and ends without an answer (reset, closed, timed out) may have
        // been carried out: not a failure the client saw. Qt asks to send a request again only
        // after its connection closed under it (a body of nothing never shows progress). A
        // connection that was never made (refused, no host, no TLS handshake) sent nothing.
        const bool lost = write && (pending->wentOut || code == QNetworkReply::ContentReSendError);
        if (pending->timedOut) {
            pending->end(std::make_exception_ptr(TransportError(
                QNetworkReply::TimeoutError, QStringLiteral("The request timed out."), lost)));
        } else if (isTransportFailure(code)) {
            pending->end(std::make_exception_ptr(
                TransportError(code, reply->errorString(),
                               lost && code != QNetworkReply::OperationCanceledError)));
        } else if (!pending->head &&
                   reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            pending->head = headOf(reply);
            pending->end();
        } else if (pending->head) {
            pending->end();
        } else {
            pending->end(std::make_exception_ptr(APIError(0, messages::noResponse)));
        }
    });
    // A reply deleted with its session never finishes: end the request as cancelled.
    QObject::connect(reply, &QObject::destroyed, [pending] {
        pending->end(std::make_exception_ptr(TransportError(
            QNetworkReply::OperationCanceledError, QStringLiteral("The session was closed."))));
    });

    // Both limits end the transfer as a timeout, never as a cancellation.
    const auto timeOut = [pending, reply] {
        if (pending->ended)
            return;
        pending->timedOut = true;
        if (reply)
            reply->abort();
    };
    QTimer wholeTransfer;
    wholeTransfer.setSingleShot(true);
    QObject::connect(&wholeTransfer, &QTimer::timeout, reply, timeOut);
    wholeTransfer.start(settings.transferTimeoutSeconds * 1000);
    // The idle limit starts again with every sign of progress in either direction.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(idleMs);
    QObject::connect(&idle, &QTimer::timeout, reply, timeOut);
    const auto progressed = [&idle] {
        idle.start();
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, progressed);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, progressed);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, progressed);
    QObject::connect(reply, &QNetworkReply::readyRead, &idle, progressed);
    idle.start();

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
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return TransportReply{pending->data, *pending->head};
}

} // namespace kestrin
