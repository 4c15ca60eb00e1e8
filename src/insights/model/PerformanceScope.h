#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

// The filters of one season comparison: they build the first page's path and decide whether a
// continuation path that the service (or an earlier run) handed over belongs to them.
struct PerformanceScope {
    int season = 0;              // start year; always sent
    QString ageClass;            // an age class, or "All classes"
    QString category;            // a category, or "All categories"
    QString discipline;          // a discipline code, or "All"
    QStringList athleteIds;      // empty: no athlete filter
    std::optional<QString> mode; // "shared" or "averages"; none leaves it unstated

    // "/api/performance-comparison?season=…" with the filters that are not at their defaults,
    // in a fixed order; ids sorted, a space written %20.
    QString path() const;

    // True only for a comparison path of exactly these filters. Never raises.
    bool accepts(const QString& candidate) const;

    // Exact, field by field: the same ids in another order, or no mode against "shared", differ
    // here although they build or accept the same paths.
    bool operator==(const PerformanceScope&) const = default;

    // The defaults that leave a filter out of the path.
    static inline const QString allClasses = QStringLiteral("All classes");
    static inline const QString allCategories = QStringLiteral("All categories");
    static inline const QString allDisciplines = QStringLiteral("All");
    static inline const QString sharedMode = QStringLiteral("shared");
};

// The ids sorted by Unicode scalar value and joined with ",".
QString sortedAthleteList(const QStringList& ids);

// A comparison figure: `value` with `digits` decimals in the language's number form followed by
// `suffix`; "—" alone when there is no value or it is not finite.
QString performanceNumber(std::optional<double> value, const QString& suffix, int digits,
                          const QLocale& locale);

} // namespace kestrin
