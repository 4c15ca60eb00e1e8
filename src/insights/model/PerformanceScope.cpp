#include "insights/model/PerformanceScope.h"

#include "client/NumberFormats.h"
#include "client/Text.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrin {

namespace {

const QString comparisonPath = QStringLiteral("/api/performance-comparison");
constexpr qsizetype longestCandidate = 16384;

// Unreserved characters and "," stay as they are; everything else, "+" included, is escaped, so
// that every text the filters hold comes back unchanged through accepts().
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral(",")));
}

// What a query may carry literally (RFC 3986): unreserved, sub-delimiters, ":", "@", "/", "?"
// and "%" for escapes. "+" never gets here; accepts() has turned it into "%20".
bool queryCharacter(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    return QStringView(u"-._~!$&'()*+,;=:@/?%").contains(c);
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// The text of a query part with its escapes decoded; nothing for a broken escape or bytes that
// are not UTF-8.
std::optional<QString> percentDecoded(QStringView part) {
    QByteArray bytes;
    bytes.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        if (c != u'%') {
            bytes.append(char(c)); // ASCII only: checked before
            continue;
        }
        if (i + 2 >= part.size())
            return std::nullopt;
        const int high = hexDigit(part[i + 1].unicode());
        const int low = hexDigit(part[i + 2].unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

struct QueryItem {
    QString name;
    std::optional<QString> value; // none: the item has no "="
};

std::optional<QList<QueryItem>> queryItems(QStringView query) {
    QList<QueryItem> items;
    if (query.isEmpty())
        return items;
    for (const QStringView item : query.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const auto name = percentDecoded(equals < 0 ? item : item.left(equals));
        if (!name)
            return std::nullopt;
        QueryItem parsed{*name, std::nullopt};
        if (equals >= 0) {
            parsed.value = percentDecoded(item.mid(equals + 1));
            if (!parsed.value)
                return std::nullopt;
        }
        items.append(std::move(parsed));
    }
    return items;
}

// Unicode scalar order, which is not UTF-16 code unit order above U+D7FF.
bool scalarLess(const QString& a, const QString& b) {
    const auto x = a.toUcs4();
    const auto y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace

QString sortedAthleteList(const QStringList& ids) {
    QStringList sorted = ids;
    std::stable_sort(sorted.begin(), sorted.end(), scalarLess);
    return sorted.join(u',');
}

QString PerformanceScope::path() const {
    QStringList items{QStringLiteral("season=") + QString::number(season)};
    if (ageClass != allClasses)
        items.append(QStringLiteral("ageClass=") + encoded(ageClass));
    if (category != allCategories)
        items.append(QStringLiteral("category=") + encoded(category));
    if (discipline != allDisciplines)
        items.append(QStringLiteral("discipline=") + encoded(discipline));
    if (!athleteIds.isEmpty())
        items.append(QStringLiteral("athletes=") + encoded(sortedAthleteList(athleteIds)));
    if (mode)
        items.append(QStringLiteral("mode=") + encoded(*mode));
    return comparisonPath + u'?' + items.join(u'&');
}

bool PerformanceScope::accepts(const QString& candidate) const {
    const QString prefix = comparisonPath + u'?';
    if (!candidate.startsWith(prefix))
        return false;
    // A user-perceived character is at least one UTF-16 unit, so only longer texts need counting.
    if (candidate.size() > longestCandidate && text::characterCount(candidate) > longestCandidate)
        return false;
    if (candidate.contains(u'\\'))
        return false;
    QString text = candidate;
    text.replace(u'+', QStringLiteral("%20"));

    // The prefix fixes the path and rules out a scheme, a host and a user; what follows the
    // first "?" is the query, up to a fragment, which is refused even when empty.
    if (text.contains(u'#'))
        return false;
    const QStringView query = QStringView(text).mid(prefix.size());
    if (!std::all_of(query.begin(), query.end(), queryCharacter))
        return false;
    const auto items = queryItems(query);
    if (!items)
        return false;

    const auto find = [&](QStringView name) -> std::optional<QueryItem> {
        std::optional<QueryItem> found;
        for (const auto& item : *items) {
            if (item.name == name)
                found = item;
        }
        return found;
    };
    for (const QStringView name :
         {u"season", u"ageClass", u"category", u"discipline", u"athletes", u"mode"}) {
        const auto count = std::count_if(items->begin(), items->end(),
                                         [&](const QueryItem& item) { return item.name == name; });
        if (count > 1)
            return false;
    }
    const auto valueOr = [&](QStringView name, const QString& fallback) {
        const auto item = find(name);
        return item && item->value ? *item->value : fallback;
    };

    const auto seasonItem = find(u"season");
    if (!seasonItem || !seasonItem->value || *seasonItem->value != QString::number(season))
        return false;
    if (valueOr(u"ageClass", allClasses) != ageClass)
        return false;
    if (valueOr(u"category", allCategories) != category)
        return false;
    if (valueOr(u"discipline", allDisciplines) != discipline)
        return false;
    if (valueOr(u"athletes", QString()) != sortedAthleteList(athleteIds))
        return false;
    return valueOr(u"mode", sharedMode) == mode.value_or(sharedMode);
}

QString performanceNumber(std::optional<double> value, const QString& suffix, int digits,
                          const QLocale& locale) {
    if (!value || !std::isfinite(*value))
        return QStringLiteral("—");
    return decimal(*value, digits, locale) + suffix;
}

} // namespace kestrin
