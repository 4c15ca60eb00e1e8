#pragma once

#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "design/SectionScreen.h"
#include "design/Sheet.h"
#include "team/TeamFocus.h"
#include "team/TeamScheduleCard.h"
#include "team/TeammateAccessManagement.h"

#include <QHash>
#include <QPointer>
#include <QString>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class TeamDashboardController;
class CategoryCards;
class CoachCategoryCard;
class CoachProfileCard;
class DashboardFilters;
class DashboardHeader;
class DashboardMetrics;
class RaceStandings;
class SeasonLeaders;
class SessionPodium;
class TeamRoster;

// The overview of a coach or team leader who manages a team: rankings, athletes and team tools.
// The window hands it the selected section and its navigation counter; a new counter value or
// a new section moves the dashboard to the section's tab. Its regions carry the scroll
// identifiers "team-overview", "team-categories" and "team-workspace". It emits athleteOpened()
// whenever it opens another athlete's profile. Its state lives in its controller.
//
// The panels follow every change in place; only the part whose make-up changed (the tab's
// content, the season leaders, the whole board for another kind of account or an open profile)
// is built anew, and the keyboard focus and tab order stay where they were.
class TeamManagementDashboard : public SectionScreen {
    Q_OBJECT
public:
    TeamManagementDashboard(AppStore* store, const Workspace& workspace, QString navigationTarget,
                            qint64 navigationRequest, QWidget* parent = nullptr);
    ~TeamManagementDashboard() override;

    void setWorkspace(const Workspace& workspace) override;
    void setNavigation(const QString& section, qint64 request) override;

    QString navigationTarget() const;
    qint64 navigationRequest() const;
    TeamDashboardController* controller() const { return state; }

    // The parts shown now (null when absent, also while the board waits behind a profile).
    AthleteWorkspaceProfile* profile() const { return profileView; }
    TeamScheduleCard* schedule() const { return boardShown() ? scheduleCard : nullptr; }
    TeammateAccessManagement* access() const { return boardShown() ? accessBlock : nullptr; }
    WorkspaceSectionSwitcher* tabs() const { return boardShown() ? tabSwitcher : nullptr; }
    Sheet* planSheet() const { return planning; }
    Sheet* settingsSheet() const { return settings; }
    Sheet* requestsSheet() const { return requests; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool boardShown() const { return board && !board->isHidden(); }

    QPointer<AppStore> appStore;
    TeamDashboardController* state;
    QVBoxLayout* stack;
    QString shape;
    QPointer<QWidget> board;
    // The content shape the board was built for.
    QString boardShape;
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
    // Where the keyboard was when a profile opened, for when the dashboard comes back.
    FocusPlace opener;
    bool tearingDown = false;
    QPointer<AthleteWorkspaceProfile> profileView;
    QPointer<TeamScheduleCard> scheduleCard;
    // The one schedule card of the board, shown with the tabs that have it.
    QPointer<TeamScheduleCard> sharedSchedule;
    // Below the tab's content: the schedule, with the podium beside it when a class is chosen.
    QPointer<QWidget> scheduleArea;
    QPointer<QWidget> scheduleHost;
    QPointer<QWidget> podiumSlot;
    QPointer<TeammateAccessManagement> accessBlock;
    QPointer<WorkspaceSectionSwitcher> tabSwitcher;
    QPointer<SectionScreen> joinScreen;
    QPointer<Sheet> planning;
    QPointer<Sheet> settings;
    QPointer<Sheet> requests;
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
    void feedRaceData();
    void feedRaceEntry(const QString& userId);

    // What decides which content shows (the join screen, a profile or the board, and the board's
    // kind of account); a change builds it anew.
    QString contentShape() const;
    // What decides which parts the tab's content holds.
    QString contentOfTab(const QString& tab) const;
    void refresh();
    // Builds the content anew for its shape; true when it showed a board kept behind a profile.
    bool rebuild();
    void dropBoard();
    void followBoard();
    QWidget* buildDashboard();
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
    void followSheets();
    void retranslate();
};

} // namespace kestrin
