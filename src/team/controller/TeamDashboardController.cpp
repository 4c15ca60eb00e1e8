/*
 * Implements the team dashboard controller. Each setter ignores a value equal to the current one,
 * stores it and emits changed(); setters whose value is part of the federation request key also
 * call follow(). follow() compares that key with the one last loaded and either asks the loader
 * for the changed members only or starts a full load. Nothing loads until start() sets the active
 * flag. The loader's signals are relayed as the controller's race signals.
 */
#include "team/controller/TeamDashboardController.h"

#include "client/Formats.h"
#include "platform/Clock.h"
#include "state/AppStore.h"
#include "team/controller/TeamFederationLoader.h"
#include "team/model/TeamDashboardState.h"
#include "team/model/TeamRules.h"

namespace kestrin {

QStringList TeamDashboardController::tabs() {
    return {overviewTab, athletesTab, standingsTab, sessionTab};
}

// The season starts as the one containing today's date. The filters start at all classes and all
// categories. The loader is parented to this controller, so it is destroyed with it.
TeamDashboardController::TeamDashboardController(AppStore* store, const Workspace& workspace,
                                                 QString navigationTarget, qint64 navigationRequest,
                                                 QObject* parent)
    : QObject(parent), appStore(store), snapshot(workspace), target(std::move(navigationTarget)),
      requestCount(navigationRequest), season(kestrin::season(dayString(Clock::now()))),
      ageClass(allClasses), categoryFilter(allCategories),
      federation(new TeamFederationLoader(store, this)) {
    // A whole-table change is relayed as both raceTableChanged and raceDataChanged, and a single
    // entry as raceEntryChanged plus raceDataChanged. A listener of raceDataChanged therefore
    // hears every kind of change.
    connect(federation, &TeamFederationLoader::changed, this, [this] {
        Q_EMIT raceTableChanged();
        Q_EMIT raceDataChanged();
    });
    connect(federation, &TeamFederationLoader::entryChanged, this, [this](const QString& userId) {
        Q_EMIT raceEntryChanged(userId);
        Q_EMIT raceDataChanged();
    });
}

TeamDashboardController::~TeamDashboardController() = default;

// active must be true before navigate(), because follow() returns early while it is false.
void TeamDashboardController::start() {
    active = true;
    navigate(target);
    follow();
}

// A repeated section with a new counter value still navigates, so choosing the same section again
// takes effect. Before start() only the target is stored.
void TeamDashboardController::setNavigation(const QString& section, qint64 request) {
    if (section == target && request == requestCount)
        return;
    target = section;
    requestCount = request;
    if (active)
        navigate(target);
}

void TeamDashboardController::navigate(const QString& section) {
    // Navigating always closes the open profile. The current tab is passed along to dashboardTab.
    pick.reset();
    currentTab = dashboardTab(section, currentTab);
    follow();
    Q_EMIT changed();
}

void TeamDashboardController::setWorkspace(const Workspace& workspace) {
    snapshot = workspace;
    // The cached seasons are derived from the snapshot, so they are worked out again on the next
    // years() call.
    seasons.reset();
    QSet<QString> ids;
    for (const auto& member : snapshot.members)
        ids.insert(member.user_id);
    // The athletes chosen for a session stay chosen while they are athletes of the team: one who
    // left or is a coach now is no longer on the roster, and the plan editor would send them
    // unseen.
    QSet<QString> athletes;
    // Uses all classes, all categories and an empty search, so the current filters never drop a
    // chosen athlete. Only leaving the team's athletes of this season does.
    for (const auto& athlete : teamAthletes(snapshot, season, allClasses, allCategories, {}))
        athletes.insert(athlete.user_id);
    chosen.intersect(athletes);
    // The profile closes only when its user is missing from the members altogether.
    if (pick && !ids.contains(pick->user_id))
        pick.reset();
    follow();
    Q_EMIT changed();
}

bool TeamDashboardController::managesTeam() const {
    return snapshot.canManage() && snapshot.team.has_value();
}

void TeamDashboardController::setYear(int year) {
    if (year == season)
        return;
    season = year;
    follow();
    Q_EMIT changed();
}

void TeamDashboardController::setAge(const QString& age) {
    if (age == ageClass)
        return;
    ageClass = age;
    // The age class is part of the request key, so this setter follows. The category setter clears
    // the selection but does not follow, because the category is not in the key.
    chosen.clear();
    follow();
    Q_EMIT changed();
}

void TeamDashboardController::setCategory(const QString& category) {
    if (category == categoryFilter)
        return;
    categoryFilter = category;
    chosen.clear();
    Q_EMIT changed();
}

void TeamDashboardController::setQuery(const QString& query) {
    if (query == search)
        return;
    search = query;
    Q_EMIT changed();
}

void TeamDashboardController::setTab(const QString& tab) {
    if (tab == currentTab)
        return;
    currentTab = tab;
    follow();
    Q_EMIT changed();
}

void TeamDashboardController::openProfile(const Profile& athlete) {
    // another is computed before pick is overwritten. Reopening the same athlete refreshes the
    // stored profile and emits changed() without athleteOpened().
    const bool another = !pick || pick->user_id != athlete.user_id;
    pick = athlete;
    Q_EMIT changed();
    if (another)
        Q_EMIT athleteOpened();
}

void TeamDashboardController::closeProfile() {
    if (!pick)
        return;
    pick.reset();
    Q_EMIT changed();
}

// Returns the snapshot's current record rather than the stored copy, so later workspace updates
// show. It returns none when the team is not managed.
std::optional<Profile> TeamDashboardController::profileShown() const {
    if (!pick || !managesTeam())
        return std::nullopt;
    for (const auto& member : snapshot.members) {
        if (member.user_id == pick->user_id)
            return member;
    }
    return std::nullopt;
}

void TeamDashboardController::setPlanning(bool open) {
    if (open == planningOpen)
        return;
    planningOpen = open;
    Q_EMIT changed();
}

void TeamDashboardController::setSettings(bool open) {
    if (open == settingsOpen)
        return;
    settingsOpen = open;
    Q_EMIT changed();
}

void TeamDashboardController::setRequests(bool open) {
    if (open == requestsOpen)
        return;
    requestsOpen = open;
    Q_EMIT changed();
}

void TeamDashboardController::setSelected(const QString& userId, bool on) {
    if (on == chosen.contains(userId))
        return;
    if (on)
        chosen.insert(userId);
    else
        chosen.remove(userId);
    Q_EMIT changed();
}

void TeamDashboardController::setSelected(const QSet<QString>& ids) {
    if (ids == chosen)
        return;
    chosen = ids;
    Q_EMIT changed();
}

void TeamDashboardController::setPodium(const QString& sessionId) {
    if (sessionId == podiumSession)
        return;
    podiumSession = sessionId;
    Q_EMIT changed();
}

void TeamDashboardController::reload() {
    // retries is part of the key, so each call yields a new key and follow() starts a load.
    ++retries;
    follow();
    Q_EMIT changed();
}

void TeamDashboardController::setCode(const QString& code) {
    if (code == disciplineCode)
        return;
    disciplineCode = code;
    Q_EMIT changed();
}

const TeamRaceTable& TeamDashboardController::raceData() const {
    return federation->raceData();
}

bool TeamDashboardController::raceBusy() const {
    return federation->busy();
}

QList<Profile> TeamDashboardController::members() const {
    return teamAthletes(snapshot, season, ageClass, categoryFilter, search);
}

QList<Recording> TeamDashboardController::records() const {
    QList<Recording> list;
    for (const auto& member : members())
        list.append(teamRecords(snapshot, member, season));
    return list;
}

QList<int> TeamDashboardController::years() const {
    const QString today = dayString(Clock::now());
    // The cache is keyed on the day string, so it is recomputed once the date rolls over or after
    // setWorkspace() resets it.
    if (!seasons || seasons->first != today)
        seasons.emplace(today, dashboardYears(snapshot));
    return seasons->second;
}

QString TeamDashboardController::requestKey() const {
    return federationRequestKey(snapshot, season, ageClass, currentTab, retries);
}

bool TeamDashboardController::showRoster() const {
    return dashboardShowsRoster(snapshot, ageClass);
}

bool TeamDashboardController::showLeaders() const {
    // Leaders are shown only for a specific age class and only on the overview or athletes tab.
    return ageClass != allClasses && (currentTab == overviewTab || currentTab == athletesTab);
}

QList<Recording> TeamDashboardController::recordingsOf(const QString& userId) const {
    return snapshot.recordings.value(userId);
}

void TeamDashboardController::follow() {
    if (!active)
        return;
    const QString key = requestKey();
    if (key == loadedKey)
        return;
    QString head = federationLoadHead(snapshot, season, ageClass, currentTab, retries);
    // Only the members changed: the athletes they changed are fetched, the rest is kept.
    const bool sameLoad = loadedKey && head == loadedHead;
    loadedKey = key;
    loadedHead = std::move(head);
    if (sameLoad)
        federation->follow(snapshot);
    else
        federation->load(snapshot, season, ageClass, currentTab);
}

} // namespace kestrin
