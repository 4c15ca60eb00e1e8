/*
 * Derives the team dashboard's season list, the keys that decide between a full federation reload
 * and a per-athlete follow, whether the roster shows, and which tab a window section opens. The
 * functions share no state. federationRequestKey is federationLoadHead with the members appended,
 * so any change of the head also changes the full key.
 */
#include "team/model/TeamDashboardState.h"

#include "client/Formats.h"
#include "platform/Clock.h"
#include "team/model/TeamRules.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace kestrin {

QList<int> dashboardYears(const Workspace& workspace) {
    QList<int> years;
    // Every season from the current one back to 2019 is offered, even one with no data.
    for (int year = season(dayString(Clock::now())); year >= 2019; --year)
        years.append(year);
    // Each season once: a large team's recordings fall in a handful of them.
    QSet<int> seen;
    // Recordings pass through a set first, so a large list adds each season once; sessions are
    // appended directly, and their repeats fall to the unique step.
    for (const QList<Recording>* list : workspace.seenRecordLists()) {
        for (const auto& recording : *list)
            seen.insert(season(recording.date));
    }
    for (const int year : seen)
        years.append(year);
    for (const auto& plan : workspace.sessions)
        years.append(season(plan.date));
    years.removeIf([](int year) { return year <= 0; });
    std::sort(years.begin(), years.end(), std::greater<>());
    // std::unique drops only adjacent repeats, which is why the newest-first sort comes before it.
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

QString federationRequestKey(const Workspace& workspace, int year, const QString& age,
                             const QString& tab, int retry) {
    QStringList members;
    for (const auto& member : workspace.members) {
        // A changed FIS id, FISI code or age class of any member changes the key; a missing id
        // counts as empty.
        members.append(member.user_id + u':' + member.fis_id.value_or(QString()) + u':' +
                       member.fisi_code.value_or(QString()) + u':' + teamCategory(member, year));
    }
    return federationLoadHead(workspace, year, age, tab, retry) + u'|' + members.join(u'|');
}

QString federationLoadHead(const Workspace& workspace, int year, const QString& age,
                           const QString& tab, int retry) {
    const QStringList head{workspace.userId,
                           workspace.team ? workspace.team->id : QString(),
                           QString::number(year),
                           age,
                           tab,
                           QString::number(retry)};
    return head.join(u'|');
}

bool dashboardShowsRoster(const Workspace& workspace, const QString& age) {
    const bool teamAccount = workspace.profile && workspace.profile->requested_role == Role::team;
    // Only a team account with every age class in view hides the roster; another account, or a
    // chosen class, shows it.
    return !(teamAccount && age == allClasses);
}

QString dashboardTab(const QString& section, const QString& current) {
    if (section == u"Athletes" || section == u"Team tools")
        return QStringLiteral("Athletes");
    if (section == u"Overview" || section == u"Categories")
        return QStringLiteral("Overview");
    return current;
}

} // namespace kestrin
