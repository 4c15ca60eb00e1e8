#pragma once

#include "federation/model/FederationRecords.h"
#include "federation/model/RacePlacing.h"
#include "insights/model/AthleteInsightData.h"
#include "state/KeyedLoad.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace kestrin {

class AppStore;

// The state of one insights panel and its two keyed loads: the insights document of its owner
// and, on the race tab, the official race history of the chosen season. A load is keyed by a text
// of everything it depends on; a new key cancels the running load and starts the next. Results
// are kept with the owner or scope key they belong to and shown only while that key is current.
// Nothing goes to the store's status line. Main thread only.
class InsightsController : public QObject {
    Q_OBJECT
public:
    // No `athleteId`: the signed-in user's own insights. `initialSeason` is a season start year.
    InsightsController(std::optional<QString> athleteId, std::optional<int> initialSeason,
                       AppStore* store, QObject* parent = nullptr);
    ~InsightsController() override;

    // The panel is on screen: the loads may start; `initiallyExpanded` opens it.
    void appear(bool initiallyExpanded);
    // Whose insights (none: the signed-in user’s own); another id is another owner.
    void setAthleteId(std::optional<QString> athleteId);
    void setInitialSeason(std::optional<int> season);

    // Whose document: origin | user of the workspace | athlete id or "self".
    QString ownerKey() const;
    // The document of the current owner; none while another owner's is kept.
    const AthleteInsightData* data() const;
    QString error() const { return failure; }
    // Raised whenever the loaded document is replaced or cleared.
    qint64 documentRevision() const { return revision; }
    bool collapsed() const { return isCollapsed; }
    int retry() const { return retries; }
    std::optional<QString> chosenTab() const { return pickedTab; }
    QString recommended() const;
    QString currentTab() const;
    // The chosen discipline as the document's picker lists it (the spelling of its first session
    // of that discipline, in whichever Unicode form); empty for every discipline.
    QString discipline() const;
    QString sessionID() const { return pickedSession; }
    qint64 lapNumber() const { return pickedLap; }
    QList<InsightSession> sessions() const;
    std::optional<InsightSession> current() const;
    std::optional<InsightLap> currentLap() const;

    AppStore* appStore() const;

    // The race tab.
    int selectedRaceSeason() const;
    std::optional<QString> raceSource() const;
    std::optional<QString> raceIdentifier() const;
    QString raceScopeKey() const;
    QString raceRequestKey() const;
    const FederationResults* currentRaceResult() const;
    QString currentRaceFailure() const;
    bool raceLoading() const;
    QList<FederationRace> seasonRaces() const;
    QStringList raceDisciplines() const;
    QString raceGroup() const;
    QList<InsightRacePoint> racePoints() const;
    QList<int> raceYears() const;

    // The keys of the two loads.
    QString loadKey() const;
    QString raceTaskKey() const;

    // The user's actions.
    void setCollapsed(bool collapsed);
    void refresh();
    void chooseTab(const QString& tab);
    void setDiscipline(const QString& discipline);
    void setSessionID(const QString& id);
    void setLapNumber(qint64 lap);
    void setRaceSeason(int season);
    void setRaceDiscipline(const QString& code);

Q_SIGNALS:
    // Something the panel shows changed.
    void changed();

private:
    QPointer<AppStore> store;
    std::optional<QString> athleteId;
    std::optional<int> initialSeason;
    bool appeared = false;
    QString noticedOwner;

    std::optional<AthleteInsightData> loadedData;
    qint64 revision = 0;
    QString loadedOwnerKey;
    QString failure;
    std::optional<QString> pickedTab;
    QString pickedSession;
    // The chosen disciplines in their normal form (text::key), so that a choice holds whichever
    // form a newer document or race history spells them in.
    QString pickedDiscipline;
    QString pickedRaceDiscipline;
    std::optional<int> pickedRaceSeason;
    std::optional<FederationResults> raceResult;
    QString raceResultKey;
    QString raceFailure;
    QString raceFailureKey;
    QString raceLoadingKey;
    bool isCollapsed = true;
    int retries = 0;
    qint64 pickedLap = 1;

    std::optional<QString> runningLoadKey;
    std::optional<QString> runningRaceKey;
    KeyedLoad documentLoad;
    KeyedLoad raceLoad;

    // Applies the change rules and restarts a load whose key changed; then tells the panel.
    void sync();
    void load();
    void loadRaces();
    bool racesWanted() const;
};

} // namespace kestrin
