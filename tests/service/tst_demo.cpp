#include "DemoDates.h"
#include "DemoService.h"
#include "NotificationPeer.h"
#include "SessionMain.h"
#include "StandIn.h"
#include "StoreFixture.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "athlete/model/TrainingWeek.h"
#include "calendar/model/CalendarRequests.h"
#include "client/API.h"
#include "client/Formats.h"
#include "platform/Clock.h"
#include "platform/SystemPersonalReminderCenter.h"
#include "state/PersonalReminderScheduler.h"

#include <QProcess>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {
// Resolves the demo fixture's full path through the test support's fixture lookup; init builds
// every test's demo service from it.
QString fixtures() {
    return kestrin::test::fixture(QStringLiteral("demo.json"));
}

QJsonObject object(const QByteArray& bytes) {
    // Bytes that are not a JSON object yield an empty object, so a bad answer shows up as missing
    // keys in the comparisons rather than as a crash.
    return QJsonDocument::fromJson(bytes).object();
}

// The value at a path of keys and indices ("results/2027/races/0/date"), as text; "#" at the end
// counts the elements of an array.
QString at(const QJsonObject& document, const QString& path) {
    // The walk starts at the document itself and each step goes one level down, so "plan/date"
    // reads the object "plan" and then its "date".
    QJsonValue value = document;
    for (const auto& step : path.split(u'/')) {
        // "#" ends the walk at once and counts whatever was reached; a value that is not an array
        // counts as 0.
        if (step == u"#")
            return QString::number(value.toArray().size());
        bool index = false;
        // A step is used as an index only if the whole step parses as an integer and the current
        // value is an array; otherwise it is a key, which is how "results/2027" reaches a
        // season-keyed object.
        const int position = step.toInt(&index);
        value =
            index && value.isArray() ? value.toArray().at(position) : value.toObject().value(step);
    }
    // Numbers are printed with no decimals, so epoch milliseconds compare as "1828254400000" and a
    // season as "2027"; booleans, objects and missing values all come out as an empty string.
    return value.isDouble() ? QString::number(value.toDouble(), 'f', 0) : value.toString();
}

// Something of every kind the fixtures date, as they write it.
QJsonObject datedDocument() {
    // Holds one example of every dated form the mover handles: ISO days, times of day, epoch
    // milliseconds, UTC instants with and without an event zone, an all-day date, season keys,
    // seasons inside text and a file name, years, months and a written day. Two races and two
    // recordings sit on either side of the start's day in the year-later rows, so the trimming can
    // be counted.
    return object(R"({
        "plan": {"date": "2026-12-18", "time": "09:00", "timeZone": "Europe/Rome",
                 "updatedAt": 1796200000000},
        "event": {"timeZone": "Europe/Rome", "startsAt": "2026-12-17T17:30:00.000Z",
                  "allDay": "2027-01-10"},
        "utcEvent": {"startsAt": "2026-12-17T17:30:00.000Z"},
        "fetchedAt": "2026-12-14T06:30:00Z",
        "results": {"2027": {"seasons": ["2026", "2027"],
                             "coverage": "5 FIS results published for 2026/27.",
                             "races": [{"id": "fisi-52214-2027-001", "date": "2026-12-09",
                                        "placing": "4"},
                                       {"id": "fisi-52214-2027-002", "date": "2026-12-12",
                                        "placing": "7"}]}},
        "recordings": [{"date": "2026-12-10", "laps": []}, {"date": "2026-12-11", "laps": []}],
        "label": "Base list 2025",
        "profile": {"birth_year": 2009, "birth_date": "2009-03-14"},
        "months": [{"month": "2026-12"}],
        "asOf": "13 Dec 2026",
        "season": 2026,
        "sourceName": "FISI Friuli 2026-27 calendar.pdf"
    })");
}

// The dates of the recordings (with laps) and results (with a placing) in `value` after `day`.
void recordedAfter(const QJsonValue& value, const QString& day, QStringList* later) {
    // Arrays are walked element by element; objects are both tested and descended into, so
    // recordings and results are found at any depth.
    if (value.isArray()) {
        for (const auto& element : value.toArray())
            recordedAfter(element, day, later);
        return;
    }
    const QJsonObject object = value.toObject();
    const QString date = object.value("date").toString();
    // Only objects with laps or a placing count, so plans and events that carry a date are
    // ignored; ISO days compare correctly as text, e.g. "2026-12-14" > "2026-12-13".
    if ((object.contains("laps") || object.contains("placing")) && date > day)
        later->append(date);
    // Iterating an object yields its values; a scalar value becomes an empty object in the next
    // call, which ends the recursion there.
    for (const auto& member : object)
        recordedAfter(member, day, later);
}

// Every page of one season of the athlete's FISI history, through the client.
QList<QJsonObject> racesOfSeason(API& api, const QString& code, int seasonEnd) {
    QList<QJsonObject> races;
    // Both cursors are 0 for the first page, and each later request sends back the pair the
    // previous page named.
    qint64 cursor = 0;
    qint64 raceCursor = 0;
    // The loop ends only on a page without nextCursor, so a history whose last page still names a
    // cursor would never return.
    for (;;) {
        const auto page = object(
            test::await(api.data(QStringLiteral("/api/fisi?athlete=%1&season=%2&history=1&cursor=%3"
                                                "&raceCursor=%4")
                                     .arg(code)
                                     .arg(seasonEnd)
                                     .arg(cursor)
                                     .arg(raceCursor))));
        // Races are collected in page order, so the result lists the season from its first page to
        // its last.
        for (const auto& race : page.value("races").toArray())
            races.append(race.toObject());
        if (!page.contains("nextCursor"))
            return races;
        // toInteger keeps the cursors as 64-bit integers instead of rounding them through a
        // double.
        cursor = page.value("nextCursor").toInteger();
        raceCursor = page.value("nextRaceCursor").toInteger();
    }
}
} // namespace

// The demo mode is what a person trying the client meets: its session cookie, its paging and its
// writes must look like the service's.
class DemoTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StandIn> service;
    std::unique_ptr<test::DemoService> demo;

private Q_SLOTS:
    void init() {
        service = std::make_unique<test::StandIn>();
        demo = std::make_unique<test::DemoService>(fixtures(), 25);
        // The fallback is set before any client is made, so every request a test sends can reach
        // the demo.
        service->setFallback(demo->handler());
    }
    void cleanup() {
        // Drops any clock override a test installed, so the next test and its client run on the
        // real clock.
        Clock::setNowOverride({});
        // The reminder center is one shared instance, so reminders left pending here would be
        // counted by a later test.
        SystemPersonalReminderCenter::shared().removeAllPending();
    }

    void signInPagesWritesAndSignOut() {
        API api(service->origin(), false, test::StandIn::sessionConfiguration());
        // The same client is reused for the correct sign-in below, so the refused attempt must not
        // prevent a later session.
        const auto refused = test::as<APIError>(test::failureOf(
            api.data("/api/auth/sign-in/email",
                     QJsonObject{{"email", "giulia.rossi@kestrin.test"}, {"password", "wrong"}})));
        QVERIFY(refused && refused->status == 401);

        test::await(
            api.data("/api/auth/sign-in/email", QJsonObject{{"email", "valbruna.team@kestrin.test"},
                                                            {"password", "snowline-team-2026"}}));
        // Exactly one session cookie is set, and it is marked secure.
        QCOMPARE(api.cookies.size(), 1);
        QVERIFY(api.cookies.first().secure);

        QString path = QStringLiteral("/api/workspace?history=1");
        int pages = 0;
        int recordings = 0;
        QString scope;
        // Follows history.next until a page names none; every page must belong to the same user
        // and carry the same 64-character scope.
        while (!path.isEmpty()) {
            const auto page = object(test::await(api.data(path)));
            ++pages;
            QCOMPARE(page.value("userId").toString(), QString("u-valbruna"));
            const auto history = page.value("history").toObject();
            QCOMPARE(history.value("scope").toString().size(), 64);
            // The first page sets the scope, and every later page must repeat it.
            QVERIFY(scope.isEmpty() || scope == history.value("scope").toString());
            scope = history.value("scope").toString();
            for (const auto& list : page.value("recordings").toObject())
                recordings += list.toArray().size();
            // A page is complete exactly when it names no next page.
            QCOMPARE(history.value("complete").toBool(), !history.contains("next"));
            path = history.value("next").toString();
            // Members and join requests are checked on the first page only.
            if (pages == 1) {
                QCOMPARE(page.value("members").toArray().size(), 7);
                QCOMPARE(page.value("joinRequests").toArray().size(), 1);
            }
        }
        // More than two pages, so paging past the second page is exercised.
        QVERIFY(pages > 2);
        // The total is summed across all pages and every user's list under "recordings".
        QCOMPARE(recordings, 4 * 34 + 337); // the demo athlete brings two seasons of her own

        // Accepting the one join request is the test's only write; it must show up as one change
        // and raise the member count from 7 to 8 on the next read.
        test::await(api.data("/api/workspace", QJsonObject{{"action", "reviewJoin"},
                                                           {"requestId", "jr-luca"},
                                                           {"decision", "accept"}}));
        QCOMPARE(demo->changes().size(), 1);
        const auto after = object(test::await(api.data("/api/workspace?history=1")));
        QCOMPARE(after.value("members").toArray().size(), 8);

        // Sign-out empties the cookie jar, after which the same client is refused with 401.
        test::await(api.data("/api/auth/sign-out", QJsonObject{}));
        QVERIFY(api.cookies.isEmpty());
        const auto signedOut =
            test::as<APIError>(test::failureOf(api.data("/api/workspace?history=1")));
        QVERIFY(signedOut && signedOut->status == 401);
    }

    void athleteSeesOnlyOwnData() {
        API api(service->origin(), false, test::StandIn::sessionConfiguration());
        test::await(api.data("/api/auth/sign-in/email",
                             QJsonObject{{"email", "giulia.rossi@kestrin.test"},
                                         {"password", "snowline-athlete-2026"}}));
        const auto page = object(test::await(api.data("/api/workspace?history=1")));
        // Recordings are keyed by user id, and the athlete sees only her own key, a single member
        // and no joinRequests key at all.
        QCOMPARE(page.value("recordings").toObject().keys(), QStringList({"u-giulia"}));
        QCOMPARE(page.value("members").toArray().size(), 1);
        QVERIFY(!page.contains("joinRequests"));
        const auto metadata = object(test::await(api.data("/api/profile-photo?metadata=1")));
        QVERIFY(metadata.value("hasPhoto").toBool());
        // The photo bytes must decode as an image with a positive width, not merely be present.
        QVERIFY(QImage::fromData(test::await(api.data("/api/profile-photo"))).width() > 0);
    }

    // Every plan is its own team's: each account sees its team's sessions only, and another
    // club's plan is as unknown to its staff and athletes as one that was never made.
    void eachTeamSeesAndManagesItsOwnSessionsOnly() {
        // Each row signs in with a fresh client; prefix is how the ids of that team's plans begin,
        // and an empty prefix marks an account that must see no sessions.
        const struct {
            const char* email;
            const char* password;
            const char* prefix; // of the ids of the team's plans
            bool manages;
        } accounts[] = {
            {"marco.bianchi@kestrin.test", "snowline-coach-2026", "plan-", true},
            {"valbruna.team@kestrin.test", "snowline-team-2026", "plan-", true},
            {"giulia.rossi@kestrin.test", "snowline-athlete-2026", "plan-", false},
            {"stefano.zardini@tarvisio.test", "snowline-team-coach", "tplan-", true},
            {"team@tarvisio.test", "snowline-team-leader", "tplan-", true},
            {"luca.ferri@kestrin.test", "snowline-applicant-2026", "", false},
        };
        for (const auto& account : accounts) {
            API api(service->origin(), false, test::StandIn::sessionConfiguration());
            test::await(api.data("/api/auth/sign-in/email",
                                 QJsonObject{{"email", QString::fromLatin1(account.email)},
                                             {"password", QString::fromLatin1(account.password)}}));
            const auto sessions =
                object(test::await(api.data("/api/workspace"))).value("sessions").toArray();
            // `!*account.prefix` is true only for the empty prefix, so an account with a prefix
            // must see at least one session and the one without must see none.
            QVERIFY2(sessions.isEmpty() == !*account.prefix, account.email);
            for (const auto& value : sessions) {
                const auto plan = value.toObject();
                const QString id = plan.value("id").toString();
                QVERIFY2(id.startsWith(QLatin1String(account.prefix)), qPrintable(id));
                QCOMPARE(plan.value("canManage").toBool(), account.manages);
                // No plan may carry its team's id.
                QVERIFY(!plan.contains("teamId"));
            }
        }

        API tarvisio(service->origin(), false, test::StandIn::sessionConfiguration());
        test::await(tarvisio.data("/api/auth/sign-in/email",
                                  QJsonObject{{"email", "stefano.zardini@tarvisio.test"},
                                              {"password", "snowline-team-coach"}}));
        // Writes aimed at another team's plans, carrying an expectedUpdatedAt; each must be
        // refused with 404, and none may be recorded.
        const QJsonObject changes[] = {
            {{"action", "updateSession"},
             {"id", "plan-gs-1"},
             {"name", "Taken over"},
             {"expectedUpdatedAt", 1796200000000.0}},
            {{"action", "deleteSession"},
             {"id", "plan-gs-1"},
             {"expectedUpdatedAt", 1796200000000.0}},
            {{"action", "applySession"}, {"id", "plan-sl-1"}},
        };
        for (const auto& change : changes) {
            const auto refused =
                test::as<APIError>(test::failureOf(tarvisio.data("/api/workspace", change)));
            QVERIFY2(refused && refused->status == 404,
                     qPrintable(change.value("action").toString()));
        }
        // The refused writes leave the demo's change list empty.
        QVERIFY(demo->changes().isEmpty());
        API valbruna(service->origin(), false, test::StandIn::sessionConfiguration());
        test::await(valbruna.data("/api/auth/sign-in/email",
                                  QJsonObject{{"email", "marco.bianchi@kestrin.test"},
                                              {"password", "snowline-coach-2026"}}));
        const auto mine = object(test::await(valbruna.data("/api/workspace")));
        // The coach of the owning team still sees four plans, and the second of them has nothing
        // applied.
        QCOMPARE(at(mine, "sessions/#"), QStringLiteral("4"));
        QCOMPARE(at(mine, "sessions/0/name"), QStringLiteral("Giant slalom gates"));
        QCOMPARE(at(mine, "sessions/1/applied/#"), QStringLiteral("0"));
        // The check is also made in the other direction: deleting the other team's plan is refused
        // with the same 404.
        const auto theirs = test::as<APIError>(test::failureOf(
            valbruna.data("/api/workspace", QJsonObject{{"action", "deleteSession"},
                                                        {"id", "tplan-01"},
                                                        {"expectedUpdatedAt", 1796200000000.0}})));
        QVERIFY(theirs && theirs->status == 404);
    }

    // A route family answers from its own fixture, for the demo's signed-in user, and keeps
    // what it is sent; without a session the demo refuses before any family is asked.
    void routeFamiliesShareTheSessions() {
        API api(service->origin(), false, test::StandIn::sessionConfiguration());
        // Without a session the calendar route fails with 401.
        const auto signedOut = test::as<APIError>(test::failureOf(api.data("/api/calendar")));
        QVERIFY(signedOut && signedOut->status == 401);
        test::await(api.data("/api/auth/sign-in/email",
                             QJsonObject{{"email", "giulia.rossi@kestrin.test"},
                                         {"password", "snowline-athlete-2026"}}));
        const auto events =
            object(test::await(api.data("/api/calendar"))).value("events").toArray();
        QCOMPARE(events.size(), 2);
        // Deleting one of the two events must hold for later reads and also for the account
        // export.
        test::await(
            api.data("/api/calendar", QJsonObject{{"action", "delete"}, {"id", "EVT-MEET-1"}}));
        QCOMPARE(object(test::await(api.data("/api/calendar"))).value("events").toArray().size(),
                 1);
        // The account export reads the same calendar.
        const auto exported = object(test::await(
            api.data("/api/account-export", QJsonObject{{"password", "snowline-athlete-2026"}})));
        QCOMPARE(exported.value("calendar").toArray().size(), 1);
    }

    // A coach's "Find FIS record" for an athlete links that athlete's profile, not the coach's.
    void aRecordFoundForAnAthleteIsTheirs() {
        API coach(service->origin(), false, test::StandIn::sessionConfiguration());
        test::await(coach.data("/api/auth/sign-in/email",
                               QJsonObject{{"email", "stefano.zardini@tarvisio.test"},
                                           {"password", "snowline-team-coach"}}));
        // The coach asks the workspace to resolve the record for u-nina; the result is then read
        // from that athlete's own session.
        test::await(coach.data("/api/workspace",
                               QJsonObject{{"action", "resolveFis"}, {"athleteId", "u-nina"}}));
        API athlete(service->origin(), false, test::StandIn::sessionConfiguration());
        test::await(athlete.data("/api/auth/sign-in/email",
                                 QJsonObject{{"email", "nina.zanier@kestrin.test"},
                                             {"password", "snowline-link-2026"}}));
        const auto members =
            object(test::await(athlete.data("/api/workspace"))).value("members").toArray();
        QCOMPARE(members.size(), 1);
        // The athlete's single member entry must now carry the linked id.
        QCOMPARE(members.first().toObject().value("fis_id").toString(), u"6541207"_s);
    }

    // The demo moves the fixtures to the week it starts in: whole weeks, so that weekdays and
    // times of day (in an event's own zone) stay; seasons with the season of the start.
    void fixtureDatesMoveToTheStart_data() {
        // Each row moves datedDocument to a start and reads one path of the result as text.
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // 2027-12-16 is a Thursday; the plan date 2026-12-18 → 2027-12-24 and updatedAt
        // 1796200000000 → 1828254400000 (a difference of 32054400000 ms) both show a shift of 371
        // days, which is 53 whole weeks.
        const QDateTime yearLater(QDate(2027, 12, 16), QTime(12, 0), Qt::UTC); // a Thursday
        // Also a Thursday. The event at 17:30Z is 18:30 in Rome in winter and stays 18:30 local in
        // June, which is 16:30Z; the event without a zone keeps 17:30Z.
        const QDateTime summer(QDate(2027, 6, 17), QTime(12, 0), Qt::UTC);
        // Before the fixtures, the dates move back: 2026-12-18 → 2026-11-27 is −21 days. Of the
        // races on 2026-12-09 and 2026-12-12, only the one landing on 2026-11-18 is not after
        // 2026-11-20.
        const QDateTime before(QDate(2026, 11, 20), QTime(12, 0), Qt::UTC);
        // With yearLater, fetchedAt 2026-12-14 would land on 2027-12-20, after the start, so it is
        // held at the start. The recordings of 2026-12-10 and 2026-12-11 land on 2027-12-16 and
        // 2027-12-17, and only the first, on the start's day, is kept.
        const struct {
            const char* name;
            QDateTime start;
            const char* path;
            const char* expected;
        } rows[] = {
            {"a plan keeps its weekday", yearLater, "plan/date", "2027-12-24"},
            {"and its time", yearLater, "plan/time", "09:00"},
            {"a change made before", yearLater, "plan/updatedAt", "1828254400000"},
            {"an event keeps its hour", yearLater, "event/startsAt", "2027-12-23T17:30:00.000Z"},
            {"an all-day event", yearLater, "event/allDay", "2028-01-16"},
            {"fetched no later than the start", yearLater, "fetchedAt", "2027-12-16T12:00:00Z"},
            {"seasons", yearLater, "results/2028/seasons/1", "2028"},
            {"a season in a text", yearLater, "results/2028/coverage",
             "5 FIS results published for 2027/28."},
            {"a season in a file name", yearLater, "sourceName",
             "FISI Friuli 2027-28 calendar.pdf"},
            {"a base list", yearLater, "label", "Base list 2026"},
            {"a season number", yearLater, "season", "2027"},
            {"a birth year", yearLater, "profile/birth_year", "2010"},
            {"a birthday", yearLater, "profile/birth_date", "2010-03-14"},
            {"a month", yearLater, "months/0/month", "2027-12"},
            {"a written day", yearLater, "asOf", "19 Dec 2027"},
            {"results up to the start's day", yearLater, "results/2028/races/#", "1"},
            {"their ids stay", yearLater, "results/2028/races/0/id", "fisi-52214-2027-001"},
            {"recordings up to the start's day", yearLater, "recordings/#", "1"},
            {"the last on the start's day", yearLater, "recordings/0/date", "2027-12-16"},
            {"summer: the hour in the event's zone", summer, "event/startsAt",
             "2027-06-24T16:30:00.000Z"},
            {"summer: the hour without a zone", summer, "utcEvent/startsAt",
             "2027-06-24T17:30:00.000Z"},
            {"summer: the same season", summer, "results/2027/seasons/1", "2027"},
            {"summer: a month", summer, "months/0/month", "2027-06"},
            {"before: a plan", before, "plan/date", "2026-11-27"},
            {"before: results", before, "results/2027/races/#", "1"},
            {"as written: a plan", QDateTime(), "plan/date", "2026-12-18"},
            {"as written: fetched", QDateTime(), "fetchedAt", "2026-12-14T06:30:00Z"},
            {"as written: results", QDateTime(), "results/2027/races/#", "2"},
        };
        // Rows with an invalid QDateTime expect the document as written, including both races.
        for (const auto& row : rows)
            QTest::newRow(row.name)
                << row.start << QString::fromLatin1(row.path) << QString::fromLatin1(row.expected);
    }
    void fixtureDatesMoveToTheStart() {
        QFETCH(QDateTime, start);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // moved() takes the whole document, so each row also shows that the other dated forms do
        // not disturb the one being read.
        QCOMPARE(at(test::DemoDates(start).moved(datedDocument()), path), expected);
    }

    // A start chosen by its day keeps the time of day it is now, also on the day of a clock
    // change: a time the spring change skips is read as the clock goes on, never as no start
    // (which would serve the fixtures unmoved).
    void aStartDayKeepsTheTimeOfDayAcrossAClockChange_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("start");
        // Every row but the last is in Rome, where the spring change on 2027-03-28 skips
        // 02:00–03:00 and the autumn change repeats 02:00–03:00.
        const QTimeZone rome("Europe/Rome");
        const QDate spring(2027, 3, 28);
        const QDate autumn(2027, 10, 31);
        // A now inside the skipped hour moves forward by that hour (02:30 → 03:30), and a time
        // outside it is kept. The last row uses a zone whose clock skips midnight on the chosen
        // day, so 00:30 becomes 01:30.
        const struct {
            const char* name;
            QDateTime now;
            QDate day;
            const char* start;
        } rows[] = {
            {"an ordinary day", QDateTime(QDate(2027, 1, 20), QTime(10, 15), rome),
             QDate(2027, 1, 15), "2027-01-15T10:15:00"},
            {"spring: before the change", QDateTime(QDate(2027, 3, 20), QTime(1, 59), rome), spring,
             "2027-03-28T01:59:00"},
            {"spring: 02:00", QDateTime(QDate(2027, 3, 20), QTime(2, 0), rome), spring,
             "2027-03-28T03:00:00"},
            {"spring: 02:30", QDateTime(QDate(2027, 3, 20), QTime(2, 30), rome), spring,
             "2027-03-28T03:30:00"},
            {"spring: 02:59", QDateTime(QDate(2027, 3, 20), QTime(2, 59, 59), rome), spring,
             "2027-03-28T03:59:59"},
            {"spring: 03:00", QDateTime(QDate(2027, 3, 20), QTime(3, 0), rome), spring,
             "2027-03-28T03:00:00"},
            {"autumn: the hour that comes twice",
             QDateTime(QDate(2027, 10, 20), QTime(2, 30), rome), autumn, "2027-10-31T02:30:00"},
            {"a midnight the clock skips",
             QDateTime(QDate(2026, 9, 1), QTime(0, 30), QTimeZone("America/Santiago")),
             QDate(2026, 9, 6), "2026-09-06T01:30:00"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.now << row.day << QString::fromLatin1(row.start);
    }
    void aStartDayKeepsTheTimeOfDayAcrossAClockChange() {
        QFETCH(QDateTime, now);
        QFETCH(QDate, day);
        QFETCH(QString, start);
        // startOn joins the chosen day with now's time of day; the result must be valid even when
        // that time does not exist on that day.
        const QDateTime chosen = test::DemoDates::startOn(day, now);
        QVERIFY(chosen.isValid());
        // As the clock on the wall reads it (which of an hour that comes twice is Qt's choice).
        QCOMPARE(chosen.date().toString(Qt::ISODate) + u'T' + chosen.time().toString(Qt::ISODate),
                 start);
        // The chosen start must count as started, and the fixture week must map onto the Monday of
        // the chosen day. For 2027-01-15, a Friday, 1 − 5 = −4 days gives 2027-01-11.
        const test::DemoDates dates(chosen);
        QVERIFY(dates.started());
        QCOMPARE(dates.day(test::DemoDates::fixtureWeek()), day.addDays(1 - day.dayOfWeek()));
    }

    // Started on any day, the race results the demo keeps by season are each filed under the
    // season their own date falls in (July to June, named by its end year), none is lost but
    // those after the start, and a line that counts a season's results counts the ones it holds.
    void raceResultsKeepToTheirSeasons_data() {
        QTest::addColumn<QDateTime>("start");
        // The days include the edges of a season (30 June and 1 July), spring dates near the clock
        // change, a start before the fixtures and one years after them.
        for (const auto& day :
             {QDate(2026, 11, 20), QDate(2027, 1, 14), QDate(2027, 3, 25), QDate(2027, 4, 20),
              QDate(2027, 5, 12), QDate(2027, 6, 30), QDate(2027, 7, 1), QDate(2027, 8, 20),
              QDate(2027, 9, 15), QDate(2027, 12, 16), QDate(2029, 6, 1)})
            QTest::newRow(qPrintable(day.toString(Qt::ISODate)))
                << QDateTime(day, QTime(9, 0), QTimeZone::utc());
    }
    void raceResultsKeepToTheirSeasons() {
        QFETCH(QDateTime, start);
        QFile file(test::fixture(QStringLiteral("federation.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject written = QJsonDocument::fromJson(file.readAll()).object();
        const test::DemoDates dates(start);
        const QJsonObject moved = dates.moved(written);
        // The races of every season of every athlete, with the season they are kept under.
        const auto racesOf = [](const QJsonObject& document) {
            QList<std::pair<int, QJsonObject>> found;
            const auto take = [&found](int season, const QJsonObject& held) {
                for (const auto& race : held.value("races").toArray())
                    found.append({season, race.toObject()});
            };
            for (const auto& athlete : document.value("fis").toObject()) {
                const auto results = athlete.toObject().value("results").toObject();
                for (auto it = results.begin(); it != results.end(); ++it)
                    take(it.key().toInt(), it.value().toObject());
            }
            for (const auto& athlete : document.value("fisi").toObject()) {
                const auto seasons = athlete.toObject();
                for (auto it = seasons.begin(); it != seasons.end(); ++it) {
                    for (const auto& page : it.value().toArray())
                        take(it.key().toInt(), page.toObject());
                }
            }
            return found;
        };
        // Every written race must already sit under season(date) + 1, the end year used as the
        // key. After moving, the expected count is the written races whose moved day is not after
        // the start.
        qsizetype expected = 0;
        for (const auto& [season, race] : racesOf(written)) {
            const QString date = race.value("date").toString();
            QCOMPARE(kestrin::season(date) + 1, season);
            if (!dates.afterStart(dates.day(QDate::fromString(date, Qt::ISODate))))
                ++expected;
        }
        const auto kept = racesOf(moved);
        // The count check catches races that were lost or duplicated, not only ones that were
        // filed wrongly.
        QCOMPARE(kept.size(), expected);
        for (const auto& [season, race] : kept) {
            const QString date = race.value("date").toString();
            QVERIFY2(kestrin::season(date) + 1 == season,
                     qPrintable(date + u" kept under "_s + QString::number(season)));
        }
        // Each season's coverage text must begin with its race count and a space, e.g. "5 " for
        // five races, so the count must follow any trimming.
        for (const auto& athlete : moved.value("fis").toObject()) {
            for (const auto& value : athlete.toObject().value("results").toObject()) {
                const auto coverage = value.toObject().value("coverage").toString();
                const auto races = value.toObject().value("races").toArray();
                QVERIFY2(coverage.startsWith(QString::number(races.size()) + u' '),
                         qPrintable(coverage));
            }
        }
        // The pages of a season still lead from the first to the last.
        for (const auto& athlete : moved.value("fisi").toObject()) {
            const auto seasons = athlete.toObject();
            for (auto it = seasons.begin(); it != seasons.end(); ++it) {
                const auto pages = it.value().toArray();
                QVERIFY(!pages.isEmpty());
                // The first page of every season still starts both cursors at 0 and the last names
                // no next cursor, so a paging loop like racesOfSeason still ends.
                QCOMPARE(pages.first().toObject().value("cursor").toInteger(), 0);
                QCOMPARE(pages.first().toObject().value("raceCursor").toInteger(), 0);
                QVERIFY(!pages.last().toObject().contains("nextCursor"));
            }
        }
    }

    // The athlete's current week shows training on whatever day the demo starts, from the first
    // minutes of a Monday on.
    void theAthletesWeekIsLiveOnAnyDay_data() {
        QTest::addColumn<QDateTime>("start");
        const QTimeZone rome("Europe/Rome");
        // Each day from Monday 2027-05-10 to the Sunday, at 00:05 local time.
        for (int offset = 0; offset < 7; ++offset) {
            const QDate day = QDate(2027, 5, 10).addDays(offset); // from a Monday
            QTest::newRow(qPrintable(day.toString(u"dddd"_s))) << QDateTime(day, QTime(0, 5), rome);
        }
        QTest::newRow("the fixtures' own Monday")
            << QDateTime(test::DemoDates::fixtureWeek(), QTime(7, 0), rome);
        QTest::newRow("a Tuesday a year on") << QDateTime(QDate(2027, 12, 14), QTime(23, 0), rome);
    }
    void theAthletesWeekIsLiveOnAnyDay() {
        QFETCH(QDateTime, start);
        QFile file(test::fixture(QStringLiteral("athlete.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto moved =
            test::DemoDates(start).moved(QJsonDocument::fromJson(file.readAll()).object());
        // dayOfWeek runs 1 (Monday) to 7, so 1 − dayOfWeek steps back to the Monday of the start's
        // week.
        const QDate monday = start.date().addDays(1 - start.date().dayOfWeek());
        int thisWeek = 0;
        for (const auto& value : moved.value("recordings").toObject().value("u-giulia").toArray()) {
            const QDate day =
                QDate::fromString(value.toObject().value("date").toString(), Qt::ISODate);
            // Nothing may be recorded after the start's day, and at least one recording must fall
            // from the Monday on. On a Monday at 00:05, only a recording dated that same Monday
            // counts.
            QVERIFY(day <= start.date());
            if (day >= monday)
                ++thisWeek;
        }
        QVERIFY(thisWeek > 0);
    }

    // The fixtures record nothing after the Sunday of their week: no training, no race result
    // in the days they show ahead.
    void theFixturesRecordNothingAhead() {
        const QStringList files = QDir(test::fixturesDir()).entryList({QStringLiteral("*.json")});
        // Requires more than five JSON files, so an empty or wrong fixtures directory cannot pass
        // by finding nothing.
        QVERIFY(files.size() > 5);
        for (const auto& name : files) {
            QFile file(test::fixture(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QStringList later;
            recordedAfter(QJsonDocument::fromJson(file.readAll()).object(),
                          QStringLiteral("2026-12-13"), &later);
            QVERIFY2(later.isEmpty(), qPrintable(name + u": "_s + later.join(u", "_s)));
        }
    }

    // Started as if a year after the fixtures' week, the demo shows its own week: the athlete
    // trained in it up to that day; sessions and reminders lie ahead, for the coach too; the
    // season's race results lie behind. The client signs in on the real clock (its cookies'
    // lifetimes count on it) and what it loaded is read on the demo's day.
    void aDemoStartedAYearLaterIsCurrent() {
        // The same Thursday as yearLater above, 53 weeks after the fixtures' week.
        const QDateTime start(QDate(2027, 12, 16), QTime(12, 0), Qt::UTC);
        const QString today = dayString(start);
        test::NotificationPeer peer(test::sessionBusAddress());
        QVERIFY(peer.start());
        // The store fixture serves the demo moved to the start, through its own client and store.
        test::StoreFixture fixture(25, test::DemoDates(start));
        for (const auto& account : {test::athlete, test::coach}) {
            // Reset on every pass, because the previous account's pass left the clock at the
            // start.
            Clock::setNowOverride({});
            fixture.signIn(account);
            const Workspace workspace = *fixture.store->workspace();
            const auto events = test::await(listPersonalEvents(*fixture.api)).events;
            // Only the athlete's history is paged; 2028 is the season ending in 2028, the one
            // containing the start.
            const auto races = account.userId == test::athlete.userId
                                   ? racesOfSeason(*fixture.api, QStringLiteral("FISI-52214"), 2028)
                                   : QList<QJsonObject>();
            const auto insights =
                object(test::await(fixture.api->data(QStringLiteral("/api/insights"))));

            // From here on, the workspace and the reminder scheduling read the start as now.
            Clock::setNowOverride([start] { return start; });
            QVERIFY2(!workspace.upcoming().isEmpty(), qPrintable(account.email));
            auto& center = SystemPersonalReminderCenter::shared();
            // Emptied first, so the pending identifiers checked next come from this account's
            // events only.
            center.removeAllPending();
            test::await(schedulePersonalReminders(events, nullptr, {}));
            QVERIFY2(!center.pendingIdentifiers().isEmpty(), qPrintable(account.email));
            // The coach is checked only for upcoming sessions and reminders.
            if (account.userId != test::athlete.userId)
                continue;
            const auto records = workspace.allRecords();
            QVERIFY(!TrainingWeek(weekDays(0, start), records).records().isEmpty());
            for (const auto& record : records)
                QVERIFY2(record.date <= today, qPrintable(record.date));
            QVERIFY(races.size() > 1);
            for (const auto& race : races) {
                const QString date = race.value("date").toString();
                // Each race must fall between 2027-07-01, where that season begins, and the
                // start's day.
                QVERIFY2(date <= today && date >= QStringLiteral("2027-07-01"), qPrintable(date));
            }
            // Recorded through the start's day, not the Sunday of its week.
            QCOMPARE(insights.value("asOf").toString(), u"16 Dec 2027"_s);
        }
    }

    // The comparison answers with the chosen athletes' own names.
    void theComparisonNamesTheChosenAthletes() {
        API api(service->origin(), false, test::StandIn::sessionConfiguration());
        test::await(
            api.data("/api/auth/sign-in/email", QJsonObject{{"email", "marco.bianchi@kestrin.test"},
                                                            {"password", "snowline-coach-2026"}}));
        const auto page = object(test::await(
            api.data("/api/performance-comparison?season=2026&athletes=u-giulia,u-elena")));
        // Both parts must list their rows in the same fixed order, which differs from the order of
        // ids in the query.
        for (const char* part : {"training", "racing"}) {
            QStringList names;
            for (const auto& row : page.value(part).toObject().value("rows").toArray())
                names.append(row.toObject().value("name").toString());
            QCOMPARE(names, (QStringList{"Elena Moretti", "Giulia Rossi"}));
        }
    }

    // Two starts of the demo program show the same figures: the generated athletes' seasons
    // and the portrait do not follow the order in which a process happens to walk its tables.
    void twoStartsShowTheSameFigures() {
        const QString program = test::buildDir() + QStringLiteral("/tests/kestrin-standin");
        QStringList seen;
        for (int start = 0; start < 2; ++start) {
            QProcess demoProgram;
            // Port 0 asks the system for a free port; the one chosen is read back from the
            // program's first line of output.
            demoProgram.start(program, {QStringLiteral("--port"), QStringLiteral("0"),
                                        QStringLiteral("--as-written")});
            QVERIFY(demoProgram.waitForStarted(test::watchdogMs));
            QVERIFY(test::waitUntil([&] { return demoProgram.canReadLine(); }));
            // The origin is the last space-separated word of that first line.
            const QUrl origin(
                QString::fromUtf8(demoProgram.readLine()).trimmed().section(u' ', -1));
            QVERIFY(origin.port() > 0);
            API api(origin, false, test::StandIn::sessionConfiguration());
            test::await(api.data("/api/auth/sign-in/email",
                                 QJsonObject{{"email", "marco.bianchi@kestrin.test"},
                                             {"password", "snowline-coach-2026"}}));
            QJsonObject recordings;
            // Merges every page's lists by user key, appending in page order, so two runs are
            // compared over the whole history.
            for (QString path = QStringLiteral("/api/workspace?history=1"); !path.isEmpty();) {
                const auto page = object(test::await(api.data(path)));
                const auto lists = page.value("recordings").toObject();
                for (auto it = lists.begin(); it != lists.end(); ++it) {
                    QJsonArray list = recordings.value(it.key()).toArray();
                    for (const auto& recording : it.value().toArray())
                        list.append(recording);
                    recordings.insert(it.key(), list);
                }
                path = page.value("history").toObject().value("next").toString();
            }
            // The coach's history holds lists for five users.
            QCOMPARE(recordings.size(), 5);
            test::await(api.data("/api/auth/sign-in/email",
                                 QJsonObject{{"email", "giulia.rossi@kestrin.test"},
                                             {"password", "snowline-athlete-2026"}}));
            const auto portrait = object(test::await(api.data("/api/profile-photo?metadata=1")));
            // The compact JSON of all recordings plus the portrait's version is compared between
            // runs. QJsonObject keeps its keys sorted, so only the contents and the order within
            // lists can differ.
            seen.append(
                QString::fromUtf8(QJsonDocument(recordings).toJson(QJsonDocument::Compact)) +
                portrait.value("version").toString());
            // Killed and waited for, so the second run starts after the first has gone.
            demoProgram.kill();
            QVERIFY(demoProgram.waitForFinished(test::watchdogMs));
        }
        QVERIFY2(seen.first() == seen.last(), "a second start shows other figures");
    }

    // The demo program, as the run command starts it, twice on one port: the second one ends
    // with a message and leaves the first the port alone.
    void aTakenPortIsAnError() {
        const QString program = test::buildDir() + QStringLiteral("/tests/kestrin-standin");
        QProcess first;
        first.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(first.waitForStarted(test::watchdogMs));
        QVERIFY(test::waitUntil([&] { return first.canReadLine(); }));
        const QString ready = QString::fromUtf8(first.readLine()).trimmed();
        const QUrl origin(ready.section(u' ', -1));
        QVERIFY2(origin.port() > 0, qPrintable(ready));
        QVERIFY_THROWS_EXCEPTION(test::PortTaken,
                                 test::StandIn(static_cast<quint16>(origin.port())));

        QProcess second;
        second.start(program, {QStringLiteral("--port"), QString::number(origin.port())});
        // The second program must end on its own, normally, with exit code 3, nothing on stdout
        // and the port named on stderr.
        QVERIFY(second.waitForFinished(test::watchdogMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QVERIFY(second.readAllStandardError().contains(
            QStringLiteral("port %1 on 127.0.0.1 is taken").arg(origin.port()).toUtf8()));

        // Every connection reaches the first one: a session it made holds.
        API api(origin, false, test::StandIn::sessionConfiguration());
        // Eight sign-ins in a row, each followed by a workspace read that must answer as the
        // signed-in athlete, so every connection was served by the first program.
        for (int i = 0; i < 8; ++i) {
            test::await(api.data("/api/auth/sign-in/email",
                                 QJsonObject{{"email", "giulia.rossi@kestrin.test"},
                                             {"password", "snowline-athlete-2026"}}));
            QCOMPARE(object(test::await(api.data("/api/workspace"))).value("userId").toString(),
                     QStringLiteral("u-giulia"));
        }
        first.kill();
        QVERIFY(first.waitForFinished(test::watchdogMs));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(DemoTest)
#include "tst_demo.moc"
