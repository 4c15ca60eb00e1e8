#pragma once

#include "client/Profile.h"
#include "client/TextKey.h"
#include "federation/model/FederationRecords.h"
#include "platform/CancelToken.h"
#include "state/KeyedLoad.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

class AppStore;

// The placings of one discipline in one season of loaded results: the races dated in that season
// whose race code is `code`, read as classified placings, in the stored order.
QList<double> seasonPlacings(const std::optional<FederationResults>& results, int seasonStart,
                             const QString& code);
// The mean of the placings; none for an empty list.
std::optional<double> averagePlacing(const QList<double>& placings);
// One decimal and a point, whatever the interface language.
QString placingFigure(double value, const QLocale& locale);
// The start years offered by the season pickers, newest first: `current` down to 2019.
QList<int> comparisonSeasons(int current);

// The state and loads of the race season comparison: two seasons of one athlete's official
// results, set side by side by their average classified placing in one discipline. Nothing is
// requested before compare(); from then on a change of the federation or of either season loads
// both seasons again (one after the other), and a change of discipline only recomputes. A load
// that is superseded or cancelled writes nothing.
class RaceSeasonComparisonController : public QObject {
    Q_OBJECT
public:
    static inline const QString automatic = QStringLiteral("Automatic");
    static inline const QString noLinkedProfile =
        QString::fromUtf8(LKey("No linked federation profile for this season."));

    // The seasons start at the current one − 1 and − 2 (the day of Clock::now()).
    RaceSeasonComparisonController(AppStore* store, Profile profile, QObject* parent = nullptr);
    ~RaceSeasonComparisonController() override;

    const Profile& profile() const { return athlete; }
    // The same athlete's newer profile (a record linked, birth data changed): a comparison already
    // shown is loaded again with it when what decides the federation or the ids changed. Another
    // athlete starts afresh, as a new panel would.
    void setProfile(const Profile& profile);
    QString federationMode() const { return mode; }
    int first() const { return firstSeason; }
    int second() const { return secondSeason; }
    QString code() const { return discipline; }
    int run() const { return runs; }
    bool busy() const { return seasonsLoad.running(); }
    int currentSeason() const { return thisSeason; }

    // "user|first|second|run|mode": a change of it starts a load (once run is 1 or more).
    QString key() const;
    bool canCompare() const { return !busy() && firstSeason != secondSeason; }

    const QMap<int, FederationResults>& results() const { return loaded; }
    const QMap<int, QString>& errors() const { return failures; }
    // The classified placings of the chosen discipline in a season, as loaded so far.
    QList<double> values(int seasonStart) const;

    void setFederationMode(const QString& mode);
    void setFirst(int seasonStart);
    void setSecond(int seasonStart);
    void setCode(const QString& code);
    // "Compare seasons": counts the press and loads both seasons.
    void compare();

Q_SIGNALS:
    void changed();

private:
    QPointer<AppStore> store;
    Profile athlete;
    int thisSeason;
    QString mode = automatic;
    int firstSeason;
    int secondSeason;
    QString discipline = QStringLiteral("GS");
    QMap<int, FederationResults> loaded;
    QMap<int, QString> failures;
    int runs = 0;
    QString loadedKey;
    KeyedLoad seasonsLoad;

    void keyMayHaveChanged(bool force = false);
    // Both seasons, one after the other; each write asks run.wanted() first.
    static QCoro::Task<> load(QPointer<RaceSeasonComparisonController> self, KeyedRun run);
};

} // namespace kestrin
