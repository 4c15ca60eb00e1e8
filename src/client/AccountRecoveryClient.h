#pragma once

#include "client/Transport.h"
#include "platform/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

namespace kestrin {

// The ways a recovery request can fail that the user is told about.
struct AccountRecoveryError : std::exception {
    enum Kind { invalidEmail, unavailable, throttled, connection };

    explicit AccountRecoveryError(Kind kind) : kind(kind) {}
    const char* what() const noexcept override { return "AccountRecoveryError"; }
    // English; the sheet translates it.
    QString errorDescription() const;
    bool operator==(const AccountRecoveryError& other) const { return kind == other.kind; }

    Kind kind;
};

// The address as it is sent: trimmed, at most 254 UTF-16 units, of the form a@b.c. Throws
// AccountRecoveryError::invalidEmail.
QString normalizedRecoveryEmail(const QString& typed);

// Asks the product website for a password-reset link by e-mail. It has its own network session,
// without cookies or any session state, and never touches the service client.
class AccountRecoveryClient : public QObject {
    Q_OBJECT
public:
    // `origin` is the website origin (scheme, host and "/"); the app derives it from
    // accountRecoveryURL() with websiteOrigin().
    explicit AccountRecoveryClient(QUrl origin,
                                   std::optional<SessionConfiguration> configuration = {},
                                   QObject* parent = nullptr);
    ~AccountRecoveryClient() override;

    // The page with its last path component removed: "https://host/reset-password" gives
    // "https://host/".
    static QUrl websiteOrigin(const QUrl& page);

    const QUrl origin;

    // Ends when the website accepted the request. Throws AccountRecoveryError, or
    // CancellationError when the token was cancelled.
    QCoro::Task<> requestLink(QString email, CancelToken token = {});

private:
    Transport* transport;
};

} // namespace kestrin
