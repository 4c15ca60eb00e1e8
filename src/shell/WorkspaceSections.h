#pragma once

#include "client/Workspace.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// A section of the workspace window. The English title is at once what the menu shows
// (translated), the value of AppStore::selection() and the section's identity.
struct WorkspaceSection {
    QString title;
    QString icon; // a SymbolIcon name

    bool operator==(const WorkspaceSection&) const = default;
};

// Which sections a user sees and which screens they get.
enum class WorkspaceUserKind {
    noWorkspace,
    athlete,    // no profile, or an athlete's profile
    manager,    // staff who can manage and whose workspace has a team
    otherStaff, // every other coach or team account
};

// The screen that fills the content column for a selection. Each value has its case in the
// content switch (WorkspaceContent.cpp), which fails to build without it.
enum class WorkspaceScreen {
    none, // the column stays empty under the status notice
    athleteHome,
    teamManagementDashboard,
    teamDashboard,
    teammates,
    training,
    athleteComparison,
    schedule,
    team,
    federation,
    report,
    insights,
    calendar,
    account,
};

namespace WorkspaceSections {

// Every section of the menu, in menu order.
const QList<WorkspaceSection>& table();

WorkspaceUserKind kindOf(const std::optional<Workspace>& workspace);

// The sections the navigation menu offers, in order.
QList<WorkspaceSection> visible(const std::optional<Workspace>& workspace);

// The screen for a selection (exact, case-sensitive titles) with a workspace on hand
// (WorkspaceScreen::none where the section shows this user nothing), or no screen for a title that
// names no section: the content column then stays empty, and the sections' test names a section
// the menu offers without one.
std::optional<WorkspaceScreen> screenFor(const QString& selection, const Workspace& workspace);

// The region a menu choice scrolls to the top; a screen without it opens at its top.
QString scrollTarget(const QString& selection);

// The menu's own title of a section: "My profile" for the account of someone who manages.
QString menuTitle(const QString& title, const std::optional<Workspace>& workspace);

} // namespace WorkspaceSections

} // namespace kestrin
