#include "federation/model/FederationRules.h"

#include "client/Formats.h"
#include "client/Text.h"

#include <BuildConfig.h>

#include <QRegularExpression>

#include <limits>

namespace kestrin {

namespace {

// The classes that belong to FIS; the other age classes belong to FISI.
bool isFISClass(const QString& ageClass) {
    return ageClass == categories.at(5) || ageClass == categories.at(6);
}

QString classOfAge(qint64 age) {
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

// A whole decimal number of ASCII digits with an optional sign; nothing otherwise.
std::optional<qint64> readYear(const QString& text) {
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        at = 1;
    }
    if (at == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0'); // at most four characters: no overflow
    }
    return negative ? -value : value;
}

std::optional<qint64> birthYearOf(const Profile& profile) {
    if (profile.birth_year)
        return profile.birth_year;
    if (!profile.birth_date || profile.birth_date->isEmpty())
        return std::nullopt;
    return readYear(text::characters(*profile.birth_date, 0, 4));
}

// The season end year minus the birth year, held at the limits of 64 bits instead of wrapping:
// a birth year far in the past is a very old athlete, one far in the future a very young one.
qint64 ageIn(int seasonEnd, qint64 birthYear) {
    qint64 age = 0;
    if (__builtin_sub_overflow(qint64(seasonEnd), birthYear, &age))
        return birthYear < 0 ? std::numeric_limits<qint64>::max()
                             : std::numeric_limits<qint64>::min();
    return age;
}

} // namespace

std::optional<QString> federationSource(const Profile& profile, int seasonEnd,
                                        const QDateTime& now) {
    const QString category = profile.competition_category.value_or(QString());
    const int currentSeasonEnd = season(dayString(now)) + 1;
    QString ageClass = category;
    if (category.isEmpty() || seasonEnd < currentSeasonEnd) {
        if (const auto birthYear = birthYearOf(profile))
            ageClass = classOfAge(ageIn(seasonEnd, *birthYear));
    }
    if (isFISClass(ageClass))
        return fisCode;
    if (categories.contains(ageClass))
        return fisiCode;
    return std::nullopt;
}

std::optional<double> classifiedRacePlacing(const std::optional<QString>& placing) {
    if (!placing)
        return std::nullopt;
    const QString digits = placing->trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, qint64(10), &value) ||
            __builtin_add_overflow(value, qint64(c.unicode() - u'0'), &value))
            return std::nullopt;
    }
    if (value < 1 || value > 9998)
        return std::nullopt;
    return double(value);
}

const QStringList& officialWebDomains() {
    static const QStringList domains{QString::fromUtf8(build::fisDomain),
                                     QString::fromUtf8(build::fisiDomain)};
    return domains;
}

std::optional<QUrl> officialRaceURL(const QString& link, const QStringList& domains) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // QUrl lower-cases the scheme and host and decodes the host: read both as written.
    static const QString prefix = QStringLiteral("https://");
    if (!link.startsWith(prefix) || url.scheme() != u"https")
        return std::nullopt;
    QString authority = link.mid(prefix.size());
    const qsizetype authorityEnd = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (authorityEnd >= 0)
        authority.truncate(authorityEnd);
    QString host = authority.mid(authority.lastIndexOf(u'@') + 1);
    if (!host.startsWith(u'[')) {
        const qsizetype port = host.lastIndexOf(u':');
        if (port >= 0)
            host.truncate(port);
    }
    if (host.isEmpty() || host != url.host(QUrl::FullyEncoded))
        return std::nullopt;
    for (const auto& domain : domains) {
        if (domain.isEmpty())
            continue;
        if (host == domain || host.endsWith(u'.' + domain))
            return url;
    }
    return std::nullopt;
}

} // namespace kestrin
