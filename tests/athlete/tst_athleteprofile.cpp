#include "AthleteFixtures.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/WeeklyTrainingChart.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "athlete/controller/AthleteProfileController.h"
#include "client/Formats.h"
#include "design/ChoicePicker.h"
#include "design/Notice.h"
#include "state/AppStore.h"

#include <QLabel>
#include <QtTest>

using namespace kestrin;
using namespace kestrin::test;
using namespace Qt::StringLiterals;

namespace {

using Profiler = AthleteProfileController;

// Today: Wednesday 15 January 2025, season 2024/25.
QDateTime profileToday() {
    return localMoment(2025, 1, 15, 10);
}

QList<Recording> profileRecords() {
    auto gates =
        session(u"a"_s, u"2025-01-14"_s, 60,
                {lapOf(u"Finished"_s, 6543), lapOf(u"Finished"_s, 0), lapOf(u"DNF"_s, 5000)});
    gates.block = u"Winter"_s;
    gates.course = u"Canin"_s;
    auto later = session(u"b"_s, u"2025-01-20"_s, 40, {}, u"Giant Slalom"_s);
    auto autumn =
        session(u"c"_s, u"2024-11-02"_s, 30, {lapOf(u"DNS"_s, std::nullopt)}, u"slalom"_s);
    autumn.block = u"Autumn"_s;
    auto spring = session(u"d"_s, u"2024-03-09"_s, 50);
    spring.source = u"simulation"_s;
    spring.venue.clear();
    auto simulationCase = session(u"e"_s, u"2024-03-09"_s, 10);
    simulationCase.source = u"Simulation"_s;
    return {gates, later, autumn, spring, simulationCase};
}

QStringList profileIds(const QList<Recording>& records) {
    QStringList ids;
    for (const auto& record : records)
        ids.append(record.id);
    return ids;
}

QStringList labelTexts(QWidget* root, const QString& name) {
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>(name)) {
        if (label->isVisibleTo(root))
            texts.append(label->text());
    }
    return texts;
}

// Rows added to a panel that is shown appear at the next turn of the event loop.
void settle() {
    QCoreApplication::processEvents();
}

Profile member() {
    auto athlete = athleteProfile(u"u-b"_s, u"Bea Neri"_s, u"Giovani"_s, u"Allievi"_s);
    athlete.nation = u"ITA"_s;
    athlete.bio = u"Gates first."_s;
    return athlete;
}

} // namespace

class AthleteProfileTest : public QObject {
    Q_OBJECT
    std::unique_ptr<RomeZone> zone;

private Q_SLOTS:
    void initTestCase() { zone = std::make_unique<RomeZone>(); }
    void cleanupTestCase() { zone.reset(); }
    void init() { fixClock(profileToday()); }
    void cleanup() { Clock::setNowOverride({}); }

    void seasonsAndTheWeekTheyOpenOn() {
        Profiler current(member(), profileRecords(), 2024);
        QCOMPARE(current.years(), (QList<int>{2024, 2023}));
        QCOMPARE(current.weekAnchor(), profileToday());
        QVERIFY(!current.seasonView().laterWeekAllowed);

        Profiler past(member(), profileRecords(), 2021);
        QCOMPARE(past.years(), (QList<int>{2024, 2023, 2021}));
        QCOMPARE(past.weekAnchor(), localMoment(2021, 9, 1, 0));
        past.setYear(2023);
        // The week of the season's latest recording: Saturday 9 March 2024.
        QCOMPARE(past.weekAnchor(), localMoment(2024, 3, 9, 0));
        const auto view = past.seasonView();
        QCOMPARE(dayString(view.days.first()), u"2024-03-04"_s);
        QVERIFY(view.laterWeekAllowed);
        QCOMPARE(duration(view.week.totalMinutes()), u"1h 0m"_s);
    }

    // "Next training week" is off on the week that holds today, also on its Sunday.
    void theNextWeekStopsAtToday() {
        fixClock(localMoment(2025, 1, 19, 9));
        Profiler profile(member(), profileRecords(), 2024);
        QVERIFY(!profile.seasonView().laterWeekAllowed);
        profile.showNextWeek();
        QCOMPARE(dayString(profile.seasonView().days.first()), u"2025-01-13"_s);
        profile.showPreviousWeek();
        QVERIFY(profile.seasonView().laterWeekAllowed);
        profile.showNextWeek();
        QVERIFY(!profile.seasonView().laterWeekAllowed);
    }

    // Future sessions are in the season's list but in none of the totals.
    void totalsCountTheCompletedSessions() {
        Profiler profile(member(), profileRecords(), 2024);
        const auto view = profile.seasonView();
        QCOMPARE(profileIds(view.seasonRecords), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
        QCOMPARE(profileIds(view.completed), (QStringList{u"a"_s, u"c"_s}));
        QCOMPARE(view.finishedLaps, 1); // a time of 0 is no finished lap
        QCOMPARE(duration(view.week.totalMinutes()), u"1h 0m"_s);
        // Without a chosen session the newest shows, even one after today.
        QCOMPARE(profile.selected(view.seasonRecords)->id, u"b"_s);
    }

    void historyFiltersAndTheirReset() {
        Profiler profile(member(), profileRecords(), 2024);
        const auto records = profile.seasonView().seasonRecords;
        QCOMPARE(profile.blockOptions(records),
                 (QStringList{u"All training periods"_s, u"Autumn"_s, u"Winter"_s}));
        QCOMPARE(profile.disciplineOptions(records),
                 (QStringList{u"All disciplines"_s, u"Giant Slalom"_s, u"Slalom"_s, u"slalom"_s}));
        profile.setBlock(u"Winter"_s);
        QCOMPARE(profileIds(profile.history(records)), QStringList{u"a"_s});
        profile.setBlock(Profiler::allBlocks);
        profile.setHistoryDiscipline(u"Slalom"_s);
        QCOMPARE(profileIds(profile.history(records)), QStringList{u"a"_s});
        // Managers have no discipline filter.
        profile.setManages(true);
        QCOMPARE(profile.history(records).size(), 3);
        QCOMPARE(profile.sections().last(), Profiler::progress);
        profile.setManages(false);
        QCOMPARE(profile.sections().size(), 4);

        profile.setSessionId(u"c"_s);
        profile.setYear(2024); // the season already chosen: nothing is reset
        QCOMPARE(profile.sessionId(), u"c"_s);
        QCOMPARE(profile.historyDiscipline(), u"Slalom"_s);
        profile.setBlock(u"Autumn"_s);
        profile.setYear(2023);
        QCOMPARE(profile.sessionId(), QString());
        QCOMPARE(profile.block(), Profiler::allBlocks);
        QCOMPARE(profile.historyDiscipline(), Profiler::allDisciplines);
    }

    void aSessionThatIsGoneFallsBackToTheNewest() {
        Profiler profile(member(), profileRecords(), 2024);
        profile.setSessionId(u"c"_s);
        QCOMPARE(profile.selected(profile.seasonView().seasonRecords)->id, u"c"_s);
        auto fewer = profileRecords();
        fewer.removeAt(2);
        profile.setRecords(fewer);
        QCOMPARE(profile.sessionId(), QString());
        QCOMPARE(profile.selected(profile.seasonView().seasonRecords)->id, u"b"_s);

        profile.openSession(fewer.at(2)); // d, of the season before
        QCOMPARE(profile.year(), 2023);
        QCOMPARE(profile.sessionId(), u"d"_s);
        QCOMPARE(profile.section(), Profiler::training);
    }

    void theScreenForATeammate() {
        StoreFixture fixture;
        bool closed = false;
        AthleteWorkspaceProfile screen(fixture.store.get(), member(), profileRecords(), 2024,
                                       [&] { closed = true; });
        screen.resize(1000, 1400);
        screen.show();
        QVERIFY(!shows(&screen, u"CompleteAthleteDetails-slot"_s));
        QCOMPARE(labelTexts(&screen, u"profile-place"_s), QStringList{u"ITA · Giovani"_s});
        QCOMPARE(labelTexts(&screen, u"profile-bio"_s), QStringList{u"Gates first."_s});
        auto* sections = find<WorkspaceSectionSwitcher>(&screen, u"embedded-athlete-sections"_s);
        QCOMPARE(sections->sections().size(), 4);
        QCOMPARE(labelTexts(&screen, u"profile-completed-value"_s), QStringList{u"2"_s});
        // The readout under the pointer: Tuesday's session; Thursday has not begun.
        const auto days = screen.controller()->seasonView().days;
        QTest::mouseMove(screen.chart()->viewport(),
                         screen.chart()->viewportLocationOf(days.at(1), 0.5).toPoint());
        QCOMPARE(labelTexts(&screen, u"profile-readout-value"_s), QStringList{u"1h 0m"_s});
        QTest::mouseMove(screen.chart()->viewport(),
                         screen.chart()->viewportLocationOf(days.at(3), 0.5).toPoint());
        QCOMPARE(labelTexts(&screen, u"profile-readout-value"_s),
                 QStringList{u"Not available yet"_s});
        choose(find<ChoicePicker>(&screen, u"profile-season"_s), u"2023"_s);
        settle();
        QCOMPARE(screen.controller()->year(), 2023);
        QCOMPARE(labelTexts(&screen, u"profile-week-range"_s),
                 QStringList{u"4 Mar – 10 Mar 2024"_s});
        QCOMPARE(labelTexts(&screen, u"profile-training-time-value"_s), QStringList{u"1h 0m"_s});
        choose(find<ChoicePicker>(&screen, u"profile-season"_s), u"2024"_s);
        settle();

        click(sections->button(u"Training"_s));
        settle();
        QCOMPARE(labelTexts(&screen, u"profile-section"_s), QStringList{u"Training"_s});
        // The newest session of the season (after today) has no laps.
        QVERIFY(shows(&screen, u"profile-no-laps"_s));
        choose(find<ChoicePicker>(&screen, u"profile-session"_s), u"a"_s);
        settle();
        QCOMPARE(labelTexts(&screen, u"profile-lap-value"_s),
                 (QStringList{u"1:05.43"_s, u"No time"_s, u"DNF"_s}));
        QCOMPARE(labelTexts(&screen, u"profile-best-lap"_s), QStringList{u"1:05.43"_s});
        QCOMPARE(labelTexts(&screen, u"profile-session-place"_s),
                 QStringList{u"Tarvisio · Canin · Slalom"_s});
        QVERIFY(!shows(&screen, u"profile-simulation"_s));

        // A simulation of the season before, with no venue and no course.
        screen.controller()->openSession(profileRecords().at(3));
        settle();
        QVERIFY(shows(&screen, u"profile-simulation"_s));
        QCOMPARE(labelTexts(&screen, u"profile-session-place"_s), QStringList{u"Slalom"_s});
        screen.controller()->setSessionId(u"e"_s); // "Simulation" is not "simulation"
        QVERIFY(!shows(&screen, u"profile-simulation"_s));

        click(sections->button(u"Training history"_s));
        settle();
        QVERIFY(shows(&screen, u"profile-discipline"_s));
        QCOMPARE(labelTexts(&screen, u"profile-history-summary"_s),
                 QStringList{u"2 Completed sessions · 1h 0m"_s});

        click(&screen, u"profile-back"_s);
        settle();
        QVERIFY(closed);
    }

    void theScreenForACoach() {
        StoreFixture fixture;
        fixture.signIn(coach);
        QVERIFY(fixture.store->workspace() && fixture.store->workspace()->canManage());
        AthleteWorkspaceProfile screen(fixture.store.get(), member(), profileRecords(), 2024, {});
        screen.resize(1000, 1400);
        screen.show();
        QVERIFY(shows(&screen, u"CompleteAthleteDetails-slot"_s));
        QVERIFY(!shows(&screen, u"profile-place"_s));
        QVERIFY(!shows(&screen, u"profile-bio"_s));
        auto* sections = find<WorkspaceSectionSwitcher>(&screen, u"embedded-athlete-sections"_s);
        QCOMPARE(sections->sections().last(), u"Your progress"_s);
        click(sections->button(u"Training history"_s));
        settle();
        QVERIFY(!shows(&screen, u"profile-discipline"_s));
        click(sections->button(u"Your progress"_s));
        settle();
        QVERIFY(shows(&screen, u"InsightsView-slot"_s));
        QVERIFY(!shows(&screen, u"profile-season"_s));
        click(sections->button(u"Race results"_s));
        settle();
        QVERIFY(shows(&screen, u"FederationView-slot"_s));
    }
};

QTEST_MAIN(AthleteProfileTest)
#include "tst_athleteprofile.moc"
