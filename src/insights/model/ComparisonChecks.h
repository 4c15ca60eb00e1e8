#pragma once

#include "client/TextKey.h"
#include "insights/model/PerformanceComparison.h"
#include "insights/model/PerformanceScope.h"

#include <QString>

#include <optional>

// What a comparison run verifies before it shows a page, and the messages of its own failures
// (English; screens translate them through the catalog).
namespace kestrin::comparison {

inline const QString repeatedPath =
    QString::fromUtf8(LKey("The comparison could not finish loading. Please retry."));
inline const QString seasonMismatch =
    QString::fromUtf8(LKey("The comparison response does not match the selected season."));
inline const QString athleteMismatch =
    QString::fromUtf8(LKey("Comparison data does not match the selected athletes."));
inline const QString unverifiedContinuation =
    QString::fromUtf8(LKey("The comparison continuation could not be verified."));

// The first failed check of a page, or nothing when it may be shown. `runScope` is the scope the
// run started with, `currentScope` the one the screen's filters give now; the page must answer
// that same scope (version 1, its season, discipline and mode, "shared" standing for none) and,
// when athletes were chosen, hold exactly those athletes in both rankings.
std::optional<QString> pageProblem(const PerformanceComparison& page,
                                   const PerformanceScope& runScope,
                                   const PerformanceScope& currentScope);

} // namespace kestrin::comparison
