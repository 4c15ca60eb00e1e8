/*
 * Tests the rules the federation screen relies on, each from a table of QtTest data rows. The rows
 * cover three things: which federation an athlete belongs to in a season (from birth year, birth
 * date, stored class and the current time), which text placings count as classified ranks, and
 * which links count as official race pages. Each test function has a _data function that fills
 * rows; the test fetches one row and compares a single call with the expected value. initTestCase
 * sets the time zone first, so every local time built by noonOn is read in that zone.
 */
#include "federation/model/FederationRules.h"

#include <QTimeZone>
#include <QtTest>

#include <limits>

using namespace kestrin;

namespace {

// Noon on a day in the device's zone: the current season follows that day.
QDateTime noonOn(int year, int month, int day) {
    // The QDateTime is built with no zone argument, so it is local time. initTestCase runs before
    // any data function and sets TZ, so the 1 July season turn in the rows below falls in that
    // zone.
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

// Builds an athlete profile in which only the three inputs of the federation rule vary. The
// optional strings are moved into the profile, so callers pass them by value.
Profile athlete(std::optional<qint64> birthYear, std::optional<QString> birthDate,
                std::optional<QString> category) {
    Profile profile;
    profile.user_id = QStringLiteral("u-1");
    profile.name = QStringLiteral("Giulia Rossi");
    profile.role = QStringLiteral("athlete");
    profile.birth_year = birthYear;
    profile.birth_date = std::move(birthDate);
    profile.competition_category = std::move(category);
    return profile;
}

using Year = std::optional<qint64>;
using Text = std::optional<QString>;
// Extremes for the overflow rows. With seasonEnd 2026, a birth year of int64Min would give an age
// above any qint64, and int64Max would give one below the least qint64.
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

} // namespace

// QTest::addColumn and QFETCH need these optional types registered with the meta-type system. Year
// and Text are aliases of the same two types.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

class FederationRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set before the data functions run, so the local times that noonOn builds, and the current
    // season taken from them, are read in this zone.
    void initTestCase() { qputenv("TZ", "Europe/Rome"); }

    // When no stored class applies, the expected federation follows age = seasonEnd − birth year.
    // For example, 2026 − 2010 = 16 gives FISI, 2027 − 2010 = 17 gives FIS, and 2026 − 2028 = −2
    // still gives FISI. With autumn 2025 as now, seasonEnd 2025 is a past season and 2027 onward
    // is a later one.
    void federationFollowsAgeClassAndSeason_data() {
        QTest::addColumn<Year>("birthYear");
        QTest::addColumn<Text>("birthDate");
        QTest::addColumn<Text>("category");
        QTest::addColumn<int>("seasonEnd");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<Text>("expected");
        const QDateTime autumn = noonOn(2025, 10, 1); // the current season ends in 2026
        const Text fis = QStringLiteral("FIS");
        const Text fisi = QStringLiteral("FISI");
        const Text none;
        const Year noYear;
        // Adds one row. A default-constructed now is invalid and is replaced by the autumn date,
        // so only the season-turn rows pass a time of their own.
        const auto row = [&](const char* name, Year year, Text date, Text category, int seasonEnd,
                             Text expected, QDateTime now = {}) {
            QTest::newRow(name) << year << date << category << seasonEnd
                                << (now.isValid() ? now : autumn) << expected;
        };
        row("age 8: Super Baby", 2018, none, none, 2026, fisi);
        row("age 9: Baby", 2017, none, none, 2026, fisi);
        row("age 16: Allievi", 2010, none, none, 2026, fisi);
        row("age 17: Giovani", 2010, none, none, 2027, fis);
        row("age 21: Giovani", 2005, none, none, 2026, fis);
        row("age 22: Senior", 2010, none, none, 2032, fis);
        row("negative age: Super Baby", 2028, none, none, 2026, fisi);
        // Without a birth year, only the year of the birth date is used: 2008 gives 18 in 2026, so
        // FIS. The next row shows that the birth year wins over a conflicting date (16, so FISI).
        row("birth date only", noYear, QStringLiteral("2008-05-01"), none, 2026, fis);
        row("birth year before birth date", 2010, QStringLiteral("2000-01-01"), none, 2026, fisi);
        // A sign before the year in the date is accepted: year 200 gives age 1826, so FIS. A year
        // containing a letter, a lone sign or an empty date gives no federation at all.
        row("signed year in the birth date", noYear, QStringLiteral("+200-01-01"), none, 2026, fis);
        row("unreadable birth date", noYear, QStringLiteral("20x8-05-01"), none, 2026, none);
        row("sign alone", noYear, QStringLiteral("-"), none, 2026, none);
        row("empty birth date", noYear, QStringLiteral(""), none, 2026, none);
        row("nothing known", noYear, none, none, 2026, none);
        // A recognised stored class decides the current and later seasons: Senior gives FIS
        // although the age is 16. For an earlier season the age decides instead, and 2025 − 2010 =
        // 15 gives FISI.
        row("stored class, current season", 2010, none, QStringLiteral("Senior"), 2026, fis);
        row("stored class, later season", 2010, none, QStringLiteral("Senior"), 2030, fis);
        row("stored class, earlier season: age", 2010, none, QStringLiteral("Senior"), 2025, fisi);
        // Without a birth year there is no age to fall back on, so the stored class Ragazzi gives
        // FISI for a past season and a later one alike.
        row("stored class without birth year, past season", noYear, none, QStringLiteral("Ragazzi"),
            2019, fisi);
        row("stored class without birth year, later season", noYear, none,
            QStringLiteral("Ragazzi"), 2030, fisi);
        // Classes match exactly. Lower-case senior, or a blank, is no class and yields nothing for
        // the current season even though an age of 21 is known. The age still decides an earlier
        // season: 20, so FIS.
        row("not a class: other case", 2005, none, QStringLiteral("senior"), 2026, none);
        row("not a class: a blank", 2005, none, QStringLiteral(" "), 2026, none);
        row("not a class, earlier season: age", 2005, none, QStringLiteral("senior"), 2025, fis);
        // The season turns on 1 July in the device's zone.
        row("30 June: 2025/26 is current", 2010, none, QStringLiteral("Senior"), 2026, fis,
            noonOn(2026, 6, 30));
        // At noon on 1 July 2026 the current season ends in 2027. Season 2026 is then past, so the
        // age of 16 decides instead of the stored Senior class.
        row("1 July: 2025/26 is past", 2010, none, QStringLiteral("Senior"), 2026, fisi,
            noonOn(2026, 7, 1));
        // Ages that do not fit 64 bits are held at the limit instead of wrapping into a class
        // of the other end.
        row("birth year at the lowest integer", int64Min, none, none, 2026, fis);
        // A birth year of int64Max puts the age far below zero; it is held at the limit rather
        // than wrapped to a large positive age, hence FISI. The lowest birth year holds at the top
        // and gives FIS.
        row("birth year at the highest integer", int64Max, none, none, 2026, fisi);
        row("lowest season and highest birth year", int64Max, none, none,
            std::numeric_limits<int>::min(), fisi);
        row("highest season and lowest birth year", int64Min + 1, none, none,
            std::numeric_limits<int>::max(), fis);
    }
    // Calls federationSource with the row's profile, season end and time, and compares the
    // optional result. An empty expected value means no federation is decided.
    void federationFollowsAgeClassAndSeason() {
        QFETCH(Year, birthYear);
        QFETCH(Text, birthDate);
        QFETCH(Text, category);
        QFETCH(int, seasonEnd);
        QFETCH(QDateTime, now);
        QFETCH(Text, expected);
        QCOMPARE(federationSource(athlete(birthYear, birthDate, category), seasonEnd, now),
                 expected);
    }

    // A placing counts only as plain ASCII digits from 1 to 9998, once white space around it
    // (Unicode spaces included) is trimmed. Zero, 9999 and above, signs, decimal points, two
    // numbers, other digit scripts and values past 64 bits are all refused.
    void placings_data() {
        QTest::addColumn<Text>("placing");
        QTest::addColumn<double>("expected"); // 0: nothing
        QTest::newRow("blanks and a line break around") << Text(" \t7\n ") << 7.0;
        QTest::newRow("leading zero") << Text("07") << 7.0;
        QTest::newRow("first") << Text("1") << 1.0;
        QTest::newRow("last classified") << Text("9998") << 9998.0;
        QTest::newRow("no-break space around") << Text(QStringLiteral("\u00A012\u2003")) << 12.0;
        QTest::newRow("zero") << Text("0") << 0.0;
        QTest::newRow("9999") << Text("9999") << 0.0;
        QTest::newRow("10000") << Text("10000") << 0.0;
        QTest::newRow("status word") << Text("DNF") << 0.0;
        QTest::newRow("sign") << Text("+3") << 0.0;
        QTest::newRow("decimal point") << Text("3.") << 0.0;
        QTest::newRow("two numbers") << Text("1 2") << 0.0;
        QTest::newRow("full-width digits") << Text(QStringLiteral("\uFF13")) << 0.0;
        QTest::newRow("Arabic-Indic digit") << Text(QStringLiteral("\u0663")) << 0.0;
        QTest::newRow("25 digits") << Text("1234567890123456789012345") << 0.0;
        QTest::newRow("just beyond 64 bits") << Text("9223372036854775808") << 0.0;
        QTest::newRow("empty") << Text("") << 0.0;
        QTest::newRow("blanks only") << Text("   ") << 0.0;
        QTest::newRow("no text") << Text() << 0.0;
    }
    void placings() {
        QFETCH(Text, placing);
        QFETCH(double, expected);
        const auto rank = classifiedRacePlacing(placing);
        // Zero doubles as the marker for no placing, which works because 0 is itself refused. When
        // a rank is wrongly found, the failure message prints it.
        if (expected == 0)
            QVERIFY2(!rank, qPrintable(QString::number(rank.value_or(0))));
        else
            QVERIFY(rank && *rank == expected);
    }

    // A link is accepted only with a lower-case https scheme and a lower-case host that equals a
    // listed domain or ends in a dot followed by one. A port or a user part is allowed, but a
    // listed domain appearing only in the user part, query or fragment does not count as the host.
    void officialLinks_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("accepted");
        const auto accept = [](const char* name, const char* link) {
            QTest::newRow(name) << QString::fromUtf8(link) << true;
        };
        const auto refuse = [](const char* name, const char* link) {
            QTest::newRow(name) << QString::fromUtf8(link) << false;
        };
        accept("FIS domain", "https://fis-ski.com/results");
        accept("FIS subdomain with query", "https://www.fis-ski.com/DB/results.html?raceid=1#top");
        accept("deep subdomain", "https://live.data.fis-ski.com/al/1.htm");
        accept("FISI domain", "https://fisi.org");
        accept("FISI subdomain", "https://www.fisi.org/risultati/gara?id=7");
        accept("port", "https://www.fis-ski.com:8443/x");
        accept("user part", "https://guest@www.fisi.org/x");
        refuse("http", "http://www.fis-ski.com/x");
        refuse("scheme in capitals", "HTTPS://www.fis-ski.com/x");
        refuse("host in capitals", "https://WWW.FIS-SKI.COM/x");
        refuse("look-alike without a dot", "https://notfis-ski.com/x");
        refuse("domain followed by more labels", "https://fis-ski.com.example.test/x");
        refuse("domain in the user part", "https://www.fis-ski.com@example.test/x");
        refuse("domain in the query", "https://example.test/?u=https://www.fis-ski.com");
        refuse("domain in the fragment", "https://example.test#.fis-ski.com");
        refuse("full-width letters in the host",
               "https://\xEF\xBD\x86\xEF\xBD\x89\xEF\xBD\x93-ski.com/x");
        refuse("percent escape in the host", "https://fis%2Dski.com/x");
        refuse("trailing dot", "https://fis-ski.com./x");
        refuse("no host", "https:///x");
        refuse("no slashes", "https:www.fis-ski.com/x");
        refuse("leading blank", " https://www.fis-ski.com/x");
        refuse("blank inside", "https://www.fis-ski.com/a b");
        refuse("not a link", "Tarvisio GS");
        refuse("empty", "");
    }
    void officialLinks() {
        QFETCH(QString, link);
        QFETCH(bool, accepted);
        const auto url =
            officialRaceURL(link, {QStringLiteral("fis-ski.com"), QStringLiteral("fisi.org")});
        // An accepted link must come back unchanged when fully encoded, so parsing neither adds
        // nor drops anything.
        QCOMPARE(url.has_value(), accepted);
        if (url)
            QCOMPARE(url->toString(QUrl::FullyEncoded), link);
    }

    // The one-argument call checks against the default list that officialWebDomains returns.
    // Passing a list replaces it, so fisi.org is refused once only the .test domains are given.
    void domainsComeFromTheBuildAndCanBeInjected() {
        QCOMPARE(officialWebDomains(),
                 (QStringList{QStringLiteral("fis-ski.com"), QStringLiteral("fisi.org")}));
        QVERIFY(officialRaceURL(QStringLiteral("https://www.fisi.org/x")));
        const QStringList test{QStringLiteral("fis.test"), QStringLiteral("fisi.test")};
        QVERIFY(officialRaceURL(QStringLiteral("https://results.fisi.test/x"), test));
        QVERIFY(!officialRaceURL(QStringLiteral("https://www.fisi.org/x"), test));
    }
};

QTEST_GUILESS_MAIN(FederationRulesTest)
#include "tst_federationrules.moc"
