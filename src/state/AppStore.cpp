#include "state/AppStore.h"

#include "client/Failure.h"
#include "client/TextKey.h"
#include "state/AppLanguage.h"
#include "state/ChangeShown.h"
#include "state/StatusText.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace kestrin {

namespace storeMessages {
const QString notAccepted =
    QStringLiteral("Authentication was not accepted. Check your details and try again.");
const QString unreachable =
    QStringLiteral("kestrin could not reach the server. Check your connection and try again.");
const QString timedOut = QStringLiteral("The server took too long to answer. Please retry.");
const QString insecure = QStringLiteral("A secure connection to the server could not be made.");
const QString mayHaveBeenMade = QString::fromUtf8(statusText::mayHaveBeenMade);
// The causes alone, for a status line that names its own remedy.
const QString unreachableCause = QString::fromUtf8(LKey("kestrin could not reach the server."));
const QString timedOutCause = QString::fromUtf8(LKey("The server took too long to answer."));
const QString notRemembered = QString::fromUtf8(LKey(
    "No system keyring is available, so this session will not be remembered on this computer."));
const QString notStored = QString::fromUtf8(LKey("The system keyring could not store this "
                                                 "session, so it will not be remembered on this "
                                                 "computer."));
} // namespace storeMessages

double nowInMilliseconds() {
    return double(Clock::now().toMSecsSinceEpoch());
}

AppStore::AppStore(API* api, QSettings* languageDefaults, std::function<void()> clearNotifications,
                   std::shared_ptr<PersonalReminderCenter> reminderCenter, QObject* parent)
    : QObject(parent), client(api), languageDefaults(languageDefaults),
      clearNotifications(std::move(clearNotifications)), reminderCenter(std::move(reminderCenter)) {
    if (!this->reminderCenter)
        this->reminderCenter = PersonalReminderCenter::system();
    if (!this->clearNotifications) {
        this->clearNotifications = [center = this->reminderCenter] {
            center->removeAllPending();
            center->removeAllDelivered();
        };
    }
    languageCode = AppLanguage::initialLanguage(*languageDefaults, QLocale::system().uiLanguages());
    QString code = normalizedLanguageCode(languageCode);
    AppLanguage::selection().setCode(supportedLanguages.contains(code) ? code
                                                                       : QStringLiteral("en"));
    QPointer<AppStore> self(this);
    client->onUnauthorized = [self] {
        if (self)
            self->onRejectedSession();
    };
    client->onRememberingStopped = [self](const APIError& failure) {
        if (self)
            self->showKeyringNotice(SessionVault::meansNoKeyring(failure.status));
    };
    client->onRemovalOwedChanged = [self] {
        if (self)
            self->noteOwedRemoval();
    };
    // A session that an earlier run signed out of or forgot while the keyring could not remove
    // it is not taken up again.
    if (languageDefaults->value(owedRemovalsKey).toStringList().contains(client->vault.account))
        client->oweRemoval();
    restoredSession = !client->cookies.isEmpty();
}

AppStore::~AppStore() {
    if (languageSaveTask)
        languageSaveTask->token.cancel();
    client->onUnauthorized = nullptr;
    client->onRememberingStopped = nullptr;
    client->onRemovalOwedChanged = nullptr;
}

void AppStore::setMessage(const QString& text) {
    if (text != keyringNotice)
        keyringNotice.clear();
    if (statusLine == text)
        return;
    statusLine = text;
    Q_EMIT messageChanged(statusLine);
}

void AppStore::setSelection(const QString& title) {
    if (section == title)
        return;
    section = title;
    Q_EMIT selectionChanged(section);
}

void AppStore::setShowOnboarding(bool show) {
    if (onboarding == show)
        return;
    onboarding = show;
    Q_EMIT showOnboardingChanged(onboarding);
}

void AppStore::setWorkspace(std::optional<Workspace> workspace) {
    currentWorkspace = std::move(workspace);
    Q_EMIT workspaceChanged();
}

void AppStore::setBusy(bool value) {
    if (isBusy == value)
        return;
    isBusy = value;
    Q_EMIT busyChanged(isBusy);
}

void AppStore::setRefreshing(bool value) {
    if (isRefreshing == value)
        return;
    isRefreshing = value;
    Q_EMIT refreshingChanged(isRefreshing);
}

void AppStore::setLanguageError(const QString& text) {
    if (languageFailure == text)
        return;
    languageFailure = text;
    Q_EMIT languageErrorChanged(languageFailure);
}

void AppStore::setAuthenticated(bool value) {
    if (signedIn == value)
        return;
    signedIn = value;
    Q_EMIT authenticatedChanged(signedIn);
}

void AppStore::setReport(std::optional<Report> report) {
    // Every refresh of the section loads the report again; most bring the same one.
    if (seasonReport == report)
        return;
    seasonReport = std::move(report);
    Q_EMIT reportChanged();
}

void AppStore::setReportUnavailable(bool value) {
    if (reportMissing == value)
        return;
    reportMissing = value;
    Q_EMIT reportUnavailableChanged(reportMissing);
}

void AppStore::setLastRefresh(std::optional<QDateTime> when) {
    refreshedAt = std::move(when);
    Q_EMIT lastRefreshChanged();
}

void AppStore::setPortrait(std::optional<QImage> image) {
    portraitImage = std::move(image);
    Q_EMIT portraitChanged();
}

void AppStore::setPortraitError(const QString& text) {
    if (portraitFailure == text)
        return;
    portraitFailure = text;
    Q_EMIT portraitErrorChanged(portraitFailure);
}

QString AppStore::describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& failure) {
        return failure.message;
    } catch (const TransportError& failure) {
        if (failure.answerLost)
            return storeMessages::mayHaveBeenMade;
        switch (failure.code) {
        case QNetworkReply::TimeoutError:
            return storeMessages::timedOut;
        case QNetworkReply::SslHandshakeFailedError:
            return storeMessages::insecure;
        default:
            return storeMessages::unreachable;
        }
    } catch (const NotificationError& failure) {
        return failure.message;
    } catch (...) {
    }
    return messages::genericFailure;
}

QString AppStore::cause(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError& failure) {
        if (!failure.cause.isEmpty())
            return failure.cause;
    } catch (...) {
    }
    const QString text = describe(error);
    if (text == storeMessages::unreachable)
        return storeMessages::unreachableCause;
    if (text == storeMessages::timedOut)
        return storeMessages::timedOutCause;
    if (text == messages::genericFailure)
        return messages::genericCause;
    return text;
}

void AppStore::handle(std::exception_ptr error) {
    if (!error || isCancellation(error))
        return;
    setMessage(describe(error));
    if (statusOf(error) == 401)
        clearAccountPresentation();
}

void AppStore::onRejectedSession() {
    // A session rejected while a sign-out is under way was ended by it (the service took the
    // sign-out, whose answer has not come and now never will): signed out, as after a sign-out
    // whose answer was lost, not expired. A remembered session taken up at start has ended as
    // well: no details were entered that the service could have refused.
    const QString text = signingOut ? QString::fromUtf8(statusText::signOutLost)
                         : (signedIn || currentWorkspace || restoredSession)
                             ? QString::fromUtf8(statusText::sessionExpired)
                             : storeMessages::notAccepted;
    clearAccountPresentation();
    setMessage(text);
}

void AppStore::clearMessage() {
    // The flow that raised the notice would otherwise wipe it at once; the next success does.
    setMessage(std::exchange(keyringNotice, QString()));
}

void AppStore::showKeyringNotice(bool noKeyring) {
    keyringNotice = noKeyring ? storeMessages::notRemembered : storeMessages::notStored;
    setMessage(keyringNotice);
}

void AppStore::noteOwedRemoval() {
    QStringList owed = languageDefaults->value(owedRemovalsKey).toStringList();
    const QString account = client->vault.account;
    if (client->removalOwed() == owed.contains(account))
        return;
    if (client->removalOwed())
        owed.append(account);
    else
        owed.removeAll(account);
    if (owed.isEmpty())
        languageDefaults->remove(owedRemovalsKey);
    else
        languageDefaults->setValue(owedRemovalsKey, owed);
    // Read at the next start, however this run ends.
    languageDefaults->sync();
}

void AppStore::clearAccountPresentation() {
    ++epoch;
    restoredSession = false;
    ++reminderRev;
    ++languageRev;
    lastReminderEvents.reset();
    heldChanges.clear();
    unshownChanges.clear();
    if (languageSaveTask) {
        languageSaveTask->token.cancel();
        languageSaveTask.reset();
    }
    clearNotifications();
    setWorkspace(std::nullopt);
    setAuthenticated(false);
    setReport(std::nullopt);
    clearPortrait();
    setShowOnboarding(false);
    setReportUnavailable(false);
    setLastRefresh(std::nullopt);
    setSelection(QStringLiteral("Overview"));
    setLanguageError(QString());
}

void AppStore::clearPortrait() {
    setPortrait(std::nullopt);
    photoVersion.reset();
    photoOwner.reset();
    setPortraitError(QString());
}

bool AppStore::publish(Workspace loaded, std::optional<HeldChange> sent) {
    restoredSession = false;
    Workspace shown = loaded.restrictingExpiredVisibility(nowInMilliseconds());
    // A read may come from a copy of the service's data a moment behind it (a replica, a cache):
    // a change it took stays held until a workspace shows it, or one is the truth at last.
    const QDateTime now = Clock::now();
    heldChanges.removeIf([&shown, &now](const HeldChange& held) {
        return !held.taken || changeShown(held.change, held.before, shown) != ChangeShown::notYet ||
               held.taken->msecsTo(now) >= heldAtMost;
    });
    const bool holding =
        sent && changeShown(sent->change, sent->before, shown) == ChangeShown::notYet;
    if (holding)
        heldChanges.append(std::move(*sent));
    unshownChanges.clear();
    for (const auto& held : std::as_const(heldChanges))
        unshownChanges.append(held.change);
    // The parts that wait for a held change hear it with the workspace.
    setWorkspace(std::move(shown));
    return holding;
}

void AppStore::hold(HeldChange change) {
    heldChanges.append(change);
    unshownChanges.append(change.change);
}

void AppStore::settleMessage() {
    const bool unshown = std::any_of(heldChanges.cbegin(), heldChanges.cend(),
                                     [](const HeldChange& held) { return held.taken.has_value(); });
    if (unshown)
        setMessage(QString::fromUtf8(statusText::savedNotShown));
    else
        clearMessage();
}

void AppStore::restrictVisibility(double now) {
    if (!currentWorkspace)
        return;
    Workspace restricted = currentWorkspace->restrictingExpiredVisibility(now);
    if (restricted != *currentWorkspace)
        setWorkspace(std::move(restricted));
}

bool AppStore::sameUser(const QString& userId) const {
    return currentWorkspace && currentWorkspace->userId == userId;
}

} // namespace kestrin
