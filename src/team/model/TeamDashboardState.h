#pragma once

#include "client/Workspace.h"

#include <QList>
#include <QString>

// The rules of the team dashboard's own state: the seasons it offers, what reloads its federation
// data, when the roster shows and which tab a section of the window opens.
namespace kestrin {

// The seasons of the season menu, newest first: 2019 up to the current season, and every season of
// a visible recording or a planned session; none of 0 or less.
QList<int> dashboardYears(const Workspace& workspace);

// The key of a federation load: the user, the team, the season, the age class filter, the tab, the
// reload count and every member's ids and age class. A change of it reloads the federation data;
// the category filter and the name search are not part of it.
QString federationRequestKey(const Workspace& workspace, int year, const QString& age,
                             const QString& tab, int retry);
// That key without the members: a change of it loads the whole team again, a change of the
// members alone fetches only the athletes it changed.
QString federationLoadHead(const Workspace& workspace, int year, const QString& age,
                           const QString& tab, int retry);

// Whether the roster shows: not for a team account while every age class is in view.
bool dashboardShowsRoster(const Workspace& workspace, const QString& age);

// The tab a section of the workspace window opens: "Athletes" for "Athletes" and "Team tools",
// "Overview" for "Overview" and "Categories", else the current tab.
QString dashboardTab(const QString& section, const QString& current);

} // namespace kestrin
