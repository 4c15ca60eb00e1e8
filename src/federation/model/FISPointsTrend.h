#pragma once

#include "federation/model/FederationRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The data of the FIS points trend chart: one observation per published list, oldest first, with
// the list's value for one discipline, its validity dates when they are usable and the line segment
// it belongs to. Pure values, rebuilt from the lists whenever the chart is drawn.
namespace kestrin {

// The range of lists the trend covers: one season (named by its end year), all, or the 12 newest.
class FISPointsScope {
public:
    enum class Kind { season, all, recent };

    static FISPointsScope season(int endYear) { return FISPointsScope(Kind::season, endYear); }
    static FISPointsScope all() { return FISPointsScope(Kind::all, 0); }
    static FISPointsScope recent() { return FISPointsScope(Kind::recent, 0); }

    Kind kind() const { return which; }
    int year() const { return endYear; } // the season's end year; 0 for the other kinds

    // A text form that names the scope ("all", "recent", "season-2025").
    QString key() const;

    bool operator==(const FISPointsScope&) const = default;

private:
    FISPointsScope(Kind kind, int year) : which(kind), endYear(year) {}
    Kind which;
    int endYear;
};

size_t qHash(const FISPointsScope& scope, size_t seed = 0);

// One points list as the chart sees it.
struct FISPointsObservation {
    QString id;    // url|label|n, n counting earlier lists with the same url and label
    int index = 0; // position in the observations, 0 for the oldest
    QString label;
    QString url;
    std::optional<double> value;        // none when the list publishes no usable value
    std::optional<QDateTime> validFrom; // midnight UTC
    std::optional<QDateTime> validTo;   // only with validFrom, and not before it
    int segment = 0;                    // the chart joins only observations of one segment
};

struct FISPointsTrendData {
    // `lists` in the service's order (newest first); `discipline` is the key read in each list's
    // points ("SL", "GS", "SG", "DH", "AC").
    FISPointsTrendData(const QList<FederationPointsList>& lists, const QString& discipline,
                       const FISPointsScope& scope);

    QList<FISPointsObservation> observations; // oldest first
    bool usesDates = false; // some list in the scope has a valid validFrom: place by date
    int totalLists = 0;     // lists given, before the scope

    // The observations drawn as points: with a value and, when dates are used, a validFrom.
    QList<FISPointsObservation> plotted() const;
    int missingValues() const;
    int undatedLists() const;

    // The index of the observation nearest to a list-order position (rounded, clamped).
    std::optional<int> nearestIndex(double position) const;
    // The index of the dated observation nearest in time (the earlier one on a tie).
    std::optional<int> nearestIndex(const QDateTime& instant) const;

    // A "yyyy-MM-dd" day read strictly, as midnight UTC.
    static std::optional<QDateTime> isoDate(const std::optional<QString>& text);
    // The end year of the season a list label names ("2024/25", "2024/2025", "Base list 2025").
    static std::optional<int> seasonEnd(const QString& label);
    // The distinct season end years of the labels, newest first.
    static QList<int> seasons(const QList<FederationPointsList>& lists);
};

} // namespace kestrin
