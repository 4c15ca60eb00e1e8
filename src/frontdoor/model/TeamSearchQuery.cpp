/*
 * Percent-encodes the team search text one character at a time and appends it to the search
 * endpoint. Unicode letters, marks and numbers stay as typed. Every other character becomes
 * uppercase %XX escapes of its UTF-8 bytes. A surrogate without its partner makes the whole result
 * empty.
 */
#include "frontdoor/model/TeamSearchQuery.h"

#include "client/Endpoints.h"

#include <QChar>

namespace kestrin {

namespace {

bool staysAsTyped(char32_t codePoint) {
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

QString encodedTeamQuery(const QString& query) {
    QString encoded;
    // Three units per input unit is the length of a single escape such as "%20".
    encoded.reserve(query.size() * 3);
    for (qsizetype i = 0; i < query.size(); ++i) {
        const QChar unit = query.at(i);
        char32_t codePoint = unit.unicode();
        qsizetype units = 1;
        if (unit.isHighSurrogate()) {
            if (i + 1 >= query.size() || !query.at(i + 1).isLowSurrogate())
                return {};
            // A surrogate pair is judged as one code point, so its category is the whole
            // character's. Adding units − 1 to i lets the loop's ++i step over the low half.
            codePoint = QChar::surrogateToUcs4(unit, query.at(i + 1));
            units = 2;
        } else if (unit.isLowSurrogate()) {
            return {};
        }
        const QString character = query.mid(i, units);
        i += units - 1;
        if (staysAsTyped(codePoint)) {
            encoded += character;
            continue;
        }
        // For example, " " becomes "%20", "&" becomes "%26" and "€" becomes "%E2%82%AC", while "é"
        // stays as it is. toUpper makes the hex digits uppercase, and "%" is unchanged by it.
        for (const char byte : character.toUtf8())
            encoded +=
                QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

QString teamSearchPath(const QString& query) {
    return endpoints::teamSearch + encodedTeamQuery(query);
}

} // namespace kestrin
