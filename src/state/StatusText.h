#pragma once

#include "client/TextKey.h"

#include <QString>
#include <QStringList>

namespace kestrin::statusText {

// The fixed openings of the status lines the store composes: each is followed by a blank and by
// a text of the service or of the system, which is shown as it came. The lookup translates an
// opening wherever a status line begins with it, so every opening needs its catalog entry.
inline constexpr const char* signOutFailed = LKey(
    "Sign-out could not reach kestrin. Retry to revoke the server session, or use Forget local "
    "session.");
inline constexpr const char* storageNotCleared =
    LKey("The workspace was closed, but protected storage could not be cleared. Unlock your "
         "keyring and retry removing the saved session.");
// A sign-in that a saved session in the way held back: the keyring would not remove it.
inline constexpr const char* signInBlocked =
    LKey("A saved session could not be removed, so kestrin did not sign in. Unlock your keyring "
         "and retry removing the saved session.");
inline constexpr const char* deletedOnService = LKey("Your account was deleted on kestrin.");
// A file the user chose could not be written; the system's reason follows.
inline constexpr const char* fileNotSaved = LKey("The file could not be saved.");
// A change the service took, whose workspace could not be loaded after it; the cause follows.
// Its remedy is a refresh: sent again, the change would be made twice.
inline constexpr const char* savedNotRefreshed =
    LKey("The change was saved, but the workspace could not be refreshed yet: refresh it to see "
         "the change.");
// A change whose answer was lost, whose workspace was loaded after it: what it shows is the truth.
inline constexpr const char* mayHaveBeenMade =
    LKey("The connection was lost before the server answered, so the change may have been made. "
         "Check what is shown now before you try again.");
// A change whose answer was lost, and the workspace could not be loaded after it either; the
// cause follows.
inline constexpr const char* mayHaveBeenMadeNotRefreshed =
    LKey("The connection was lost before the server answered, so the change may have been made. "
         "The workspace could not be refreshed yet: refresh it before you try again.");

// A change the service took that the workspace loaded after it does not show yet (a read served
// a moment behind the service); what acts on its item waits, and a refresh shows it.
inline constexpr const char* savedNotShown =
    LKey("The change was saved, but the workspace does not show it yet. Refresh it in a moment "
         "to see the change; there is no need to send it again.");
// Whole status lines of the account flows that more than one flow ends with.
inline constexpr const char* sessionExpired = LKey("Your session expired. Sign in again.");
inline constexpr const char* signOutLost =
    LKey("The connection was lost before the server answered the sign-out. You are signed out on "
         "this computer; the server session may stay open until it expires.");

inline QStringList composedOpenings() {
    return {QString::fromUtf8(signOutFailed),
            QString::fromUtf8(storageNotCleared),
            QString::fromUtf8(signInBlocked),
            QString::fromUtf8(deletedOnService),
            QString::fromUtf8(fileNotSaved),
            QString::fromUtf8(savedNotRefreshed),
            QString::fromUtf8(mayHaveBeenMadeNotRefreshed)};
}

// Whether a status line says that a saved session is still in the keyring, which the sign-in
// screen then offers to remove again.
inline bool savedSessionLeftBehind(const QString& line) {
    return line.contains(QString::fromUtf8(storageNotCleared)) ||
           line.contains(QString::fromUtf8(signInBlocked));
}

// An opening followed by the text it introduces (the opening alone without one).
inline QString composed(const char* opening, const QString& detail) {
    if (detail.isEmpty())
        return QString::fromUtf8(opening);
    return QString::fromUtf8(opening) + u' ' + detail;
}

} // namespace kestrin::statusText
