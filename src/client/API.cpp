/*
 * Implements the service client: the origin rule, path admission, request assembly, the cookie jar
 * and saving the session to the vault. data() admits the path, notes the generation, sends the
 * request with its cookies through the current Transport, and then throws away a reply whose
 * client is gone or whose session was dropped meanwhile. A 401 ends the session, any other non-2xx
 * status becomes an APIError, and a success saves the jar or settles an owed removal. stored,
 * owed, remember and generation are shared state: dropSession raises generation and replaces the
 * transport, so replies still in flight end as CancellationError.
 */
#include "client/API.h"

#include "client/Urls.h"
#include "platform/Clock.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace kestrin {

namespace {
bool hasUserInfo(const QUrl& url) {
    return !url.userName().isEmpty() || !url.password().isEmpty();
}

// QUrl::resolved drops "." and ".." segments silently, also percent-encoded ones, so the raw
// path is checked before resolving.
bool hasDotSegment(const QString& path) {
    QString raw = path;
    // A query or fragment is cut off first, so "?next=.." is not taken for a path segment.
    const auto end = raw.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0)
        raw.truncate(end);
    for (const auto& segment : raw.split(u'/', Qt::SkipEmptyParts)) {
        // Percent-decoding catches encoded dots: "/api/%2E%2E/admin" yields "..".
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == u"." || decoded == u"..")
            return true;
    }
    return false;
}

// "message" wins over "error". A body with neither, or one that is not JSON, gives notAvailable on
// 404 and genericFailure otherwise.
QString messageFromBody(const QByteArray& body, int status) {
    const auto document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        const auto object = document.object();
        if (const auto message = object.value(u"message"); message.isString())
            return message.toString();
        if (const auto error = object.value(u"error"); error.isString())
            return error.toString();
    }
    return status == 404 ? messages::notAvailable : messages::genericFailure;
}
} // namespace

API::API(QUrl origin, bool restore, std::optional<SessionConfiguration> configuration,
         QObject* parent)
    : QObject(parent), origin(std::move(origin)), vault(SessionVault::of(this->origin)),
      sessionConfiguration(std::move(configuration)) {
    currentTransport =
        new Transport(this->origin, sessionConfiguration.value_or(SessionConfiguration{}), this);
    // With `restore` set, the vault is read synchronously here.
    if (restore)
        restoreFrom(vault.read());
}

API::API(QUrl origin, std::future<std::optional<QByteArray>> remembered,
         std::optional<SessionConfiguration> configuration, QObject* parent)
    : API(std::move(origin), false, std::move(configuration), parent) {
    // get() blocks until readRemembered's thread has its answer.
    restoreFrom(remembered.get());
}

std::future<std::optional<QByteArray>> API::readRemembered(const QUrl& origin) {
    return std::async(std::launch::async,
                      [vault = SessionVault::of(origin)] { return vault.read(); });
}

API::~API() = default;

bool API::permits(const QUrl& origin) {
    if (!origin.isValid() || hasUserInfo(origin) || origin.hasQuery() || origin.hasFragment())
        return false;
    const QString path = origin.path(QUrl::FullyEncoded);
    if (!path.isEmpty() && path != u"/")
        return false;
    return !origin.host().isEmpty() && origin.scheme() == u"https";
}

void API::restoreFrom(const std::optional<QByteArray>& payload) {
    if (!payload)
        return;
    // Any item counts as stored, even one that does not decode, so a later clear or oweRemoval
    // still removes it.
    stored = true;
    const auto saved = savedCookies::decode(*payload);
    if (!saved)
        return;
    const auto now = Clock::now();
    const QString host = origin.host();
    const bool https = origin.scheme() == u"https";
    for (const auto& cookie : *saved) {
        if (!cookie.unexpiredAt(now))
            continue;
        // For host "h.test", the domains "h.test" and ".h.test" pass, while a parent domain does
        // not.
        if (cookie.domain != host && cookie.domain != u'.' + host)
            continue;
        if (https && !cookie.secure)
            continue;
        cookies.append(cookie);
    }
    // Remembering resumes only when some cookie survived the filters.
    remember = !cookies.isEmpty();
}

std::optional<QUrl> API::admit(const QString& path) const {
    // The origin is checked again on every request, not only at construction.
    if (!permits(origin))
        return std::nullopt;
    if (!path.startsWith(u"/api/") || path.contains(u'\\'))
        return std::nullopt;
    if (hasDotSegment(path))
        return std::nullopt;
    const QUrl reference(path, QUrl::TolerantMode);
    if (!reference.isValid() || !reference.isRelative() || reference.hasFragment())
        return std::nullopt;
    const QUrl resolved = origin.resolved(reference);
    // Resolution must keep the origin's scheme, host and port.
    if (resolved.host() != origin.host() || resolved.scheme() != origin.scheme() ||
        resolved.port() != origin.port())
        return std::nullopt;
    if (hasUserInfo(resolved) || resolved.hasFragment())
        return std::nullopt;
    // The resolved, fully encoded path is checked again, in case resolution changed it.
    if (!resolved.path(QUrl::FullyEncoded).startsWith(u"/api/"))
        return std::nullopt;
    return resolved;
}

QNetworkRequest API::buildRequest(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setTransferTimeout(60'000);
    const QByteArray originText = originHeader(origin);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Cache-Control", "no-store");
    request.setRawHeader("Origin", originText);
    request.setRawHeader("Referer", originText + "/app");
    return request;
}

std::exception_ptr API::endSession() {
    // A vault failure is held back so that onUnauthorized still runs before the error reaches
    // data().
    std::exception_ptr clearFailure;
    try {
        clear();
    } catch (const APIError&) {
        clearFailure = std::current_exception();
    }
    if (onUnauthorized)
        onUnauthorized();
    return clearFailure;
}

void API::dropSession() {
    // Requests that noted the old generation throw CancellationError when they resume.
    ++generation;
    currentTransport->invalidateAndCancel();
    currentTransport->deleteLater();
    currentTransport =
        new Transport(origin, sessionConfiguration.value_or(SessionConfiguration{}), this);
    cookies.clear();
    remember = false;
}

void API::clear() {
    dropSession();
    bool gone = false;
    try {
        // remove() returns false when no keyring answers, and it throws when a locked keyring
        // keeps the item.
        gone = vault.remove();
    } catch (const APIError&) {
        // The keyring holds the item and would not let it go (locked).
        stored = true;
        setOwed(true);
        throw;
    }
    if (gone) {
        stored = false;
        setOwed(false);
    } else {
        // No keyring answered: an item it holds of ours stays until it is back.
        setOwed(owed || stored);
    }
}

void API::startRemembering() {
    // remember is set first, so that a failing save in saveSession can turn it off again.
    remember = true;
    saveSession();
}

void API::oweRemoval() {
    dropSession();
    stored = true;
    setOwed(true);
    settleRemoval();
}

void API::setOwed(bool value) {
    if (owed == value)
        return;
    owed = value;
    if (onRemovalOwedChanged)
        onRemovalOwedChanged();
}

void API::saveSession() {
    try {
        vault.save(savedCookies::encode(cookies));
    } catch (const APIError& failure) {
        // The service has acted on the request: its answer stands. The session is kept for this
        // run only, and an older copy in the vault goes once the keyring takes orders again.
        remember = false;
        // A removal is owed only if an older copy was stored. Trying it at once may settle it on a
        // keyring that now answers.
        setOwed(stored);
        if (owed)
            settleRemoval();
        if (onRememberingStopped)
            onRememberingStopped(failure);
        return;
    }
    stored = true;
    setOwed(false);
}

void API::settleRemoval() {
    try {
        // Without a keyring the removal stays owed for the next use.
        if (!vault.remove())
            return;
    } catch (const APIError&) {
        return; // still locked: the next use tries again
    }
    stored = false;
    setOwed(false);
}

QCoro::Task<QByteArray> API::data(QString path, std::optional<QJsonObject> body,
                                  std::optional<QString> method, std::optional<QByteArray> rawBody,
                                  std::optional<QString> contentType,
                                  QMap<QString, QString> headers, CancelToken token,
                                  std::optional<RequestKind> kind) {
    const auto url = admit(path);
    if (!url)
        throw APIError(0, messages::insecureAddress);
    // The generation is noted before the await, so that a session dropped during the wait is
    // detected afterwards.
    const qint64 noted = generation;
    token.throwIfCancelled();

    QNetworkRequest request = buildRequest(*url);
    std::optional<QByteArray> payload;
    if (body) {
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        request.setRawHeader("Content-Type", "application/json");
    }
    // When both a JSON body and a raw body are given, the raw body and its content type replace
    // the JSON ones.
    if (rawBody) {
        payload = *rawBody;
        request.setRawHeader("Content-Type", contentType ? contentType->toUtf8()
                                                         : QByteArray("application/octet-stream"));
    }
    // Of the caller's headers, only If-Match, in any letter case, is sent.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().toLower() == u"if-match")
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    const QByteArray cookieHeader = cookies::header(cookies::select(cookies, *url, Clock::now()));
    if (!cookieHeader.isEmpty())
        request.setRawHeader("Cookie", cookieHeader);
    // Without a method, a request with a payload is a POST and one without is a GET.
    const QByteArray verb = method ? method->toUtf8() : QByteArray(payload ? "POST" : "GET");

    QPointer<API> self(this);
    const TransportReply reply =
        co_await currentTransport->data(request, verb, payload, kind.value_or(kindOf(verb)), token);
    token.throwIfCancelled();
    if (!self || self->generation != noted)
        throw CancellationError();

    // Set-Cookie headers are taken in before the status is checked, including on error replies.
    cookies::intake(self->cookies, reply.head.headers, *url, Clock::now());

    if (reply.head.status == 401) {
        // With no vault error, a 401 goes on to the status check below and throws an APIError with
        // status 401.
        if (auto clearFailure = self->endSession())
            std::rethrow_exception(clearFailure);
    }
    if (reply.head.status < 200 || reply.head.status > 299) {
        const QString message = messageFromBody(reply.body, reply.head.status);
        // Only the client's own generic text carries a cause. The service's messages and
        // notAvailable carry none.
        throw APIError(reply.head.status, message,
                       message == messages::genericFailure ? messages::genericCause : QString());
    }

    // Saving the jar replaces the settling of an owed removal, because a successful save clears
    // the debt.
    if (self->remember)
        self->saveSession();
    else if (self->owed)
        self->settleRemoval();
    co_return reply.body;
}

} // namespace kestrin
