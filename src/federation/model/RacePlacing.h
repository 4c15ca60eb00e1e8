#pragma once

#include "federation/model/FederationRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The race placing model behind the insights race tab and the placing chart: one season's races
// in chart order, the discipline codes offered, the chart points with their line segments, the
// pointer hit test and the selected race. Pure functions; nothing is stored.
namespace kestrin {

// One point of the placing chart.
struct InsightRacePoint {
    FederationRace race;
    QDateTime date;                // midnight UTC of the race day
    std::optional<double> placing; // 1 … 9998; none for an unclassified result
    int segment = 0;               // points of one unbroken run share a segment

    // The race's id, date and discipline (as received) joined by "|".
    QString id() const;
};

// One candidate of the hit test, in plot-area coordinates.
struct RacePlacingHitTarget {
    QString id;
    double x = 0;
    std::optional<double> y; // none: unclassified, or not placeable on the chart
};

// The chart's selection: the race pinned by a click or the picker, and the race under the
// pointer.
struct RacePlacingSelection {
    std::optional<QString> pinnedID;
    std::optional<QString> hoverID;

    // The hovered point, else the pinned one, else the last; none for no points.
    std::optional<InsightRacePoint> selected(const QList<InsightRacePoint>& points) const;
};

// The race day of a strict "yyyy-MM-dd" text (it must format back to the same text) as midnight
// UTC; none otherwise.
std::optional<QDateTime> insightRaceDate(const QString& text);

// The discipline code of a race name: trimmed; "alpine combined", "combined" and "ac" in any
// case give "AC", other names their race code.
QString insightRaceDiscipline(const QString& discipline);

// The races with a strict date in the season that starts in `seasonStart`, sorted by date, id
// and discipline text (stable).
QList<FederationRace> insightSeasonRaces(const QList<FederationRace>& races, int seasonStart);

// The distinct (text::same), non-empty discipline codes of the races, ascending.
QStringList insightRaceDisciplines(const QList<FederationRace>& races);

// The chart points of the races whose code is `discipline` (text::same), in the given order. An
// undatable race gives no point but breaks the line; an unclassified one gives a point without
// placing that starts the next segment.
QList<InsightRacePoint> insightRacePoints(const QList<FederationRace>& races,
                                          const QString& discipline);

// The id of the target nearest to the pointer: the horizontally nearest (within 0.000001),
// among them those with a placing, then the vertically nearest, then the smallest id. None when
// the pointer is not finite or no target has a finite position.
std::optional<QString> nearestRacePlacingID(double x, double y,
                                            const QList<RacePlacingHitTarget>& targets);

} // namespace kestrin
