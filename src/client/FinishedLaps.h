#pragma once

#include "client/Recording.h"

#include <optional>

// The finished-lap rule that every count and ranking of laps shares.
namespace kestrin {

// A finished lap: status exactly "Finished" and a time that is finite and greater than 0.
bool isFinishedLap(const Lap& lap);
// The number of finished laps of a recording.
qsizetype finishedLaps(const Recording& recording);
// The smallest finished time of a recording; none without a finished lap.
std::optional<double> bestFinishedLap(const Recording& recording);

} // namespace kestrin
