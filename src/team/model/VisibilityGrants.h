#pragma once

#include <QtGlobal>

#include <optional>

// The times of temporary teammate visibility grants, as the service sends them.
namespace kestrin {

// The earliest and latest instants a grant can show: the first and the last millisecond of the
// years 1 and 9999, UTC.
inline constexpr qint64 earliestGrantMillis = -62135596800000;
inline constexpr qint64 latestGrantMillis = 253402300799999;

// A grant's time (milliseconds since 1970, a floating-point number) as whole milliseconds,
// truncated toward zero and held within the years 1 to 9999; none for a value that is no number.
std::optional<qint64> grantMillis(double millis);

} // namespace kestrin
