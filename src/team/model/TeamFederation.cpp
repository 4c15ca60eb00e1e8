/*
 * Turns each athlete's fetched federation data into the dashboard's standings. teamFederation
 * decides whether an athlete counts under FIS, FISI or neither for a season; teamPoints then reads
 * FIS points from the season's points list, or FISI points from the best classified race. The
 * board functions filter and order athletes by those results, and all of them share
 * teamFederation's per-minute, thread-local cache. teamLoadNote joins a points failure with the
 * history's note.
 */
#include "team/model/TeamFederation.h"

#include "client/Formats.h"
#include "client/NameOrder.h"
#include "client/NumberFormats.h"
#include "client/Text.h"
#include "federation/model/FederationRules.h"
#include "federation/model/RaceHistory.h"
#include "platform/Clock.h"
#include "team/model/TeamRules.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace kestrin {

namespace {

// Points count only when present, finite and not negative: NaN, infinity or -1 give no standing.
bool usable(const std::optional<double>& points) {
    return points && std::isfinite(*points) && *points >= 0;
}

// Upper case, without the spaces and tabs around it (line breaks stay).
QString federationCode(const QString& code) {
    const QString upper = code.toUpper();
    qsizetype from = 0;
    qsizetype to = upper.size();
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    // Only spaces and tabs are trimmed, unlike QString::trimmed: " ab\n " becomes "AB\n".
    while (from < to && blank(upper[from]))
        ++from;
    while (to > from && blank(upper[to - 1]))
        --to;
    return upper.mid(from, to - from);
}

std::optional<TeamStanding> fisPoints(const Profile& athlete, const TeamRaceData& data, int year,
                                      const QString& code) {
    const QString label = teamSeasonLabel(year);
    // Only the first list that is FIS or has no federation, and whose label contains the season's
    // label, is read; a later matching list is ignored even when the first lacks this discipline.
    const auto list = std::find_if(data.lists.cbegin(), data.lists.cend(), [&](const auto& list) {
        return (!list.federation || text::same(*list.federation, fisCode)) &&
               list.label.contains(label);
    });
    if (list == data.lists.cend())
        return std::nullopt;
    const auto value = list->points.constFind(code);
    if (value == list->points.cend() || !usable(*value))
        return std::nullopt;
    return TeamStanding{athlete, **value, fisCode, list->url};
}

std::optional<TeamStanding> fisiPoints(const Profile& athlete, const TeamRaceData& data, int year,
                                       const QString& code) {
    const QString own = federationCode(athlete.fisi_code.value_or(QString()));
    if (own.isEmpty())
        return std::nullopt;
    const FederationRace* best = nullptr;
    for (const auto& race : data.races) {
        // A race counts only if it is FISI, is this athlete's, falls in the season, is in this
        // discipline, has a classified placing and has usable points.
        if (!race.federation || !text::same(*race.federation, fisiCode) || !race.athleteCode ||
            !text::same(race.athleteCode->toUpper(), own) || season(race.date) != year ||
            !text::same(raceCode(race.discipline), code) || !classifiedRacePlacing(race.placing) ||
            !usable(race.rankingPoints))
            continue;
        // Highest points; equal points to the later day; equal in both, the first
        // in the data.
        if (!best || *race.rankingPoints > *best->rankingPoints ||
            (*race.rankingPoints == *best->rankingPoints &&
             text::compare(race.date, best->date) > 0))
            best = &race;
    }
    if (!best)
        return std::nullopt;
    return TeamStanding{athlete, *best->rankingPoints, fisiCode, best->url};
}

bool byValueThenName(const TeamStanding& a, const TeamStanding& b, bool descending) {
    // Equal values fall back to the name in both directions, so names read ascending among equal
    // points.
    if (a.value != b.value)
        return descending ? a.value > b.value : a.value < b.value;
    return text::precedes(a.member.name, b.member.name);
}

} // namespace

std::optional<QString> federationPointsPath(const QString& fisId) {
    // An empty id, or one with broken UTF-16, gets no path; the loader then writes the
    // no-linked-profile note instead of sending a request.
    if (fisId.isEmpty() || !fisId.isValidUtf16())
        return std::nullopt;
    return fisPointsPath(fisId);
}

// The boards ask for every athlete's federation once per discipline, and the rule reads the local
// date each time: the answers are kept for the minute they were worked out in (the day, and so
// the current season, changes only at a whole minute), by what the rule reads of the profile.
std::optional<QString> teamFederation(const Profile& athlete, int year) {
    // Both caches are per thread, so each thread keeps its own minute and answers.
    thread_local qint64 minute = std::numeric_limits<qint64>::min();
    thread_local QHash<QString, std::optional<QString>> known;
    const QDateTime now = Clock::now();
    const qint64 millis = now.toMSecsSinceEpoch();
    // Division rounds toward zero, so negative times are floored by hand: -1 ms and -60000 ms both
    // fall in minute -1, and -60001 ms in minute -2.
    const qint64 at = millis >= 0 ? millis / 60000 : -((-millis + 59999) / 60000);
    // The cache is dropped at each new minute, and also once it holds more than 4096 answers.
    if (at != minute || known.size() > 4096) {
        known.clear();
        minute = at;
    }
    // The key holds the year and the listed profile fields, with "-" for each absent one; the c
    // and d prefixes keep a present value from reading as absent.
    const QString key =
        QString::number(year) + u'|' +
        (athlete.competition_category ? u'c' + *athlete.competition_category
                                      : QStringLiteral("-")) +
        u'|' + (athlete.birth_year ? QString::number(*athlete.birth_year) : QStringLiteral("-")) +
        u'|' + (athlete.birth_date ? u'd' + *athlete.birth_date : QStringLiteral("-"));
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    // The rule is asked with year + 1, clamped so that a year of INT_MAX does not overflow.
    const auto source =
        federationSource(athlete, int(std::min<qint64>(qint64(year) + 1, INT_MAX)), now);
    known.insert(key, source);
    return source;
}

std::optional<TeamStanding> teamPoints(const Profile& athlete, const TeamRaceData* data, int year,
                                       const QString& code) {
    // Only disciplines of the athlete's age class for the season carry points; a missing entry
    // gives none.
    if (!data || !teamDisciplines(teamCategory(athlete, year)).contains(code))
        return std::nullopt;
    const auto federation = teamFederation(athlete, year);
    if (federation == fisCode)
        return fisPoints(athlete, *data, year, code);
    if (federation == fisiCode)
        return fisiPoints(athlete, *data, year, code);
    return std::nullopt;
}

QList<double> teamPlacings(const TeamRaceData* data, int year, const std::optional<QString>& code) {
    QList<double> placings;
    if (!data)
        return placings;
    for (const auto& race : data->races) {
        // With no code, every discipline of the season counts; unclassified placings are left out.
        if (season(race.date) != year || (code && !text::same(raceCode(race.discipline), *code)))
            continue;
        if (const auto placing = classifiedRacePlacing(race.placing))
            placings.append(*placing);
    }
    return placings;
}

QStringList boardFederations(const QList<Profile>& members, int year) {
    QStringList federations;
    // FISI is listed before FIS whenever both have an athlete.
    for (const auto& federation : {fisiCode, fisCode}) {
        if (std::any_of(members.cbegin(), members.cend(), [&](const Profile& member) {
                return teamFederation(member, year) == federation;
            }))
            federations.append(federation);
    }
    return federations;
}

QStringList boardDisciplines(const QList<Profile>& members, int year, const QString& federation) {
    QStringList counted;
    for (const auto& member : members) {
        if (teamFederation(member, year) == federation)
            counted += teamDisciplines(teamCategory(member, year));
    }
    QStringList codes;
    // The codes come out in this fixed order, each once, whatever the order of the members.
    for (const auto& code :
         {QStringLiteral("SL"), QStringLiteral("GS"), QStringLiteral("SG"), QStringLiteral("DH")}) {
        if (counted.contains(code))
            codes.append(code);
    }
    return codes;
}

QList<TeamStanding> boardStandings(const QList<Profile>& members, const TeamRaceTable& raceData,
                                   int year, const QString& federation, const QString& code) {
    QList<TeamStanding> standings;
    for (const auto& member : members) {
        const auto entry = raceData.constFind(member.user_id);
        const auto standing =
            teamPoints(member, entry == raceData.cend() ? nullptr : &*entry, year, code);
        if (standing && text::same(standing->source, federation))
            standings.append(*standing);
    }
    // FISI points rank highest first and FIS points lowest first; stable_sort keeps member order
    // where both value and name tie.
    const bool descending = federation == fisiCode;
    std::stable_sort(
        standings.begin(), standings.end(),
        [descending](const auto& a, const auto& b) { return byValueThenName(a, b, descending); });
    return standings;
}

QList<Profile> missingFISRecords(const QList<Profile>& members, int year) {
    QList<Profile> missing;
    for (const auto& member : members) {
        // Only athletes counted under FIS whose FIS id is absent or empty are returned.
        if (teamFederation(member, year) == fisCode && member.fis_id.value_or(QString()).isEmpty())
            missing.append(member);
    }
    return missing;
}

QList<Profile> standingsAthletes(const QList<Profile>& members, int year, const QString& code) {
    QList<Profile> eligible;
    for (const auto& member : members) {
        if (teamDisciplines(teamCategory(member, year)).contains(code))
            eligible.append(member);
    }
    return eligible;
}

QStringList standingsClasses(const QList<Profile>& athletes, int year) {
    QStringList present;
    for (const auto& athlete : athletes)
        present.append(teamCategory(athlete, year));
    QStringList classes;
    // Classes come out in the order of categories, each once, not in the athletes' order.
    for (const auto& ageClass : categories) {
        if (present.contains(ageClass))
            classes.append(ageClass);
    }
    return classes;
}

QList<Profile> standingsByName(const QList<Profile>& athletes) {
    QList<Profile> sorted = athletes;
    const NameOrder order;
    std::stable_sort(sorted.begin(), sorted.end(), [&order](const Profile& a, const Profile& b) {
        // Equal names fall back to the user id, so the result does not depend on the input order.
        if (const int c = order.compare(a.name, b.name))
            return c < 0;
        return text::precedes(a.user_id, b.user_id);
    });
    return sorted;
}

QString placingMean(const QList<double>& placings, const QLocale& locale) {
    // With no placings a dash is shown instead of dividing by zero; [3, 4] gives 3.5, to one
    // decimal.
    if (placings.isEmpty())
        return QStringLiteral("—");
    double sum = 0;
    for (const double placing : placings)
        sum += placing;
    return decimal(sum / double(placings.size()), 1, locale);
}

QString teamLoadNote(const QString& pointsFailure, const std::optional<QString>& historyNote) {
    const QString note = historyNote.value_or(QString());
    // With no points failure the history note stands alone; failure "X" with note "X" or no note
    // gives "X"; with note "Y" it gives "X · Y".
    if (pointsFailure.isEmpty())
        return note;
    if (note.isEmpty() || note == pointsFailure)
        return pointsFailure;
    return pointsFailure + QStringLiteral(" · ") + note;
}

} // namespace kestrin
