#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrin {

// One generic-password item of the desktop's Secret Service (libsecret, synchronous calls),
// identified by a service and an account text. Items are read only from an unlocked collection
// and are never unlocked here: the user's keyring must already be open. There is no other place
// a secret is ever kept. Calls may come from any thread, one at a time.
//
// libsecret keeps one connection to the service for the process and drops it when the service's
// daemon goes away (a crash, a keyring restarted with the session), through sources on GLib's
// default main context. The GUI thread's event loop must run that context, as Qt's default loop
// does: otherwise every call after such a restart fails for the rest of the run.
//
// Result codes (0 is success):
//   -25300  no such item
//   -25001  no Secret Service: no session bus, or nobody owns or can start the service's name
//   -25002  the item or its collection is locked
//   -25003  there is no default collection to store into
//   -25004  any other Secret Service error (also a service that exists but opens no session)
class SecretStore {
public:
    static constexpr int success = 0;
    static constexpr int itemNotFound = -25300;
    static constexpr int noService = -25001;
    static constexpr int locked = -25002;
    static constexpr int noCollection = -25003;
    static constexpr int otherError = -25004;

    // Whether the desktop has a Secret Service at all (one that fails to answer counts: it
    // exists). Without one nothing can be stored, and nothing is stored that could be removed.
    static bool available();
    // The item's secret, or nothing (missing, locked, no service, any error).
    static std::optional<QByteArray> read(const QString& service, const QString& account);
    // Replaces or adds the item in the default collection.
    static int write(const QString& service, const QString& account, const QByteArray& secret);
    // Deletes the item; itemNotFound when there is none.
    static int remove(const QString& service, const QString& account);
};

} // namespace kestrin
