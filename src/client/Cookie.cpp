#include "client/Cookie.h"

#include "client/Json.h"
#include "client/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>

#include <cmath>

namespace kestrin {

namespace cookies {

bool pathMatches(const QString& cookiePath, const QString& requestPath) {
    if (cookiePath == requestPath)
        return true;
    if (!requestPath.startsWith(cookiePath))
        return false;
    return cookiePath.endsWith(u'/') || requestPath.at(cookiePath.size()) == u'/';
}

QString defaultPath(const QString& requestPath) {
    if (!requestPath.startsWith(u'/'))
        return QStringLiteral("/");
    const auto lastSlash = requestPath.lastIndexOf(u'/');
    if (lastSlash <= 0)
        return QStringLiteral("/");
    return requestPath.left(lastSlash);
}

namespace {
bool domainMatches(const QString& domain, const QString& host) {
    return domain == host || domain == u'.' + host;
}
} // namespace

QList<Cookie> select(const QList<Cookie>& jar, const QUrl& url, const QDateTime& now) {
    const QString path =
        url.path(QUrl::FullyEncoded).isEmpty() ? QStringLiteral("/") : url.path(QUrl::FullyEncoded);
    const bool https = url.scheme() == u"https";
    const QString host = url.host();
    QList<Cookie> result;
    for (const auto& cookie : jar) {
        if (!pathMatches(cookie.path, path) || !cookie.unexpiredAt(now))
            continue;
        if (https && !cookie.secure)
            continue;
        if (!domainMatches(cookie.domain, host))
            continue;
        result.append(cookie);
    }
    return result;
}

QByteArray header(const QList<Cookie>& selected) {
    QByteArray result;
    for (const auto& cookie : selected) {
        if (!result.isEmpty())
            result += "; ";
        result += cookie.name.toUtf8() + '=' + cookie.value.toUtf8();
    }
    return result;
}

QList<Cookie> parseSetCookies(const HeaderList& headers, const QUrl& url) {
    const QString requestPath = url.path(QUrl::FullyEncoded);
    QList<Cookie> result;
    for (const auto& [name, value] : headers) {
        if (name.compare("set-cookie", Qt::CaseInsensitive) != 0)
            continue;
        // Qt joins repeated Set-Cookie fields with line breaks; parseCookies splits them again.
        for (const auto& parsed : QNetworkCookie::parseCookies(value)) {
            Cookie cookie;
            cookie.name = text::fromUtf8(parsed.name());
            cookie.value = text::fromUtf8(parsed.value());
            QString domain = parsed.domain();
            if (domain.isEmpty()) {
                cookie.domain = url.host();
            } else {
                while (domain.startsWith(u'.'))
                    domain.remove(0, 1);
                cookie.domain = u'.' + domain.toLower();
            }
            // Qt's own default path differs from RFC 6265, so it is computed here.
            cookie.path = parsed.path().startsWith(u'/') ? parsed.path() : defaultPath(requestPath);
            if (!parsed.isSessionCookie())
                cookie.expires = parsed.expirationDate();
            cookie.secure = parsed.isSecure();
            result.append(cookie);
        }
    }
    return result;
}

void intake(QList<Cookie>& jar, const HeaderList& headers, const QUrl& url, const QDateTime& now) {
    const bool https = url.scheme() == u"https";
    for (const auto& cookie : parseSetCookies(headers, url)) {
        if (!domainMatches(cookie.domain, url.host()))
            continue;
        if (https && !cookie.secure)
            continue;
        jar.removeIf([&](const Cookie& held) {
            return held.name == cookie.name && held.path == cookie.path &&
                   held.domain == cookie.domain;
        });
        if (cookie.unexpiredAt(now))
            jar.append(cookie);
    }
}

} // namespace cookies

namespace savedCookies {

namespace {
const QDateTime& referenceDate() {
    static const QDateTime value(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return value;
}

bool validCookie(const Cookie& cookie) {
    return !cookie.name.isEmpty() && !cookie.domain.isEmpty() && cookie.path.startsWith(u'/');
}
} // namespace

QByteArray encode(const QList<Cookie>& jar) {
    QJsonArray array;
    for (const auto& cookie : jar) {
        QJsonObject object{{QStringLiteral("name"), cookie.name},
                           {QStringLiteral("value"), cookie.value},
                           {QStringLiteral("domain"), cookie.domain},
                           {QStringLiteral("path"), cookie.path},
                           {QStringLiteral("secure"), cookie.secure}};
        if (cookie.expires)
            object.insert(QStringLiteral("expires"),
                          static_cast<double>(referenceDate().msecsTo(*cookie.expires)) / 1000.0);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<Cookie>> decode(const QByteArray& payload) {
    // The strict reader keeps a byte order mark at the start of a name or value.
    const auto document = json::parseDocument(payload);
    if (!document || !document->isArray())
        return std::nullopt;
    QList<Cookie> result;
    for (const auto& entry : document->toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        const auto object = entry.toObject();
        const auto name = object.value(u"name");
        const auto value = object.value(u"value");
        const auto domain = object.value(u"domain");
        const auto path = object.value(u"path");
        const auto secure = object.value(u"secure");
        const auto expires = object.value(u"expires");
        if (!name.isString() || !value.isString() || !domain.isString() || !path.isString() ||
            !secure.isBool())
            return std::nullopt;
        if (!expires.isUndefined() && !expires.isNull() && !expires.isDouble())
            return std::nullopt;
        Cookie cookie{name.toString(), value.toString(), domain.toString(), path.toString(), {},
                      secure.toBool()};
        if (expires.isDouble()) {
            const double seconds = expires.toDouble();
            if (!std::isfinite(seconds) || std::abs(seconds) > 1e12)
                continue; // no valid cookie can be made from it
            cookie.expires =
                referenceDate().addMSecs(static_cast<qint64>(std::llround(seconds * 1000)));
        }
        if (validCookie(cookie))
            result.append(cookie);
    }
    return result;
}

} // namespace savedCookies

} // namespace kestrin
