// The JSON fields of a comparison page. Member names are the field names; std::optional fields
// are optional, all others required.

#include "insights/model/PerformanceComparison.h"

namespace kestrin {

namespace {

using json::field;
using Comparison = PerformanceComparison;

const auto trainingRowFields = std::make_tuple(
    field("athleteId", &Comparison::TrainingRow::athleteId),
    field("name", &Comparison::TrainingRow::name), field("rank", &Comparison::TrainingRow::rank),
    field("groupId", &Comparison::TrainingRow::groupId),
    field("meanGapPct", &Comparison::TrainingRow::meanGapPct),
    field("consistencyPct", &Comparison::TrainingRow::consistencyPct),
    field("consistencySeconds", &Comparison::TrainingRow::consistencySeconds),
    field("comparableSessions", &Comparison::TrainingRow::comparableSessions),
    field("consistencySessions", &Comparison::TrainingRow::consistencySessions),
    field("validLaps", &Comparison::TrainingRow::validLaps),
    field("excludedLaps", &Comparison::TrainingRow::excludedLaps),
    field("meanGapSeconds", &Comparison::TrainingRow::meanGapSeconds));

const auto racingRowFields = std::make_tuple(
    field("athleteId", &Comparison::RacingRow::athleteId),
    field("name", &Comparison::RacingRow::name), field("rank", &Comparison::RacingRow::rank),
    field("groupId", &Comparison::RacingRow::groupId),
    field("meanPeerLossPct", &Comparison::RacingRow::meanPeerLossPct),
    field("averagePlace", &Comparison::RacingRow::averagePlace),
    field("sharedRaces", &Comparison::RacingRow::sharedRaces),
    field("classifiedRaces", &Comparison::RacingRow::classifiedRaces),
    field("unclassifiedRaces", &Comparison::RacingRow::unclassifiedRaces));

const auto trainingFields =
    std::make_tuple(field("groups", &Comparison::Training::groups),
                    field("comparableSessions", &Comparison::Training::comparableSessions),
                    field("rows", &Comparison::Training::rows));

const auto racingFields = std::make_tuple(field("groups", &Comparison::Racing::groups),
                                          field("sharedRaces", &Comparison::Racing::sharedRaces),
                                          field("rows", &Comparison::Racing::rows));

const auto coverageFields =
    std::make_tuple(field("status", &Comparison::Coverage::status),
                    field("pendingAthletes", &Comparison::Coverage::pendingAthletes),
                    field("loadedAthletes", &Comparison::Coverage::loadedAthletes),
                    field("totalAthletes", &Comparison::Coverage::totalAthletes),
                    field("warnings", &Comparison::Coverage::warnings));

const auto comparisonFields = std::make_tuple(
    field("mode", &Comparison::mode), field("version", &Comparison::version),
    field("season", &Comparison::season), field("discipline", &Comparison::discipline),
    field("athleteCount", &Comparison::athleteCount), field("training", &Comparison::training),
    field("racing", &Comparison::racing), field("coverage", &Comparison::coverage),
    field("next", &Comparison::next));

} // namespace

KESTRIN_RECORD_DECODER(PerformanceComparison::TrainingRow, trainingRowFields)
KESTRIN_RECORD_DECODER(PerformanceComparison::RacingRow, racingRowFields)
KESTRIN_RECORD_DECODER(PerformanceComparison::Training, trainingFields)
KESTRIN_RECORD_DECODER(PerformanceComparison::Racing, racingFields)
KESTRIN_RECORD_DECODER(PerformanceComparison::Coverage, coverageFields)
KESTRIN_RECORD_DECODER(PerformanceComparison, comparisonFields)

} // namespace kestrin
