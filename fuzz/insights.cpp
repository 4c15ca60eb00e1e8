// The insights document of an athlete and a page of the season comparison, strict at every depth.

#include "FuzzInput.h"

#include "insights/model/AthleteInsightData.h"
#include "insights/model/PerformanceComparison.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    json::decodeOrNothing<AthleteInsightData>(input);
    json::decodeOrNothing<PerformanceComparison>(input);
    return 0;
}
