/*
 * Tests for the trend model that turns points lists into a chart-ready series. Each case builds
 * lists oldest first with small helpers, reverses them into the newest-first order the constructor
 * receives, and builds FISPointsTrendData for one discipline key and a scope. The checks then read
 * its observations, which run oldest first, for segment numbers, values, validity dates and ids.
 * The static parsers isoDate, seasonEnd and seasons and both nearestIndex overloads are also
 * tested on their own. The only shared state is the process time zone set in initTestCase.
 */
#include "federation/model/FISPointsTrend.h"

#include <QTimeZone>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace kestrin;

namespace {

using Value = std::optional<double>;
using Day = std::optional<QString>;

// Builds one list whose "SL" entry is the given value and whose "GS" entry is always 50, so a test
// reading "GS" gets 50 whatever it passed. Dates stay as text for the model to parse. Every list
// shares the same url unless one is passed, so ids differ only by label and repeat count.
FederationPointsList list(const QString& label, Value sl, Day from = {}, Day to = {},
                          const QString& url = QStringLiteral("https://www.fis-ski.com/l")) {
    FederationPointsList result;
    result.label = label;
    result.url = url;
    // A nullopt value still inserts the key: the model must treat "key present, no value" like a
    // missing key, which valuesAndDiscipline checks against a list whose key is removed.
    result.points.insert(QStringLiteral("SL"), sl);
    result.points.insert(QStringLiteral("GS"), 50.0);
    result.validFrom = std::move(from);
    result.validTo = std::move(to);
    return result;
}

// The lists given oldest first, turned into the service's order (newest first).
QList<FederationPointsList> newestFirst(QList<FederationPointsList> oldestFirst) {
    // Reverses the by-value copy in place, so the caller's list is untouched.
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    return oldestFirst;
}

// Segment numbers in observation order, the form the segment tests compare against.
QList<int> segments(const FISPointsTrendData& data) {
    QList<int> result;
    for (const auto& o : data.observations)
        result.append(o.segment);
    return result;
}

QStringList labels(const QList<FISPointsObservation>& observations) {
    QStringList result;
    for (const auto& o : observations)
        result.append(o.label);
    return result;
}

QDateTime utcDay(int year, int month, int day) {
    // Midnight in UTC, the instant the parsed dates are expected to equal regardless of the TZ set
    // in initTestCase.
    return QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc());
}

// Twelve or more lists "L1" (oldest) … "Ln" without dates.
QList<FederationPointsList> numbered(int count) {
    QList<FederationPointsList> lists;
    for (int i = 1; i <= count; ++i)
        lists.append(list(QStringLiteral("L%1").arg(i), 60.0 - i));
    return newestFirst(lists);
}

} // namespace

// Lets QTest store the Day column (std::optional<QString>) in its data table; addColumn and QFETCH
// need the type registered.
Q_DECLARE_METATYPE(std::optional<QString>)

class FISPointsTrendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A zone far from UTC: any date that went through local time would no longer land on UTC
    // midnight, so the comparisons with utcDay and the midnight check in isoDate would fail.
    void initTestCase() { qputenv("TZ", "Pacific/Auckland"); }

    void noLists() {
        // Empty input: nothing to plot, no dates, no seasons, and both nearestIndex overloads
        // return nothing rather than an index.
        const FISPointsTrendData data({}, "SL", FISPointsScope::all());
        QVERIFY(data.observations.isEmpty());
        QVERIFY(!data.usesDates);
        QCOMPARE(data.totalLists, 0);
        QVERIFY(FISPointsTrendData::seasons({}).isEmpty());
        QVERIFY(!data.nearestIndex(0.0));
        QVERIFY(!data.nearestIndex(utcDay(2025, 1, 1)));
    }

    void segmentsWithDates() {
        // A 50 from 2024-07-01, B 49 from 08-01, C no value, D 47 from 09-01, E 46 from 08-20.
        const FISPointsTrendData data(
            newestFirst({list("A", 50.0, "2024-07-01"), list("B", 49.0, "2024-08-01"),
                         list("C", std::nullopt, "2024-08-15"), list("D", 47.0, "2024-09-01"),
                         list("E", 46.0, "2024-08-20")}),
            "SL", FISPointsScope::all());
        QVERIFY(data.usesDates);
        QCOMPARE(labels(data.observations), (QStringList{"A", "B", "C", "D", "E"}));
        // Trace: A and B are dated and rising in date, so both stay in segment 0; C has no value
        // and gets segment 1 alone; D opens segment 2 after the gap; E starts earlier than D, so
        // going back in time breaks the line again into segment 3. Observations keep list order,
        // not date order, which is why E stays last.
        QCOMPARE(segments(data), (QList<int>{0, 0, 1, 2, 3}));
        // index is the position in the oldest-first observations, here 3 for D.
        QCOMPARE(data.observations.at(3).index, 3);
        QCOMPARE(data.observations.at(0).validFrom, utcDay(2024, 7, 1));
        // plotted() drops observations without a value (C) but keeps the order; missingValues
        // counts those dropped ones.
        QCOMPARE(labels(data.plotted()), (QStringList{"A", "B", "D", "E"}));
        QCOMPARE(data.missingValues(), 1);
        QCOMPARE(data.undatedLists(), 0);
        QCOMPARE(data.totalLists, 5);
    }

    void segmentsWithoutDates() {
        const FISPointsTrendData data(newestFirst({list("A", 50.0), list("B", std::nullopt),
                                                   list("C", 48.0), list("D", 47.0)}),
                                      "SL", FISPointsScope::all());
        QVERIFY(!data.usesDates);
        // Without dates only a missing value breaks the line: A is 0, B (no value) is 1, then C
        // and D continue together as 2.
        QCOMPARE(segments(data), (QList<int>{0, 1, 2, 2}));
        QCOMPARE(labels(data.plotted()), (QStringList{"A", "C", "D"}));
        QCOMPARE(data.undatedLists(), 4);

        const FISPointsTrendData first(newestFirst({list("A", std::nullopt), list("B", 48.0)}),
                                       "SL", FISPointsScope::all());
        // Numbers need not start at 0: a leading missing value still advances the counter, so the
        // valueless A is 1 and B is 2.
        QCOMPARE(segments(first), (QList<int>{1, 2}));
    }

    void undatedAndRepeatedDatesBreakTheLine() {
        const FISPointsTrendData data(
            newestFirst({list("A", 50.0, "2024-07-01"), list("B", 49.0, "2024-07-01"),
                         list("Base list 2025", 45.0), list("C", 48.0, "2024-09-01"),
                         list("D", 47.0, "2024-10-01")}),
            "SL", FISPointsScope::all());
        // B starts on the same day as A, so it opens segment 1; the undated base list, though it
        // has a value, breaks the line as segment 2 and is left out of plotted(); C then opens
        // segment 3 and D continues it.
        QCOMPARE(segments(data), (QList<int>{0, 1, 2, 3, 3}));
        QCOMPARE(data.undatedLists(), 1);
        QCOMPARE(labels(data.plotted()), (QStringList{"A", "B", "C", "D"}));
        // An undated list with a value counts as undated, not as missing.
        QCOMPARE(data.missingValues(), 0);
    }

    void valuesAndDiscipline() {
        auto infinite = list("Inf", std::numeric_limits<double>::infinity());
        auto nan = list("NaN", std::nan(""));
        auto noKey = list("No key", 1.0);
        noKey.points.remove(QStringLiteral("SL"));
        const FISPointsTrendData data(
            newestFirst({list("Zero", 0.0), list("Negative", -0.5), infinite, nan, noKey,
                         list("Null", std::nullopt), list("Three", 3.0)}),
            "SL", FISPointsScope::all());
        QList<bool> hasValue;
        for (const auto& o : data.observations)
            hasValue.append(o.value.has_value());
        // Only Zero and Three keep a value: infinity, NaN, the negative number, the removed key
        // and the null all end up without one. Zero is kept as a real value, not treated as
        // absent.
        QCOMPARE(hasValue, (QList<bool>{true, false, false, false, false, false, true}));
        QCOMPARE(data.observations.first().value, 0.0);
        // The discipline key is matched as written: "sl" finds no entry in any list, so nothing is
        // plotted.
        QVERIFY(FISPointsTrendData(newestFirst({list("A", 3.0)}), "sl", FISPointsScope::all())
                    .plotted()
                    .isEmpty());
        // Choosing "GS" reads the other key, which the helper fills with 50.
        const FISPointsTrendData giant(newestFirst({list("A", 3.0)}), "GS", FISPointsScope::all());
        QCOMPARE(giant.observations.first().value, 50.0);
    }

    void validityDates() {
        const FISPointsTrendData data(
            newestFirst({list("Before", 50.0, "2024-07-10", "2024-07-09"),
                         list("Same", 50.0, "2024-08-01", "2024-08-01"),
                         list("Later", 50.0, "2024-09-01", "2024-09-28"),
                         list("No start", 50.0, std::nullopt, "2024-10-01"),
                         list("Bad start", 50.0, "2024-02-30", "2024-10-01"),
                         list("Bad end", 50.0, "2024-11-01", "2024-11-31")}),
            "SL", FISPointsScope::all());
        QList<std::optional<QDateTime>> to;
        for (const auto& o : data.observations)
            to.append(o.validTo);
        // An end date is kept only when it parses, the start parses too, and it is not before the
        // start: Same (equal days) and Later keep theirs; Before, No start, Bad start and Bad end
        // lose it.
        QVERIFY(to == (QList<std::optional<QDateTime>>{std::nullopt, utcDay(2024, 8, 1),
                                                       utcDay(2024, 9, 28), std::nullopt,
                                                       std::nullopt, std::nullopt}));
        // Only the start date decides whether a list is dated: No start and Bad start are undated,
        // while Bad end still counts as dated.
        QCOMPARE(data.undatedLists(), 2);
    }

    void isoDate_data() {
        // isoDate accepts only exact YYYY-MM-DD text in ASCII digits naming a real calendar day;
        // impossible days, zero fields including year 0000, one-digit fields, a time part,
        // surrounding whitespace, digits of another script and absent text all give nothing.
        QTest::addColumn<Day>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: absent
        QTest::newRow("leap day") << Day("2024-02-29") << utcDay(2024, 2, 29);
        QTest::newRow("no leap day") << Day("2023-02-29") << QDateTime();
        QTest::newRow("month 13") << Day("2024-13-01") << QDateTime();
        QTest::newRow("31 April") << Day("2024-04-31") << QDateTime();
        QTest::newRow("day 00") << Day("2024-04-00") << QDateTime();
        QTest::newRow("month 00") << Day("2024-00-10") << QDateTime();
        QTest::newRow("year 0000") << Day("0000-01-01") << QDateTime();
        QTest::newRow("one-digit month") << Day("2024-2-29") << QDateTime();
        QTest::newRow("time part") << Day("2024-02-29T00:00") << QDateTime();
        QTest::newRow("leading blank") << Day(" 2024-02-29") << QDateTime();
        QTest::newRow("trailing line break") << Day("2024-02-29\n") << QDateTime();
        QTest::newRow("other digits") << Day(QStringLiteral("2024-02-2\u0669")) << QDateTime();
        QTest::newRow("absent") << Day() << QDateTime();
    }
    void isoDate() {
        QFETCH(Day, text);
        QFETCH(QDateTime, expected);
        const auto instant = FISPointsTrendData::isoDate(text);
        QCOMPARE(instant.has_value(), expected.isValid());
        if (instant) {
            QCOMPARE(*instant, expected);
            // 86,400,000 ms is one day, so a zero remainder confirms the instant is a UTC midnight
            // and not a local one.
            QCOMPARE(instant->toMSecsSinceEpoch() % 86'400'000, 0);
        }
    }

    void seasonEnd_data() {
        // seasonEnd takes the first YYYY/YY or YYYY/YYYY pair and accepts it only when the end is
        // the start plus one, so 2024/25 gives 2025 and 2099/00 gives 2100. A "base list YYYY"
        // phrase, matched in any case with any whitespace between the words, gives its year and
        // still counts when the pair is rejected. A digit or letter touching the pair on either
        // side stops the match.
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("expected"); // 0: absent
        QTest::newRow("two digits") << "FIS points list 2024/25" << 2025;
        QTest::newRow("four digits") << "2024/2025" << 2025;
        QTest::newRow("century") << "List 2099/00" << 2100;
        QTest::newRow("wrong end, two digits") << "2024/26" << 0;
        QTest::newRow("wrong end, four digits") << "2024/2026" << 0;
        QTest::newRow("wrong pair, base list") << "2024/26 Base list 2019" << 2019;
        // The second pair would be valid, but after the first pair fails no later pair is tried,
        // and there is no base list phrase, so the result is empty.
        QTest::newRow("only the first pair is tried") << "2024/26 and 2025/26" << 0;
        QTest::newRow("list number first") << "FIS list 5 2023/24" << 2024;
        QTest::newRow("base list") << "Base List 2019" << 2019;
        QTest::newRow("base list, two blanks") << "base list  2019" << 2019;
        QTest::newRow("base list, tab") << "BASE\tLIST 2019" << 2019;
        QTest::newRow("no boundary before") << "12024/25" << 0;
        QTest::newRow("no boundary after") << "2024/251" << 0;
        QTest::newRow("letter before") << QStringLiteral("\u00E92024/25") << 0;
        QTest::newRow("baselist in one word") << "Baselist 2019" << 0;
        QTest::newRow("no season") << "Provisional list" << 0;
    }
    void seasonEnd() {
        QFETCH(QString, label);
        QFETCH(int, expected);
        // value_or(0) maps an empty result to the table's 0.
        QCOMPARE(FISPointsTrendData::seasonEnd(label).value_or(0), expected);
    }

    void scopes() {
        QCOMPARE(
            FISPointsTrendData(numbered(12), "SL", FISPointsScope::recent()).observations.size(),
            12);
        const FISPointsTrendData recent(numbered(13), "SL", FISPointsScope::recent());
        QCOMPARE(recent.observations.size(), 12);
        // With thirteen the oldest, L1, is dropped, while totalLists still counts every list
        // received, before the scope applies.
        QCOMPARE(recent.observations.first().label, QStringLiteral("L2"));
        QCOMPARE(recent.observations.last().label, QStringLiteral("L13"));
        QCOMPARE(recent.totalLists, 13);

        const auto lists =
            newestFirst({list("FIS list 1 2024/25", 50.0), list("Base list 2025", 49.0),
                         list("2024/26", 48.0), list("Provisional", 47.0),
                         list("FIS list 2 2024/2025", 46.0), list("FIS list 1 2025/26", 45.0)});
        // Season 2025 keeps lists whose label yields 2025 through seasonEnd: the 2024/25 list, the
        // base list 2025 and the 2024/2025 list. "2024/26" yields nothing, "Provisional" has no
        // season and 2025/26 yields 2026.
        QCOMPARE(labels(FISPointsTrendData(lists, "SL", FISPointsScope::season(2025)).observations),
                 (QStringList{"FIS list 1 2024/25", "Base list 2025", "FIS list 2 2024/2025"}));
        QVERIFY(
            FISPointsTrendData(lists, "SL", FISPointsScope::season(2019)).observations.isEmpty());
        // seasons collects each season end once, here 2026 and then 2025.
        QCOMPARE(FISPointsTrendData::seasons(lists), (QList<int>{2026, 2025}));

        // Scopes compare and hash by kind and year: equal seasons match, different years and the
        // all/recent kinds do not.
        QVERIFY(FISPointsScope::season(2025) == FISPointsScope::season(2025));
        QVERIFY(!(FISPointsScope::season(2025) == FISPointsScope::season(2024)));
        QVERIFY(!(FISPointsScope::all() == FISPointsScope::recent()));
        QCOMPARE(qHash(FISPointsScope::season(2025)), qHash(FISPointsScope::season(2025)));
    }

    void identitiesCountRepeats() {
        // A short url shared by all three lists, so the ids read url|label|repeat.
        const QString url = QStringLiteral("L7");
        // Passed as received, newest first, without newestFirst: the two "Base list 2019" entries
        // repeat the same url and label.
        const auto lists = QList<FederationPointsList>{list("Base list 2019", 40.0, {}, {}, url),
                                                       list("Base list 2018", 41.0, {}, {}, url),
                                                       list("Base list 2019", 42.0, {}, {}, url)};
        const FISPointsTrendData all(lists, "SL", FISPointsScope::all());
        // Repeats are numbered in received order: the first "Base list 2019" is 0 and the second
        // 1, while "Base list 2018" is the first of its kind and so also 0.
        QStringList ids;
        for (const auto& o : all.observations)
            ids.append(o.id);
        // Oldest first: the later repeat (received last) comes first.
        QCOMPARE(ids, (QStringList{"L7|Base list 2019|1", "L7|Base list 2018|0",
                                   "L7|Base list 2019|0"}));
        // Counted before the scope: the kept repeat keeps its number.
        const FISPointsTrendData season(lists, "SL", FISPointsScope::season(2019));
        // The 2018 list is dropped here, and the first kept observation is the later-received 2019
        // list.
        QCOMPARE(season.observations.first().id, QStringLiteral("L7|Base list 2019|1"));
    }

    void nearestOnTheListAxis_data() {
        // Five undated lists sit at indices 0 to 4. A position is rounded half away from zero, so
        // 1.5 gives 2 and 2.5 gives 3, then clamped into 0..4; values as large as 1e300 clamp the
        // same way, and NaN or infinity give no index.
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("expected"); // -1: absent
        QTest::newRow("half rounds up") << 1.5 << 2;
        QTest::newRow("2.5 rounds away from zero") << 2.5 << 3;
        QTest::newRow("below the first") << -3.0 << 0;
        QTest::newRow("beyond the last") << 99.0 << 4;
        QTest::newRow("far beyond any integer") << 1e300 << 4;
        QTest::newRow("far below") << -1e300 << 0;
        QTest::newRow("NaN") << std::nan("") << -1;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << -1;
    }
    void nearestOnTheListAxis() {
        QFETCH(double, position);
        QFETCH(int, expected);
        // numbered(5) has no dates, so the double overload is the one that applies.
        const FISPointsTrendData data(numbered(5), "SL", FISPointsScope::all());
        QCOMPARE(data.nearestIndex(position).value_or(-1), expected);
    }

    void nearestOnTheDateAxis() {
        // Oldest first this gives index 0 Undated, 1 A, 2 No value and 3 B, with A, No value and B
        // starting ten days apart.
        const FISPointsTrendData data(
            newestFirst({list("Undated", 51.0), list("A", 50.0, "2024-07-01"),
                         list("No value", std::nullopt, "2024-07-11"),
                         list("B", 49.0, "2024-07-21")}),
            "SL", FISPointsScope::all());
        // Five days after A is equally far from A and from the valueless list; the tie goes to the
        // earlier, index 1.
        QCOMPARE(data.nearestIndex(utcDay(2024, 7, 6)).value_or(-1), 1);  // midway: the earlier
        QCOMPARE(data.nearestIndex(utcDay(2024, 7, 12)).value_or(-1), 2); // without a value too
        // Dates outside the range clamp to the newest or oldest dated list; the undated index 0 is
        // never returned, even for a date before every list.
        QCOMPARE(data.nearestIndex(utcDay(2030, 1, 1)).value_or(-1), 3);
        QCOMPARE(data.nearestIndex(utcDay(1990, 1, 1)).value_or(-1), 1);
        const FISPointsTrendData undated(numbered(3), "SL", FISPointsScope::all());
        // When no list is dated, a date query has nothing to compare with and returns nothing.
        QVERIFY(!undated.nearestIndex(utcDay(2024, 7, 6)));
    }
};

// The model needs no widgets, so the tests run under a core application.
QTEST_GUILESS_MAIN(FISPointsTrendTest)
#include "tst_fispointstrend.moc"
