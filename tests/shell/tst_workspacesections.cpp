#include "shell/WorkspaceSections.h"

#include <QtTest>

using namespace kestrin;

namespace {

enum class Kind {
    none,
    athlete,
    athleteWithTeammates,
    noProfile,
    coach,
    teamLeader,
    coachNoTeam,
    coachUnconfirmed,
    teamNoTeam
};

std::optional<Workspace> workspaceOf(Kind kind) {
    if (kind == Kind::none)
        return std::nullopt;
    Workspace workspace;
    workspace.userId = QStringLiteral("me");
    Profile profile;
    profile.user_id = workspace.userId;
    profile.requested_role = Role::athlete;
    profile.role = QStringLiteral("athlete");
    Team team{QStringLiteral("t1"), QStringLiteral("Sci Club"), QStringLiteral("Bormio"), {}};
    switch (kind) {
    case Kind::none:
    case Kind::athlete:
        workspace.teammatesAllowed = false;
        break;
    case Kind::athleteWithTeammates:
        workspace.teammatesAllowed = true;
        break;
    case Kind::noProfile:
        workspace.teammatesAllowed = true;
        return workspace;
    case Kind::coach:
    case Kind::coachNoTeam:
        profile.requested_role = Role::coach;
        profile.role = QStringLiteral("coach");
        break;
    case Kind::coachUnconfirmed:
        profile.requested_role = Role::coach;
        profile.role = QStringLiteral("athlete");
        break;
    case Kind::teamLeader:
    case Kind::teamNoTeam:
        profile.requested_role = Role::team;
        profile.role = QStringLiteral("leader");
        break;
    }
    if (kind != Kind::coachNoTeam && kind != Kind::teamNoTeam)
        workspace.team = team;
    workspace.profile = profile;
    return workspace;
}

QStringList titles(const QList<WorkspaceSection>& sections) {
    QStringList result;
    for (const auto& section : sections)
        result.append(section.title);
    return result;
}

const QStringList athleteSections = {"Overview",  "Training",      "Schedule",
                                     "Calendar",  "Race results",  "Team",
                                     "My report", "Your progress", "Account"};
const QStringList athleteWithTeammates = {
    "Overview", "Athlete comparison", "Training",      "Schedule", "Calendar", "Race results",
    "Team",     "My report",          "Your progress", "Account",  "Teammates"};
const QStringList otherStaff = {"Overview", "Team", "Calendar", "Account"};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(WorkspaceScreen)

class WorkspaceSectionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void visibleSections_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no workspace") << Kind::none << QStringList{"Overview", "Account"};
        QTest::newRow("athlete") << Kind::athlete << athleteSections;
        QTest::newRow("athlete with teammates")
            << Kind::athleteWithTeammates << athleteWithTeammates;
        QTest::newRow("no profile") << Kind::noProfile << athleteWithTeammates;
        QTest::newRow("coach managing a team")
            << Kind::coach << QStringList{"Overview",           "Categories", "Athletes",
                                          "Athlete comparison", "Calendar",   "Account"};
        QTest::newRow("team leader")
            << Kind::teamLeader << QStringList{"Overview",           "Categories", "Team tools",
                                               "Athlete comparison", "Calendar",   "Account"};
        QTest::newRow("coach without a team") << Kind::coachNoTeam << otherStaff;
        QTest::newRow("team account without a team") << Kind::teamNoTeam << otherStaff;
        QTest::newRow("coach not confirmed") << Kind::coachUnconfirmed << otherStaff;
    }
    void visibleSections() {
        QFETCH(Kind, kind);
        QFETCH(QStringList, expected);
        QCOMPARE(titles(WorkspaceSections::visible(workspaceOf(kind))), expected);
    }

    void iconsFollowTheTable() {
        const auto sections = WorkspaceSections::visible(workspaceOf(Kind::teamLeader));
        QCOMPARE(sections.at(1).icon, QStringLiteral("square.grid.3x3"));
        QCOMPARE(sections.at(2).icon, QStringLiteral("person.2"));
        QCOMPARE(WorkspaceSections::table().size(), 10);
        QCOMPARE(WorkspaceSections::table().at(1),
                 (WorkspaceSection{"Athlete comparison", "person.2.square.stack"}));
        QCOMPARE(WorkspaceSections::visible(workspaceOf(Kind::athleteWithTeammates)).last(),
                 (WorkspaceSection{"Teammates", "person.2"}));
    }

    void screens_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<WorkspaceScreen>("screen");
        using S = WorkspaceScreen;
        for (const char* title : {"Overview", "Categories", "Athletes", "Team tools"}) {
            QTest::addRow("athlete %s", title) << Kind::athlete << title << S::athleteHome;
            QTest::addRow("manager %s", title)
                << Kind::coach << title << S::teamManagementDashboard;
            QTest::addRow("staff %s", title) << Kind::coachNoTeam << title << S::teamDashboard;
        }
        QTest::newRow("teammates") << Kind::coach << "Teammates" << S::teammates;
        QTest::newRow("athlete training") << Kind::athlete << "Training" << S::training;
        QTest::newRow("no profile training") << Kind::noProfile << "Training" << S::training;
        QTest::newRow("comparison")
            << Kind::athlete << "Athlete comparison" << S::athleteComparison;
        QTest::newRow("schedule") << Kind::teamLeader << "Schedule" << S::schedule;
        QTest::newRow("team") << Kind::coachNoTeam << "Team" << S::team;
        QTest::newRow("race results") << Kind::athlete << "Race results" << S::federation;
        QTest::newRow("race results without profile")
            << Kind::noProfile << "Race results" << S::none;
        QTest::newRow("report") << Kind::athlete << "My report" << S::report;
        QTest::newRow("progress") << Kind::athlete << "Your progress" << S::insights;
        QTest::newRow("calendar") << Kind::coach << "Calendar" << S::calendar;
        QTest::newRow("account") << Kind::athlete << "Account" << S::account;
        for (const char* title : {"Training", "Race results", "My report", "Your progress"}) {
            QTest::addRow("manager %s", title) << Kind::teamLeader << title << S::none;
            QTest::addRow("staff %s", title) << Kind::coachNoTeam << title << S::none;
        }
    }
    void screens() {
        QFETCH(Kind, kind);
        QFETCH(QString, selection);
        QFETCH(WorkspaceScreen, screen);
        QCOMPARE(WorkspaceSections::screenFor(selection, *workspaceOf(kind)),
                 std::optional<WorkspaceScreen>(screen));
    }

    // Every section the menu offers each kind of user, and every section of the table (screens
    // open some by their titles: "Team", "Schedule", "Training"), has its branch in screenFor(): a
    // section added to the menu without one fails here, and shows no other section's screen. A
    // title that names no section (titles are exact) has no screen.
    void everySectionHasItsScreen() {
        for (const Kind kind :
             {Kind::athlete, Kind::athleteWithTeammates, Kind::noProfile, Kind::coach,
              Kind::teamLeader, Kind::coachNoTeam, Kind::coachUnconfirmed, Kind::teamNoTeam}) {
            const auto workspace = workspaceOf(kind);
            const QList<WorkspaceSection> sections =
                WorkspaceSections::visible(workspace) + WorkspaceSections::table();
            for (const auto& section : sections) {
                QVERIFY2(WorkspaceSections::screenFor(section.title, *workspace).has_value(),
                         qPrintable(section.title + QStringLiteral(" has no screen for kind ") +
                                    QString::number(int(kind))));
            }
        }
        for (const char* title : {"Somewhere else", "overview", ""})
            QVERIFY(!WorkspaceSections::screenFor(title, *workspaceOf(Kind::athlete)));
    }

    void scrollTargets() {
        QCOMPARE(WorkspaceSections::scrollTarget("Categories"), QStringLiteral("team-categories"));
        QCOMPARE(WorkspaceSections::scrollTarget("Athletes"), QStringLiteral("team-workspace"));
        QCOMPARE(WorkspaceSections::scrollTarget("Team tools"), QStringLiteral("team-workspace"));
        for (const char* other : {"Overview", "Teammates", "Calendar", "Account", ""})
            QCOMPARE(WorkspaceSections::scrollTarget(other), QStringLiteral("team-overview"));
    }

    void menuTitles() {
        QCOMPARE(WorkspaceSections::menuTitle("Account", workspaceOf(Kind::teamLeader)),
                 QStringLiteral("My profile"));
        // Managing rights alone decide, a team or not.
        QCOMPARE(WorkspaceSections::menuTitle("Account", workspaceOf(Kind::coachNoTeam)),
                 QStringLiteral("My profile"));
        QCOMPARE(WorkspaceSections::menuTitle("Account", workspaceOf(Kind::coachUnconfirmed)),
                 QStringLiteral("Account"));
        QCOMPARE(WorkspaceSections::menuTitle("Account", workspaceOf(Kind::athlete)),
                 QStringLiteral("Account"));
        QCOMPARE(WorkspaceSections::menuTitle("Account", std::nullopt), QStringLiteral("Account"));
        QCOMPARE(WorkspaceSections::menuTitle("Overview", workspaceOf(Kind::coach)),
                 QStringLiteral("Overview"));
    }
};

QTEST_GUILESS_MAIN(WorkspaceSectionsTest)
#include "tst_workspacesections.moc"
