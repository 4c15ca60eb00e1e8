#pragma once

#include "client/Profile.h"
#include "client/Workspace.h"
#include "team/model/TeamRaceData.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class DashboardMenu;
class Eyebrow;
class PerformanceComparisonView;
class PointsBoard;
class RaceRefreshButton;

// The season leaders of an age class: the season heading with the federation refresh, the season
// menu, the federation points boards, the season comparison of the athletes in view, and the
// athletes with the most training sessions and the best race placing of the season. Derived anew
// from every setter; only the embedded comparison loads (its own service data).
class SeasonLeaders : public QWidget {
    Q_OBJECT
public:
    explicit SeasonLeaders(AppStore* store, QWidget* parent = nullptr);

    // The dashboard's state: the workspace, the athletes in view in its order, the season's start
    // year, the seasons its menu offers, and the filters (handed to the comparison).
    void setInputs(const Workspace& workspace, const QList<Profile>& members, int year,
                   const QList<int>& years, const QString& age, const QString& category,
                   const QString& query);
    // The federation data loaded per athlete, and whether a load runs now.
    void setRaceData(const TeamRaceTable& raceData, bool raceBusy);
    // One athlete's entry was written: only that athlete's figures are read again, and the best
    // results change only where that athlete's place does.
    void setRaceEntry(const QString& userId, const TeamRaceData& entry);

    PointsBoard* pointsBoard() const { return boards; }
    PerformanceComparisonView* comparison() const { return compared; }

Q_SIGNALS:
    // The user chose a season in the menu.
    void yearChosen(int year);
    // A name was clicked (here, on a points board or in the comparison).
    void athletePicked(const kestrin::Profile& athlete);
    // The comparison chose an athlete who is not in view: no profile is open.
    void pickCleared();
    // The refresh button, or a finished "Find FIS record" change.
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The rows a leader panel shows: the athlete and the figure beside the name.
    struct Leaders {
        QString language;
        QList<std::pair<Profile, QString>> rows;
        bool operator==(const Leaders&) const = default;
    };

    QPointer<AppStore> store;
    Workspace workspace;
    QList<Profile> members;
    int year = 0;
    QList<int> years;
    QString age;
    QString category;
    QString query;
    TeamRaceTable raceData;

    Eyebrow* eyebrow;
    RaceRefreshButton* refresh;
    DashboardMenu* seasonMenu;
    PointsBoard* boards;
    QWidget* comparisonHost;
    PerformanceComparisonView* compared = nullptr;
    QString comparisonScope;
    QWidget* sessionRows;
    QWidget* resultRows;
    QWidget* sessionBody = nullptr;
    QWidget* resultBody = nullptr;
    Leaders sessionsShown;
    Leaders resultsShown;

    void refreshHeading();
    void rebuildComparison();
    void followSessions();
    void followResults();
    QWidget* replaceRows(QWidget* host, QWidget* old, const Leaders& leaders,
                         const QString& rowName, const QString& empty, const QString& emptyName);
    QWidget* leaderRow(QVBoxLayout* rows, const Profile& athlete, const QString& figure,
                       const QString& name);
    void selectFromComparison(const QString& userId);
};

} // namespace kestrin
