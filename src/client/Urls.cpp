#include "client/Urls.h"

namespace kestrin {

QUrl appendingPathComponent(const QUrl& base, const QString& component) {
    QUrl url = base;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + component);
    return url;
}

QByteArray originHeader(const QUrl& origin) {
    QString text = origin.toString(QUrl::FullyEncoded);
    while (text.startsWith(u'/'))
        text.remove(0, 1);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text.toUtf8();
}

std::optional<QUrl> noteLinkURL(const QString& link) {
    // The scheme as written: QUrl would take "HTTPS:" and lower-case it.
    if (!link.startsWith(QStringLiteral("https://")))
        return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() ||
        !url.userInfo().isEmpty())
        return std::nullopt;
    // The authority as written, up to the path, query or fragment: "https://@host/" has an
    // empty user that QUrl does not report.
    qsizetype end = 8;
    while (end < link.size() && link[end] != u'/' && link[end] != u'?' && link[end] != u'#')
        ++end;
    if (QStringView(link).sliced(8, end - 8).contains(u'@'))
        return std::nullopt;
    return url;
}

} // namespace kestrin
