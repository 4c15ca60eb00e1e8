/*
 * Unit tests of the team race model on small hand-built profiles and federation data. They cover
 * how an athlete's FIS or FISI points and placings are chosen for a season, and how cached figures
 * and incremental rankings keep agreeing with those rules. They also cover how boards and
 * standings order athletes, and how the points request path, load note and placing mean are
 * formed. Each test runs with the clock pinned by init and cleared by cleanup, so season
 * boundaries are the same on every run.
 */
#include "client/Text.h"
#include "platform/Clock.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamRaceFigures.h"
#include "team/model/TeamRaceRankings.h"

#include <QtTest>

#include <algorithm>
#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Today is in season 2024 (2024/25), whose end year is 2025.
void fixToday() {
    const QDateTime now(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
    Clock::setNowOverride([now] { return now; });
}

// Builds a bare athlete with no federation id; a missing birth year leaves the athlete without an
// age class, which the "no class" cases use.
Profile athlete(const QString& id, const QString& name, std::optional<qint64> birthYear) {
    Profile p;
    p.user_id = id;
    p.name = name;
    p.role = u"athlete"_s;
    p.birth_year = birthYear;
    return p;
}

// A "Giovani" athlete (FIS) and a "Ragazzi" athlete (FISI) in season 2024.
Profile fisAthlete(const QString& id = u"f"_s, const QString& name = u"Fabio"_s) {
    Profile p = athlete(id, name, 2005);
    p.fis_id = u"6530001"_s;
    return p;
}

Profile fisiAthlete(const QString& id = u"r"_s, const QString& name = u"Rita"_s,
                    qint64 birthYear = 2012) {
    Profile p = athlete(id, name, birthYear);
    // The code carries a leading space and a trailing tab, and the races use the upper-case form.
    // Every FISI lookup therefore also shows that the profile code is trimmed and that its case
    // doesn't matter.
    p.fisi_code = u" fvg123\t"_s;
    return p;
}

// A points list whose label names the season; a missing federation means the list carries no
// federation tag.
FederationPointsList list(const QString& label, QMap<QString, std::optional<double>> points,
                          std::optional<QString> federation = std::nullopt,
                          const QString& url = u"https://www.fis-ski.com/list"_s) {
    FederationPointsList l;
    l.label = label;
    l.url = url;
    l.points = std::move(points);
    l.federation = std::move(federation);
    return l;
}

// A race for the default FISI code; its url ends in the id, so a test can tell which race was
// chosen from the standing's url.
FederationRace race(const QString& id, const QString& date, const QString& discipline,
                    const QString& placing, std::optional<double> points,
                    std::optional<QString> code = u"FVG123"_s,
                    std::optional<QString> federation = u"FISI"_s) {
    FederationRace r;
    r.id = id;
    r.date = date;
    r.discipline = discipline;
    r.placing = placing;
    r.url = u"https://www.fisi.org/"_s + id;
    r.rankingPoints = points;
    r.athleteCode = std::move(code);
    r.federation = std::move(federation);
    return r;
}

// Lists in a chosen order: last season's FIS list, a list tagged FISI, an untagged FIS list for
// this season, then a FIS-tagged one. The tests use this order to show which list FIS points are
// read from.
TeamRaceData fisData() {
    TeamRaceData data;
    data.lists = {
        list(u"7. FIS points list 2023/24"_s, {{u"GS"_s, 10.0}}),
        list(u"FISI list 2024/25"_s, {{u"GS"_s, 5.0}}, u"FISI"_s),
        list(u"3. FIS points list 2024/25"_s,
             {{u"GS"_s, 52.1}, {u"SL"_s, std::nullopt}, {u"SG"_s, -1.0}, {u"DH"_s, qQNaN()}},
             std::nullopt, u"https://www.fis-ski.com/list3"_s),
        list(u"2. FIS points list 2024/25"_s, {{u"GS"_s, 70.0}, {u"SL"_s, 40.0}}, u"FIS"_s),
    };
    return data;
}

// One race per edge case: tied points, a DNF, missing, negative or NaN points, races tagged FIS or
// untagged, foreign, missing or space-prefixed codes, last season's race, a lower-case code and
// two other disciplines.
TeamRaceData fisiData() {
    TeamRaceData data;
    data.races = {
        race(u"r1"_s, u"2025-01-10"_s, u"Giant Slalom"_s, u"3"_s, 120.5),
        race(u"r2"_s, u"2025-02-02"_s, u"GS"_s, u"5"_s, 120.5),
        race(u"r3"_s, u"2025-02-02"_s, u"GS"_s, u"6"_s, 120.5),
        race(u"dnf"_s, u"2025-03-01"_s, u"GS"_s, u"DNF"_s, 200),
        race(u"nopoints"_s, u"2025-03-02"_s, u"GS"_s, u"1"_s, std::nullopt),
        race(u"fis"_s, u"2025-03-03"_s, u"GS"_s, u"2"_s, 300, u"FVG123"_s, u"FIS"_s),
        race(u"nofed"_s, u"2025-03-03"_s, u"GS"_s, u"2"_s, 300, u"FVG123"_s, std::nullopt),
        race(u"other"_s, u"2025-03-04"_s, u"GS"_s, u"2"_s, 400, u"FVG999"_s),
        race(u"nocode"_s, u"2025-03-04"_s, u"GS"_s, u"2"_s, 400, std::nullopt),
        race(u"blank"_s, u"2025-03-04"_s, u"GS"_s, u"2"_s, 999, u" FVG123"_s),
        race(u"lastseason"_s, u"2024-05-01"_s, u"GS"_s, u"1"_s, 500),
        race(u"negative"_s, u"2025-03-06"_s, u"GS"_s, u"4"_s, -3),
        race(u"nan"_s, u"2025-03-06"_s, u"GS"_s, u"4"_s, qQNaN()),
        race(u"lower"_s, u"2025-03-07"_s, u"GS"_s, u"4"_s, 110, u"fvg123"_s),
        race(u"slalom"_s, u"2025-03-05"_s, u"Slalom"_s, u"1"_s, 600),
        race(u"downhill"_s, u"2025-03-05"_s, u"Downhill"_s, u"1"_s, 700),
    };
    return data;
}

QStringList names(const QList<Profile>& profiles) {
    QStringList result;
    for (const auto& p : profiles)
        result.append(p.name);
    return result;
}

// One row per standing as name and value; QString::number prints 61.0 as "61" and keeps 52.1,
// which the expected rows rely on.
QStringList rows(const QList<TeamStanding>& standings) {
    QStringList result;
    for (const auto& s : standings)
        result.append(s.member.name + u' ' + QString::number(s.value));
    return result;
}

} // namespace

class TeamPointsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the clock before every test and clears it after, so no override leaks between tests.
    void init() { fixToday(); }
    void cleanup() { Clock::setNowOverride({}); }

    void fisPoints_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("code");
        // -1.0 is what the comparison below reads when teamPoints returns nothing.
        QTest::addColumn<double>("value");
        // The untagged list for this season comes before the FIS-tagged one in the data, and its
        // value wins. The FISI-tagged list is skipped, and the 2023/24 list belongs to another
        // season.
        QTest::newRow("the season's first FIS list") << fisAthlete() << u"GS"_s << 52.1;
        // The later FIS list has SL at 40, yet nothing is returned, so only one list is read.
        QTest::newRow("null in that list: the next is not used") << fisAthlete() << u"SL"_s << -1.0;
        QTest::newRow("negative") << fisAthlete() << u"SG"_s << -1.0;
        QTest::newRow("not a number") << fisAthlete() << u"DH"_s << -1.0;
        // Discipline codes are matched as written, so lower-case gs finds nothing.
        QTest::newRow("not a code") << fisAthlete() << u"gs"_s << -1.0;
        QTest::newRow("no class") << athlete(u"u"_s, u"Ugo"_s, std::nullopt) << u"GS"_s << -1.0;
        // Born 2012, this athlete is in a FISI class, so no FIS list is read even without a FISI
        // code.
        Profile young = fisiAthlete();
        young.fisi_code.reset();
        QTest::newRow("a FISI athlete reads no FIS list") << young << u"GS"_s << -1.0;
    }

    void fisPoints() {
        QFETCH(Profile, profile);
        QFETCH(QString, code);
        QFETCH(double, value);
        const TeamRaceData data = fisData();
        const auto standing = teamPoints(profile, &data, 2024, code);
        QCOMPARE(standing ? standing->value : -1.0, value);
        if (standing) {
            QCOMPARE(standing->source, u"FIS"_s);
            // Source and url come from the list that gave the value, here the untagged one.
            QCOMPARE(standing->url, u"https://www.fis-ski.com/list3"_s);
            QCOMPARE(standing->id(), profile.user_id);
        }
    }

    void fisListsOfAnotherSeason() {
        TeamRaceData data = fisData();
        // Season 2023 reads the 2023/24 list, which has only GS.
        QVERIFY(!teamPoints(fisAthlete(), &data, 2023, u"SL"_s)); // 2023/24 list: no SL
        QCOMPARE(teamPoints(fisAthlete(), &data, 2023, u"GS"_s)->value, 10.0);
        // A label with neither the "2024/25" form nor the FIS name is not taken as a FIS list of
        // season 2024.
        data.lists = {list(u"List 2024-25"_s, {{u"GS"_s, 1.0}})};
        QVERIFY(!teamPoints(fisAthlete(), &data, 2024, u"GS"_s));
        // No race data at all gives no points rather than failing.
        QVERIFY(!teamPoints(fisAthlete(), nullptr, 2024, u"GS"_s));
    }

    void fisiPoints_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("url");
        // r1, r2 and r3 all score 120.5, and r2 beats the earlier-dated r1. Higher-scoring races
        // don't count: the DNF, last season's race, the FIS-tagged and untagged ones, and those
        // with other, missing or space-prefixed codes.
        QTest::newRow("highest points, the later race on a tie")
            << u"GS"_s << 120.5 << u"https://www.fisi.org/r2"_s;
        // The race whose discipline is written "Slalom" counts as SL.
        QTest::newRow("another discipline") << u"SL"_s << 600.0 << u"https://www.fisi.org/slalom"_s;
        QTest::newRow("a class discipline without races") << u"SG"_s << -1.0 << QString();
        // Downhill has a race at 700, but it isn't a discipline of this class, so nothing is
        // returned.
        QTest::newRow("not a discipline of the class") << u"DH"_s << -1.0 << QString();
    }

    void fisiPoints() {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, url);
        const TeamRaceData data = fisiData();
        const auto standing = teamPoints(fisiAthlete(), &data, 2024, code);
        QCOMPARE(standing ? standing->value : -1.0, value);
        if (standing) {
            QCOMPARE(standing->source, u"FISI"_s);
            QCOMPARE(standing->url, url);
        }
    }

    void fisiCodes() {
        const TeamRaceData data = fisiData();
        Profile p = fisiAthlete();
        // The exact upper-case code finds the same best race as the padded lower-case one.
        p.fisi_code = u"FVG123"_s;
        QCOMPARE(teamPoints(p, &data, 2024, u"GS"_s)->url, u"https://www.fisi.org/r2"_s);
        // A code made only of blanks counts as no code.
        p.fisi_code = u" \t "_s;
        QVERIFY(!teamPoints(p, &data, 2024, u"GS"_s));
        p.fisi_code.reset();
        QVERIFY(!teamPoints(p, &data, 2024, u"GS"_s));
        // A line break is not trimmed: no race has that code.
        p.fisi_code = u"fvg123\n"_s;
        QVERIFY(!teamPoints(p, &data, 2024, u"GS"_s));
    }

    void placings() {
        const TeamRaceData data = fisiData();
        // The single race written "Slalom" gives the SL placings.
        QCOMPARE(teamPlacings(&data, 2024, u"SL"_s), QList<double>{1});
        // Only last season's race falls in season 2023.
        QCOMPARE(teamPlacings(&data, 2023), QList<double>{1});
        const auto all = teamPlacings(&data, 2024);
        // The 16 races less the DNF and last season's race leave 14. Placings ignore code,
        // federation and points, so the foreign, uncoded, pointless, negative and NaN races all
        // count.
        QCOMPARE(all.size(),
                 qsizetype(14)); // every classified race of the season, in order
        QCOMPARE(all.first(), 3.0);
        // No data gives an empty list.
        QVERIFY(teamPlacings(nullptr, 2024).isEmpty());
    }

    // What the boards keep of an athlete says what the rules say, and is read again when the
    // entry is written anew, the profile changes or the season does; a copy of the same entry is
    // not read again.
    void keptFiguresFollowTheRules() {
        const QString codes[] = {u"SL"_s, u"GS"_s, u"SG"_s, u"DH"_s};
        // For every code, placings must match, points must exist exactly when teamPoints gives
        // some and have the same value, and the federation must match.
        const auto agree = [&](const Profile& who, const TeamRaceData* data, int year,
                               const AthleteRaceFigures& figures) {
            QCOMPARE(figures.placings, teamPlacings(data, year));
            for (const QString& code : codes) {
                QCOMPARE(figures.placingsByCode.value(code), teamPlacings(data, year, code));
                const auto points = teamPoints(who, data, year, code);
                QCOMPARE(figures.points.contains(code), points.has_value());
                if (points)
                    QCOMPARE(figures.points.value(code), *points);
            }
            QCOMPARE(figures.federation, teamFederation(who, year));
        };
        const TeamRaceData fis = fisData();
        const TeamRaceData fisi = fisiData();
        for (int year : {2023, 2024}) {
            agree(fisAthlete(), &fis, year, athleteRaceFigures(fisAthlete(), &fis, year));
            agree(fisiAthlete(), &fisi, year, athleteRaceFigures(fisiAthlete(), &fisi, year));
            // Null data must also agree: no placings and no points.
            agree(fisiAthlete(), nullptr, year, athleteRaceFigures(fisiAthlete(), nullptr, year));
        }

        // Each of() call below must give what the rules give for its inputs, however the cached
        // figures were kept before.
        TeamRaceFigures kept;
        const Profile rita = fisiAthlete();
        QCOMPARE(kept.of(rita, &fisi, 2024).placingsByCode.value(u"SL"_s), QList<double>{1});
        const TeamRaceData copy = fisi;
        // A copy with equal content gives the same figures.
        QCOMPARE(kept.of(rita, &copy, 2024).placingsByCode.value(u"SL"_s), QList<double>{1});
        // A page more of the history: the entry is written anew.
        TeamRaceData grown = fisi;
        // The added slalom placing 4 makes the SL placings {1, 4}, so the grown entry isn't
        // answered from the old figures.
        grown.races.append(race(u"sl2"_s, u"2025-03-08"_s, u"Slalom"_s, u"4"_s, 90));
        QCOMPARE(kept.of(rita, &grown, 2024).placingsByCode.value(u"SL"_s), (QList<double>{1, 4}));
        QVERIFY(kept.of(rita, nullptr, 2024).placings.isEmpty());
        // Changing the season changes the result, leaving only last season's race.
        QCOMPARE(kept.of(rita, &grown, 2023).placings, QList<double>{1});
        Profile renamed = rita;
        renamed.fisi_code = u"other"_s;
        // With another FISI code no race matches, so points are empty; going back to the original
        // code brings them back.
        QVERIFY(kept.of(renamed, &grown, 2024).points.isEmpty());
        QVERIFY(!kept.of(rita, &grown, 2024).points.isEmpty());
    }

    void bestAvailableResults() {
        const QList<Profile> members{fisiAthlete(u"a"_s, u"Zeno"_s), fisiAthlete(u"b"_s, u"Anna"_s),
                                     fisiAthlete(u"c"_s, u"Carlo"_s),
                                     fisiAthlete(u"d"_s, u"Dora"_s)};
        TeamRaceTable table;
        TeamRaceData zeno;
        // The SL placing 3 here and the other athlete's placing 1 fall on either side of the
        // season start: the first counts for 2024 and the second doesn't.
        zeno.races = {race(u"1"_s, u"2025-01-15"_s, u"GS"_s, u"7"_s, 1),
                      race(u"2"_s, u"2024-07-01"_s, u"SL"_s, u"3"_s, 1)};
        table.insert(u"a"_s, zeno);
        TeamRaceData anna;
        anna.races = {race(u"3"_s, u"2025-02-01"_s, u"GS"_s, u"3"_s, 1),
                      race(u"4"_s, u"2024-06-30"_s, u"GS"_s, u"1"_s, 1)};
        table.insert(u"b"_s, anna);
        TeamRaceData carlo;
        // A DNF alone gives no classified placing, so this member has no row; the fourth member
        // has no entry at all.
        carlo.races = {race(u"5"_s, u"2025-02-01"_s, u"GS"_s, u"DNF"_s, 1)};
        table.insert(u"c"_s, carlo);
        const auto best = bestResults(members, table, 2024);
        // The best result is the lowest placing; the two rows tie at 3 and are ordered by name.
        QCOMPARE(rows(best), (QStringList{u"Anna 3"_s, u"Zeno 3"_s}));
    }

    void boards() {
        // Builds a FIS-class athlete whose GS points come from a season list.
        const auto fis = [](const QString& id, const QString& name, double gs) {
            Profile p = fisAthlete(id, name);
            TeamRaceData data;
            data.lists = {list(u"FIS list 2024/25"_s, {{u"GS"_s, gs}})};
            return std::pair{p, data};
        };
        // Builds a FISI athlete whose GS points come from a single race.
        const auto fisi = [](const QString& id, const QString& name, double gs) {
            Profile p = fisiAthlete(id, name, 2014); // "Cuccioli"
            TeamRaceData data;
            data.races = {race(id, u"2025-01-10"_s, u"GS"_s, u"1"_s, gs)};
            return std::pair{p, data};
        };
        QList<Profile> members;
        TeamRaceTable table;
        for (const auto& [p, data] : {fisi(u"1"_s, u"Ida"_s, 52.1), fisi(u"2"_s, u"Ada"_s, 61.0),
                                      fisi(u"3"_s, u"Eva"_s, 47.25), fisi(u"4"_s, u"Bea"_s, 52.1),
                                      fis(u"5"_s, u"Olga"_s, 52.1), fis(u"6"_s, u"Nina"_s, 61.0),
                                      fis(u"7"_s, u"Lia"_s, 47.25)}) {
            members.append(p);
            table.insert(p.user_id, data);
        }
        Profile unknown = athlete(u"8"_s, u"Ugo"_s, std::nullopt);
        members.append(unknown);

        // FISI's board comes before FIS's, and the classless member adds no board.
        QCOMPARE(boardFederations(members, 2024), (QStringList{u"FISI"_s, u"FIS"_s}));
        QCOMPARE(boardFederations(members.mid(4), 2024), QStringList{u"FIS"_s});
        QVERIFY(boardFederations({unknown}, 2024).isEmpty());
        // The FISI class here has only SL and GS, while the FIS class has all four codes.
        QCOMPARE(boardDisciplines(members, 2024, u"FISI"_s), (QStringList{u"SL"_s, u"GS"_s}));
        QCOMPARE(boardDisciplines(members, 2024, u"FIS"_s),
                 (QStringList{u"SL"_s, u"GS"_s, u"SG"_s, u"DH"_s}));

        // FISI boards put higher points first; the two 52.1 rows are ordered by name.
        QCOMPARE(rows(boardStandings(members, table, 2024, u"FISI"_s, u"GS"_s)),
                 (QStringList{u"Ada 61"_s, u"Bea 52.1"_s, u"Ida 52.1"_s, u"Eva 47.25"_s}));
        // FIS boards put lower points first.
        QCOMPARE(rows(boardStandings(members, table, 2024, u"FIS"_s, u"GS"_s)),
                 (QStringList{u"Lia 47.25"_s, u"Olga 52.1"_s, u"Nina 61"_s}));
        // No FIS list has SL, so that cell is empty.
        QVERIFY(boardStandings(members, table, 2024, u"FIS"_s, u"SL"_s).isEmpty());

        // All boards at once say what the board-by-board rules say, empty boards included.
        for (const auto& some :
             {members, members.mid(4), QList<Profile>{unknown}, QList<Profile>{}}) {
            // boardCells builds every board at once; its boards, codes and cells must match
            // boardFederations, boardDisciplines and boardStandings called one by one.
            const QList<BoardCells> all = boardCells(some, table, 2024);
            QStringList federations;
            for (const auto& board : all) {
                federations.append(board.federation);
                QStringList codes;
                for (const auto& cell : board.cells) {
                    codes.append(cell.code);
                    QCOMPARE(cell.standings,
                             boardStandings(some, table, 2024, board.federation, cell.code));
                }
                QCOMPARE(codes, boardDisciplines(some, 2024, board.federation));
            }
            QCOMPARE(federations, boardFederations(some, 2024));
        }

        // An empty fis_id counts as missing, just like an absent one. The FISI-class athlete and
        // the linked FIS athlete are left out, and the result keeps the input order.
        Profile unlinked = fisAthlete(u"9"_s, u"Max"_s);
        unlinked.fis_id = QString();
        Profile none = fisAthlete(u"10"_s, u"Leo"_s);
        none.fis_id.reset();
        Profile young = fisiAthlete();
        young.fis_id.reset();
        QCOMPARE(names(missingFISRecords({members.at(4), unlinked, young, none}, 2024)),
                 (QStringList{u"Max"_s, u"Leo"_s}));
    }

    // Rankings that follow the entries one by one (new, grown, replaced, failed, gone) always say
    // what the rules say of the whole table: every cell as boardStandings() orders it, equal
    // points by name and equal names in the members' order, and the best placings likewise.
    void rankingsFollowEntriesOneByOne() {
        // Each FIS entry also carries one race placed int(gs) % 9 + 1: 61 gives 8, 12 gives 4, 5
        // gives 6, 1 gives 2. Placings therefore change along with points.
        const auto fisList = [](double gs, double sl) {
            TeamRaceData data;
            data.lists = {list(u"FIS list 2024/25"_s, {{u"GS"_s, gs}, {u"SL"_s, sl}})};
            data.races = {race(u"f"_s, u"2025-01-12"_s, u"GS"_s, QString::number(int(gs) % 9 + 1),
                               1, u"6530001"_s, u"FIS"_s)};
            return data;
        };
        // Each FISI entry has a GS race with the given placing and points, and an SL race placed
        // 4th at half the points.
        const auto fisiRaces = [](const QString& placing, double gs) {
            TeamRaceData data;
            data.races = {race(u"a"_s, u"2025-01-10"_s, u"GS"_s, placing, gs),
                          race(u"b"_s, u"2025-02-10"_s, u"SL"_s, u"4"_s, gs / 2)};
            return data;
        };
        // Two athletes named alike on each board, one with no class.
        const QList<Profile> members{
            fisiAthlete(u"1"_s, u"Ida"_s, 2014),    fisAthlete(u"2"_s, u"Olga"_s),
            fisiAthlete(u"3"_s, u"Ada"_s, 2012),    fisAthlete(u"4"_s, u"Lia"_s),
            fisiAthlete(u"5"_s, u"Ida"_s, 2013),    fisAthlete(u"6"_s, u"Lia"_s),
            athlete(u"7"_s, u"Ugo"_s, std::nullopt)};
        struct Step {
            QString id;
            std::optional<TeamRaceData> entry;
        };
        // The steps first add every member, then replace, remove and fail entries; the entry
        // holding only a message in its third field is the failed one.
        const QList<Step> steps{{u"1"_s, fisiRaces(u"3"_s, 52.1)},
                                {u"2"_s, fisList(61, 40)},
                                {u"3"_s, fisiRaces(u"2"_s, 52.1)},
                                {u"4"_s, fisList(61, 33)},
                                {u"5"_s, fisiRaces(u"3"_s, 52.1)},
                                {u"6"_s, fisList(61, 40)},
                                {u"7"_s, fisiRaces(u"1"_s, 90)},
                                {u"1"_s, fisiRaces(u"DNF"_s, 10)},
                                {u"4"_s, std::nullopt},
                                {u"2"_s, fisList(12, 80)},
                                {u"5"_s, TeamRaceData{{}, {}, u"No linked federation profile."_s}},
                                {u"4"_s, fisList(5, 5)},
                                {u"3"_s, std::nullopt}};
        // Recomputes the best placings from scratch: each member's lowest placing this season,
        // sorted lowest first with ties by name. stable_sort keeps equal names in member order.
        const auto bestByRules = [](const QList<Profile>& members, const TeamRaceTable& table) {
            QList<TeamStanding> best;
            for (const Profile& member : members) {
                const auto entry = table.constFind(member.user_id);
                const QList<double> placings =
                    teamPlacings(entry == table.cend() ? nullptr : &*entry, 2024);
                if (!placings.isEmpty())
                    best.append(
                        {member, *std::min_element(placings.cbegin(), placings.cend()), {}, {}});
            }
            std::stable_sort(best.begin(), best.end(), [](const auto& a, const auto& b) {
                return a.value != b.value ? a.value < b.value
                                          : text::precedes(a.member.name, b.member.name);
            });
            return best;
        };

        // Who stands where: the names alone would not tell the two Idas apart.
        const auto order = [](const QList<TeamStanding>& standings) {
            QStringList ids;
            for (const auto& standing : standings)
                ids.append(standing.id() + u' ' + QString::number(standing.value));
            return ids;
        };
        // The rankings say what the rules say of the table for these members.
        const auto agree = [&](const TeamRaceRankings& rankings, const QList<Profile>& members,
                               const TeamRaceTable& table) {
            for (const auto& board : rankings.boards()) {
                for (const auto& cell : board.cells)
                    QCOMPARE(
                        order(cell.standings),
                        order(boardStandings(members, table, 2024, board.federation, cell.code)));
            }
            // The best list must match the from-scratch version row by row, ids included.
            QCOMPARE(order(rankings.best()), order(bestByRules(members, table)));
        };
        TeamRaceTable table;
        TeamRaceRankings rankings;
        // The first inputs rank everyone, which is reported as nullopt rather than as a list of
        // changed ids.
        QVERIFY(!rankings.setInputs(members, 2024, table));
        for (const Step& step : steps) {
            if (step.entry)
                table.insert(step.id, *step.entry);
            else
                table.remove(step.id);
            const auto entry = table.constFind(step.id);
            // Every step changes a ranked member's entry, so setEntry reports a change each time;
            // an absent entry is passed as null.
            QVERIFY(rankings.setEntry(step.id, entry == table.cend() ? nullptr : &*entry));
            agree(rankings, members, table);
            // A QCOMPARE inside agree only returns from the lambda, so the failure is checked here
            // to stop before later steps add more failures.
            if (QTest::currentTestFailed())
                return;
            // best(n) is the first n rows of the full list.
            QCOMPARE(rankings.best(2), rankings.best().mid(0, 2));
        }
        // The same entry again moves nothing; the same table again neither.
        const auto same = table.constFind(u"2"_s);
        // Passing the same entry again, or an id outside the members, reports no change.
        QVERIFY(!rankings.setEntry(u"2"_s, &*same));
        QVERIFY(!rankings.setEntry(u"nobody"_s, &*same));
        // value_or turns nullopt into this list, so comparing with an empty list checks that no id
        // changed rather than that everything was re-ranked.
        const QStringList reset{u"everyone"_s};
        QCOMPARE(rankings.setInputs(members, 2024, table).value_or(reset), QStringList());
        // An entry written elsewhere is found; other members rank everyone anew.
        table.insert(u"6"_s, fisList(1, 1));
        // An entry changed in the table without setEntry is still found, and only its id comes
        // back; its GS value 1 then tops that cell.
        QCOMPARE(rankings.setInputs(members, 2024, table).value_or(reset), QStringList{u"6"_s});
        QCOMPARE(rows(rankings.cell(u"FIS"_s, u"GS"_s, 1)), QStringList{u"Lia 1"_s});
        table.remove(u"2"_s);
        table.insert(u"4"_s, fisList(7, 7));
        // A removal and a change both report their ids, in this order.
        QCOMPARE(rankings.setInputs(members, 2024, table).value_or(reset),
                 (QStringList{u"2"_s, u"4"_s}));
        agree(rankings, members, table);
        // A different member list re-ranks everyone, and the dropped member no longer has a
        // position.
        QVERIFY(!rankings.setInputs(members.mid(1), 2024, table));
        QCOMPARE(rankings.position(u"1"_s), -1);
        agree(rankings, members.mid(1), table);
    }

    void raceStandings() {
        const QList<Profile> members{
            fisiAthlete(u"1"_s, u"Athlete 10"_s, 2009), fisiAthlete(u"2"_s, u"Athlete 2"_s, 2009),
            fisiAthlete(u"3"_s, u"Rita"_s, 2012), athlete(u"4"_s, u"Ugo"_s, std::nullopt),
            fisiAthlete(u"0"_s, u"athlete 2"_s, 2009)};
        // The 2012 class has no downhill, so no one is eligible.
        QVERIFY(standingsAthletes(members.mid(2, 1), 2024, u"DH"_s).isEmpty());
        const auto eligible = standingsAthletes(members, 2024, u"SG"_s);
        // Eligible athletes keep the member order, and the classless one is dropped.
        QCOMPARE(names(eligible),
                 (QStringList{u"Athlete 10"_s, u"Athlete 2"_s, u"Rita"_s, u"athlete 2"_s}));
        // Classes come out in a fixed order rather than member order: the first member's 2009
        // class, Allievi, comes second.
        QCOMPARE(standingsClasses(eligible, 2024), (QStringList{u"Ragazzi"_s, u"Allievi"_s}));
        // Names sort with their numbers by value, so 2 comes before 10; of two names differing
        // only in case, the lower-case one comes first here.
        QCOMPARE(names(standingsByName(eligible)),
                 (QStringList{u"athlete 2"_s, u"Athlete 2"_s, u"Athlete 10"_s, u"Rita"_s}));

        const QLocale english(QLocale::English);
        // No placings give a dash.
        QCOMPARE(placingMean({}, english), u"—"_s);
        QCOMPARE(placingMean({3, 4}, english), u"3.5"_s);
        // 16 / 3 = 5.33 rounds to one decimal, and a single 9 still shows its decimal as 9.0; the
        // separator follows the locale.
        QCOMPARE(placingMean({2, 5, 9}, english), u"5.3"_s);
        QCOMPARE(placingMean({9}, english), u"9.0"_s);
        QCOMPARE(placingMean({3, 4}, QLocale(QLocale::French)), u"3,5"_s);
    }

    void pointsRequest_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("digits") << u"6530001"_s << u"/api/fis?athlete=6530001&points=true"_s;
        // Everything but letters and digits is percent-encoded, so an id's own '&', '=' or '#'
        // stays inside the athlete value instead of adding query parts.
        QTest::newRow("reserved characters")
            << u"a b/c?d&points=false#e"_s
            << u"/api/fis?athlete=a%20b%2Fc%3Fd%26points%3Dfalse%23e&points=true"_s;
        // Even -, ., _ and ~, which URLs may carry as they are, get encoded.
        QTest::newRow("only letters and digits stay")
            << u"x-y.z_~"_s << u"/api/fis?athlete=x%2Dy%2Ez%5F%7E&points=true"_s;
        // Characters beyond ASCII are encoded as their UTF-8 bytes.
        QTest::newRow("beyond ASCII") << u"é"_s << u"/api/fis?athlete=%C3%A9&points=true"_s;
        // An empty id gives no path, which the test reads as an empty string.
        QTest::newRow("empty") << QString() << QString();
        // A lone low surrogate has no UTF-8 form, so no path is built.
        QTest::newRow("no UTF-8 form") << (u"65"_s + QChar(0xDC00)) << QString();
    }

    void pointsRequest() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QCOMPARE(federationPointsPath(id).value_or(QString()), path);
    }

    // A failed points request stays beside what the race history says.
    void loadNote_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("note");
        QTest::newRow("both fine") << QString() << QString() << QString();
        // The points note comes first, and the two notes are joined with " · ". An empty side adds
        // nothing, and identical notes appear once.
        QTest::newRow("coverage only") << QString() << u"FIS · partial"_s << u"FIS · partial"_s;
        QTest::newRow("points failed, history complete")
            << u"Service unavailable."_s << QString() << u"Service unavailable."_s;
        QTest::newRow("points failed, coverage") << u"Service unavailable."_s << u"FIS · partial"_s
                                                 << u"Service unavailable. · FIS · partial"_s;
        QTest::newRow("both failed alike") << u"No record."_s << u"No record."_s << u"No record."_s;
    }

    void loadNote() {
        QFETCH(QString, points);
        QFETCH(QString, history);
        QFETCH(QString, note);
        // An empty history column means the history had nothing to say.
        const std::optional<QString> said =
            history.isEmpty() ? std::nullopt : std::optional<QString>(history);
        QCOMPARE(teamLoadNote(points, said), note);
    }

    void federationOfAnAthlete() {
        QCOMPARE(teamFederation(fisAthlete(), 2024).value_or(QString()), u"FIS"_s);
        QCOMPARE(teamFederation(fisiAthlete(), 2024).value_or(QString()), u"FISI"_s);
        QVERIFY(!teamFederation(athlete(u"u"_s, u"Ugo"_s, std::nullopt), 2024));
        // Even at the largest int season, the FIS athlete still gets a federation.
        QVERIFY(teamFederation(fisAthlete(), std::numeric_limits<int>::max()));
    }
};

QTEST_GUILESS_MAIN(TeamPointsTest)
#include "tst_teampoints.moc"
