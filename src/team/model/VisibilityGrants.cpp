#include "team/model/VisibilityGrants.h"

#include <cmath>

namespace kestrin {

std::optional<qint64> grantMillis(double millis) {
    if (std::isnan(millis))
        return std::nullopt;
    // Compared as doubles before the cast: a value outside qint64 has no defined conversion.
    if (millis <= double(earliestGrantMillis))
        return earliestGrantMillis;
    if (millis >= double(latestGrantMillis))
        return latestGrantMillis;
    return qint64(std::trunc(millis));
}

} // namespace kestrin
