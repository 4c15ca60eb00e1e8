#pragma once

#include "design/SectionScreen.h"

#include <QPointer>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class LiquidButton;
class TeamManagementDashboard;

// The team section of staff: for a coach who cannot manage a team yet, where the join request
// stands with a way to the "Team" section and a new check with the service; for everyone else
// the team management dashboard.
class TeamDashboard : public SectionScreen {
    Q_OBJECT
public:
    TeamDashboard(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace) override;

    // Whether the coach panel shows (else the dashboard).
    static bool showsCoachPanel(const Workspace& workspace);
    // The panel's heading and explanation for a workspace's join request.
    static QString coachHeading(const Workspace& workspace);
    static QString coachExplanation(const Workspace& workspace);

    TeamManagementDashboard* dashboard() const { return board; }
    QWidget* coachPanel() const { return panel; }

private:
    QPointer<AppStore> appStore;
    Workspace snapshot;
    QVBoxLayout* stack;
    QPointer<TeamManagementDashboard> board;
    QPointer<QWidget> panel;

    void rebuild();
    QWidget* buildPanel();
};

} // namespace kestrin
