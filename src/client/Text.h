#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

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

// What groups service text: texts that are the same() have one key (for a hash or a set). Show
// the text as it came, never its key.
QString key(const QString& text);
// Each text once, canonically equivalent ones as the first of them, in precedes() order.
QStringList distinct(const QStringList& texts);
// Whether `texts` holds one that is the same() as `text`.
bool contains(const QStringList& texts, const QString& text);
// Whether `part` occurs in `text`, letter case and the Unicode form aside (a search field).
bool containsFolded(const QString& text, const QString& part);

// UTF-8 as it is. QString::fromUtf8 drops a byte order mark (U+FEFF) at the start of its input,
// which would change a name or key from the service without a trace.
QString fromUtf8(QByteArrayView bytes);
// Percent-decoding, then fromUtf8.
QString fromPercentEncoding(const QByteArray& bytes);

} // namespace kestrin::text
