#pragma once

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

    APIError(qint64 status, QString message) : status(status), message(std::move(message)) {}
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
inline const QString notAvailable =
    QStringLiteral("This feature is not available on the connected server yet.");
inline const QString genericFailure =
    QStringLiteral("kestrin could not complete the request. Please retry.");
inline const QString unexpectedResponse =
    QStringLiteral("kestrin returned an unexpected response. Please try again.");
inline const QString vaultSaveFailed =
    QStringLiteral("Unlock your keyring to save protected account data.");
inline const QString noKeyring =
    QStringLiteral("No system keyring is available to save protected account data.");
inline const QString vaultDeleteFailed =
    QStringLiteral("The device could not remove its protected account data.");
} // namespace messages

} // namespace kestrin
