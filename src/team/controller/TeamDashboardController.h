#pragma once

#include "client/Workspace.h"
#include "team/model/TeamRaceData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrin {

class AppStore;
class TeamFederationLoader;

// The state of the team management dashboard: season, filters, tab, the open profile, the open
// sheets, the athletes chosen for a new session and the federation data of the season. Every list
// it offers is derived from the workspace and that state when asked. The federation data reloads
// whenever the season, age class, tab, reload count, team or user changes; a change of the members
// alone (one joined or left, another's ids or age class) fetches only the athletes it changed.
// The category filter and the name search keep it. Main thread only.
class TeamDashboardController : public QObject {
    Q_OBJECT
public:
    inline static const QString overviewTab = QStringLiteral("Overview");
    inline static const QString athletesTab = QStringLiteral("Athletes");
    inline static const QString standingsTab = QStringLiteral("Race standings");
    inline static const QString sessionTab = QStringLiteral("Your team Session");
    static QStringList tabs();

    TeamDashboardController(AppStore* store, const Workspace& workspace,
                            QString navigationTarget = overviewTab, qint64 navigationRequest = 0,
                            QObject* parent = nullptr);
    ~TeamDashboardController() override;

    AppStore* store() const { return appStore; }
    const Workspace& workspace() const { return snapshot; }
    // A newer snapshot: prunes the chosen athletes, closes the profile of a removed athlete and
    // reloads when the key changed.
    void setWorkspace(const Workspace& workspace);

    // The dashboard is shown: goes to the target and loads.
    void start();
    bool started() const { return active; }
    // The window's section choice; a new target or a new counter value navigates.
    void setNavigation(const QString& target, qint64 request);
    QString navigationTarget() const { return target; }
    qint64 navigationRequest() const { return requestCount; }

    // Whether the workspace shows the dashboard at all (else the team join screen).
    bool managesTeam() const;

    int year() const { return season; }
    void setYear(int year);
    QString age() const { return ageClass; }
    void setAge(const QString& age);
    QString category() const { return categoryFilter; }
    void setCategory(const QString& category);
    QString query() const { return search; }
    void setQuery(const QString& query);
    QString tab() const { return currentTab; }
    void setTab(const QString& tab);
    const std::optional<Profile>& picked() const { return pick; }
    // Opens an athlete's profile (athleteOpened() when it is another athlete than the open one).
    void openProfile(const Profile& athlete);
    void closeProfile();
    // The open profile's current record among the workspace's members, or none.
    std::optional<Profile> profileShown() const;

    bool planning() const { return planningOpen; }
    void setPlanning(bool open);
    bool settings() const { return settingsOpen; }
    void setSettings(bool open);
    bool requests() const { return requestsOpen; }
    void setRequests(bool open);

    const QSet<QString>& selected() const { return chosen; }
    void setSelected(const QString& userId, bool on);
    void setSelected(const QSet<QString>& ids);
    QString podium() const { return podiumSession; }
    void setPodium(const QString& sessionId);
    int retry() const { return retries; }
    // Raises the reload count: the federation data loads again.
    void reload();
    QString code() const { return disciplineCode; }
    void setCode(const QString& code);

    const TeamRaceTable& raceData() const;
    bool raceBusy() const;
    TeamFederationLoader* loader() const { return federation; }

    // Derived.
    QList<Profile> members() const;
    QList<Recording> records() const;
    QList<int> years() const;
    QString requestKey() const;
    bool showRoster() const;
    bool showLeaders() const;
    // All recordings of an athlete, of every season.
    QList<Recording> recordingsOf(const QString& userId) const;

Q_SIGNALS:
    // Any state or derived value changed.
    void changed();
    // The federation data grew or was emptied, or its load began or ended: any of the two below.
    void raceDataChanged();
    // The federation data was emptied or replaced, or its load began or ended.
    void raceTableChanged();
    // One athlete's federation entry was written; the others are as they were.
    void raceEntryChanged(const QString& userId);
    void athleteOpened();

private:
    QPointer<AppStore> appStore;
    Workspace snapshot;
    QString target;
    qint64 requestCount;
    bool active = false;

    int season;
    QString ageClass;
    QString categoryFilter;
    QString search;
    QString currentTab = overviewTab;
    std::optional<Profile> pick;
    bool planningOpen = false;
    bool settingsOpen = false;
    bool requestsOpen = false;
    QSet<QString> chosen;
    QString podiumSession;
    int retries = 0;
    QString disciplineCode = QStringLiteral("GS");

    TeamFederationLoader* federation;
    std::optional<QString> loadedKey;
    // The loaded key without its members.
    QString loadedHead;
    // The seasons of the menus for the snapshot and the day they were worked out for: every
    // recording of the team is read for them, so not again for each change of a filter.
    mutable std::optional<std::pair<QString, QList<int>>> seasons;

    void navigate(const QString& target);
    // Starts a load when the key is not the one loaded.
    void follow();
};

} // namespace kestrin
