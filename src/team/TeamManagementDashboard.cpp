#include "team/TeamManagementDashboard.h"

#include "athlete/AthleteWorkspaceProfile.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "membership/TeamView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeamManagementBoard.h"
#include "team/TeamRequests.h"
#include "team/TeamSettingsEditor.h"
#include "team/controller/TeamDashboardController.h"
#include "training/PlanEditor.h"

#include <QVBoxLayout>

namespace kestrin {

TeamManagementDashboard::TeamManagementDashboard(AppStore* store, const Workspace& workspace,
                                                 QString navigationTarget, qint64 navigationRequest,
                                                 QWidget* parent)
    : SectionScreen(parent), appStore(store),
      state(new TeamDashboardController(store, workspace, std::move(navigationTarget),
                                        navigationRequest, this)) {
    setObjectName(QStringLiteral("TeamManagementDashboard"));
    stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Metrics::pageSpacing);
    connect(state, &TeamDashboardController::changed, this, &TeamManagementDashboard::refresh);
    connect(state, &TeamDashboardController::athleteOpened, this,
            &TeamManagementDashboard::athleteOpened);
    connect(state, &TeamDashboardController::raceTableChanged, this,
            &TeamManagementDashboard::feedRaceData);
    connect(state, &TeamDashboardController::raceEntryChanged, this,
            &TeamManagementDashboard::feedRaceEntry);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TeamManagementDashboard::retranslate);
    rebuild();
}

TeamManagementDashboard::~TeamManagementDashboard() {
    // Nothing of the dashboard runs any more: a sheet closed now (here, or by the window going
    // away) must not reach a screen that is half gone.
    tearingDown = true;
    disconnect(state, nullptr, this, nullptr);
    // The sheets live over the window, not inside the dashboard.
    for (const auto& sheet : {planning, settings, requests}) {
        if (!sheet)
            continue;
        disconnect(sheet, nullptr, state, nullptr);
        sheet->dismiss();
    }
}

QString TeamManagementDashboard::navigationTarget() const {
    return state->navigationTarget();
}

qint64 TeamManagementDashboard::navigationRequest() const {
    return state->navigationRequest();
}

TeamScheduleCard* TeamManagementDashboard::schedule() const {
    return boardShown() ? board->schedule() : nullptr;
}

TeammateAccessManagement* TeamManagementDashboard::access() const {
    return boardShown() ? board->access() : nullptr;
}

WorkspaceSectionSwitcher* TeamManagementDashboard::tabs() const {
    return boardShown() ? board->tabs() : nullptr;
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
    const QString account = !profile                                 ? QStringLiteral("none")
                            : profile->requested_role == Role::team  ? QStringLiteral("team")
                            : profile->requested_role == Role::coach ? QStringLiteral("coach")
                                                                     : QStringLiteral("other");
    return QStringLiteral("board|") + account;
}

void TeamManagementDashboard::refresh() {
    if (tearingDown)
        return;
    const FocusPlace focus = FocusPlace::of(this);
    const QString wanted = contentShape();
    if (wanted != shape) {
        const bool opening = wanted.startsWith(QStringLiteral("profile|")) &&
                             shape.startsWith(QStringLiteral("board|"));
        const bool closing = shape.startsWith(QStringLiteral("profile|")) &&
                             wanted.startsWith(QStringLiteral("board|"));
        if (opening)
            opener = focus;
        // A board kept while a profile was open catches up with what changed meanwhile.
        if (rebuild() && board)
            board->follow();
        // Back from a profile, the keyboard returns to the control that opened it.
        if (closing && !opener.isEmpty() && !focus.isEmpty())
            opener.restore(this);
        else
            focus.restore(this);
        opener = opening ? opener : FocusPlace();
        followSheets();
        return;
    }
    const Workspace& workspace = state->workspace();
    if (joinScreen)
        joinScreen->setWorkspace(workspace);
    if (profileView) {
        if (const auto member = state->profileShown()) {
            profileView->setMember(*member);
            profileView->setRecords(state->recordingsOf(member->user_id));
        }
    }
    if (board)
        board->follow();
    focus.restore(this);
    followSheets();
}

bool TeamManagementDashboard::rebuild() {
    shape = contentShape();
    // The board stays, hidden, while a profile is open, and comes back as it was (the parts it
    // made of its tabs, its open rows, its scroll place); the join screen or another kind of
    // account takes it down. The retired parts stay until the event loop deletes them: nothing
    // feeds them meanwhile.
    const bool toProfile = shape.startsWith(QStringLiteral("profile|"));
    const bool keepBoard = board && (toProfile || shape == boardShape);
    retireWidget(joinScreen);
    joinScreen = nullptr;
    retireWidget(profileView);
    profileView = nullptr;
    if (!keepBoard)
        dropBoard();
    const Workspace& workspace = state->workspace();
    bool shownAgain = false;
    QWidget* content = nullptr;
    if (!state->managesTeam()) {
        auto* join = new TeamView(appStore, workspace, this);
        joinScreen = join;
        content = join;
    } else if (const auto member = state->profileShown()) {
        hideWithoutHandingFocus(board);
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
    } else if (board) {
        board->show();
        shownAgain = true;
    } else {
        board = new TeamManagementBoard(appStore, state, this);
        content = board;
        boardShape = shape;
    }
    if (content) {
        stack->addWidget(content);
        content->show();
    }
    // The board's own order; a profile or the join screen keeps the order its screen gave it.
    if (board && !board->isHidden())
        orderFocus(board);
    return shownAgain;
}

void TeamManagementDashboard::dropBoard() {
    retireWidget(board);
    board = nullptr;
    boardShape.clear();
}

void TeamManagementDashboard::feedRaceData() {
    if (board)
        board->feedRaceData();
}

void TeamManagementDashboard::feedRaceEntry(const QString& userId) {
    if (board)
        board->feedRaceEntry(userId);
}

void TeamManagementDashboard::retranslate() {
    if (!tearingDown && board)
        board->retranslate();
}

void TeamManagementDashboard::followSheets() {
    if (tearingDown || !appStore || !isVisible())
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
