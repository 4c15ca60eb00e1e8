/*
 * Ranks the team's athletes on the federation points boards and by best placing, and keeps those
 * rankings current as the race table fills. TeamRanking holds its standings in a sorted list plus
 * a map from member position to standing, so one athlete can be taken out and put back by binary
 * search. setInputs rebuilds everything when the members, season or day differ from the last call;
 * otherwise, like setEntry, it reads again only the athletes whose entry is not the very one it
 * kept. Figures come through a TeamRaceFigures cache, and the boards' federations and codes are
 * fixed at the full rebuild.
 */
#include "team/model/TeamRaceRankings.h"

#include "client/Formats.h"
#include "client/Text.h"
#include "platform/Clock.h"

#include <algorithm>

namespace kestrin {

namespace {

// The order of these arrays is the order of the boards and of their cells.
const QString raceRankingsFederations[] = {QStringLiteral("FISI"), QStringLiteral("FIS")};
const QString raceRankingsCodes[] = {QStringLiteral("SL"), QStringLiteral("GS"),
                                     QStringLiteral("SG"), QStringLiteral("DH")};

} // namespace

bool TeamRanking::before(const Ranked& a, const Ranked& b) const {
    if (a.standing.value != b.standing.value)
        return descending ? a.standing.value > b.standing.value
                          : a.standing.value < b.standing.value;
    if (text::precedes(a.standing.member.name, b.standing.member.name))
        return true;
    if (text::precedes(b.standing.member.name, a.standing.member.name))
        return false;
    // The member position breaks the last tie, which makes the order total, so lower_bound in
    // set() lands on the exact element.
    return a.position < b.position;
}

void TeamRanking::assign(const QList<std::pair<qsizetype, TeamStanding>>& standings) {
    ranked.clear();
    held.clear();
    ranked.reserve(standings.size());
    for (const auto& [position, standing] : standings) {
        ranked.append({standing, position});
        held.insert(position, standing);
    }
    // Places are unique, so the order is total.
    std::sort(ranked.begin(), ranked.end(),
              [this](const Ranked& a, const Ranked& b) { return before(a, b); });
}

void TeamRanking::set(qsizetype position, const std::optional<TeamStanding>& standing) {
    const auto order = [this](const Ranked& a, const Ranked& b) {
        return before(a, b);
    };
    if (const auto previous = held.constFind(position); previous != held.cend()) {
        // An unchanged standing leaves the list untouched.
        if (standing && *previous == *standing)
            return;
        const Ranked was{*previous, position};
        // Searches with the old standing, since the element is sorted by what it held, not by the
        // new value.
        const auto at = std::lower_bound(ranked.begin(), ranked.end(), was, order);
        if (at != ranked.end() && at->position == position)
            ranked.erase(at);
        held.erase(previous);
    }
    if (!standing)
        return;
    const Ranked made{*standing, position};
    // upper_bound keeps the list sorted without a full sort: one binary search and one insertion.
    ranked.insert(std::upper_bound(ranked.begin(), ranked.end(), made, order), made);
    held.insert(position, *standing);
}

QList<TeamStanding> TeamRanking::first(qsizetype count) const {
    // A negative count gives all, and a count past the end is cut down: first(3) with two ranked
    // gives two.
    const qsizetype size = count < 0 ? ranked.size() : std::min(count, ranked.size());
    QList<TeamStanding> standings;
    standings.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        standings.append(ranked.at(i).standing);
    return standings;
}

std::optional<QStringList> TeamRaceRankings::setInputs(const QList<Profile>& members, int year,
                                                       const TeamRaceTable& data) {
    const auto entryOf = [&data](const Profile& athlete) -> const TeamRaceData* {
        const auto found = data.constFind(athlete.user_id);
        return found == data.cend() ? nullptr : &*found;
    };
    // A class, and with it a federation and its codes, follows the day.
    const QString today = dayString(Clock::now());
    // The quick path needs the same members in the same order, the same season and the same day;
    // anything else ranks everyone anew.
    if (ready && year == season && today == day && members == athletes) {
        QStringList changed;
        qsizetype last = -1;
        for (qsizetype i = 0; i < athletes.size(); ++i) {
            const TeamRaceData* entry = entryOf(athletes.at(i));
            const Athlete& was = kept.at(i);
            // The entry is the one ranked: the same presence and, when present, the same shared
            // lists.
            if (was.loaded == (entry != nullptr) && (!entry || sameRaceEntry(was.entry, *entry)))
                continue;
            read(i, entry);
            changed.append(athletes.at(i).user_id);
            last = i;
        }
        // A table emptied or replaced moves most athletes: everyone is ranked at once then.
        if (changed.size() == 1)
            rank(last);
        else if (changed.size() > 1)
            rankAll();
        return changed;
    }

    ready = true;
    athletes = members;
    season = year;
    day = today;
    positions.clear();
    repeated = false;
    kept = QList<Athlete>(athletes.size());
    for (qsizetype i = 0; i < athletes.size(); ++i) {
        // Only the first place of a repeated user id goes into `positions`; `repeated` tells
        // setEntry to scan on past it.
        if (positions.contains(athletes.at(i).user_id))
            repeated = true;
        else
            positions.insert(athletes.at(i).user_id, i);
        read(i, entryOf(athletes.at(i)));
    }
    // Federation and codes come from the profile and season, not from the entry, so this shape
    // stays valid on the quick path, which only swaps entries.
    shape.clear();
    for (const QString& federation : raceRankingsFederations) {
        bool any = false;
        QStringList counted;
        for (const Athlete& athlete : std::as_const(kept)) {
            if (athlete.figures.federation != federation)
                continue;
            any = true;
            // A board's codes are those counted for any of its athletes, in the fixed order SL,
            // GS, SG, DH.
            counted += athlete.figures.codes;
        }
        if (!any)
            continue;
        Board board{federation, {}, {}};
        for (const QString& code : raceRankingsCodes) {
            if (!counted.contains(code))
                continue;
            board.codes.append(code);
            // FISI cells rank descending (highest points first), FIS cells ascending.
            board.cells.append(TeamRanking(federation == QStringLiteral("FISI")));
        }
        shape.append(std::move(board));
    }
    rankAll();
    // None means every athlete was ranked anew.
    return std::nullopt;
}

// Everyone at once: each ranking is sorted once rather than grown an athlete at a time.
void TeamRaceRankings::rankAll() {
    for (Board& board : shape) {
        for (qsizetype c = 0; c < board.codes.size(); ++c) {
            QList<std::pair<qsizetype, TeamStanding>> standings;
            for (qsizetype i = 0; i < athletes.size(); ++i) {
                if (auto standing = pointsOf(i, board.federation, board.codes.at(c)))
                    standings.append({i, std::move(*standing)});
            }
            board.cells[c].assign(standings);
        }
    }
    QList<std::pair<qsizetype, TeamStanding>> placings;
    for (qsizetype i = 0; i < athletes.size(); ++i) {
        if (auto standing = bestOf(i))
            placings.append({i, std::move(*standing)});
    }
    bestPlacings.assign(placings);
}

bool TeamRaceRankings::setEntry(const QString& userId, const TeamRaceData* entry) {
    // A user id not in view returns false at once.
    const qsizetype first = position(userId);
    if (first < 0)
        return false;
    // Every place of the athlete, should the members name one twice.
    const qsizetype last = repeated ? athletes.size() - 1 : first;
    bool changed = false;
    for (qsizetype i = first; i <= last; ++i) {
        // Only with repeated members does the scan go past the first place, skipping other users.
        if (athletes.at(i).user_id != userId)
            continue;
        const Athlete& was = kept.at(i);
        if (was.loaded == (entry != nullptr) && (!entry || sameRaceEntry(was.entry, *entry)))
            continue;
        read(i, entry);
        rank(i);
        changed = true;
    }
    return changed;
}

void TeamRaceRankings::read(qsizetype position, const TeamRaceData* entry) {
    Athlete& athlete = kept[position];
    athlete.loaded = entry != nullptr;
    // The entry is copied so its shared lists stay alive; the identity checks in sameRaceEntry
    // compare against this copy.
    athlete.entry = entry ? *entry : TeamRaceData{};
    athlete.figures = known.of(athletes.at(position), entry, season);
}

std::optional<TeamStanding> TeamRaceRankings::pointsOf(qsizetype position,
                                                       const QString& federation,
                                                       const QString& code) const {
    // Points count on the board of the athlete's federation, once its data has come.
    const Athlete& athlete = kept.at(position);
    // An athlete without loaded data, or of another federation, has no place in this cell.
    if (!athlete.loaded || athlete.figures.federation != federation)
        return std::nullopt;
    const auto points = athlete.figures.points.constFind(code);
    if (points == athlete.figures.points.cend())
        return std::nullopt;
    return *points;
}

std::optional<TeamStanding> TeamRaceRankings::bestOf(qsizetype position) const {
    const QList<double>& placings = kept.at(position).figures.placings;
    if (placings.isEmpty())
        return std::nullopt;
    return TeamStanding{athletes.at(position),
                        *std::min_element(placings.cbegin(), placings.cend()), QString(),
                        QString()};
}

void TeamRaceRankings::rank(qsizetype position) {
    for (Board& board : shape) {
        for (qsizetype i = 0; i < board.codes.size(); ++i)
            board.cells[i].set(position, pointsOf(position, board.federation, board.codes.at(i)));
    }
    bestPlacings.set(position, bestOf(position));
}

QList<BoardCells> TeamRaceRankings::boards(qsizetype limit) const {
    QList<BoardCells> made;
    for (const Board& board : shape) {
        BoardCells cells{board.federation, {}};
        for (qsizetype i = 0; i < board.codes.size(); ++i)
            cells.cells.append({board.codes.at(i), board.cells.at(i).first(limit)});
        made.append(std::move(cells));
    }
    return made;
}

QList<TeamStanding> TeamRaceRankings::cell(const QString& federation, const QString& code,
                                           qsizetype limit) const {
    for (const Board& board : shape) {
        if (board.federation != federation)
            continue;
        const qsizetype at = board.codes.indexOf(code);
        // A federation without a board, or a code its board lacks, gives an empty list.
        return at < 0 ? QList<TeamStanding>() : board.cells.at(at).first(limit);
    }
    return {};
}

QList<TeamStanding> bestResults(const QList<Profile>& members, const TeamRaceTable& raceData,
                                int year) {
    TeamRaceRankings rankings;
    // A throwaway ranking for a single read: nothing is kept between calls.
    rankings.setInputs(members, year, raceData);
    return rankings.best();
}

QList<BoardCells> boardCells(const QList<Profile>& members, const TeamRaceTable& raceData,
                             int year) {
    TeamRaceRankings rankings;
    rankings.setInputs(members, year, raceData);
    return rankings.boards();
}

} // namespace kestrin
