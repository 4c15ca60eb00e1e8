#include "client/AgeClass.h"

#include "client/Formats.h"
#include "client/Text.h"

#include <algorithm>
#include <limits>

namespace kestrin {

qint64 seasonAge(qint64 seasonEnd, qint64 birthYear) {
    qint64 age = 0;
    if (!__builtin_sub_overflow(seasonEnd, birthYear, &age))
        return age;
    // Only a birth year far below the season end overflows upwards, and the reverse.
    return birthYear < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

QString ageClass(qint64 age) {
    if (age <= 8)
        return categories.at(0);
    if (age <= 10)
        return categories.at(1);
    if (age <= 12)
        return categories.at(2);
    if (age <= 14)
        return categories.at(3);
    if (age <= 16)
        return categories.at(4);
    if (age <= 21)
        return categories.at(5);
    return categories.at(6);
}

std::optional<qint64> birthYear(const Profile& profile) {
    if (profile.birth_year)
        return profile.birth_year;
    if (!profile.birth_date)
        return std::nullopt;
    const QString& date = *profile.birth_date;
    // ASCII up to the fifth unit: each of the first four units is one character.
    const bool ascii =
        std::all_of(date.cbegin(), date.cbegin() + std::min<qsizetype>(date.size(), 5),
                    [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
    const QString digits = ascii ? date.left(4) : text::characters(date, 0, 4);
    qsizetype i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-')) {
        negative = digits[i] == u'-';
        ++i;
    }
    if (i == digits.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace kestrin
