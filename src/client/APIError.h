#pragma once

#include "client/TextKey.h"

#include <QNetworkReply>
#include <QString>

#include <exception>

namespace kestrin {

// The client's one error record. status 0: a failure the client detected itself; a positive
// status: the HTTP status (409 and 502 also for inconsistent paged answers); a negative status:
// a secret store result code.
struct APIError : std::exception {
    qint64 status = 0;
    QString message;
    // A text of the client's own that ends with a remedy ("Please retry.") has its cause alone
    // here, for a status line that names its own remedy (after a change the service took, a
    // refresh). Empty where the message names none, and for the service's texts, which are
    // shown as they came.
    QString cause;

    APIError(qint64 status, QString message, QString cause = {})
        : status(status), message(std::move(message)), cause(std::move(cause)) {}
    const char* what() const noexcept override { return "APIError"; }
    QString errorDescription() const { return message; }
};

// A failure of the transport itself (no connection, timeout, TLS failure, cancellation).
// `answerLost`: a write went out and its connection ended before any answer (reset, closed, or
// timed out): the service may have carried it out, and nothing sends it again by itself.
struct TransportError : std::exception {
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    QString message;
    bool answerLost = false;

    TransportError(QNetworkReply::NetworkError code, QString message, bool answerLost = false)
        : code(code), message(std::move(message)), answerLost(answerLost) {}
    const char* what() const noexcept override { return "TransportError"; }
    bool isCancellation() const { return code == QNetworkReply::OperationCanceledError; }
};

namespace messages {
inline const QString insecureAddress = QStringLiteral("kestrin requires a secure service address.");
inline const QString tooLarge =
    QStringLiteral("The server response is too large to display safely.");
inline const QString noResponse = QStringLiteral("The server did not respond.");
// No connection took the request, or the server's front said that it did not handle it.
inline const QString notSent =
    QStringLiteral("The request was not sent, so nothing was changed. Please try again.");
inline const QString notSentCause =
    QString::fromUtf8(LKey("The request was not sent, so nothing was changed."));
inline const QString notAvailable =
    QStringLiteral("This feature is not available on the connected server yet.");
inline const QString genericFailure =
    QStringLiteral("kestrin could not complete the request. Please retry.");
inline const QString genericCause =
    QString::fromUtf8(LKey("kestrin could not complete the request."));
inline const QString unexpectedResponse =
    QStringLiteral("kestrin returned an unexpected response. Please try again.");
inline const QString unexpectedCause =
    QString::fromUtf8(LKey("kestrin returned an unexpected response."));
inline const QString vaultSaveFailed =
    QStringLiteral("Unlock your keyring to save protected account data.");
inline const QString noKeyring =
    QStringLiteral("No system keyring is available to save protected account data.");
inline const QString vaultDeleteFailed =
    QStringLiteral("The device could not remove its protected account data.");
} // namespace messages

} // namespace kestrin
