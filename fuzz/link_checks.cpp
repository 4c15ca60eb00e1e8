// Text rules that take service data: the comparison's continuation check for a fixed set of
// filters, and the link checks of federation results and team videos.

#include "FuzzInput.h"

#include "client/Text.h"
#include "federation/model/FederationRules.h"
#include "insights/model/PerformanceScope.h"
#include "team/model/TeamRules.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = text::fromUtf8(fuzz::bytes(data, size));
    PerformanceScope scope;
    scope.season = 2026;
    scope.ageClass = QStringLiteral("U16");
    scope.athleteIds = {QStringLiteral("a 1"), QStringLiteral("b&2")};
    scope.mode = PerformanceScope::sharedMode;
    // The path a scope builds is always one it accepts.
    if (!scope.accepts(scope.path()))
        __builtin_trap();
    scope.accepts(text);
    PerformanceScope plain;
    plain.season = 2026;
    plain.accepts(text);
    officialRaceURL(text);
    validTeamVideo(text);
    return 0;
}
