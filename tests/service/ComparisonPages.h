#pragma once

#include "StandIn.h"
#include "insights/model/PerformanceScope.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>

#include <optional>

// Generated season comparisons for the stand-in: chains of pages of 60 athletes each. Every page
// is a whole comparison (the service sends the newest state; the client keeps only the last page)
// with the coverage growing page by page; page i + 1 is linked as the scope's path with the extra
// item "page=i+2", which the scope accepts since unknown items are not compared.
namespace kestrin::test {

struct ComparisonChain {
    PerformanceScope scope;
    int pages = 1;
    int athletesPerPage = 60;
    // The names of athletes the service knows, by id; every other athlete gets a made-up name.
    QHash<QString, QString> names;

    // Page `index` (0-based) of the chain.
    QJsonObject page(int index) const;
    // The path that asks for page `index`: the scope's own path for the first.
    QString pagePath(int index) const;
};

// The scope and page (0-based) that a comparison request target asks for; nothing when it is not
// a comparison request with a season.
struct ComparisonRequest {
    PerformanceScope scope;
    int page = 0;
};
std::optional<ComparisonRequest> parseComparisonTarget(const QByteArray& target);

// Answers "/api/performance-comparison" for any scope with a chain of `pages` pages; 400 for a
// request it cannot read, 404 past the chain's end.
Handler comparisonHandler(int pages, int athletesPerPage = 60);

} // namespace kestrin::test
