#include "team/TeamManagementDashboard.h"

#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "membership/TeamView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardColumns.h"
#include "team/TeamRequests.h"
#include "team/TeamScheduleCard.h"
#include "team/TeamSettingsEditor.h"
#include "team/TeammateAccessManagement.h"
#include "team/controller/TeamDashboardController.h"
#include "training/PlanEditor.h"

#include <QChildEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The place of a panel that the dashboard composes: "<Class>-slot" with a column for it. It stays
// out of the layout until a panel is put into it, so empty places leave no gaps.
const char* const teamAnchorKey = "teamManagementAnchor";

class TeamManagementSlot : public QWidget {
public:
    TeamManagementSlot(const QString& panel, int filledHeight, QWidget* parent)
        : QWidget(parent), filledHeight(filledHeight) {
        setObjectName(panel + QStringLiteral("-slot"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        setVisible(false);
    }

protected:
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        if (event->added() && event->child()->isWidgetType()) {
            setMinimumHeight(filledHeight);
            setVisible(true);
            // The scroll anchor around an empty host stays hidden with it.
            if (auto* anchor = parentWidget(); anchor && anchor->property(teamAnchorKey).toBool())
                anchor->setVisible(true);
        }
    }

private:
    int filledHeight;
};

QWidget* teamManagementSlot(const QString& panel, QWidget* parent, int filledHeight = 0) {
    return new TeamManagementSlot(panel, filledHeight, parent);
}

// A scroll anchor of the window around one part.
QWidget* teamManagementAnchor(const QString& identifier, QWidget* part, QWidget* parent) {
    auto* anchor = new QWidget(parent);
    anchor->setObjectName(identifier);
    auto* column = new QVBoxLayout(anchor);
    column->setContentsMargins(0, 0, 0, 0);
    part->setParent(anchor);
    column->addWidget(part);
    anchor->setProperty(teamAnchorKey, true);
    anchor->setVisible(false);
    return anchor;
}

bool teamManagementTeamAccount(const Workspace& workspace) {
    return workspace.profile && workspace.profile->requested_role == Role::team;
}

} // namespace

TeamManagementDashboard::TeamManagementDashboard(AppStore* store, const Workspace& workspace,
                                                 QString navigationTarget, qint64 navigationRequest,
                                                 QWidget* parent)
    : SectionScreen(parent), appStore(store),
      state(new TeamDashboardController(store, workspace, std::move(navigationTarget),
                                        navigationRequest, this)) {
    setObjectName(QStringLiteral("TeamManagementDashboard"));
    stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);
    connect(state, &TeamDashboardController::changed, this, &TeamManagementDashboard::refresh);
    connect(state, &TeamDashboardController::athleteOpened, this,
            &TeamManagementDashboard::athleteOpened);
    rebuild();
}

TeamManagementDashboard::~TeamManagementDashboard() {
    // The sheets live over the window, not inside the dashboard.
    for (const auto& sheet : {planning, settings, requests}) {
        if (sheet)
            sheet->dismiss();
    }
}

QString TeamManagementDashboard::navigationTarget() const {
    return state->navigationTarget();
}

qint64 TeamManagementDashboard::navigationRequest() const {
    return state->navigationRequest();
}

void TeamManagementDashboard::showEvent(QShowEvent* event) {
    SectionScreen::showEvent(event);
    if (!state->started())
        state->start();
}

void TeamManagementDashboard::setWorkspace(const Workspace& workspace) {
    state->setWorkspace(workspace);
}

void TeamManagementDashboard::setNavigation(const QString& section, qint64 request) {
    state->setNavigation(section, request);
}

QString TeamManagementDashboard::contentShape() const {
    if (!state->managesTeam())
        return QStringLiteral("join");
    if (const auto member = state->profileShown())
        return QStringLiteral("profile|") + member->user_id;
    const auto& profile = state->workspace().profile;
    const QString account = !profile                                ? QStringLiteral("none")
                            : profile->requested_role == Role::team  ? QStringLiteral("team")
                            : profile->requested_role == Role::coach ? QStringLiteral("coach")
                                                                     : QStringLiteral("other");
    return QStringList{QStringLiteral("board"),
                       account,
                       QString::number(state->year()),
                       state->tab(),
                       state->age() == QStringLiteral("All classes") ? QStringLiteral("all")
                                                                     : QStringLiteral("class"),
                       state->showRoster() ? QStringLiteral("roster") : QString(),
                       state->showLeaders() ? QStringLiteral("leaders") : QString()}
        .join(u'|');
}

void TeamManagementDashboard::refresh() {
    if (contentShape() != shape) {
        rebuild();
    } else {
        const Workspace& workspace = state->workspace();
        if (joinScreen)
            joinScreen->setWorkspace(workspace);
        if (profileView) {
            if (const auto member = state->profileShown()) {
                profileView->setMember(*member);
                profileView->setRecords(state->recordingsOf(member->user_id));
            }
        }
        if (scheduleCard)
            scheduleCard->setWorkspace(workspace);
        if (accessBlock)
            accessBlock->setWorkspace(workspace);
        if (tabSwitcher)
            tabSwitcher->setSelection(state->tab());
    }
    followSheets();
}

void TeamManagementDashboard::rebuild() {
    shape = contentShape();
    delete content;
    content = nullptr;
    const Workspace& workspace = state->workspace();
    if (!state->managesTeam()) {
        auto* join = new TeamView(appStore, workspace, this);
        joinScreen = join;
        content = join;
    } else if (const auto member = state->profileShown()) {
        auto* view = new AthleteWorkspaceProfile(
            appStore, *member, state->recordingsOf(member->user_id), state->year(),
            [controller = QPointer<TeamDashboardController>(state)] {
                if (controller)
                    controller->closeProfile();
            },
            this);
        view->setObjectName(QStringLiteral("team-overview"));
        profileView = view;
        content = view;
    } else {
        content = buildDashboard();
    }
    stack->addWidget(content);
}

TeamScheduleCard* TeamManagementDashboard::buildSchedule(QWidget* parent) {
    auto* card = new TeamScheduleCard(appStore, state->workspace(), state->year(), parent);
    connect(card, &TeamScheduleCard::planningRequested, state,
            [this] { state->setPlanning(true); });
    scheduleCard = card;
    return card;
}

QWidget* TeamManagementDashboard::buildDashboard() {
    auto* board = new QWidget(this);
    board->setObjectName(QStringLiteral("team-dashboard"));
    auto* column = new QVBoxLayout(board);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    const Workspace& workspace = state->workspace();

    if (teamManagementTeamAccount(workspace)) {
        auto* overview = new QWidget(board);
        overview->setObjectName(QStringLiteral("team-overview"));
        overview->setProperty(teamAnchorKey, true);
        overview->setVisible(false);
        auto* columns = new DashboardColumns(0.56, 20, overview);
        columns->addWidget(teamManagementSlot(QStringLiteral("DashboardHeader"), overview, 250));
        columns->addWidget(teamManagementSlot(QStringLiteral("DashboardMetrics"), overview));
        column->addWidget(overview);
    } else {
        column->addWidget(teamManagementAnchor(
            QStringLiteral("team-overview"), teamManagementSlot(QStringLiteral("DashboardHeader"), board),
            board));
        column->addWidget(teamManagementSlot(QStringLiteral("CoachCategoryCard"), board));
        column->addWidget(teamManagementSlot(QStringLiteral("CoachProfileCard"), board));
    }
    column->addWidget(teamManagementAnchor(QStringLiteral("team-categories"),
                                           teamManagementSlot(QStringLiteral("CategoryCards"), board),
                                           board));
    if (workspace.profile && workspace.profile->requested_role == Role::coach)
        column->addWidget(teamManagementSlot(QStringLiteral("DashboardMetrics"), board));
    column->addWidget(teamManagementAnchor(QStringLiteral("team-workspace"),
                                           teamManagementSlot(QStringLiteral("DashboardFilters"), board),
                                           board));

    auto* switcher = new WorkspaceSectionSwitcher(TeamDashboardController::tabs(), state->tab(), board);
    switcher->setObjectName(QStringLiteral("team-tabs"));
    switcher->setAccessibleName(QStringLiteral("team-tabs"));
    connect(switcher, &WorkspaceSectionSwitcher::chosen, state,
            [this](const QString& title) { state->setTab(title); });
    tabSwitcher = switcher;
    column->addWidget(switcher);

    column->addWidget(buildTabContent(board));
    if (state->showLeaders())
        column->addWidget(teamManagementSlot(QStringLiteral("SeasonLeaders"), board));
    column->addStretch(1);
    return board;
}

QWidget* TeamManagementDashboard::buildTabContent(QWidget* parent) {
    auto* tabContent = new QWidget(parent);
    tabContent->setObjectName(QStringLiteral("team-tab-content"));
    auto* column = new QVBoxLayout(tabContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    const QString tab = state->tab();
    if (tab == TeamDashboardController::overviewTab) {
        if (state->showRoster())
            column->addWidget(teamManagementSlot(QStringLiteral("TeamRoster"), tabContent));
        if (state->age() == QStringLiteral("All classes")) {
            column->addWidget(buildSchedule(tabContent));
        } else {
            auto* pair = new QWidget(tabContent);
            pair->setObjectName(QStringLiteral("schedule-podium"));
            auto* columns = new DashboardColumns(0.62, 20, pair);
            columns->addWidget(buildSchedule(pair));
            columns->addWidget(teamManagementSlot(QStringLiteral("SessionPodium"), pair));
            column->addWidget(pair);
        }
    } else if (tab == TeamDashboardController::athletesTab) {
        if (state->showRoster()) {
            column->addWidget(teamManagementSlot(QStringLiteral("TeamRoster"), tabContent));
        } else {
            auto* line = textLabel(L("Select a team category to view its athletes."),
                                   TextRole::secondary, tabContent);
            line->setObjectName(QStringLiteral("roster-hint"));
            line->setContentsMargins(0, 12, 0, 12);
            line->setWordWrap(true);
            column->addWidget(line);
        }
        auto* access = new TeammateAccessManagement(appStore, state->workspace(), tabContent);
        accessBlock = access;
        column->addWidget(access);
    } else if (tab == TeamDashboardController::sessionTab) {
        column->addWidget(buildSchedule(tabContent));
    } else {
        column->addWidget(teamManagementSlot(QStringLiteral("RaceStandings"), tabContent));
    }
    return tabContent;
}

void TeamManagementDashboard::followSheets() {
    if (!appStore || !isVisible())
        return;
    const Workspace& workspace = state->workspace();
    if (state->planning() && !planning) {
        planning = PlanEditor::present(this, appStore, workspace, std::nullopt, state->selected());
        connect(planning, &Sheet::dismissed, state, [this] { state->setPlanning(false); });
    }
    if (state->settings() && !settings && workspace.team) {
        settings = TeamSettingsEditor::present(this, appStore, *workspace.team);
        connect(settings, &Sheet::dismissed, state, [this] { state->setSettings(false); });
    }
    if (state->requests() && !requests) {
        const auto& current = appStore->workspace();
        requests = TeamRequests::present(this, appStore, current ? *current : workspace);
        connect(requests, &Sheet::dismissed, state, [this] { state->setRequests(false); });
    }
}

} // namespace kestrin
