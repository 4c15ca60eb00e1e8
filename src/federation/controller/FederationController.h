#pragma once

#include "client/Profile.h"
#include "federation/model/FederationRecords.h"
#include "state/KeyedLoad.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrin {

class AppStore;

// The state of the race results screen of one athlete: the federation and season chosen, the
// results of that season (the FISI history page by page) and, for FIS, the published points lists.
// Each of the two loads is keyed by a text of its inputs; a changed key cancels the running load
// and starts the next, and a load writes nothing once it is no longer the current one. The loads
// start with start() (when the screen is first shown). Main thread only.
class FederationController : public QObject {
    Q_OBJECT
public:
    inline static const QString automatic = QStringLiteral("Automatic");
    inline static const QString allDisciplines = QStringLiteral("All disciplines");
    inline static const QString allSeasons = QStringLiteral("all");

    FederationController(AppStore* store, Profile profile, bool allowLink,
                         QObject* parent = nullptr);
    ~FederationController() override;

    // Runs both loads for the first time; later changes of the keys restart them.
    void start();
    bool started() const { return active; }

    const Profile& profile() const { return athlete; }
    // A newer profile of the same athlete keeps the state (the keys decide what reloads);
    // another athlete's starts everything afresh.
    void setProfile(const Profile& profile);
    bool allowLink() const { return linkAllowed; }
    AppStore* store() const { return appStore; }

    // State.
    QString federationMode() const { return mode; }
    void setFederationMode(const QString& mode);
    const std::optional<FederationResults>& data() const { return results; }
    const std::optional<FederationPoints>& points() const { return pointLists; }
    QString error() const { return resultsError; }
    QString pointsError() const { return pointsFailure; }
    bool loading() const { return isLoading; }
    QString selectedSeason() const { return seasonChoice; }
    void setSelectedSeason(const QString& season);
    QString discipline() const { return chosenDiscipline; }
    void setDiscipline(const QString& discipline);
    QString linkCode() const { return code; }
    void setLinkCode(const QString& code);
    qint64 retry() const { return retries; }
    // "Refresh" and "Retry results": both loads run again.
    void reload();

    // Derived values.
    std::optional<QString> source() const;
    QString athleteID() const;
    QString requestKey() const;
    QString pointsRequestKey() const;
    // The seasons offered, as end years, newest first.
    QStringList years() const;
    // The races of `data` that pass the season and discipline filters, in their order (the
    // loaded list itself, shared, when every race passes).
    QList<FederationRace> races() const;
    // The same with each race's identity (federationRaceIdentity), as the index of `data` has
    // them; no identities when `data` has no index.
    std::pair<QList<FederationRace>, QList<size_t>> shownRaces() const;
    // "All disciplines", then every discipline among all races of `data`, sorted: each once
    // however the service spells it in Unicode (as it first came), and the filter takes a race
    // in any spelling of the chosen one.
    QStringList disciplines() const;
    // The season comparison is shown for FIS unless the current season's federation is FISI.
    bool showsSeasonComparison() const;
    // The linking changes ("Find FIS record", "Save FISI code" with the code as typed); none
    // while linking is not allowed here (nor without a code). The screen sends them through the
    // store and calls reload() once the change has settled, whatever came of it.
    std::optional<QJsonObject> findRecordChange() const;
    std::optional<QJsonObject> saveCodeChange() const;

    // The end year of the current season (2027 while the 2026/27 season runs).
    static int currentSeasonEnd();
    // "2025/26" for the entry "2026"; an entry that is not a whole number counts as 1. Seasons
    // come from the service and may be any 64-bit number ("-9223372036854775808").
    static QString seasonLabel(const QString& entry);

Q_SIGNALS:
    // Anything shown changed (state, the store's busy flag, a newer profile).
    void changed();

private:
    QPointer<AppStore> appStore;
    Profile athlete;
    bool linkAllowed;
    bool active = false;

    QString mode = automatic;
    std::optional<FederationResults> results;
    std::optional<FederationPoints> pointLists;
    QString resultsError;
    QString pointsFailure;
    bool isLoading = false;
    QString seasonChoice;
    QString chosenDiscipline = allDisciplines;
    QString code;
    qint64 retries = 0;

    // The key each load runs for, and the load.
    std::optional<QString> resultsKey;
    std::optional<QString> pointsKey;
    KeyedLoad resultsLoad;
    KeyedLoad pointsLoad;

    void reset();
    void setResults(std::optional<FederationResults> next);
    // The index of `data`'s races, while it describes them.
    const FederationRaceIndex* dataIndex() const;
    QList<FederationRace> filteredRaces(QList<size_t>* identities) const;
    // Restarts each load whose key is no longer the one it runs for.
    void follow();
    void load();
    void loadPoints();
};

} // namespace kestrin
