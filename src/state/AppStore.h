#pragma once

#include "calendar/model/PersonalEvent.h"
#include "client/API.h"
#include "client/Report.h"
#include "client/Workspace.h"
#include "platform/CancelToken.h"
#include "platform/OneShot.h"
#include "state/PersonalReminderCenter.h"
#include "state/StoreFlow.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSettings>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kestrin {

// What became of a change handed to AppStore::mutate().
// The service's answer to the change decides: a change it took is done, whatever the reload
// after it did.
enum class MutationOutcome {
    published, // taken, reloaded and the new workspace, which shows it, is on screen
    stored,    // taken, but no workspace shows it yet (the reload failed, or was served a moment
               // behind the service): the status line says so, and a refresh shows it
    refused,   // not sent: the store was busy or signed out
    failed,    // the service did not take it (or could not be reached): the status line says why
    uncertain, // its answer was lost on the way: it may have been taken; the workspace was loaded
               // again (what it shows is the truth), and the status line says so
    dropped,   // the account changed meanwhile, or the reload belongs to another user
};

// Whether the service took the change: the editor that sent it is done, and nothing may offer
// to send it again.
inline bool taken(MutationOutcome outcome) {
    return outcome == MutationOutcome::published || outcome == MutationOutcome::stored;
}

// The pass to the store's change of workspace data (AppStore::mutate). Only the kit's
// ChangeSender makes one, so that a change goes no other way than the sender's: its parts wait
// while the store works and its notice says what became of the change where the user acted. A
// pass is made for the one call and can be neither copied nor kept.
class ChangeKey {
    friend class ChangeSender;
    ChangeKey() = default;

public:
    ChangeKey(const ChangeKey&) = delete;
    ChangeKey& operator=(const ChangeKey&) = delete;
};

// The single store of the client: the one owner of the session, the workspace, the status line,
// the interface language, the profile photo and the season report. Screens read its properties
// (each with a change signal) and call its operations; asynchronous flows take a StoreTicket
// before every wait and drop results that belong to an older state. A feature keeps its own
// loads and screen state in a controller of its own, which works through api(), workspace() and
// handle(); a change of workspace data goes through mutate(), which only the kit's ChangeSender
// can call. The store gains no members for a feature. Main thread only.
class AppStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString languageError READ languageError NOTIFY languageErrorChanged)
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY
                   showOnboardingChanged)
    Q_PROPERTY(bool authenticated READ authenticated NOTIFY authenticatedChanged)
    Q_PROPERTY(bool reportUnavailable READ reportUnavailable NOTIFY reportUnavailableChanged)
    Q_PROPERTY(QString portraitError READ portraitError NOTIFY portraitErrorChanged)

public:
    // Without a reminder center the system's is used; the default hook removes every pending and
    // delivered notification of the application through the reminder center.
    AppStore(API* api, QSettings* languageDefaults, std::function<void()> clearNotifications = {},
             std::shared_ptr<PersonalReminderCenter> reminderCenter = {},
             QObject* parent = nullptr);
    ~AppStore() override;

    // Observable state.
    const std::optional<Workspace>& workspace() const { return currentWorkspace; }
    bool busy() const { return isBusy; }
    bool refreshing() const { return isRefreshing; }
    QString message() const { return statusLine; }
    void setMessage(const QString& text);
    QString language() const { return languageCode; }
    QString languageError() const { return languageFailure; }
    QString selection() const { return section; }
    void setSelection(const QString& title);
    bool showOnboarding() const { return onboarding; }
    void setShowOnboarding(bool show);
    bool authenticated() const { return signedIn; }
    const std::optional<Report>& report() const { return seasonReport; }
    bool reportUnavailable() const { return reportMissing; }
    std::optional<QDateTime> lastRefresh() const { return refreshedAt; }
    const std::optional<QImage>& portrait() const { return portraitImage; }
    QString portraitError() const { return portraitFailure; }

    API& api() const { return *client; }
    // The reminder center the store schedules with: the one it was given, else the system's.
    const std::shared_ptr<PersonalReminderCenter>& reminders() const { return reminderCenter; }
    qint64 accountEpoch() const { return epoch; }
    qint64 workspaceRevision() const { return workspaceRev; }
    qint64 reminderRevision() const { return reminderRev; }
    qint64 languageRevision() const { return languageRev; }
    std::optional<QString> portraitVersion() const { return photoVersion; }
    std::optional<QString> portraitOwner() const { return photoOwner; }

    // The changes the service took (or may have taken, their answer lost) that no workspace on
    // screen shows yet: what acts on the items they name waits. A change the service took is held
    // until a workspace shows it, or shows the item it names gone or changed after it
    // (changeShown(): the change was undone or overtaken elsewhere), or, at the latest, until a
    // workspace comes `heldAtMost` after the service took it: what that one shows is the truth
    // (nothing else tells that a new item was deleted before any read showed it). A change whose
    // answer was lost is held until a workspace came after it, which tells what became of it.
    // Emptied by an account reset.
    const QList<QJsonObject>& changesNotShown() const { return unshownChanges; }
    static constexpr qint64 heldAtMost = 10 * 60 * 1000; // milliseconds

    // Puts an error on the status line (cancellations are ignored; a 401 also signs out).
    void handle(std::exception_ptr error);
    // The text the status line shows for an error.
    static QString describe(std::exception_ptr error);
    // The same, without the remedy of the client's own texts ("Please retry."): the cause, for a
    // status line that says itself what to do.
    static QString cause(std::exception_ptr error);

    // Account flows.
    QCoro::Task<> authenticate(QJsonObject fields, bool signup);
    QCoro::Task<> logout();
    void forget();
    QCoro::Task<bool> deleteAccount(QString password);
    // Cancelling `token` ends the export's request at once, and with it the store's busy state.
    QCoro::Task<QByteArray> exportAccount(QString password, CancelToken token = {});

    // Data flows while signed in.
    QCoro::Task<> refresh();
    // Sends a change of workspace data (POST "/api/workspace") and reloads the workspace after
    // it; the pass comes from the kit's ChangeSender, the one way a change is sent.
    QCoro::Task<MutationOutcome> mutate(ChangeKey, QJsonObject change) {
        return write(std::move(change));
    }
    QCoro::Task<> loadPortrait();
    QCoro::Task<> loadReport();
    QCoro::Task<bool> saveReport(QMap<QString, QString> answers);
    QCoro::Task<> scheduleReminders(QList<PersonalEvent> events);
    // The events the newest reminder run was started with, while the account and the user are
    // those it ran for: what the pending reminders come from. None before such a run.
    std::optional<QList<PersonalEvent>> reminderEvents() const;
    // Applies the end of teammate visibility at `now` (epoch milliseconds) to the workspace on
    // screen at once, so that teammates disappear before the service answers a refresh.
    void restrictVisibility(double now);

    // Interface language.
    QCoro::Task<> setLanguage(QString code);
    QCoro::Task<> loadLanguage();

    inline static const QString pendingLanguagesKey = QStringLiteral("ombru-pending-languages");
    // The origins whose saved session an earlier run could not remove (the user defaults keep
    // them, so that the next start removes it rather than taking the session up again).
    inline static const QString owedRemovalsKey = QStringLiteral("kestrin-owed-session-removals");

Q_SIGNALS:
    void workspaceChanged();
    void busyChanged(bool busy);
    void refreshingChanged(bool refreshing);
    void messageChanged(const QString& message);
    void languageChanged(const QString& language);
    void languageErrorChanged(const QString& error);
    void selectionChanged(const QString& selection);
    void showOnboardingChanged(bool show);
    void authenticatedChanged(bool authenticated);
    void reportChanged();
    void reportUnavailableChanged(bool unavailable);
    void lastRefreshChanged();
    void portraitChanged();
    void portraitErrorChanged(const QString& error);

private:
    struct LanguageSave {
        CancelToken token;
        OneShot finished;
    };

    API* client;
    QSettings* languageDefaults;
    std::function<void()> clearNotifications;
    std::shared_ptr<PersonalReminderCenter> reminderCenter;

    std::optional<Workspace> currentWorkspace;
    bool isBusy = false;
    bool isRefreshing = false;
    QString statusLine;
    QString languageCode;
    QString languageFailure;
    QString section = QStringLiteral("Overview");
    bool onboarding = false;
    bool signedIn = false;
    std::optional<Report> seasonReport;
    bool reportMissing = false;
    std::optional<QDateTime> refreshedAt;
    std::optional<QImage> portraitImage;
    QString portraitFailure;
    // A notice about the keyring on the status line, which the next success leaves there once.
    QString keyringNotice;
    // The client's session was restored at start and no workspace has come with it yet.
    bool restoredSession = false;

    // A change held until a workspace shows it (changesNotShown()).
    struct HeldChange {
        QJsonObject change;
        Workspace before;               // on screen when it was sent
        std::optional<QDateTime> taken; // when the service took it; none: its answer was lost
    };
    QList<HeldChange> heldChanges;
    QList<QJsonObject> unshownChanges;
    // A sign-out is under way: a session the service rejects meanwhile was ended by it.
    bool signingOut = false;

    std::optional<QString> photoVersion;
    std::optional<QString> photoOwner;
    qint64 epoch = 0;
    qint64 reminderRev = 0;
    qint64 workspaceRev = 0;
    qint64 languageRev = 0;
    std::shared_ptr<LanguageSave> languageSaveTask;
    struct ReminderEvents {
        qint64 epoch = 0;
        QString userId;
        QList<PersonalEvent> events;
    };
    std::optional<ReminderEvents> lastReminderEvents;

    // Setters that notify only on a change.
    void setWorkspace(std::optional<Workspace> workspace);
    void setBusy(bool value);
    void setRefreshing(bool value);
    void setLanguageError(const QString& text);
    void setAuthenticated(bool value);
    void setReport(std::optional<Report> report);
    void setReportUnavailable(bool value);
    void setLastRefresh(std::optional<QDateTime> when);
    void setPortrait(std::optional<QImage> image);
    void setPortraitError(const QString& text);

    void clearAccountPresentation();
    // Empties the status line after a success, unless a keyring notice has just been put there.
    void clearMessage();
    // Says that this session will not be remembered on this computer: there is no keyring, or
    // it could not store the session.
    void showKeyringNotice(bool noKeyring);
    // Keeps the client's owed removal of the saved session in the user defaults.
    void noteOwedRemoval();
    void clearPortrait();
    void onRejectedSession();
    // Puts `loaded` on screen and releases the held changes it shows; with `sent`, a change the
    // service just took, holds it while `loaded` does not show it. True when it holds `sent`.
    bool publish(Workspace loaded, std::optional<HeldChange> sent = std::nullopt);
    void hold(HeldChange change);
    // After a workspace was published: says that a change the service took is not shown yet,
    // else empties the status line.
    void settleMessage();
    bool sameUser(const QString& userId) const;
    QCoro::Task<> refreshCalendarReminders();
    QCoro::Task<MutationOutcome> write(QJsonObject change);
    // The loads that follow a published workspace, in order; false once the ticket's account
    // changed.
    QCoro::Task<bool> loadFollowUps(StoreTicket ticket);

    void setLocalLanguage(const QString& code);
    std::optional<QString> pendingLanguage(const QString& userId) const;
    void setPendingLanguage(const std::optional<QString>& code, const QString& userId);
    QCoro::Task<> saveLanguage(std::shared_ptr<LanguageSave> previous,
                               std::shared_ptr<LanguageSave> own, StoreTicket ticket, QString code,
                               qint64 revision);
};

// Milliseconds since 1970 as a floating-point number, the unit of visibility expiry.
double nowInMilliseconds();

} // namespace kestrin
