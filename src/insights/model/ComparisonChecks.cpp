/*
 * Checks a comparison page against the scope of the run that asked for it, returning the first
 * failed check's message or nothing when the page may be shown.
 */
#include "insights/model/ComparisonChecks.h"

#include <QSet>

namespace kestrin::comparison {

namespace {

// Duplicate ids collapse in the set, so the caller compares row counts separately.
template <class Row> QSet<QString> idsOf(const QList<Row>& rows) {
    QSet<QString> ids;
    for (const auto& row : rows)
        ids.insert(row.athleteId);
    return ids;
}

} // namespace

std::optional<QString> pageProblem(const PerformanceComparison& page,
                                   const PerformanceScope& runScope,
                                   const PerformanceScope& currentScope) {
    const QString shared = PerformanceScope::sharedMode;
    // A missing mode on either side counts as shared, so it matches another missing mode and an
    // explicit shared mode.
    if (!(currentScope == runScope) || page.version != 1 || page.season != runScope.season ||
        page.discipline != runScope.discipline ||
        page.mode.value_or(shared) != runScope.mode.value_or(shared))
        return seasonMismatch;

    if (runScope.athleteIds.isEmpty())
        return std::nullopt;
    const QSet<QString> chosen(runScope.athleteIds.begin(), runScope.athleteIds.end());
    const auto& training = page.training.rows;
    const auto& racing = page.racing.rows;
    // For example, with chosen {a, b} and training rows a, a, the sizes match but the id set {a}
    // differs, giving athleteMismatch. With rows a, b, c the size check fails first.
    if (training.size() != chosen.size() || racing.size() != training.size() ||
        idsOf(training) != chosen || idsOf(racing) != chosen)
        return athleteMismatch;
    return std::nullopt;
}

} // namespace kestrin::comparison
