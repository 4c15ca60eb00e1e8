// The derived views of a workspace: who manages, which recordings and plans the user sees, and
// the local removal of teammates' data once a temporary visibility grant has run out.

#include "client/Workspace.h"

#include "client/Formats.h"
#include "client/Text.h"
#include "platform/Clock.h"

#include <algorithm>
#include <vector>

namespace kestrin {

namespace {

// A workspace without a profile counts as an athlete's.
bool isStaff(const Workspace& workspace) {
    return workspace.profile && (workspace.profile->requested_role == Role::coach ||
                                 workspace.profile->requested_role == Role::team);
}

bool listsUser(const QList<QString>& ids, const QString& userId) {
    return std::any_of(ids.cbegin(), ids.cend(),
                       [&userId](const QString& id) { return text::same(id, userId); });
}

// The entry of `recordings` under `userId`, or none.
const QList<Recording>* ownEntry(const Workspace& workspace) {
    const auto& recordings = workspace.recordings;
    if (const auto it = recordings.constFind(workspace.userId); it != recordings.cend())
        return &it.value();
    for (auto it = recordings.cbegin(); it != recordings.cend(); ++it) {
        if (text::same(it.key(), workspace.userId))
            return &it.value();
    }
    return nullptr;
}

} // namespace

bool Workspace::canManage() const {
    if (!profile)
        return false;
    if (profile->requested_role == Role::team)
        return text::same(profile->role, QStringLiteral("leader"));
    if (profile->requested_role == Role::coach)
        return text::same(profile->role, QStringLiteral("coach"));
    return false;
}

QList<const QList<Recording>*> Workspace::seenRecordLists() const {
    QList<const QList<Recording>*> lists;
    if (isStaff(*this)) {
        if (canManage()) {
            for (const auto& list : recordings)
                lists.append(&list);
        }
    } else if (const auto* own = ownEntry(*this)) {
        lists.append(own);
    }
    return lists;
}

QList<Recording> Workspace::allRecords() const {
    QList<Recording> result;
    for (const QList<Recording>* list : seenRecordLists())
        result.append(*list);
    std::stable_sort(result.begin(), result.end(), [](const Recording& a, const Recording& b) {
        const int byDate = text::compare(a.date, b.date);
        return byDate > 0 || (byDate == 0 && text::compare(a.id, b.id) > 0);
    });
    return result;
}

QList<Plan> Workspace::upcoming() const {
    const bool staff = isStaff(*this);
    std::vector<std::pair<QString, const Plan*>> kept;
    // One day for the whole list, read once.
    const QString today = dayString(Clock::now());
    for (const auto& plan : sessions) {
        if (text::precedes(plan.date, today))
            continue;
        if (!staff && !listsUser(plan.athletes, userId) && !listsUser(plan.applied, userId))
            continue;
        kept.emplace_back(plan.date + plan.time, &plan);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return text::precedes(a.first, b.first); });
    QList<Plan> result;
    result.reserve(qsizetype(kept.size()));
    for (const auto& entry : kept)
        result.append(*entry.second);
    return result;
}

Workspace Workspace::restrictingExpiredVisibility(double now) const {
    const bool athlete = !profile || profile->requested_role == Role::athlete;
    if (!athlete || !visibilityRefreshAt || !(*visibilityRefreshAt <= now))
        return *this;
    Workspace restricted = *this;
    restricted.members.clear();
    for (const auto& member : members) {
        if (text::same(member.user_id, userId))
            restricted.members.append(member);
    }
    restricted.recordings.clear();
    for (auto it = recordings.cbegin(); it != recordings.cend(); ++it) {
        if (text::same(it.key(), userId))
            restricted.recordings.insert(it.key(), it.value());
    }
    restricted.teammatesAllowed = false;
    return restricted;
}

} // namespace kestrin
