/*
 * Shows a View worked out from the workspace and the season. follow works the View out again on
 * construction, on setInputs and on each language change, and it rebuilds the widgets only when
 * the View has changed. build reads nothing but the stored View, so every choice about what is
 * shown lives in view(). A team account gets one vertical stack with its buttons aligned left, and
 * anyone else gets the texts beside a column of buttons aligned right. The buttons only emit
 * signals.
 */
#include "team/DashboardHeader.h"

#include "client/Formats.h"
#include "design/Eyebrow.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "team/TeamLabel.h"

#include <QBoxLayout>
#include <QLabel>

namespace kestrin {

namespace {

// False when there is no profile. It checks the requested role, not an approved one.
bool dashboardHeaderHasRole(const Workspace& workspace, Role role) {
    return workspace.profile && workspace.profile->requested_role == role;
}

} // namespace

DashboardHeader::DashboardHeader(const Workspace& workspace, int year, QWidget* parent)
    : QWidget(parent), workspace(workspace), year(year) {
    setObjectName(QStringLiteral("DashboardHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, Metrics::captionSpacing, 0, Metrics::captionSpacing);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &DashboardHeader::follow);
    follow();
}

void DashboardHeader::setInputs(const Workspace& newer, int newYear) {
    workspace = newer;
    year = newYear;
    follow();
}

DashboardHeader::View DashboardHeader::view() const {
    View shown;
    shown.teamAccount = dashboardHeaderHasRole(workspace, Role::team);
    const bool coach = dashboardHeaderHasRole(workspace, Role::coach);
    // For a coach this reads "COACH CONTROL / " followed by the season's label.
    shown.eyebrow = (coach ? L("COACH CONTROL") : L("TEAM INTELLIGENCE")) + QStringLiteral(" / ") +
                    teamSeasonLabel(year);
    if (coach) {
        // coach being true means profile is set here. With no team, the title ends in " · "
        // followed by nothing.
        shown.title = workspace.profile->name + QStringLiteral(" · ") +
                      (workspace.team ? workspace.team->name : QString());
    } else {
        shown.title = workspace.team ? workspace.team->name : L("Your ski team");
    }
    shown.subtitle = coach ? L("Plan the work. Follow the progress. Find the next improvement.")
                           : L("Your athletes. One shared direction.");
    if (workspace.team)
        shown.location = workspace.team->location;
    if (shown.teamAccount) {
        // Only a status of exactly "pending" counts, and a missing list counts 0, giving "Join
        // requests · 0".
        qsizetype pending = 0;
        for (const auto& request : workspace.joinRequests.value_or(QList<JoinRequest>{}))
            pending += request.status == QStringLiteral("pending") ? 1 : 0;
        shown.requests = L("Join requests") + QStringLiteral(" · ") + QString::number(pending);
        shown.settings = L("Team settings");
    }
    // This does not depend on the kind of account. An empty create text means build adds no create
    // button.
    if (workspace.canManage())
        shown.create = L("Create session");
    return shown;
}

void DashboardHeader::follow() {
    View wanted = view();
    // body is null on the first call, so the first View is always built, even if it equals the
    // default.
    if (body && wanted == shown)
        return;
    shown = std::move(wanted);
    // The widget that replaceContent returns becomes body, which later calls compare against.
    body = replaceContent(this, body, [this] { return build(); });
}

QWidget* DashboardHeader::build() {
    auto* made = new QWidget(this);
    layout()->addWidget(made);
    const bool teamAccount = shown.teamAccount;

    // A team account stacks the texts above the buttons, and anyone else sets them side by side.
    QBoxLayout* outer = teamAccount ? static_cast<QBoxLayout*>(new QVBoxLayout(made))
                                    : static_cast<QBoxLayout*>(new QHBoxLayout(made));
    outer->setContentsMargins(0, 0, 0, 0);
    if (teamAccount)
        outer->setSpacing(Metrics::sheetSpacing);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Metrics::rowSpacing);
    auto* eyebrow = new Eyebrow(shown.eyebrow, made);
    eyebrow->setObjectName(QStringLiteral("header-eyebrow"));
    texts->addWidget(eyebrow);

    auto* heading = teamLabel(shown.title, TextRole::largeTitle, made);
    heading->setObjectName(QStringLiteral("header-title"));
    heading->setFont(Fonts::system(34, QFont::DemiBold));
    texts->addWidget(heading);
    auto* subtitle = teamLabel(shown.subtitle, TextRole::secondary, made);
    subtitle->setObjectName(QStringLiteral("header-subtitle"));
    texts->addWidget(subtitle);
    if (!shown.location.isEmpty()) {
        auto* location = teamLabel(shown.location, TextRole::detail, made);
        location->setObjectName(QStringLiteral("header-location"));
        texts->addWidget(location);
    }
    // Outside a team account the texts take stretch 1, which pushes the button column to the right
    // edge.
    outer->addLayout(texts, teamAccount ? 0 : 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(Metrics::rowSpacing);
    const Qt::Alignment side = teamAccount ? Qt::AlignLeft : Qt::AlignRight;
    if (teamAccount) {
        auto* requests = new LiquidButton(shown.requests, made);
        requests->setObjectName(QStringLiteral("header-requests"));
        requests->setSymbol(QStringLiteral("bell"));
        connect(requests, &QAbstractButton::clicked, this, &DashboardHeader::requestsRequested);
        buttons->addWidget(requests, 0, side);
        auto* settings = new LiquidButton(shown.settings, made);
        settings->setObjectName(QStringLiteral("header-settings"));
        settings->setSymbol(QStringLiteral("slider.horizontal.3"));
        connect(settings, &QAbstractButton::clicked, this, &DashboardHeader::settingsRequested);
        buttons->addWidget(settings, 0, side);
    }
    if (!shown.create.isEmpty()) {
        auto* create = new LiquidButton(shown.create, LiquidButton::Prominent, made);
        create->setObjectName(QStringLiteral("header-create"));
        create->setSymbol(QStringLiteral("plus"));
        connect(create, &QAbstractButton::clicked, this, &DashboardHeader::planningRequested);
        buttons->addWidget(create, 0, side);
    }
    // The stretch keeps the buttons at the top beside taller texts. For a team account, the
    // stretch added to outer below keeps the whole stack at the top instead.
    if (!teamAccount)
        buttons->addStretch(1);
    outer->addLayout(buttons);
    if (teamAccount)
        outer->addStretch(1);
    return made;
}

} // namespace kestrin
