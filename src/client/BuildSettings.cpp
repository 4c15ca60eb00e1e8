#include "client/BuildSettings.h"

#include "client/Formats.h"

#include <BuildConfig.h>

#include <QSslCertificate>

namespace kestrin {

const QUrl& serviceOrigin() {
    static const QUrl origin(QString::fromUtf8(build::serviceOrigin));
    return origin;
}

bool isLocalDevelopmentBuild() {
    return serviceOrigin() != productionOrigin();
}

std::optional<SessionConfiguration> buildSessionConfiguration() {
    const QString extraCA = QString::fromUtf8(build::extraCA);
    if (extraCA.isEmpty())
        return std::nullopt;
    SessionConfiguration configuration;
    configuration.ssl = QSslConfiguration::defaultConfiguration();
    const auto certificates = QSslCertificate::fromPath(extraCA, QSsl::Pem);
    if (!certificates.isEmpty())
        configuration.ssl->addCaCertificates(certificates);
    return configuration;
}

} // namespace kestrin
