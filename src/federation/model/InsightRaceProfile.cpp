/*
 * Decodes an insights race profile from its four JSON keys. It picks the athlete's federation code
 * for a season by running federationSource over a Profile built from the record's fields, so the
 * decision follows the same rules as the screens.
 */
#include "federation/model/InsightRaceProfile.h"

#include "client/Profile.h"
#include "federation/model/FederationRules.h"

namespace kestrin {

namespace {
using json::field;
const auto profileFields = std::make_tuple(
    field("birthYear", &InsightRaceProfile::birthYear),
    field("competitionCategory", &InsightRaceProfile::competitionCategory),
    field("fisId", &InsightRaceProfile::fisId), field("fisiCode", &InsightRaceProfile::fisiCode));
} // namespace

KESTRIN_RECORD_DECODER(InsightRaceProfile, profileFields)

std::optional<QString> InsightRaceProfile::identifier(int seasonStart, const QDateTime& now) const {
    // Only the birth year can give the age class: the profile carries no birth date.
    Profile profile;
    profile.requested_role = Role::athlete;
    profile.role = QStringLiteral("athlete");
    profile.competition_category = competitionCategory;
    profile.birth_year = birthYear;
    profile.fis_id = fisId;
    profile.fisi_code = fisiCode;
    // federationSource takes the season's end year, so seasonStart 2025 is passed as 2026.
    const auto source = federationSource(profile, seasonStart + 1, now);
    if (!source)
        return std::nullopt;
    // FISI uses fisiCode, and FIS uses fisId. A code that is missing or only blanks gives nothing.
    const auto code = *source == u"FISI" ? fisiCode : fisId;
    if (!code)
        return std::nullopt;
    const QString trimmed = code->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace kestrin
