/*
 * Drives the team screens as real widgets against a StoreFixture. It checks how TeamDashboard
 * chooses between the coach panel and the dashboard, which parts TeamManagementDashboard shows on
 * each tab and age class, and its navigation, profile pages, pruning of the athlete selection and
 * its sheets. init pins Clock to a fixed moment and the language to English, and cleanup clears
 * the clock override, so dates and labels match the literals. The tests set tab, age, category,
 * selection and sheet flags through board->controller() and then read the widgets back. Each test
 * with a management board waits in finishLoads before its fixture goes out of scope.
 */
#include "SessionMain.h"
#include "StoreFixture.h"
#include "StrayWindows.h"
#include "TestSupport.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "design/Sheet.h"
#include "membership/TeamView.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardFilters.h"
#include "team/TeamDashboard.h"
#include "team/TeamManagementDashboard.h"
#include "team/TeamRequests.h"
#include "team/TeamSettingsEditor.h"
#include "team/controller/TeamDashboardController.h"
#include "training/PlanEditor.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Every test sees this moment through Clock, so anything the screens derive from the date stays
// the same between runs.
const QDateTime dashboardNow(QDate(2026, 12, 14), QTime(9, 0));
// The demo coach account and, below it, the team account; composition expects different parts for
// each.
const test::DemoAccount tarvisioCoach{u"stefano.zardini@tarvisio.test"_s, u"snowline-team-coach"_s,
                                      u"u-tcoach1"_s};
const test::DemoAccount tarvisioTeam{u"team@tarvisio.test"_s, u"snowline-team-leader"_s,
                                     u"u-tleader"_s};

// Returns a marker instead of an empty string when no label has that object name, so the data rows
// can tell a missing label from an empty one.
QString labelText(QWidget* root, const QString& name) {
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : u"<none>"_s;
}

// The panels and parts the dashboard shows now.
QStringList shownParts(QWidget* board) {
    QStringList parts;
    for (auto* child : board->findChildren<QWidget*>()) {
        const QString name = child->objectName();
        // An empty panel host stays hidden (with its scroll anchor) until its panel is put in.
        if (name.endsWith(u"-slot"_s)) {
            // Walks up past scroll anchors (widgets with the teamManagementAnchor property) to the
            // first ordinary ancestor; the slot counts when that ancestor is the board or is
            // visible in it, whatever the slot's own visibility.
            QWidget* up = child->parentWidget();
            while (up != board && up->property("teamManagementAnchor").toBool())
                up = up->parentWidget();
            // chopped(5) drops the -slot suffix, so DashboardFilters-slot is listed as
            // DashboardFilters.
            if (up == board || up->isVisibleTo(board))
                parts.append(name.chopped(5));
        }
        // The remaining checks need the widget itself to be visible; findChildren searches
        // recursively, so nested cards are found too.
        if (!child->isVisibleTo(board))
            continue;
        if (qobject_cast<TeamScheduleCard*>(child))
            parts.append(u"schedule"_s);
        if (qobject_cast<TeammateAccessManagement*>(child))
            parts.append(u"access"_s);
        if (name == u"roster-hint"_s)
            parts.append(name);
    }
    // Sorted so the comparison ignores widget creation order; composition sorts its expected lists
    // the same way.
    parts.sort();
    return parts;
}

// approved switches role between coach and athlete while requested_role stays coach; team adds a
// team; category becomes coaching_category, where an empty string and no value are shown
// differently.
Workspace coachWorkspace(std::optional<JoinRequest> request, bool approved, bool team,
                         std::optional<QString> category) {
    Workspace workspace;
    workspace.userId = u"u-coach"_s;
    Profile profile;
    profile.user_id = workspace.userId;
    profile.name = u"Paola Englaro"_s;
    profile.requested_role = Role::coach;
    profile.role = approved ? u"coach"_s : u"athlete"_s;
    profile.coaching_category = category;
    workspace.profile = profile;
    workspace.joinRequest = request;
    if (team)
        workspace.team = Team{u"team-x"_s, u"Sci Club X"_s, u"Tarvisio"_s, {}};
    return workspace;
}

// status is stored exactly as given; the data rows show that only the lower-case strings are
// recognised.
JoinRequest joinRequest(const QString& status, std::optional<QString> team) {
    JoinRequest request;
    request.id = u"jr-1"_s;
    request.team_name = team;
    request.role = u"coach"_s;
    request.status = status;
    return request;
}

// The stand-in goes with its fixture: no federation request may still be under way then.
bool finishLoads(TeamManagementDashboard* board) {
    // Polls for up to 60 s until the controller reports no race request in progress.
    return test::waitUntil([&] { return !board->controller()->raceBusy(); }, 60000);
}

// The demo team signs in with its recordings in a few large pages (the paging is tested
// elsewhere); 25 at a time it took over a hundred requests, longer than a loaded machine allows.
constexpr int dashboardPageSize = 1000;

} // namespace

class TeamDashboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // A fixed clock and English selection, so date-dependent and translated texts match the
        // literals below.
        Clock::setNowOverride([] { return dashboardNow; });
        AppLanguage::selection().setCode(u"en"_s);
    }
    // Clearing the override restores the real clock for whatever runs next in the process.
    void cleanup() { Clock::setNowOverride({}); }

    // Each row gives a workspace and whether the coach panel should show; for panel rows it also
    // gives the expected heading, team text, whether the pending explanation shows, and the
    // category text.
    void coachPanelOrDashboard_data() {
        QTest::addColumn<Workspace>("workspace");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("category");

        QTest::newRow("no profile")
            << Workspace{} << false << QString() << QString() << false << QString();
        // A team-leader request that is not approved gets the dashboard branch, not the coach
        // panel.
        Workspace leader = coachWorkspace({}, false, true, {});
        leader.profile->requested_role = Role::team;
        QTest::newRow("team leader not approved")
            << leader << false << QString() << QString() << false << QString();
        QTest::newRow("approved coach with team") << coachWorkspace({}, true, true, {}) << false
                                                  << QString() << QString() << false << QString();
        // Approved but without a team: the panel shows with no team label at all and the category
        // Not set.
        QTest::newRow("approved coach without team")
            << coachWorkspace({}, true, false, {}) << true << u"Connect with your ski team"_s
            << u"<none>"_s << false << u"Not set"_s;
        // A pending request without a team name shows a generic team label and the pending
        // explanation.
        QTest::newRow("pending, team without a name")
            << coachWorkspace(joinRequest(u"pending"_s, {}), false, false, u"Giovani"_s) << true
            << u"Waiting for team approval"_s << u"Your ski team"_s << true << u"Giovani"_s;
        // Declined with an empty category: the empty string is shown as it is, not as Not set.
        QTest::newRow("declined") << coachWorkspace(joinRequest(u"declined"_s, u"Sci Club X"_s),
                                                    false, true, u""_s)
                                  << true << u"Your join request was declined"_s << u"Sci Club X"_s
                                  << false << u""_s;
        // A status of Pending in another letter case is not treated as pending: the heading is the
        // connect text and there is no pending explanation.
        QTest::newRow("status of another case")
            << coachWorkspace(joinRequest(u"Pending"_s, u"Sci Club X"_s), false, false, {}) << true
            << u"Connect with your ski team"_s << u"Sci Club X"_s << false << u"Not set"_s;
    }

    void coachPanelOrDashboard() {
        QFETCH(Workspace, workspace);
        QFETCH(bool, panel);
        // A fresh fixture per row; the screen is built from the given workspace without signing
        // in.
        test::StoreFixture fixture;
        TeamDashboard screen(fixture.store.get(), workspace);
        // Exactly one of the coach panel and the dashboard exists.
        QCOMPARE(screen.coachPanel() != nullptr, panel);
        QCOMPARE(screen.dashboard() == nullptr, panel);
        if (!panel) {
            // Without management rights the dashboard branch is the team join screen.
            const bool manages = workspace.canManage() && workspace.team;
            QCOMPARE(screen.dashboard()->findChild<TeamView*>() != nullptr, !manages);
            return;
        }
        QFETCH(QString, heading);
        QFETCH(QString, team);
        QFETCH(bool, pending);
        QFETCH(QString, category);
        QWidget* root = screen.coachPanel();
        QCOMPARE(labelText(root, u"coach-heading"_s), heading);
        QCOMPARE(labelText(root, u"coach-team"_s), team);
        QCOMPARE(labelText(root, u"coach-explanation"_s).startsWith(u"Your team has not"_s),
                 pending);
        QCOMPARE(labelText(root, u"coach-category"_s), category);
    }

    void coachPanelButtons() {
        test::StoreFixture fixture;
        // Signs in first; the check button later has to reach the fixture's service with GET
        // /api/workspace.
        fixture.signIn(test::coach);
        TeamDashboard screen(fixture.store.get(),
                             coachWorkspace(joinRequest(u"pending"_s, {}), false, false, {}));
        screen.show();
        // Mouse clicks need a shown, exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::mouseClick(screen.findChild<QAbstractButton*>(u"manage-team-request"_s),
                          Qt::LeftButton);
        // The manage button switches the store's section to Team.
        QCOMPARE(fixture.store->selection(), u"Team"_s);
        // Clears the recorded requests, so the wait below only sees a request sent by the check
        // button.
        fixture.service.clearRequests();
        QTest::mouseClick(screen.findChild<QAbstractButton*>(u"check-approval-status"_s),
                          Qt::LeftButton);
        QVERIFY(test::waitUntil(
            [&] { return !fixture.service.requests("GET", "/api/workspace").isEmpty(); }, 30000));
        // Waits for the store's refresh to end before the workspace is replaced by hand below.
        QVERIFY(test::waitUntil([&] { return !fixture.store->refreshing(); }, 30000));

        // A refresh that makes the coach a manager of a team shows the dashboard.
        screen.setWorkspace(coachWorkspace({}, true, true, {}));
        QVERIFY(!screen.coachPanel());
        QVERIFY(screen.dashboard());
    }

    // Which parts stand on each tab, for a coach and for the team account.
    void composition() {
        // Each case sets an age class, then a tab, and lists the parts expected to show.
        struct Case {
            QString age;
            QString tab;
            QStringList parts;
        };
        // The coach sees two coach cards on top of the four parts that both accounts share.
        const QStringList coachTop{u"CategoryCards"_s,    u"CoachCategoryCard"_s,
                                   u"CoachProfileCard"_s, u"DashboardFilters"_s,
                                   u"DashboardHeader"_s,  u"DashboardMetrics"_s};
        const QStringList teamTop{u"CategoryCards"_s, u"DashboardFilters"_s, u"DashboardHeader"_s,
                                  u"DashboardMetrics"_s};
        // Appends and sorts, so the lists compare with the sorted output of shownParts.
        const auto with = [](QStringList parts, const QStringList& more) {
            parts.append(more);
            parts.sort();
            return parts;
        };
        // For the coach, Overview with all classes shows the roster and schedule, and choosing
        // Giovani adds the session podium and season leaders. For the team account, all classes on
        // Athletes shows the roster hint where the coach sees the roster, and Allievi brings back
        // the roster with season leaders.
        const QList<std::pair<test::DemoAccount, QList<Case>>> accounts{
            {tarvisioCoach,
             {{u"All classes"_s, u"Overview"_s, with(coachTop, {u"TeamRoster"_s, u"schedule"_s})},
              {u"All classes"_s, u"Athletes"_s, with(coachTop, {u"TeamRoster"_s, u"access"_s})},
              {u"Giovani"_s, u"Overview"_s,
               with(coachTop,
                    {u"TeamRoster"_s, u"schedule"_s, u"SessionPodium"_s, u"SeasonLeaders"_s})},
              {u"Giovani"_s, u"Race standings"_s, with(coachTop, {u"RaceStandings"_s})},
              {u"Giovani"_s, u"Your team Session"_s, with(coachTop, {u"schedule"_s})}}},
            {tarvisioTeam,
             {{u"All classes"_s, u"Overview"_s, with(teamTop, {u"schedule"_s})},
              {u"All classes"_s, u"Athletes"_s, with(teamTop, {u"roster-hint"_s, u"access"_s})},
              {u"Allievi"_s, u"Athletes"_s,
               with(teamTop, {u"TeamRoster"_s, u"access"_s, u"SeasonLeaders"_s})}}}};
        for (const auto& [account, cases] : accounts) {
            // Each account gets its own fixture and sign-in, with large pages so loading finishes
            // within the waits.
            test::StoreFixture fixture(dashboardPageSize);
            fixture.signIn(account);
            // The board is a child of window, which deletes it at the end of each iteration.
            QWidget window;
            window.resize(1100, 900);
            auto* board = new TeamManagementDashboard(
                fixture.store.get(), *fixture.store->workspace(), u"Overview"_s, 0, &window);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The four named containers must exist as soon as the board is built.
            for (const auto& name :
                 {u"team-overview"_s, u"team-categories"_s, u"team-workspace"_s, u"team-tabs"_s})
                QVERIFY2(board->findChild<QWidget*>(name), qPrintable(name));
            for (const Case& step : cases) {
                // Age is set before tab, and the tab strip's selection must follow the controller.
                board->controller()->setAge(step.age);
                board->controller()->setTab(step.tab);
                QCOMPARE(board->tabs()->selection(), step.tab);
                QCOMPARE(shownParts(board), step.parts);
            }
            // The filters show in their host, inside the scroll anchor of the workspace.
            auto* host = board->findChild<QWidget*>(u"DashboardFilters-slot"_s);
            // The filters slot is checked directly here, not through the ancestor walk in
            // shownParts.
            QVERIFY(host->isVisibleTo(board));
            QVERIFY(host->findChild<DashboardFilters*>());
            QVERIFY(board->findChild<QWidget*>(u"team-workspace"_s)->isVisibleTo(board));
            // Outstanding race loads finish before the fixture is destroyed.
            QVERIFY(finishLoads(board));
        }
    }

    void navigationProfileAndPruning() {
        test::StoreFixture fixture(dashboardPageSize);
        fixture.signIn(tarvisioCoach);
        QWidget window;
        window.resize(1100, 900);
        const Workspace workspace = *fixture.store->workspace();
        // Given the expected window; at the end no other top-level window may have been shown, so
        // profile pages open inside the board.
        const test::StrayWindows stray({&window});
        // Built on section Team tools at index 1, which opens on the Athletes tab; Categories at
        // index 2 then selects Overview.
        auto* board = new TeamManagementDashboard(fixture.store.get(), workspace, u"Team tools"_s,
                                                  1, &window);
        auto* state = board->controller();
        QSignalSpy opened(board, &SectionScreen::athleteOpened);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(state->tab(), u"Athletes"_s);
        board->setNavigation(u"Categories"_s, 2);
        QCOMPARE(state->tab(), u"Overview"_s);

        // Any two distinct members serve; their order comes from the controller.
        const Profile first = state->members().at(0);
        const Profile second = state->members().at(1);
        // Opening a profile replaces the tab strip with a page named team-overview and emits
        // athleteOpened once; closing it emits nothing.
        state->openProfile(first);
        QVERIFY(board->profile());
        QCOMPARE(board->profile()->objectName(), u"team-overview"_s);
        QVERIFY(!board->tabs());
        QCOMPARE(opened.count(), 1);
        state->closeProfile();
        QVERIFY(!board->profile());
        QCOMPARE(opened.count(), 1);
        state->openProfile(second);
        QCOMPARE(opened.count(), 2);
        // Any section choice closes the profile; an unknown one keeps the tab.
        state->setTab(u"Race standings"_s);
        // Training at index 3 closes the profile and leaves Race standings selected; index 4
        // changes nothing either.
        board->setNavigation(u"Training"_s, 3);
        QVERIFY(!board->profile());
        QCOMPARE(state->tab(), u"Race standings"_s);
        board->setNavigation(u"Training"_s, 4);
        QCOMPARE(state->tab(), u"Race standings"_s);

        // Choosing athletes for a session: a new class drops them; a refresh keeps those still
        // on the team and closes the profile of one who left.
        state->setSelected({first.user_id, second.user_id});
        // A new category clears the selection; setting it back and reselecting prepares the
        // refresh check.
        state->setCategory(u"Women"_s);
        QVERIFY(state->selected().isEmpty());
        state->setCategory(u"All categories"_s);
        state->setSelected({first.user_id, second.user_id});
        state->openProfile(second);
        // The second member leaves: the refresh drops them from the selection, clears the picked
        // profile and closes the page.
        Workspace without = workspace;
        without.members.removeIf([&](const Profile& p) { return p.user_id == second.user_id; });
        board->setWorkspace(without);
        QVERIFY(!state->picked());
        QVERIFY(!board->profile());
        QCOMPARE(state->selected(), QSet<QString>{first.user_id});
        // One who became a coach leaves the choice too: the roster no longer lists them.
        const auto others = state->members();
        // Any member other than the first, to promote to coach.
        const auto third = std::find_if(others.cbegin(), others.cend(), [&](const Profile& p) {
            return p.user_id != first.user_id;
        });
        QVERIFY(third != others.cend());
        state->setSelected({first.user_id, third->user_id});
        Workspace promoted = without;
        // Both role and requested_role become coach.
        for (auto& member : promoted.members) {
            if (member.user_id == third->user_id) {
                member.role = u"coach"_s;
                member.requested_role = Role::coach;
            }
        }
        board->setWorkspace(promoted);
        QCOMPARE(state->selected(), QSet<QString>{first.user_id});
        // Changing the age class also clears the selection.
        state->setAge(u"Giovani"_s);
        QVERIFY(state->selected().isEmpty());

        // Profiles opened and closed, the board kept behind them: nothing shows as a window.
        QCOMPARE(stray.shown(), QStringList());

        // A workspace that can no longer manage shows the join screen.
        Workspace demoted = workspace;
        // With the role athlete the board can no longer manage, and its content becomes the
        // TeamView join screen.
        demoted.profile->role = u"athlete"_s;
        board->setWorkspace(demoted);
        QVERIFY(board->findChild<TeamView*>());
        QVERIFY(finishLoads(board));
    }

    void sheets() {
        test::StoreFixture fixture(dashboardPageSize);
        fixture.signIn(tarvisioCoach);
        QWidget window;
        window.resize(1100, 900);
        auto* board = new TeamManagementDashboard(fixture.store.get(), *fixture.store->workspace(),
                                                  u"Overview"_s, 0, &window);
        auto* state = board->controller();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Members 0 and 2 are chosen, so the editor must take the chosen set and not simply the
        // first members in order.
        const QSet<QString> chosen{state->members().at(0).user_id, state->members().at(2).user_id};
        state->setSelected(chosen);
        // Setting planning opens a plan sheet whose PlanEditor starts with the selected athletes.
        state->setPlanning(true);
        QVERIFY(board->planSheet());
        auto* editor = board->planSheet()->findChild<PlanEditor*>();
        QVERIFY(editor);
        QCOMPARE(editor->athletes(), chosen);
        // The dismissal is not immediate, so the controller flag is polled until it returns to
        // false.
        board->planSheet()->dismiss();
        QVERIFY(test::waitUntil([&] { return !state->planning(); }, 30000));

        // The settings and requests flags work the same way, each with its own sheet and editor.
        state->setSettings(true);
        QVERIFY(board->settingsSheet());
        QVERIFY(board->settingsSheet()->findChild<TeamSettingsEditor*>());
        board->settingsSheet()->dismiss();
        QVERIFY(test::waitUntil([&] { return !state->settings(); }, 30000));
        state->setRequests(true);
        QVERIFY(board->requestsSheet());
        QVERIFY(board->requestsSheet()->findChild<TeamRequests*>());
        board->requestsSheet()->dismiss();
        QVERIFY(test::waitUntil([&] { return !state->requests(); }, 30000));
        QVERIFY(finishLoads(board));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(TeamDashboardTest)
#include "tst_teamdashboard.moc"
