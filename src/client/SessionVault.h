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
    // Writes the item. Throws APIError with a negative code that says that no keyring is
    // available or to unlock it.
    void save(const QByteArray& bytes) const;
    // Deletes the item: true when it is gone (or there was none), false when no keyring answered,
    // so that an item it holds may still be there. Throws APIError for any other failure.
    bool remove() const;
    // Whether a failure of this vault came from having no keyring at all.
    static bool meansNoKeyring(qint64 status);
};

} // namespace kestrin
