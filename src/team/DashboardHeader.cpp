#include "team/DashboardHeader.h"

#include "client/Formats.h"
#include "design/Eyebrow.h"
#include "design/Fonts.h"
#include "design/LiquidButton.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QBoxLayout>
#include <QLabel>

namespace kestrin {

namespace {

bool dashboardHeaderHasRole(const Workspace& workspace, Role role) {
    return workspace.profile && workspace.profile->requested_role == role;
}

} // namespace

DashboardHeader::DashboardHeader(const Workspace& workspace, int year, QWidget* parent)
    : QWidget(parent), workspace(workspace), year(year) {
    setObjectName(QStringLiteral("DashboardHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &DashboardHeader::rebuild);
    rebuild();
}

void DashboardHeader::setInputs(const Workspace& newer, int newYear) {
    workspace = newer;
    year = newYear;
    rebuild();
}

void DashboardHeader::rebuild() {
    delete body;
    body = new QWidget(this);
    layout()->addWidget(body);
    const bool teamAccount = dashboardHeaderHasRole(workspace, Role::team);
    const bool coach = dashboardHeaderHasRole(workspace, Role::coach);

    QBoxLayout* outer = teamAccount ? static_cast<QBoxLayout*>(new QVBoxLayout(body))
                                    : static_cast<QBoxLayout*>(new QHBoxLayout(body));
    outer->setContentsMargins(0, 0, 0, 0);
    if (teamAccount)
        outer->setSpacing(20);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    auto* eyebrow = new Eyebrow(
        (coach ? L("COACH CONTROL") : L("TEAM INTELLIGENCE")) + QStringLiteral(" / ") +
            teamSeasonLabel(year),
        body);
    eyebrow->setObjectName(QStringLiteral("header-eyebrow"));
    texts->addWidget(eyebrow);

    QString title;
    if (coach) {
        title = workspace.profile->name + QStringLiteral(" · ") +
                (workspace.team ? workspace.team->name : QString());
    } else {
        title = workspace.team ? workspace.team->name : L("Your ski team");
    }
    auto* heading = textLabel(title, TextRole::largeTitle, body);
    heading->setObjectName(QStringLiteral("header-title"));
    heading->setFont(Fonts::system(34, QFont::DemiBold));
    texts->addWidget(heading);
    const QString line = coach
                             ? L("Plan the work. Follow the progress. Find the next improvement.")
                             : L("Your athletes. One shared direction.");
    auto* subtitle = textLabel(line, TextRole::secondary, body);
    subtitle->setObjectName(QStringLiteral("header-subtitle"));
    texts->addWidget(subtitle);
    if (workspace.team && !workspace.team->location.isEmpty()) {
        auto* location = textLabel(workspace.team->location, TextRole::detail, body);
        location->setObjectName(QStringLiteral("header-location"));
        texts->addWidget(location);
    }
    outer->addLayout(texts, teamAccount ? 0 : 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    const Qt::Alignment side = teamAccount ? Qt::AlignLeft : Qt::AlignRight;
    if (teamAccount) {
        qsizetype pending = 0;
        for (const auto& request : workspace.joinRequests.value_or(QList<JoinRequest>{}))
            pending += request.status == QStringLiteral("pending") ? 1 : 0;
        auto* requests = new LiquidButton(
            L("Join requests") + QStringLiteral(" · ") + QString::number(pending), false, false,
            body);
        requests->setObjectName(QStringLiteral("header-requests"));
        requests->setSymbol(QStringLiteral("bell"));
        connect(requests, &QAbstractButton::clicked, this, &DashboardHeader::requestsRequested);
        buttons->addWidget(requests, 0, side);
        auto* settings = new LiquidButton(L("Team settings"), false, false, body);
        settings->setObjectName(QStringLiteral("header-settings"));
        settings->setSymbol(QStringLiteral("slider.horizontal.3"));
        connect(settings, &QAbstractButton::clicked, this, &DashboardHeader::settingsRequested);
        buttons->addWidget(settings, 0, side);
    }
    if (workspace.canManage()) {
        auto* create = new LiquidButton(L("Create session"), true, false, body);
        create->setObjectName(QStringLiteral("header-create"));
        create->setSymbol(QStringLiteral("plus"));
        connect(create, &QAbstractButton::clicked, this, &DashboardHeader::planningRequested);
        buttons->addWidget(create, 0, side);
    }
    if (!teamAccount)
        buttons->addStretch(1);
    outer->addLayout(buttons);
    if (teamAccount)
        outer->addStretch(1);
    body->show();
}

} // namespace kestrin
