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

} // namespace kestrin
