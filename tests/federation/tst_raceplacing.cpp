/*
 * Unit-tests the race placing model without any widgets. It covers how a profile picks a
 * federation identifier for a season, strict parsing of race dates, filtering and ordering races
 * by season, and normalising discipline codes. It also covers building chart points that split
 * into segments at unclassified results, nearest-target hit testing, and resolving a pinned or
 * hovered selection. Each `_data` slot fills a table that the slot of the same name fetches row by
 * row. The `race` helper fixes venue and category, so only id, date, discipline and placing vary
 * between fixtures.
 */
#include "federation/model/InsightRaceProfile.h"
#include "federation/model/RacePlacing.h"
#include "platform/Clock.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Placing defaults to "5", so a race counts as classified unless a test overrides it. The result
// URL is derived from the id.
FederationRace race(const QString& id, const QString& date, const QString& discipline,
                    const QString& placing = u"5"_s) {
    FederationRace result;
    result.id = id;
    result.date = date;
    result.venue = u"Bormio"_s;
    result.discipline = discipline;
    result.category = u"Giovani"_s;
    result.placing = placing;
    result.url = u"https://www.fis-ski.com/r/"_s + id;
    return result;
}

// Keeps input order, so one comparison checks both which races survived and how they were sorted.
QStringList ids(const QList<FederationRace>& races) {
    QStringList result;
    for (const auto& race : races)
        result.append(race.id);
    return result;
}

} // namespace

using Optional = std::optional<double>;
// Registers these types so QTest columns and QFETCH can carry them as row data.
Q_DECLARE_METATYPE(Optional)
Q_DECLARE_METATYPE(InsightRaceProfile)
Q_DECLARE_METATYPE(RacePlacingHitTarget)

class RacePlacingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows check several rules. Whitespace around either id is trimmed. A blank or absent id for
    // the chosen federation yields nothing instead of falling back to the other federation's id.
    // An unrecognised category yields nothing. A missing birth year lets the category decide.
    void identifier_data() {
        QTest::addColumn<InsightRaceProfile>("profile");
        QTest::addColumn<int>("seasonStart");
        QTest::addColumn<QString>("identifier"); // empty: none
        // Born 2006: 19 in the season ending 2025 (Giovani, FIS); born 2013: 12 (Cuccioli, FISI).
        const InsightRaceProfile senior{2006, u"Giovani"_s, u" 6190432\n"_s, u"FSA7K2"_s};
        const InsightRaceProfile child{2013, u"Cuccioli"_s, u"6190432"_s, u"\tFSA7K2 "_s};
        QTest::newRow("FIS, trimmed") << senior << 2024 << u"6190432"_s;
        QTest::newRow("FISI, trimmed") << child << 2024 << u"FSA7K2"_s;
        InsightRaceProfile blankFisi = child;
        blankFisi.fisiCode = u"  "_s;
        // A code that is blank once trimmed counts as missing, and the FIS id that is set is not
        // used in its place.
        QTest::newRow("FISI with a blank code, FIS id set") << blankFisi << 2024 << QString();
        InsightRaceProfile noFisi = child;
        noFisi.fisiCode.reset();
        QTest::newRow("FISI without a code") << noFisi << 2024 << QString();
        InsightRaceProfile blankFis = senior;
        blankFis.fisId = u"\n"_s;
        QTest::newRow("FIS with a blank id, FISI code set") << blankFis << 2024 << QString();
        // Without a birth year and with a category that maps to no federation, neither stored id
        // is returned, although both are set.
        const InsightRaceProfile unknown{{}, u"Unspecified"_s, u"6190432"_s, u"FSA7K2"_s};
        QTest::newRow("no federation") << unknown << 2024 << QString();
        const InsightRaceProfile byCategory{{}, u"Allievi"_s, {}, u"FSA7K2"_s};
        // With no birth year the season start plays no part, and the Allievi category alone
        // selects the FISI code.
        QTest::newRow("no birth year: the category") << byCategory << 2010 << u"FSA7K2"_s;
    }
    void identifier() {
        QFETCH(InsightRaceProfile, profile);
        QFETCH(int, seasonStart);
        QFETCH(QString, identifier);
        // value_or(QString()) maps "no identifier" to an empty string, so one QString column
        // expresses both outcomes.
        QCOMPARE(profile.identifier(seasonStart).value_or(QString()), identifier);
    }

    void currentSeasonFollowsTheCategory() {
        // Born 2006 but entered as Allievi: the stored category decides from the current season
        // on (FISI), the age before it (Giovani, FIS).
        const InsightRaceProfile profile{2006, u"Allievi"_s, u"6190432"_s, u"FSA7K2"_s};
        // Passing an explicit time fixes which season is current instead of reading the clock.
        // Here season 2025 is the current one.
        const QDateTime now(QDate(2025, 7, 1), QTime(10, 0), Qt::UTC);
        QCOMPARE(profile.identifier(2025, now), std::optional(u"FSA7K2"_s));
        QCOMPARE(profile.identifier(2026, now), std::optional(u"FSA7K2"_s));
        // For the season before the current one, the birth year decides. Born 2006 gives Giovani,
        // which selects the FIS id.
        QCOMPARE(profile.identifier(2024, now), std::optional(u"6190432"_s));
    }

    // Decoding ignores unknown keys ("other") and accepts a null birth year. It fails when the
    // category is missing or when fisiCode is not a string.
    void profileDecodes() {
        const auto profile = json::decodeOrNothing<InsightRaceProfile>(
            R"({"birthYear":null,"competitionCategory":"Senior","fisId":"1","other":3})");
        QVERIFY(profile);
        QCOMPARE(*profile, (InsightRaceProfile{{}, u"Senior"_s, u"1"_s, {}}));
        QVERIFY(!json::decodeOrNothing<InsightRaceProfile>(R"({"fisId":"1"})"));
        QVERIFY(!json::decodeOrNothing<InsightRaceProfile>(
            R"({"competitionCategory":"Senior","fisiCode":7})"));
        // Equality tells an absent code apart from an empty string, so the optional's presence
        // matters.
        QVERIFY(!(InsightRaceProfile{{}, u"Senior"_s, {}, {}} ==
                  InsightRaceProfile{{}, u"Senior"_s, u""_s, {}}));
    }

    // Only zero-padded year-month-day text naming a real calendar day is accepted. Surrounding
    // blanks and a time part are rejected.
    void strictDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a day") << u"2025-07-01"_s << true;
        QTest::newRow("leap day") << u"2024-02-29"_s << true;
        QTest::newRow("30 February") << u"2025-02-30"_s << false;
        QTest::newRow("29 February of a common year") << u"2025-02-29"_s << false;
        QTest::newRow("no leading zeros") << u"2025-7-1"_s << false;
        QTest::newRow("trailing blank") << u"2025-07-01 "_s << false;
        QTest::newRow("leading blank") << u" 2025-07-01"_s << false;
        QTest::newRow("with a time") << u"2025-07-01T00:00:00Z"_s << false;
        QTest::newRow("slashes") << u"2025/07/01"_s << false;
        QTest::newRow("month 13") << u"2025-13-01"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void strictDates() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // A parsed date is midnight UTC. Formatting it back as ISO and comparing with the input
        // proves no other spelling was accepted.
        const auto date = insightRaceDate(text);
        QCOMPARE(date.has_value(), valid);
        if (date) {
            QCOMPARE(date->timeSpec(), Qt::UTC);
            QCOMPARE(date->time(), QTime(0, 0));
            QCOMPARE(date->date().toString(Qt::ISODate), text);
        }
    }

    // The season filter drops races whose dates fail strict parsing. It sorts by date, then by id,
    // then by discipline.
    void seasonRacesFilterAndSort() {
        const QList<FederationRace> races = {
            race(u"b"_s, u"2025-12-01"_s, u"SL"_s),
            race(u"late"_s, u"2025-07-01"_s, u"GS"_s),  // first day of 2025/26
            race(u"early"_s, u"2025-06-30"_s, u"GS"_s), // last day of 2024/25
            race(u"a"_s, u"2025-12-01"_s, u"SL"_s),     // same day: by id
            race(u"a"_s, u"2025-12-01"_s, u"GS"_s),     // same day and id: by discipline
            race(u"bad"_s, u"2025-02-30"_s, u"SL"_s),
            race(u"short"_s, u"2025-9-01"_s, u"SL"_s),
            race(u"padded"_s, u"2025-09-01 "_s, u"SL"_s),
            race(u"next"_s, u"2026-07-01"_s, u"SL"_s),
        };
        // For season 2025 the malformed dates are dropped, and so is the race dated the first day
        // of the next season.
        const auto season = insightSeasonRaces(races, 2025);
        QCOMPARE(ids(season), (QStringList{u"late"_s, u"a"_s, u"a"_s, u"b"_s}));
        // The two races with the same day and id are ordered by discipline, so GS comes before SL.
        QCOMPARE(season[1].discipline, u"GS"_s);
        QCOMPARE(season[2].discipline, u"SL"_s);
        // The day before the season boundary belongs to the previous season.
        QCOMPARE(ids(insightSeasonRaces(races, 2024)), QStringList{u"early"_s});
    }

    // Codes are matched after trimming and without regard to case. Long names and their variants
    // map to two-letter codes. Unknown names come back upper-cased, and a blank name gives an
    // empty string.
    void disciplineCodes_data() {
        QTest::addColumn<QString>("discipline");
        QTest::addColumn<QString>("code");
        QTest::newRow("Giant Slalom with a leading blank") << u" Giant Slalom"_s << u"GS"_s;
        QTest::newRow("GS") << u"GS"_s << u"GS"_s;
        QTest::newRow("gs") << u"gs"_s << u"GS"_s;
        QTest::newRow("slalom") << u"slalom"_s << u"SL"_s;
        QTest::newRow("Super-G") << u"Super-G"_s << u"SG"_s;
        QTest::newRow("super g with a newline") << u"super g\n"_s << u"SG"_s;
        QTest::newRow("Downhill") << u"Downhill"_s << u"DH"_s;
        QTest::newRow("Alpine Combined") << u"Alpine Combined"_s << u"AC"_s;
        QTest::newRow("combined") << u"COMBINED"_s << u"AC"_s;
        QTest::newRow("ac") << u"ac"_s << u"AC"_s;
        // An unknown name is not rejected. It is upper-cased and passed through as its own code.
        QTest::newRow("unknown name upper-cased") << u"Parallel"_s << u"PARALLEL"_s;
        QTest::newRow("blank") << u"  "_s << QString();
    }
    void disciplineCodes() {
        QFETCH(QString, discipline);
        QFETCH(QString, code);
        QCOMPARE(insightRaceDiscipline(discipline), code);
    }

    // The result is the distinct codes sorted alphabetically. "GS" and " gs" collapse into one
    // entry, and the blank discipline is left out.
    void disciplineList() {
        const QList<FederationRace> races = {race(u"1"_s, u"2025-12-01"_s, u"Slalom"_s),
                                             race(u"2"_s, u"2025-12-02"_s, u" gs"_s),
                                             race(u"3"_s, u"2025-12-03"_s, u"Alpine Combined"_s),
                                             race(u"4"_s, u"2025-12-04"_s, u"Downhill"_s),
                                             race(u"5"_s, u"2025-12-05"_s, u""_s),
                                             race(u"6"_s, u"2025-12-06"_s, u"GS"_s),
                                             race(u"7"_s, u"2025-12-07"_s, u"super-g"_s)};
        QCOMPARE(insightRaceDisciplines(races),
                 (QStringList{u"AC"_s, u"DH"_s, u"GS"_s, u"SG"_s, u"SL"_s}));
        QVERIFY(insightRaceDisciplines({}).isEmpty());
    }

    // A numeric placing becomes a value and any other text becomes none. Each unclassified race
    // starts a new segment, which the following classified races continue. For example, 1, DNF, 3
    // gives segments 0, 1, 1. An undatable race yields no point but still ends the run, so in the
    // third row 8 lands in segment 2. Of the bounds, 9998 is accepted while 9999 and 0 are not.
    void pointsAndSegments_data() {
        QTest::addColumn<QStringList>("placings"); // "bad-date" for an undatable race
        QTest::addColumn<QList<int>>("segments");
        QTest::addColumn<QList<Optional>>("values");
        const Optional none;
        QTest::newRow("1, DNF, 3") << QStringList{u"1"_s, u"DNF"_s, u"3"_s} << QList<int>{0, 1, 1}
                                   << QList<Optional>{1.0, none, 3.0};
        QTest::newRow("two DNF in a row")
            << QStringList{u"DNF"_s, u"DSQ"_s} << QList<int>{1, 2} << QList<Optional>{none, none};
        QTest::newRow("A B classified, C DNF, D, E undatable, F")
            << QStringList{u"2"_s, u"4"_s, u"DNF"_s, u"6"_s, u"bad-date"_s, u"8"_s}
            << QList<int>{0, 0, 1, 1, 2} << QList<Optional>{2.0, 4.0, none, 6.0, 8.0};
        QTest::newRow("rank bounds") << QStringList{u"9998"_s, u"9999"_s, u"0"_s}
                                     << QList<int>{0, 1, 2} << QList<Optional>{9998.0, none, none};
    }
    void pointsAndSegments() {
        QFETCH(QStringList, placings);
        QFETCH(QList<int>, segments);
        QFETCH(QList<Optional>, values);
        QList<FederationRace> races;
        for (int i = 0; i < placings.size(); ++i) {
            // The marker row gets an impossible day and a classified placing, so the bad date is
            // the only reason it is dropped.
            const bool undatable = placings[i] == u"bad-date";
            races.append(
                race(QString::number(i),
                     undatable ? u"2026-02-30"_s : QStringLiteral("2026-01-%1").arg(i + 10),
                     u"Giant Slalom"_s, undatable ? u"1"_s : placings[i]));
        }
        // This SL race is dated before all the others, but the GS filter drops it, so it neither
        // yields a point nor shifts any segment.
        races.append(race(u"other"_s, u"2026-01-05"_s, u"SL"_s)); // another discipline
        const auto points = insightRacePoints(races, u"GS"_s);
        QList<int> gotSegments;
        QList<Optional> gotValues;
        for (const auto& point : points) {
            gotSegments.append(point.segment);
            gotValues.append(point.placing);
        }
        QCOMPARE(gotSegments, segments);
        QCOMPARE(gotValues, values);
    }

    void pointIdentityAndDate() {
        const auto points = insightRacePoints(
            {race(u"R1"_s, u"2026-01-11"_s, u" Giant Slalom"_s, u"6"_s)}, u"GS"_s);
        QCOMPARE(points.size(), 1);
        // The point id joins the raw id, the date text and the untrimmed discipline with '|'.
        QCOMPARE(points[0].id(), u"R1|2026-01-11| Giant Slalom"_s);
        QCOMPARE(points[0].date, QDateTime(QDate(2026, 1, 11), QTime(0, 0), Qt::UTC));
    }

    void emptyCodePicksBlankDisciplines() {
        const QList<FederationRace> races = {race(u"1"_s, u"2026-01-10"_s, u" "_s),
                                             race(u"2"_s, u"2026-01-11"_s, u"SL"_s)};
        // An empty code selects the races whose discipline normalises to empty. Here that is the
        // one with a single blank.
        const auto points = insightRacePoints(races, QString());
        QCOMPARE(points.size(), 1);
        QCOMPARE(points[0].race.id, u"1"_s);
    }

    // Each target has an id, an x and an optional y, where no y means unclassified. A pointer or
    // target with a non-finite coordinate is ignored. The nearest x wins. Within 0.000001 on x, a
    // classified target beats an unclassified one. Then the vertical distance decides, and after
    // that the smaller id.
    void hitTest_data() {
        QTest::addColumn<QList<RacePlacingHitTarget>>("targets");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("id"); // empty: none
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        using T = RacePlacingHitTarget;
        QTest::newRow("no targets") << QList<T>{} << 0.0 << 0.0 << QString();
        QTest::newRow("pointer x infinite")
            << QList<T>{{u"a"_s, 1, 1.0}} << inf << 0.0 << QString();
        QTest::newRow("pointer y NaN") << QList<T>{{u"a"_s, 1, 1.0}} << 1.0 << nan << QString();
        QTest::newRow("only unusable targets")
            << QList<T>{{u"a"_s, nan, 1.0}, {u"b"_s, 2, inf}} << 1.0 << 1.0 << QString();
        QTest::newRow("unusable skipped")
            << QList<T>{{u"a"_s, 1, inf}, {u"b"_s, 40, 1.0}} << 1.0 << 1.0 << u"b"_s;
        // At x 16, b at 20 is 4 away and a at 10 is 6 away, so b wins even though its y is far
        // off.
        QTest::newRow("horizontally nearest")
            << QList<T>{{u"a"_s, 10, 0.0}, {u"b"_s, 20, 100.0}} << 16.0 << 0.0 << u"b"_s;
        // c sits only 0.0000005 from the pointer on x, inside the tolerance, so it counts as a tie
        // that the classified target wins.
        QTest::newRow("classified beats unclassified within 0.000001")
            << QList<T>{{u"u"_s, 10, std::nullopt}, {u"c"_s, 10.0000005, 500.0}} << 10.0 << 0.0
            << u"c"_s;
        QTest::newRow("beyond 0.000001 the nearer wins")
            << QList<T>{{u"u"_s, 10, std::nullopt}, {u"c"_s, 10.00001, 500.0}} << 10.0 << 0.0
            << u"u"_s;
        QTest::newRow("vertically nearest")
            << QList<T>{{u"a"_s, 10, 5.0}, {u"b"_s, 10, 9.0}} << 10.0 << 8.0 << u"b"_s;
        // Both targets are 4 away vertically, so the smaller id wins regardless of list order.
        QTest::newRow("same distances: smaller id")
            << QList<T>{{u"b"_s, 10, 4.0}, {u"a"_s, 10, 12.0}} << 10.0 << 8.0 << u"a"_s;
        QTest::newRow("same distances, mirrored sides")
            << QList<T>{{u"b"_s, 8, 5.0}, {u"a"_s, 12, 5.0}} << 10.0 << 5.0 << u"a"_s;
        // Unclassified targets have no vertical distance, so equal x leaves only the id to decide.
        QTest::newRow("all unclassified: smallest id")
            << QList<T>{{u"m"_s, 10, std::nullopt}, {u"k"_s, 10, std::nullopt}} << 10.0 << 3.0
            << u"k"_s;
    }
    void hitTest() {
        QFETCH(QList<RacePlacingHitTarget>, targets);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, id);
        QCOMPARE(nearestRacePlacingID(x, y, targets).value_or(QString()), id);
    }

    // With nothing chosen, the last point is selected. A hover overrides a pin. A hover id that
    // matches no point falls back to the pin, and an unmatched pin falls back to the last point.
    // With no points there is no selection.
    void selection() {
        const auto points = insightRacePoints({race(u"1"_s, u"2026-01-10"_s, u"GS"_s),
                                               race(u"2"_s, u"2026-01-11"_s, u"GS"_s),
                                               race(u"3"_s, u"2026-01-12"_s, u"GS"_s)},
                                              u"GS"_s);
        const auto chosen = [&](std::optional<QString> pinned, std::optional<QString> hover) {
            const auto point = RacePlacingSelection{pinned, hover}.selected(points);
            return point ? point->race.id : QString();
        };
        const QString first = points[0].id();
        const QString second = points[1].id();
        QCOMPARE(chosen({}, {}), u"3"_s);
        QCOMPARE(chosen(first, {}), u"1"_s);
        QCOMPARE(chosen(first, second), u"2"_s);
        QCOMPARE(chosen(first, u"gone"_s), u"1"_s);
        QCOMPARE(chosen(u"gone"_s, {}), u"3"_s);
        const RacePlacingSelection both{first, second};
        QVERIFY(!both.selected({}));
    }
};

// No GUI application is created, since these tests build no widgets.
QTEST_GUILESS_MAIN(RacePlacingTest)
#include "tst_raceplacing.moc"
