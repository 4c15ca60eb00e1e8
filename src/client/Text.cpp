#include "client/Text.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kestrin::text {

namespace {

// Code-unit comparison in code-point order: UTF-16 sorts surrogates (code points above U+FFFF)
// before U+E000…U+FFFF, so those units are shifted before comparing.
int compareScalars(const QString& a, const QString& b) {
    const qsizetype length = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        int x = a.at(i).unicode();
        int y = b.at(i).unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? x - 0x800 : x + 0x2000;
            y = y >= 0xE000 ? y - 0x800 : y + 0x2000;
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString characters(const QString& text, qsizetype from, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < from && start >= 0; ++i)
        start = finder.toNextBoundary();
    if (start < 0)
        return {};
    qsizetype stop = start;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        stop = next;
    }
    return text.mid(start, stop - start);
}

int compare(const QString& a, const QString& b) {
    // Normalisation can only change the outcome around characters beyond ASCII: when the first
    // difference and the character after it are ASCII in both texts, the code units decide.
    const qsizetype length = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < length && a[i] == b[i])
        ++i;
    const auto asciiAt = [](const QString& text, qsizetype at) {
        return at >= text.size() || text[at].unicode() < 0x80;
    };
    if (asciiAt(a, i) && asciiAt(b, i) && asciiAt(a, i + 1) && asciiAt(b, i + 1)) {
        // The first difference decides (or, with none, the lengths).
        if (i == length)
            return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
        return a[i].unicode() < b[i].unicode() ? -1 : 1;
    }
    return compareScalars(a.normalized(QString::NormalizationForm_C),
                          b.normalized(QString::NormalizationForm_C));
}

QString key(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

QStringList distinct(const QStringList& texts) {
    QStringList kept;
    QSet<QString> keys;
    for (const QString& text : texts) {
        const qsizetype before = keys.size();
        keys.insert(key(text));
        if (keys.size() > before)
            kept.append(text);
    }
    std::sort(kept.begin(), kept.end(), precedes); // no two are the same: the order is total
    return kept;
}

bool contains(const QStringList& texts, const QString& text) {
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&text](const QString& each) { return same(each, text); });
}

bool containsFolded(const QString& text, const QString& part) {
    return key(text).contains(key(part), Qt::CaseInsensitive);
}

QString fromUtf8(QByteArrayView bytes) {
    static constexpr QByteArrayView mark("\xEF\xBB\xBF");
    if (!bytes.startsWith(mark))
        return QString::fromUtf8(bytes);
    QString result;
    result.reserve(bytes.size());
    while (bytes.startsWith(mark)) {
        result += QChar(0xFEFF);
        bytes = bytes.sliced(mark.size());
    }
    result += QString::fromUtf8(bytes);
    return result;
}

QString fromPercentEncoding(const QByteArray& bytes) {
    return fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

} // namespace kestrin::text
