// The JSON fields of the client's simple answers.

#include "client/AuthResponse.h"
#include "client/Report.h"
#include "client/TeamChoice.h"

namespace kestrin {

namespace {

using json::field;

const auto authFields = std::make_tuple(field("token", &AuthResponse::token));
const auto choiceFields =
    std::make_tuple(field("id", &TeamChoice::id), field("name", &TeamChoice::name),
                    field("location", &TeamChoice::location));
const auto resultsFields = std::make_tuple(field("teams", &TeamResults::teams));
const auto reportFields =
    std::make_tuple(field("role", &Report::role), field("answers", &Report::answers),
                    field("updatedAt", &Report::updatedAt));
const auto responseFields =
    std::make_tuple(field("role", &ReportResponse::role), field("name", &ReportResponse::name),
                    field("report", &ReportResponse::report));

} // namespace

KESTRIN_RECORD_DECODER(AuthResponse, authFields)
KESTRIN_RECORD_DECODER(TeamChoice, choiceFields)
KESTRIN_RECORD_DECODER(TeamResults, resultsFields)
KESTRIN_RECORD_DECODER(Report, reportFields)
KESTRIN_RECORD_DECODER(ReportResponse, responseFields)

} // namespace kestrin
