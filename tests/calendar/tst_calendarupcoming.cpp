#include "CalendarTestSupport.h"
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/UpcomingCalendarView.h"
#include "calendar/controller/UpcomingCalendarController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QLabel>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

const QDateTime upcomingNow(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc());

PersonalEvent at(const QString& id, const QString& startsAt, const QString& endsAt,
                 bool allDay = false) {
    PersonalEvent event;
    event.id = id;
    event.title = id;
    event.startsAt = startsAt;
    event.endsAt = endsAt;
    event.allDay = allDay;
    event.timeZone = u"Europe/Rome"_s;
    event.kind = u"personal"_s;
    return event;
}

QStringList ids(const QList<PersonalEvent>& events) {
    QStringList list;
    for (const auto& event : events)
        list.append(event.id);
    return list;
}

QJsonObject upcomingJson(const QString& id, const QString& startsAt, const QString& endsAt) {
    return {{"id", id},           {"title", id},     {"startsAt", startsAt},
            {"endsAt", endsAt},   {"allDay", false}, {"timeZone", "Europe/Rome"},
            {"kind", "personal"}, {"location", ""},  {"notes", ""},
            {"updatedAt", 0}};
}

QStringList shownRows(QWidget* card) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList list;
    for (auto* row : card->findChildren<QWidget*>(QRegularExpression(u"^upcoming-event-[A-Z]"_s)))
        list.append(row->objectName().mid(15));
    return list;
}

} // namespace

class CalendarUpcomingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Rome");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void cleanup() { Clock::setNowOverride({}); }

    void theNextThreeByStart_data() {
        QTest::addColumn<QList<PersonalEvent>>("events");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("ended a minute ago, and one still running")
            << QList<PersonalEvent>{at("ENDED", "2026-12-14T07:00:00.000Z",
                                       "2026-12-14T08:59:00.000Z"),
                                    at("RUNNING", "2026-12-13T09:00:00.000Z",
                                       "2026-12-15T09:00:00.000Z")}
            << QStringList{"RUNNING"};
        QTest::newRow("an unreadable end never, an unreadable start first")
            << QList<PersonalEvent>{at("LATER", "2026-12-20T09:00:00.000Z",
                                       "2026-12-20T10:00:00.000Z"),
                                    at("NO-END", "2026-12-15T09:00:00.000Z", "soon"),
                                    at("NO-START", "2026-12-15", "2026-12-16T10:00:00.000Z")}
            << QStringList{"NO-START", "LATER"};
        QTest::newRow("three of five, equal starts in the service's order")
            << QList<PersonalEvent>{at("E", "2026-12-30T09:00:00.000Z", "2026-12-30T10:00:00.000Z"),
                                    at("B1", "2026-12-16T09:00:00.000Z",
                                       "2026-12-16T10:00:00.000Z"),
                                    at("D", "2026-12-28T09:00:00.000Z", "2026-12-28T10:00:00.000Z"),
                                    at("B2", "2026-12-16T09:00:00.000Z",
                                       "2026-12-16T11:00:00.000Z"),
                                    at("A", "2026-12-15", "2026-12-16", true)}
            << QStringList{"A", "B1", "B2"};
    }
    void theNextThreeByStart() {
        QFETCH(QList<PersonalEvent>, events);
        QFETCH(QStringList, chosen);
        QCOMPARE(ids(upcomingCalendarEvents(events, upcomingNow)), chosen);
    }

    void theCardLoadsOnShowAndOnEveryRefresh() {
        Clock::setNowOverride([] { return upcomingNow; });
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        AppLanguage::selection().setCode(u"en"_s);
        fixture.service.clearRequests();
        QWidget window;
        auto* card = new UpcomingCalendarView(fixture.store.get(), &window);
        window.resize(520, 400);
        QVERIFY(fixture.service.requests("GET", "/api/calendar").isEmpty()); // not shown yet
        window.show();
        QVERIFY(test::eventually([&] { return shownRows(card).size() == 2; }));
        QCOMPARE(shownRows(card), (QStringList{u"EVT-MEET-1"_s, u"EVT-RACE-1"_s}));
        // An all-day event shows its day; a timed one its date and time, in the language.
        auto* race = card->findChild<QWidget*>(u"upcoming-event-EVT-RACE-1"_s);
        QCOMPARE(race->findChild<QLabel*>(u"upcoming-event-time"_s)->text(), u"10 Jan 2027"_s);
        auto* meeting = card->findChild<QWidget*>(u"upcoming-event-EVT-MEET-1"_s);
        QCOMPARE(meeting->findChild<QLabel*>(u"upcoming-event-time"_s)->text(),
                 u"17 Dec 2026, 18:30"_s);
        QCOMPARE(fixture.service.requests("GET", "/api/calendar").size(), 1);

        // A refresh with a new time loads again, and the answer replaces the list.
        fixture.service.on(
            "GET", "/api/calendar",
            test::Reply::json(QJsonObject{
                {"events", QJsonArray{upcomingJson(u"NEW"_s, u"2026-12-15T09:00:00.000Z"_s,
                                                   u"2026-12-15T10:00:00.000Z"_s)}}}));
        Clock::setNowOverride([] { return upcomingNow.addSecs(120); });
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return shownRows(card) == QStringList{u"NEW"_s}; }));

        // A failure replaces the list with the fixed text.
        fixture.service.reset();
        fixture.service.on("GET", "/api/calendar",
                           test::Reply::json(QJsonObject{{"error", "Down"}}, 500));
        Clock::setNowOverride([] { return upcomingNow.addSecs(240); });
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return test::shows(card, u"upcoming-error"_s); }));
        QVERIFY(!test::shows(card, u"upcoming-event-NEW"_s));

        test::click(card, u"upcoming-open-calendar"_s);
        QCOMPARE(fixture.store->selection(), u"Calendar"_s);
    }

    // An answer that arrives after the account changed is neither shown nor scheduled, and a
    // late failure of that account shows nothing either.
    void answersOfAnotherAccountAreDropped() {
        Clock::setNowOverride([] { return upcomingNow; });
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        AppLanguage::selection().setCode(u"en"_s);
        for (const int status : {200, 500}) {
            auto reply =
                status == 200
                    ? test::Reply::json(QJsonObject{
                          {"events",
                           QJsonArray{upcomingJson(u"OTHER"_s, u"2026-12-15T09:00:00.000Z"_s,
                                                   u"2026-12-15T10:00:00.000Z"_s)}}})
                    : test::Reply::json(QJsonObject{{"error", "Down"}}, 500);
            fixture.service.reset();
            test::HeldReply held(reply);
            fixture.service.onRequest("GET", "/api/calendar", held.handler());
            QWidget window;
            auto* card = new UpcomingCalendarView(fixture.store.get(), &window);
            window.show();
            QVERIFY(held.arrived(1));
            QVERIFY(card->controller()->loading());
            fixture.store->forget();
            held.release();
            QVERIFY(test::eventually([&] { return !card->controller()->loading(); }));
            QVERIFY(shownRows(card).isEmpty());
            QVERIFY(!test::shows(card, u"upcoming-error"_s));
            QVERIFY(test::shows(card, u"upcoming-empty"_s));
            fixture.service.reset();
            fixture.signIn(test::athlete);
        }
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(CalendarUpcomingTest)
#include "tst_calendarupcoming.moc"
