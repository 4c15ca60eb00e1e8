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
#include <functional>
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
        return sealed ? 0 : body.size() - offset + QIODevice::bytesAvailable();
    }
    bool reset() override { return !touched; }

    // Whether Qt has read anything of the body (a body of nothing counts as read): until then no
    // byte of it went out, and the service cannot have carried the write out.
    bool wasRead() const { return touched; }
    // Keeps the body from Qt for good: a request ended unsent stays unsent.
    void seal() { sealed = true; }

protected:
    qint64 readData(char* into, qint64 most) override {
        if (sealed)
            return -1;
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
    bool sealed = false;
};

// One request in flight, as its reply is watched: what came of it, ended exactly once (by the
// reply's end, by the 401 rule, by a cap, by the reply's deletion, or as a request no connection
// took).
struct Pending {
    QByteArray data;
    std::optional<ReplyHead> head;
    // The session closed under the request; the rest is end()'s to judge.
    std::exception_ptr error;
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    QString errorText;
    // Qt reported an error, also one without a code (an HTTP/2 stream reset with NO_ERROR).
    bool errored = false;
    bool timedOut = false;
    bool oversized = false;
    // Something of the request went out on a connection: the service may have read it.
    bool wentOut = false;
    // A connection took the request (it sent it, or something of the answer came).
    bool taken = false;
    // It showed no sign of being taken within the taking limit, once what Qt had reported by
    // then was seen.
    bool overdue = false;
    // No connection took it: ended by the transport.
    bool unsent = false;
    bool ended = false;
    OneShot done;
    QPointer<QNetworkReply> reply;
    QPointer<SentOnce> body; // a write's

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

// Whether Qt's error is the answer's own status (4xx, 5xx), which comes with the whole answer,
// rather than a transfer that broke off.
bool statusError(const Pending& pending) {
    return pending.head && pending.head->status >= 400 &&
           pending.errorText.startsWith(u"Error transferring ");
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

struct Transport::Line {
    QNetworkAccessManager* manager = nullptr;
    enum class Protocol { unknown, http1, http2 } protocol = Protocol::unknown;
    // A connection is being made: the requests waiting for it show no sign meanwhile.
    bool connecting = false;
    // The requests handed to it that have not ended.
    std::vector<std::shared_ptr<Pending>> requests;
};

namespace {

// Ends a request that no connection took, unless it went out after all (a write whose body Qt
// read): a read goes again, a write fails unsent. The body is kept from Qt from now on. Unless
// the front said it went away (`proven`), only a request past its own taking limit ends: one
// handed over a moment ago has its own limit to run.
void endUnsent(const std::shared_ptr<Pending>& pending, bool proven) {
    if (pending->ended || pending->taken || (!proven && !pending->overdue))
        return;
    if (pending->body) {
        if (pending->body->wasRead())
            return;
        pending->body->seal();
    }
    pending->unsent = true;
    if (pending->reply && pending->reply->isRunning())
        pending->reply->abort();
    pending->end();
}

// Watches a reply to its end: whether anything of the request went out and whether a connection
// took it, the head (a 401 ends there), the body under the cap, and the two time limits, both of
// which end the transfer as a timeout, never as a cancellation. `giveUp` gives up the line's
// connections: a front said it went away (true), or the request showed no sign of being taken
// by an HTTP/2 connection within `takingMs` (false).
void watch(const std::shared_ptr<Pending>& pending, const std::shared_ptr<Transport::Line>& on,
           int idleMs, int transferMs, int takingMs, const std::function<void(bool)>& giveUp) {
    QNetworkReply* reply = pending->reply;
    const QPointer<QNetworkReply> guarded(reply);
    const std::weak_ptr<Transport::Line> line = on;
    using Protocol = Transport::Line::Protocol;

    const auto taken = [pending, line] {
        pending->taken = true;
        if (auto l = line.lock())
            l->connecting = false;
    };
    // Qt reads the body only once the connection (and its TLS) stands and the head went out.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [pending, taken](qint64 sent, qint64) {
                         if (sent > 0) {
                             pending->wentOut = true;
                             taken();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [pending, taken] {
        pending->wentOut = true;
        taken();
    });
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, [line] {
        if (auto l = line.lock())
            l->connecting = true;
    });
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [guarded, line] {
        auto l = line.lock();
        if (guarded && l &&
            guarded->sslConfiguration().nextNegotiatedProtocol() ==
                QSslConfiguration::ALPNProtocolHTTP2)
            l->protocol = Protocol::http2;
    });
    // Only an error before the request ended counts: a 401 ends at its head, and the abort that
    // follows reports one of its own.
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply,
                     [pending](QNetworkReply::NetworkError) {
                         if (!pending->ended)
                             pending->errored = true;
                     });
    QObject::connect(
        reply, &QNetworkReply::metaDataChanged, reply, [pending, guarded, taken, line] {
            taken();
            if (pending->ended || pending->head || !guarded)
                return;
            const auto status = guarded->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid())
                return;
            const bool http2 = guarded->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
            if (auto l = line.lock())
                l->protocol = http2 ? Protocol::http2 : Protocol::http1;
            pending->head = headOf(guarded);
            if (pending->head->status == 401) {
                // A rejected session ends at its head; its body is never read.
                pending->end();
                // Aborted from the event loop: Qt's own 401 handling is still running here.
                QMetaObject::invokeMethod(
                    guarded,
                    [guarded] {
                        if (guarded && guarded->isRunning())
                            guarded->abort();
                    },
                    Qt::QueuedConnection);
            } else if (pending->head->declaredLength > Transport::limit) {
                pending->oversized = true;
                pending->end();
                guarded->abort();
            } else if (pending->head->declaredLength > 0) {
                // The body's room taken once: grown by doubling, a body of megabytes would be
                // copied (and fresh memory touched) in one turn of the event loop.
                pending->data.reserve(pending->head->declaredLength);
            }
        });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [pending, guarded, taken] {
        taken();
        if (pending->ended || !guarded)
            return;
        const QByteArray chunk = guarded->readAll();
        if (pending->data.size() + chunk.size() > Transport::limit) {
            pending->oversized = true;
            pending->end();
            guarded->abort();
            return;
        }
        pending->data += chunk;
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, guarded, giveUp] {
        if (pending->ended || !guarded)
            return;
        if (guarded->isOpen())
            pending->data += guarded->readAll();
        if (pending->data.size() > Transport::limit) {
            pending->oversized = true;
            pending->end();
            return;
        }
        pending->code = guarded->error();
        pending->errorText = guarded->errorString();
        if (!pending->head &&
            guarded->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            pending->head = headOf(guarded);
        pending->end();
        // A front that went away: Qt 6.4 would keep later requests on that connection unsent
        // and never end them.
        if (refusedUnhandled(pending->code, pending->errorText))
            giveUp(true);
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
    // An HTTP/2 connection takes a request it can send at once (Qt reports it sent), or the
    // request waits for a connection being made. One told to go away takes none and, in Qt 6.4,
    // never ends them: a request that shows no sign within the limit meanwhile was not taken.
    // What Qt reported before the limit passed may still wait behind a busy event loop (Qt's
    // HTTP thread posts it): the request is judged once that has been seen, so that a loop that
    // was held up never counts against it.
    auto* taking = new QTimer(reply);
    taking->setSingleShot(true);
    taking->setInterval(takingMs);
    QObject::connect(taking, &QTimer::timeout, reply, [pending, line, taking, giveUp] {
        const auto l = line.lock();
        if (pending->ended || pending->taken || !l || l->protocol == Protocol::http1)
            return;
        if (l->protocol == Protocol::unknown || l->connecting) {
            taking->start();
            return;
        }
        QMetaObject::invokeMethod(
            taking,
            [pending, giveUp] {
                if (pending->ended || pending->taken || (pending->body && pending->body->wasRead()))
                    return;
                pending->overdue = true;
                giveUp(false);
            },
            Qt::QueuedConnection);
    });
    taking->start();
}

// What a watched request ended as: its reply, or the failure it throws.
TransportReply end(const Pending& pending, RequestKind kind) {
    if (pending.error)
        std::rethrow_exception(pending.error);
    // No connection took it, or a front said that it did not handle it: nothing was carried out.
    // A write says so; a read (refused here a second time) did not reach the service.
    if (pending.unsent || refusedUnhandled(pending.code, pending.errorText)) {
        if (kind == RequestKind::read)
            throw TransportError(QNetworkReply::ContentReSendError,
                                 QStringLiteral("No connection took the request."));
        throw APIError(0, messages::notSent, messages::notSentCause);
    }
    // A write that went out and ends without its whole answer may have been carried out. Qt
    // asks to send a request again only after its connection closed under it (a body of nothing
    // never shows progress). A connection that was never made (refused, no host, no TLS
    // handshake) sent nothing.
    const bool lost = kind == RequestKind::write &&
                      (pending.wentOut || pending.code == QNetworkReply::ContentReSendError);
    if (pending.timedOut)
        throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."),
                             lost);
    const int status = pending.head ? pending.head->status : 0;
    if (pending.oversized) {
        // A write the service took, or one whose answer a front lost, is not undone by an answer
        // too large to read.
        if (lost && ((status >= 200 && status <= 299) || frontLostTheAnswer(status)))
            throw TransportError(QNetworkReply::UnknownContentError,
                                 QStringLiteral("The answer was too large to read."), true);
        throw APIError(0, messages::tooLarge);
    }
    // The connection or the stream broke off inside the answer (an HTTP/2 reset, whatever its
    // code, Qt reports as an error of a status's kind or of none): what came of it is not whole.
    const bool brokenOff = pending.errored && !statusError(pending);
    if (isTransportFailure(pending.code) || (brokenOff && pending.head)) {
        const auto code =
            isTransportFailure(pending.code) ? pending.code : QNetworkReply::RemoteHostClosedError;
        throw TransportError(code, pending.errorText,
                             lost && code != QNetworkReply::OperationCanceledError);
    }
    if (!pending.head) {
        // Before its head, a stream reset with a code Qt takes for no transport failure.
        if (lost)
            throw TransportError(QNetworkReply::RemoteHostClosedError,
                                 QStringLiteral("The request ended without an answer."), true);
        throw APIError(0, messages::noResponse);
    }
    if (kind == RequestKind::write && frontLostTheAnswer(status))
        throw TransportError(
            status == 504 ? QNetworkReply::TimeoutError : QNetworkReply::RemoteHostClosedError,
            QStringLiteral("A front answered %1 in the service's place.").arg(status), true);
    return TransportReply{pending.data, *pending.head};
}

} // namespace

RequestKind kindOf(const QByteArray& method) {
    return method == "GET" || method == "HEAD" ? RequestKind::read : RequestKind::write;
}

Transport::Transport(QUrl origin, const SessionConfiguration& configuration, QObject* parent)
    : QObject(parent), origin(std::move(origin)), settings(configuration) {
    settings.idleTimeoutSeconds = std::clamp(settings.idleTimeoutSeconds, 1, 25);
    settings.transferTimeoutSeconds = std::clamp(settings.transferTimeoutSeconds, 1, 40);
    settings.takingLimitMs = std::clamp(settings.takingLimitMs, 100, 5000);
    line = newLine();
}

Transport::~Transport() {
    invalidateAndCancel();
}

std::shared_ptr<Transport::Line> Transport::newLine() {
    auto made = std::make_shared<Line>();
    auto* manager = new QNetworkAccessManager(this);
    manager->setCookieJar(new NoCookies(manager));
    manager->setCache(nullptr);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setStrictTransportSecurityEnabled(false);
    made->manager = manager;
    return made;
}

void Transport::invalidateAndCancel() {
    invalidated = true;
    // Aborting makes every reply finish with the transport's cancellation error.
    for (auto* manager : findChildren<QNetworkAccessManager*>(Qt::FindDirectChildrenOnly)) {
        for (auto* reply : manager->findChildren<QNetworkReply*>()) {
            if (reply->isRunning())
                reply->abort();
        }
    }
}

void Transport::giveUp(const std::shared_ptr<Line>& from, bool proven) {
    if (from == line) {
        givenUp.push_back(line);
        line = newLine();
    }
    // What it holds that no connection took ends now; what went out goes on to its end.
    const auto requests = from->requests;
    for (const auto& pending : requests)
        endUnsent(pending, proven);
}

void Transport::ended(const std::shared_ptr<Line>& on) {
    std::erase_if(on->requests, [](const auto& pending) { return pending->ended; });
    if (on == line || !on->requests.empty())
        return;
    on->manager->deleteLater();
    std::erase(givenUp, on);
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
                               const std::optional<QByteArray>& body, RequestKind kind,
                               QIODevice*& written) {
    QNetworkAccessManager* manager = line->manager;
    written = nullptr;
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
    written = device;
    return reply;
}

QCoro::Task<TransportReply> Transport::data(QNetworkRequest request, QByteArray method,
                                            std::optional<QByteArray> body, RequestKind kind,
                                            CancelToken token) {
    const int idleMs = prepare(request);
    const QPointer<Transport> self(this);
    for (int attempt = 1;; ++attempt) {
        if (!self || invalidated)
            throw TransportError(QNetworkReply::OperationCanceledError,
                                 QStringLiteral("The session was closed."));
        const std::shared_ptr<Line> on = line;
        auto pending = std::make_shared<Pending>();
        QIODevice* written = nullptr;
        pending->reply = send(request, method, body, kind, written);
        pending->body = static_cast<SentOnce*>(written);
        on->requests.push_back(pending);
        watch(pending, on, idleMs, settings.transferTimeoutSeconds * 1000, settings.takingLimitMs,
              [self, weak = std::weak_ptr<Line>(on)](bool proven) {
                  if (const auto gone = weak.lock(); gone && self)
                      self->giveUp(gone, proven);
              });
        const QPointer<QNetworkReply> reply = pending->reply;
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
        if (self)
            self->ended(on);
        // A read that no connection took, or that the front never handled, goes once more, on
        // a new connection. A write never goes again.
        if (kind == RequestKind::read && attempt == 1 && !pending->error &&
            (pending->unsent || refusedUnhandled(pending->code, pending->errorText)) &&
            !token.isCancelled())
            continue;
        co_return end(*pending, kind);
    }
}

} // namespace kestrin
