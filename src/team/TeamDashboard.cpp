/*
 * Chooses, for the team section, between a coach's join-request panel and the team management
 * dashboard, and rebuilds only the side that changes. The constructor and setWorkspace() both end
 * in rebuild(), which retires whichever widget no longer applies and either creates the dashboard
 * once or builds a fresh panel through buildPanel(). A workspace that keeps the dashboard is only
 * passed to it. The static helpers read the kept snapshot, so it is stored before rebuild() runs.
 */
#include "team/TeamDashboard.h"

#include "design/Eyebrow.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeamLabel.h"
#include "team/TeamManagementDashboard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

const QString teamDashboardPending = QStringLiteral("pending");

// True only when a join request exists and its status equals the pending value; a missing request
// counts as not pending.
bool teamDashboardPendingRequest(const Workspace& workspace) {
    return workspace.joinRequest && workspace.joinRequest->status == teamDashboardPending;
}

} // namespace

TeamDashboard::TeamDashboard(AppStore* store, const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent), appStore(store), snapshot(workspace) {
    setObjectName(QStringLiteral("TeamDashboard"));
    stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Metrics::pageSpacing);
    // rebuild() reads snapshot, which the initializer list has already stored.
    rebuild();
    // The coach panel's texts follow the language; the dashboard follows it on its own.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this, [this] {
        // Only a shown panel is rebuilt here; while the dashboard shows, panel is null and the
        // language change does nothing in this class.
        if (panel)
            panel = replaceContent(this, panel, [this] { return buildPanel(); });
    });
}

bool TeamDashboard::showsCoachPanel(const Workspace& workspace) {
    // A missing profile or any requested role but coach never gets the panel.
    if (!workspace.profile || workspace.profile->requested_role != Role::coach)
        return false;
    // A coach sees the panel unless canManage() holds and a team is set; for example, canManage()
    // true with no team still shows the panel.
    return !(workspace.canManage() && workspace.team);
}

QString TeamDashboard::coachHeading(const Workspace& workspace) {
    if (workspace.joinRequest) {
        if (workspace.joinRequest->status == teamDashboardPending)
            return QString::fromUtf8(LKey("Waiting for team approval"));
        // Any other status, like no request at all, falls through to the generic heading.
        if (workspace.joinRequest->status == u"declined")
            return QString::fromUtf8(LKey("Your join request was declined"));
    }
    return QString::fromUtf8(LKey("Connect with your ski team"));
}

QString TeamDashboard::coachExplanation(const Workspace& workspace) {
    if (teamDashboardPendingRequest(workspace))
        return QString::fromUtf8(LKey("Your team has not approved your join request yet. Athlete "
                                      "data, training plans and coaching tools will appear here "
                                      "after approval."));
    return QString::fromUtf8(LKey("Join a ski team from your profile. Athlete data and coaching "
                                  "tools become available when the team approves your request."));
}

void TeamDashboard::setWorkspace(const Workspace& workspace) {
    const bool wasPanel = panel != nullptr;
    snapshot = workspace;
    // The dashboard already shows and still applies, so it is fed the new workspace in place. A
    // switch in either direction, or a panel that stays, goes through rebuild() and gets a freshly
    // built panel.
    if (!wasPanel && !showsCoachPanel(snapshot) && board) {
        board->setWorkspace(snapshot);
        return;
    }
    rebuild();
}

void TeamDashboard::rebuild() {
    if (!showsCoachPanel(snapshot)) {
        retireWidget(panel);
        panel = nullptr;
        // The board is created once and kept, so later workspaces reach the same instance through
        // setWorkspace().
        if (!board) {
            // The dashboard branch starts from its own defaults and opens on "Overview".
            board = new TeamManagementDashboard(appStore, snapshot, QStringLiteral("Overview"), 0,
                                                this);
            stack->addWidget(board);
            board->show();
        }
        return;
    }
    // Leaving the dashboard drops it entirely; a later return to the dashboard creates a new one.
    retireWidget(board);
    board = nullptr;
    panel = replaceContent(this, panel, [this] { return buildPanel(); });
}

QWidget* TeamDashboard::buildPanel() {
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("coach-panel"));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::pageSpacing);
    column->addWidget(new Eyebrow(L("YOUR COACH WORKSPACE"), host));
    // Without a profile the name is empty, so the greeting ends in a bare space.
    const QString name = snapshot.profile ? snapshot.profile->name : QString();
    auto* welcome = teamLabel(L("Welcome back,") + u' ' + name, TextRole::largeTitle, host);
    welcome->setWordWrap(true);
    column->addWidget(welcome);

    auto* glass = new Glass(host);
    auto* inside = glass->column();
    inside->setSpacing(Metrics::groupSpacing);
    auto* heading = teamLabel(L(coachHeading(snapshot)), TextRole::cardTitle, glass);
    heading->setObjectName(QStringLiteral("coach-heading"));
    heading->setWordWrap(true);
    inside->addWidget(heading);
    // The team line shows only with a join request; an empty or missing team name falls back to a
    // generic label.
    if (snapshot.joinRequest) {
        const QString team = snapshot.joinRequest->team_name.value_or(QString());
        auto* teamLine =
            teamLabel(team.isEmpty() ? L("Your ski team") : team, TextRole::heading, glass);
        teamLine->setObjectName(QStringLiteral("coach-team"));
        inside->addWidget(teamLine);
    }
    auto* explanation = teamLabel(L(coachExplanation(snapshot)), TextRole::secondary, glass);
    explanation->setObjectName(QStringLiteral("coach-explanation"));
    explanation->setWordWrap(true);
    inside->addWidget(explanation);

    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(teamLabel(L("Coaching category"), TextRole::body, glass));
    categoryRow->addStretch(1);
    // The category can be missing with or without a profile; both cases read "Not set".
    const std::optional<QString> coaching =
        snapshot.profile ? snapshot.profile->coaching_category : std::nullopt;
    auto* category = teamLabel(coaching ? *coaching : L("Not set"), TextRole::secondary, glass);
    category->setObjectName(QStringLiteral("coach-category"));
    categoryRow->addWidget(category);
    inside->addLayout(categoryRow);

    auto* buttons = new QHBoxLayout;
    auto* manage = new LiquidButton(L("Manage team request"), LiquidButton::Prominent, glass);
    manage->setObjectName(QStringLiteral("manage-team-request"));
    auto* check = new LiquidButton(L("Check approval status"), glass);
    check->setObjectName(QStringLiteral("check-approval-status"));
    buttons->addWidget(manage);
    buttons->addWidget(check);
    buttons->addStretch(1);
    inside->addLayout(buttons);
    connect(manage, &QAbstractButton::clicked, this, [this] {
        // appStore is a QPointer, so a click after the store is gone does nothing.
        if (appStore)
            appStore->setSelection(QStringLiteral("Team"));
    });
    connect(check, &QAbstractButton::clicked, this, [this] {
        // The store refuses a second refresh while one runs; the new workspace arrives through
        // setWorkspace().
        if (appStore)
            appStore->refresh();
    });
    column->addWidget(glass);
    column->addStretch(1);
    // The host is added to the stack here and returned so the caller can keep it as panel.
    stack->addWidget(host);
    return host;
}

} // namespace kestrin
