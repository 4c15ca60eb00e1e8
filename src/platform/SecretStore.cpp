/*
 * Wraps libsecret's synchronous API as three operations on one generic-password item. connect
 * checks that the session bus has an address, gets the service proxy and turns failures into the
 * header's result codes. search finds items by the schema's service and account attributes. read
 * opens no encrypted session until an unlocked match needs its secret, write updates the first
 * match or creates an item in the default collection, and remove deletes the matches. Each public
 * call releases the objects, lists and values it acquired before it returns.
 */
#include "platform/SecretStore.h"

#include <libsecret/secret.h>

namespace kestrin {

namespace {

// Every search and every create uses this schema name and its two string attributes; the entry
// with a null name ends the attribute list.
const SecretSchema* schema() {
    static const SecretSchema value = {"org.kestrin.GenericPassword",
                                       SECRET_SCHEMA_NONE,
                                       {
                                           {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       },
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
    return &value;
}

// The table is built without destroy functions and stores pointers into the two byte arrays, not
// copies, so it must not outlive this object and copying is deleted.
struct Attributes {
    QByteArray service;
    QByteArray account;
    GHashTable* table;
    Attributes(const QString& s, const QString& a)
        : service(s.toUtf8()), account(a.toUtf8()),
          table(g_hash_table_new(g_str_hash, g_str_equal)) {
        g_hash_table_insert(table, const_cast<char*>("service"), service.data());
        g_hash_table_insert(table, const_cast<char*>("account"), account.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

// Frees any GError that a wrapped call set, on every return path.
struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() {
        if (error)
            g_error_free(error);
    }
};

// Whether a failure to reach the Secret Service means that there is none: no session bus, no
// owner of its name and nothing that could be started for it.
bool meansNoService(const GError* error) {
    // Only D-Bus errors can mean that no service exists; an error from any other domain counts as
    // a service that misbehaves.
    if (error->domain != G_DBUS_ERROR)
        return false;
    switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
        return true;
    default:
        return false;
    }
}

bool hasSessionBus() {
    ErrorHolder error;
    // Only asks GIO for the session bus's address; when there is none, the caller reports
    // noService without trying to connect.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error.error);
    g_free(address);
    return !error.error;
}

// The service proxy, or nothing with the reason in `code`: noService when no Secret Service
// exists, otherError when one exists but does not answer as it should. With `openSession` it
// also has the encrypted session that secrets travel in; without it, the session is opened by
// the first call that moves a secret.
SecretService* connect(int* code, bool openSession = true) {
    *code = SecretStore::success;
    if (!hasSessionBus()) {
        *code = SecretStore::noService;
        return nullptr;
    }
    ErrorHolder error;
    SecretService* service = secret_service_get_sync(
        openSession ? SECRET_SERVICE_OPEN_SESSION : SECRET_SERVICE_NONE, nullptr, &error.error);
    // Success is judged by the error, not by the pointer; a proxy returned along with an error is
    // released.
    if (!error.error)
        return service;
    if (service)
        g_object_unref(service);
    *code = meansNoService(error.error) ? SecretStore::noService : SecretStore::otherError;
    return nullptr;
}

// Every item matching the attributes, locked ones included; the caller unrefs the list.
GList* search(SecretService* service, const Attributes& attributes, bool withSecrets, int* code) {
    ErrorHolder error;
    // No unlock flag is passed, so locked items come back still locked.
    const int flags = SECRET_SEARCH_ALL | (withSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0);
    GList* items =
        secret_service_search_sync(service, schema(), attributes.table,
                                   static_cast<SecretSearchFlags>(flags), nullptr, &error.error);
    *code = error.error ? SecretStore::otherError : SecretStore::success;
    return items;
}

void freeItems(GList* items) {
    g_list_free_full(items, g_object_unref);
}

} // namespace

bool SecretStore::available() {
    int code = success;
    SecretService* service = connect(&code);
    if (service)
        g_object_unref(service);
    // A service that exists but fails (otherError) still counts as available; only noService means
    // there is none.
    return code != noService;
}

std::optional<QByteArray> SecretStore::read(const QString& serviceName, const QString& account) {
    // Most starts find nothing to read: the session (a key exchange) is opened only when there
    // is an unlocked item whose secret must come over.
    int connected = success;
    SecretService* service = connect(&connected, false);
    if (!service)
        return std::nullopt;
    Attributes attributes(serviceName, account);
    int code = success;
    // Secrets are not loaded by the search; only the unlocked items are loaded afterwards, in one
    // batch call.
    GList* items = search(service, attributes, false, &code);
    GList* unlocked = nullptr;
    for (GList* node = items; node; node = node->next) {
        if (!secret_item_get_locked(SECRET_ITEM(node->data)))
            unlocked = g_list_append(unlocked, node->data);
    }
    std::optional<QByteArray> result;
    ErrorHolder error;
    // When loading fails, the result stays empty, exactly as for a missing item.
    if (unlocked && secret_item_load_secrets_sync(unlocked, nullptr, &error.error)) {
        // The first unlocked item with a secret wins: if the first match yields none, the second
        // one's bytes are returned.
        for (GList* node = unlocked; node && !result; node = node->next) {
            if (SecretValue* value = secret_item_get_secret(SECRET_ITEM(node->data))) {
                gsize length = 0;
                const gchar* bytes = secret_value_get(value, &length);
                if (bytes)
                    result = QByteArray(bytes, static_cast<qsizetype>(length));
                secret_value_unref(value);
            }
        }
    }
    // The unlocked list borrows the item pointers from items, so only the list is freed here,
    // before freeItems drops the references.
    g_list_free(unlocked);
    freeItems(items);
    g_object_unref(service);
    return result;
}

int SecretStore::write(const QString& serviceName, const QString& account,
                       const QByteArray& secret) {
    int connected = success;
    SecretService* service = connect(&connected);
    if (!service)
        return connected;
    Attributes attributes(serviceName, account);
    SecretValue* value =
        secret_value_new(secret.constData(), secret.size(), "application/octet-stream");
    int code = success;
    GList* items = search(service, attributes, false, &code);
    // A failed search takes neither branch and is returned as otherError after cleanup.
    if (code == success && items) {
        // Update the existing item in place, unless its collection is locked.
        auto* item = SECRET_ITEM(items->data);
        if (secret_item_get_locked(item)) {
            code = locked;
        } else {
            ErrorHolder error;
            if (!secret_item_set_secret_sync(item, value, nullptr, &error.error))
                code = otherError;
        }
    } else if (code == success) {
        ErrorHolder error;
        SecretCollection* collection = secret_collection_for_alias_sync(
            service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error.error);
        if (!collection) {
            // A null collection with no error means that the default alias points at nothing,
            // which is reported as noCollection.
            code = error.error ? otherError : noCollection;
        } else {
            if (secret_collection_get_locked(collection)) {
                code = locked;
            } else {
                ErrorHolder createError;
                // The label is only shown to the user; matching uses the attributes.
                const QByteArray label = ("kestrin session " + account).toUtf8();
                SecretItem* item = secret_item_create_sync(
                    collection, schema(), attributes.table, label.constData(), value,
                    SECRET_ITEM_CREATE_REPLACE, nullptr, &createError.error);
                if (item)
                    g_object_unref(item);
                else
                    code = otherError;
            }
            g_object_unref(collection);
        }
    }
    freeItems(items);
    secret_value_unref(value);
    g_object_unref(service);
    return code;
}

int SecretStore::remove(const QString& serviceName, const QString& account) {
    int connected = success;
    SecretService* service = connect(&connected);
    if (!service)
        return connected;
    Attributes attributes(serviceName, account);
    int code = success;
    GList* items = search(service, attributes, false, &code);
    // An empty search gives itemNotFound; a failed search keeps otherError.
    if (code == success && !items)
        code = itemNotFound;
    // Deletes every match and stops at the first failure, which is reported as locked when that
    // item is locked and as otherError otherwise.
    for (GList* node = items; node && code == success; node = node->next) {
        ErrorHolder error;
        auto* item = SECRET_ITEM(node->data);
        if (!secret_item_delete_sync(item, nullptr, &error.error))
            code = secret_item_get_locked(item) ? locked : otherError;
    }
    freeItems(items);
    g_object_unref(service);
    return code;
}

} // namespace kestrin
