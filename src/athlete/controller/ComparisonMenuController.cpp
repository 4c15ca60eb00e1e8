/*
 * Tracks the comparison menu's choices over a workspace snapshot: ticked athlete ids, expanded
 * groups, the name query, the mode, the age class and the season. members() is the gate: when
 * permitted() is false it is empty, and so are groups, rows, chosen and the scope's athletes.
 * Ticks are kept as a raw id set, which chosen() intersects with members and which setWorkspace
 * prunes when the athletes change. scope() and comparisonIdentity() pass the chosen ids and the
 * effective mode to the embedded comparison.
 */
#include "athlete/controller/ComparisonMenuController.h"

#include "client/Formats.h"
#include "client/NameOrder.h"
#include "client/Text.h"
#include "platform/Clock.h"

#include <algorithm>

namespace kestrin {

namespace {

// Collects the user ids of the given profiles, for set comparison.
QSet<QString> comparisonIds(const QList<Profile>& members) {
    QSet<QString> ids;
    for (const auto& member : members)
        ids.insert(member.user_id);
    return ids;
}

} // namespace

// clock is declared before chosenYear, so it is already initialised when chosenYear reads it to
// pick today's season.
ComparisonMenuController::ComparisonMenuController(const Workspace& workspace, Now now,
                                                   QObject* parent)
    : QObject(parent), snapshot(workspace), clock(now ? std::move(now) : Now(&Clock::now)),
      chosenYear(season(dayString(clock()))) {}

void ComparisonMenuController::setWorkspace(const Workspace& workspace) {
    if (workspace == snapshot)
        return;
    // Ticks are pruned only when the id set actually differs. Expanded groups, the query and the
    // other choices survive the new snapshot.
    const QSet<QString> before = comparisonIds(members());
    snapshot = workspace;
    const QSet<QString> after = comparisonIds(members());
    if (before != after)
        ticked.intersect(after);
    Q_EMIT changed();
}

bool ComparisonMenuController::permitted() const {
    if (snapshot.canManage())
        return true;
    // A user with no profile counts as an athlete. A missing teammatesAllowed denies access.
    const bool athlete = !snapshot.profile || snapshot.profile->requested_role == Role::athlete;
    return athlete && snapshot.teammatesAllowed.value_or(false);
}

QList<Profile> ComparisonMenuController::members() const {
    QList<Profile> athletes;
    if (!permitted())
        return athletes;
    for (const auto& member : snapshot.members) {
        // Both the role text and the requested role must be athlete.
        if (member.role == u"athlete" && member.requested_role == Role::athlete)
            athletes.append(member);
    }
    return athletes;
}

QStringList ComparisonMenuController::chosen() const {
    const QSet<QString> present = comparisonIds(members());
    QStringList ids;
    // A QSet iterates in no fixed order; sorting with text::precedes gives comparisonIdentity a
    // stable text.
    for (const auto& id : ticked) {
        if (present.contains(id))
            ids.append(id);
    }
    std::sort(ids.begin(), ids.end(), &text::precedes);
    return ids;
}

QStringList ComparisonMenuController::groups() const {
    QStringList found;
    for (const auto& member : members())
        found.append(comparisonClass(member));
    // Each class once however the service spells it in Unicode (as it first came).
    const QStringList classes = text::distinct(found);
    QStringList ordered;
    // Classes found in categories come first, in the order of categories. The rest follow in the
    // order text::distinct returned.
    for (const auto& ageClass : categories) {
        if (text::contains(classes, ageClass))
            ordered.append(ageClass);
    }
    for (const auto& ageClass : classes) {
        if (!text::contains(categories, ageClass))
            ordered.append(ageClass);
    }
    return ordered;
}

QStringList ComparisonMenuController::shownGroups() const {
    const QStringList all = groups();
    // A chosen class that no member has any more yields an empty list.
    if (chosenAge == allClasses)
        return all;
    const auto chosen = std::find_if(all.cbegin(), all.cend(), [this](const QString& group) {
        return text::same(group, chosenAge);
    });
    return chosen != all.cend() ? QStringList{*chosen} : QStringList{};
}

QList<Profile> ComparisonMenuController::rows(const QString& group) const {
    QList<Profile> listed;
    for (const auto& member : members()) {
        if (!text::same(comparisonClass(member), group))
            continue;
        // An empty query matches everyone.
        if (!filter.isEmpty() && !text::containsFolded(member.name, filter))
            continue;
        listed.append(member);
    }
    sortByName(listed, [](const Profile& profile) { return profile.name; });
    return listed;
}

QString ComparisonMenuController::chosenNames() const {
    QStringList names;
    for (const auto& member : members()) {
        // Only members are walked, so ticks of athletes who left do not appear. The names follow
        // the order of members, not the sorted ids.
        if (ticked.contains(member.user_id))
            names.append(member.name);
    }
    return names.join(QStringLiteral(" · "));
}

bool ComparisonMenuController::sameCategory() const {
    const QStringList ids = chosen();
    if (ids.size() < 2)
        return false;
    QSet<QString> classes;
    for (const auto& member : members()) {
        if (ids.contains(member.user_id))
            classes.insert(text::key(comparisonClass(member)));
    }
    // All chosen athletes must share one key, and that key must be among categories. Classes such
    // as "Unspecified" or others outside categories give false.
    return classes.size() == 1 && text::contains(categories, *classes.cbegin());
}

QString ComparisonMenuController::effectiveMode() const {
    // "shared" is honoured only when sameCategory() holds. For example, with two athletes in
    // different classes it falls back to averages.
    return chosenMode == shared && !sameCategory() ? averages : chosenMode;
}

QList<int> ComparisonMenuController::seasons() const {
    const int current = season(dayString(clock()));
    QList<int> years;
    // Counts down from the current season. If the clock reads a season before 2019, the loop adds
    // nothing and 2019 alone is offered.
    for (int year = current; year >= firstSeason; --year)
        years.append(year);
    if (years.isEmpty())
        years.append(firstSeason);
    return years;
}

void ComparisonMenuController::setMode(const QString& mode) {
    if (mode == chosenMode)
        return;
    chosenMode = mode;
    Q_EMIT changed();
}

void ComparisonMenuController::setAge(const QString& age) {
    if (age == chosenAge)
        return;
    chosenAge = age;
    Q_EMIT changed();
}

void ComparisonMenuController::setQuery(const QString& query) {
    if (query == filter)
        return;
    filter = query;
    Q_EMIT changed();
}

void ComparisonMenuController::setYear(int year) {
    if (year == chosenYear)
        return;
    chosenYear = year;
    Q_EMIT changed();
}

bool ComparisonMenuController::canTick(const QString& id) const {
    // An already ticked id always passes, so it can be unticked. Others pass only while fewer than
    // mostChosen are chosen; ticks of departed athletes do not count.
    return ticked.contains(id) || chosen().size() < mostChosen;
}

void ComparisonMenuController::setTicked(const QString& id, bool on) {
    // Does nothing when the state would not change, or when a new tick would exceed the cap.
    if (on == ticked.contains(id) || (on && !canTick(id)))
        return;
    if (on)
        ticked.insert(id);
    else
        ticked.remove(id);
    Q_EMIT changed();
}

void ComparisonMenuController::clearSelection() {
    if (ticked.isEmpty())
        return;
    ticked.clear();
    Q_EMIT changed();
}

void ComparisonMenuController::setExpanded(const QString& group, bool expanded) {
    // Groups are keyed by their exact text.
    if (expanded == open.contains(group))
        return;
    if (expanded)
        open.insert(group);
    else
        open.remove(group);
    Q_EMIT changed();
}

PerformanceScope ComparisonMenuController::scope() const {
    PerformanceScope scope;
    scope.season = chosenYear;
    // Only the season, the athletes and the mode come from the menu; class, category and
    // discipline are always the catch-alls.
    scope.ageClass = PerformanceScope::allClasses;
    scope.category = PerformanceScope::allCategories;
    scope.discipline = PerformanceScope::allDisciplines;
    scope.athleteIds = chosen();
    scope.mode = effectiveMode();
    return scope;
}

QString ComparisonMenuController::comparisonIdentity() const {
    // The ids are joined by commas and the mode is appended: ids a and b in averages mode give
    // "a,baverages". The season is not part of it.
    return chosen().join(u',') + effectiveMode();
}

// Empty category texts are skipped like missing ones.
QString comparisonClass(const Profile& member) {
    if (member.approved_category && !member.approved_category->isEmpty())
        return *member.approved_category;
    if (member.competition_category && !member.competition_category->isEmpty())
        return *member.competition_category;
    return ComparisonMenuController::unspecified;
}

} // namespace kestrin
