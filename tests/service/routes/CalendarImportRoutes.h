#pragma once

#include "DemoDates.h"
#include "StandIn.h"

#include <QJsonArray>
#include <QString>

#include <optional>

namespace kestrin::test {

// The demo answers of "/api/calendar/import" for the signed-in user, from the fixture
// "calendar-import.json": the context (GET: the user's team, its members and earlier imports;
// JSON null for a user the fixture does not list) and the actions "preview" (the fixture's
// rows, moved to the season asked for), "commit" (rows already imported by the user are skipped
// as duplicates) and "undo". Imports live in memory, shared by every caller of the process; the
// fixture's dates are moved by `dates` (a caller with other dates reads the fixture again).
// Nothing for any other path.
std::optional<Reply> calendarImportRoute(const QString& userId, const RecordedRequest& request,
                                         const DemoDates& dates = {});

// The events that the imports made since the fixture was read and still in place put in the
// user's calendar: the user's personal imports, and the team imports that name the user as a
// recipient (read-only there). The fixture's earlier imports are listed in the context only.
QJsonArray calendarImportEvents(const QString& userId, const DemoDates& dates = {});

// Forgets every change since the fixture was read.
void resetCalendarImports();

} // namespace kestrin::test
