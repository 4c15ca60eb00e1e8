#include "client/AgeClass.h"
#include "client/NameOrder.h"
#include "platform/Clock.h"
#include "team/model/TeamDashboardState.h"
#include "team/model/TeamRules.h"

#include <QtTest>

#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

void fixToday(int y, int m, int d) {
    const QDateTime now(QDate(y, m, d), QTime(12, 0), Qt::UTC);
    Clock::setNowOverride([now] { return now; });
}

Profile athlete(const QString& id, const QString& name) {
    Profile p;
    p.user_id = id;
    p.name = name;
    p.requested_role = Role::athlete;
    p.role = u"athlete"_s;
    return p;
}

Profile born(std::optional<qint64> year, std::optional<QString> date = std::nullopt,
             std::optional<QString> entered = std::nullopt) {
    Profile p = athlete(u"a"_s, u"Anna"_s);
    p.birth_year = year;
    p.birth_date = std::move(date);
    p.competition_category = std::move(entered);
    return p;
}

Recording recording(const QString& id, const QString& date, std::optional<QString> course,
                    std::optional<QString> source = std::nullopt) {
    Recording r;
    r.id = id;
    r.name = u"Gates"_s;
    r.date = date;
    r.discipline = u"Giant slalom"_s;
    r.venue = u"Cervinia"_s;
    r.course = std::move(course);
    r.source = std::move(source);
    return r;
}

QStringList names(const QList<Profile>& profiles) {
    QStringList result;
    for (const auto& profile : profiles)
        result.append(profile.name);
    return result;
}

TeamPeriod period(const QString& name, const QString& start, const QString& end,
                  const QString& criteria = {}) {
    return {name, start, end, criteria};
}

QList<TeamPeriod> seasonPeriods() {
    return {period(u"Winter"_s, u"2024-12-01"_s, u"2025-03-30"_s),
            period(u"Summer"_s, u"2025-03-31"_s, u"2025-06-30"_s),
            period(u"Autumn"_s, u"2025-09-01"_s, u"2025-11-30"_s)};
}

constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

} // namespace

class TeamRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::setNowOverride({}); }

    void ageClasses_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("ageClass");
        // Today is in season 2024; the age is the one reached in the year the season ends.
        const auto at = [](qint64 age) {
            return born(2024 - age);
        };
        QTest::newRow("age 0") << at(0) << 2023 << u"Super Baby"_s;
        QTest::newRow("age 8") << at(8) << 2023 << u"Super Baby"_s;
        QTest::newRow("age 9") << at(9) << 2023 << u"Baby"_s;
        QTest::newRow("age 10") << at(10) << 2023 << u"Baby"_s;
        QTest::newRow("age 11") << at(11) << 2023 << u"Cuccioli"_s;
        QTest::newRow("age 12") << at(12) << 2023 << u"Cuccioli"_s;
        QTest::newRow("age 13") << at(13) << 2023 << u"Ragazzi"_s;
        QTest::newRow("age 14") << at(14) << 2023 << u"Ragazzi"_s;
        QTest::newRow("age 15") << at(15) << 2023 << u"Allievi"_s;
        QTest::newRow("age 16") << at(16) << 2023 << u"Allievi"_s;
        QTest::newRow("age 17") << at(17) << 2023 << u"Giovani"_s;
        QTest::newRow("age 21") << at(21) << 2023 << u"Giovani"_s;
        QTest::newRow("age 22") << at(22) << 2023 << u"Senior"_s;
        QTest::newRow("born 2010, season 2023") << born(2010) << 2023 << u"Ragazzi"_s;
        QTest::newRow("born 2010, season 2024") << born(2010) << 2024 << u"Allievi"_s;
        QTest::newRow("born after the season") << born(2030) << 2023 << u"Super Baby"_s;
        QTest::newRow("entered class, current season")
            << born(2010, std::nullopt, u"Giovani"_s) << 2024 << u"Giovani"_s;
        QTest::newRow("entered class, later season")
            << born(2010, std::nullopt, u"Giovani"_s) << 2026 << u"Giovani"_s;
        QTest::newRow("entered class, past season")
            << born(2010, std::nullopt, u"Giovani"_s) << 2023 << u"Ragazzi"_s;
        QTest::newRow("entered class without birth data, past season")
            << born(std::nullopt, std::nullopt, u"Giovani"_s) << 2020 << u"Giovani"_s;
        QTest::newRow("entered class kept as written")
            << born(std::nullopt, std::nullopt, u" giovani"_s) << 2020 << u" giovani"_s;
        QTest::newRow("empty entered class")
            << born(2010, std::nullopt, u""_s) << 2024 << u"Allievi"_s;
        QTest::newRow("nothing at all") << born(std::nullopt) << 2024 << u"Unspecified"_s;
        QTest::newRow("birth date only")
            << born(std::nullopt, u"2012-05-01"_s) << 2023 << u"Cuccioli"_s;
        QTest::newRow("birth year before birth date")
            << born(2010, u"2012-05-01"_s) << 2023 << u"Ragazzi"_s;
        QTest::newRow("birth date not digits")
            << born(std::nullopt, u"abcd-05-01"_s) << 2023 << u"Unspecified"_s;
        QTest::newRow("full-width digits")
            << born(std::nullopt, u"\uFF12\uFF10\uFF11\uFF12-05-01"_s) << 2023 << u"Unspecified"_s;
        QTest::newRow("signed birth date")
            << born(std::nullopt, u"+201-05-01"_s) << 2023 << u"Senior"_s;
        QTest::newRow("empty birth date, past season, entered class")
            << born(std::nullopt, u""_s, u"Giovani"_s) << 2023 << u"Unspecified"_s;
        QTest::newRow("empty birth date, current season, entered class")
            << born(std::nullopt, u""_s, u"Giovani"_s) << 2024 << u"Giovani"_s;
        // Hostile birth years: the age holds at the 64-bit limits instead of wrapping around.
        QTest::newRow("smallest birth year") << born(int64Min) << 2023 << u"Senior"_s;
        QTest::newRow("smallest birth year + 2000") << born(int64Min + 2000) << 2023 << u"Senior"_s;
        QTest::newRow("largest birth year") << born(int64Max) << 2023 << u"Super Baby"_s;
        QTest::newRow("largest season")
            << born(int64Min) << std::numeric_limits<int>::max() << u"Senior"_s;
        QTest::newRow("smallest season")
            << born(int64Max) << std::numeric_limits<int>::min() << u"Super Baby"_s;
    }

    void ageClasses() {
        QFETCH(Profile, profile);
        QFETCH(int, year);
        QFETCH(QString, ageClass);
        fixToday(2025, 1, 15);
        QCOMPARE(teamCategory(profile, year), ageClass);
    }

    void theCurrentSeasonTurnsOnFirstJuly() {
        const Profile p = born(2010, std::nullopt, u"Giovani"_s);
        fixToday(2025, 6, 30);
        QCOMPARE(teamCategory(p, 2024), u"Giovani"_s);
        fixToday(2025, 7, 1);
        QCOMPARE(teamCategory(p, 2024), u"Allievi"_s);
        QCOMPARE(teamCategory(p, 2025), u"Giovani"_s);
    }

    void seasonAgeSaturates() {
        QCOMPARE(seasonAge(2024, 2010), qint64(14));
        QCOMPARE(seasonAge(2024, int64Min), int64Max);
        QCOMPARE(seasonAge(-2024, int64Max), int64Min);
        QCOMPARE(seasonAge(int64Max, -1), int64Max);
        QCOMPARE(ageClass(int64Min), u"Super Baby"_s);
        QCOMPARE(ageClass(int64Max), u"Senior"_s);
    }

    void disciplinesByClass_data() {
        QTest::addColumn<QString>("ageClass");
        QTest::addColumn<QStringList>("codes");
        const QStringList young{u"SL"_s, u"GS"_s};
        const QStringList middle{u"SL"_s, u"GS"_s, u"SG"_s};
        const QStringList old{u"SL"_s, u"GS"_s, u"SG"_s, u"DH"_s};
        QTest::newRow("Super Baby") << u"Super Baby"_s << young;
        QTest::newRow("Baby") << u"Baby"_s << young;
        QTest::newRow("Cuccioli") << u"Cuccioli"_s << young;
        QTest::newRow("Ragazzi") << u"Ragazzi"_s << middle;
        QTest::newRow("Allievi") << u"Allievi"_s << middle;
        QTest::newRow("Giovani") << u"Giovani"_s << old;
        QTest::newRow("Senior") << u"Senior"_s << old;
        QTest::newRow("Unspecified") << u"Unspecified"_s << QStringList();
        QTest::newRow("lower case") << u"senior"_s << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }

    void disciplinesByClass() {
        QFETCH(QString, ageClass);
        QFETCH(QStringList, codes);
        QCOMPARE(teamDisciplines(ageClass), codes);
    }

    void athletesInView_data() {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("everyone") << allClasses << allCategories << QString()
                                  << QStringList{u"Zoe"_s, u"Anna Rossi"_s, u"Bruno"_s,
                                                 u"Nobody"_s};
        QTest::newRow("one class")
            << u"Allievi"_s << allCategories << QString() << QStringList{u"Zoe"_s, u"Anna Rossi"_s};
        QTest::newRow("no class") << unspecified << allCategories << QString()
                                  << QStringList{u"Nobody"_s};
        QTest::newRow("women") << allClasses << u"Women"_s << QString()
                               << QStringList{u"Anna Rossi"_s};
        QTest::newRow("no category")
            << allClasses << unspecified << QString() << QStringList{u"Bruno"_s, u"Nobody"_s};
        QTest::newRow("query in any case")
            << allClasses << allCategories << u"ROSS"_s << QStringList{u"Anna Rossi"_s};
        QTest::newRow("query not trimmed")
            << allClasses << allCategories << u" Rossi "_s << QStringList();
        QTest::newRow("filters are exact")
            << u"allievi"_s << allCategories << QString() << QStringList();
    }

    void athletesInView() {
        QFETCH(QString, age);
        QFETCH(QString, category);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        fixToday(2025, 1, 15);

        Workspace workspace;
        Profile coach = athlete(u"c"_s, u"Coach"_s);
        coach.requested_role = Role::coach;
        coach.role = u"coach"_s;
        workspace.profile = coach;

        Profile zoe = athlete(u"z"_s, u"Zoe"_s);
        zoe.birth_year = 2009;
        zoe.category = u"Men"_s;
        Profile anna = athlete(u"a"_s, u"Anna Rossi"_s);
        anna.birth_year = 2009;
        anna.category = u"Women"_s;
        Profile bruno = athlete(u"b"_s, u"Bruno"_s);
        bruno.birth_date = u"2014-02-02"_s;
        Profile nobody = athlete(u"n"_s, u"Nobody"_s);
        Profile leader = athlete(u"l"_s, u"Leader"_s);
        leader.role = u"leader"_s;
        Profile teamAccount = athlete(u"t"_s, u"Team account"_s);
        teamAccount.requested_role = Role::team;
        workspace.members = {zoe, coach, anna, leader, bruno, teamAccount, nobody};

        QCOMPARE(names(teamAthletes(workspace, 2024, age, category, query)), expected);

        // Without the right to manage the team nobody is in view.
        workspace.profile->role = u"athlete"_s;
        QVERIFY(teamAthletes(workspace, 2024, allClasses, allCategories, {}).isEmpty());
    }

    // The roster's search finds a name typed in either Unicode form and any letter case.
    void athleteSearchIgnoresUnicodeFormAndCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("decomposed name, composed query")
            << u"Zoe\u0308 Ke\u0301ry"_s << u"K\u00e9ry"_s << true;
        QTest::newRow("composed name, decomposed query")
            << u"Zo\u00eb K\u00e9ry"_s << u"zoe\u0308"_s << true;
        QTest::newRow("decomposed name, upper-case composed query")
            << u"Zoe\u0308 Ke\u0301ry"_s << u"K\u00c9RY"_s << true;
        QTest::newRow("the accent counts") << u"Zo\u00eb K\u00e9ry"_s << u"Kery"_s << false;
    }
    void athleteSearchIgnoresUnicodeFormAndCase() {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(bool, found);
        fixToday(2025, 1, 15);
        Workspace workspace;
        Profile coach = athlete(u"c"_s, u"Coach"_s);
        coach.requested_role = Role::coach;
        coach.role = u"coach"_s;
        workspace.profile = coach;
        workspace.members = {coach, athlete(u"z"_s, name), athlete(u"b"_s, u"Bruno"_s)};
        QCOMPARE(names(teamAthletes(workspace, 2024, allClasses, allCategories, query)),
                 found ? QStringList{name} : QStringList());
    }

    void recordingsOfTheSeason() {
        Workspace workspace;
        const Profile anna = athlete(u"a"_s, u"Anna"_s);
        workspace.recordings.insert(u"a"_s, {recording(u"1"_s, u"2024-06-30"_s, u"c"_s),
                                             recording(u"2"_s, u"2025-01-10"_s, u"c"_s),
                                             recording(u"3"_s, u"2024-07-01"_s, u"c"_s),
                                             recording(u"4"_s, u"2025-07-01"_s, u"c"_s)});
        QStringList ids;
        for (const auto& r : teamRecords(workspace, anna, 2024))
            ids.append(r.id);
        QCOMPARE(ids, (QStringList{u"2"_s, u"3"_s}));
        QVERIFY(teamRecords(workspace, athlete(u"x"_s, u"X"_s), 2024).isEmpty());
    }

    void podiumKeys_data() {
        QTest::addColumn<Recording>("recording");
        QTest::addColumn<QString>("key");
        const Recording full = recording(u"r1"_s, u"2025-01-10"_s, u"GS-1"_s);
        QTest::newRow("no source counts as manual")
            << full << u"[\"2025-01-10\",\"Cervinia\",\"GS-1\",\"r1\",\"GS\",\"manual\",\"\"]"_s;
        Recording manual = full;
        manual.source = u"manual"_s;
        QTest::newRow("manual")
            << manual << u"[\"2025-01-10\",\"Cervinia\",\"GS-1\",\"r1\",\"GS\",\"manual\",\"\"]"_s;
        Recording phone = full;
        phone.source = u"phone-gps"_s;
        phone.algorithmVersion = u"v2"_s;
        phone.discipline = u"SUPER G"_s;
        QTest::newRow("phone, version and code")
            << phone
            << u"[\"2025-01-10\",\"Cervinia\",\"GS-1\",\"r1\",\"SG\",\"phone-gps\",\"v2\"]"_s;
        Recording quoted = full;
        quoted.course = u"Pista \"Nera\"\\1"_s;
        QTest::newRow("escaped")
            << quoted
            << u"[\"2025-01-10\",\"Cervinia\",\"Pista \\\"Nera\\\"\\\\1\",\"r1\",\"GS\",\"manual\",\"\"]"_s;
        Recording untrimmed = full;
        untrimmed.venue = u" Cervinia"_s;
        QTest::newRow("kept untrimmed")
            << untrimmed
            << u"[\"2025-01-10\",\" Cervinia\",\"GS-1\",\"r1\",\"GS\",\"manual\",\"\"]"_s;
        QTest::newRow("simulation")
            << recording(u"r1"_s, u"2025-01-10"_s, u"GS-1"_s, u"simulation"_s) << QString();
        QTest::newRow("no course")
            << recording(u"r1"_s, u"2025-01-10"_s, std::nullopt) << QString();
        QTest::newRow("blank course") << recording(u"r1"_s, u"2025-01-10"_s, u" \t"_s) << QString();
        Recording blankVenue = full;
        blankVenue.venue = u"\n "_s;
        QTest::newRow("blank venue") << blankVenue << QString();
        QTest::newRow("blank id") << recording(u" "_s, u"2025-01-10"_s, u"GS-1"_s) << QString();
        Recording broken = full;
        broken.course = QString(QChar(0xD800));
        QTest::newRow("no JSON form") << broken << QString();
    }

    void podiumKeys() {
        QFETCH(Recording, recording);
        QFETCH(QString, key);
        QCOMPARE(podiumKey(recording), key);
    }

    void ranksOfTimes_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<int>>("ranks");
        QTest::newRow("none") << QList<double>() << QList<int>();
        QTest::newRow("ties share the better rank")
            << QList<double>{1, 2, 2, 3} << QList<int>{1, 2, 2, 4};
        QTest::newRow("tie at the top") << QList<double>{61.2, 61.2, 63.0} << QList<int>{1, 1, 3};
        QTest::newRow("three ways")
            << QList<double>{4512, 4512, 4512, 4630} << QList<int>{1, 1, 1, 4};
        QTest::newRow("not a number") << QList<double>{qQNaN(), 5, qQNaN()} << QList<int>{1, 2, 1};
        QTest::newRow("signed zero") << QList<double>{-0.0, 0.0} << QList<int>{1, 1};
    }

    void ranksOfTimes() {
        QFETCH(QList<double>, values);
        QFETCH(QList<int>, ranks);
        QCOMPARE(timingRanks(values), ranks);
    }

    void videoLinks_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("valid");
        const QString base = u"https://video.example/"_s;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("https") << u"https://video.example/watch?v=1"_s << true;
        QTest::newRow("at sign in the query") << u"https://video.example/?by=@coach"_s << true;
        QTest::newRow("1000 characters") << base + QString(1000 - base.size(), u'a') << true;
        QTest::newRow("1001 characters") << base + QString(1001 - base.size(), u'a') << false;
        QTest::newRow("http") << u"http://video.example/1"_s << false;
        QTest::newRow("scheme in capitals") << u"HTTPS://video.example/1"_s << false;
        QTest::newRow("user name") << u"https://coach@video.example/1"_s << false;
        QTest::newRow("user and password") << u"https://coach:secret@video.example/1"_s << false;
        QTest::newRow("empty user") << u"https://@video.example/1"_s << false;
        QTest::newRow("no host") << u"https:///watch"_s << false;
        QTest::newRow("scheme only") << u"https://"_s << false;
        QTest::newRow("no authority") << u"https:video.example"_s << false;
        QTest::newRow("blank inside") << u"https://video.example/a b"_s << false;
        QTest::newRow("leading blank") << u" https://video.example/1"_s << false;
        QTest::newRow("other scheme") << u"javascript:alert(1)"_s << false;
    }

    void videoLinks() {
        QFETCH(QString, link);
        QFETCH(bool, valid);
        QCOMPARE(validTeamVideo(link), valid);
    }

    void trainingPeriods_data() {
        QTest::addColumn<QList<TeamPeriod>>("periods");
        QTest::addColumn<bool>("valid");
        const auto with = [](qsizetype i, const TeamPeriod& p) {
            auto periods = seasonPeriods();
            periods[i] = p;
            return periods;
        };
        QTest::newRow("valid") << seasonPeriods() << true;
        QTest::newRow("out of date order")
            << with(2, period(u"Autumn"_s, u"2024-09-01"_s, u"2024-11-30"_s)) << true;
        QTest::newRow("one-day period")
            << with(2, period(u"Autumn"_s, u"2025-09-01"_s, u"2025-09-01"_s)) << true;
        QTest::newRow("criteria of 200")
            << with(0, period(u"Winter"_s, u"2024-12-01"_s, u"2025-03-30"_s, QString(200, u'x')))
            << true;
        QTest::newRow("criteria of 200 characters, more units")
            << with(0, period(u"Winter"_s, u"2024-12-01"_s, u"2025-03-30"_s,
                              QString(u"e\u0301"_s).repeated(200)))
            << true;
        QTest::newRow("criteria of 201")
            << with(0, period(u"Winter"_s, u"2024-12-01"_s, u"2025-03-30"_s, QString(201, u'x')))
            << false;
        QTest::newRow("empty") << QList<TeamPeriod>() << false;
        QTest::newRow("two") << seasonPeriods().mid(0, 2) << false;
        QList<TeamPeriod> reordered = seasonPeriods();
        reordered.swapItemsAt(1, 2);
        QTest::newRow("Winter, Autumn, Summer") << reordered << false;
        QTest::newRow("lower case")
            << with(0, period(u"winter"_s, u"2024-12-01"_s, u"2025-03-30"_s)) << false;
        QTest::newRow("overlap on one day")
            << with(0, period(u"Winter"_s, u"2024-12-01"_s, u"2025-03-31"_s)) << false;
        QTest::newRow("inside another")
            << with(2, period(u"Autumn"_s, u"2025-04-01"_s, u"2025-04-02"_s)) << false;
        QTest::newRow("start after end")
            << with(2, period(u"Autumn"_s, u"2025-11-30"_s, u"2025-09-01"_s)) << false;
        QTest::newRow("short month")
            << with(2, period(u"Autumn"_s, u"2025-9-1"_s, u"2025-11-30"_s)) << false;
        QTest::newRow("no such day")
            << with(2, period(u"Autumn"_s, u"2025-09-01"_s, u"2025-02-30"_s)) << false;
        QTest::newRow("with a time")
            << with(2, period(u"Autumn"_s, u"2025-09-01T00:00"_s, u"2025-11-30"_s)) << false;
        QTest::newRow("empty day")
            << with(2, period(u"Autumn"_s, QString(), u"2025-11-30"_s)) << false;
    }

    void trainingPeriods() {
        QFETCH(QList<TeamPeriod>, periods);
        QFETCH(bool, valid);
        QCOMPARE(validTeamPeriods(periods), valid);
    }

    void dashboardSeasons() {
        fixToday(2025, 1, 15);
        Workspace workspace;
        QCOMPARE(dashboardYears(workspace), (QList<int>{2024, 2023, 2022, 2021, 2020, 2019}));
        Profile coach = athlete(u"c"_s, u"Coach"_s);
        coach.requested_role = Role::coach;
        coach.role = u"coach"_s;
        workspace.profile = coach;
        workspace.recordings.insert(u"a"_s, {recording(u"1"_s, u"2017-02-01"_s, std::nullopt),
                                             recording(u"2"_s, u"2023-09-01"_s, std::nullopt)});
        Plan later;
        later.date = u"2026-08-01"_s;
        Plan unreadable;
        unreadable.date = u"soon"_s;
        workspace.sessions = {later, unreadable};
        QCOMPARE(dashboardYears(workspace),
                 (QList<int>{2026, 2024, 2023, 2022, 2021, 2020, 2019, 2016}));
        fixToday(2018, 1, 1);
        QVERIFY(dashboardYears(Workspace()).isEmpty());
    }

    void federationLoadKey() {
        fixToday(2025, 1, 15);
        Workspace workspace;
        workspace.userId = u"u1"_s;
        QCOMPARE(federationRequestKey(workspace, 2024, allClasses, u"Overview"_s, 0),
                 u"u1||2024|All classes|Overview|0|"_s);
        workspace.team = Team{u"t1"_s, u"Team"_s, QString(), std::nullopt};
        Profile linked = athlete(u"m1"_s, u"Mia"_s);
        linked.fis_id = u"65"_s;
        linked.fisi_code = u"F|1"_s;
        linked.birth_year = 2005;
        workspace.members = {linked, athlete(u"m2"_s, u"Max"_s)};
        QCOMPARE(federationRequestKey(workspace, 2024, u"Giovani"_s, u"Race standings"_s, 3),
                 u"u1|t1|2024|Giovani|Race standings|3|m1:65:F|1:Giovani|m2:::Unspecified"_s);
    }

    void rosterAndTabs() {
        Workspace workspace;
        QVERIFY(dashboardShowsRoster(workspace, allClasses));
        Profile team = athlete(u"t"_s, u"Team"_s);
        team.requested_role = Role::team;
        workspace.profile = team;
        QVERIFY(!dashboardShowsRoster(workspace, allClasses));
        QVERIFY(dashboardShowsRoster(workspace, u"Ragazzi"_s));
        workspace.profile->requested_role = Role::coach;
        QVERIFY(dashboardShowsRoster(workspace, allClasses));

        QCOMPARE(dashboardTab(u"Athletes"_s, u"Overview"_s), u"Athletes"_s);
        QCOMPARE(dashboardTab(u"Team tools"_s, u"Overview"_s), u"Athletes"_s);
        QCOMPARE(dashboardTab(u"Categories"_s, u"Race standings"_s), u"Overview"_s);
        QCOMPARE(dashboardTab(u"Overview"_s, u"Athletes"_s), u"Overview"_s);
        QCOMPARE(dashboardTab(u"Training"_s, u"Race standings"_s), u"Race standings"_s);
    }

    void nameOrder() {
        QStringList people{u"athlete 10"_s, u"Zoe"_s,       u"Athlete 2"_s,
                           u"anna"_s,       u"athlete 1"_s, u"Anna"_s};
        sortByName(people, [](const QString& name) { return name; });
        QCOMPARE(people, (QStringList{u"anna"_s, u"Anna"_s, u"athlete 1"_s, u"Athlete 2"_s,
                                      u"athlete 10"_s, u"Zoe"_s}));
        QList<Profile> profiles{athlete(u"2"_s, u"Luca 10"_s), athlete(u"1"_s, u"luca 9"_s)};
        sortByName(profiles, [](const Profile& p) { return p.name; });
        QCOMPARE(names(profiles), (QStringList{u"luca 9"_s, u"Luca 10"_s}));
    }
};

QTEST_GUILESS_MAIN(TeamRulesTest)
#include "tst_teamrules.moc"
