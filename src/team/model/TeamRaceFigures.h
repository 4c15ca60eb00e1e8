#pragma once

#include "client/Profile.h"
#include "team/model/TeamRaceData.h"
#include "team/model/TeamStanding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

// What the boards read of one athlete's federation data for one season: the federation and the
// discipline codes of the athlete's age class, the classified placings (of every discipline and
// per code) and the points per code.
struct AthleteRaceFigures {
    std::optional<QString> federation;
    QStringList codes;
    QList<double> placings;
    QHash<QString, QList<double>> placingsByCode;
    QHash<QString, TeamStanding> points;
};

// An athlete's figures, worked out once per entry of the federation data: a board that follows a
// growing table asks again for every athlete on each page, and only the athletes whose entry was
// written anew (or whose profile or season changed, or a minute passed: the class follows the
// date) are read again. Main thread only.
class TeamRaceFigures {
public:
    // The figures of `athlete` in the season that starts in `year`, from its entry (none: no data).
    AthleteRaceFigures of(const Profile& athlete, const TeamRaceData* entry, int year);
    void clear() { kept.clear(); }

private:
    struct Kept {
        Profile athlete;
        int year = 0;
        qint64 minute = 0;
        bool present = false;
        // The entry the figures were read from: kept, so that its lists stay alive and a list
        // made later cannot take their place in memory.
        TeamRaceData entry;
        AthleteRaceFigures figures;
    };
    QHash<QString, Kept> kept;
};

// The figures of an athlete read anew, without keeping them.
AthleteRaceFigures athleteRaceFigures(const Profile& athlete, const TeamRaceData* entry, int year);

// The same entry, not merely an equal one: the loader writes every entry anew, and copies of one
// share its lists.
bool sameRaceEntry(const TeamRaceData& a, const TeamRaceData& b);

} // namespace kestrin
