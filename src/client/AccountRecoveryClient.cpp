#include "client/AccountRecoveryClient.h"

#include "client/API.h"
#include "client/APIError.h"
#include "client/Endpoints.h"
#include "client/Json.h"
#include "client/Urls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kestrin {

namespace {

// Whether a 2xx body is a JSON object whose "status" is the boolean true.
bool accepted(const QByteArray& body) {
    try {
        const auto value = json::parseDocument(body);
        if (!value)
            return false;
        const auto acceptance = json::object(*value);
        return json::optional<bool>(acceptance, QLatin1StringView("status")).value_or(false);
    } catch (const json::DecodeError&) {
        return false;
    }
}

} // namespace

QString AccountRecoveryError::errorDescription() const {
    switch (kind) {
    case invalidEmail:
        return QStringLiteral("Enter a valid email address.");
    case unavailable:
        return QStringLiteral(
            "Account recovery by email is temporarily unavailable. Please try again later.");
    case throttled:
        return QStringLiteral("Too many attempts. Please wait a few minutes before trying again.");
    case connection:
        return QStringLiteral(
            "Your request could not be confirmed. Check your connection and try again.");
    }
    return {};
}

QString normalizedRecoveryEmail(const QString& typed) {
    // \s must match every Unicode white space, as the trimming does.
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString address = typed.trimmed();
    if (address.isEmpty() || address.size() > 254 || !pattern.match(address).hasMatch())
        throw AccountRecoveryError(AccountRecoveryError::invalidEmail);
    return address;
}

AccountRecoveryClient::AccountRecoveryClient(QUrl origin,
                                             std::optional<SessionConfiguration> configuration,
                                             QObject* parent)
    : QObject(parent), origin(std::move(origin)),
      transport(new Transport(this->origin, configuration.value_or(SessionConfiguration{}), this)) {
}

AccountRecoveryClient::~AccountRecoveryClient() {
    transport->invalidateAndCancel();
}

QUrl AccountRecoveryClient::websiteOrigin(const QUrl& page) {
    QUrl url = page;
    QString path = url.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    path.truncate(path.lastIndexOf(u'/') + 1);
    url.setPath(path.isEmpty() ? QStringLiteral("/") : path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QCoro::Task<> AccountRecoveryClient::requestLink(QString email, CancelToken token) {
    const QString address = normalizedRecoveryEmail(email);
    if (!API::permits(origin))
        throw AccountRecoveryError(AccountRecoveryError::unavailable);
    const QUrl endpoint = appendingPathComponent(origin, endpoints::passwordReset);
    const QString page = appendingPathComponent(origin, QStringLiteral("reset-password"))
                             .toString(QUrl::FullyEncoded);

    QNetworkRequest request(endpoint);
    request.setTransferTimeout(60'000);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Cache-Control", "no-store");
    request.setRawHeader("Origin", originHeader(origin));
    request.setRawHeader("Referer", page.toUtf8());
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("email"), address},
                                                      {QStringLiteral("redirectTo"), page}})
                                .toJson(QJsonDocument::Compact);
    token.throwIfCancelled();

    TransportReply reply;
    try {
        auto sending =
            transport->data(request, QByteArrayLiteral("POST"), body, RequestKind::write, token);
        reply = co_await sending;
    } catch (const TransportError& error) {
        if (token.isCancelled() || error.isCancellation())
            throw CancellationError();
        throw AccountRecoveryError(AccountRecoveryError::connection);
    } catch (const APIError&) {
        // An oversized reply or a completion without any reply.
        if (token.isCancelled())
            throw CancellationError();
        throw AccountRecoveryError(AccountRecoveryError::connection);
    }
    if (token.isCancelled())
        throw CancellationError();
    const int status = reply.head.status;
    if (status <= 0)
        throw AccountRecoveryError(AccountRecoveryError::connection);
    if (status == 429)
        throw AccountRecoveryError(AccountRecoveryError::throttled);
    if (status >= 200 && status <= 299 && accepted(reply.body))
        co_return;
    throw AccountRecoveryError(AccountRecoveryError::unavailable);
}

} // namespace kestrin
