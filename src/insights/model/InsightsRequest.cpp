#include "insights/model/InsightsRequest.h"

#include <QChar>

namespace kestrin {

namespace {

QString encodedAthlete(const QString& id) {
    QString result;
    for (qsizetype i = 0; i < id.size(); ++i) {
        // A lone surrogate reads as U+FFFD, which is escaped like any other symbol.
        char32_t c = id[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < id.size() && id[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(id[i].unicode(), id[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c))
            c = U'\uFFFD';
        // (QString::fromUcs4 would drop a U+FEFF as a byte-order mark.)
        const auto units = QChar::fromUcs4(c);
        const QStringView character = units;
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
            result.append(character);
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        for (const char byte : character.toUtf8()) {
            result.append(u'%');
            result.append(QLatin1Char(hex[uchar(byte) >> 4]));
            result.append(QLatin1Char(hex[uchar(byte) & 0xF]));
        }
    }
    return result;
}

} // namespace

QString insightsPath(const std::optional<QString>& athleteId) {
    const QString path = QStringLiteral("/api/insights");
    if (!athleteId)
        return path;
    return path + QStringLiteral("?athlete=") + encodedAthlete(*athleteId);
}

} // namespace kestrin
