// A federation answer (a results page or the points lists), then what the client derives from it:
// the merge into the races already held (folded page by page as the history pager does, it gives
// what one merge gives), each race's placing and official link.

#include "FuzzInput.h"

#include "federation/model/FederationRecords.h"
#include "federation/model/FederationRules.h"

#include <algorithm>

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto page = json::decodeOrNothing<FederationResults>(input)) {
        const auto races = mergeFederationRacePage({}, *page);
        mergeFederationRacePage(races, *page);
        // Folded into what a merge made, a page gives what one merge of both gives.
        const auto folded = foldFederationRacePage(races, FederationResults(*page));
        FederationResults both = *page;
        both.races = races + page->races;
        both.cumulative = true;
        const auto whole = mergeFederationRacePage({}, both);
        const auto same = [](const FederationRace& a, const FederationRace& b) {
            return a.id == b.id && a.date == b.date && a.discipline == b.discipline &&
                   a.placing == b.placing && a.venue == b.venue && a.url == b.url;
        };
        if (!page->cumulative.value_or(false) &&
            !std::equal(folded.cbegin(), folded.cend(), whole.cbegin(), whole.cend(), same))
            __builtin_trap();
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
