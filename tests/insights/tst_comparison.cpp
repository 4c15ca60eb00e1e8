#include "ComparisonPages.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "client/API.h"
#include "insights/model/ComparisonChecks.h"
#include "insights/model/PerformanceComparison.h"
#include "insights/model/PerformanceScope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PerformanceScope)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The scope the path table is built around: season 2025, age class "Super Baby", athletes b7 and
// a3, every other filter at its default, no mode.
PerformanceScope babies() {
    return {2025, u"Super Baby"_s, u"All categories"_s, u"All"_s, {u"b7"_s, u"a3"_s}, {}};
}

PerformanceScope defaults() {
    return {2025, u"All classes"_s, u"All categories"_s, u"All"_s, {}, {}};
}

const QString base = u"/api/performance-comparison?"_s;

// A candidate of exactly `length` characters: the scope's own path padded with an unknown item.
QString padded(const QString& path, qsizetype length) {
    QString text = path + u"&pad="_s;
    return text + QString(length - text.size(), u'x');
}

QJsonObject trainingRow(const QString& id) {
    return QJsonObject{
        {u"athleteId"_s, id},           {u"name"_s, u"Anna Rossi"_s}, {u"rank"_s, 1},
        {u"groupId"_s, u"g1"_s},        {u"meanGapPct"_s, 1.25},      {u"consistencyPct"_s, 2.5},
        {u"consistencySeconds"_s, 0.4}, {u"comparableSessions"_s, 6}, {u"consistencySessions"_s, 5},
        {u"validLaps"_s, 30},           {u"excludedLaps"_s, 2},       {u"meanGapSeconds"_s, 0.8}};
}

QJsonObject racingRow(const QString& id) {
    return QJsonObject{
        {u"athleteId"_s, id},         {u"name"_s, u"Anna Rossi"_s}, {u"rank"_s, 2},
        {u"meanPeerLossPct"_s, 12.5}, {u"averagePlace"_s, 7.5},     {u"sharedRaces"_s, 4},
        {u"classifiedRaces"_s, 3},    {u"unclassifiedRaces"_s, 1}};
}

QJsonObject page() {
    return QJsonObject{
        {u"mode"_s, u"shared"_s},
        {u"version"_s, 1},
        {u"season"_s, 2025},
        {u"discipline"_s, u"GS"_s},
        {u"athleteCount"_s, 1},
        {u"training"_s, QJsonObject{{u"groups"_s, 1},
                                    {u"comparableSessions"_s, 6},
                                    {u"rows"_s, QJsonArray{trainingRow(u"a3"_s)}}}},
        {u"racing"_s, QJsonObject{{u"groups"_s, 1},
                                  {u"sharedRaces"_s, 4},
                                  {u"rows"_s, QJsonArray{racingRow(u"a3"_s)}}}},
        {u"coverage"_s, QJsonObject{{u"status"_s, u"partial"_s},
                                    {u"pendingAthletes"_s, 1},
                                    {u"loadedAthletes"_s, 1},
                                    {u"totalAthletes"_s, 2},
                                    {u"warnings"_s, QJsonArray{u"Race results pending."_s}}}},
        {u"next"_s, u"/api/performance-comparison?season=2025&page=2"_s},
    };
}

// Sets a member at a path of object keys and array indices ("training/rows/0/rank"); an
// undefined value removes it.
QJsonValue edited(QJsonValue value, QStringList path, const QJsonValue& replacement) {
    if (path.isEmpty())
        return replacement;
    const QString step = path.takeFirst();
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        const int index = step.toInt();
        array[index] = edited(array[index], path, replacement);
        return array;
    }
    QJsonObject object = value.toObject();
    if (path.isEmpty() && replacement.isUndefined())
        object.remove(step);
    else
        object[step] = edited(object.value(step), path, replacement);
    return object;
}

// Both decoding paths (parsed value and direct reading) must agree on success or failure.
std::optional<PerformanceComparison> decodedPage(const QJsonObject& object) {
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const auto direct = json::decodeOrNothing<PerformanceComparison>(bytes);
    std::optional<PerformanceComparison> parsed;
    try {
        parsed = json::decode<PerformanceComparison>(object);
    } catch (const json::DecodeError&) {
    }
    if (direct.has_value() != parsed.has_value() || (direct && !(*direct == *parsed)))
        qFatal("the two decoding paths disagree");
    return direct;
}

} // namespace

class ComparisonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pathOfEveryFilter_data() {
        QTest::addColumn<PerformanceScope>("scope");
        QTest::addColumn<QString>("path");
        QTest::newRow("defaults") << defaults() << u"/api/performance-comparison?season=2025"_s;
        QTest::newRow("age class, sorted ids")
            << babies()
            << u"/api/performance-comparison?season=2025&ageClass=Super%20Baby"
               "&athletes=a3,b7"_s;
        QTest::newRow("all filters, mode shared written")
            << PerformanceScope{2024, u"Allievi"_s, u"U16"_s, u"GS"_s, {u"z"_s}, u"shared"_s}
            << u"/api/performance-comparison?season=2024&ageClass=Allievi&category=U16"
               "&discipline=GS&athletes=z&mode=shared"_s;
        QTest::newRow("duplicate ids stay")
            << PerformanceScope{2025,     u"All classes"_s,         u"All categories"_s,
                                u"All"_s, {u"b"_s, u"a"_s, u"b"_s}, u"averages"_s}
            << u"/api/performance-comparison?season=2025&athletes=a,b,b&mode=averages"_s;
        QTest::newRow("reserved characters escaped")
            << PerformanceScope{2025, u"A+B & C=D #1"_s, u"x\\y%z"_s, u"All"_s, {}, {}}
            << u"/api/performance-comparison?season=2025&ageClass=A%2BB%20%26%20C%3DD%20%231"
               "&category=x%5Cy%25z"_s;
        QTest::newRow("non-ASCII as UTF-8 escapes")
            << PerformanceScope{2025, u"Città"_s, u"All categories"_s, u"All"_s, {}, {}}
            << u"/api/performance-comparison?season=2025&ageClass=Citt%C3%A0"_s;
    }
    void pathOfEveryFilter() {
        QFETCH(PerformanceScope, scope);
        QFETCH(QString, path);
        QCOMPARE(scope.path(), path);
        QVERIFY(scope.accepts(path));
    }

    void acceptsOnlyItsOwnContinuations_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("accepted");
        const QString own = babies().path();
        QTest::newRow("own path") << own << true;
        QTest::newRow("unknown items, even twice") << own + u"&page=2&page=3&x"_s << true;
        QTest::newRow("items in another order")
            << base + u"athletes=a3,b7&ageClass=Super%20Baby&season=2025"_s << true;
        QTest::newRow("defaults written out")
            << own + u"&category=All%20categories&discipline=All&mode=shared"_s << true;
        // 1. prefix
        QTest::newRow("no query") << u"/api/performance-comparison"_s << false;
        QTest::newRow("other case") << u"/API/performance-comparison?season=2025&ageClass=Super"
                                       "%20Baby&athletes=a3,b7"_s
                                    << false;
        QTest::newRow("absolute URL") << u"https://app.kestrin.example"_s + own << false;
        QTest::newRow("scheme-relative") << u"//evil.example"_s + own << false;
        QTest::newRow("trailing slash in path")
            << u"/api/performance-comparison/?season=2025&ageClass=Super%20Baby&athletes=a3,b7"_s
            << false;
        // 2. length in user-perceived characters
        QTest::newRow("16384 characters") << padded(own, 16384) << true;
        QTest::newRow("16385 characters") << padded(own, 16385) << false;
        // 3. backslash
        QTest::newRow("backslash in an unknown item") << own + u"&x=a\\b"_s << false;
        QTest::newRow("backslash escaped") << own + u"&x=a%5Cb"_s << true;
        // 4. "+" is a space; %2B a plus sign
        QTest::newRow("plus between the words")
            << base + u"season=2025&ageClass=Super+Baby&athletes=a3,b7"_s << true;
        QTest::newRow("escaped plus")
            << base + u"season=2025&ageClass=Super%2BBaby&athletes=a3,b7"_s << false;
        QTest::newRow("plus before the season") << base + u"season=+2025&ageClass=Super+Baby"
                                                          "&athletes=a3,b7"_s
                                                << false;
        // 5. the parse
        QTest::newRow("raw blank")
            << base + u"season=2025&ageClass=Super Baby&athletes=a3,b7"_s << false;
        QTest::newRow("broken escape") << own + u"&x=%G1"_s << false;
        QTest::newRow("cut escape") << own + u"&x=%4"_s << false;
        QTest::newRow("escape that is not UTF-8") << own + u"&x=%FF"_s << false;
        // 6. fragment
        QTest::newRow("trailing bare #") << own + u"#"_s << false;
        QTest::newRow("fragment") << own + u"#top"_s << false;
        QTest::newRow("escaped #") << own + u"&x=%23"_s << true;
        // 9. duplicates among the known names
        QTest::newRow("season twice, both right") << own + u"&season=2025"_s << false;
        QTest::newRow("athletes twice, both right") << own + u"&athletes=a3,b7"_s << false;
        QTest::newRow("mode twice") << own + u"&mode=shared&mode=shared"_s << false;
        QTest::newRow("bare duplicate discipline") << own + u"&discipline&discipline"_s << false;
        // 10. season text
        QTest::newRow("no season") << base + u"ageClass=Super%20Baby&athletes=a3,b7"_s << false;
        QTest::newRow("season without =")
            << base + u"season&ageClass=Super%20Baby&athletes=a3,b7"_s << false;
        QTest::newRow("season empty")
            << base + u"season=&ageClass=Super%20Baby&athletes=a3,b7"_s << false;
        QTest::newRow("leading zero") << base + u"season=02025&ageClass=Super%20Baby"
                                                "&athletes=a3,b7"_s
                                      << false;
        QTest::newRow("other season") << base + u"season=2024&ageClass=Super%20Baby"
                                                "&athletes=a3,b7"_s
                                      << false;
        QTest::newRow("escaped season digits")
            << base + u"season=%32025&ageClass=Super%20Baby&athletes=a3,b7"_s << true;
        // 11.–13. filters: a missing or bare item is the default, an empty value is not
        QTest::newRow("age class missing") << base + u"season=2025&athletes=a3,b7"_s << false;
        QTest::newRow("age class other case")
            << base + u"season=2025&ageClass=super%20baby&athletes=a3,b7"_s << false;
        QTest::newRow("discipline bare") << own + u"&discipline"_s << true;
        QTest::newRow("discipline empty") << own + u"&discipline="_s << false;
        QTest::newRow("discipline named") << own + u"&discipline=GS"_s << false;
        QTest::newRow("category empty") << own + u"&category="_s << false;
        // 14. ids sorted
        QTest::newRow("ids unsorted")
            << base + u"season=2025&ageClass=Super%20Baby&athletes=b7,a3"_s << false;
        QTest::newRow("ids with escaped comma")
            << base + u"season=2025&ageClass=Super%20Baby&athletes=a3%2Cb7"_s << true;
        QTest::newRow("ids missing") << base + u"season=2025&ageClass=Super%20Baby"_s << false;
        QTest::newRow("one id short")
            << base + u"season=2025&ageClass=Super%20Baby&athletes=a3"_s << false;
        // 15. mode: missing or bare is "shared"
        QTest::newRow("mode shared") << own + u"&mode=shared"_s << true;
        QTest::newRow("mode bare") << own + u"&mode"_s << true;
        QTest::newRow("mode empty") << own + u"&mode="_s << false;
        QTest::newRow("mode averages") << own + u"&mode=averages"_s << false;
        QTest::newRow("mode other case") << own + u"&mode=Shared"_s << false;
    }
    void acceptsOnlyItsOwnContinuations() {
        QFETCH(QString, candidate);
        QFETCH(bool, accepted);
        QCOMPARE(babies().accepts(candidate), accepted);
    }

    void modesAndIdsAtTheirDefaults() {
        const PerformanceScope none = defaults();
        QCOMPARE(none.path(), u"/api/performance-comparison?season=2025"_s);
        QVERIFY(none.accepts(none.path()));
        QVERIFY(none.accepts(none.path() + u"&mode=shared"_s));
        QVERIFY(!none.accepts(none.path() + u"&mode=averages"_s));
        QVERIFY(none.accepts(none.path() + u"&athletes="_s));
        QVERIFY(!none.accepts(none.path() + u"&athletes=a"_s));

        PerformanceScope shared = defaults();
        shared.mode = u"shared"_s;
        QVERIFY(shared.path().endsWith(u"&mode=shared"_s));
        QVERIFY(shared.accepts(none.path()));
        PerformanceScope averages = defaults();
        averages.mode = u"averages"_s;
        QVERIFY(!averages.accepts(none.path()));
        QVERIFY(averages.accepts(averages.path()));

        PerformanceScope ab = defaults();
        ab.athleteIds = {u"b"_s, u"a"_s};
        QVERIFY(ab.accepts(none.path() + u"&athletes=a,b"_s));
        QVERIFY(!ab.accepts(none.path() + u"&athletes=b,a"_s));
    }

    void equalityIsFieldByField() {
        PerformanceScope ba = babies();
        PerformanceScope ab = babies();
        ab.athleteIds = {u"a3"_s, u"b7"_s};
        QVERIFY(ab != ba);
        QCOMPARE(ab.path(), ba.path());

        PerformanceScope shared = babies();
        shared.mode = u"shared"_s;
        QVERIFY(shared != babies());
        for (const QString& candidate :
             {babies().path(), shared.path(), babies().path() + u"&mode=averages"_s})
            QCOMPARE(shared.accepts(candidate), babies().accepts(candidate));
        QVERIFY(babies() == babies());
    }

    void ownPathRoundTripsAnyText_data() {
        QTest::addColumn<PerformanceScope>("scope");
        const QString nasty = u"a+b \\c#d&e=f%g?h/i"_s;
        QTest::newRow("reserved characters everywhere")
            << PerformanceScope{2025, nasty, nasty, nasty, {nasty, u"+"_s}, nasty};
        QTest::newRow("letters of other scripts") << PerformanceScope{
            2025, u"Città"_s, u"Ελλάδα"_s, u"スラローム"_s, {u"😀"_s, u"\uFFFD"_s}, {}};
        QTest::newRow("empty texts") << PerformanceScope{-1, {}, {}, {}, {u""_s}, u""_s};
    }
    void ownPathRoundTripsAnyText() {
        QFETCH(PerformanceScope, scope);
        QVERIFY2(scope.accepts(scope.path()), qPrintable(scope.path()));
    }

    void idsSortByUnicodeScalar() {
        // UTF-16 units would put the emoji (a surrogate pair) before U+FFFD.
        QCOMPARE(sortedAthleteList({u"😀"_s, u"\uFFFD"_s, u"é"_s, u"z"_s, u"Z"_s}),
                 u"Z,z,é,\uFFFD,😀"_s);
    }

    void numbers_data() {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("absent") << std::optional<double>() << u"%"_s << 2 << u"—"_s;
        QTest::newRow("infinite") << std::optional<double>(inf) << u" s"_s << 2 << u"—"_s;
        QTest::newRow("minus infinite") << std::optional<double>(-inf) << u"%"_s << 1 << u"—"_s;
        QTest::newRow("NaN") << std::optional<double>(std::nan("")) << u"%"_s << 1 << u"—"_s;
        QTest::newRow("two digits") << std::optional<double>(3.14159) << u"%"_s << 2 << u"3.14%"_s;
        QTest::newRow("no digits") << std::optional<double>(4) << QString() << 0 << u"4"_s;
        QTest::newRow("seconds") << std::optional<double>(0.456) << u" s"_s << 2 << u"0.46 s"_s;
        // As the language writes numbers: a tie rounds away from zero.
        QTest::newRow("negative tie") << std::optional<double>(-1.25) << u"%"_s << 1 << u"-1.3%"_s;
        QTest::newRow("tie of 0.125") << std::optional<double>(0.125) << u"%"_s << 2 << u"0.13%"_s;
        QTest::newRow("2.5 without digits")
            << std::optional<double>(2.5) << QString() << 0 << u"3"_s;
        QTest::newRow("large") << std::optional<double>(1e21) << QString() << 1
                               << u"1,000,000,000,000,000,000,000.0"_s;
    }
    void numbers() {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, suffix);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(performanceNumber(value, suffix, digits, QLocale(QLocale::English)), text);
    }

    // The figure is in the language it is given, whatever the process's default.
    void numbersInTheGivenLanguage() {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English));
        const QString german = performanceNumber(1234.5, u"%"_s, 1, QLocale(QLocale::German));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString english = performanceNumber(1234.5, u"%"_s, 1, QLocale(QLocale::English));
        QLocale::setDefault(saved);
        QCOMPARE(german, u"1.234,5%"_s);
        QCOMPARE(english, u"1,234.5%"_s);
    }

    void pageDecodes() {
        const auto decoded = decodedPage(page());
        QVERIFY(decoded);
        QCOMPARE(decoded->mode, std::optional(u"shared"_s));
        QCOMPARE(decoded->season, 2025);
        QCOMPARE(decoded->training.rows.size(), 1);
        QCOMPARE(decoded->training.rows[0].meanGapSeconds, std::optional(0.8));
        QCOMPARE(decoded->racing.rows[0].averagePlace, std::optional(7.5));
        QCOMPARE(decoded->coverage.warnings, QStringList{u"Race results pending."_s});
        QVERIFY(!decoded->coverage.complete());
        QCOMPARE(decoded->next, std::optional(u"/api/performance-comparison?season=2025&page=2"_s));
    }

    void pageStrictAtEveryDepth_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("decodes");
        const QJsonValue removed(QJsonValue::Undefined);
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("no mode") << u"mode"_s << removed << true;
        QTest::newRow("mode null") << u"mode"_s << null << true;
        QTest::newRow("mode a number") << u"mode"_s << QJsonValue(1) << false;
        QTest::newRow("no next") << u"next"_s << removed << true;
        QTest::newRow("next a number") << u"next"_s << QJsonValue(2) << false;
        QTest::newRow("no version") << u"version"_s << removed << false;
        QTest::newRow("version null") << u"version"_s << null << false;
        QTest::newRow("version 1.0") << u"version"_s << QJsonValue(1.0) << true;
        QTest::newRow("version 1.5") << u"version"_s << QJsonValue(1.5) << false;
        QTest::newRow("season as text") << u"season"_s << QJsonValue(u"2025"_s) << false;
        QTest::newRow("no coverage") << u"coverage"_s << removed << false;
        QTest::newRow("warning a number") << u"coverage/warnings/0"_s << QJsonValue(3) << false;
        QTest::newRow("no warnings") << u"coverage/warnings"_s << removed << false;
        QTest::newRow("row without comparableSessions")
            << u"training/rows/0/comparableSessions"_s << removed << false;
        QTest::newRow("row without rank") << u"training/rows/0/rank"_s << removed << true;
        QTest::newRow("rank null") << u"training/rows/0/rank"_s << null << true;
        QTest::newRow("rank as text") << u"training/rows/0/rank"_s << QJsonValue(u"1"_s) << false;
        QTest::newRow("gap as text")
            << u"training/rows/0/meanGapPct"_s << QJsonValue(u"1.2"_s) << false;
        QTest::newRow("race row without name") << u"racing/rows/0/name"_s << removed << false;
        QTest::newRow("race row place null") << u"racing/rows/0/averagePlace"_s << null << true;
        QTest::newRow("race rows an object")
            << u"racing/rows"_s << QJsonValue(QJsonObject()) << false;
        QTest::newRow("no racing groups") << u"racing/groups"_s << removed << false;
    }
    void pageStrictAtEveryDepth() {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        const QJsonObject changed = edited(page(), member.split(u'/'), value).toObject();
        QCOMPARE(decodedPage(changed).has_value(), decodes);
    }

    void rankAbsentOrNullIsNoRank() {
        const auto none = decodedPage(
            edited(page(), {u"training"_s, u"rows"_s, u"0"_s, u"rank"_s}, QJsonValue::Null)
                .toObject());
        QVERIFY(none);
        QCOMPARE(none->training.rows[0].rank, std::nullopt);
    }

    void pageChecks_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("trainingIds");
        QTest::addColumn<QString>("racingIds");
        QTest::addColumn<QString>("problem");
        const QJsonValue keep(QJsonValue::Undefined);
        const QString season = comparison::seasonMismatch;
        const QString athletes = comparison::athleteMismatch;
        const QStringList none;
        QTest::newRow("matching page")
            << none << QString() << keep << u"a"_s << u"a"_s << QString();
        QTest::newRow("version 2")
            << none << u"version"_s << QJsonValue(2) << u"a"_s << u"a"_s << season;
        QTest::newRow("other season")
            << none << u"season"_s << QJsonValue(2024) << u"a"_s << u"a"_s << season;
        QTest::newRow("other discipline")
            << none << u"discipline"_s << QJsonValue(u"SL"_s) << u"a"_s << u"a"_s << season;
        QTest::newRow("no mode stands for shared")
            << none << u"mode"_s << QJsonValue(QJsonValue::Null) << u"a"_s << u"a"_s << QString();
        QTest::newRow("averages against no mode")
            << none << u"mode"_s << QJsonValue(u"averages"_s) << u"a"_s << u"a"_s << season;
        QTest::newRow("no athletes chosen: rows may differ")
            << none << QString() << keep << u"a,b"_s << u"a"_s << QString();
        QTest::newRow("chosen a, b, b; rows a, b and b, a")
            << QStringList{u"a"_s, u"b"_s, u"b"_s} << QString() << keep << u"a,b"_s << u"b,a"_s
            << QString();
        QTest::newRow("race rows a alone") << QStringList{u"a"_s, u"b"_s, u"b"_s} << QString()
                                           << keep << u"a,b"_s << u"a"_s << athletes;
        QTest::newRow("a row twice")
            << QStringList{u"a"_s, u"b"_s} << QString() << keep << u"a,a"_s << u"a,b"_s << athletes;
        QTest::newRow("another athlete")
            << QStringList{u"a"_s, u"b"_s} << QString() << keep << u"a,c"_s << u"a,c"_s << athletes;
        QTest::newRow("season checked first")
            << QStringList{u"a"_s} << u"season"_s << QJsonValue(2030) << u"x"_s << u"y"_s << season;
    }
    void pageChecks() {
        QFETCH(QStringList, chosen);
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(QString, trainingIds);
        QFETCH(QString, racingIds);
        QFETCH(QString, problem);
        QJsonObject object = page();
        if (!member.isEmpty())
            object = edited(object, {member}, value).toObject();
        auto decoded = decodedPage(object);
        QVERIFY(decoded);
        decoded->training.rows.clear();
        for (const QString& id : trainingIds.split(u','))
            decoded->training.rows.append({id, id});
        decoded->racing.rows.clear();
        for (const QString& id : racingIds.split(u','))
            decoded->racing.rows.append({id, id});
        PerformanceScope scope = defaults();
        scope.discipline = u"GS"_s;
        scope.athleteIds = chosen;
        QCOMPARE(comparison::pageProblem(*decoded, scope, scope).value_or(QString()), problem);
    }

    void pageForAnotherPickIsRefused() {
        PerformanceScope run = defaults();
        run.discipline = u"GS"_s;
        PerformanceScope now = run;
        now.discipline = u"SL"_s;
        auto decoded = decodedPage(page());
        decoded->training.rows.clear();
        QCOMPARE(comparison::pageProblem(*decoded, run, run), std::nullopt);
        QCOMPARE(comparison::pageProblem(*decoded, run, now),
                 std::optional(comparison::seasonMismatch));
    }

    // The generated chain that the demo stand-in serves: 60 athletes a page, every page a whole
    // comparison, each continuation accepted by the scope, the last page complete.
    void generatedChainWalksOverTheWire() {
        test::StandIn standIn;
        standIn.onRequest("GET", "/api/performance-comparison", test::comparisonHandler(3));
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());

        PerformanceScope scope = defaults();
        scope.discipline = u"GS"_s;
        QString path = scope.path();
        QList<PerformanceComparison> pages;
        while (true) {
            pages.append(test::await(api.request<PerformanceComparison>(path)));
            if (!pages.last().next)
                break;
            QVERIFY(scope.accepts(*pages.last().next));
            path = *pages.last().next;
            QVERIFY(pages.size() <= 3);
        }
        QCOMPARE(pages.size(), 3);
        for (const auto& page : pages) {
            QCOMPARE(page.version, 1);
            QCOMPARE(page.season, 2025);
            QCOMPARE(page.discipline, u"GS"_s);
            QCOMPARE(page.training.rows.size(), 60);
            QCOMPARE(page.racing.rows.size(), 60);
        }
        QVERIFY(pages[0].coverage.loadedAthletes < pages[2].coverage.loadedAthletes);
        QVERIFY(pages[2].coverage.complete());
        QCOMPARE(standIn.requests().size(), 3);
        QCOMPARE(standIn.requests()[0].target, scope.path().toUtf8());
    }

    void generatedChainKeepsTheChosenAthletes() {
        PerformanceScope scope = defaults();
        scope.athleteIds = {u"u9"_s, u"u2"_s, u"u9"_s};
        scope.mode = u"averages"_s;
        const auto request = test::parseComparisonTarget(scope.path().toUtf8());
        QVERIFY(request);
        QCOMPARE(request->scope.athleteIds, QStringList({u"u2"_s, u"u9"_s, u"u9"_s}));
        const auto decoded = decodedPage(test::ComparisonChain{request->scope, 2}.page(0));
        QVERIFY(decoded);
        QCOMPARE(decoded->mode, std::optional(u"averages"_s));
        QCOMPARE(decoded->training.rows.size(), 2);
        QCOMPARE(decoded->racing.rows.size(), 2);
        QVERIFY(scope.accepts(*decoded->next));
    }
};

QTEST_GUILESS_MAIN(ComparisonTest)
#include "tst_comparison.moc"
