#pragma once

#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "design/FocusKeeping.h"
#include "design/SectionScreen.h"
#include "design/Sheet.h"
#include "team/TeamManagementBoard.h"
#include "team/TeamScheduleCard.h"
#include "team/TeammateAccessManagement.h"

#include <QPointer>
#include <QString>

class QVBoxLayout;

namespace kestrin {

class AppStore;
class TeamDashboardController;

// The overview of a coach or team leader who manages a team: rankings, athletes and team tools.
// The window hands it the selected section and its navigation counter; a new counter value or
// a new section moves the dashboard to the section's tab. Its regions carry the scroll
// identifiers "team-overview", "team-categories" and "team-workspace". It emits athleteOpened()
// whenever it opens another athlete's profile. Its state lives in its controller.
//
// It shows the join screen, an athlete's profile or the board (TeamManagementBoard), whose panels
// follow every change in place; the board is built anew only for another kind of account, and it
// waits hidden behind an open profile. The keyboard focus and tab order stay where they were.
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
    TeamScheduleCard* schedule() const;
    TeammateAccessManagement* access() const;
    WorkspaceSectionSwitcher* tabs() const;
    Sheet* planSheet() const { return planning; }
    Sheet* settingsSheet() const { return settings; }
    Sheet* requestsSheet() const { return requests; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool boardShown() const { return board && !board->isHidden(); }

    QPointer<AppStore> appStore;
    TeamDashboardController* state;
    QVBoxLayout* stack;
    QString shape;
    QPointer<TeamManagementBoard> board;
    // The content shape the board was built for.
    QString boardShape;
    // Where the keyboard was when a profile opened, for when the dashboard comes back.
    FocusPlace opener;
    bool tearingDown = false;
    QPointer<AthleteWorkspaceProfile> profileView;
    QPointer<SectionScreen> joinScreen;
    QPointer<Sheet> planning;
    QPointer<Sheet> settings;
    QPointer<Sheet> requests;

    // What decides which content shows (the join screen, a profile or the board, and the board's
    // kind of account); a change builds it anew.
    QString contentShape() const;
    void refresh();
    // Builds the content anew for its shape; true when it showed a board kept behind a profile.
    bool rebuild();
    void dropBoard();
    void feedRaceData();
    void feedRaceEntry(const QString& userId);
    void followSheets();
    void retranslate();
};

} // namespace kestrin
