// Sign-in, sign-up, sign-out, forgetting the local session, account deletion and export.
#include "client/AuthResponse.h"
#include "client/Endpoints.h"
#include "client/Formats.h"
#include "state/AppStore.h"
#include "state/StatusText.h"
#include "state/StoreFlow.h"

#include <QPointer>

namespace kestrin {

namespace accountMessages {
const QString verifyEmail =
    QStringLiteral("Check your email to verify your account, then sign in.");
const QString forgotten =
    QStringLiteral("The local session was removed. The server session will expire normally.");
const QString deleted = QStringLiteral("Your account was deleted.");
} // namespace accountMessages

namespace {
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
    const StoreTicket ticket(this);
    setBusy(true);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] {
                        self->setBusy(false);
                    }};
    setMessage(QString());
    if (auto failure = clearClient(*client)) {
        // A saved session that the keyring will not let go of (it is locked): the way on is to
        // unlock it and remove that session, which the sign-in screen offers.
        setMessage(statusText::composed(statusText::signInBlocked, describe(failure)));
        co_return;
    }
    const auto remember = fields.value(QStringLiteral("rememberMe"));
    // Without a keyring there is nowhere to keep the session: sign in for this run only.
    const bool wantsRemember = remember.isBool() && remember.toBool();
    const bool keyringMissing = wantsRemember && !client->vault.canStore();
    // Nothing is remembered before the sign-in shows as done: a sign-in that fails on the way
    // (its workspace did not load) leaves no session in the keyring.
    client->remember = false;

    const QString path = signup ? endpoints::signUp : endpoints::signIn;
    auto answer = co_await settle(client->request<AuthResponse>(path, fields));
    if (!ticket.keep(answer))
        co_return;
    if (signup && !answer->token) {
        setMessage(accountMessages::verifyEmail);
        co_return;
    }

    auto loaded = co_await settle(client->workspace());
    if (!ticket.keep(loaded))
        co_return;
    publish(std::move(*loaded));
    setAuthenticated(true);
    setLastRefresh(Clock::now());
    if (keyringMissing)
        showKeyringNotice(true);
    else if (wantsRemember)
        client->startRemembering();

    if (!co_await loadFollowUps(ticket))
        co_return;
    if (signup && currentWorkspace &&
        (!currentWorkspace->profile || currentWorkspace->profile->requested_role == Role::athlete))
        setShowOnboarding(true);
}

QCoro::Task<> AppStore::logout() {
    if (isBusy)
        co_return;
    const StoreTicket ticket(this);
    setBusy(true);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] {
                        self->setBusy(false);
                    }};
    // The answer that ends the session is not saved: the session it would keep is over.
    const bool remembered = client->remember;
    const qint64 generation = client->generation;
    client->remember = false;
    auto answer =
        co_await settle(client->request<EmptyResponse>(endpoints::signOut, QJsonObject()));
    if (self && answer.failed() && client->generation == generation)
        client->remember = remembered;
    if (!ticket.holds())
        co_return;
    if (answer.failed()) {
        setMessage(statusText::composed(statusText::signOutFailed, describe(answer.failure)));
        co_return;
    }
    clearAccountPresentation();
    if (auto cleared = clearClient(*client))
        setMessage(statusText::composed(statusText::storageNotCleared, describe(cleared)));
    else
        setMessage(QString());
}

void AppStore::forget() {
    clearAccountPresentation();
    if (auto failure = clearClient(*client))
        setMessage(statusText::composed(statusText::storageNotCleared, describe(failure)));
    else
        setMessage(accountMessages::forgotten);
}

QCoro::Task<bool> AppStore::deleteAccount(QString password) {
    if (!currentWorkspace || isBusy)
        co_return false;
    setBusy(true);
    const StoreTicket ticket = StoreTicket(this).forUser(currentWorkspace->userId);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] {
                        self->setBusy(false);
                    }};
    const QJsonObject body{{QStringLiteral("password"), password}};
    auto answer = co_await settle(client->request<EmptyResponse>(endpoints::deleteUser, body));
    if (!ticket.keep(answer))
        co_return false;
    clearAccountPresentation();
    if (auto cleared = clearClient(*client))
        setMessage(statusText::composed(
            statusText::deletedOnService,
            statusText::composed(statusText::storageNotCleared, describe(cleared))));
    else
        setMessage(accountMessages::deleted);
    co_return true;
}

QCoro::Task<QByteArray> AppStore::exportAccount(QString password, CancelToken token) {
    if (!currentWorkspace || isBusy)
        throw CancellationError();
    const QString userId = currentWorkspace->userId;
    setBusy(true);
    const StoreTicket ticket = StoreTicket(this).forUser(userId);
    QPointer<AppStore> self(this);
    FlagGuard guard{self, [self] {
                        self->setBusy(false);
                    }};
    const QJsonObject body{{QStringLiteral("password"), password}};
    QByteArray bytes = co_await client->data(endpoints::accountExport, body, {}, {}, {}, {}, token);
    if (!ticket.holds() || !signedIn)
        throw CancellationError();
    co_return validatedAccountExport(bytes, userId);
}

} // namespace kestrin
