#include "athlete/model/PlanGroups.h"

#include "client/Formats.h"
#include "client/Text.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrin {

namespace {

const QString separator = QStringLiteral(" · ");

int rank(const QString& category) {
    for (qsizetype i = 0; i < categories.size(); ++i) {
        if (text::same(categories.at(i), category))
            return int(i);
    }
    return 99;
}

bool byRank(const QString& a, const QString& b) {
    const int left = rank(a);
    const int right = rank(b);
    return left != right ? left < right : text::precedes(a, b);
}

} // namespace

QString planCategoryLabel(const Plan& plan) {
    QStringList distinct;
    for (const auto& category : plan.categories.value_or(QList<QString>())) {
        if (std::none_of(distinct.cbegin(), distinct.cend(),
                         [&category](const QString& known) { return text::same(known, category); }))
            distinct.append(category);
    }
    if (distinct.isEmpty())
        return QStringLiteral("Unspecified");
    std::stable_sort(distinct.begin(), distinct.end(), byRank);
    return distinct.join(separator);
}

QList<PlanGroup> planGroups(const QList<Plan>& plans) {
    QList<PlanGroup> groups;
    // Each group found by its key, not by a look at every group: a long schedule has a group for
    // almost every session.
    QHash<std::pair<QString, QString>, qsizetype> byKey;
    for (const auto& plan : plans) {
        const QString label = planCategoryLabel(plan);
        const std::pair<QString, QString> key{text::key(label), text::key(plan.date)};
        if (const auto found = byKey.constFind(key); found != byKey.cend()) {
            groups[*found].plans.append(plan);
        } else {
            byKey.insert(key, groups.size());
            groups.append({label, plan.date, {plan}});
        }
    }
    for (auto& group : groups) {
        std::stable_sort(group.plans.begin(), group.plans.end(), [](const Plan& a, const Plan& b) {
            if (const int c = text::compare(a.time, b.time))
                return c < 0;
            if (const int c = text::compare(a.name, b.name))
                return c < 0;
            return text::precedes(a.id, b.id);
        });
    }
    // Each label's rank read once, not at every comparison.
    std::vector<std::pair<int, PlanGroup>> ranked;
    ranked.reserve(size_t(groups.size()));
    for (auto& group : groups)
        ranked.emplace_back(rank(group.category.section(separator, 0, 0)), std::move(group));
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (const int c = text::compare(a.second.category, b.second.category))
            return c < 0;
        return text::precedes(a.second.date, b.second.date);
    });
    QList<PlanGroup> sorted;
    sorted.reserve(qsizetype(ranked.size()));
    for (auto& each : ranked)
        sorted.append(std::move(each.second));
    return sorted;
}

} // namespace kestrin
