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

} // namespace kestrin
