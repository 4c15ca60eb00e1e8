#include "Writes.h"

#include <QJsonObject>

namespace kestrin::test {

bool isWrite(const RecordedRequest& request) {
    if (request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS")
        return false;
    if (request.path.startsWith("/api/auth/") || request.path == "/api/account-export")
        return false;
    // A body naming no action counts as a write; only "preview" is excluded.
    return request.json().value(QStringLiteral("action")).toString() != QStringLiteral("preview");
}

QByteArray signatureOf(const RecordedRequest& request) {
    return request.method + ' ' + request.path + ' ' +
           request.json().value(QStringLiteral("action")).toString().toUtf8();
}

QByteArray resourceOf(const QByteArray& path) {
    // Index 5 skips "/api/": "/api/calendar/import" gives "/api/calendar"; a path without another
    // slash is returned whole.
    const qsizetype next = path.indexOf('/', qsizetype(sizeof("/api/") - 1));
    return next < 0 ? path : path.left(next);
}

Reply serverError() {
    return Reply::json(QByteArrayLiteral("{\"error\":\"The change could not be stored.\"}"), 500);
}

Reply unavailable() {
    return Reply::json(QByteArrayLiteral("{\"error\":\"The service is busy. Try again soon.\"}"),
                       503);
}

} // namespace kestrin::test
