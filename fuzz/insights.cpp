// The insights document of an athlete and a page of the season comparison, strict at every depth;
// and the request path for an athlete's insights, which never gains another query item, a
// fragment or a path, and gives the id back.

#include "FuzzInput.h"

#include "client/Text.h"
#include "insights/model/AthleteInsightData.h"
#include "insights/model/InsightsRequest.h"
#include "insights/model/PerformanceComparison.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    json::decodeOrNothing<AthleteInsightData>(input);
    json::decodeOrNothing<PerformanceComparison>(input);
    const QString id = text::fromUtf8(input);
    fuzz::checkEncodedId(insightsPath(id), QStringLiteral("/api/insights?athlete="), id);
    return 0;
}
