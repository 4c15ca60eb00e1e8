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

// The screen of each kind: one entry each. `perUser`: the screen starts afresh for another user,
// whatever else stays the same.
struct Entry {
    WorkspaceScreen kind;
    bool perUser;
    SectionScreen* (*make)(const Build&);
};

constexpr Entry entries[] = {
    {WorkspaceScreen::athleteHome, false, &make<AthleteHome>},
    {WorkspaceScreen::teamDashboard, false, &make<TeamDashboard>},
    {WorkspaceScreen::teammates, false, &make<TeammatesView>},
    {WorkspaceScreen::athleteComparison, false, &make<AthleteComparisonMenu>},
    {WorkspaceScreen::schedule, false, &make<ScheduleView>},
    {WorkspaceScreen::team, false, &make<TeamView>},
    {WorkspaceScreen::teamManagementDashboard, false,
     [](const Build& b) -> SectionScreen* {
         return new TeamManagementDashboard(b.store, b.workspace, b.section, b.navigationRequest,
                                            b.parent);
     }},
    {WorkspaceScreen::training, false,
     [](const Build& b) -> SectionScreen* {
         return new TrainingView(b.workspace, b.parent);
     }},
    {WorkspaceScreen::federation, true,
     [](const Build& b) -> SectionScreen* {
         return new FederationView(b.store, *b.workspace.profile, true, b.parent);
     }},
    {WorkspaceScreen::report, false,
     [](const Build& b) -> SectionScreen* {
         return new ReportView(b.store, b.parent);
     }},
    {WorkspaceScreen::insights, true,
     [](const Build& b) -> SectionScreen* {
         return new InsightsView(std::nullopt, true, std::nullopt, b.store, b.parent);
     }},
    {WorkspaceScreen::calendar, false,
     [](const Build& b) -> SectionScreen* {
         return new PersonalCalendarView(b.store, b.parent);
     }},
    {WorkspaceScreen::account, false,
     [](const Build& b) -> SectionScreen* {
         return new AccountView(b.store, b.workspace, false, b.parent);
     }},
};

// Every kind of screen (but none) has its entry, once: a kind added without one fails the build
// rather than leave its section empty.
constexpr bool everyScreenHasItsEntry() {
    for (int kind = int(WorkspaceScreen::none) + 1; kind <= int(WorkspaceScreen::last); ++kind) {
        int found = 0;
        for (const auto& entry : entries)
            found += int(entry.kind) == kind ? 1 : 0;
        if (found != 1)
            return false;
    }
    return true;
}
static_assert(everyScreenHasItsEntry(), "each WorkspaceScreen needs one entry in the table");

const Entry* entryFor(WorkspaceScreen kind) {
    for (const auto& entry : entries) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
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
    if (current && store)
        current->setNavigation(store->selection(), request);
}

void WorkspaceContent::sync() {
    if (!store)
        return;
    const auto& workspace = store->workspace();
    const WorkspaceScreen wanted =
        workspace ? WorkspaceSections::screenFor(store->selection(), *workspace)
                  : WorkspaceScreen::none;
    const Entry* entry = entryFor(wanted);
    const QString owner = workspace && entry && entry->perUser ? workspace->userId : QString();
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
    if (!workspace || !entry) {
        if (wasShown)
            Q_EMIT screenReplaced();
        return;
    }
    current = entry->make({store, *workspace, store->selection(), navigationRequest, this});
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
