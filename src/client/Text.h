#pragma once

#include <QString>

namespace kestrin::text {

// User-perceived characters (extended grapheme clusters): an accented letter or an emoji counts
// once, as does a CR LF pair.
qsizetype characterCount(const QString& text);
// `count` user-perceived characters from the one at `from` (fewer at the end of the text).
QString characters(const QString& text, qsizetype from, qsizetype count);

// Canonical equivalence, and the order of Unicode scalar values of the NFC forms. For the ASCII
// ids, days and times of the service these are byte equality and byte order.
int compare(const QString& a, const QString& b); // < 0, 0 or > 0
inline bool same(const QString& a, const QString& b) {
    return compare(a, b) == 0;
}
inline bool precedes(const QString& a, const QString& b) {
    return compare(a, b) < 0;
}

} // namespace kestrin::text
