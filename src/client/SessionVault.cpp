#include "client/SessionVault.h"

#include "client/APIError.h"
#include "platform/SecretStore.h"

namespace kestrin {

SessionVault SessionVault::of(const QUrl& origin) {
    return SessionVault{origin.toString(QUrl::FullyEncoded)};
}

bool SessionVault::canStore() const {
    return SecretStore::available();
}

std::optional<QByteArray> SessionVault::read() const {
    return SecretStore::read(service, account);
}

void SessionVault::save(const std::optional<QByteArray>& bytes) const {
    if (bytes) {
        const int code = SecretStore::write(service, account, *bytes);
        if (code != SecretStore::success)
            throw APIError(code, messages::vaultSaveFailed);
        return;
    }
    // Without a Secret Service nothing was ever stored, so there is nothing to remove.
    const int code = SecretStore::remove(service, account);
    if (code != SecretStore::success && code != SecretStore::itemNotFound &&
        code != SecretStore::noService)
        throw APIError(code, messages::vaultDeleteFailed);
}

} // namespace kestrin
