/*
 * Formats a double in fixed notation through std::to_chars, which does not depend on the locale,
 * with printf's handling of negative digits, nan and inf.
 */
#include "insights/model/Decimal.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace kestrin {

QString fixedDecimal(double value, int digits) {
    if (digits < 0)
        digits = 6;
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // The integral part of a double has at most 309 digits.
    std::vector<char> buffer(size_t(digits) + 320);
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, digits);
    // to_chars writes only ASCII, so the Latin-1 conversion is exact.
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

} // namespace kestrin
