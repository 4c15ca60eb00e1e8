/*
 * Holds the federation rules that screens share. federationSource uses the age class that applies
 * in a season to choose FIS, FISI or nothing. A placing counts as a rank only when it is plain
 * ASCII digits within range. A link counts as official only when its written https host matches
 * the parsed host and lies on a listed domain.
 */
#include "federation/model/FederationRules.h"

#include "client/AgeClass.h"
#include "client/Formats.h"
#include "client/Text.h"

#include <BuildConfig.h>

#include <algorithm>
#include <limits>

namespace kestrin {

namespace {

// The classes that belong to FIS; the other age classes belong to FISI.
bool isFISClass(const QString& ageClass) {
    return ageClass == categories.at(5) || ageClass == categories.at(6);
}

} // namespace

std::optional<QString> federationSource(const Profile& profile, qint64 seasonEnd,
                                        const QDateTime& now) {
    const QString category = profile.competition_category.value_or(QString());
    const int currentSeasonEnd = season(dayString(now)) + 1;
    QString group = category;
    // The stored category applies to the current season and later ones. For an earlier season, or
    // when no category is stored, the age in that season decides when a birth year is known. With
    // now in 2025/26, currentSeasonEnd is 2026, so seasonEnd 2025 takes the age path.
    if (category.isEmpty() || seasonEnd < currentSeasonEnd) {
        if (const auto year = birthYear(profile))
            group = ageClass(seasonAge(seasonEnd, *year));
    }
    if (isFISClass(group))
        return fisCode;
    if (categories.contains(group))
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
        // The overflow checks stop a long digit string from wrapping into range. Such a string
        // gives nothing instead.
        if (__builtin_mul_overflow(value, qint64(10), &value) ||
            __builtin_add_overflow(value, qint64(c.unicode() - u'0'), &value))
            return std::nullopt;
    }
    // For example, " 007 " gives 7, while "0" and "9999" give nothing.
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
    // The authority ends at the first "/", "?" or "#" (each card of a long history asks).
    const auto authorityEnd = std::find_if(authority.cbegin(), authority.cend(), [](QChar c) {
        return c == u'/' || c == u'?' || c == u'#';
    });
    authority.truncate(authorityEnd - authority.cbegin());
    QString host = authority.mid(authority.lastIndexOf(u'@') + 1);
    if (!host.startsWith(u'[')) {
        const qsizetype port = host.lastIndexOf(u':');
        if (port >= 0)
            host.truncate(port);
    }
    // The parsed host would be lower-cased or decoded, so a host written in capitals or escapes
    // differs from it and is refused.
    if (host.isEmpty() || host != url.host(QUrl::FullyEncoded))
        return std::nullopt;
    for (const auto& domain : domains) {
        if (domain.isEmpty())
            continue;
        // The dot is required, so a host that merely ends in the domain's letters does not match.
        if (host == domain || host.endsWith(u'.' + domain))
            return url;
    }
    return std::nullopt;
}

} // namespace kestrin
