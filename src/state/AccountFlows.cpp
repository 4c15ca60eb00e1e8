// Sign-in, sign-up, sign-out, forgetting the local session, account deletion and export.
#include "client/AuthResponse.h"
#include "client/Formats.h"
#include "state/AppStore.h"
#include "state/FlowGuards.h"

#include <QPointer>

namespace kestrin {

namespace accountMessages {
const QString verifyEmail = QStringLiteral("Check your email to verify your account, then sign in.");
const QString signOutFailed = QStringLiteral(
    "Sign-out could not reach kestrin. Retry to revoke the server session, or use Forget local session. ");
const QString storageNotCleared =
    QStringLiteral("The workspace was closed, but protected storage could not be cleared. Unlock your "
                   "keyring and retry removing the saved session. ");
const QString forgotten =
    QStringLiteral("The local session was removed. The server session will expire normally.");
const QString deleted = QStringLiteral("Your account was deleted.");
const QString deletedOnService = QStringLiteral("Your account was deleted on kestrin. ");
} // namespace accountMessages

namespace {
using flows::ensure;
using BusyGuard = flows::FlagGuard;

// Clears the client; the vault's failure, if any.
std::exception_ptr clearClient(API& api) {
    try {
        api.clear();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}
} // namespace

QCoro::Task<> AppStore::authenticate(QJsonObject fields, bool signup) {
    if (isBusy)
        co_return;
    if (signup) {
        if (auto refusal = signupAgeError(fields, Clock::now())) {
            setMessage(*refusal);
            co_return;
        }
    }
    clearAccountPresentation();
    const qint64 noted = epoch;
    setBusy(true);
    QPointer<AppStore> self(this);
    BusyGuard guard{self, [self] { self->setBusy(false); }};
    setMessage(QString());
    if (auto failure = clearClient(*client)) {
        handle(failure);
        co_return;
    }
    const auto remember = fields.value(QStringLiteral("rememberMe"));
    client->remember = remember.isBool() && remember.toBool();

    const QString path =
        signup ? QStringLiteral("/api/auth/sign-up/email") : QStringLiteral("/api/auth/sign-in/email");
    std::optional<AuthResponse> answer;
    std::exception_ptr failure;
    try {
        AuthResponse response = co_await client->request<AuthResponse>(path, fields);
        answer = response;
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    if (failure) {
        if (epoch == noted)
            handle(failure);
        co_return;
    }
    if (epoch != noted)
        co_return;
    if (signup && !answer->token) {
        setMessage(accountMessages::verifyEmail);
        co_return;
    }

    std::optional<Workspace> loaded;
    try {
        Workspace workspace = co_await client->workspace();
        loaded = std::move(workspace);
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    if (failure) {
        if (epoch == noted)
            handle(failure);
        co_return;
    }
    if (epoch != noted)
        co_return;
    publish(std::move(*loaded));
    setAuthenticated(true);
    setLastRefresh(Clock::now());

    if (!co_await loadFollowUps(noted))
        co_return;
    if (signup && currentWorkspace &&
        (!currentWorkspace->profile || currentWorkspace->profile->requested_role == Role::athlete))
        setShowOnboarding(true);
}

QCoro::Task<> AppStore::logout() {
    if (isBusy)
        co_return;
    const qint64 noted = epoch;
    setBusy(true);
    QPointer<AppStore> self(this);
    BusyGuard guard{self, [self] { self->setBusy(false); }};
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/auth/sign-out");
        co_await client->request<EmptyResponse>(path, QJsonObject());
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    if (epoch != noted)
        co_return;
    if (failure) {
        setMessage(accountMessages::signOutFailed + describe(failure));
        co_return;
    }
    clearAccountPresentation();
    if (auto cleared = clearClient(*client))
        setMessage(accountMessages::storageNotCleared + describe(cleared));
    else
        setMessage(QString());
}

void AppStore::forget() {
    clearAccountPresentation();
    if (auto failure = clearClient(*client))
        setMessage(accountMessages::storageNotCleared + describe(failure));
    else
        setMessage(accountMessages::forgotten);
}

QCoro::Task<bool> AppStore::deleteAccount(QString password) {
    if (!currentWorkspace)
        co_return false;
    const QString userId = currentWorkspace->userId;
    if (isBusy)
        co_return false;
    setBusy(true);
    const qint64 noted = epoch;
    QPointer<AppStore> self(this);
    BusyGuard guard{self, [self] { self->setBusy(false); }};
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/auth/delete-user");
        const QJsonObject body{{QStringLiteral("password"), password}};
        co_await client->request<EmptyResponse>(path, body);
    } catch (...) {
        failure = std::current_exception();
    }
    ensure(self);
    if (failure) {
        if (epoch == noted)
            handle(failure);
        co_return false;
    }
    if (epoch != noted || !sameUser(userId))
        co_return false;
    clearAccountPresentation();
    if (auto cleared = clearClient(*client))
        setMessage(accountMessages::deletedOnService + accountMessages::storageNotCleared + describe(cleared));
    else
        setMessage(accountMessages::deleted);
    co_return true;
}

QCoro::Task<QByteArray> AppStore::exportAccount(QString password) {
    if (!currentWorkspace)
        throw CancellationError();
    const QString userId = currentWorkspace->userId;
    if (isBusy)
        throw CancellationError();
    setBusy(true);
    const qint64 noted = epoch;
    QPointer<AppStore> self(this);
    BusyGuard guard{self, [self] { self->setBusy(false); }};
    const QString path = QStringLiteral("/api/account-export");
    const QJsonObject body{{QStringLiteral("password"), password}};
    QByteArray bytes = co_await client->data(path, body);
    ensure(self);
    if (epoch != noted || !sameUser(userId) || !signedIn)
        throw CancellationError();
    co_return validatedAccountExport(bytes, userId);
}

} // namespace kestrin
