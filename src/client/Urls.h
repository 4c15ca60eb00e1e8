#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrin {

// `base` with one path component appended: "https://host" and "privacy" give
// "https://host/privacy".
QUrl appendingPathComponent(const QUrl& base, const QString& component);

// The "Origin" header of requests to `origin`: its absolute text without any "/" at its start or
// end.
QByteArray originHeader(const QUrl& origin);

// A link someone wrote in a note (a coach's video), as the address to open in the browser, or
// nothing: "https" exactly as written, well formed, with a host and without user information.
// "https://www.youtube.com@evil.example/" names the host evil.example, so any "@" before the
// path is refused, an empty user too. Every place that opens a note's link asks here.
std::optional<QUrl> noteLinkURL(const QString& link);

} // namespace kestrin
