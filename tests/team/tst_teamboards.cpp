/*
 * Tests the team-board logic without widgets. It covers which recordings a session podium may
 * offer and which one is shown, how standings and ranks come from laps, how a podium time is
 * written for each timing source and locale, the season session ranking, and how
 * DashboardColumnsGeometry sizes and places children in one or two columns. QtTest calls init
 * before each test function, so every test starts from the same seven members and workspace. The
 * helpers only build fixtures and flatten results into string lists, so one QCOMPARE checks both
 * order and membership.
 */
#include "team/model/DashboardColumnsGeometry.h"
#include "team/model/TeamPodium.h"
#include "team/model/TeamRules.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Builds a member whose role is the plain athlete string; podiumStandings and sessionRanking take
// their candidates from a list of these.
Profile athlete(const QString& id, const QString& name) {
    Profile p;
    p.user_id = id;
    p.name = name;
    p.role = u"athlete"_s;
    return p;
}

// A timed lap with the exact status text Finished; the init data shows that DNF laps and laps
// without a time are not counted.
Lap finished(double time) {
    return {time, u"Finished"_s};
}

// By default the session has a course and no source, which is how a hand-timed session is built;
// passing std::nullopt as course builds the free session that sessionsOffered expects never to be
// offered.
Recording session(const QString& id, const QString& date, QList<Lap> laps,
                  std::optional<QString> course = u"Canin"_s,
                  std::optional<QString> source = std::nullopt) {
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

// Joins id and date with an at sign, so one string per recording shows both the order of the
// offered sessions and that each is offered once.
QStringList ids(const QList<Recording>& records) {
    QStringList result;
    for (const auto& r : records)
        result.append(r.id + u'@' + r.date);
    return result;
}

// Flattens standings, and in the overload below profiles, to their display names.
QStringList names(const QList<TeamStanding>& standings) {
    QStringList result;
    for (const auto& s : standings)
        result.append(s.member.name);
    return result;
}

QStringList names(const QList<Profile>& profiles) {
    QStringList result;
    for (const auto& p : profiles)
        result.append(p.name);
    return result;
}

// Children of fixed heights whatever their width; the widths they were asked at are recorded.
ChildHeight heights(const QList<qreal>& values, QList<qreal>* askedWidths = nullptr) {
    // The callable keeps the raw pointer, so the recording list must outlive every call; at()
    // asserts if the geometry asks for an index beyond the heights given.
    return [values, askedWidths](qsizetype i, qreal width) {
        if (askedWidths)
            askedWidths->append(width);
        return values.at(i);
    };
}

} // namespace

class TeamBoardsTest : public QObject {
    Q_OBJECT
    Workspace workspace;
    // Listed out of name order, with one lower-case name, so any order in the results must come
    // from the rankings themselves.
    QList<Profile> members;

private Q_SLOTS:
    void init() {
        members = {athlete(u"d"_s, u"Dario"_s), athlete(u"c"_s, u"Carla"_s),
                   athlete(u"b"_s, u"Bruno"_s), athlete(u"a"_s, u"anna"_s),
                   athlete(u"e"_s, u"Elia"_s),  athlete(u"f"_s, u"Fede"_s),
                   athlete(u"g"_s, u"Gina"_s)};
        // Each recording built here shares id ts-1, date and course and has source phone-gps, so
        // all of them fall under one podium key; only g's copy, built below, has no source.
        const auto timed = [](QList<Lap> laps) {
            return session(u"ts-1"_s, u"2025-01-10"_s, std::move(laps), u"Canin"_s, u"phone-gps"_s);
        };
        // Reset so recordings inserted by one test never reach the next.
        workspace = Workspace();
        workspace.recordings.insert(u"d"_s, {timed({finished(4800), finished(4700)})});
        workspace.recordings.insert(u"c"_s, {session(u"ts-0"_s, u"2025-01-05"_s, {finished(5000)}),
                                             timed({finished(4630)})});
        // A DNF lap without a time comes before the finished one, so only 4512 counts for b.
        workspace.recordings.insert(u"b"_s, {timed({{std::nullopt, u"DNF"_s}, finished(4512)})});
        workspace.recordings.insert(u"a"_s, {timed({finished(4512)})});
        // No lap of e counts: a DNF with a time, a Finished lap without a time, and a finished
        // time of zero, so e is left off the podium.
        workspace.recordings.insert(
            u"e"_s, {timed({{4000, u"DNF"_s}, {std::nullopt, u"Finished"_s}, finished(0)})});
        // The same session timed by hand is another session: never ranked with the others.
        workspace.recordings.insert(
            u"g"_s, {session(u"ts-1"_s, u"2025-01-10"_s, {finished(3000)}, u"Canin"_s)});
    }

    void sessionsOffered() {
        const QList<Recording> records = {
            session(u"ts-0"_s, u"2025-01-05"_s, {}),
            session(u"sim"_s, u"2025-01-12"_s, {finished(4000)}, u"Canin"_s, u"simulation"_s),
            session(u"free"_s, u"2025-01-11"_s, {finished(4000)}, std::nullopt),
            session(u"ts-1"_s, u"2025-01-10"_s, {}),
            session(u"ts-2"_s, u"2025-01-10"_s, {}),
            session(u"ts-1"_s, u"2025-01-10"_s, {}),
            session(u"ts-0"_s, u"2025-01-05"_s, {}),
        };
        // Expected: newest date first, each id-and-date pair once, and ts-1 ahead of ts-2 on the
        // same date; the simulation and the session without a course are dropped, while sessions
        // with no laps stay.
        const auto offered = podiumRecords(records);
        QCOMPARE(ids(offered),
                 (QStringList{u"ts-1@2025-01-10"_s, u"ts-2@2025-01-10"_s, u"ts-0@2025-01-05"_s}));
        // With only the two excluded recordings, nothing is offered.
        QVERIFY(podiumRecords({records.at(1), records.at(2)}).isEmpty());

        const QString newest = podiumKey(offered.first());
        // An empty or unknown key falls back to the first (newest) offered session, a known key is
        // kept, and with nothing offered the shown key is empty.
        QCOMPARE(shownPodiumKey(QString(), offered), newest);
        QCOMPARE(shownPodiumKey(podiumKey(offered.last()), offered), podiumKey(offered.last()));
        QCOMPARE(shownPodiumKey(u"gone"_s, offered), newest);
        QCOMPARE(shownPodiumKey(newest, {}), QString());
    }

    void podiumTiesAndTheHiddenFourth() {
        // The key of a's only recording, which is the shared ts-1 session.
        const QString key = podiumKey(workspace.recordings.value(u"a"_s).first());
        QVERIFY(!key.isEmpty());
        // Season 2024 takes in this January 2025 session; the same key with season 2023 yields
        // nothing, as checked below.
        const auto standings = podiumStandings(workspace, members, 2024, key);
        // Equal times share the better rank and are listed by name in plain text order; the fourth
        // is ranked but not on the podium; Elia has no finished timed lap, Fede no recording, and
        // Gina's hand-timed recording is another session.
        QCOMPARE(names(standings), (QStringList{u"Bruno"_s, u"anna"_s, u"Carla"_s, u"Dario"_s}));
        // Ranks skip after a tie: b and a share 1 at 4512, so the next rank is 3, then 4. b comes
        // first because its name starts with upper-case B, which sorts before lower-case a.
        QCOMPARE(podiumRanks(standings), (QList<int>{1, 1, 3, 4}));
        // Each standing carries the member's best finished time in that session and the
        // recording's source.
        QCOMPARE(standings.at(0).value, 4512.0);
        QCOMPARE(standings.at(0).source, u"phone-gps"_s);
        QCOMPARE(standings.at(3).source, u"phone-gps"_s);
        const auto byHand = podiumStandings(workspace, members, 2024,
                                            podiumKey(workspace.recordings.value(u"g"_s).first()));
        QCOMPARE(names(byHand), QStringList{u"Gina"_s});
        QCOMPARE(byHand.first().source, QString());
        // The lower of d's two laps, 4800 and 4700, is kept.
        QCOMPARE(standings.at(3).value, 4700.0);
        QVERIFY(podiumStandings(workspace, members, 2023, key).isEmpty());
        // An empty key selects no session, so there are no standings.
        QVERIFY(podiumStandings(workspace, members, 2024, QString()).isEmpty());
    }

    // Values are in hundredths of a second: 6543 is 65.43 s. The phone-gps and simulation sources
    // show seconds to one decimal, so 6549 rounds to 65.5. Manual, no source, and a source in
    // another letter case fall back to minutes, seconds and hundredths.
    void lapTextsBySource_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("phone") << u"phone-gps"_s << 6543.0 << u"65.4 s"_s;
        QTest::newRow("simulation") << u"simulation"_s << 6543.0 << u"65.4 s"_s;
        QTest::newRow("phone, rounding") << u"phone-gps"_s << 6549.0 << u"65.5 s"_s;
        QTest::newRow("manual") << u"manual"_s << 6543.0 << u"1:05.43"_s;
        QTest::newRow("none") << QString() << 6543.0 << u"1:05.43"_s;
        QTest::newRow("other case") << u"Phone-GPS"_s << 6543.0 << u"1:05.43"_s;
    }

    void lapTextsBySource() {
        QFETCH(QString, source);
        QFETCH(double, value);
        QFETCH(QString, text);
        const TeamStanding standing{athlete(u"a"_s, u"A"_s), value, source, QString()};
        QCOMPARE(podiumTimeText(standing, QLocale(QLocale::English)), text);
        // German writes the same figure with its decimal comma.
        QCOMPARE(podiumTimeText(standing, QLocale(QLocale::German)),
                 QString(text).replace(u'.', u','));
    }

    // Counts recordings per member in a season; the sessions have no laps, so a recording counts
    // whether or not anything was finished.
    void mostSessions() {
        Workspace counted;
        const auto days = [](int n, const QString& date) {
            QList<Recording> list;
            for (int i = 0; i < n; ++i)
                list.append(session(QString::number(i), date, {}));
            return list;
        };
        counted.recordings.insert(u"d"_s, days(3, u"2025-01-10"_s));
        // c has 5 recordings in January 2025 and 9 in January 2024; only the 5 belong to season
        // 2024.
        counted.recordings.insert(u"c"_s, days(5, u"2025-01-10"_s) + days(9, u"2024-01-10"_s));
        counted.recordings.insert(u"b"_s, days(3, u"2025-01-10"_s));
        // e's January 2024 recordings fall in an earlier season, so e is absent.
        counted.recordings.insert(u"e"_s, days(4, u"2024-01-10"_s));
        // c leads with 5; b and d tie at 3 and follow in name order; members with no recordings
        // that season are left out.
        QCOMPARE(names(sessionRanking(counted, members, 2024)),
                 (QStringList{u"Carla"_s, u"Bruno"_s, u"Dario"_s}));
        // An empty workspace gives an empty ranking.
        QVERIFY(sessionRanking(Workspace(), members, 2024).isEmpty());
    }

    void columnsMeasure_data() {
        QTest::addColumn<std::optional<qreal>>("width");
        QTest::addColumn<QList<qreal>>("children");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<qreal>>("askedWidths");
        // With geometry {0.56, 20}, a width of 759 stacks the children at full width with 20
        // between them: 100 + 20 + 50 = 170.
        QTest::newRow("759 is one column") << std::optional<qreal>(759) << QList<qreal>{100, 50}
                                           << QSizeF(759, 170) << QList<qreal>{759, 759};
        // From 760 there are two columns: the first gets (760 − 20) × 0.56 = 414.4, the second the
        // remaining 325.6, and the height is the taller child, 100.
        QTest::newRow("760 is two columns") << std::optional<qreal>(760) << QList<qreal>{100, 50}
                                            << QSizeF(760, 100) << QList<qreal>{414.4, 325.6};
        // With no width proposed, the size is 1000 wide: (1000 − 20) × 0.56 = 548.8 and 431.2, at
        // a height of 90.
        QTest::newRow("no width proposed") << std::optional<qreal>() << QList<qreal>{40, 90}
                                           << QSizeF(1000, 90) << QList<qreal>{548.8, 431.2};
        // A zero-height third child still takes a gap: 100 + 20 + 50 + 20 + 0 = 190.
        QTest::newRow("one column of three")
            << std::optional<qreal>(500) << QList<qreal>{100, 50, 0} << QSizeF(500, 190)
            << QList<qreal>{500, 500, 500};
        QTest::newRow("one child") << std::optional<qreal>(500) << QList<qreal>{70}
                                   << QSizeF(500, 70) << QList<qreal>{500};
        // With no children the height is zero at either width, and no width is asked.
        QTest::newRow("no children, narrow")
            << std::optional<qreal>(500) << QList<qreal>() << QSizeF(500, 0) << QList<qreal>();
        QTest::newRow("no children, wide")
            << std::optional<qreal>(1200) << QList<qreal>() << QSizeF(1200, 0) << QList<qreal>();
    }

    void columnsMeasure() {
        QFETCH(std::optional<qreal>, width);
        QFETCH(QList<qreal>, children);
        QFETCH(QSizeF, size);
        QFETCH(QList<qreal>, askedWidths);
        const DashboardColumnsGeometry columns{0.56, 20};
        QList<qreal> asked;
        // The heights callable records each width the geometry measures a child at, and the loop
        // below checks those widths in order.
        QCOMPARE(columns.size(width, children.size(), heights(children, &asked)), size);
        QCOMPARE(asked.size(), askedWidths.size());
        // qFuzzyCompare is used because 0.56 times a width is not exact in binary floating point.
        for (qsizetype i = 0; i < asked.size(); ++i)
            QVERIFY2(qFuzzyCompare(asked.at(i), askedWidths.at(i)),
                     qPrintable(QString::number(asked.at(i))));
    }

    void columnsPlace() {
        const DashboardColumnsGeometry columns{0.56, 20};
        // In two columns each rect takes the full given height of 300, not the child's own; the
        // second starts after the 548.8 column and the 20 gap, at 568.8.
        const auto two = columns.place(QRectF(0, 0, 1000, 300), 2, heights({100, 50}));
        QCOMPARE(two.size(), qsizetype(2));
        QCOMPARE(two.at(0), QRectF(0, 0, 548.8, 300));
        QVERIFY(qFuzzyCompare(two.at(1).x(), 568.8));
        QVERIFY(qFuzzyCompare(two.at(1).width(), 431.2));
        QCOMPARE(two.at(1).y(), 0.0);
        QCOMPARE(two.at(1).height(), 300.0);

        // Placement starts from the given rect's top-left, and the test expects the third child to
        // start where the second does.
        const auto offset = columns.place(QRectF(10, 30, 1000, 80), 3, heights({1, 2, 3}));
        QCOMPARE(offset.at(0).topLeft(), QPointF(10, 30));
        QCOMPARE(offset.at(2).topLeft(), offset.at(1).topLeft());

        // At width 500 the children stack 20 apart at y 0, 120 and 190, each at its own height.
        const auto stacked = columns.place(QRectF(0, 0, 500, 400), 3, heights({100, 50, 0}));
        QCOMPARE(stacked, (QList<QRectF>{QRectF(0, 0, 500, 100), QRectF(0, 120, 500, 50),
                                         QRectF(0, 190, 500, 0)}));
        // With no children, no rects are placed.
        QVERIFY(columns.place(QRectF(0, 0, 500, 400), 0, heights({})).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TeamBoardsTest)
#include "tst_teamboards.moc"
