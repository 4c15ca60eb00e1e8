#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kestrin {

class AppStore;
class CategoryCards;
class CoachCategoryCard;
class CoachProfileCard;
class DashboardFilters;
class DashboardHeader;
class DashboardMetrics;
class RaceStandings;
class SeasonLeaders;
class SessionPodium;
class TeamDashboardController;
class TeamRoster;
class TeamScheduleCard;
class TeammateAccessManagement;
class WorkspaceSectionSwitcher;

// The board of the team management dashboard, for one kind of account: the header block, the
// age-class cards, the filters, the tab switcher with the tab's content, the schedule (with the
// session podium beside it for a class) and the season leaders. Its panels follow the
// controller's state in place: each make-up of a tab's content is built once and kept while the
// board stands, and only the part whose make-up changed is built anew. The race standings are
// made ahead, hidden, once the board has painted its first frame.
class TeamManagementBoard : public QWidget {
    Q_OBJECT
public:
    TeamManagementBoard(AppStore* store, TeamDashboardController* controller,
                        QWidget* parent = nullptr);

    // Follows the controller's state; hidden (behind a profile), it waits until it shows again.
    void follow();
    // The federation data was emptied or replaced, or its load began or ended.
    void feedRaceData();
    // One athlete's federation entry was written: it goes to the boards alone.
    void feedRaceEntry(const QString& userId);
    // The texts the board writes itself follow the language.
    void retranslate();

    // The parts shown now (null when absent).
    TeamScheduleCard* schedule() const { return scheduleCard; }
    TeammateAccessManagement* access() const { return accessBlock; }
    WorkspaceSectionSwitcher* tabs() const { return tabSwitcher; }

protected:
    bool event(QEvent* event) override;

private:
    QPointer<AppStore> appStore;
    TeamDashboardController* state;
    bool standingsAhead = false;
    QPointer<QWidget> tabArea;
    QPointer<QWidget> tabContent;
    QString tabShape;
    // The parts of a make-up of the tab's content that is not shown now.
    struct TabParts {
        QPointer<QWidget> content;
        QPointer<TeamRoster> roster;
        QPointer<RaceStandings> standings;
        QPointer<TeammateAccessManagement> access;
    };
    QHash<QString, TabParts> tabParts;
    QPointer<QWidget> leadersArea;
    QPointer<QWidget> leadersSlot;
    QPointer<SeasonLeaders> parkedLeaders;
    QPointer<TeamScheduleCard> scheduleCard;
    // The one schedule card of the board, shown with the tabs that have it.
    QPointer<TeamScheduleCard> sharedSchedule;
    // Below the tab's content: the schedule, with the podium beside it when a class is chosen.
    QPointer<QWidget> scheduleArea;
    QPointer<QWidget> scheduleHost;
    QPointer<QWidget> podiumSlot;
    QPointer<TeammateAccessManagement> accessBlock;
    QPointer<WorkspaceSectionSwitcher> tabSwitcher;
    QPointer<DashboardHeader> header;
    QPointer<DashboardMetrics> metrics;
    QPointer<CoachCategoryCard> categoryCard;
    QPointer<CoachProfileCard> profileCard;
    QPointer<CategoryCards> categoryCards;
    QPointer<DashboardFilters> filters;
    QPointer<TeamRoster> roster;
    QPointer<SessionPodium> podium;
    QPointer<SeasonLeaders> leaders;
    QPointer<RaceStandings> standings;

    DashboardHeader* makeHeader();
    DashboardMetrics* makeMetrics(int columns);
    CategoryCards* makeCategoryCards();
    DashboardFilters* makeFilters();
    TeamRoster* makeRoster();
    SessionPodium* makePodium();
    SeasonLeaders* makeLeaders();
    RaceStandings* makeStandings();
    void feedPanels();

    // What decides which parts the tab's content holds.
    QString contentOfTab(const QString& tab) const;
    void rebuildTab();
    void showTabParts();
    QWidget* buildTabContent(QWidget* parent, const QString& tab);
    QWidget* makeTabContent(const QString& tab);
    void prepareStandings();
    void makePodiumPlace();
    void followLeaders();
    // The overview and the sessions tab show the schedule; the overview of a class the podium.
    bool wantsSchedule() const;
    bool wantsPodium() const;
    QWidget* buildScheduleArea(QWidget* parent);
    void followSchedule();
    // The parts that come and go: the tab's content, the schedule, the podium, the leaders.
    QList<const QWidget*> shownParts() const;
    bool focusOrdered = false;
};

} // namespace kestrin
