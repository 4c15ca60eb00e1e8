/*
 * Works out one athlete's federation, class codes, classified placings and points for a season,
 * and caches the result by user id. TeamRaceFigures::of reuses the cached figures only while the
 * season, the minute, whether there is an entry, that entry's identity and the profile all match;
 * otherwise it computes them again and replaces the cached ones.
 */
#include "team/model/TeamRaceFigures.h"

#include "client/Formats.h"
#include "client/Text.h"
#include "federation/model/FederationRules.h"
#include "platform/Clock.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamRules.h"

namespace kestrin {

// Compares the lists' data pointers and sizes, not their contents: a copy of the same entry shares
// its storage and passes, while an entry written anew with equal content fails.
bool sameRaceEntry(const TeamRaceData& a, const TeamRaceData& b) {
    return a.races.constData() == b.races.constData() && a.races.size() == b.races.size() &&
           a.lists.constData() == b.lists.constData() && a.lists.size() == b.lists.size() &&
           a.error == b.error;
}

AthleteRaceFigures athleteRaceFigures(const Profile& athlete, const TeamRaceData* entry, int year) {
    AthleteRaceFigures figures;
    figures.federation = teamFederation(athlete, year);
    figures.codes = teamDisciplines(teamCategory(athlete, year));
    if (!entry)
        return figures;
    // teamPlacings() of every discipline and of each code, in one pass over the races.
    const QString codes[] = {QStringLiteral("SL"), QStringLiteral("GS"), QStringLiteral("SG"),
                             QStringLiteral("DH")};
    // Every code gets a list, empty when there are no races, so a lookup of SL, GS, SG or DH
    // always finds one.
    for (const QString& code : codes)
        figures.placingsByCode.insert(code, {});
    for (const auto& race : entry->races) {
        // Races outside the season are skipped, and placings that are not classified drop out
        // below.
        if (season(race.date) != year)
            continue;
        const auto placing = classifiedRacePlacing(race.placing);
        if (!placing)
            continue;
        figures.placings.append(*placing);
        const QString raced = raceCode(race.discipline);
        for (const QString& code : codes) {
            if (text::same(raced, code))
                figures.placingsByCode[code].append(*placing);
        }
    }
    // Points count only in the codes of the athlete's class.
    for (const QString& code : std::as_const(figures.codes)) {
        if (const auto points = teamPoints(athlete, entry, year, code))
            figures.points.insert(code, *points);
    }
    return figures;
}

AthleteRaceFigures TeamRaceFigures::of(const Profile& athlete, const TeamRaceData* entry,
                                       int year) {
    // An athlete's class and federation follow the date: figures are kept within the minute.
    const qint64 minute = Clock::now().toMSecsSinceEpoch() / 60000;
    const auto found = kept.find(athlete.user_id);
    // The entry is checked by identity, not equality, so a table rewritten with the same data
    // still counts as new.
    if (found != kept.end() && found->year == year && found->minute == minute &&
        found->present == (entry != nullptr) && (!entry || sameRaceEntry(found->entry, *entry)) &&
        found->athlete == athlete)
        return found->figures;
    Kept made{athlete,
              year,
              minute,
              entry != nullptr,
              entry ? *entry : TeamRaceData{},
              athleteRaceFigures(athlete, entry, year)};
    // Moved in: an entry's races are not copied again.
    return kept.emplace(athlete.user_id, std::move(made))->figures;
}

} // namespace kestrin
