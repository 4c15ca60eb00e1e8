#pragma once

#include "client/Profile.h"
#include "team/model/TeamRaceData.h"
#include "team/model/TeamRaceFigures.h"
#include "team/model/TeamStanding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrin {

// Standings kept in the boards' order while athletes come, change and go: by value (ascending,
// or descending), equal values by name (plain text order), equal names in the members' order,
// the order a stable sort of the members gives. An athlete is known by its place among the
// members.
class TeamRanking {
public:
    explicit TeamRanking(bool descending = false) : descending(descending) {}

    // Every standing at once, by the athletes' places: sorted once.
    void assign(const QList<std::pair<qsizetype, TeamStanding>>& standings);
    // The standing of the athlete at `position`; none takes the athlete out.
    void set(qsizetype position, const std::optional<TeamStanding>& standing);
    // The first `count` standings (all for -1).
    QList<TeamStanding> first(qsizetype count = -1) const;

private:
    struct Ranked {
        TeamStanding standing;
        qsizetype position;
    };
    bool descending;
    QList<Ranked> ranked;
    QHash<qsizetype, TeamStanding> held;

    bool before(const Ranked& a, const Ranked& b) const;
};

// One cell of a points board, and a board: a federation with a cell for each of its codes.
struct BoardCell {
    QString code;
    QList<TeamStanding> standings;
};
struct BoardCells {
    QString federation;
    QList<BoardCell> cells;
};

// What the boards rank of the athletes in view, kept while the federation data grows: every
// athlete's figures, the standings of each points board cell and the best placings. An entry
// written anew moves that athlete alone; other athletes or another season (or another day, which
// may change a class) rank everyone anew. Main thread only.
class TeamRaceRankings {
public:
    // The athletes in view in the dashboard's order, the season that starts in `year` and the
    // federation data. Returns the ids of the athletes ranked anew because their entry is not the
    // one ranked (written anew, new or gone), or none when everyone was.
    std::optional<QStringList> setInputs(const QList<Profile>& members, int year,
                                         const TeamRaceTable& data);
    // One athlete's entry (none: the athlete has no data). Whether the athlete is in view and
    // its entry was not the one ranked.
    bool setEntry(const QString& userId, const TeamRaceData* entry);

    const QList<Profile>& members() const { return athletes; }
    int year() const { return season; }
    // The athlete's place among the members; -1 for an athlete not in view.
    qsizetype position(const QString& userId) const { return positions.value(userId, -1); }
    const AthleteRaceFigures& figures(qsizetype position) const {
        return kept.at(position).figures;
    }
    // The athlete's entry; null without one.
    const TeamRaceData* entry(qsizetype position) const {
        return kept.at(position).loaded ? &kept.at(position).entry : nullptr;
    }

    // Each federation with athletes in view ("FISI" first) and, for each discipline code that
    // counts for one of them, its standings: FIS ascending, FISI descending, equal points by name.
    // The first `limit` of each cell (all for -1).
    QList<BoardCells> boards(qsizetype limit = -1) const;
    // One cell's standings, the first `limit`; none for a cell the boards do not have.
    QList<TeamStanding> cell(const QString& federation, const QString& code,
                             qsizetype limit = -1) const;
    // Each athlete's best classified placing of the season, by placing and equal placings by
    // name; athletes without one are left out. The first `limit` (all for -1).
    QList<TeamStanding> best(qsizetype limit = -1) const { return bestPlacings.first(limit); }

private:
    struct Athlete {
        bool loaded = false;
        TeamRaceData entry;
        AthleteRaceFigures figures;
    };
    struct Board {
        QString federation;
        QStringList codes;
        QList<TeamRanking> cells;
    };

    bool ready = false;
    QList<Profile> athletes;
    int season = 0;
    QString day;
    // Each athlete's first place; `repeated` when the members name an athlete twice.
    QHash<QString, qsizetype> positions;
    bool repeated = false;
    QList<Athlete> kept;
    QList<Board> shape;
    TeamRanking bestPlacings;
    // Read again only for an entry written anew (or another profile, season or minute).
    TeamRaceFigures known;

    void read(qsizetype position, const TeamRaceData* entry);
    // What the athlete at `position` stands with in a cell of a board, and its best placing.
    std::optional<TeamStanding> pointsOf(qsizetype position, const QString& federation,
                                         const QString& code) const;
    std::optional<TeamStanding> bestOf(qsizetype position) const;
    void rank(qsizetype position);
    void rankAll();
};

// Each athlete's best classified placing of the season, as TeamRaceRankings::best() gives it.
QList<TeamStanding> bestResults(const QList<Profile>& members, const TeamRaceTable& raceData,
                                int year);
// Every board in one pass over the athletes, as TeamRaceRankings::boards() gives them: each
// federation of boardFederations() with, for each of its codes of boardDisciplines(), what
// boardStandings() gives.
QList<BoardCells> boardCells(const QList<Profile>& members, const TeamRaceTable& raceData,
                             int year);

} // namespace kestrin
