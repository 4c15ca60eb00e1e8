/*
 * Checks the views derived from a Workspace built in memory: who may manage, and which recordings
 * and upcoming plans a user sees, in what order. It also checks how visibility narrows once its
 * refresh time has passed. init pins Clock's now to a fixed local noon and cleanup clears the
 * override, so date filtering never depends on when the tests run. The helpers fill only the
 * fields these views read.
 */
#include "client/Formats.h"
#include "client/Workspace.h"
#include "platform/Clock.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

Profile profileOf(const QString& id, Role requested, const QString& role) {
    Profile profile;
    profile.user_id = id;
    profile.name = id;
    profile.requested_role = requested;
    profile.role = role;
    return profile;
}

Recording recordingOf(const QString& id, const QString& date) {
    Recording recording;
    recording.id = id;
    recording.date = date;
    return recording;
}

// athletes and applied are separate lists; the upcoming rows show an athlete counts as included
// when listed in either one.
Plan planOf(const QString& id, const QString& date, const QString& time,
            QList<QString> athletes = {}, QList<QString> applied = {}) {
    Plan plan;
    plan.id = id;
    plan.date = date;
    plan.time = time;
    plan.athletes = std::move(athletes);
    plan.applied = std::move(applied);
    return plan;
}

QStringList idsOf(const QList<Recording>& records) {
    QStringList ids;
    for (const auto& record : records)
        ids << record.id;
    return ids;
}

QStringList idsOf(const QList<Plan>& plans) {
    QStringList ids;
    for (const auto& plan : plans)
        ids << plan.id;
    return ids;
}

// An athlete "me" with an own entry and a teammate's entry.
Workspace athleteWorkspace() {
    Workspace workspace;
    workspace.userId = u"me"_s;
    workspace.profile = profileOf(u"me"_s, Role::athlete, u"athlete"_s);
    // The own profile comes after the teammate, so restriction has to find it by id, not by
    // position.
    workspace.members = {profileOf(u"mate"_s, Role::athlete, u"athlete"_s), *workspace.profile};
    workspace.recordings = {
        {u"me"_s, {recordingOf(u"r1"_s, u"2025-01-02"_s), recordingOf(u"r2"_s, u"2025-01-03"_s)}},
        {u"mate"_s, {recordingOf(u"m1"_s, u"2025-01-04"_s)}}};
    workspace.sessions = {planOf(u"p1"_s, u"2025-01-10"_s, u"09:00"_s, {u"me"_s})};
    workspace.notes = QList<TeamNote>{TeamNote{u"c"_s, u"me"_s, u"p1"_s, u"Go."_s, {}}};
    return workspace;
}

} // namespace

class WorkspaceViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // Local noon of 2025-01-10, whatever the time zone the tests run in.
        Clock::setNowOverride([] { return QDateTime(QDate(2025, 1, 10), QTime(12, 0)); });
    }
    void cleanup() { Clock::setNowOverride({}); }

    // Managing needs requested role team with confirmed role "leader", or coach with "coach",
    // compared case-sensitively. Any other pairing, or no profile, denies.
    void canManage_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("manages");
        QTest::newRow("team leader") << int(Role::team) << u"leader"_s << true;
        QTest::newRow("team coach") << int(Role::team) << u"coach"_s << false;
        QTest::newRow("coach coach") << int(Role::coach) << u"coach"_s << true;
        QTest::newRow("coach Coach") << int(Role::coach) << u"Coach"_s << false;
        QTest::newRow("coach leader") << int(Role::coach) << u"leader"_s << false;
        QTest::newRow("athlete leader") << int(Role::athlete) << u"leader"_s << false;
        // -1 stands for no profile: the test then leaves workspace.profile unset.
        QTest::newRow("no profile") << -1 << u"leader"_s << false;
    }

    void canManage() {
        QFETCH(int, requested);
        QFETCH(QString, role);
        QFETCH(bool, manages);
        Workspace workspace;
        if (requested >= 0)
            workspace.profile = profileOf(u"u"_s, Role(Role::Value(requested)), role);
        QCOMPARE(workspace.canManage(), manages);
    }

    // Without management rights only the recordings under userId show, newest date first. They are
    // found through userId even with no profile, and a missing key gives an empty list.
    void athleteSeesOwnRecordsNewestFirst() {
        const Workspace workspace = athleteWorkspace();
        QCOMPARE(idsOf(workspace.allRecords()), QStringList({u"r2"_s, u"r1"_s}));
        Workspace bare = workspace;
        bare.profile.reset();
        QCOMPARE(idsOf(bare.allRecords()), QStringList({u"r2"_s, u"r1"_s}));
        bare.recordings.remove(u"me"_s);
        QVERIFY(bare.allRecords().isEmpty());
    }

    void managerSeesEveryRecord() {
        Workspace workspace = athleteWorkspace();
        workspace.profile = profileOf(u"me"_s, Role::coach, u"coach"_s);
        // Same day: the greater id first; equal day and id keep their gathered order.
        workspace.recordings[u"mate"_s].append(recordingOf(u"b"_s, u"2025-01-03"_s));
        workspace.recordings[u"mate"_s].append(recordingOf(u"a"_s, u"2025-01-03"_s));
        // m1 has the newest date; r2, b and a share a day, so they follow by descending id, and r1
        // comes last.
        QCOMPARE(idsOf(workspace.allRecords()),
                 QStringList({u"m1"_s, u"r2"_s, u"b"_s, u"a"_s, u"r1"_s}));
        workspace.profile->role = u"athlete"_s; // staff, not confirmed
        QVERIFY(workspace.allRecords().isEmpty());
    }

    // An athlete sees plans from today on that list them as athlete or applicant, ordered by date,
    // then time. Nine o'clock plans count although the clock reads noon, so only the date filters;
    // yesterday and others drop out.
    void upcomingPlans() {
        Workspace workspace = athleteWorkspace();
        workspace.sessions = {
            planOf(u"yesterday"_s, u"2025-01-09"_s, u"10:00"_s, {u"me"_s}),
            planOf(u"later"_s, u"2025-01-11"_s, u"08:00"_s, {}, {u"me"_s}),
            planOf(u"ten"_s, u"2025-01-10"_s, u"10:00"_s, {u"me"_s}),
            planOf(u"nine"_s, u"2025-01-10"_s, u"09:00"_s, {u"me"_s}),
            planOf(u"nine bis"_s, u"2025-01-10"_s, u"09:00"_s, {u"me"_s}),
            planOf(u"others"_s, u"2025-01-12"_s, u"09:00"_s, {u"mate"_s}, {u"mate"_s}),
        };
        QCOMPARE(idsOf(workspace.upcoming()),
                 QStringList({u"nine"_s, u"nine bis"_s, u"ten"_s, u"later"_s}));
        // Staff see every plan from today on, managers or not.
        workspace.profile = profileOf(u"me"_s, Role::coach, u"athlete"_s);
        QCOMPARE(idsOf(workspace.upcoming()),
                 QStringList({u"nine"_s, u"nine bis"_s, u"ten"_s, u"later"_s, u"others"_s}));
    }

    void todayFollowsTheLocalDay() {
        // 23:30 UTC on the 9th is already the 10th east of Greenwich.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Rome");
        Clock::setNowOverride([] { return QDateTime(QDate(2025, 1, 9), QTime(23, 30), Qt::UTC); });
        Workspace workspace = athleteWorkspace();
        workspace.sessions = {planOf(u"ninth"_s, u"2025-01-09"_s, u"20:00"_s, {u"me"_s}),
                              planOf(u"tenth"_s, u"2025-01-10"_s, u"08:00"_s, {u"me"_s})};
        const QStringList ids = idsOf(workspace.upcoming());
        // TZ is restored before QCOMPARE, since a failing comparison returns from the test and
        // would leave the zone set for later tests.
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        QCOMPARE(ids, QStringList{u"tenth"_s});
    }

    // A refresh time equal to the now argument already counts as expired. Restriction keeps only
    // the own member and own recordings and turns teammates off, while sessions, notes and the
    // refresh time stay. Applying it again changes nothing.
    void expiredVisibility() {
        Workspace workspace = athleteWorkspace();
        workspace.visibilityRefreshAt = 1000;
        workspace.teammatesAllowed = true;
        const Workspace restricted = workspace.restrictingExpiredVisibility(1000);
        QCOMPARE(restricted.members.size(), 1);
        QCOMPARE(restricted.members[0].user_id, u"me"_s);
        QCOMPARE(restricted.recordings.keys(), QStringList{u"me"_s});
        QCOMPARE(restricted.teammatesAllowed, false);
        QCOMPARE(restricted.sessions, workspace.sessions);
        QCOMPARE(restricted.notes, workspace.notes);
        QCOMPARE(restricted.visibilityRefreshAt, 1000.0);
        QCOMPARE(restricted.restrictingExpiredVisibility(5000), restricted);

        // Nothing changes when now is before the refresh time, when no refresh time is set, or
        // when the requested role is coach or team, even with role "athlete".
        QCOMPARE(workspace.restrictingExpiredVisibility(999), workspace);
        Workspace noTime = workspace;
        noTime.visibilityRefreshAt.reset();
        QCOMPARE(noTime.restrictingExpiredVisibility(5000), noTime);
        Workspace coach = workspace;
        coach.profile = profileOf(u"me"_s, Role::coach, u"coach"_s);
        QCOMPARE(coach.restrictingExpiredVisibility(5000), coach);
        Workspace team = workspace;
        team.profile = profileOf(u"me"_s, Role::team, u"athlete"_s);
        QCOMPARE(team.restrictingExpiredVisibility(5000), team);
    }

    // Without a profile no member is kept, while recordings still keep just the userId key.
    void expiredVisibilityWithoutProfile() {
        Workspace workspace = athleteWorkspace();
        workspace.profile.reset();
        workspace.members = {profileOf(u"mate"_s, Role::athlete, u"athlete"_s)};
        workspace.visibilityRefreshAt = 1;
        const Workspace restricted = workspace.restrictingExpiredVisibility(2);
        QVERIFY(restricted.members.isEmpty());
        QCOMPARE(restricted.recordings.keys(), QStringList{u"me"_s});
        QCOMPARE(restricted.teammatesAllowed, false);
    }
};

QTEST_GUILESS_MAIN(WorkspaceViewsTest)
#include "tst_workspaceviews.moc"
