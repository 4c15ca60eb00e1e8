#pragma once

#include <QString>

// The service's endpoints that the client, the store and the front door call, each named once.
// A feature names its own endpoints in its model's request builders (for example
// calendar/model/CalendarRequests), and everyone calls them there.
namespace kestrin::endpoints {

inline const QString signIn = QStringLiteral("/api/auth/sign-in/email");
inline const QString signUp = QStringLiteral("/api/auth/sign-up/email");
inline const QString signOut = QStringLiteral("/api/auth/sign-out");
inline const QString deleteUser = QStringLiteral("/api/auth/delete-user");
inline const QString changePassword = QStringLiteral("/api/auth/change-password");
inline const QString accountExport = QStringLiteral("/api/account-export");
// Writes go to the workspace itself; reads start at its first history page.
inline const QString workspace = QStringLiteral("/api/workspace");
inline const QString workspaceHistory = QStringLiteral("/api/workspace?history=1");
inline const QString preferences = QStringLiteral("/api/preferences");
inline const QString onboarding = QStringLiteral("/api/onboarding");
inline const QString profilePhoto = QStringLiteral("/api/profile-photo");
inline const QString profilePhotoMetadata = QStringLiteral("/api/profile-photo?metadata=1");
// The team search, followed by its encoded query.
inline const QString teamSearch = QStringLiteral("/api/teams?q=");
// On the product website, relative to its origin.
inline const QString passwordReset = QStringLiteral("api/auth/request-password-reset");

} // namespace kestrin::endpoints
