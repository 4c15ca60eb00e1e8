#include "athlete/controller/TeammatesController.h"

#include "client/NameOrder.h"
#include "client/Text.h"

#include <algorithm>

namespace kestrin {

namespace {

QStringList teammateIds(const QList<Profile>& members) {
    QStringList ids;
    for (const auto& member : members)
        ids.append(member.user_id);
    return ids;
}

} // namespace

TeammatesController::TeammatesController(const Workspace& workspace, QObject* parent)
    : QObject(parent), snapshot(workspace) {}

void TeammatesController::setWorkspace(const Workspace& workspace) {
    if (workspace == snapshot)
        return;
    const QStringList before = teammateIds(visibleAthletes(snapshot));
    snapshot = workspace;
    const QStringList after = teammateIds(visibleAthletes(snapshot));
    if (picked && before != after && !after.contains(picked->user_id))
        picked.reset();
    Q_EMIT changed();
}

QList<Profile> TeammatesController::members() const {
    return visibleAthletes(snapshot);
}

QList<Profile> TeammatesController::shown() const {
    QList<Profile> passing;
    for (const auto& member : members()) {
        const auto ageClass = teammateAgeClass(member);
        if (chosenCategory == allCategories || (ageClass && text::same(*ageClass, chosenCategory)))
            passing.append(member);
    }
    sortByName(passing, [](const Profile& profile) { return profile.name; });
    return passing;
}

QStringList TeammatesController::categoryOptions() const {
    QStringList classes;
    for (const auto& member : members()) {
        if (const auto ageClass = teammateAgeClass(member))
            classes.append(*ageClass);
    }
    // Each class once however the service spells it in Unicode (as it first came).
    QStringList options = text::distinct(classes);
    options.prepend(allCategories);
    return options;
}

void TeammatesController::setCategory(const QString& category) {
    if (category == chosenCategory)
        return;
    chosenCategory = category;
    Q_EMIT changed();
}

std::optional<Profile> TeammatesController::pickedMember() const {
    if (!picked)
        return std::nullopt;
    for (const auto& member : snapshot.members) {
        if (member.user_id == picked->user_id)
            return member;
    }
    return std::nullopt;
}

void TeammatesController::pick(const Profile& athlete) {
    picked = athlete;
    Q_EMIT changed();
}

void TeammatesController::clearPick() {
    if (!picked)
        return;
    picked.reset();
    Q_EMIT changed();
}

QList<Recording> TeammatesController::recordsOf(const QString& userId) const {
    return snapshot.recordings.value(userId);
}

std::optional<QString> teammateAgeClass(const Profile& athlete) {
    if (athlete.approved_category)
        return athlete.approved_category;
    return athlete.competition_category;
}

QString teammateInitials(const QString& name) {
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i)
        initials += text::characters(words.at(i), 0, 1);
    return initials;
}

QList<Profile> visibleAthletes(const Workspace& workspace) {
    QList<Profile> athletes;
    if (!workspace.canManage() && !workspace.teammatesAllowed.value_or(false))
        return athletes;
    for (const auto& member : workspace.members) {
        if (member.role == u"athlete" && member.requested_role == Role::athlete)
            athletes.append(member);
    }
    return athletes;
}

} // namespace kestrin
