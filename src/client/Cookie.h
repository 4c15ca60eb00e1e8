#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace kestrin {

// One cookie of the client's own jar.
struct Cookie {
    QString name;
    QString value;
    QString domain; // the host, or "." followed by a domain
    QString path;
    std::optional<QDateTime> expires; // none: never expires
    bool secure = false;

    bool operator==(const Cookie&) const = default;
    bool unexpiredAt(const QDateTime& now) const { return !expires || *expires > now; }
};

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

namespace cookies {

// RFC 6265 section 5.1.4.
bool pathMatches(const QString& cookiePath, const QString& requestPath);
// RFC 6265 section 5.1.4, the default path of a request path.
QString defaultPath(const QString& requestPath);

// The cookies of the jar that go with a request to `url`, in jar order.
QList<Cookie> select(const QList<Cookie>& jar, const QUrl& url, const QDateTime& now);
// The Cookie request header value ("a=1; b=2"), or empty when nothing is selected.
QByteArray header(const QList<Cookie>& selected);
// Parses the Set-Cookie fields of a reply to `url` (Domain, Path, Max-Age, Expires, Secure).
QList<Cookie> parseSetCookies(const HeaderList& headers, const QUrl& url);
// Takes the cookies of a reply into the jar by the intake rules.
void intake(QList<Cookie>& jar, const HeaderList& headers, const QUrl& url, const QDateTime& now);

} // namespace cookies

// The stored form of one cookie: a JSON object with "name", "value", "domain", "path",
// "secure" and, when the cookie expires, "expires" in seconds since 2001-01-01 00:00:00 UTC.
namespace savedCookies {
QByteArray encode(const QList<Cookie>& jar);
// Nothing when the payload is not an array of complete entries.
std::optional<QList<Cookie>> decode(const QByteArray& payload);
} // namespace savedCookies

} // namespace kestrin
