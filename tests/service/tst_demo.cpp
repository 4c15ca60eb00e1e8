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
QString fixtures() {
    return kestrin::test::fixture(QStringLiteral("demo.json"));
}

QJsonObject object(const QByteArray& bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

// The value at a path of keys and indices ("results/2027/races/0/date"), as text; "#" at the end
// counts the elements of an array.
QString at(const QJsonObject& document, const QString& path) {
    QJsonValue value = document;
    for (const auto& step : path.split(u'/')) {
        if (step == u"#")
            return QString::number(value.toArray().size());
        bool index = false;
        const int position = step.toInt(&index);
        value =
            index && value.isArray() ? value.toArray().at(position) : value.toObject().value(step);
    }
    return value.isDouble() ? QString::number(value.toDouble(), 'f', 0) : value.toString();
}

// Something of every kind the fixtures date, as they write it.
QJsonObject datedDocument() {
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
    if (value.isArray()) {
        for (const auto& element : value.toArray())
            recordedAfter(element, day, later);
        return;
    }
    const QJsonObject object = value.toObject();
    const QString date = object.value("date").toString();
    if ((object.contains("laps") || object.contains("placing")) && date > day)
        later->append(date);
    for (const auto& member : object)
        recordedAfter(member, day, later);
}

// Every page of one season of the athlete's FISI history, through the client.
QList<QJsonObject> racesOfSeason(API& api, const QString& code, int seasonEnd) {
    QList<QJsonObject> races;
    qint64 cursor = 0;
    qint64 raceCursor = 0;
    for (;;) {
        const auto page = object(
            test::await(api.data(QStringLiteral("/api/fisi?athlete=%1&season=%2&history=1&cursor=%3"
                                                "&raceCursor=%4")
                                     .arg(code)
                                     .arg(seasonEnd)
                                     .arg(cursor)
                                     .arg(raceCursor))));
        for (const auto& race : page.value("races").toArray())
            races.append(race.toObject());
        if (!page.contains("nextCursor"))
            return races;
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
        service->setFallback(demo->handler());
    }
    void cleanup() {
        Clock::setNowOverride({});
        SystemPersonalReminderCenter::shared().removeAllPending();
    }

    void signInPagesWritesAndSignOut() {
        API api(service->origin(), false, test::StandIn::sessionConfiguration());
        const auto refused = test::as<APIError>(test::failureOf(
            api.data("/api/auth/sign-in/email",
                     QJsonObject{{"email", "giulia.rossi@kestrin.test"}, {"password", "wrong"}})));
        QVERIFY(refused && refused->status == 401);

        test::await(
            api.data("/api/auth/sign-in/email", QJsonObject{{"email", "valbruna.team@kestrin.test"},
                                                            {"password", "snowline-team-2026"}}));
        QCOMPARE(api.cookies.size(), 1);
        QVERIFY(api.cookies.first().secure);

        QString path = QStringLiteral("/api/workspace?history=1");
        int pages = 0;
        int recordings = 0;
        QString scope;
        while (!path.isEmpty()) {
            const auto page = object(test::await(api.data(path)));
            ++pages;
            QCOMPARE(page.value("userId").toString(), QString("u-valbruna"));
            const auto history = page.value("history").toObject();
            QCOMPARE(history.value("scope").toString().size(), 64);
            QVERIFY(scope.isEmpty() || scope == history.value("scope").toString());
            scope = history.value("scope").toString();
            for (const auto& list : page.value("recordings").toObject())
                recordings += list.toArray().size();
            QCOMPARE(history.value("complete").toBool(), !history.contains("next"));
            path = history.value("next").toString();
            if (pages == 1) {
                QCOMPARE(page.value("members").toArray().size(), 7);
                QCOMPARE(page.value("joinRequests").toArray().size(), 1);
            }
        }
        QVERIFY(pages > 2);
        QCOMPARE(recordings, 4 * 34 + 335); // the demo athlete brings two seasons of her own

        test::await(api.data("/api/workspace", QJsonObject{{"action", "reviewJoin"},
                                                           {"requestId", "jr-luca"},
                                                           {"decision", "accept"}}));
        QCOMPARE(demo->changes().size(), 1);
        const auto after = object(test::await(api.data("/api/workspace?history=1")));
        QCOMPARE(after.value("members").toArray().size(), 8);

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
        QCOMPARE(page.value("recordings").toObject().keys(), QStringList({"u-giulia"}));
        QCOMPARE(page.value("members").toArray().size(), 1);
        QVERIFY(!page.contains("joinRequests"));
        const auto metadata = object(test::await(api.data("/api/profile-photo?metadata=1")));
        QVERIFY(metadata.value("hasPhoto").toBool());
        QVERIFY(QImage::fromData(test::await(api.data("/api/profile-photo"))).width() > 0);
    }

    // A route family answers from its own fixture, for the demo's signed-in user, and keeps
    // what it is sent; without a session the demo refuses before any family is asked.
    void routeFamiliesShareTheSessions() {
        API api(service->origin(), false, test::StandIn::sessionConfiguration());
        const auto signedOut = test::as<APIError>(test::failureOf(api.data("/api/calendar")));
        QVERIFY(signedOut && signedOut->status == 401);
        test::await(api.data("/api/auth/sign-in/email",
                             QJsonObject{{"email", "giulia.rossi@kestrin.test"},
                                         {"password", "snowline-athlete-2026"}}));
        const auto events =
            object(test::await(api.data("/api/calendar"))).value("events").toArray();
        QCOMPARE(events.size(), 2);
        test::await(
            api.data("/api/calendar", QJsonObject{{"action", "delete"}, {"id", "EVT-MEET-1"}}));
        QCOMPARE(object(test::await(api.data("/api/calendar"))).value("events").toArray().size(),
                 1);
        // The account export reads the same calendar.
        const auto exported = object(test::await(
            api.data("/api/account-export", QJsonObject{{"password", "snowline-athlete-2026"}})));
        QCOMPARE(exported.value("calendar").toArray().size(), 1);
    }

    // The demo moves the fixtures to the week it starts in: whole weeks, so that weekdays and
    // times of day (in an event's own zone) stay; seasons with the season of the start.
    void fixtureDatesMoveToTheStart_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QDateTime yearLater(QDate(2027, 12, 16), QTime(12, 0), Qt::UTC); // a Thursday
        const QDateTime summer(QDate(2027, 6, 17), QTime(12, 0), Qt::UTC);
        const QDateTime before(QDate(2026, 11, 20), QTime(12, 0), Qt::UTC);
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
        for (const auto& row : rows)
            QTest::newRow(row.name)
                << row.start << QString::fromLatin1(row.path) << QString::fromLatin1(row.expected);
    }
    void fixtureDatesMoveToTheStart() {
        QFETCH(QDateTime, start);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(at(test::DemoDates(start).moved(datedDocument()), path), expected);
    }

    // The fixtures record nothing after the Sunday of their week: no training, no race result
    // in the days they show ahead.
    void theFixturesRecordNothingAhead() {
        const QStringList files = QDir(test::fixturesDir()).entryList({QStringLiteral("*.json")});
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
        const QDateTime start(QDate(2027, 12, 16), QTime(12, 0), Qt::UTC);
        const QString today = dayString(start);
        test::NotificationPeer peer(test::sessionBusAddress());
        QVERIFY(peer.start());
        test::StoreFixture fixture(25, test::DemoDates(start));
        for (const auto& account : {test::athlete, test::coach}) {
            Clock::setNowOverride({});
            fixture.signIn(account);
            const Workspace workspace = *fixture.store->workspace();
            const auto events = test::await(listPersonalEvents(*fixture.api)).events;
            const auto races = account.userId == test::athlete.userId
                                   ? racesOfSeason(*fixture.api, QStringLiteral("FISI-52214"), 2028)
                                   : QList<QJsonObject>();
            const auto insights =
                object(test::await(fixture.api->data(QStringLiteral("/api/insights"))));

            Clock::setNowOverride([start] { return start; });
            QVERIFY2(!workspace.upcoming().isEmpty(), qPrintable(account.email));
            auto& center = SystemPersonalReminderCenter::shared();
            center.removeAllPending();
            test::await(schedulePersonalReminders(events, nullptr, {}));
            QVERIFY2(!center.pendingIdentifiers().isEmpty(), qPrintable(account.email));
            if (account.userId != test::athlete.userId)
                continue;
            const auto records = workspace.allRecords();
            QVERIFY(!TrainingWeek(weekDays(0, start), records).records().isEmpty());
            for (const auto& record : records)
                QVERIFY2(record.date <= today, qPrintable(record.date));
            QVERIFY(races.size() > 1);
            for (const auto& race : races) {
                const QString date = race.value("date").toString();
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
        for (const char* part : {"training", "racing"}) {
            QStringList names;
            for (const auto& row : page.value(part).toObject().value("rows").toArray())
                names.append(row.toObject().value("name").toString());
            QCOMPARE(names, (QStringList{"Elena Moretti", "Giulia Rossi"}));
        }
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
        QVERIFY(second.waitForFinished(test::watchdogMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QVERIFY(second.readAllStandardError().contains(
            QStringLiteral("port %1 on 127.0.0.1 is taken").arg(origin.port()).toUtf8()));

        // Every connection reaches the first one: a session it made holds.
        API api(origin, false, test::StandIn::sessionConfiguration());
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
