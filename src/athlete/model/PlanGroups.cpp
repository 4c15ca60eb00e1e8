#include "athlete/model/PlanGroups.h"

#include "client/Formats.h"
#include "client/Text.h"

#include <algorithm>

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
    for (const auto& plan : plans) {
        const QString label = planCategoryLabel(plan);
        auto found = std::find_if(groups.begin(), groups.end(), [&](const PlanGroup& group) {
            return text::same(group.category, label) && text::same(group.date, plan.date);
        });
        if (found == groups.end())
            groups.append({label, plan.date, {plan}});
        else
            found->plans.append(plan);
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
    std::stable_sort(groups.begin(), groups.end(), [](const PlanGroup& a, const PlanGroup& b) {
        const int left = rank(a.category.section(separator, 0, 0));
        const int right = rank(b.category.section(separator, 0, 0));
        if (left != right)
            return left < right;
        if (const int c = text::compare(a.category, b.category))
            return c < 0;
        return text::precedes(a.date, b.date);
    });
    return groups;
}

} // namespace kestrin
