#pragma once

#include "client/APIError.h"
#include "client/Cookie.h"
#include "client/Json.h"
#include "client/SessionVault.h"
#include "client/Transport.h"
#include "client/Workspace.h"
#include "platform/CancelToken.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <future>
#include <optional>

namespace kestrin {

// The one client of the training service: HTTPS with JSON bodies, one origin, every path under
// "/api/". It keeps its own cookie jar, drops the whole session on a rejected one (401), discards
// replies that arrive after the session was dropped (the generation) and, when the user asked to
// be remembered, saves the jar to the session vault after every success. A keyring that fails
// never turns a success into a failure: the client then stops remembering. Main thread only.
class API : public QObject {
    Q_OBJECT
public:
    API(QUrl origin, bool restore, std::optional<SessionConfiguration> configuration = {},
        QObject* parent = nullptr);
    // Restores the session that readRemembered() read for the same origin, waiting for it if
    // the read is still under way.
    API(QUrl origin, std::future<std::optional<QByteArray>> remembered,
        std::optional<SessionConfiguration> configuration = {}, QObject* parent = nullptr);
    ~API() override;

    // The origin rule: https, a host, an optional port, an empty path or "/", nothing else.
    static bool permits(const QUrl& origin);

    // Reads the remembered session of `origin` from its vault on a thread of its own, so that
    // the keyring's answer (tens of milliseconds at start) comes while the caller goes on. Uses
    // no Qt object: it may start before the application does.
    static std::future<std::optional<QByteArray>> readRemembered(const QUrl& origin);

    const QUrl origin;
    QList<Cookie> cookies;
    bool remember = false;
    const SessionVault vault;
    std::function<void()> onUnauthorized;
    // Called when saving the session after a success failed (the keyring is locked or gone):
    // the answer stands, and the client keeps the session for this run only (remember is false
    // from then on). The vault's error says why.
    std::function<void(const APIError&)> onRememberingStopped;
    // Called whenever removalOwed() changes.
    std::function<void()> onRemovalOwedChanged;
    qint64 generation = 0;

    Transport* transport() const { return currentTransport; }

    // Drops the session; throws only the vault's deletion error, after the rest is done.
    void clear();
    // Remembers the session from now on: saves the jar at once and after every later success.
    // A keyring that fails stops remembering as after any success (onRememberingStopped).
    void startRemembering();

    // Whether the vault may still hold a session that has to go: dropping the session found no
    // keyring or a locked one, or saving stopped while an older copy was stored. The removal is
    // carried out at the vault's next use that finds the keyring back (after a success, or
    // when the session is dropped).
    bool removalOwed() const { return owed; }
    // Owes the removal of a session that an earlier run could not remove: a session restored
    // from it is dropped, and the removal is tried at once.
    void oweRemoval();

    // Sends one request and returns the body of a 2xx reply. `kind` says whether the request
    // reads or writes (see Transport); without it, GET and HEAD read and every other method
    // writes.
    QCoro::Task<QByteArray> data(QString path, std::optional<QJsonObject> body = {},
                                 std::optional<QString> method = {},
                                 std::optional<QByteArray> rawBody = {},
                                 std::optional<QString> contentType = {},
                                 QMap<QString, QString> headers = {}, CancelToken token = {},
                                 std::optional<RequestKind> kind = {});

    // Sends a GET (no body) or a POST (a body) and decodes the reply as one T, off the main thread.
    // `finish`, when given, runs on the decoded answer in the same worker, before the main thread
    // takes it (work on a large answer that needs nothing of the main thread); it must be safe
    // to run on another thread. A POST writes unless `kind` says that it reads.
    template <class T>
    QCoro::Task<T> request(QString path, std::optional<QJsonObject> body = {},
                           CancelToken token = {}, std::function<T(T)> finish = {},
                           std::optional<RequestKind> kind = {});

    // Loads every page of "/api/workspace?history=1", checks that they belong together and that
    // the service keeps advancing, and merges them. A forbidden or conflicting answer (403, 409)
    // drops the session while it is still the one the load began with.
    QCoro::Task<Workspace> workspace(CancelToken token = {});

    // The resolved URL of an admitted path, or nothing.
    std::optional<QUrl> admit(const QString& path) const;

private:
    std::optional<SessionConfiguration> sessionConfiguration;
    Transport* currentTransport = nullptr;
    // Whether the vault may hold an item of this client's: one was read at start or written
    // since, and not removed after.
    bool stored = false;
    bool owed = false;

    void restoreFrom(const std::optional<QByteArray>& payload);
    // The new generation's session, with an empty jar and remember off.
    void dropSession();
    void setOwed(bool value);
    // Writes the jar to the vault after a success; a failure stops remembering.
    void saveSession();
    // Carries out an owed removal when the keyring takes it now.
    void settleRemoval();
    QNetworkRequest buildRequest(const QUrl& url) const;
    // Drops a session the service rejected and tells the store (onUnauthorized); the vault's
    // deletion error, if there was one, which then is what the request throws.
    std::exception_ptr endSession();
};

namespace detail {
template <class T> std::optional<T> decodeAndFinish(QByteArray bytes, std::function<T(T)> finish) {
    std::optional<T> decoded = json::decodeOrNothing<T>(std::move(bytes));
    if (decoded && finish)
        decoded = finish(std::move(*decoded));
    return decoded;
}
} // namespace detail

template <class T>
QCoro::Task<T> API::request(QString path, std::optional<QJsonObject> body, CancelToken token,
                            std::function<T(T)> finish, std::optional<RequestKind> kind) {
    QPointer<API> self(this);
    const qint64 noted = generation;
    const QByteArray bytes = co_await data(path, body, {}, {}, {}, {}, token, kind);
    token.throwIfCancelled();
    // An answer whose body nothing reads is done with its 2xx, whatever the body (none, "OK").
    if constexpr (requires { json::Decoder<T>::bodyUnused; }) {
        if (!self || self->generation != noted)
            throw CancellationError();
        co_return T{};
    }
    // A named future and a plain function: GCC 12 mishandles lambda temporaries in co_await.
    QFuture<std::optional<T>> future =
        QtConcurrent::run(&detail::decodeAndFinish<T>, bytes, std::move(finish));
    std::optional<T> decoded = co_await future;
    token.throwIfCancelled();
    if (!decoded)
        throw APIError(0, messages::unexpectedResponse, messages::unexpectedCause);
    if (!self || self->generation != noted)
        throw CancellationError();
    co_return std::move(*decoded);
}

} // namespace kestrin
