#pragma once

#include "federation/model/FederationRecords.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kestrin {

// The federation data loaded for one athlete of the team: the official races,
// the published points lists that name the athlete (in the service's order) and
// the text of a failed or impossible load (empty after a load that succeeded;
// the coverage note while the history grows).
struct TeamRaceData {
    QList<FederationRace> races;
    QList<FederationPointsList> lists;
    QString error;
};

// The dashboard's federation data, by the athlete's user id.
using TeamRaceTable = QHash<QString, TeamRaceData>;

} // namespace kestrin
