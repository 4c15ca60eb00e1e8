#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The shared formats and form rules: the day key and season every date filter is built on, the
// duration and season-label texts (lap times and points: NumberFormats.h), the discipline codes,
// the fixed web addresses, the age classes, the sign-up age rule and the account-export check. All
// are safe to call from any thread.
namespace kestrin {

// The production service origin and the website's password-reset page, fixed at build time.
const QUrl& productionOrigin();
const QUrl& accountRecoveryURL();

// The seven age classes, youngest first: the order of every list of age classes.
inline const QStringList categories = {QStringLiteral("Super Baby"), QStringLiteral("Baby"),
                                       QStringLiteral("Cuccioli"),   QStringLiteral("Ragazzi"),
                                       QStringLiteral("Allievi"),    QStringLiteral("Giovani"),
                                       QStringLiteral("Senior")};

// The local calendar day of an instant as "yyyy-MM-dd" (current time zone, Gregorian, ASCII
// digits whatever the locale).
QString dayString(const QDateTime& instant);

// The season of a day key as its start year: a season runs from July to June.
int season(const QString& day);

// Minutes as "1h 35m"; "—" for a value that is not finite or does not fit 64 bits.
QString duration(double minutes);

// The label "2024/25" of the season that starts in `year`: the year, "/" and the last two
// characters of the following year (one character when that year has only one).
QString teamSeasonLabel(int year);

// The code "SL", "GS", "SG" or "DH" of a discipline name, matched on its lower-cased text without
// trimming; any other name comes back upper-cased.
QString raceCode(const QString& discipline);

// The message that stops a sign-up by the age rule, or none.
std::optional<QString> signupAgeError(const QJsonObject& fields, const QDateTime& now);

// The export bytes unchanged when they are an account export of `owner`; else throws APIError.
QByteArray validatedAccountExport(const QByteArray& bytes, const QString& owner);

// Every word's first letter in upper case and its other letters in lower case ("team leader"
// gives "Team Leader"), as roles and statuses are shown.
QString capitalizedWords(const QString& text);

} // namespace kestrin
