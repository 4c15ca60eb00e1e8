#pragma once

#include <QStringView>
#include <QtGlobal>

namespace kestrin {

// Marks an English text that is translated where it is shown (tables of titles and the like),
// so that the catalog check finds it. The client layer marks its texts too; the state layer's
// catalog translates them.
constexpr const char* LKey(const char* text) {
    return text;
}

// Of the two keys of the words after a count (a noun, "event" or "events"), the one the language
// `code` ("en", "fr"…) reads `count` with: `one` for 1, in French for 0 as well; else `many`.
inline const char* countKey(qint64 count, const char* one, const char* many, QStringView code) {
    return count == 1 || (count == 0 && code == u"fr") ? one : many;
}

// The same for a count written with `decimals` digits after the decimal separator (a number of
// minutes: 0.5, 1.25, also 1.0). Without decimals as above; a count written with a fraction
// reads as `many`, in French as `one` below 2 (0,5 minute, 1,5 minute).
inline const char* decimalCountKey(double count, int decimals, const char* one, const char* many,
                                   QStringView code) {
    if (decimals == 0)
        return count == 1 || (count == 0 && code == u"fr") ? one : many;
    return code == u"fr" && count >= 0 && count < 2 ? one : many;
}

} // namespace kestrin
