// A federation answer (a results page or the points lists), then what the client derives from it:
// the merge into the races already held, each race's placing and official link.

#include "FuzzInput.h"

#include "federation/model/FederationRecords.h"
#include "federation/model/FederationRules.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto page = json::decodeOrNothing<FederationResults>(input)) {
        const auto races = mergeFederationRacePage({}, *page);
        mergeFederationRacePage(races, *page);
        for (const auto& race : page->races) {
            classifiedRacePlacing(race.placing);
            officialRaceURL(race.url);
        }
        if (page->profileUrl)
            officialRaceURL(*page->profileUrl);
    }
    if (const auto points = json::decodeOrNothing<FederationPoints>(input)) {
        for (const auto& list : points->lists)
            officialRaceURL(list.url);
    }
    return 0;
}
