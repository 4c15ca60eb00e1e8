// Sign-in, sign-up, sign-out, forgetting the local session, account deletion and export.
#include "client/AuthResponse.h"
#include "client/Endpoints.h"
#include "client/Failure.h"
#include "client/Formats.h"
#include "client/TextKey.h"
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
// Requests whose answer was lost on the way: what may have happened, and what to try.
const QString signInLost =
    QString::fromUtf8(LKey("The connection was lost before the server answered, so you are not "
                           "signed in. Please try again."));
const QString signUpLost =
    QString::fromUtf8(LKey("The connection was lost before the server answered, so your account "
                           "may have been created. Check your email, or try signing in."));
const QString signOutLost = QString::fromUtf8(statusText::signOutLost);
const QString deletionLost = QString::fromUtf8(
    LKey("The connection was lost before the server answered, so your account may have been "
         "deleted. If it was, the server ends this session; otherwise you can delete it again."));
const QString deletionLostSignedOut = QString::fromUtf8(
    LKey("The connection was lost before the server answered, and the server no longer accepts "
         "this session: your account may have been deleted. If signing in with it is refused, it "
         "was."));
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
    if (answer.failed() && answerLost(answer.failure) && ticket.holds()) {
        // A sign-in whose answer never came is none: nothing of it is kept or remembered. A
        // sign-up may have made the account.
        setMessage(signup ? accountMessages::signUpLost : accountMessages::signInLost);
        co_return;
    }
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
    signingOut = true;
    auto answer =
        co_await settle(client->request<EmptyResponse>(endpoints::signOut, QJsonObject()));
    if (self)
        signingOut = false;
    if (self && answer.failed() && client->generation == generation)
        client->remember = remembered;
    if (!ticket.holds()) {
        // The sign-out's own answer rejected the session: it had ended already.
        if (self && statusOf(answer.failure) == 401)
            setMessage(QString::fromUtf8(statusText::sessionExpired));
        co_return;
    }
    // A sign-out whose answer was lost may have ended the server's session: it ends the local one
    // as a sign-out does, and says that the server's may still be open.
    const bool lost = answerLost(answer.failure);
    if (answer.failed() && !lost) {
        setMessage(statusText::composed(statusText::signOutFailed, describe(answer.failure)));
        co_return;
    }
    // The session's cookies go before anything hears that the account closed: a screen that
    // loads again when it is cleared must find no session to send.
    const auto cleared = clearClient(*client);
    clearAccountPresentation();
    if (cleared)
        setMessage(statusText::composed(statusText::storageNotCleared, describe(cleared)));
    else
        setMessage(lost ? accountMessages::signOutLost : QString());
}

void AppStore::forget() {
    const auto failure = clearClient(*client);
    clearAccountPresentation();
    if (failure)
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
    if (answer.failed() && answerLost(answer.failure) && ticket.holds()) {
        // The account may be gone: the workspace is loaded again. A session the service no
        // longer accepts then ends as any rejected one, and the status line says why it may
        // have ended.
        auto loaded = co_await settle(client->workspace());
        if (ticket.holds()) {
            if (!loaded.failed() && sameUser(loaded->userId)) {
                publish(std::move(*loaded));
                setLastRefresh(Clock::now());
            }
            setMessage(accountMessages::deletionLost);
        } else if (self && statusOf(loaded.failure) == 401) {
            setMessage(accountMessages::deletionLostSignedOut);
        }
        co_return false;
    }
    if (!ticket.keep(answer))
        co_return false;
    const auto cleared = clearClient(*client);
    clearAccountPresentation();
    if (cleared)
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
    // The export changes nothing: sent as a POST (it carries the password), it reads.
    QByteArray bytes = co_await client->data(endpoints::accountExport, body, {}, {}, {}, {}, token,
                                             RequestKind::read);
    if (!ticket.holds() || !signedIn)
        throw CancellationError();
    co_return validatedAccountExport(bytes, userId);
}

} // namespace kestrin
