#include "DemoService.h"
#include "StandIn.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "client/API.h"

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

QTEST_GUILESS_MAIN(DemoTest)
#include "tst_demo.moc"
