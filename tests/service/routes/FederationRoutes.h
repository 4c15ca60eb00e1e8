#pragma once

#include "DemoDates.h"
#include "StandIn.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace kestrin::test {

// The federation answers of the demo service, from a fixture file (fixtures/federation.json):
//   GET /api/fis?athlete=<FIS id>&points=true                 the published points lists
//   GET /api/fis?athlete=<FIS id>&season=<end year>            one season's results
//   GET /api/fisi?athlete=<FISI code>&season=<end year>&history=1&cursor=<c>&raceCursor=<r>
//                                                              one page of the paged history
// The fixture holds, per FISI code and season, its pages in order, each with the "cursor" and
// "raceCursor" it answers; the route strips both before it answers. Other paths give nothing.
// In the demo the family also applies the workspace changes "resolveFis" (the FIS id the fixture's
// "resolve" names for the "athleteId" sent, else for the user; 404 when it names none) and
// "linkFisi" (the "fisiCode" as sent). Sessions are not checked here: the demo service does that
// before it asks this route. The fixture comes with its dates moved by `dates`; the answers the
// route makes up move with them.
std::optional<Reply> federationRoute(const RecordedRequest& request, const QJsonObject& fixture,
                                     const DemoDates& dates = {});

// The fixture file parsed; an empty object when it cannot be read.
QJsonObject loadFederationFixture(const QString& file);

// A stand-in handler over one fixture file (for StandIn::setFallback).
Handler federationRoutes(const QString& file);

} // namespace kestrin::test
