#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrin {

// The one secret-store item that holds the remembered session of an origin.
struct SessionVault {
    QString account; // the origin's absolute text
    QString service = QStringLiteral("com.ombru.native.session");

    // The item of `origin`'s remembered session.
    static SessionVault of(const QUrl& origin);

    // Whether the desktop has a keyring (a Secret Service) to hold the item at all.
    bool canStore() const;
    // The item's bytes, or nothing: a missing item, a locked keyring or any error.
    std::optional<QByteArray> read() const;
    // With bytes writes the item, without deletes it (nothing to delete without a keyring).
    // Throws APIError with a negative code.
    void save(const std::optional<QByteArray>& bytes) const;
};

} // namespace kestrin
