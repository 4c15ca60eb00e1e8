#include "client/FinishedLaps.h"

#include "client/Text.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

bool isFinishedLap(const Lap& lap) {
    return lap.time && std::isfinite(*lap.time) && *lap.time > 0 &&
           text::same(lap.status, QStringLiteral("Finished"));
}

qsizetype finishedLaps(const Recording& recording) {
    return std::count_if(recording.laps.cbegin(), recording.laps.cend(), isFinishedLap);
}

std::optional<double> bestFinishedLap(const Recording& recording) {
    std::optional<double> best;
    for (const auto& lap : recording.laps) {
        if (isFinishedLap(lap) && (!best || *lap.time < *best))
            best = *lap.time;
    }
    return best;
}

} // namespace kestrin
