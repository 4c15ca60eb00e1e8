#pragma once

#include <QByteArray>
#include <QString>

namespace kestrin {

// The account export as a file: JSON ("json"), written exactly as the service sent it.
struct AccountExportDocument {
    QByteArray data;

    static constexpr const char* fileExtension = "json";
    static constexpr const char* mimeType = "application/json";

    // Writes one regular file holding exactly `data`, whole or not at all: the bytes go to a
    // temporary file beside the target, which replaces the target only when everything was
    // written. False, with the target untouched, on any failure.
    bool write(const QString& path, QString* failure = nullptr) const;

    // The regular file's bytes as they are; empty data when it has no regular contents.
    static AccountExportDocument read(const QString& path);
};

} // namespace kestrin
