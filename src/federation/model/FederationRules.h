#pragma once

#include "client/Profile.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The rules that every screen showing official federation data shares, so that they agree: which
// federation keeps an athlete's record in a season, which placings are real ranks, and which links
// are official federation pages.
namespace kestrin {

inline const QString fisCode = QStringLiteral("FIS");
inline const QString fisiCode = QStringLiteral("FISI");

// "FIS" for the two oldest age classes, "FISI" for the five younger ones, nothing when no class
// can be told. The class is the stored competition category for the current season (that of
// `now`) and later ones; otherwise it follows the age in the season (season end year minus birth
// year, from `birth_year` or the first four characters of `birth_date`), and without a birth year
// the stored category again. `seasonEnd` names the season by its end year (2026 for 2025/26).
std::optional<QString> federationSource(const Profile& profile, qint64 seasonEnd,
                                        const QDateTime& now = Clock::now());

// The rank of a classified finish (a whole number 1…9998, blanks around it allowed); nothing for
// a status word, 0, 9999 or more, or anything but ASCII digits.
std::optional<double> classifiedRacePlacing(const std::optional<QString>& placing);

// The two federations' web domains of this build (KESTRIN_FIS_DOMAIN, KESTRIN_FISI_DOMAIN), in the
// order they are tried.
const QStringList& officialWebDomains();

// The link as a URL when it is an "https" page on one of `domains` or a subdomain of it; nothing
// otherwise. The scheme and host are checked as written (not lower-cased or decoded), so a link
// whose host is spelled in capitals, percent escapes or other scripts is refused.
std::optional<QUrl> officialRaceURL(const QString& link,
                                    const QStringList& domains = officialWebDomains());

} // namespace kestrin
