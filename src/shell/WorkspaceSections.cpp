#include "shell/WorkspaceSections.h"

#include "state/AppLanguage.h"

namespace kestrin::WorkspaceSections {

namespace {

WorkspaceSection section(const char* title, const char* icon) {
    return {QString::fromUtf8(title), QString::fromLatin1(icon)};
}

const WorkspaceSection& overview() {
    static const auto value = section(LKey("Overview"), "square.grid.2x2");
    return value;
}
const WorkspaceSection& comparison() {
    static const auto value = section(LKey("Athlete comparison"), "person.2.square.stack");
    return value;
}
const WorkspaceSection& calendar() {
    static const auto value = section(LKey("Calendar"), "calendar.badge.clock");
    return value;
}
const WorkspaceSection& team() {
    static const auto value = section(LKey("Team"), "person.2");
    return value;
}
const WorkspaceSection& account() {
    static const auto value = section(LKey("Account"), "person.crop.circle");
    return value;
}

bool isStaff(const Workspace& workspace) {
    return workspace.profile && (workspace.profile->requested_role == Role::coach ||
                                 workspace.profile->requested_role == Role::team);
}

WorkspaceUserKind kindOfPresent(const Workspace& workspace) {
    if (!isStaff(workspace))
        return WorkspaceUserKind::athlete;
    if (workspace.canManage() && workspace.team)
        return WorkspaceUserKind::manager;
    return WorkspaceUserKind::otherStaff;
}

} // namespace

const QList<WorkspaceSection>& table() {
    static const QList<WorkspaceSection> sections = {
        overview(),
        comparison(),
        section(LKey("Training"), "timer"),
        section(LKey("Schedule"), "calendar"),
        calendar(),
        section(LKey("Race results"), "flag.checkered"),
        team(),
        section(LKey("My report"), "list.clipboard"),
        section(LKey("Your progress"), "chart.xyaxis.line"),
        account(),
    };
    return sections;
}

WorkspaceUserKind kindOf(const std::optional<Workspace>& workspace) {
    return workspace ? kindOfPresent(*workspace) : WorkspaceUserKind::noWorkspace;
}

QList<WorkspaceSection> visible(const std::optional<Workspace>& workspace) {
    switch (kindOf(workspace)) {
    case WorkspaceUserKind::noWorkspace:
        return {overview(), account()};
    case WorkspaceUserKind::athlete: {
        const bool teammates = workspace->teammatesAllowed.value_or(false);
        QList<WorkspaceSection> sections;
        for (const auto& entry : table()) {
            if (entry != comparison() || teammates)
                sections.append(entry);
        }
        if (teammates)
            sections.append(section(LKey("Teammates"), "person.2"));
        return sections;
    }
    case WorkspaceUserKind::manager: {
        const bool teamAccount = workspace->profile->requested_role == Role::team;
        return {overview(),
                section(LKey("Categories"), "square.grid.3x3"),
                teamAccount ? section(LKey("Team tools"), "person.2")
                            : section(LKey("Athletes"), "person.2"),
                comparison(),
                calendar(),
                account()};
    }
    case WorkspaceUserKind::otherStaff:
        return {overview(), team(), calendar(), account()};
    }
    return {};
}

std::optional<WorkspaceScreen> screenFor(const QString& selection, const Workspace& workspace) {
    const auto kind = kindOfPresent(workspace);
    const bool athlete = kind == WorkspaceUserKind::athlete;
    if (selection == u"Overview" || selection == u"Categories" || selection == u"Athletes" ||
        selection == u"Team tools") {
        if (athlete)
            return WorkspaceScreen::athleteHome;
        return kind == WorkspaceUserKind::manager ? WorkspaceScreen::teamManagementDashboard
                                                  : WorkspaceScreen::teamDashboard;
    }
    if (selection == u"Teammates")
        return WorkspaceScreen::teammates;
    if (selection == u"Training")
        return athlete ? WorkspaceScreen::training : WorkspaceScreen::none;
    if (selection == u"Athlete comparison")
        return WorkspaceScreen::athleteComparison;
    if (selection == u"Schedule")
        return WorkspaceScreen::schedule;
    if (selection == u"Team")
        return WorkspaceScreen::team;
    if (selection == u"Race results")
        return athlete && workspace.profile ? WorkspaceScreen::federation : WorkspaceScreen::none;
    if (selection == u"My report")
        return athlete ? WorkspaceScreen::report : WorkspaceScreen::none;
    if (selection == u"Your progress")
        return athlete ? WorkspaceScreen::insights : WorkspaceScreen::none;
    if (selection == u"Calendar")
        return WorkspaceScreen::calendar;
    if (selection == u"Account")
        return WorkspaceScreen::account;
    return std::nullopt;
}

QString scrollTarget(const QString& selection) {
    if (selection == u"Categories")
        return QStringLiteral("team-categories");
    if (selection == u"Athletes" || selection == u"Team tools")
        return QStringLiteral("team-workspace");
    return QStringLiteral("team-overview");
}

QString menuTitle(const QString& title, const std::optional<Workspace>& workspace) {
    if (title == u"Account" && workspace && workspace->canManage())
        return QString::fromUtf8(LKey("My profile"));
    return title;
}

} // namespace kestrin::WorkspaceSections
