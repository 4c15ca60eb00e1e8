/*
 * Loads the shared team fixture once and decodes its team, users, sessions, notes, recordings and
 * per-member federation entries into a Workspace and a TeamRaceTable. The tests then check that
 * the team model functions find enough data in it: athletes in every age class, a season of
 * recordings with shared team sessions, and federation boards for the previous season.
 * initTestCase must run first, because every test reads the workspace, raceData and pinned clock
 * it sets up.
 */
#include "TestPaths.h"
#include "client/Formats.h"
#include "client/Json.h"
#include "platform/Clock.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamPodium.h"
#include "team/model/TeamRaceRankings.h"
#include "team/model/TeamRules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

// The team fixture for the demo and the benchmarks decodes as the service's records and gives
// every team panel real data.
class TeamFixtureTest : public QObject {
    Q_OBJECT
    QJsonObject root;
    // Filled once by initTestCase and only read afterwards; its userId decides which decoded
    // profile becomes the acting profile.
    Workspace workspace;
    // Federation lists and races per member, keyed by user id; every member gets an entry, which
    // is empty when the fixture has nothing under that member's id.
    TeamRaceTable raceData;
    // Season the tests query; the federation test looks one season back with year - 1.
    int year = 2026;

private Q_SLOTS:
    void initTestCase() {
        QFile file(kestrin::test::fixture(QStringLiteral("team.json")));
        // Stops the whole run if the fixture can't be opened, since no later test can work without
        // it.
        QVERIFY(file.open(QIODevice::ReadOnly));
        root = QJsonDocument::fromJson(file.readAll()).object();
        QVERIFY(!root.isEmpty());
        // Pins the clock so season-dependent results don't follow the real date; cleanupTestCase
        // removes the override again.
        const QDateTime today(QDate(2026, 12, 13), QTime(18, 0), Qt::UTC);
        Clock::setNowOverride([today] { return today; });

        workspace.userId = u"u-tcoach1"_s;
        // Only the first team in the fixture is used.
        workspace.team = json::decode<Team>(root.value("teams").toArray().first());
        for (const auto& user : root.value("users").toArray()) {
            const auto profile = json::decode<Profile>(user.toObject().value("profile"));
            // The user matching workspace.userId becomes the acting profile and is still added to
            // members like everyone else.
            if (profile.user_id == workspace.userId)
                workspace.profile = profile;
            workspace.members.append(profile);
        }
        for (const auto& plan : root.value("sessions").toArray())
            workspace.sessions.append(json::decode<Plan>(plan));
        QList<TeamNote> notes;
        for (const auto& note : root.value("notes").toArray())
            notes.append(json::decode<TeamNote>(note));
        workspace.notes = notes;
        const auto recordings = root.value("recordings").toObject();
        for (auto it = recordings.begin(); it != recordings.end(); ++it) {
            QList<Recording> list;
            for (const auto& recording : it.value().toArray())
                list.append(json::decode<Recording>(recording));
            // Recordings keep the same key they have in the fixture object.
            workspace.recordings.insert(it.key(), list);
        }
        const auto fis = root.value("fis").toObject();
        const auto fisi = root.value("fisi").toObject();
        for (const auto& member : workspace.members) {
            TeamRaceData data;
            // The member's federation this season decides which fixture table and which id are
            // read: FIS reads fis by fis_id, and any other result, including none, reads fisi by
            // fisi_code.
            const auto source = teamFederation(member, year);
            const QString id = source == u"FIS"_s ? member.fis_id.value_or(QString())
                                                  : member.fisi_code.value_or(QString());
            // An id that isn't found gives an empty object, so the member's entry has no lists or
            // races.
            const auto entry = (source == u"FIS"_s ? fis : fisi).value(id).toObject();
            for (const auto& list : entry.value("lists").toArray())
                data.lists.append(json::decode<FederationPointsList>(list));
            for (const auto& race : entry.value("races").toArray())
                data.races.append(json::decode<FederationRace>(race));
            raceData.insert(member.user_id, data);
        }
        // The profile picked by userId must have rights to manage the team.
        QVERIFY(workspace.canManage());
    }

    // Removes the clock override so it doesn't outlive this test class.
    void cleanupTestCase() { Clock::setNowOverride({}); }

    void aTeamAcrossTheAgeClasses() {
        const auto athletes = teamAthletes(workspace, year, allClasses, allCategories, {});
        // allClasses and allCategories apply no filter, so all 40 athletes of the fixture appear.
        QCOMPARE(athletes.size(), qsizetype(40));
        // Each entry of categories is tried as an age class, and its name is the failure message.
        for (const auto& ageClass : categories)
            QVERIFY2(teamAthletes(workspace, year, ageClass, allCategories, {}).size() >= 4,
                     qPrintable(ageClass));
        QVERIFY(validTeamPeriods(workspace.team->periods.value_or(QList<TeamPeriod>())));
    }

    void aSeasonOfRecordingsWithSharedSessions() {
        const auto athletes = teamAthletes(workspace, year, allClasses, allCategories, {});
        QList<Recording> season;
        for (const auto& athlete : athletes)
            season += teamRecords(workspace, athlete, year);
        // The counts are lower bounds, so the fixture can grow without breaking the test.
        QVERIFY(season.size() > 2000);
        const auto sessions = podiumRecords(season);
        QVERIFY(sessions.size() > 30);
        // With no key chosen, a podium is still shown.
        QVERIFY(!shownPodiumKey({}, sessions).isEmpty());
        // Team sessions share one recording id, so several athletes meet on their podium.
        const auto team = std::find_if(sessions.cbegin(), sessions.cend(),
                                       [](const Recording& r) { return r.id.startsWith(u"ts-"); });
        QVERIFY(team != sessions.cend());
        // A team session's key gathers several athletes, here at least three.
        QVERIFY(podiumStandings(workspace, athletes, year, podiumKey(*team)).size() >= 3);
        // One ranking row per athlete.
        QCOMPARE(sessionRanking(workspace, athletes, year).size(), qsizetype(40));
    }

    void federationBoardsAndStandings() {
        // Uses the previous season, where both federations have boards.
        const auto athletes = teamAthletes(workspace, year - 1, allClasses, allCategories, {});
        // FISI's board comes before FIS's.
        QCOMPARE(boardFederations(athletes, year - 1), (QStringList{u"FISI"_s, u"FIS"_s}));
        for (const auto& federation : boardFederations(athletes, year - 1)) {
            for (const auto& code : boardDisciplines(athletes, year - 1, federation)) {
                if (code == u"GS")
                    QVERIFY(
                        !boardStandings(athletes, raceData, year - 1, federation, code).isEmpty());
            }
        }
        // Back in the current season: some athlete lacks a FIS record, best results exist, and
        // someone is eligible for downhill standings.
        QVERIFY(!missingFISRecords(athletes, year).isEmpty());
        QVERIFY(!bestResults(athletes, raceData, year).isEmpty());
        QVERIFY(!standingsAthletes(athletes, year, u"DH"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TeamFixtureTest)
#include "tst_teamfixture.moc"
