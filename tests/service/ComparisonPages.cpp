/*
 * Builds paged performance-comparison replies for tests. parseComparisonTarget reads the season,
 * the scope filters, the athletes, the mode and a one-based page from a request target.
 * comparisonHandler turns that into a ComparisonChain, whose page method builds deterministic
 * training and racing rows. Earlier pages report partial coverage with a warning and a next path
 * from pagePath, and the last page loads every athlete. Athlete names come from the chain's table,
 * or else from the fixed name lists.
 */
#include "ComparisonPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace kestrin::test {

namespace {

const QStringList givenNames = {"Anna",    "Luca",   "Giulia",  "Marco",  "Sofia",
                                "Matteo",  "Elena",  "Paolo",   "Chiara", "Davide",
                                "Irene",   "Simone", "Marta",   "Pietro", "Sara",
                                "Tommaso", "Alice",  "Filippo", "Laura",  "Nicolò"};
const QStringList familyNames = {"Rossi",   "Bianchi", "Ferrari", "Colombo", "Ricci",
                                 "Moser",   "Gruber",  "Pichler", "Dallago", "Zanon",
                                 "Fontana", "Rinaldi", "Kofler",  "Hofer",   "Costa"};

// The athletes of the comparison: the chosen ones, each once and sorted, else generated ids.
QStringList athletes(const ComparisonChain& chain) {
    if (!chain.scope.athleteIds.isEmpty()) {
        QStringList ids = chain.scope.athleteIds;
        ids.removeDuplicates();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QStringList ids;
    for (int i = 0; i < chain.athletesPerPage; ++i)
        ids.append(QStringLiteral("athlete-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    return ids;
}

QString nameOf(const ComparisonChain& chain, const QString& id, int i) {
    if (const auto known = chain.names.constFind(id); known != chain.names.constEnd())
        return *known;
    // Without a known name, the given name cycles every 20 indexes and the family index is (i * 7
    // + i / 20) % 15. For i = 21 that is the second given name and family index (147 + 1) % 15 =
    // 13.
    return givenNames[i % givenNames.size()] + u' ' +
           familyNames[(i * 7 + i / givenNames.size()) % familyNames.size()];
}

} // namespace

QString ComparisonChain::pagePath(int index) const {
    // The first page uses the scope path itself, and index 1 appends &page=2; this is the
    // one-based page that parseComparisonTarget turns back into an index.
    return index == 0 ? scope.path() : scope.path() + QStringLiteral("&page=%1").arg(index + 1);
}

QJsonObject ComparisonChain::page(int index) const {
    const QStringList ids = athletes(*this);
    const int total = int(ids.size());
    const bool last = index + 1 >= pages;
    // Earlier pages load a growing share but at least one athlete. With 10 athletes and 4 pages,
    // indexes 0, 1 and 2 load 2, 5 and 7, and the last page loads all 10.
    const int loaded = last ? total : std::max(1, total * (index + 1) / std::max(pages, 1));
    // The averages mode puts everyone in one group; any other mode, or none, alternates athletes
    // between two groups.
    const int groups = scope.mode == u"averages" ? 1 : 2;

    QJsonArray trainingRows;
    QJsonArray racingRows;
    // ranks counts measured athletes per group, so training ranks run 1, 2, … within each group
    // and skip every eleventh athlete (i = 10, 21, …) as well as anyone not yet loaded.
    QList<int> ranks(groups, 0);
    for (int i = 0; i < total; ++i) {
        const int group = i % groups;
        const bool measured = i < loaded && i % 11 != 10; // a few without comparable sessions
        QJsonObject training{
            {"athleteId", ids[i]},
            {"name", nameOf(*this, ids[i], i)},
            {"groupId", QStringLiteral("group-%1").arg(group + 1)},
            {"comparableSessions", measured ? 4 + i % 9 : 0},
            {"consistencySessions", measured ? 3 + i % 7 : 0},
            {"validLaps", measured ? 18 + (i * 5) % 40 : 0},
            {"excludedLaps", measured ? i % 4 : 0},
        };
        if (measured) {
            training["rank"] = ++ranks[group];
            // The page index shifts the mean gap by 0.01 per page, so the same athlete's figure
            // differs from page to page.
            training["meanGapPct"] = 0.4 + i * 0.173 + index * 0.01;
            training["meanGapSeconds"] = 0.2 + i * 0.061;
            training["consistencyPct"] = 1.1 + (i * 37 % 50) / 10.0;
            training["consistencySeconds"] = 0.3 + (i * 13 % 20) / 25.0;
        }
        trainingRows.append(training);

        // Only loaded athletes have shared races, from 2 to 7. For every third athlete, the bool
        // adds one unclassified race.
        const int shared = i < loaded ? 2 + i % 6 : 0;
        const int unclassified = shared > 0 ? i % 3 == 0 : 0;
        QJsonObject racing{
            {"athleteId", ids[i]},
            {"name", nameOf(*this, ids[i], i)},
            {"groupId", QStringLiteral("group-%1").arg(group + 1)},
            {"sharedRaces", shared},
            {"classifiedRaces", shared - unclassified},
            {"unclassifiedRaces", unclassified},
        };
        if (shared - unclassified > 0) {
            // The racing rank comes from position in the group, not from a count, so with two
            // groups i = 4 and i = 5 both get rank 3.
            racing["rank"] = 1 + i / groups;
            racing["meanPeerLossPct"] = (i * 100.0) / total;
            racing["averagePlace"] = 3 + (i * 29 % 400) / 10.0;
        }
        racingRows.append(racing);
    }

    QJsonArray warnings;
    if (!last)
        warnings.append(QStringLiteral("Race results are still loading for some athletes."));
    QJsonObject result{
        {"version", 1},
        {"season", scope.season},
        {"discipline", scope.discipline},
        {"athleteCount", total},
        {"training",
         QJsonObject{{"groups", groups}, {"comparableSessions", 12}, {"rows", trainingRows}}},
        {"racing", QJsonObject{{"groups", groups}, {"sharedRaces", 7}, {"rows", racingRows}}},
        {"coverage", QJsonObject{{"status", last ? "complete" : "partial"},
                                 {"pendingAthletes", total - loaded},
                                 {"loadedAthletes", loaded},
                                 {"totalAthletes", total},
                                 {"warnings", warnings}}},
    };
    // A request without a mode is reported as shared.
    result["mode"] = scope.mode.value_or(QStringLiteral("shared"));
    // Only pages before the last carry next, so the chain ends at the page without it.
    if (!last)
        result["next"] = pagePath(index + 1);
    return result;
}

std::optional<ComparisonRequest> parseComparisonTarget(const QByteArray& target) {
    const QUrl url(QString::fromUtf8(target));
    // Any other path yields no request, which comparisonHandler answers with 400.
    if (url.path() != u"/api/performance-comparison")
        return std::nullopt;
    // "+" stands for a space in these queries; a plus sign comes escaped.
    QString query = url.query(QUrl::FullyEncoded);
    // The replacement is done on the fully encoded query, so an escaped %2B still decodes to a
    // plus sign.
    query.replace(u'+', QStringLiteral("%20"));
    const QUrlQuery items(query);
    const auto value = [&](const QString& name, const QString& fallback) {
        return items.hasQueryItem(name) ? items.queryItemValue(name, QUrl::FullyDecoded) : fallback;
    };
    bool ok = false;
    ComparisonRequest request;
    // A missing or non-numeric season fails the parse.
    request.scope.season = value(QStringLiteral("season"), {}).toInt(&ok);
    if (!ok)
        return std::nullopt;
    // Absent filters fall back to the scope's all-values constants.
    request.scope.ageClass = value(QStringLiteral("ageClass"), PerformanceScope::allClasses);
    request.scope.category = value(QStringLiteral("category"), PerformanceScope::allCategories);
    request.scope.discipline =
        value(QStringLiteral("discipline"), PerformanceScope::allDisciplines);
    const QString ids = value(QStringLiteral("athletes"), {});
    // An empty athletes value leaves athleteIds empty, so page generates ids.
    if (!ids.isEmpty())
        request.scope.athleteIds = ids.split(u',');
    if (items.hasQueryItem(QStringLiteral("mode")))
        request.scope.mode = value(QStringLiteral("mode"), {});
    // The page is one-based in the query and zero-based in the request. A missing, zero, negative
    // or non-numeric page gives index 0.
    request.page = std::max(0, value(QStringLiteral("page"), QStringLiteral("1")).toInt() - 1);
    return request;
}

Handler comparisonHandler(int pages, int athletesPerPage) {
    return [pages, athletesPerPage](const RecordedRequest& received) -> std::optional<Reply> {
        const auto request = parseComparisonTarget(received.target);
        if (!request)
            return Reply::json(QJsonObject{{"message", "Choose a season."}}, 400);
        // Pages past the configured count get a 404. The chain is built fresh for each request
        // from the parsed scope.
        if (request->page >= pages)
            return Reply::json(QJsonObject{{"message", "No such page."}}, 404);
        const ComparisonChain chain{request->scope, pages, athletesPerPage};
        return Reply::json(chain.page(request->page));
    };
}

} // namespace kestrin::test
