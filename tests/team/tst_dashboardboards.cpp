/*
 * Exercises the team dashboard boards (the session podium, season leaders, points boards, race
 * standings and the embedded performance comparison) by feeding them hand-built profiles,
 * recordings and federation race tables, then reading the visible widgets back by object name.
 * Helpers in the anonymous namespace build fixtures and collect texts only from widgets visible to
 * a root, because rebuilt parts hide their old widgets before deleting them. Each board is driven
 * through setInputs, setRaceData or setRaceEntry, and settle() then flushes deferred deletes and
 * queued work before anything is read. The whole case runs against a pinned clock, and init resets
 * the interface language to English before every test function.
 */
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "client/Formats.h"
#include "design/ChoicePicker.h"
#include "design/Eyebrow.h"
#include "design/NameButton.h"
#include "insights/PerformanceComparisonView.h"
#include "insights/RankingCards.h"
#include "insights/controller/PerformanceComparisonController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "team/DashboardMenu.h"
#include "team/PointsBoard.h"
#include "team/RaceStandings.h"
#include "team/SeasonLeaders.h"
#include "team/SessionPodium.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamRules.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Today is in season 2024 (2024/25); every athlete's class is the one entered.
constexpr int boardsYear = 2024;

// Builds an athlete profile whose federation code is the id behind a fixed prefix, so distinct ids
// give distinct codes. Only the Giovani and Senior classes also receive a FIS id, so tests that
// need a FIS-class athlete without one clear it afterwards. The class defaults to Ragazzi.
Profile athlete(const QString& id, const QString& name, const QString& ageClass = u"Ragazzi"_s) {
    Profile p;
    p.user_id = id;
    p.name = name;
    p.role = u"athlete"_s;
    p.competition_category = ageClass;
    p.fisi_code = u"FVG-"_s + id;
    // Exact, case-sensitive match on the class. For example, id "g" in class Giovani gets a FIS id
    // of "65g", while a Cuccioli athlete gets none.
    if (ageClass == u"Giovani"_s || ageClass == u"Senior"_s)
        p.fis_id = u"65"_s + id;
    return p;
}

// Builds a recording with a fixed name, discipline and venue. The source stays absent unless
// given, and the course defaults to Canin, which gives the session the course part of its podium
// key. Passing std::nullopt as the course gives a recording that sessionsNeverOffered expects
// never to be offered.
Recording recording(const QString& id, const QString& date, QList<Lap> laps,
                    std::optional<QString> source = std::nullopt,
                    std::optional<QString> course = u"Canin"_s) {
    Recording r;
    r.id = id;
    r.name = u"Gates"_s;
    r.date = date;
    r.discipline = u"Giant slalom"_s;
    r.venue = u"Sella Nevea"_s;
    r.course = std::move(course);
    r.source = std::move(source);
    r.laps = std::move(laps);
    return r;
}

// A lap with the given time and the exact status "Finished". The expectations read times in
// hundredths of a second, so 4630 appears as 0:46.30.
Lap finished(double time) {
    return {time, u"Finished"_s};
}

// Builds one federation race result for the athlete. The id joins user id, date and discipline, so
// one athlete can hold several races on different days or in different disciplines without two ids
// colliding. The athlete code ties the race to the profile's federation code, and the ranking
// points stay empty unless they are passed.
FederationRace race(const Profile& who, const QString& date, const QString& discipline,
                    const QString& placing, std::optional<double> points = std::nullopt) {
    FederationRace r;
    r.id = who.user_id + date + discipline;
    r.date = date;
    r.discipline = discipline;
    r.placing = placing;
    r.url = u"https://www.fisi.org/race/"_s + r.id;
    r.rankingPoints = points;
    r.athleteCode = who.fisi_code;
    r.federation = u"FISI"_s;
    return r;
}

// Builds one FIS points list keyed by discipline code. The url is a parameter so that pointsBoards
// can check which link hosts and schemes get an official-result button.
FederationPointsList fisList(QMap<QString, std::optional<double>> points, const QString& url) {
    FederationPointsList l;
    l.label = u"3. FIS points list 2024/25"_s;
    l.url = url;
    l.points = std::move(points);
    l.federation = u"FIS"_s;
    return l;
}

// The widgets of a deleted or rebuilt part are hidden first; only the visible ones count.
template <class W> QList<W*> shown(QWidget* root, const QString& name) {
    QList<W*> result;
    // findChildren searches recursively, so buttons and labels nested inside row widgets are
    // found. isVisibleTo(root) also drops widgets hidden through any ancestor below root, not only
    // those whose own flag is off.
    for (W* widget : root->findChildren<W*>(name)) {
        if (widget->isVisibleTo(root))
            result.append(widget);
    }
    return result;
}

// Texts of the visible labels with that name, in findChildren order. The expectations rely on this
// order following the rows as they are laid out.
QStringList labelTexts(QWidget* root, const QString& name) {
    QStringList result;
    for (QLabel* label : shown<QLabel>(root, name))
        result.append(label->text());
    return result;
}

// Same as labelTexts for buttons, used where a row's name is clickable rather than a plain label.
QStringList buttonTexts(QWidget* root, const QString& name) {
    QStringList result;
    for (QAbstractButton* button : shown<QAbstractButton>(root, name))
        result.append(button->text());
    return result;
}

// "rank name time" per podium row.
QStringList podiumLines(SessionPodium& podium) {
    QStringList rows;
    for (QWidget* row : shown<QWidget>(&podium, u"podium-row"_s)) {
        // The name is a button, not a label, because clicking it reports the athlete, as
        // sessionPickerFallsBackAndKeepsTheChoice checks.
        rows.append(row->findChild<QLabel*>(u"podium-rank"_s)->text() + u' ' +
                    row->findChild<QAbstractButton*>(u"podium-name"_s)->text() + u' ' +
                    row->findChild<QLabel*>(u"podium-time"_s)->text());
    }
    return rows;
}

DashboardMenu* podiumPicker(SessionPodium& podium) {
    // Returns the first visible session menu or null. Tests read null as "no session offered",
    // which happens when no recording qualifies or the season holds none.
    const auto pickers = shown<DashboardMenu>(&podium, u"podium-session"_s);
    return pickers.isEmpty() ? nullptr : pickers.first();
}

// Points rows of one board cell as "name value".
QStringList cellRows(QWidget* board, const QString& federation, const QString& code) {
    QStringList rows;
    // The federation's board is searched for anywhere under the given widget, so this works on a
    // PointsBoard directly and on the board a RaceStandings embeds.
    auto* boardContent = board->findChild<QWidget*>(u"points-board-"_s + federation);
    // A missing or hidden board yields the marker "no board", so two standings that both lack a
    // federation still compare equal.
    if (!boardContent || !boardContent->isVisibleTo(board))
        return {u"no board"_s};
    auto* cell = boardContent->findChild<QWidget*>(u"points-cell-"_s + code);
    // A board without a cell for that discipline, such as SG when only Cuccioli are in view,
    // yields "no cell" rather than an empty list.
    if (!cell)
        return {u"no cell"_s};
    for (QWidget* row : shown<QWidget>(cell, u"points-row"_s))
        rows.append(row->findChild<QAbstractButton*>(u"points-name"_s)->text() + u' ' +
                    row->findChild<QLabel*>(u"points-value"_s)->text());
    return rows;
}

void settle() {
    // Widgets scheduled with deleteLater go away only when DeferredDelete events are delivered,
    // and processEvents alone may leave them pending. Sending them first removes rebuilt rows
    // before any text is read, and processEvents then runs the remaining queued updates.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Qt Test case. The private slots run in declaration order, with initTestCase before all of them,
// cleanupTestCase after all of them and init before each; every _data slot supplies rows to the
// test function of the same name.
class DashboardBoardsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Pins the clock for every test, so the season each fixture date falls into does not
        // depend on when the suite runs. The override is a lambda returning the one captured time.
        const QDateTime now(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
        Clock::setNowOverride([now] { return now; });
    }
    // An empty override restores the real clock for anything that runs after this case.
    void cleanupTestCase() { Clock::setNowOverride({}); }
    // pointsBoards switches to German; resetting here keeps one test's language from leaking into
    // the English strings the next test expects.
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    // One session shared by every athlete, in the order Ada, Bea, Cyd, Dan.
    void podiumRows_data() {
        // Each row gives one lap list per athlete, in the order Ada, Bea, Cyd, Dan. A row with
        // fewer lists creates fewer athletes, because podiumRows builds its members from
        // laps.size().
        QTest::addColumn<QList<QList<Lap>>>("laps");
        QTest::addColumn<QStringList>("rows");
        // Bea and Dan both finish in 4512, so both take rank 1. Ada's 4630 takes rank 3, not 2,
        // because the tie uses up two places. Cyd's 4700 would be fourth and is not shown.
        QTest::newRow("ties share the better rank, the fourth is hidden")
            << QList<QList<Lap>>{{finished(4630)},
                                 {finished(4512)},
                                 {finished(4700)},
                                 {finished(4512)}}
            << QStringList{u"1 Bea 0:45.12"_s, u"1 Dan 0:45.12"_s, u"3 Ada 0:46.30"_s};
        // Cyd and Dan tie at 300 for third, yet only three rows are expected and only Cyd is
        // listed, so a tie at the boundary does not grow the podium to four rows.
        QTest::newRow("a tie for third still shows three")
            << QList<QList<Lap>>{{finished(100)}, {finished(200)}, {finished(300)}, {finished(300)}}
            << QStringList{u"1 Ada 0:01.00"_s, u"2 Bea 0:02.00"_s, u"3 Cyd 0:03.00"_s};
        // Each athlete's best qualifying lap counts. Ada's 4000 is a DNF, so her 5000 remains.
        // Bea's missing and zero times and Cyd's negative and infinite ones all fail, so both drop
        // out. Dan's lowercase "finished" is not accepted, which leaves 4900 and puts Dan ahead of
        // Ada.
        QTest::newRow("only finished laps with a finite positive time count")
            << QList<QList<Lap>>{{{4000, u"DNF"_s}, finished(5000)},
                                 {{std::nullopt, u"Finished"_s}, finished(0)},
                                 {finished(-3), {qInf(), u"Finished"_s}},
                                 {{4100, u"finished"_s}, finished(4900)}}
            << QStringList{u"1 Dan 0:49.00"_s, u"2 Ada 0:50.00"_s};
        // A single athlete with only a DNF lap gives no rows, so podiumRows expects the
        // empty-state label instead.
        QTest::newRow("nobody finished") << QList<QList<Lap>>{{{4000, u"DNF"_s}}} << QStringList();
    }
    void podiumRows() {
        QFETCH(QList<QList<Lap>>, laps);
        QFETCH(QStringList, rows);
        const QStringList names{u"Ada"_s, u"Bea"_s, u"Cyd"_s, u"Dan"_s};
        Workspace workspace;
        QList<Profile> members;
        // Athletes a0, a1 and so on take names from the list in order. Each holds one recording
        // with the same id s1 and the same date, so all of them fall into one session.
        for (qsizetype i = 0; i < laps.size(); ++i) {
            members.append(athlete(u"a"_s + QString::number(i), names[i]));
            workspace.recordings.insert(members[i].user_id,
                                        {recording(u"s1"_s, u"2025-01-10"_s, laps[i])});
        }
        SessionPodium podium;
        podium.setInputs(workspace, members, boardsYear);
        settle();
        // Only one session is offered however many athletes there are, because recordings with the
        // same key merge.
        QCOMPARE(podium.sessions().size(), qsizetype(1));
        QVERIFY(podiumPicker(podium));
        QCOMPARE(podiumLines(podium), rows);
        // The none label is visible exactly when no rows are expected.
        QCOMPARE(labelTexts(&podium, u"podium-none"_s).isEmpty(), !rows.isEmpty());
    }

    // The podium follows the athletes in view and newer recordings, also when the same athletes
    // come back (a class chosen again) after the recordings or a name changed meanwhile.
    void podiumFollowsAthletesAndRecordings() {
        const Profile ada = athlete(u"a"_s, u"Ada"_s), bea = athlete(u"b"_s, u"Bea"_s);
        const Profile cyd = athlete(u"c"_s, u"Cyd"_s), dan = athlete(u"d"_s, u"Dan"_s);
        Workspace workspace;
        const QList<std::pair<Profile, double>> times{
            {ada, 5000}, {bea, 4000}, {cyd, 6000}, {dan, 7000}};
        for (const auto& [who, time] : times)
            workspace.recordings.insert(who.user_id,
                                        {recording(u"s1"_s, u"2025-01-10"_s, {finished(time)})});
        SessionPodium podium;
        // The same podium receives setInputs again each time. The helper settles before reading,
        // so each comparison sees the rebuilt rows and not hidden leftovers.
        const auto show = [&](const Workspace& shownWorkspace, const QList<Profile>& members) {
            podium.setInputs(shownWorkspace, members, boardsYear);
            settle();
            return podiumLines(podium);
        };
        QCOMPARE(show(workspace, {ada, bea}),
                 (QStringList{u"1 Bea 0:40.00"_s, u"2 Ada 0:50.00"_s}));
        QCOMPARE(show(workspace, {cyd, dan}),
                 (QStringList{u"1 Cyd 1:00.00"_s, u"2 Dan 1:10.00"_s}));
        // Going back to Ada and Bea must reproduce their rows, not keep the rows of the Cyd and
        // Dan view.
        QCOMPARE(show(workspace, {ada, bea}),
                 (QStringList{u"1 Bea 0:40.00"_s, u"2 Ada 0:50.00"_s}));

        // A copy with faster times for Ada and Dan under the same session id and date. The podium
        // must take the new times even though members and session key have not changed.
        Workspace newer = workspace;
        newer.recordings[ada.user_id] = {recording(u"s1"_s, u"2025-01-10"_s, {finished(3000)})};
        newer.recordings[dan.user_id] = {recording(u"s1"_s, u"2025-01-10"_s, {finished(5500)})};
        // Ada's 3000 now beats Bea's 4000, so the order flips.
        QCOMPARE(show(newer, {ada, bea}), (QStringList{u"1 Ada 0:30.00"_s, u"2 Bea 0:40.00"_s}));
        // Dan's 5500 now beats Cyd's 6000, swapping their order.
        QCOMPARE(show(newer, {cyd, dan}), (QStringList{u"1 Dan 0:55.00"_s, u"2 Cyd 1:00.00"_s}));

        // Only the display name changes and the user id stays the same; the row must show the new
        // name.
        Profile renamed = bea;
        renamed.name = u"Beatrice"_s;
        QCOMPARE(show(newer, {ada, renamed}),
                 (QStringList{u"1 Ada 0:30.00"_s, u"2 Beatrice 0:40.00"_s}));
    }

    // The same 6543-hundredths lap shows as 65.4 s for a phone-gps recording and as 1:05.43 for a
    // manual one or one without a source.
    void podiumTimeBySource_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("time");
        QTest::newRow("phone-gps in seconds") << u"phone-gps"_s << u"65.4 s"_s;
        QTest::newRow("manual as a lap time") << u"manual"_s << u"1:05.43"_s;
        QTest::newRow("no source as a lap time") << QString() << u"1:05.43"_s;
    }
    void podiumTimeBySource() {
        QFETCH(QString, source);
        QFETCH(QString, time);
        Workspace workspace;
        const Profile ada = athlete(u"a"_s, u"Ada"_s);
        // A null source string maps to no source at all, so the third row tests an absent source
        // rather than an empty one.
        workspace.recordings.insert(
            ada.user_id,
            {recording(u"s1"_s, u"2025-01-10"_s, {finished(6543)},
                       source.isNull() ? std::nullopt : std::optional<QString>(source))});
        SessionPodium podium;
        podium.setInputs(workspace, {ada}, boardsYear);
        settle();
        QCOMPARE(podiumLines(podium), QStringList{u"1 Ada "_s + time});
    }

    // Sessions that are never offered: the picker is absent and the empty text shows.
    void sessionsNeverOffered_data() {
        // Each row holds a single recording that is left out for one reason: simulation source, no
        // course, empty id, or a date outside boardsYear's season.
        QTest::addColumn<Recording>("record");
        QTest::newRow("simulation")
            << recording(u"s"_s, u"2025-01-10"_s, {finished(4000)}, u"simulation"_s);
        QTest::newRow("no course")
            << recording(u"s"_s, u"2025-01-10"_s, {finished(4000)}, std::nullopt, std::nullopt);
        QTest::newRow("no id") << recording(QString(), u"2025-01-10"_s, {finished(4000)});
        // This date lies before the season starts, like Dan's last-season recordings in
        // leaderPanels.
        QTest::newRow("another season") << recording(u"s"_s, u"2024-05-10"_s, {finished(4000)});
    }
    // With its only recording excluded there is no session at all, so the test expects no picker,
    // no rows and the fixed empty text.
    void sessionsNeverOffered() {
        QFETCH(Recording, record);
        Workspace workspace;
        const Profile ada = athlete(u"a"_s, u"Ada"_s);
        workspace.recordings.insert(ada.user_id, {record});
        SessionPodium podium;
        podium.setInputs(workspace, {ada}, boardsYear);
        settle();
        QVERIFY(!podiumPicker(podium));
        QVERIFY(podiumLines(podium).isEmpty());
        QCOMPARE(labelTexts(&podium, u"podium-none"_s),
                 QStringList{u"No comparable completed laps yet."_s});
    }

    void sessionPickerFallsBackAndKeepsTheChoice() {
        Workspace workspace;
        const Profile ada = athlete(u"a"_s, u"Ada"_s);
        const Profile bea = athlete(u"b"_s, u"Bea"_s);
        // Ada and Bea both hold a recording with id s1 on the same date and course, so the two
        // merge into one option.
        const Recording older = recording(u"s1"_s, u"2024-12-01"_s, {finished(5000)});
        Recording newer = recording(u"s2"_s, u"2025-01-10"_s, {finished(4000)});
        newer.course = std::nullopt; // still no key: the course is part of it
        // The newest session uses another course. It is Ada's latest qualifying recording and
        // becomes the default choice.
        Recording newest =
            recording(u"s3"_s, u"2025-01-12"_s, {finished(4200)}, std::nullopt, u"Prampero"_s);
        workspace.recordings.insert(ada.user_id, {older, newest});
        workspace.recordings.insert(bea.user_id,
                                    {recording(u"s1"_s, u"2024-12-01"_s, {finished(4900)}), newer});
        SessionPodium podium;
        QSignalSpy chosen(&podium, &SessionPodium::podiumChosen);
        // The spy is attached before the first build. The later check that exactly one emission
        // was seen shows that neither the default choice nor a fallback is reported as a choice.
        podium.setInputs(workspace, {ada, bea}, boardsYear);
        settle();

        // Two athletes' recordings of one session make one option; newest first.
        DashboardMenu* picker = podiumPicker(podium);
        QVERIFY(picker);
        QCOMPARE(picker->title(), u"Podium session"_s);
        // Options are podium keys, newest first. Bea's s2 has no course, so it does not appear.
        QCOMPARE(picker->options(), (QStringList{podiumKey(newest), podiumKey(older)}));
        QCOMPARE(picker->picker()->itemText(0), u"Jan 12, 2025 · Prampero"_s);
        QCOMPARE(picker->picker()->itemText(1), u"Dec 1, 2024 · Canin"_s);
        QCOMPARE(picker->value(), podiumKey(newest));
        // Only Ada recorded the newest session, so only she stands on its podium.
        QCOMPARE(podiumLines(podium), QStringList{u"1 Ada 0:42.00"_s});

        // Choosing reports the key and shows that session with both athletes.
        picker->picker()->setCurrentIndex(1);
        Q_EMIT picker->picker()->chosen(podiumKey(older));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), podiumKey(older));
        settle();
        // In the older session Bea's 4900 beats Ada's 5000.
        QCOMPARE(podiumLines(podium), (QStringList{u"1 Bea 0:49.00"_s, u"2 Ada 0:50.00"_s}));

        // A choice that leaves the season falls back to the newest session and returns with it.
        podium.setInputs(workspace, {ada, bea}, 2023);
        settle();
        QVERIFY(!podiumPicker(podium));
        podium.setInputs(workspace, {ada}, boardsYear);
        settle();
        // podium() still returns the older key after the empty season, so the earlier choice was
        // kept and not reset.
        QCOMPARE(podium.podium(), podiumKey(older));
        QCOMPARE(podiumLines(podium), QStringList{u"1 Ada 0:50.00"_s});
        // With Ada's older session gone, the menu falls back to the newest session while podium()
        // keeps the chosen key, so the choice can return if that session comes back. The fallback
        // emits no podiumChosen.
        workspace.recordings[ada.user_id] = {newest};
        podium.setInputs(workspace, {ada}, boardsYear);
        settle();
        QCOMPARE(podiumPicker(podium)->value(), podiumKey(newest));
        QCOMPARE(podium.podium(), podiumKey(older));
        QCOMPARE(chosen.size(), 1);

        // A name opens the athlete.
        QSignalSpy picked(&podium, &SessionPodium::athletePicked);
        // Ada is the only member in view, so the first visible name button is hers.
        shown<QAbstractButton>(&podium, u"podium-name"_s).first()->click();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().value<Profile>().user_id, ada.user_id);
    }

    void leaderPanels() {
        Workspace workspace;
        const Profile ada = athlete(u"a"_s, u"Ada"_s);
        const Profile bea = athlete(u"b"_s, u"Bea"_s);
        const Profile cyd = athlete(u"c"_s, u"Cyd"_s);
        const Profile dan = athlete(u"d"_s, u"Dan"_s);
        const Profile eva = athlete(u"e"_s, u"Eva"_s);
        // many returns count recordings with distinct ids on one date, each holding one finished
        // lap, so each athlete's count is also the session count the board should show.
        const auto many = [](int count, const QString& date) {
            QList<Recording> list;
            for (int i = 0; i < count; ++i)
                list.append(recording(u"r"_s + QString::number(i), date, {finished(4000)}));
            return list;
        };
        workspace.recordings.insert(ada.user_id, many(3, u"2025-01-10"_s));
        workspace.recordings.insert(bea.user_id, many(5, u"2024-11-10"_s));
        workspace.recordings.insert(cyd.user_id, many(3, u"2024-07-01"_s));
        workspace.recordings.insert(dan.user_id, many(2, u"2024-06-30"_s)); // last season
        workspace.recordings.insert(eva.user_id, many(1, u"2024-12-10"_s));
        // Each table entry holds races, points lists and an error text; here only the races are
        // filled in.
        TeamRaceTable races;
        // Ada's GS 7 and SL 3 count in this season, while her SL 1 belongs to last season, so her
        // best is #3.
        races.insert(ada.user_id, {{race(ada, u"2025-01-15"_s, u"GS"_s, u"7"_s),
                                    race(ada, u"2024-07-01"_s, u"SL"_s, u"3"_s),
                                    race(ada, u"2024-06-30"_s, u"SL"_s, u"1"_s)},
                                   {},
                                   {}});
        // Bea's only race is a DNF, which is not a placing, so Bea is missing from the results
        // board.
        races.insert(bea.user_id, {{race(bea, u"2025-01-15"_s, u"GS"_s, u"DNF"_s)}, {}, {}});
        races.insert(cyd.user_id, {{race(cyd, u"2025-01-20"_s, u"GS"_s, u"3"_s)}, {}, {}});
        races.insert(eva.user_id, {{race(eva, u"2025-01-20"_s, u"GS"_s, u"2"_s)}, {}, {}});
        // Dan's 12 would come fourth after Eva's 2 and the 3s of Ada and Cyd, so it is cut.
        races.insert(dan.user_id, {{race(dan, u"2025-01-20"_s, u"GS"_s, u"12"_s)}, {}, {}});

        // Built without a store, since these panels need none. The seasons are listed newest
        // first, and the class and category filters take every value.
        SeasonLeaders leaders(nullptr);
        leaders.setInputs(workspace, {ada, bea, cyd, dan, eva}, boardsYear, {2025, 2024, 2023},
                          allClasses, allCategories, QString());
        leaders.setRaceData(races, false);
        settle();
        // The heading turns boardsYear into a season label.
        QCOMPARE(leaders.findChild<Eyebrow*>(u"leaders-season"_s)->source(), u"Season 2024/25"_s);
        // Most sessions first, equal counts by name, athletes without a season recording left out.
        QCOMPARE(buttonTexts(&leaders, u"leaders-name"_s).mid(0, 3),
                 (QStringList{u"Bea"_s, u"Ada"_s, u"Cyd"_s}));
        auto* sessions = leaders.findChild<QWidget*>(u"leaders-sessions"_s);
        // The figures line up with the names: Bea 5, Ada 3, Cyd 3. Eva's single recording would be
        // fourth and is cut, and Dan's recordings belong to last season. mid(0, 3) is needed
        // because the results board's name buttons match the same object name and follow these.
        QCOMPARE(labelTexts(sessions, u"leaders-figure"_s), (QStringList{u"5"_s, u"3"_s, u"3"_s}));
        // Best placing of the season; ties by name; DNF does not count; a fourth is hidden.
        auto* results = leaders.findChild<QWidget*>(u"leaders-results"_s);
        // Eva's 2 leads, then Ada and Cyd tie on 3 and are ordered by name. Dan's 12 is the cut
        // fourth, and Bea's DNF never enters.
        QCOMPARE(buttonTexts(results, u"leaders-name"_s),
                 (QStringList{u"Eva"_s, u"Ada"_s, u"Cyd"_s}));
        QCOMPARE(labelTexts(results, u"leaders-figure"_s),
                 (QStringList{u"#2"_s, u"#3"_s, u"#3"_s}));

        // A name opens the athlete, through the accessibility interface as with the mouse.
        QSignalSpy picked(&leaders, &SeasonLeaders::athletePicked);
        // Pressing through the accessibility action shows the name works without a mouse. The
        // signal may arrive later, hence the wait that follows.
        QAccessibleInterface* name = QAccessible::queryAccessibleInterface(
            shown<QAbstractButton>(results, u"leaders-name"_s).first());
        QVERIFY(name && name->actionInterface());
        QCOMPARE(name->text(QAccessible::Name), u"Eva"_s);
        name->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(test::waitUntil([&] { return picked.size() == 1; }, 30000));
        QCOMPARE(picked.first().first().value<Profile>().user_id, eva.user_id);

        // The season menu offers the dashboard's seasons as seasons and reports the choice.
        auto* menu = leaders.findChild<DashboardMenu*>(u"leaders-season-menu"_s);
        QCOMPARE(menu->options(), (QStringList{u"2025"_s, u"2024"_s, u"2023"_s}));
        QCOMPARE(menu->picker()->itemText(2), u"2023/24"_s);
        // The current value is boardsYear.
        QCOMPARE(menu->value(), u"2024"_s);
        QSignalSpy year(&leaders, &SeasonLeaders::yearChosen);
        // The board only reports the year as an integer; the test applies it next through
        // setInputs.
        Q_EMIT menu->picker()->chosen(u"2023"_s);
        QCOMPARE(year.size(), 1);
        QCOMPARE(year.first().first().toInt(), 2023);

        // Another season changes the heading and every board.
        leaders.setInputs(workspace, {ada, bea, cyd, dan, eva}, 2023, {2025, 2024, 2023},
                          allClasses, allCategories, QString());
        settle();
        QCOMPARE(leaders.findChild<Eyebrow*>(u"leaders-season"_s)->source(), u"Season 2023/24"_s);
        QCOMPARE(buttonTexts(sessions, u"leaders-name"_s), QStringList{u"Dan"_s});
        QCOMPARE(buttonTexts(results, u"leaders-name"_s), QStringList{u"Ada"_s});

        // An empty team gives each board its own empty text.
        leaders.setInputs(workspace, {}, boardsYear, {2024}, allClasses, allCategories, QString());
        settle();
        QCOMPARE(labelTexts(sessions, u"leaders-sessions-none"_s),
                 QStringList{u"No completed training records yet."_s});
        QCOMPARE(labelTexts(results, u"leaders-results-none"_s),
                 QStringList{u"No race results available for this selection."_s});
    }

    // Athletes of both federations: FISI board first, descending; FIS board ascending.
    void pointsBoards() {
        // Four Cuccioli on the FISI board, three Giovani with FIS lists, one Giovani without a FIS
        // id and one athlete of an unspecified class.
        const Profile ada = athlete(u"a"_s, u"Ada"_s, u"Cuccioli"_s);
        const Profile bea = athlete(u"b"_s, u"Bea"_s, u"Cuccioli"_s);
        const Profile cyd = athlete(u"c"_s, u"Cyd"_s, u"Cuccioli"_s);
        const Profile abe = athlete(u"e"_s, u"Abe"_s, u"Cuccioli"_s);
        const Profile gio = athlete(u"g"_s, u"Gio"_s, u"Giovani"_s);
        const Profile hal = athlete(u"h"_s, u"Hal"_s, u"Giovani"_s);
        const Profile ivo = athlete(u"i"_s, u"Ivo"_s, u"Giovani"_s);
        Profile nid = athlete(u"n"_s, u"Nid"_s, u"Giovani"_s);
        // Clearing the FIS id makes Nid the athlete for whom a Find FIS record button is expected.
        nid.fis_id = QString();
        Profile unk = athlete(u"u"_s, u"Unk"_s, u"Unspecified"_s);
        TeamRaceTable data;
        // Adds a single GS race worth the given FISI points, replacing any earlier entry for that
        // athlete.
        const auto fisi = [&](const Profile& who, double points) {
            data.insert(who.user_id,
                        {{race(who, u"2025-01-10"_s, u"GS"_s, u"4"_s, points)}, {}, {}});
        };
        fisi(ada, 52.1);
        fisi(bea, 61.0);
        fisi(cyd, 47.25);
        // Cyd and Abe tie on 47.25. The FISI cell expects three rows with Abe listed, so the tie
        // is settled by name and Cyd is the hidden fourth.
        fisi(abe, 47.25);
        // Gio's list sits on the federation site over https, so Gio is the only athlete expected
        // to get an official-result button.
        data.insert(gio.user_id,
                    {{}, {fisList({{u"GS"_s, 52.1}}, u"https://www.fis-ski.com/l"_s)}, {}});
        // Hal's list uses plain http, so no link is expected.
        data.insert(hal.user_id,
                    {{}, {fisList({{u"GS"_s, 61.0}}, u"http://www.fis-ski.com/l"_s)}, {}});
        // Ivo's list is on another host, so no link is expected, although Ivo's points still show.
        data.insert(ivo.user_id, {{}, {fisList({{u"GS"_s, 47.25}}, u"https://evil.test/l"_s)}, {}});
        // Nid's entry carries only the error noLinkedFederationProfile, which appears as a load
        // note.
        data.insert(nid.user_id, {{}, {}, noLinkedFederationProfile});
        // Unk has 99 FISI points but an unspecified class, and is expected in neither cell
        // although 99 would lead the FISI cell.
        data.insert(unk.user_id, {{race(unk, u"2025-01-10"_s, u"GS"_s, u"1"_s, 99)}, {}, {}});

        PointsBoard board(nullptr);
        board.setInputs({ada, bea, cyd, abe, gio, hal, ivo, nid, unk}, boardsYear, data);
        settle();
        // The titles come in board order, FISI first.
        QCOMPARE(labelTexts(&board, u"points-board-title"_s),
                 (QStringList{u"FISI points · higher is better"_s, u"FIS list points"_s}));
        QCOMPARE(cellRows(&board, u"FISI"_s, u"GS"_s),
                 (QStringList{u"Bea 61.00"_s, u"Ada 52.10"_s, u"Abe 47.25"_s}));
        // The FIS board sorts ascending, so Ivo's 47.25 comes first and Hal's 61 last.
        QCOMPARE(cellRows(&board, u"FIS"_s, u"GS"_s),
                 (QStringList{u"Ivo 47.25"_s, u"Gio 52.10"_s, u"Hal 61.00"_s}));
        // Cuccioli count SL and GS only; Giovani all four disciplines.
        auto* fisiBoard = board.findChild<QWidget*>(u"points-board-FISI"_s);
        QVERIFY(fisiBoard->findChild<QWidget*>(u"points-cell-SL"_s));
        QVERIFY(!fisiBoard->findChild<QWidget*>(u"points-cell-SG"_s));
        auto* fisBoard = board.findChild<QWidget*>(u"points-board-FIS"_s);
        QVERIFY(fisBoard->findChild<QWidget*>(u"points-cell-DH"_s));
        // The FIS board has an SL cell, but no one has SL points, so the cell shows the none text.
        QCOMPARE(labelTexts(fisBoard->findChild<QWidget*>(u"points-cell-SL"_s), u"points-none"_s),
                 QStringList{u"No published points for this selection."_s});
        // Only the https link of a federation site is offered.
        const auto links = shown<QAbstractButton>(fisBoard, u"points-official-result"_s);
        // Exactly one link: Hal's http list and Ivo's foreign host are both dropped.
        QCOMPARE(links.size(), 1);
        // Named with its row, as the athlete stands in a cell of each discipline.
        const QString cell = links.first()->parentWidget()->parentWidget()->objectName();
        QVERIFY(cell.startsWith(u"points-cell-"_s));
        QCOMPARE(links.first()->accessibleName(), u"Official result · Gio · "_s + cell.mid(12));
        QCOMPARE(links.first()->toolTip(), u"Official result"_s);
        QCOMPARE(
            links.first()->parentWidget()->findChild<QAbstractButton*>(u"points-name"_s)->text(),
            u"Gio"_s);
        // Load errors, then "Find FIS record" for the FIS athlete without an id.
        QCOMPARE(labelTexts(&board, u"points-load-error"_s),
                 QStringList{u"Nid: No linked federation profile."_s});
        QCOMPARE(buttonTexts(&board, u"find-fis-record"_s),
                 QStringList{u"Find FIS record · Nid"_s});
        // There is one caption for the whole board, not one per federation.
        QCOMPARE(labelTexts(&board, u"points-caption"_s).size(), 1);

        QSignalSpy picked(&board, &PointsBoard::athletePicked);
        // Ivo has the lowest FIS points, so Ivo's name is the first one in the FIS board.
        shown<QAbstractButton>(fisBoard, u"points-name"_s).first()->click();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().value<Profile>().user_id, ivo.user_id);

        // The notes are kept as they came and shown in the interface language, a history's
        // coverage piece by piece.
        data[unk.user_id].error = u"FISI · 3/10 competitions checked · Loading history…"_s;
        // Only Nid and Unk are in view, so exactly two notes are expected.
        board.setInputs({nid, unk}, boardsYear, data);
        AppLanguage::selection().setCode(u"de"_s);
        board.setLocale(QLocale(QLocale::German));
        settle();
        QCOMPARE(labelTexts(&board, u"points-load-error"_s),
                 (QStringList{u"Nid: Kein verknüpftes Verbandsprofil."_s,
                              u"Unk: FISI · 3/10 "_s + L(u"competitions checked"_s) + u" · "_s +
                                  L(u"Loading history…"_s)}));
        // Shows the phrase was replaced by its translation rather than left in English.
        QVERIFY(!labelTexts(&board, u"points-load-error"_s).last().contains(u"Loading"_s));
        AppLanguage::selection().setCode(u"en"_s);
        // Switching back must render the same stored notes in English again.
        board.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        settle();
        QCOMPARE(labelTexts(&board, u"points-load-error"_s).first(),
                 u"Nid: No linked federation profile."_s);

        // Only FIS athletes in view: only the FIS board.
        board.setInputs({gio, hal}, boardsYear, data);
        settle();
        QCOMPARE(labelTexts(&board, u"points-board-title"_s), QStringList{u"FIS list points"_s});
        QVERIFY(buttonTexts(&board, u"find-fis-record"_s).isEmpty());
    }

    // Points of any size are written short and stay inside their cell, beside the name.
    void hugePointsStayInTheirCell() {
        const Profile ada = athlete(u"a"_s, u"Ada"_s, u"Cuccioli"_s);
        const Profile gio = athlete(u"g"_s, u"Gio"_s, u"Giovani"_s);
        TeamRaceTable data;
        // The largest double as FISI points and 2.5e12 as FIS points. Both are expected in
        // scientific notation with two decimals.
        data.insert(ada.user_id, {{race(ada, u"2025-01-10"_s, u"GS"_s, u"4"_s,
                                        std::numeric_limits<double>::max())},
                                  {},
                                  {}});
        data.insert(gio.user_id,
                    {{}, {fisList({{u"GS"_s, 2.5e12}}, u"https://www.fis-ski.com/l"_s)}, {}});
        PointsBoard board(nullptr);
        // A fixed size and a real show give the layout actual widths to compare with the size
        // hints.
        board.resize(960, 900);
        board.setInputs({ada, gio}, boardsYear, data);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        settle();
        QCOMPARE(cellRows(&board, u"FISI"_s, u"GS"_s), QStringList{u"Ada 1.80E+308"_s});
        QCOMPARE(cellRows(&board, u"FIS"_s, u"GS"_s), QStringList{u"Gio 2.50E+12"_s});
        // The board's minimum width still fits the window, so long values do not force it wider.
        QVERIFY(board.minimumSizeHint().width() <= board.width());
        for (const QString& federation : {u"FISI"_s, u"FIS"_s}) {
            auto* cell = board.findChild<QWidget*>(u"points-board-"_s + federation)
                             ->findChild<QWidget*>(u"points-cell-GS"_s);
            auto* value = shown<QLabel>(cell, u"points-value"_s).first();
            // A value label narrower than its size hint would be clipped; the message prints both
            // widths, the cell width and the text.
            QVERIFY2(value->width() >= value->sizeHint().width(),
                     qPrintable(u"%1 < %2 in %3, text %4"_s.arg(value->width())
                                    .arg(value->sizeHint().width())
                                    .arg(cell->width())
                                    .arg(value->text())));
            // The label's rectangle, mapped into the cell, must lie wholly inside the cell.
            QVERIFY(cell->rect().contains(QRect(value->mapTo(cell, QPoint(0, 0)), value->size())));
        }
    }

    void findFisRecordReloadsAfterTheChange() {
        // Uses the store fixture, signed in as a coach and backed by a service that records
        // requests, so the button's click makes a request that can be inspected.
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Profile nid = athlete(u"u-giulia"_s, u"Nid"_s, u"Giovani"_s);
        nid.fis_id = std::nullopt;
        // This board gets the fixture's store, which the find button needs to send its request.
        PointsBoard board(fixture.store.get());
        board.setInputs({nid}, boardsYear, {});
        settle();
        auto* find = shown<QAbstractButton>(&board, u"find-fis-record"_s).value(0);
        QVERIFY(find);
        QSignalSpy retry(&board, &PointsBoard::retryRequested);
        // The click puts the store to work. The test expects the store to be busy and the button
        // disabled until retryRequested fires, then enabled again.
        find->click();
        QVERIFY(fixture.store->busy());
        QVERIFY(!find->isEnabled());
        QVERIFY(test::waitUntil([&] { return retry.size() == 1; }, 30000));
        QVERIFY(find->isEnabled());
        // The last POST to the workspace endpoint must ask to resolve the FIS id for this
        // athlete's user id.
        const auto posts = fixture.service.requests("POST", "/api/workspace");
        QVERIFY(!posts.isEmpty());
        const QJsonObject body = posts.last().json();
        QCOMPARE(body.value("action").toString(), u"resolveFis"_s);
        QCOMPARE(body.value("athleteId").toString(), u"u-giulia"_s);
    }

    // Each row gives a discipline code, the class rows and athlete rows as title, count label and
    // mean, and whether the empty text shows.
    void standingsTexts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("classRows");
        QTest::addColumn<QStringList>("athleteRows");
        QTest::addColumn<bool>("none");
        // Athlete 2 counts GS placings 2 and 5, with "Giant slalom" read as GS; the DNF and the
        // last-season 1 are left out, so the mean is 3.5. Athlete 10 has a single 9. Allievi holds
        // three results with a mean of (2+5+9)/3 = 5.3. Rae has none and shows 0 and a dash, and
        // Unk's class gets no row.
        QTest::newRow("GS averages") << u"GS"_s
                                     << QStringList{u"Ragazzi Classified results: 0 —"_s,
                                                    u"Allievi Classified results: 3 5.3"_s}
                                     << QStringList{u"Athlete 2 Classified results: 2 3.5"_s,
                                                    u"Athlete 10 Classified results: 1 9.0"_s,
                                                    u"Rae Classified results: 0 —"_s}
                                     << false;
        // "Super G" is read as SG, so Athlete 2's 1 is the only result and sets both the athlete
        // mean and the Allievi mean.
        QTest::newRow("SG for Ragazzi and Allievi")
            << u"SG"_s
            << QStringList{u"Ragazzi Classified results: 0 —"_s,
                           u"Allievi Classified results: 1 1.0"_s}
            << QStringList{u"Athlete 2 Classified results: 1 1.0"_s,
                           u"Athlete 10 Classified results: 0 —"_s,
                           u"Rae Classified results: 0 —"_s}
            << false;
        // None of the classes in view offers DH, so no rows appear and the empty text does.
        QTest::newRow("DH for nobody in view") << u"DH"_s << QStringList() << QStringList() << true;
    }
    void standingsTexts() {
        QFETCH(QString, code);
        QFETCH(QStringList, classRows);
        QFETCH(QStringList, athleteRows);
        QFETCH(bool, none);
        const Profile ten = athlete(u"t"_s, u"Athlete 10"_s, u"Allievi"_s);
        const Profile two = athlete(u"w"_s, u"Athlete 2"_s, u"Allievi"_s);
        const Profile rae = athlete(u"r"_s, u"Rae"_s, u"Ragazzi"_s);
        const Profile unk = athlete(u"u"_s, u"Unk"_s, u"Unspecified"_s);
        TeamRaceTable data;
        data.insert(ten.user_id, {{race(ten, u"2025-01-10"_s, u"GS"_s, u"9"_s)}, {}, {}});
        data.insert(two.user_id, {{race(two, u"2025-01-10"_s, u"GS"_s, u"2"_s),
                                   race(two, u"2025-01-11"_s, u"Giant slalom"_s, u"5"_s),
                                   race(two, u"2025-01-12"_s, u"GS"_s, u"DNF"_s),
                                   race(two, u"2024-01-12"_s, u"GS"_s, u"1"_s),
                                   race(two, u"2025-01-13"_s, u"Super G"_s, u"1"_s)},
                                  {},
                                  {}});
        data.insert(unk.user_id, {{race(unk, u"2025-01-10"_s, u"GS"_s, u"1"_s)}, {}, {}});

        RaceStandings standings(nullptr);
        // The first discipline is whatever code() returns after setInputs. The menu is used only
        // when a row asks for another code, and that choice must be reported exactly once.
        standings.setInputs({ten, rae, unk, two}, boardsYear, data);
        QSignalSpy codeChosen(&standings, &RaceStandings::codeChosen);
        if (code != standings.code()) {
            auto* menu = standings.findChild<DashboardMenu*>(u"race-standings-discipline"_s);
            Q_EMIT menu->picker()->chosen(code);
            QCOMPARE(codeChosen.size(), 1);
        }
        settle();
        // Class rows carry a label as their title while athlete rows carry a name button; the
        // helper accepts either.
        const auto rowTexts = [&](const QString& rowName, const QString& titleName) {
            QStringList rows;
            for (QWidget* row : shown<QWidget>(&standings, rowName)) {
                QString title;
                if (auto* label = row->findChild<QLabel*>(titleName))
                    title = label->text();
                else
                    title = row->findChild<QAbstractButton*>(titleName)->text();
                rows.append(title + u' ' + row->findChild<QLabel*>(u"standings-count"_s)->text() +
                            u' ' + row->findChild<QLabel*>(u"standings-mean"_s)->text());
            }
            return rows;
        };
        QCOMPARE(rowTexts(u"standings-class"_s, u"standings-class-name"_s), classRows);
        QCOMPARE(rowTexts(u"standings-athlete"_s, u"standings-name"_s), athleteRows);
        QCOMPARE(labelTexts(&standings, u"standings-none"_s).size(), none ? 1 : 0);
    }

    // Standings that follow a load answer by answer (notes that come and go, histories that grow,
    // points that change a cell's order) show what standings made from the whole table show:
    // every class and athlete row, every note line and every board cell.
    void standingsFollowAnswersOneByOne() {
        Profile gin = athlete(u"n"_s, u"Gin"_s, u"Giovani"_s);
        gin.fis_id = QString();
        // Two athletes named Ada in different classes make sure rows and notes stay apart by id,
        // not by name.
        const QList<Profile> team{athlete(u"a"_s, u"Ada"_s),
                                  athlete(u"b"_s, u"Bea"_s, u"Allievi"_s),
                                  athlete(u"g"_s, u"Gio"_s, u"Giovani"_s),
                                  athlete(u"c"_s, u"Cyd"_s),
                                  gin,
                                  athlete(u"h"_s, u"Hal"_s, u"Giovani"_s),
                                  athlete(u"d"_s, u"Ada"_s, u"Allievi"_s),
                                  athlete(u"u"_s, u"Unk"_s, u"Unspecified"_s)};
        const auto who = [&](const QString& id) {
            return *std::find_if(team.cbegin(), team.cend(),
                                 [&](const Profile& p) { return p.user_id == id; });
        };
        // Builds one athlete's GS races on consecutive days starting at day 10, each with its
        // placing and points, plus an optional note.
        const auto fisi = [&](const QString& id, QList<std::pair<QString, double>> placings,
                              const QString& note = {}) {
            TeamRaceData data;
            int day = 10;
            for (const auto& [placing, points] : placings)
                data.races.append(
                    race(who(id), u"2025-01-%1"_s.arg(day++), u"GS"_s, placing, points));
            data.error = note;
            return data;
        };
        // Builds an entry with a single GS points list on the federation site plus an optional
        // note.
        const auto fis = [&](double gs, const QString& note = {}) {
            return TeamRaceData{
                {}, {fisList({{u"GS"_s, gs}}, u"https://www.fis-ski.com/l"_s)}, note};
        };
        // Answers arrive in this order. Several athletes answer more than once, each answer
        // replacing the earlier one, so notes appear and vanish, histories grow, and Cyd's points
        // fall from 61 to 10, moving Cyd within the GS cell.
        const QList<std::pair<QString, TeamRaceData>> answers{
            {u"a"_s, fisi(u"a"_s, {}, u"FISI · 1/4 competitions checked"_s)},
            {u"g"_s, fis(52.1)},
            {u"n"_s, {{}, {}, noLinkedFederationProfile}},
            {u"a"_s, fisi(u"a"_s, {{u"3"_s, 61}}, u"FISI · 2/4 competitions checked"_s)},
            {u"b"_s, fisi(u"b"_s, {{u"5"_s, 40}, {u"DNF"_s, 90}})},
            {u"c"_s, fisi(u"c"_s, {{u"3"_s, 61}})},
            {u"h"_s, fis(47.25, u"Points are being published."_s)},
            {u"a"_s, fisi(u"a"_s, {{u"3"_s, 61}, {u"1"_s, 70}})},
            {u"d"_s, fisi(u"d"_s, {{u"2"_s, 40}})},
            {u"u"_s, fisi(u"u"_s, {{u"1"_s, 99}}, u"FISI · 1/1 competitions checked"_s)},
            {u"h"_s, fis(61)},
            {u"c"_s, fisi(u"c"_s, {{u"9"_s, 10}})}};
        // Collects every visible row, every note and all eight board cells into one list, so two
        // standings can be compared as a whole.
        const auto texts = [](RaceStandings& standings) {
            QStringList all;
            for (const QString& kind : {u"class"_s, u"athlete"_s}) {
                for (QWidget* row : shown<QWidget>(&standings, u"standings-"_s + kind)) {
                    auto* name = row->findChild<QAbstractButton*>(u"standings-name"_s);
                    all.append((name ? name->text()
                                     : row->findChild<QLabel*>(u"standings-class-name"_s)->text()) +
                               u' ' + row->findChild<QLabel*>(u"standings-count"_s)->text() + u' ' +
                               row->findChild<QLabel*>(u"standings-mean"_s)->text());
                }
            }
            all += labelTexts(&standings, u"points-load-error"_s);
            for (const QString& federation : {u"FISI"_s, u"FIS"_s}) {
                for (const QString& code : {u"SL"_s, u"GS"_s, u"SG"_s, u"DH"_s})
                    all += federation + u' ' + code + u": "_s +
                           cellRows(standings.pointsBoard(), federation, code).join(u", "_s);
            }
            return all;
        };

        RaceStandings following(nullptr);
        following.setInputs(team, boardsYear, {});
        TeamRaceTable table;
        // After each answer, the standings updated one entry at a time must match fresh standings
        // built from the accumulated table.
        for (const auto& [id, entry] : answers) {
            // insert replaces an earlier entry for the same id, matching what setRaceEntry
            // receives.
            table.insert(id, entry);
            following.setRaceEntry(id, entry);
            settle();
            // A fresh RaceStandings is built in each iteration, so it cannot carry state over from
            // earlier answers.
            RaceStandings whole(nullptr);
            whole.setInputs(team, boardsYear, table);
            settle();
            QCOMPARE(texts(following), texts(whole));
        }
        // The last lines show, ordered as the athletes are.
        QCOMPARE(labelTexts(&following, u"points-load-error"_s),
                 (QStringList{u"Gin: No linked federation profile."_s,
                              u"Unk: FISI · 1/1 competitions checked"_s}));
    }

    // A large team's rows beyond a screen's height come in the next turns, in the place kept for
    // them, while newer data arrives and the keyboard stays where it was.
    void largeStandingsComeInParts() {
        QList<Profile> team;
        TeamRaceTable data;
        // A hundred Allievi athletes with names padded to three digits, so name order equals index
        // order, and GS placings cycling from 1 to 30.
        for (int i = 0; i < 100; ++i) {
            team.append(
                athlete(u"a%1"_s.arg(i), u"Athlete %1"_s.arg(i, 3, 10, QChar(u'0')), u"Allievi"_s));
            data.insert(team.last().user_id,
                        {{race(team.last(), u"2025-01-10"_s, u"GS"_s, QString::number(1 + i % 30))},
                         {},
                         {}});
        }
        // In a scroll area, as on the dashboard: the standings take the height they ask for.
        QScrollArea window;
        // With a resizable widget the standings are sized to the height they request.
        window.setWidgetResizable(true);
        auto* standings = new RaceStandings(nullptr);
        window.setWidget(standings);
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        standings->setInputs(team, boardsYear, data);
        // Laid out (a layout asks its parent's in the next round), the next rows not made yet.
        const auto layOut = [] {
            for (int round = 0; round < 10; ++round)
                QCoreApplication::sendPostedEvents();
        };
        // Ten rounds let layout requests that in turn post requests to their parents settle before
        // the first count is taken.
        layOut();
        const auto rowNames = [&] {
            return buttonTexts(standings, u"standings-name"_s);
        };
        // first is the number of rows built in the first part; it must be more than none and fewer
        // than all.
        const qsizetype first = rowNames().size();
        QVERIFY(standings->rowsPending());
        QVERIFY(first > 0 && first < team.size());
        // The points board's position is recorded here and must not move as the remaining rows
        // arrive.
        const int boardsAt = standings->pointsBoard()->y();

        // The keyboard on the last row made, newer data for an athlete still to come.
        auto* last = shown<QAbstractButton>(standings, u"standings-name"_s).last();
        last->setFocus(Qt::TabFocusReason);
        // Changes the placing of the last athlete, whose row is not built yet, to 4.
        data[team.last().user_id].races.first().placing = u"4"_s;
        standings->setInputs(team, boardsYear, data);
        // The bounded loop makes a pending flag that never clears fail the test rather than hang
        // it.
        for (int turn = 0; turn < 50 && standings->rowsPending(); ++turn)
            QCoreApplication::processEvents();
        QVERIFY(!standings->rowsPending());
        layOut();

        QStringList names;
        for (const Profile& member : team)
            names.append(member.name);
        // Every athlete's row is present, in team order.
        QCOMPARE(rowNames(), names);
        QCOMPARE(standings->pointsBoard()->y(), boardsAt);
        // Focus stays on the same button object through the rebuild, so rows already made are kept
        // rather than replaced.
        QCOMPARE(QApplication::focusWidget(), last);
        // Tab from the last early row lands on the first row of the later part, names[first].
        QTest::keyClick(last, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"standings-name"_s);
        QCOMPARE(static_cast<QAbstractButton*>(QApplication::focusWidget())->text(), names[first]);
        const QWidget* row = shown<QWidget>(standings, u"standings-athlete"_s).last();
        // The last athlete's single placing of 4 gives a mean of 4.0, so the late rows were built
        // from the newer data.
        QCOMPARE(row->findChild<QLabel*>(u"standings-mean"_s)->text(), u"4.0"_s);

        // Taken down with rows still to come: nothing is left to run.
        auto* another = new RaceStandings(nullptr, standings);
        another->setInputs(team, boardsYear, data);
        QVERIFY(another->rowsPending());
        delete another;
        QCoreApplication::processEvents();
    }

    void refreshButtonWhileLoading() {
        RaceStandings standings(nullptr);
        auto* refresh = standings.findChild<RaceRefreshButton*>(u"race-refresh"_s);
        QSignalSpy retry(&standings, &RaceStandings::retryRequested);
        // The label reads Refresh federation results when idle, and a click then emits
        // retryRequested.
        QCOMPARE(refresh->label(), u"Refresh federation results"_s);
        refresh->click();
        QCOMPARE(retry.size(), 1);
        // While busy the label reads Loading… and the button is disabled, so a click emits nothing
        // further.
        standings.setRaceBusy(true);
        QCOMPARE(refresh->label(), u"Loading…"_s);
        QVERIFY(!refresh->isEnabled());
        refresh->click();
        QCOMPARE(retry.size(), 1);
        standings.setRaceBusy(false);
        QVERIFY(refresh->isEnabled());
    }

    // The button takes the width of each label, also when the standings were made hidden (as the
    // dashboard makes them before the tab is chosen) and the load ends once they show.
    void refreshButtonFitsEachLabel() {
        // The standings sit inside a content widget inside a window, so that hiding content hides
        // them as the dashboard tab would.
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* content = new QWidget(&window);
        auto* inner = new QVBoxLayout(content);
        column->addWidget(content);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* standings = new RaceStandings(nullptr, content);
        inner->addWidget(standings);
        // The content is hidden before the busy state is set, so the label changes while the
        // button is not shown.
        content->hide();
        standings->setRaceBusy(true);
        const auto layOut = [] {
            for (int round = 0; round < 10; ++round)
                QCoreApplication::sendPostedEvents();
        };
        layOut();
        content->show();
        // Once shown, the button must be at least as wide as its size hint for the Loading… label.
        layOut();
        auto* refresh = standings->findChild<RaceRefreshButton*>(u"race-refresh"_s);
        QCOMPARE(refresh->label(), u"Loading…"_s);
        QVERIFY(refresh->width() >= refresh->sizeHint().width());
        // Ending the load switches the label back, and the width must fit that label too.
        standings->setRaceBusy(false);
        layOut();
        QCOMPARE(refresh->label(), u"Refresh federation results"_s);
        QVERIFY2(refresh->width() >= refresh->sizeHint().width(),
                 qPrintable(QString::number(refresh->width()) + u" < "_s +
                            QString::number(refresh->sizeHint().width())));
    }

    // The embedded comparison opens athletes in view and closes the profile for anyone else.
    void comparisonSelection() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        // The workspace comes from the signed-in store, so the comparison loads real fixture data.
        const Workspace workspace = *fixture.store->workspace();
        // The season is derived from today's date on the pinned clock.
        const int year = season(dayString(Clock::now()));
        // teamAthletes selects the athletes in view for this season across all classes and
        // categories; at least two are needed.
        QList<Profile> members = teamAthletes(workspace, year, allClasses, allCategories, {});
        QVERIFY(members.size() > 1);
        SeasonLeaders leaders(fixture.store.get());
        leaders.resize(1100, 1600);
        leaders.setInputs(workspace, members, year, {year}, allClasses, allCategories, QString());
        leaders.show();
        QVERIFY(leaders.comparison());
        // The comparison loads asynchronously, and its cards exist only once loading has produced
        // them.
        QVERIFY(test::waitUntil([&] { return leaders.comparison()->cards() != nullptr; }, 60000));
        const auto names =
            leaders.comparison()->cards()->findChildren<NameButton*>(u"ranking-name"_s);
        // The comparison's first athlete joins the athletes in view.
        const auto& rows = leaders.comparison()->controller()->result()->training.rows;
        QVERIFY(!rows.isEmpty());
        QAbstractButton* first = nullptr;
        // Takes the first matching name only, since the same athlete can appear in more than one
        // card.
        for (QAbstractButton* name : names) {
            if (!first && name->text() == rows.first().name)
                first = name;
        }
        QVERIFY(first);
        // A profile built from the row's athlete id joins the members, so clicking that name
        // should pick this athlete.
        Profile compared = athlete(rows.first().athleteId, rows.first().name);
        members.append(compared);
        leaders.setInputs(workspace, members, year, {year}, allClasses, allCategories, QString());
        QSignalSpy picked(&leaders, &SeasonLeaders::athletePicked);
        QSignalSpy cleared(&leaders, &SeasonLeaders::pickCleared);
        first->click();
        test::flushEvents(); // the name hands over its athlete once its own click is over
        QCOMPARE(picked.size(), 1);
        QCOMPARE(cleared.size(), 0);
        QCOMPARE(picked.first().first().value<Profile>().user_id, compared.user_id);
        // The compared athlete is removed from the members again.
        members.removeLast();
        // Only the members change: the comparison stays and its names now point outside.
        leaders.setInputs(workspace, members, year, {year}, allClasses, allCategories, QString());
        // The name now belongs to no member, so clicking clears the pick instead of picking.
        first->click();
        test::flushEvents();
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(picked.size(), 1);
        // Waiting for the load to finish keeps a running request from overlapping the next steps.
        QVERIFY(
            test::waitUntil([&] { return !leaders.comparison()->controller()->loading(); }, 60000));

        // The name search goes into the comparison there; another class makes a new one.
        PerformanceComparisonView* before = leaders.comparison();
        // A name search alone keeps the same comparison view.
        leaders.setInputs(workspace, members, year, {year}, allClasses, allCategories, u"an"_s);
        QCOMPARE(leaders.comparison(), before);
        // Another class and category replace the view. The new one's filters carry year, class and
        // category, with no athlete ids and no mode.
        leaders.setInputs(workspace, members, year, {year}, u"Giovani"_s, u"Women"_s, u"an"_s);
        QVERIFY(leaders.comparison() != before);
        const auto& filters = leaders.comparison()->controller()->filters();
        QCOMPARE(filters.year, year);
        QCOMPARE(filters.ageClass, u"Giovani"_s);
        QCOMPARE(filters.category, u"Women"_s);
        QVERIFY(filters.athleteIds.isEmpty());
        QVERIFY(!filters.mode);
        QVERIFY(
            test::waitUntil([&] { return !leaders.comparison()->controller()->loading(); }, 60000));
    }
};

// Runs the case through the project's test main macro. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
KESTRIN_TEST_MAIN_WITH_SESSION(DashboardBoardsTest)
#include "tst_dashboardboards.moc"
