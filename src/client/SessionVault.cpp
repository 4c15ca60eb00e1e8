/*
 * Reads, writes and deletes one secret-store item per origin under a fixed service name, and turns
 * SecretStore result codes into APIError messages. Having no keyring gets its own message in save,
 * and a false result instead of an error in remove.
 */
#include "client/SessionVault.h"

#include "client/APIError.h"
#include "platform/SecretStore.h"

namespace kestrin {

SessionVault SessionVault::of(const QUrl& origin) {
    // FullyEncoded text makes the account string the same every time for the same origin, so each
    // origin always maps to one item.
    return SessionVault{origin.toString(QUrl::FullyEncoded)};
}

bool SessionVault::canStore() const {
    return SecretStore::available();
}

std::optional<QByteArray> SessionVault::read() const {
    return SecretStore::read(service, account);
}

void SessionVault::save(const QByteArray& bytes) const {
    const int code = SecretStore::write(service, account, bytes);
    if (code == SecretStore::noService)
        throw APIError(code, messages::noKeyring);
    if (code != SecretStore::success)
        throw APIError(code, messages::vaultSaveFailed);
}

bool SessionVault::remove() const {
    const int code = SecretStore::remove(service, account);
    if (code == SecretStore::noService)
        return false;
    // A missing item counts as removed, so deleting twice returns true both times rather than
    // throwing.
    if (code != SecretStore::success && code != SecretStore::itemNotFound)
        throw APIError(code, messages::vaultDeleteFailed);
    return true;
}

bool SessionVault::meansNoKeyring(qint64 status) {
    return status == SecretStore::noService;
}

} // namespace kestrin
