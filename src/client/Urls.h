#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace kestrin {

// `base` with one path component appended: "https://host" and "privacy" give
// "https://host/privacy".
QUrl appendingPathComponent(const QUrl& base, const QString& component);

// The "Origin" header of requests to `origin`: its absolute text without any "/" at its start or
// end.
QByteArray originHeader(const QUrl& origin);

} // namespace kestrin
