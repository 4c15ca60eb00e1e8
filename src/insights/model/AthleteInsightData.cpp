/*
 * Decodes the insights document from JSON. A table maps each key to its member of
 * AthleteInsightData, and KESTRIN_RECORD_DECODER builds the Decoder of the type from that table.
 */
#include "insights/model/AthleteInsightData.h"

namespace kestrin {

namespace {
using json::field;
// Each entry pairs a JSON key with the member it fills. A member left out of this table is never
// read from the document.
const auto documentFields = std::make_tuple(
    field("sessions", &AthleteInsightData::sessions), field("months", &AthleteInsightData::months),
    field("focus", &AthleteInsightData::focus),
    field("weeklyTraining", &AthleteInsightData::weeklyTraining),
    field("source", &AthleteInsightData::source), field("races", &AthleteInsightData::races),
    field("raceError", &AthleteInsightData::raceError),
    field("raceCoverage", &AthleteInsightData::raceCoverage),
    field("routineGuide", &AthleteInsightData::routineGuide),
    field("asOf", &AthleteInsightData::asOf),
    field("raceProfile", &AthleteInsightData::raceProfile));
} // namespace

KESTRIN_RECORD_DECODER(AthleteInsightData, documentFields)

} // namespace kestrin
