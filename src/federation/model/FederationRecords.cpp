#include "federation/model/FederationRecords.h"

#include "client/Text.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace kestrin {

namespace {

using json::field;

const auto raceFields = std::make_tuple(
    field("id", &FederationRace::id), field("date", &FederationRace::date),
    field("venue", &FederationRace::venue), field("discipline", &FederationRace::discipline),
    field("category", &FederationRace::category), field("placing", &FederationRace::placing),
    field("url", &FederationRace::url), field("time", &FederationRace::time),
    field("racePoints", &FederationRace::racePoints),
    field("rankingPoints", &FederationRace::rankingPoints),
    field("federation", &FederationRace::federation),
    field("athleteCode", &FederationRace::athleteCode));

const auto resultsFields = std::make_tuple(
    field("races", &FederationResults::races), field("seasons", &FederationResults::seasons),
    field("profileUrl", &FederationResults::profileUrl),
    field("coverage", &FederationResults::coverage),
    field("fetchedAt", &FederationResults::fetchedAt),
    field("cumulative", &FederationResults::cumulative),
    field("nextCursor", &FederationResults::nextCursor),
    field("nextRaceCursor", &FederationResults::nextRaceCursor),
    field("checked", &FederationResults::checked), field("total", &FederationResults::total),
    field("unavailable", &FederationResults::unavailable),
    field("complete", &FederationResults::complete),
    field("unverifiedRaceIds", &FederationResults::unverifiedRaceIds));

const auto listFields = std::make_tuple(field("label", &FederationPointsList::label),
                                        field("url", &FederationPointsList::url),
                                        field("points", &FederationPointsList::points),
                                        field("federation", &FederationPointsList::federation),
                                        field("validFrom", &FederationPointsList::validFrom),
                                        field("validTo", &FederationPointsList::validTo));

const auto pointsFields = std::make_tuple(field("lists", &FederationPoints::lists));

// The identity of a result across pages. The three texts are kept apart (not joined by a
// separator), so that an id holding "|" cannot make two different results one; canonically
// equivalent texts are the same key.
QStringList mergeKey(const FederationRace& race) {
    const auto form = QString::NormalizationForm_C;
    return {race.id.normalized(form), race.date.normalized(form), race.discipline.normalized(form)};
}

bool newerFirst(const FederationRace& a, const FederationRace& b) {
    if (const int order = text::compare(a.date, b.date))
        return order > 0;
    if (const int order = text::compare(a.id, b.id))
        return order > 0;
    return text::compare(a.discipline, b.discipline) > 0;
}

} // namespace

KESTRIN_RECORD_DECODER(FederationRace, raceFields)
KESTRIN_RECORD_DECODER(FederationResults, resultsFields)
KESTRIN_RECORD_DECODER(FederationPointsList, listFields)
KESTRIN_RECORD_DECODER(FederationPoints, pointsFields)

QList<FederationRace> mergeFederationRacePage(const QList<FederationRace>& races,
                                              const FederationResults& page) {
    QList<FederationRace> kept;
    QHash<QStringList, qsizetype> positions;
    const auto take = [&](const FederationRace& race) {
        const auto key = mergeKey(race);
        const auto found = positions.constFind(key);
        if (found != positions.cend()) {
            kept[*found] = race;
            return;
        }
        positions.insert(key, kept.size());
        kept.append(race);
    };
    if (!page.cumulative.value_or(false)) {
        for (const auto& race : races)
            take(race);
    }
    for (const auto& race : page.races)
        take(race);
    std::sort(kept.begin(), kept.end(), newerFirst);
    return kept;
}

} // namespace kestrin
