/*
 * Tests decoding of federation results and points lists from JSON, and the merging of race pages
 * into one newest-first history. decodeBoth runs each text through two decoding paths and aborts
 * the run if they disagree on success. race, page and rows build fixtures and flatten a merged
 * list into comparable strings. The data-driven cases cover strict type rules, null versus absent
 * optionals, the merge's ordering and its key for one result, and seeded random histories where
 * folding page by page must equal one whole merge since the last cumulative page.
 */
#include "federation/model/FederationRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>
#include <random>
#include <tuple>

using namespace kestrin;

namespace {

// Decodes the text both ways (directly and through a parsed value); both must agree on success.
template <class T> std::optional<T> decodeBoth(const QByteArray& text) {
    // Stays empty when decodeDocument throws, so has_value() reports whether the first path
    // succeeded.
    std::optional<T> read;
    bool parsedOk = true;
    try {
        read = json::decodeDocument<T>(text);
    } catch (const json::DecodeError&) {
    }
    try {
        // The decoded value is dropped; only whether this path throws matters. For text that is
        // not an object, QJsonDocument::object() gives an empty object, which must then fail for
        // its missing members.
        json::decode<T>(QJsonDocument::fromJson(text).object());
    } catch (const json::DecodeError&) {
        parsedOk = false;
    }
    // qFatal ends the whole test run, not just this case, so a disagreement cannot be masked by a
    // later check that happens to pass.
    if (read.has_value() != parsedOk)
        qFatal("the two decoding paths disagree on %s", text.constData());
    return read;
}

FederationRace race(const QString& id, const QString& date, const QString& discipline,
                    const QString& placing = QStringLiteral("1")) {
    FederationRace result;
    result.id = id;
    result.date = date;
    result.discipline = discipline;
    result.placing = placing;
    result.venue = QStringLiteral("Sella Nevea");
    result.category = QStringLiteral("Allievi F");
    result.url = QStringLiteral("https://www.fisi.org/r/") + id;
    return result;
}

// cumulative stays unset unless given, which is distinct from an explicit false.
FederationResults page(QList<FederationRace> races, std::optional<bool> cumulative = {}) {
    FederationResults result;
    result.races = std::move(races);
    result.cumulative = cumulative;
    result.fetchedAt = QStringLiteral("2026-01-10T08:00:00Z");
    return result;
}

// The page merged as the pager merges it: its own races, shared with no one, moved into the
// result.
QList<FederationRace> mergeOwned(const QList<FederationRace>& before, FederationResults next) {
    // The copy of races taken by value would still share storage with the caller's list; detach()
    // makes it uniquely held, so the merge runs with a list no one else owns, unlike the direct
    // calls with shared data.
    next.races.detach();
    return mergeFederationRacePage(before, std::move(next));
}

// "id date discipline placing" of each race, in order.
QStringList rows(const QList<FederationRace>& races) {
    QStringList result;
    for (const auto& r : races)
        result.append(QStringList{r.id, r.date, r.discipline, r.placing}.join(u' '));
    return result;
}

// One complete race with every field, plus an unknown "extra" member that decoding must tolerate;
// rankingPoints is written as the integer 12 and must still decode as a double.
const QByteArray raceText =
    "{\"id\":\"4417\",\"date\":\"2025-01-12\",\"venue\":\"Tarvisio\", \"discipline\":\"Giant "
    "Slalom\",\"category\":\"Allievi F\",\"placing\":\"3\", "
    "\"url\":\"https://www.fisi.org/"
    "x\",\"time\":\"1:02.45\",\"racePoints\":31.5,\"rankingPoints\":12, "
    "\"federation\":\"FISI\",\"athleteCode\":\"FISI-52214\",\"extra\":{\"ignored\":[1,2]}}";

// Members are added after a comma only when given, so resultsWith({}) is a minimal valid answer
// that the strict cases then edit by text replacement.
QByteArray resultsWith(const QByteArray& members) {
    return "{\"races\":[" + raceText + "],\"fetchedAt\":\"2026-01-10T08:00:00Z\"" +
           (members.isEmpty() ? QByteArray() : "," + members) + "}";
}

} // namespace

// Lets FederationResults serve as a QTest data column in the merge cases.
Q_DECLARE_METATYPE(FederationResults)

class FederationRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesEveryField() {
        // nextRaceCursor is written as 7.0: an integral double is accepted as a cursor, while 3.5
        // in the strict cases is not.
        const auto results = decodeBoth<FederationResults>(resultsWith(
            "\"seasons\":[\"2025\",\"2026\"],\"profileUrl\":\"https://www.fisi.org/"
            "a\",\"coverage\":\"c\", "
            "\"cumulative\":true,\"nextCursor\":3,\"nextRaceCursor\":7.0,\"checked\":12,\"total\":"
            "40, \"unavailable\":1,\"complete\":false,\"unverifiedRaceIds\":[\"r1\"]"));
        QVERIFY(results);
        QCOMPARE(results->races.size(), 1);
        const auto& r = results->races.first();
        QCOMPARE(r.id, QStringLiteral("4417"));
        QCOMPARE(r.time.value_or(QString()), QStringLiteral("1:02.45"));
        QCOMPARE(r.racePoints.value_or(0), 31.5);
        QCOMPARE(r.rankingPoints.value_or(0), 12.0);
        QCOMPARE(r.athleteCode.value_or(QString()), QStringLiteral("FISI-52214"));
        QCOMPARE(results->seasons.value_or(QList<QString>{}), (QList<QString>{"2025", "2026"}));
        // Comparing an optional with a value holds only when it is engaged and equal, so these
        // lines also check presence.
        QVERIFY(results->cumulative == true);
        QVERIFY(results->nextCursor == 3);
        QVERIFY(results->nextRaceCursor == 7);
        QVERIFY(results->complete == false);
        QCOMPARE(results->unverifiedRaceIds.value_or(QList<QString>{}), (QList<QString>{"r1"}));
    }

    void missingAndNullOptionalsAreAbsent() {
        const auto results = decodeBoth<FederationResults>(
            resultsWith("\"seasons\":null,\"nextCursor\":null,\"complete\":null"));
        QVERIFY(results);
        QVERIFY(!results->seasons);
        QVERIFY(!results->nextCursor);
        QVERIFY(!results->complete);
        QVERIFY(!results->profileUrl);
    }

    void strictRulesFailTheWholeAnswer_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("races missing") << QByteArray("{\"fetchedAt\":\"x\"}");
        QTest::newRow("fetchedAt null") << QByteArray("{\"races\":[],\"fetchedAt\":null}");
        // Each row changes one thing in an otherwise valid answer, so any failure points at that
        // rule.
        QTest::newRow("racePoints as text") << resultsWith({}).replace("31.5", "\"31.5\"");
        QTest::newRow("required venue null") << resultsWith({}).replace("\"Tarvisio\"", "null");
        QTest::newRow("placing as a number") << resultsWith({}).replace("\"3\"", "3");
        QTest::newRow("cumulative as text") << resultsWith("\"cumulative\":\"true\"");
        QTest::newRow("complete as 0") << resultsWith("\"complete\":0");
        QTest::newRow("non-integral cursor") << resultsWith("\"nextCursor\":3.5");
        // 9223372036854775808 is 2^63, one past the largest signed 64-bit integer.
        QTest::newRow("cursor beyond 64 bits") << resultsWith("\"nextCursor\":9223372036854775808");
        // The second race lacks required fields; one bad race rejects the whole answer rather than
        // being skipped.
        QTest::newRow("one bad race")
            << QByteArray("{\"races\":[" + raceText + ",{\"id\":\"x\"}],\"fetchedAt\":\"x\"}");
        QTest::newRow("seasons holds a number") << resultsWith("\"seasons\":[2026]");
        QTest::newRow("not an object") << QByteArray("[]");
    }
    void strictRulesFailTheWholeAnswer() {
        QFETCH(QByteArray, text);
        // Through decodeBoth this also checks that both paths reject the text.
        QVERIFY(!decodeBoth<FederationResults>(text));
    }

    void pointsListsKeepNullApartFromZero() {
        const auto points = decodeBoth<FederationPoints>(
            "{\"lists\":[{\"label\":\"FIS list 5 2023/24\",\"url\":\"https://www.fis-ski.com/l5\", "
            "\"points\":{\"SL\":null,\"GS\":0,\"SG\":48.12},\"validFrom\":\"2023-11-15\", "
            "\"federation\":\"FIS\"}]}");
        QVERIFY(points);
        const auto& list = points->lists.first();
        // value() of a missing key also gives an empty optional, so contains() is what tells a
        // null SL from an absent DH.
        QVERIFY(list.points.contains(QStringLiteral("SL")));
        QVERIFY(!list.points.value(QStringLiteral("SL")).has_value());
        QVERIFY(list.points.value(QStringLiteral("GS")) == 0.0);
        QVERIFY(list.points.value(QStringLiteral("SG")) == 48.12);
        QVERIFY(!list.points.contains(QStringLiteral("DH")));
        QVERIFY(list.validFrom == QStringLiteral("2023-11-15"));
        QVERIFY(!list.validTo);

        // A points value given as text, a missing points member, points as an array and a null
        // lists member are each a failure.
        QVERIFY(!decodeBoth<FederationPoints>(
            "{\"lists\":[{\"label\":\"l\",\"url\":\"u\",\"points\":{\"SL\":\"12.5\"}}]}"));
        QVERIFY(!decodeBoth<FederationPoints>("{\"lists\":[{\"label\":\"l\",\"url\":\"u\"}]}"));
        QVERIFY(!decodeBoth<FederationPoints>(
            "{\"lists\":[{\"label\":\"l\",\"url\":\"u\",\"points\":[]}]}"));
        QVERIFY(!decodeBoth<FederationPoints>("{\"lists\":null}"));
    }

    void mergeOrdersNewestFirstAndLastWins_data() {
        QTest::addColumn<QList<FederationRace>>("before");
        QTest::addColumn<FederationResults>("next");
        QTest::addColumn<QStringList>("expected");
        const QString day = QStringLiteral("2025-01-12");
        QTest::newRow("nothing") << QList<FederationRace>{} << page({}) << QStringList{};
        // A cumulative page replaces everything before it, so an empty one leaves nothing.
        QTest::newRow("cumulative empty page empties")
            << QList{race("1", day, "GS")} << page({}, true) << QStringList{};
        // An additive page keeps the earlier races; even an empty one returns them newest first.
        QTest::newRow("additive empty page re-sorts")
            << QList{race("1", "2024-12-30", "GS"), race("2", day, "GS")} << page({}, false)
            << QStringList{"2 2025-01-12 GS 1", "1 2024-12-30 GS 1"};
        // The discipline is part of a result's key, so both are kept; within a day ties order by
        // descending text, SL before GS.
        QTest::newRow("same id and day, two disciplines")
            << QList<FederationRace>{} << page({race("7", day, "GS"), race("7", day, "SL")})
            << QStringList{"7 2025-01-12 SL 1", "7 2025-01-12 GS 1"};
        QTest::newRow("same id, two days")
            << QList<FederationRace>{}
            << page({race("7", "2024-12-30", "GS"), race("7", day, "GS")})
            << QStringList{"7 2025-01-12 GS 1", "7 2024-12-30 GS 1"};
        // Same id, day and discipline: the newer page's placing 3 replaces 4.
        QTest::newRow("a later page replaces the result")
            << QList{race("7", day, "GS", "4"), race("8", day, "GS", "2")}
            << page({race("7", day, "GS", "3")})
            << QStringList{"8 2025-01-12 GS 2", "7 2025-01-12 GS 3"};
        QTest::newRow("inside one page the later duplicate wins")
            << QList<FederationRace>{}
            << page({race("7", day, "GS", "DNF"), race("7", day, "GS", "5")})
            << QStringList{"7 2025-01-12 GS 5"};
        // Ids are text, not numbers: "9" is greater than "10", so it comes first.
        QTest::newRow("ids compare as text: 9 before 10")
            << QList<FederationRace>{} << page({race("10", day, "GS"), race("9", day, "GS")})
            << QStringList{"9 2025-01-12 GS 1", "10 2025-01-12 GS 1"};
        // "2025-1-5" outranks "2025-01-12" because at the sixth character '1' is greater than '0'.
        QTest::newRow("a malformed date is ordered by its text")
            << QList<FederationRace>{}
            << page({race("1", "2024-12-30", "GS"), race("2", "2025-1-5", "GS"),
                     race("3", day, "GS")})
            << QStringList{"2 2025-1-5 GS 1", "3 2025-01-12 GS 1", "1 2024-12-30 GS 1"};
        // U+1F600 is a surrogate pair in UTF-16, whose units sort below U+FFFD; by code point it
        // is the greater text.
        QTest::newRow("beyond the basic plane by code point")
            << QList<FederationRace>{}
            << page({race(QStringLiteral("\uFFFD"), day, "GS"),
                     race(QString::fromUcs4(U"\U0001F600"), day, "GS")})
            << QStringList{QString::fromUcs4(U"\U0001F600") + " 2025-01-12 GS 1",
                           QStringLiteral("\uFFFD 2025-01-12 GS 1")};
        // Composed and decomposed "café" are one key; the result keeps the later page's spelling
        // and placing.
        QTest::newRow("canonically equivalent ids are one result")
            << QList{race(QStringLiteral("caf\u00e9"), day, "GS", "4")}
            << page({race(QStringLiteral("cafe\u0301"), day, "GS", "2")})
            << QStringList{QStringLiteral("cafe\u0301 2025-01-12 GS 2")};
        // Both races would collide if the key were their fields joined with '|'; they stay two
        // results.
        QTest::newRow("a separator inside an id does not join two results")
            << QList<FederationRace>{}
            << page({race("a|2025-01-12", "GS", "SL"), race("a", "2025-01-12|GS", "SL")})
            << QStringList{"a|2025-01-12 GS SL 1", "a 2025-01-12|GS SL 1"};
        // The three ids share the first sixteen characters; descending text puts the shorter
        // prefix last.
        QTest::newRow("long ids that differ after sixteen characters")
            << QList<FederationRace>{}
            << page({race("fisi-2025-000001-a", day, "GS"), race("fisi-2025-000001-b", day, "GS"),
                     race("fisi-2025-000001", day, "GS")})
            << QStringList{"fisi-2025-000001-b 2025-01-12 GS 1",
                           "fisi-2025-000001-a 2025-01-12 GS 1",
                           "fisi-2025-000001 2025-01-12 GS 1"};
        // The NUL character keeps "a" + QChar(0) distinct from "a" and above it.
        QTest::newRow("short and long, plain and accented ids together")
            << QList<FederationRace>{}
            << page({race("z", day, "GS"), race(QStringLiteral("\u00e9"), day, "GS"),
                     race(QStringLiteral("a\u0001"), day, "GS"), race("a", day, "GS"),
                     race(QStringLiteral("a") + QChar(0), day, "GS")})
            << QStringList{QStringLiteral("\u00e9 2025-01-12 GS 1"), "z 2025-01-12 GS 1",
                           QStringLiteral("a\u0001 2025-01-12 GS 1"),
                           QStringLiteral("a") + QChar(0) + QStringLiteral(" 2025-01-12 GS 1"),
                           "a 2025-01-12 GS 1"};
        QTest::newRow("already in order")
            << QList<FederationRace>{}
            << page({race("2", day, "GS"), race("1", day, "GS"), race("3", "2024-12-30", "SL")})
            << QStringList{"2 2025-01-12 GS 1", "1 2025-01-12 GS 1", "3 2024-12-30 SL 1"};
        // Race 4 takes the page's placing 3, and earlier races interleave with the page by date.
        QTest::newRow("earlier races and a page out of order")
            << QList{race("5", "2024-11-02", "GS"), race("4", "2024-12-01", "GS", "9")}
            << page({race("1", "2024-10-01", "SL"), race("4", "2024-12-01", "GS", "3"),
                     race("6", "2025-02-01", "SL")})
            << QStringList{"6 2025-02-01 SL 1", "4 2024-12-01 GS 3", "5 2024-11-02 GS 1",
                           "1 2024-10-01 SL 1"};
    }
    void mergeOrdersNewestFirstAndLastWins() {
        QFETCH(QList<FederationRace>, before);
        QFETCH(FederationResults, next);
        QFETCH(QStringList, expected);
        // The shared and the uniquely held page must merge to the same rows.
        QCOMPARE(rows(mergeFederationRacePage(before, next)), expected);
        QCOMPARE(rows(mergeOwned(before, next)), expected);
    }

    void mergeOrderDoesNotDependOnInputOrder() {
        QList<FederationRace> races;
        // Five ids, two dates and three disciplines give thirty distinct results, checked below.
        for (const char* id : {"3", "12", "b", "B", "r-1"})
            for (const char* date : {"2025-01-12", "2024-12-30"})
                for (const char* discipline : {"SL", "GS", "Super-G"})
                    races.append(race(id, date, discipline));
        const auto forward = rows(mergeFederationRacePage({}, page(races)));
        QCOMPARE(rows(mergeOwned({}, page(races))), forward);
        // Reversed input must yield the same order, so ties between keys never depend on arrival.
        std::reverse(races.begin(), races.end());
        QCOMPARE(rows(mergeFederationRacePage({}, page(races))), forward);
        QCOMPARE(rows(mergeOwned({}, page(races))), forward);
        // A page whose races are shared elsewhere is merged without changing them.
        std::mt19937 shuffle(7);
        // The fixed seed makes the shuffle repeatable from run to run.
        std::shuffle(races.begin(), races.end(), shuffle);
        const auto shuffled = rows(races);
        FederationResults shared = page(races);
        // shared still shares its races with the local list, so the merge must leave that list in
        // its shuffled order.
        QCOMPARE(rows(mergeFederationRacePage({}, std::move(shared))), forward);
        QCOMPARE(rows(races), shuffled);
        QCOMPARE(forward.size(), 30);
    }

    // The index lists a discipline once however the service spells it in Unicode, as it first
    // came (newest first), whether the races come in one list or page by page.
    void theIndexListsEachDisciplineOnce_data() {
        QTest::addColumn<QStringList>("newerFirst"); // the disciplines of the races, newest first
        QTest::addColumn<QStringList>("expected");
        const QString composed = QStringLiteral("Slal\u00f3m");
        const QString decomposed = QStringLiteral("Slalo\u0301m");
        QTest::newRow("composed, then decomposed")
            << QStringList{composed, decomposed} << QStringList{composed};
        QTest::newRow("decomposed, then composed")
            << QStringList{decomposed, composed, decomposed} << QStringList{decomposed};
        // Disciplines are listed in text order, not arrival order: "Slalom" before "Slalòm"
        // (U+00F2) before "Slalóm" (U+00F3).
        QTest::newRow("another accent is another discipline")
            << QStringList{composed, QStringLiteral("Slalom"), QStringLiteral("Slal\u00f2m")}
            << QStringList{QStringLiteral("Slalom"), QStringLiteral("Slal\u00f2m"), composed};
        // "SG" sorts before the decomposed Slalom because 'G' is below 'l'; the newer decomposed
        // spelling is the one listed.
        QTest::newRow("between two others")
            << QStringList{"GS", decomposed, "SG", composed} << QStringList{"GS", "SG", decomposed};
    }
    void theIndexListsEachDisciplineOnce() {
        QFETCH(QStringList, newerFirst);
        QFETCH(QStringList, expected);
        QList<FederationRace> races;
        // Dates fall as i grows, e.g. i = 0 gives 2025-01-20 and i = 2 gives 2025-01-18, so the
        // list is newest first.
        for (qsizetype i = 0; i < newerFirst.size(); ++i)
            races.append(race(QString::number(i), QStringLiteral("2025-01-%1").arg(20 - i),
                              newerFirst.at(i)));
        QCOMPARE(indexFederationRaces(races).disciplines, expected);
        // Page by page, oldest page last, as a history arrives.
        QList<FederationRace> merged;
        std::shared_ptr<const FederationRaceIndex> index;
        // One race per page, newest first, as a history arrives; the index is carried from fold to
        // fold.
        for (const auto& one : std::as_const(races))
            std::tie(merged, index) = foldFederationHistory(merged, index, page({one}));
        QCOMPARE(index->disciplines, expected);
    }

    // A history folded page by page is the history merged whole: random pages of repeats, new
    // races, other days and ids, now and then a cumulative one, against one merge of every race
    // seen since the last cumulative page.
    void foldingPageByPageIsMergingWhole() {
        // Fixed seed, so a failing history can be replayed.
        std::mt19937 random(11);
        // Two ids are canonically equivalent spellings of é, and day "x" is not a date at all.
        const QStringList ids{
            "1", "10", "9", "b", "B", "r-1", QStringLiteral("\u00e9"), QStringLiteral("e\u0301")};
        const QStringList days{"2025-01-12", "2024-12-30", "2025-02-01", "x"};
        const QStringList disciplines{"GS", "SL", "Super-G"};
        for (int history = 0; history < 40; ++history) {
            QList<FederationRace> folded;
            QList<FederationRace> seen;
            for (int p = 0; p < 12; ++p) {
                QList<FederationRace> races;
                // From zero to eight races, so empty pages also occur.
                const int count = int(random() % 9);
                for (int i = 0; i < count; ++i)
                    races.append(race(ids[random() % ids.size()], days[random() % days.size()],
                                      disciplines[random() % disciplines.size()],
                                      QString::number(random() % 5)));
                // About one page in ten is cumulative; the reference clears what it has seen to
                // match the replacement.
                const bool cumulative = random() % 10 == 0;
                if (cumulative)
                    seen.clear();
                seen.append(races);
                folded = foldFederationRacePage(folded, page(races, cumulative));
                // The reference: one cumulative merge of every race seen since the last cumulative
                // page.
                const auto whole = mergeFederationRacePage({}, page(seen, true));
                QCOMPARE(rows(folded), rows(whole));
                // Merging the same page again must change nothing: repeats are replaced by their
                // own values.
                QCOMPARE(rows(mergeFederationRacePage(folded, page(races))), rows(folded));
            }
        }
    }
};

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(FederationRecordsTest)
#include "tst_federationrecords.moc"
