#include "shell/WorkspaceContent.h"

#include "account/AccountView.h"
#include "athlete/AthleteComparisonMenu.h"
#include "athlete/AthleteHome.h"
#include "athlete/TeammatesView.h"
#include "calendar/PersonalCalendarView.h"
#include "design/FocusKeeping.h"
#include "design/SectionScreen.h"
#include "federation/FederationView.h"
#include "insights/InsightsView.h"
#include "membership/TeamView.h"
#include "report/ReportView.h"
#include "state/AppStore.h"
#include "team/TeamDashboard.h"
#include "team/TeamManagementDashboard.h"
#include "training/ScheduleView.h"
#include "training/TrainingView.h"

#include <QVBoxLayout>

namespace kestrin {

namespace {

// What a section's screen is built from.
struct Build {
    AppStore* store;
    const Workspace& workspace;
    QString section;
    qint64 navigationRequest;
    QWidget* parent;
};

// The screens that take the store and the workspace.
template <class Screen> SectionScreen* make(const Build& b) {
    return new Screen(b.store, b.workspace, b.parent);
}

// The screen of a kind: how it is built, and whether it starts afresh for another user whatever
// else stays the same (`perUser`). None for WorkspaceScreen::none.
struct Entry {
    bool perUser = false;
    SectionScreen* (*make)(const Build&) = nullptr;
};

// One case for each kind and no default: a kind added without its case fails the build here
// (wherever in the enumeration it was added) rather than leave its section empty.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
Entry entryFor(WorkspaceScreen kind) {
    switch (kind) {
    case WorkspaceScreen::none:
        return {};
    case WorkspaceScreen::athleteHome:
        return {false, &make<AthleteHome>};
    case WorkspaceScreen::teamDashboard:
        return {false, &make<TeamDashboard>};
    case WorkspaceScreen::teammates:
        return {false, &make<TeammatesView>};
    case WorkspaceScreen::athleteComparison:
        return {false, &make<AthleteComparisonMenu>};
    case WorkspaceScreen::schedule:
        return {false, &make<ScheduleView>};
    case WorkspaceScreen::team:
        return {false, &make<TeamView>};
    case WorkspaceScreen::teamManagementDashboard:
        return {false, [](const Build& b) -> SectionScreen* {
                    return new TeamManagementDashboard(b.store, b.workspace, b.section,
                                                       b.navigationRequest, b.parent);
                }};
    case WorkspaceScreen::training:
        return {false, [](const Build& b) -> SectionScreen* {
                    return new TrainingView(b.workspace, b.parent);
                }};
    case WorkspaceScreen::federation:
        return {true, [](const Build& b) -> SectionScreen* {
                    return new FederationView(b.store, *b.workspace.profile, true, b.parent);
                }};
    case WorkspaceScreen::report:
        return {false, [](const Build& b) -> SectionScreen* {
                    return new ReportView(b.store, b.parent);
                }};
    case WorkspaceScreen::insights:
        return {true, [](const Build& b) -> SectionScreen* {
                    return new InsightsView(std::nullopt, true, std::nullopt, b.store, b.parent);
                }};
    case WorkspaceScreen::calendar:
        return {false, [](const Build& b) -> SectionScreen* {
                    return new PersonalCalendarView(b.store, b.parent);
                }};
    case WorkspaceScreen::account:
        return {false, [](const Build& b) -> SectionScreen* {
                    return new AccountView(b.store, b.workspace, false, b.parent);
                }};
    }
    return {};
}
#pragma GCC diagnostic pop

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
    if (current && store)
        current->setNavigation(store->selection(), request);
}

void WorkspaceContent::sync() {
    if (!store)
        return;
    const auto& workspace = store->workspace();
    // A title that names no section shows nothing, as none does.
    const WorkspaceScreen wanted =
        workspace ? WorkspaceSections::screenFor(store->selection(), *workspace)
                        .value_or(WorkspaceScreen::none)
                  : WorkspaceScreen::none;
    const Entry entry = entryFor(wanted);
    const QString owner = workspace && entry.perUser ? workspace->userId : QString();
    if (current && wanted == kind && owner == identity) {
        current->setWorkspace(*workspace);
        current->setNavigation(store->selection(), navigationRequest);
        return;
    }
    // The keyboard stays in the content when it was there: on the control at the same place in
    // the new screen, else its first.
    const FocusPlace focus = FocusPlace::of(this);
    const bool wasShown = current;
    retireWidget(current);
    current = nullptr;
    kind = wanted;
    identity = owner;
    if (!workspace || !entry.make) {
        if (wasShown)
            Q_EMIT screenReplaced();
        return;
    }
    current = entry.make({store, *workspace, store->selection(), navigationRequest, this});
    connect(current, &SectionScreen::athleteOpened, this, &WorkspaceContent::athleteOpened);
    column->addWidget(current);
    if (isVisible())
        current->show();
    // The new screen takes the old one's place in the window's Tab order, as one block: it
    // orders its own controls.
    orderFocus(this, [](const QWidget* part) { return qobject_cast<const SectionScreen*>(part); });
    focus.restore(this);
    Q_EMIT screenReplaced();
}

} // namespace kestrin
