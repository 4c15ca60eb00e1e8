#include "shell/WorkspaceContent.h"

#include "athlete/AthleteComparisonMenu.h"
#include "athlete/AthleteHome.h"
#include "athlete/TeammatesView.h"
#include "calendar/PersonalCalendarView.h"
#include "federation/FederationView.h"
#include "insights/InsightsView.h"
#include "shell/AccountView.h"
#include "shell/ReportView.h"
#include "shell/ScheduleView.h"
#include "shell/TeamView.h"
#include "shell/TrainingView.h"
#include "team/TeamDashboard.h"
#include "team/TeamManagementDashboard.h"

#include <QVBoxLayout>

namespace kestrin {

namespace {

// Screens that start afresh for another user, whatever else stays the same.
bool hasUserIdentity(WorkspaceScreen screen) {
    return screen == WorkspaceScreen::federation || screen == WorkspaceScreen::insights;
}

template <class Screen> void pass(QWidget* screen, const Workspace& workspace) {
    if (auto* typed = qobject_cast<Screen*>(screen))
        typed->setWorkspace(workspace);
}

} // namespace

WorkspaceContent::WorkspaceContent(AppStore* store, QWidget* parent)
    : QWidget(parent), store(store), column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("workspace-content"));
    column->setContentsMargins(0, 0, 0, 0);
    if (store) {
        connect(store, &AppStore::workspaceChanged, this, &WorkspaceContent::sync);
        connect(store, &AppStore::selectionChanged, this, &WorkspaceContent::sync);
    }
    sync();
}

void WorkspaceContent::setNavigationRequest(qint64 request) {
    navigationRequest = request;
    if (auto* dashboard = qobject_cast<TeamManagementDashboard*>(current.data()))
        dashboard->setNavigationRequest(request);
}

void WorkspaceContent::sync() {
    if (!store)
        return;
    const auto& workspace = store->workspace();
    const WorkspaceScreen wanted =
        workspace ? WorkspaceSections::screenFor(store->selection(), *workspace)
                  : WorkspaceScreen::none;
    const QString owner = workspace && hasUserIdentity(wanted) ? workspace->userId : QString();
    if (current && wanted == kind && owner == identity) {
        update(*workspace);
        return;
    }
    if (current) {
        current->hide();
        current->deleteLater();
        current = nullptr;
    }
    kind = wanted;
    identity = owner;
    if (!workspace || wanted == WorkspaceScreen::none)
        return;
    current = build(wanted, *workspace);
    column->addWidget(current);
}

QWidget* WorkspaceContent::build(WorkspaceScreen screen, const Workspace& workspace) {
    AppStore* const s = store;
    switch (screen) {
    case WorkspaceScreen::athleteHome:
        return new AthleteHome(s, workspace, this);
    case WorkspaceScreen::teamManagementDashboard:
        return new TeamManagementDashboard(
            s, workspace, s->selection(), navigationRequest, [this] { Q_EMIT athleteOpened(); },
            this);
    case WorkspaceScreen::teamDashboard:
        return new TeamDashboard(s, workspace, this);
    case WorkspaceScreen::teammates:
        return new TeammatesView(s, workspace, this);
    case WorkspaceScreen::training:
        return new TrainingView(workspace, this);
    case WorkspaceScreen::athleteComparison:
        return new AthleteComparisonMenu(s, workspace, this);
    case WorkspaceScreen::schedule:
        return new ScheduleView(s, workspace, this);
    case WorkspaceScreen::team:
        return new TeamView(s, workspace, this);
    case WorkspaceScreen::federation:
        return new FederationView(s, *workspace.profile, true, this);
    case WorkspaceScreen::report:
        return new ReportView(s, this);
    case WorkspaceScreen::insights:
        return new InsightsView(std::nullopt, true, std::nullopt, s, this);
    case WorkspaceScreen::calendar:
        return new PersonalCalendarView(s, this);
    case WorkspaceScreen::account:
        return new AccountView(s, workspace, false, this);
    case WorkspaceScreen::none:
        break;
    }
    return nullptr;
}

void WorkspaceContent::update(const Workspace& workspace) {
    QWidget* screen = current;
    switch (kind) {
    case WorkspaceScreen::athleteHome:
        pass<AthleteHome>(screen, workspace);
        break;
    case WorkspaceScreen::teamManagementDashboard:
        if (auto* dashboard = qobject_cast<TeamManagementDashboard*>(screen)) {
            dashboard->setWorkspace(workspace);
            dashboard->setNavigationTarget(store->selection());
        }
        break;
    case WorkspaceScreen::teamDashboard:
        pass<TeamDashboard>(screen, workspace);
        break;
    case WorkspaceScreen::teammates:
        pass<TeammatesView>(screen, workspace);
        break;
    case WorkspaceScreen::training:
        pass<TrainingView>(screen, workspace);
        break;
    case WorkspaceScreen::athleteComparison:
        pass<AthleteComparisonMenu>(screen, workspace);
        break;
    case WorkspaceScreen::schedule:
        pass<ScheduleView>(screen, workspace);
        break;
    case WorkspaceScreen::team:
        pass<TeamView>(screen, workspace);
        break;
    case WorkspaceScreen::account:
        pass<AccountView>(screen, workspace);
        break;
    case WorkspaceScreen::federation:
        if (auto* federation = qobject_cast<FederationView*>(screen);
            federation && workspace.profile)
            federation->setProfile(*workspace.profile);
        break;
    case WorkspaceScreen::report:
    case WorkspaceScreen::insights:
    case WorkspaceScreen::calendar:
    case WorkspaceScreen::none:
        break;
    }
}

} // namespace kestrin
