/*
 * Builds the points trend from the published lists. Each list gets a stable id, the scope filters
 * the lists, the survivors are reversed to oldest first, and each becomes an observation with its
 * discipline value, strictly parsed dates and a segment number. The chart then draws plotted() and
 * maps a pointer position or a date back to an observation through nearestIndex(). missingValues()
 * and undatedLists() count what it leaves out. seasonEnd() and seasons() read season end years
 * from list labels for the season scope and its picker.
 */
#include "federation/model/FISPointsTrend.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// A missing key, a null entry, a non-finite or a negative value all count as no value, so such a
// list breaks the line instead of plotting a point.
std::optional<double> usableValue(const FederationPointsList& list, const QString& discipline) {
    const auto entry = list.points.constFind(discipline);
    if (entry == list.points.cend() || !entry->has_value())
        return std::nullopt;
    const double value = **entry;
    if (!std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// Points into `lists` without copying; it is valid only while the constructor runs.
struct IdentifiedList {
    const FederationPointsList* list;
    QString id;
};

} // namespace

QString FISPointsScope::key() const {
    switch (which) {
    case Kind::season:
        return QStringLiteral("season-") + QString::number(endYear);
    case Kind::all:
        return QStringLiteral("all");
    case Kind::recent:
        return QStringLiteral("recent");
    }
    // Reached only for a Kind value outside the three named ones.
    return {};
}

// Hashes the same two members that operator== compares, so equal scopes hash equally.
size_t qHash(const FISPointsScope& scope, size_t seed) {
    return qHashMulti(seed, int(scope.kind()), scope.year());
}

FISPointsTrendData::FISPointsTrendData(const QList<FederationPointsList>& lists,
                                       const QString& discipline, const FISPointsScope& scope)
    : totalLists(int(lists.size())) {
    QList<IdentifiedList> identified;
    QHash<QString, int> counts;
    for (const auto& list : lists) {
        // Lists sharing url and label are numbered in the service's order: two lists "u|L" become
        // "u|L|0" (the newer) and "u|L|1".
        const QString key = list.url + u'|' + list.label;
        int& count = counts[key];
        identified.append({&list, key + u'|' + QString::number(count)});
        ++count;
    }

    QList<IdentifiedList> kept;
    switch (scope.kind()) {
    case FISPointsScope::Kind::season:
        for (const auto& item : identified) {
            // A label naming no season never matches, since an empty optional never equals a year.
            if (seasonEnd(item.list->label) == scope.year())
                kept.append(item);
        }
        break;
    case FISPointsScope::Kind::recent:
        // The service lists newest first, so these are the 12 newest; mid copes with fewer.
        kept = identified.mid(0, 12);
        break;
    case FISPointsScope::Kind::all:
        kept = identified;
        break;
    }
    // From here on the lists run oldest first, the order of index and segment.
    std::reverse(kept.begin(), kept.end());

    // When no kept list has a parsable validFrom, the lists are placed by order and dates play no
    // part in segments or plotting.
    usesDates = std::any_of(kept.cbegin(), kept.cend(), [](const IdentifiedList& item) {
        return isoDate(item.list->validFrom).has_value();
    });

    int segment = 0;
    std::optional<QDateTime> lastDate;
    for (int i = 0; i < kept.size(); ++i) {
        const auto& list = *kept.at(i).list;
        FISPointsObservation observation;
        observation.id = kept.at(i).id;
        observation.index = i;
        observation.label = list.label;
        observation.url = list.url;
        observation.value = usableValue(list, discipline);
        observation.validFrom = isoDate(list.validFrom);
        if (observation.validFrom) {
            const auto to = isoDate(list.validTo);
            if (to && *to >= *observation.validFrom)
                observation.validTo = to;
        }
        const auto& from = observation.validFrom;
        // A segment starts anew before a gap, and, when dates are used, before an undated list or
        // one not after the last date. With dates 1 Jan, 1 Feb and then 15 Jan, the third starts
        // segment 1, so the line never runs back in time.
        if (!observation.value || (usesDates && !from) ||
            (usesDates && from && lastDate && *from <= *lastDate))
            ++segment;
        observation.segment = segment;
        observations.append(observation);
        // A gap also closes its own segment and clears lastDate. For [value, none, value] the
        // segments are 0, 1 and 2, so the line never bridges the gap.
        if (!observation.value || (usesDates && !from)) {
            ++segment;
            lastDate.reset();
        } else {
            lastDate = from;
        }
    }
}

QList<FISPointsObservation> FISPointsTrendData::plotted() const {
    QList<FISPointsObservation> result;
    for (const auto& observation : observations) {
        // The same test as the segment breaks: an observation without a value, or one undated
        // while dates are used, is not drawn.
        if (observation.value && (!usesDates || observation.validFrom))
            result.append(observation);
    }
    return result;
}

int FISPointsTrendData::missingValues() const {
    return int(std::count_if(observations.cbegin(), observations.cend(),
                             [](const FISPointsObservation& o) { return !o.value; }));
}

int FISPointsTrendData::undatedLists() const {
    return int(std::count_if(observations.cbegin(), observations.cend(),
                             [](const FISPointsObservation& o) { return !o.validFrom; }));
}

std::optional<int> FISPointsTrendData::nearestIndex(double position) const {
    if (!std::isfinite(position) || observations.isEmpty())
        return std::nullopt;
    // Clamped before the conversion, so that a far position cannot overflow an int.
    const double last = double(observations.size() - 1);
    // With 5 observations, 2.4 gives 2, -3 gives 0 and 1e12 gives 4.
    return int(std::clamp(std::round(position), 0.0, last));
}

std::optional<int> FISPointsTrendData::nearestIndex(const QDateTime& instant) const {
    if (!instant.isValid())
        return std::nullopt;
    const double at = double(instant.toMSecsSinceEpoch());
    std::optional<int> best;
    double bestDistance = 0;
    for (const auto& observation : observations) {
        if (!observation.validFrom)
            continue;
        const double distance = std::abs(double(observation.validFrom->toMSecsSinceEpoch()) - at);
        // Strict < keeps the first one met on a tie, the one earlier in the observations.
        if (!best || distance < bestDistance) {
            best = observation.index;
            bestDistance = distance;
        }
    }
    // None when no observation is dated.
    return best;
}

std::optional<QDateTime> FISPointsTrendData::isoDate(const std::optional<QString>& text) {
    static const QRegularExpression day(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    // The anchored pattern makes the whole text be the day, so "2024-01-05T10:00" or a padded date
    // is refused.
    if (!text || !day.match(*text).hasMatch())
        return std::nullopt;
    // QDate refuses what a lenient calendar would roll over (2023-02-29, month 13, day 00).
    const QDate date(text->left(4).toInt(), text->mid(5, 2).toInt(), text->mid(8, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), QTimeZone::utc());
}

std::optional<int> FISPointsTrendData::seasonEnd(const QString& label) {
    // Only the first pair in a label is checked; \b keeps it from starting inside a longer digit
    // run such as "12024/25".
    static const QRegularExpression pair(QStringLiteral("\\b[0-9]{4}/(?:[0-9]{4}|[0-9]{2})\\b"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression baseList(QStringLiteral("\\bbase\\s+list\\s+[0-9]{4}\\b"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::UseUnicodePropertiesOption);
    if (const auto match = pair.match(label); match.hasMatch()) {
        const QString found = match.captured();
        const int start = found.left(4).toInt();
        const QString endText = found.mid(5);
        const int end = endText.toInt();
        // "2024/25" needs (2024 + 1) % 100 = 25 and "1999/00" needs 0. "2024/2025" needs 2025. A
        // pair such as "2024/26" falls through to the base list test.
        const int expected = endText.size() == 2 ? (start + 1) % 100 : start + 1;
        if (end == expected)
            return start + 1;
    }
    if (const auto match = baseList.match(label); match.hasMatch())
        return match.captured().right(4).toInt();
    return std::nullopt;
}

QList<int> FISPointsTrendData::seasons(const QList<FederationPointsList>& lists) {
    QList<int> years;
    for (const auto& list : lists) {
        if (const auto year = seasonEnd(list.label); year && !years.contains(*year))
            years.append(*year);
    }
    // Newest first, like the lists the service sends.
    std::sort(years.begin(), years.end(), std::greater<>());
    return years;
}

} // namespace kestrin
