#include "federation/model/RacePlacing.h"

#include "client/Formats.h"
#include "client/Text.h"
#include "federation/model/FederationRules.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {
constexpr double sameDistance = 0.000001;
} // namespace

QString InsightRacePoint::id() const {
    return race.id + u'|' + race.date + u'|' + race.discipline;
}

std::optional<InsightRacePoint>
RacePlacingSelection::selected(const QList<InsightRacePoint>& points) const {
    const auto find = [&](const std::optional<QString>& id) -> std::optional<InsightRacePoint> {
        if (!id)
            return std::nullopt;
        for (const auto& point : points) {
            if (point.id() == *id)
                return point;
        }
        return std::nullopt;
    };
    if (auto hovered = find(hoverID))
        return hovered;
    if (auto pinned = find(pinnedID))
        return pinned;
    if (points.isEmpty())
        return std::nullopt;
    return points.last();
}

std::optional<QDateTime> insightRaceDate(const QString& text) {
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate day = QDate::fromString(text, format);
    if (!day.isValid() || day.toString(format) != text)
        return std::nullopt;
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

QString insightRaceDiscipline(const QString& discipline) {
    const QString trimmed = discipline.trimmed();
    const QString lower = trimmed.toLower();
    if (lower == u"alpine combined" || lower == u"combined" || lower == u"ac")
        return QStringLiteral("AC");
    return raceCode(trimmed);
}

QList<FederationRace> insightSeasonRaces(const QList<FederationRace>& races, int seasonStart) {
    QList<FederationRace> kept;
    for (const auto& race : races) {
        if (insightRaceDate(race.date) && season(race.date) == seasonStart)
            kept.append(race);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FederationRace& a, const FederationRace& b) {
                         if (const int byDate = text::compare(a.date, b.date))
                             return byDate < 0;
                         if (const int byId = text::compare(a.id, b.id))
                             return byId < 0;
                         return text::compare(a.discipline, b.discipline) < 0;
                     });
    return kept;
}

QStringList insightRaceDisciplines(const QList<FederationRace>& races) {
    QStringList codes;
    for (const auto& race : races) {
        const QString code = insightRaceDiscipline(race.discipline);
        if (!code.isEmpty() && !codes.contains(code))
            codes.append(code);
    }
    return text::distinct(codes);
}

QList<InsightRacePoint> insightRacePoints(const QList<FederationRace>& races,
                                          const QString& discipline) {
    QList<InsightRacePoint> points;
    int segment = 0;
    for (const auto& race : races) {
        if (!text::same(insightRaceDiscipline(race.discipline), discipline))
            continue;
        const auto date = insightRaceDate(race.date);
        if (!date) {
            ++segment;
            continue;
        }
        const auto placing = classifiedRacePlacing(race.placing);
        if (!placing)
            ++segment;
        points.append({race, *date, placing, segment});
    }
    return points;
}

std::optional<QString> nearestRacePlacingID(double x, double y,
                                            const QList<RacePlacingHitTarget>& targets) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    QList<RacePlacingHitTarget> usable;
    for (const auto& target : targets) {
        if (std::isfinite(target.x) && (!target.y || std::isfinite(*target.y)))
            usable.append(target);
    }
    if (usable.isEmpty())
        return std::nullopt;

    double nearest = std::abs(usable.first().x - x);
    for (const auto& target : usable)
        nearest = std::min(nearest, std::abs(target.x - x));
    QList<RacePlacingHitTarget> candidates;
    for (const auto& target : usable) {
        if (std::abs(std::abs(target.x - x) - nearest) < sameDistance)
            candidates.append(target);
    }
    // A classified race wins over an unclassified one at the same horizontal distance.
    if (std::any_of(candidates.begin(), candidates.end(),
                    [](const RacePlacingHitTarget& target) { return target.y.has_value(); }))
        candidates.removeIf([](const RacePlacingHitTarget& target) { return !target.y; });

    const RacePlacingHitTarget* best = &candidates.first();
    for (const auto& candidate : candidates) {
        if (&candidate == best)
            continue;
        if (candidate.y && best->y) {
            const double distance = std::abs(*candidate.y - y);
            const double bestDistance = std::abs(*best->y - y);
            if (distance < bestDistance ||
                (distance == bestDistance && text::precedes(candidate.id, best->id)))
                best = &candidate;
        } else if (text::precedes(candidate.id, best->id)) {
            best = &candidate;
        }
    }
    return best->id;
}

} // namespace kestrin
