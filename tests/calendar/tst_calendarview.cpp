#include "CalendarTestSupport.h"
#include "HeldReply.h"
#include "NotificationPeer.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "calendar/PersonalCalendarView.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarMonth.h"
#include "calendar/model/EventCalendarText.h"
#include "design/FocusRing.h"
#include "design/FormSheet.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "platform/Clock.h"
#include "platform/OneShot.h"
#include "platform/SystemPersonalReminderCenter.h"
#include "state/AppLanguage.h"
#include "state/PersonalReminderCenter.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Added to the test's clock, so that a refresh can be made to fall in a later second.
qint64 clockSkewMs = 0;

// A window that shows the calendar section, signed in as `account`.
struct CalendarStage {
    QWidget window;
    PersonalCalendarView* view;

    explicit CalendarStage(AppStore* store) {
        view = new PersonalCalendarView(store, &window);
        window.resize(1180, 1400);
        view->resize(1180, 1400);
        window.show();
    }

    PersonalCalendarController* state() const { return view->controller(); }
    bool settled() const { return !state()->loading(); }

    // The rows of the day list as they stand, top to bottom, by event id.
    QStringList rows() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::layOut();
        QList<QWidget*> shown;
        for (auto* row : view->findChildren<QWidget*>(QRegularExpression(u"^calendar-row-"_s))) {
            if (row->isVisibleTo(view))
                shown.append(row);
        }
        std::sort(shown.begin(), shown.end(),
                  [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        QStringList ids;
        for (auto* row : std::as_const(shown))
            ids.append(row->objectName().mid(13));
        return ids;
    }
    QWidget* row(const QString& id) const {
        return view->findChild<QWidget*>(u"calendar-row-"_s + id);
    }
    QString line(const QString& id, const QString& name) const {
        auto* label = row(id)->findChild<QLabel*>(name);
        return label && label->isVisibleTo(row(id)) ? label->text() : u"<none>"_s;
    }
    // A row's button, scrolled into view in the day list as a user scrolls to it.
    QAbstractButton* action(const QString& id, const QString& name) const {
        auto* button = row(id)->findChild<QAbstractButton*>(u"calendar-event-"_s + name);
        if (button)
            view->findChild<QScrollArea*>(u"calendar-day-scroll"_s)->ensureWidgetVisible(button);
        return button;
    }
    QStringList actions(const QString& id) const {
        QStringList names;
        for (auto* button : row(id)->findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(row(id)))
                names.append(button->objectName().mid(15));
        }
        return names;
    }
    QString error() const {
        return view->findChild<QWidget*>(u"calendar-error"_s)->isVisibleTo(view)
                   ? view->findChild<Notice*>(u"calendar-error"_s)->text()
                   : QString();
    }
    void showDay(int year, int month, int day) { state()->selectDay(QDate(year, month, day)); }
    // The words of the legend shown, left to right.
    QStringList legend() const {
        QStringList words;
        for (const auto* name :
             {"calendar-legend-races", "calendar-legend-training", "calendar-legend-other"}) {
            auto* item = view->findChild<QWidget*>(QString::fromLatin1(name));
            if (item->isVisibleTo(view))
                words.append(item->findChildren<QLabel*>().last()->text()); // after the dot
        }
        return words;
    }
    // What "Enable reminders" came to, as its panel says it; empty while it says nothing.
    QString reminderOutcome() const {
        auto* outcome = view->findChild<Notice*>(u"calendar-reminders-outcome"_s);
        return outcome->isVisibleTo(view) ? outcome->text() : QString();
    }
    // Waits for the first load, then clicks the 17th in the month: the demo's day of three
    // events. Whether the load ended.
    bool openThe17th() {
        if (!test::eventually([this] { return settled(); }))
            return false;
        test::click(view, u"calendar-cell-17"_s);
        return true;
    }
};

QJsonObject eventJson(const QString& id, const QString& startsAt, const QString& endsAt) {
    return {{"id", id},           {"title", id},     {"startsAt", startsAt},
            {"endsAt", endsAt},   {"allDay", false}, {"timeZone", "Europe/Rome"},
            {"kind", "personal"}, {"location", ""},  {"notes", ""},
            {"updatedAt", 0}};
}

test::Reply events(const QJsonArray& list) {
    return test::Reply::json(QJsonObject{{"events", list}});
}

// From now on the stand-in answers the calendar with the demo's events as `change` leaves them.
void serveDemoCalendarAs(test::StoreFixture& fixture,
                         const std::function<QJsonArray(QJsonArray)>& change) {
    fixture.service.onRequest(
        "GET", "/api/calendar", [&fixture, change](const test::RecordedRequest& request) {
            auto answer = fixture.demo.handler()(request);
            auto list = QJsonDocument::fromJson(answer->body).object();
            list["events"] = change(list.value("events").toArray());
            return std::optional<test::Reply>(test::Reply::json(QJsonValue(list)));
        });
}

// From now on the stand-in answers the calendar with the demo's events and `added`.
void serveDemoCalendarWith(test::StoreFixture& fixture, const QJsonObject& added) {
    serveDemoCalendarAs(fixture, [added](QJsonArray all) {
        all.append(added);
        return all;
    });
}

// A reminder center of the test's own, given to the store: it keeps the reminders handed to it,
// answers the permission as told and counts the questions.
class KeptReminders final : public PersonalReminderCenter {
public:
    QCoro::Task<bool> authorized() override {
        ++asked;
        co_return granted;
    }
    QCoro::Task<QStringList> pendingIdentifiers(QDateTime) override { co_return pending; }
    QCoro::Task<> add(NotificationRequest request) override {
        pending.removeAll(request.identifier);
        pending.append(request.identifier);
        titleOf.insert(request.identifier, request.title);
        co_return;
    }
    void remove(const QStringList& identifiers) override {
        for (const auto& identifier : identifiers)
            pending.removeAll(identifier);
    }
    void removeAllPending() override {
        ++pendingClears;
        pending.clear();
    }
    // The titles of the pending reminders, sorted.
    QStringList titles() const {
        QStringList shown;
        for (const auto& identifier : pending)
            shown.append(titleOf.value(identifier));
        shown.sort();
        return shown;
    }
    void removeAllDelivered() override {}

    bool granted = true;
    int asked = 0;
    int pendingClears = 0;
    QStringList pending;
    QHash<QString, QString> titleOf;
};

// The web calendar of the reminder tests: "Race A", and "Race B (added on the web)" once it was
// added; the next list fails with "Calendar offline" after failNextList().
struct WebCalendar {
    std::shared_ptr<std::atomic<bool>> added = std::make_shared<std::atomic<bool>>(false);
    test::HeldReply lists{[added = added](const test::RecordedRequest&) {
                              QJsonArray list{race(u"RACE-A"_s, u"Race A"_s)};
                              if (added->load())
                                  list.append(race(u"RACE-B"_s, u"Race B (added on the web)"_s));
                              return std::optional<test::Reply>(events(list));
                          },
                          0};

    static QJsonObject race(const QString& id, const QString& title) {
        auto event = eventJson(id, u"2026-12-20T09:00:00.000Z"_s, u"2026-12-20T11:00:00.000Z"_s);
        event["title"] = title;
        event["kind"] = "competition";
        event["reminders"] = QJsonArray{1440};
        return event;
    }

    void serve(test::StoreFixture& fixture) const {
        fixture.service.onRequest("GET", "/api/calendar", lists.handler());
    }
    void failNextList() {
        lists.failNext(test::Reply::json(QJsonObject{{"error", "Calendar offline"}}, 503));
    }
};

// Switches the interface language as the application does: the language of the catalog and the
// locale of the window.
void speak(QWidget* window, const QString& code) {
    AppLanguage::selection().setCode(code);
    window->setLocale(QLocale(code == u"en" ? QLocale::English : QLocale(code).language(),
                              code == u"en" ? QLocale::UnitedKingdom : QLocale::AnyTerritory));
}

QList<QJsonObject> calendarPosts(test::StoreFixture& fixture) {
    QList<QJsonObject> bodies;
    for (const auto& request : fixture.service.requests("POST", "/api/calendar"))
        bodies.append(request.json());
    return bodies;
}

} // namespace

class CalendarViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Rome");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void init() {
        // 14 December 2026, 10:00 in Rome, with the clock running.
        static QElapsedTimer running;
        running.start();
        clockSkewMs = 0;
        Clock::setNowOverride([] {
            return QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc())
                .addMSecs(running.elapsed() + clockSkewMs);
        });
    }
    void cleanup() {
        Clock::setNowOverride({});
        AppLanguage::selection().setCode(u"en"_s);
    }

    // The coach's December: his own, a team's, imported events and mirrors of training sessions.
    void theDayListAndItsRules() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(stage.state()->loading());
        QVERIFY(test::shows(stage.view, u"calendar-loading"_s));
        QVERIFY(!test::shows(stage.view, u"calendar-empty-day"_s));
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        QVERIFY(test::shows(stage.view, u"calendar-empty-day"_s)); // nothing on the 14th
        QCOMPARE(stage.error(), QString());

        // The month: December 2026 begins on a Tuesday; the 17th has three events.
        QCOMPARE(test::find<QLabel>(stage.view, u"calendar-month-title"_s)->text(),
                 u"December 2026"_s);
        QVERIFY(!test::shows(stage.view, u"calendar-cell-0"_s));
        QCOMPARE(test::find(stage.view, u"calendar-cell-17"_s)->accessibleName(),
                 u"Thursday, 17 December 2026, 3 events"_s);
        QCOMPARE(test::find(stage.view, u"calendar-cell-1"_s)->accessibleName(),
                 u"Tuesday, 1 December 2026, 0 events"_s);
        test::click(stage.view, u"calendar-cell-17"_s);
        QCOMPARE(test::find<QLabel>(stage.view, u"calendar-day-title"_s)->text(),
                 u"Thursday, 17 Dec"_s);

        // By start; a single reminderMinutes is a reminder too.
        QCOMPARE(stage.rows(), (QStringList{u"EVT-PHYSIO"_s, u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));
        QCOMPARE(stage.line(u"EVT-PHYSIO"_s, u"calendar-event-time"_s), u"08:00 – 08:45"_s);
        QCOMPARE(stage.line(u"EVT-PHYSIO"_s, u"calendar-event-reminders"_s),
                 u"30 minutes before"_s);
        QCOMPARE(stage.line(u"EVT-DRYLAND"_s, u"calendar-event-reminders"_s), u"<none>"_s);
        QCOMPARE(stage.line(u"EVT-DRYLAND"_s, u"calendar-event-source"_s), u"<none>"_s);

        // A read-only team event: reminders and the device calendar stay open to the user.
        stage.showDay(2026, 12, 15);
        QCOMPARE(stage.rows(), QStringList{u"EVT-TEAM-MEET"_s});
        QCOMPARE(stage.line(u"EVT-TEAM-MEET"_s, u"calendar-event-reminders"_s),
                 u"One day before · 60 minutes before"_s);
        QCOMPARE(stage.line(u"EVT-TEAM-MEET"_s, u"calendar-event-source"_s),
                 u"Team calendar · Sci Club Valbruna"_s);
        QVERIFY(!stage.action(u"EVT-TEAM-MEET"_s, u"edit"_s)->isEnabled());
        QVERIFY(!stage.action(u"EVT-TEAM-MEET"_s, u"delete"_s)->isEnabled());
        QVERIFY(stage.action(u"EVT-TEAM-MEET"_s, u"my-reminders"_s)->isEnabled());
        QVERIFY(stage.action(u"EVT-TEAM-MEET"_s, u"export"_s)->isEnabled());

        // Imported without a team; all day.
        stage.showDay(2026, 12, 23);
        QCOMPARE(stage.line(u"EVT-IMP-CI-SL"_s, u"calendar-event-time"_s), u"All day"_s);
        QCOMPARE(stage.line(u"EVT-IMP-CI-SL"_s, u"calendar-event-source"_s),
                 u"Imported · FISI Friuli 2026-27 calendar.pdf"_s);

        // 22:00 to 01:00 belongs to both days, with the same times.
        for (const int day : {19, 20}) {
            stage.showDay(2026, 12, day);
            QCOMPARE(stage.rows(), QStringList{u"EVT-NIGHT-SL"_s});
            QCOMPARE(stage.line(u"EVT-NIGHT-SL"_s, u"calendar-event-time"_s), u"22:00 – 01:00"_s);
            QCOMPARE(stage.line(u"EVT-NIGHT-SL"_s, u"calendar-event-reminders"_s),
                     u"120 minutes before · 30 minutes before"_s);
        }

        // A training mirror: its start only, and only the schedule and the device calendar.
        stage.showDay(2026, 12, 16);
        QCOMPARE(stage.line(u"EVT-MIRROR-GS1"_s, u"calendar-event-time"_s), u"08:30"_s);
        QCOMPARE(stage.actions(u"EVT-MIRROR-GS1"_s), (QStringList{u"schedule"_s, u"export"_s}));
        test::click(stage.action(u"EVT-MIRROR-GS1"_s, u"schedule"_s));
        QCOMPARE(fixture.store->selection(), u"Schedule"_s);

        // The shown month moves alone; "Today" brings both back.
        test::click(stage.view, u"calendar-next-month"_s);
        QCOMPARE(test::find<QLabel>(stage.view, u"calendar-month-title"_s)->text(),
                 u"January 2027"_s);
        QCOMPARE(stage.rows(), QStringList{u"EVT-MIRROR-GS1"_s});
        test::click(stage.view, u"calendar-today"_s);
        QCOMPARE(stage.state()->month(), QDate(2026, 12, 1));
        QCOMPARE(calendarDay(stage.state()->day()), QDate(2026, 12, 14));
        QVERIFY(stage.rows().isEmpty());
    }

    void deleteAsksFirstAndReloads() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 17);

        // "Cancel" sends nothing.
        test::click(stage.action(u"EVT-PHYSIO"_s, u"delete"_s));
        Sheet* confirmation = Sheet::current(&stage.window);
        QVERIFY(confirmation);
        QCOMPARE(confirmation->findChild<QLabel*>(u"confirmation-title"_s)->text(),
                 u"Delete this event?"_s);
        QCOMPARE(confirmation->findChild<QLabel*>(u"confirmation-message"_s)->text(),
                 u"Physio check"_s);
        test::click(confirmation->findChild<QAbstractButton*>(u"confirmation-cancel"_s));
        QVERIFY(test::eventually([&] { return !Sheet::current(&stage.window); }));
        QVERIFY(calendarPosts(fixture).isEmpty());

        // A refused delete: the event stays, the notice says why, and it can be asked again.
        fixture.service.on("POST", "/api/calendar",
                           test::Reply::json(QJsonObject{{"error", "The calendar is busy."}}, 503),
                           1);
        test::click(stage.action(u"EVT-PHYSIO"_s, u"delete"_s));
        test::click(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(test::eventually([&] { return !stage.error().isEmpty(); }));
        QCOMPARE(stage.error(), u"The calendar is busy."_s);
        QVERIFY(stage.rows().contains(u"EVT-PHYSIO"_s));
        QVERIFY(!Sheet::current(&stage.window));

        test::click(stage.action(u"EVT-PHYSIO"_s, u"delete"_s));
        test::click(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(test::eventually([&] { return !stage.rows().contains(u"EVT-PHYSIO"_s); }));
        QCOMPARE(calendarPosts(fixture).last(),
                 (QJsonObject{{"action", "delete"}, {"id", "EVT-PHYSIO"}}));
        QCOMPARE(stage.error(), QString()); // the accepted reload cleared it
        QCOMPARE(stage.rows(), (QStringList{u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));
    }

    // A deletion whose answer was lost, after the service deleted the event: the connection
    // closed, or a front answered 502 or 504 in its place. Sent once; the calendar is read again
    // and shows that the event is gone, and the notice says that the change may have been made.
    void aDeletionWhoseAnswerWasLost_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("connection closed") << int(test::AnswerLoss::dropped);
        QTest::newRow("front answers 502") << int(test::AnswerLoss::badGateway);
        QTest::newRow("front answers 504") << int(test::AnswerLoss::gatewayTimeout);
    }
    void aDeletionWhoseAnswerWasLost() {
        QFETCH(int, how);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 17);
        fixture.service.onRequest(
            "POST", "/api/calendar",
            test::losingAnswers(fixture.demo.handler(), 1, test::AnswerLoss(how)));
        test::click(stage.action(u"EVT-PHYSIO"_s, u"delete"_s));
        test::click(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(test::eventually([&] { return !stage.error().isEmpty() && stage.settled(); }));
        QCOMPARE(stage.error(),
                 u"The connection was lost before the server answered, so the change may have "
                 u"been made. Check what is shown now before you try again."_s);
        QCOMPARE(calendarPosts(fixture).size(), 1);
        QCOMPARE(stage.rows(), (QStringList{u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));
    }

    // While a deletion waits for its answer, its "Delete" waits too: a second Space or a letter
    // asks nothing and sends nothing. A refusal brings the keyboard back to it, and Space asks
    // again.
    void aDeletionUnderWayTakesNoSecondPress() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(stage.openThe17th());
        test::HeldReply held(
            [demo = fixture.demo.handler()](int n, const test::RecordedRequest& request) {
                return n == 1 ? std::optional<test::Reply>(test::Reply::json(
                                    QJsonObject{{"error", "The calendar is busy."}}, 503))
                              : demo(request);
            },
            [](int n) { return n == 1; });
        fixture.service.onRequest("POST", "/api/calendar", held.handler());
        const auto keys = [](Qt::Key key) {
            QWidget* on = QApplication::focusWidget();
            QVERIFY(on);
            QTest::keyClick(on, key);
        };
        const auto deleteByKeys = [&] {
            keys(Qt::Key_Space);
            Sheet* confirmation = Sheet::current(&stage.window);
            QVERIFY(confirmation);
            auto* accept = confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s);
            accept->setFocus(Qt::TabFocusReason);
            QTest::keyClick(accept, Qt::Key_Space);
        };

        test::keyboardFocus(stage.action(u"EVT-PHYSIO"_s, u"delete"_s));
        deleteByKeys();
        QVERIFY(held.arrived(1));
        test::flushEvents();
        QVERIFY(!stage.action(u"EVT-PHYSIO"_s, u"delete"_s)->isEnabled());
        keys(Qt::Key_Space);
        keys(Qt::Key_X);
        test::flushEvents();
        QVERIFY(!Sheet::current(&stage.window));
        QCOMPARE(held.arrivals(), 1);

        held.release();
        QVERIFY(test::eventually([&] { return !stage.error().isEmpty(); }));
        test::flushEvents();
        QCOMPARE(stage.error(), u"The calendar is busy."_s);
        QCOMPARE(QApplication::focusWidget(), stage.action(u"EVT-PHYSIO"_s, u"delete"_s));

        deleteByKeys();
        QVERIFY(test::eventually([&] { return !stage.rows().contains(u"EVT-PHYSIO"_s); }));
        QCOMPARE(calendarPosts(fixture).size(), 2);
    }

    // A day cell says how many events the day has, in the language's singular or plural: none,
    // one and two, in each language.
    void dayCellsCountTheirEvents_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("counts"); // of 0, 1 and 2 events
        QTest::newRow("en") << u"en"_s << QStringList{u"0 events"_s, u"1 event"_s, u"2 events"_s};
        QTest::newRow("it") << u"it"_s << QStringList{u"0 eventi"_s, u"1 evento"_s, u"2 eventi"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"0 Termine"_s, u"1 Termin"_s, u"2 Termine"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"0 événement"_s, u"1 événement"_s, u"2 événements"_s};
    }
    void dayCellsCountTheirEvents() {
        QFETCH(QString, language);
        QFETCH(QStringList, counts);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        fixture.service.on("GET", "/api/calendar",
                           events({eventJson(u"ONE"_s, u"2026-12-15T10:00:00.000Z"_s,
                                             u"2026-12-15T11:00:00.000Z"_s),
                                   eventJson(u"TWO-A"_s, u"2026-12-16T10:00:00.000Z"_s,
                                             u"2026-12-16T11:00:00.000Z"_s),
                                   eventJson(u"TWO-B"_s, u"2026-12-16T12:00:00.000Z"_s,
                                             u"2026-12-16T13:00:00.000Z"_s)}));
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        AppLanguage::selection().setCode(language); // while the month is shown
        QStringList spoken;
        for (const int day : {14, 15, 16}) {
            const QString name = QAccessible::queryAccessibleInterface(
                                     test::find(stage.view, u"calendar-cell-%1"_s.arg(day)))
                                     ->text(QAccessible::Name);
            spoken.append(name.mid(name.lastIndexOf(u", "_s) + 2));
        }
        QCOMPARE(spoken, counts);
    }

    // A day row's reminders read their minutes in the language's singular or plural; one at the
    // start is called so.
    void remindersCountTheirMinutes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line"); // of two minutes, one minute and none before
        QTest::newRow("en") << u"en"_s << u"2 minutes before · 1 minute before · At the start"_s;
        QTest::newRow("it") << u"it"_s << u"2 minuti prima · 1 minuto prima · All’inizio"_s;
        QTest::newRow("de") << u"de"_s << u"2 Minuten vorher · 1 Minute vorher · Zu Beginn"_s;
        QTest::newRow("fr") << u"fr"_s << u"2 minutes avant · 1 minute avant · Au début"_s;
    }
    void remindersCountTheirMinutes() {
        QFETCH(QString, language);
        QFETCH(QString, line);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        auto event =
            eventJson(u"SOON"_s, u"2026-12-15T10:00:00.000Z"_s, u"2026-12-15T11:00:00.000Z"_s);
        event["reminders"] = QJsonArray{2, 1, 0};
        fixture.service.on("GET", "/api/calendar", events({event}));
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 15);
        AppLanguage::selection().setCode(language); // while the day is shown
        QCOMPARE(stage.line(u"SOON"_s, u"calendar-event-reminders"_s), line);
        AppLanguage::selection().setCode(u"en"_s);
    }

    void exportWritesTheWholeFileOrNothing() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 15);
        QTemporaryDir folder;
        QString chosen;
        QStringList opened;
        stage.view->chooseExportFile = [&](QWidget*) {
            return chosen;
        };
        stage.state()->openFile = [&](const QString& path) {
            opened.append(path);
            return true;
        };
        const auto event = stage.state()->shown().first();

        // Cancelled: nothing written, nothing opened.
        test::click(stage.action(event.id, u"export"_s));
        QVERIFY(opened.isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());

        chosen = folder.filePath(u"kestrin-event.ics"_s);
        test::click(stage.action(event.id, u"export"_s));
        QFile written(chosen);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), eventCalendarText(event).toUtf8());
        QCOMPARE(opened, QStringList{chosen});

        // A place that cannot be written: the error shows in the interface language with the
        // system's reason after it, and nothing opens.
        chosen = folder.filePath(u"missing/kestrin-event.ics"_s);
        QSaveFile probe(chosen);
        QVERIFY(!probe.open(QIODevice::WriteOnly));
        const QString reason = probe.errorString();
        QVERIFY(!reason.isEmpty());
        AppLanguage::selection().setCode(u"de"_s);
        test::click(stage.action(event.id, u"export"_s));
        QCOMPARE(stage.error(), u"Die Datei konnte nicht gespeichert werden. "_s + reason);
        QCOMPARE(opened.size(), 1);
        QVERIFY(!QFile::exists(chosen));
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(stage.error(), u"The file could not be saved. "_s + reason);
    }

    // A load that a refresh supersedes shows no failure; neither does a late failure of a load
    // that began for another account. A failure of the current one does, with "Retry".
    void loadsShowOnlyTheirOwnAccountsFailures() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        const QJsonArray first{
            eventJson(u"FIRST"_s, u"2026-12-14T10:00:00.000Z"_s, u"2026-12-14T11:00:00.000Z"_s)};
        const QJsonArray second{
            eventJson(u"SECOND"_s, u"2026-12-14T12:00:00.000Z"_s, u"2026-12-14T13:00:00.000Z"_s)};
        // The screen's first load waits; every later list (the store's own included) passes.
        auto holding = std::make_shared<std::atomic<bool>>(true);
        test::HeldReply held(
            [holding, first, second](int, const test::RecordedRequest&) {
                return events(*holding ? first : second);
            },
            [holding](int) { return holding->load(); });
        fixture.service.onRequest("GET", "/api/calendar", held.handler());
        CalendarStage stage(fixture.store.get());
        QVERIFY(held.arrived(1));
        *holding = false;
        clockSkewMs = 60000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return stage.rows() == QStringList{u"SECOND"_s}; }));
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        // The superseded load's answer comes last and changes nothing.
        held.release(1);
        QVERIFY(test::eventually([&] { return held.served() == held.arrivals(); }));
        QCOMPARE(stage.rows(), QStringList{u"SECOND"_s});
        QCOMPARE(stage.error(), QString());

        // "Retry" for this account, failing after the user signed out: nothing shows.
        fixture.service.reset();
        test::HeldReply late(
            [demo = fixture.demo.handler()](int n, const test::RecordedRequest& request) {
                return n == 1 ? std::optional<test::Reply>(test::Reply::json(
                                    QJsonObject{{"error", "Internal error"}}, 500))
                              : demo(request);
            },
            [](int n) { return n == 1; });
        fixture.service.onRequest("GET", "/api/calendar", late.handler());
        auto retry = stage.state()->load();
        QVERIFY(late.arrived(1));
        fixture.store->forget();
        late.release();
        test::finish(std::move(retry));
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        QCOMPARE(stage.error(), QString());
        QCOMPARE(stage.rows(), QStringList{u"SECOND"_s});

        // The current account's failure shows; "Retry" clears it.
        fixture.service.reset();
        fixture.signIn(test::coach);
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        fixture.service.on("GET", "/api/calendar",
                           test::Reply::json(QJsonObject{{"error", "Calendar offline"}}, 500), 1);
        test::finish(stage.state()->load());
        QCOMPARE(stage.error(), u"Calendar offline"_s);
        test::click(stage.view, u"calendar-retry"_s);
        QVERIFY(test::eventually([&] { return stage.error().isEmpty() && stage.settled(); }));
    }

    // Only the newest load applies: with a refresh's load held by the service, a delete reloads
    // the list without the event, and the older answer, arriving last, does not bring it back.
    void anOlderAnswerNeverOverwritesANewerOne() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 17);
        QVERIFY(stage.rows().contains(u"EVT-PHYSIO"_s));

        // The lists asked for while `holding` are answered as they were then, and wait.
        auto holding = std::make_shared<std::atomic<bool>>(true);
        test::HeldReply held(
            [demo = fixture.demo.handler()](int, const test::RecordedRequest& request) {
                return demo(request);
            },
            [holding](int) { return holding->load(); });
        fixture.service.onRequest("GET", "/api/calendar", held.handler());
        clockSkewMs = 60000;
        auto refresh = fixture.store->refresh(); // the screen's load and the store's own
        QVERIFY(held.arrived(1));
        QVERIFY(stage.state()->loading());
        *holding = false;

        test::click(stage.action(u"EVT-PHYSIO"_s, u"delete"_s));
        test::click(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(test::eventually(
            [&] { return !stage.rows().contains(u"EVT-PHYSIO"_s) && stage.settled(); }));
        QCOMPARE(stage.rows(), (QStringList{u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));

        held.release();
        test::finish(std::move(refresh));
        QVERIFY(test::eventually([&] { return held.served() == held.arrivals(); }));
        QCOMPARE(stage.rows(), (QStringList{u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));
        QVERIFY(!stage.state()->loading());
        QCOMPARE(stage.error(), QString());
    }

    // The sheets save through the demo service and the day list shows the reloaded calendar.
    void createEditAndRemindThroughTheSheets() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 17);

        test::click(stage.view, u"calendar-add"_s);
        auto* editor = Sheet::current(&stage.window)->findChild<QWidget*>(u"PersonalEventEditor"_s);
        test::typeWithin(editor, u"event-title"_s, u"Ski wax clinic"_s);
        test::clickWithin(editor, u"event-save"_s);
        QVERIFY(test::eventually(
            [&] { return !Sheet::current(&stage.window) && stage.rows().size() == 4; }));
        const QString added = stage.rows().at(1); // 09:00, after the physio check
        QCOMPARE(stage.line(added, u"calendar-event-title"_s), u"Ski wax clinic"_s);
        QCOMPARE(stage.line(added, u"calendar-event-time"_s), u"09:00 – 10:00"_s);

        test::click(stage.action(added, u"edit"_s));
        editor = Sheet::current(&stage.window)->findChild<QWidget*>(u"PersonalEventEditor"_s);
        // The editor opens on the title, all of it chosen: typed on after its end.
        QTest::keyClick(test::within<Field>(editor, u"event-title"_s)->input(), Qt::Key_End);
        test::typeWithin(editor, u"event-title"_s, u" and boots"_s);
        test::clickWithin(editor, u"event-save"_s);
        QVERIFY(test::eventually([&] {
            return !Sheet::current(&stage.window) &&
                   stage.line(added, u"calendar-event-title"_s) == u"Ski wax clinic and boots"_s;
        }));

        auto* opener = qobject_cast<LiquidButton*>(stage.action(u"EVT-VIDEO"_s, u"my-reminders"_s));
        test::click(opener);
        auto* reminders =
            Sheet::current(&stage.window)->findChild<FormSheet*>(u"PersonalReminderEditor"_s);
        // A meeting's reminders are named as the button that opened them.
        QCOMPARE(reminders->titleLabel()->text(), opener->label());
        test::clickWithin(reminders, u"reminders-option-1440"_s);
        test::clickWithin(reminders, u"reminders-save"_s);
        QVERIFY(test::eventually([&] {
            return !Sheet::current(&stage.window) &&
                   stage.line(u"EVT-VIDEO"_s, u"calendar-event-reminders"_s) ==
                       u"One day before · 30 minutes before"_s;
        }));
    }

    // "Enable reminders" asks the store's reminder center and makes the reminders again from
    // the list they come from, even when the screen's own load failed: no reminder is lost. A
    // refusal points to the settings, and "Retry" reloads.
    void enableRemindersKeepsEveryReminder() {
        test::StoreFixture fixture;
        auto center = std::make_shared<KeptReminders>();
        fixture.store = std::make_unique<AppStore>(fixture.api.get(), fixture.settings.get(),
                                                   std::function<void()>{}, center);
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        const QStringList scheduled = center->titles();
        QVERIFY(!scheduled.isEmpty());
        const int clears = center->pendingClears;

        // Offline at the venue: the calendar cannot load.
        fixture.service.on("GET", "/api/calendar",
                           test::Reply::json(QJsonObject{{"error", "Calendar offline"}}, 503), 1);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        QCOMPARE(stage.error(), u"Calendar offline"_s);
        for (int press = 1; press <= 2; ++press) {
            const qint64 runs = fixture.store->reminderRevision();
            test::click(stage.view, u"calendar-enable-reminders"_s);
            QVERIFY(test::eventually([&] { return fixture.store->reminderRevision() > runs; }));
            QVERIFY(test::eventually([&] { return center->titles() == scheduled; }));
        }
        QCOMPARE(center->pendingClears, clears);
        QCOMPARE(stage.error(), u"Calendar offline"_s);

        // Once a load is accepted, the button reschedules what it loaded.
        test::click(stage.view, u"calendar-retry"_s);
        QVERIFY(test::eventually([&] { return stage.error().isEmpty() && stage.settled(); }));
        const qint64 before = fixture.store->reminderRevision();
        test::click(stage.view, u"calendar-enable-reminders"_s);
        QVERIFY(test::eventually([&] { return fixture.store->reminderRevision() > before; }));
        QVERIFY(test::eventually([&] { return center->titles() == scheduled; }));

        center->granted = false;
        test::click(stage.view, u"calendar-enable-reminders"_s);
        QVERIFY(test::eventually([&] { return !stage.reminderOutcome().isEmpty(); }));
        QCOMPARE(stage.reminderOutcome(),
                 u"Reminders are disabled in system settings. You can still add events to your "
                 u"device calendar."_s);
        QCOMPARE(stage.error(), QString());
    }

    // "Enable reminders" says what became of it beside the button, in the interface language:
    // that reminders are on, or why not; each press says it afresh, and the page's error line
    // is left to the loads.
    void enableRemindersSaysWhatBecameOfIt_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("refused");
        QTest::newRow("en") << u"en"_s
                            << u"Reminders are on. kestrin shows them while it is open."_s
                            << u"Reminders are disabled in system settings. You can still add "
                               u"events to your device calendar."_s;
        QTest::newRow("it") << u"it"_s
                            << u"I promemoria sono attivi. kestrin li mostra finché è aperto."_s
                            << u"I promemoria sono disattivati nelle impostazioni di sistema. "
                               u"Puoi comunque aggiungere eventi al calendario del dispositivo."_s;
    }

    void enableRemindersSaysWhatBecameOfIt() {
        QFETCH(QString, language);
        QFETCH(QString, on);
        QFETCH(QString, refused);
        test::StoreFixture fixture;
        auto center = std::make_shared<KeptReminders>();
        fixture.store = std::make_unique<AppStore>(fixture.api.get(), fixture.settings.get(),
                                                   std::function<void()>{}, center);
        fixture.signIn(test::athlete);
        CalendarStage stage(fixture.store.get());
        speak(&stage.window, language);
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        QCOMPARE(stage.reminderOutcome(), QString());

        // Pressed with the keyboard: the outcome shows where it was pressed, and the keyboard
        // stays on the button.
        auto* enable = test::find<QAbstractButton>(stage.view, u"calendar-enable-reminders"_s);
        test::activate(&stage.window);
        enable->setFocus(Qt::TabFocusReason);
        QTest::keyClick(enable, Qt::Key_Space);
        QVERIFY(test::eventually([&] { return !stage.reminderOutcome().isEmpty(); }));
        QCOMPARE(stage.reminderOutcome(), on);
        QCOMPARE(QApplication::focusWidget(), enable);
        auto* panel = test::find(stage.view, u"calendar-reminders-panel"_s);
        QVERIFY(
            panel->isAncestorOf(stage.view->findChild<Notice*>(u"calendar-reminders-outcome"_s)));

        center->granted = false;
        const int asked = center->asked;
        test::click(enable);
        QVERIFY(test::eventually([&] { return center->asked > asked; }));
        QVERIFY(test::eventually([&] { return stage.reminderOutcome() == refused; }));
        QCOMPARE(stage.error(), QString());

        center->granted = true;
        test::click(enable);
        QVERIFY(test::eventually([&] { return stage.reminderOutcome() == on; }));
    }

    // The legend names the dots the calendar shows: the athlete's race and meeting, and no
    // training sessions she does not have; nothing before her calendar came, the same after a
    // list that failed, and a newer list names what it holds.
    void theLegendNamesWhatTheCalendarHolds() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        // The demo's list, then lists that fail, then one of a training session alone.
        enum Serving { demo, failing, trainingOnly };
        auto serving = std::make_shared<std::atomic<int>>(demo);
        test::HeldReply lists(
            [&fixture, serving](int, const test::RecordedRequest& request) {
                if (*serving == demo)
                    return fixture.demo.handler()(request);
                if (*serving == failing)
                    return std::optional<test::Reply>(
                        test::Reply::json(QJsonObject{{"error", "Calendar offline"}}, 503));
                auto training = eventJson(u"TRAIN"_s, u"2026-12-15T08:00:00.000Z"_s,
                                          u"2026-12-15T10:00:00.000Z"_s);
                training["kind"] = "training";
                return std::optional<test::Reply>(events({training}));
            },
            [](int n) { return n == 1; });
        fixture.service.onRequest("GET", "/api/calendar", lists.handler());
        CalendarStage stage(fixture.store.get());
        QVERIFY(lists.arrived());
        QCOMPARE(stage.legend(), QStringList());
        lists.release();
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        QCOMPARE(stage.legend(), (QStringList{u"Races"_s, u"Other events"_s}));
        speak(&stage.window, u"it"_s);
        QCOMPARE(stage.legend(), (QStringList{u"Gare"_s, u"Altri eventi"_s}));

        *serving = failing;
        clockSkewMs = 60000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return !stage.error().isEmpty() && stage.settled(); }));
        QCOMPARE(stage.legend(), (QStringList{u"Gare"_s, u"Altri eventi"_s}));

        *serving = trainingOnly;
        clockSkewMs = 120000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return stage.error().isEmpty() && stage.settled(); }));
        QCOMPARE(stage.legend(), (QStringList{u"Allenamenti"_s}));
    }

    // A race added on the web reaches the reminders through the store's refresh while the
    // screen's own reload fails: "Enable reminders" keeps it. A race deleted here loses its
    // reminder also when the reload after the delete fails.
    void remindersFollowTheNewestListNotTheScreens() {
        test::StoreFixture fixture;
        auto center = std::make_shared<KeptReminders>();
        fixture.store = std::make_unique<AppStore>(fixture.api.get(), fixture.settings.get(),
                                                   std::function<void()>{}, center);
        WebCalendar web;
        web.serve(fixture);
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 20);
        QCOMPARE(stage.rows(), QStringList{u"RACE-A"_s});
        QCOMPARE(center->titles(), QStringList{u"Race A"_s});

        // Race B is added on the web; the refresh's list reaches the store, the screen's
        // reload (asked first, on the refresh itself) fails.
        *web.added = true;
        web.failNextList();
        clockSkewMs = 60000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        QCOMPARE(stage.error(), u"Calendar offline"_s);
        QCOMPARE(stage.rows(), QStringList{u"RACE-A"_s});
        const QStringList both{u"Race A"_s, u"Race B (added on the web)"_s};
        QCOMPARE(center->titles(), both);

        const QStringList before = center->pending;
        const qint64 runs = fixture.store->reminderRevision();
        test::click(stage.view, u"calendar-enable-reminders"_s);
        QVERIFY(test::eventually([&] {
            return fixture.store->reminderRevision() > runs && !center->pending.isEmpty() &&
                   !before.contains(center->pending.first());
        }));
        QCOMPARE(center->titles(), both);

        // Both races on screen; Race B deleted, and the reload after the delete fails.
        test::click(stage.view, u"calendar-retry"_s);
        QVERIFY(test::eventually([&] { return stage.rows().size() == 2 && stage.settled(); }));
        fixture.service.on("POST", "/api/calendar", test::Reply::json(QJsonObject{}), 1);
        web.failNextList();
        test::click(stage.action(u"RACE-B"_s, u"delete"_s));
        test::click(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(test::eventually([&] { return center->titles() == QStringList{u"Race A"_s}; }));
        QCOMPARE(stage.error(), u"Calendar offline"_s);
        QCOMPARE(calendarPosts(fixture).last(),
                 (QJsonObject{{"action", "delete"}, {"id", "RACE-B"}}));
        // And "Enable reminders" does not bring it back.
        const qint64 later = fixture.store->reminderRevision();
        test::click(stage.view, u"calendar-enable-reminders"_s);
        QVERIFY(test::eventually([&] { return fixture.store->reminderRevision() > later; }));
        QCOMPARE(center->titles(), QStringList{u"Race A"_s});
    }

    // The same through the application's own notification center and a notification server
    // on the test's bus.
    void remindersFollowTheNewestListWithTheSystemCenter() {
        test::NotificationPeer peer(test::sessionBusAddress());
        QVERIFY(peer.start());
        auto& system = SystemPersonalReminderCenter::shared();
        system.removeAllPending();
        test::StoreFixture fixture;
        WebCalendar web;
        web.serve(fixture);
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 20);
        QCOMPARE(system.pendingIdentifiers().size(), 1);

        *web.added = true;
        web.failNextList();
        clockSkewMs = 60000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        QCOMPARE(stage.error(), u"Calendar offline"_s);
        QCOMPARE(system.pendingIdentifiers().size(), 2);
        const QStringList before = system.pendingIdentifiers();
        const qint64 runs = fixture.store->reminderRevision();
        test::click(stage.view, u"calendar-enable-reminders"_s);
        QVERIFY(test::eventually([&] {
            const auto now = system.pendingIdentifiers();
            return fixture.store->reminderRevision() > runs && now.size() == 2 &&
                   !before.contains(now.first()) && !before.contains(now.last());
        }));

        test::click(stage.view, u"calendar-retry"_s);
        QVERIFY(test::eventually([&] { return stage.rows().size() == 2 && stage.settled(); }));
        fixture.service.on("POST", "/api/calendar", test::Reply::json(QJsonObject{}), 1);
        web.failNextList();
        test::click(stage.action(u"RACE-B"_s, u"delete"_s));
        test::click(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(test::eventually([&] { return system.pendingIdentifiers().size() == 1; }));
        QVERIFY(test::eventually([&] { return !stage.error().isEmpty() && stage.settled(); }));
        QCOMPARE(system.pendingIdentifiers().size(), 1);
        QVERIFY(peer.caughtUp());
        QVERIFY(peer.shown.isEmpty()); // nothing was due
        system.removeAllPending();
    }

    // Through the application's own center with no notification server on the test's bus,
    // "Enable reminders" says that there is none, not that the user turned reminders off, in the
    // interface language; with a server the reminders are on, and once it left there is none
    // again.
    void enableRemindersSaysWhenNoNotificationServiceIsThere() {
        auto& system = SystemPersonalReminderCenter::shared();
        system.removeAllPending();
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        const auto press = [&] {
            test::click(stage.view, u"calendar-enable-reminders"_s);
            return test::eventually([&] { return !stage.reminderOutcome().isEmpty(); });
        };
        const QString none = u"No notification service is available, so reminders cannot be "
                             u"shown. You can still add events to your device calendar."_s;
        QVERIFY(press());
        QCOMPARE(stage.reminderOutcome(), none);
        speak(&stage.window, u"de"_s);
        QCOMPARE(stage.reminderOutcome(),
                 u"Es ist kein Benachrichtigungsdienst verfügbar, daher können keine "
                 u"Erinnerungen angezeigt werden. Sie können Termine trotzdem zum "
                 u"Gerätekalender hinzufügen."_s);
        speak(&stage.window, u"en"_s);

        {
            test::NotificationPeer peer(test::sessionBusAddress());
            QVERIFY(peer.start());
            QVERIFY(press());
            QCOMPARE(stage.reminderOutcome(),
                     u"Reminders are on. kestrin shows them while it is open."_s);
            peer.stop();
        }
        QVERIFY(press());
        QCOMPARE(stage.reminderOutcome(), none);
        system.removeAllPending();
    }

    // A keyboard user keeps the control in hand: a language switch, a refresh with the same
    // events and one with changed events leave the focus, ring shown, on the same action of the
    // same event; every text is in the new language.
    void theFocusSurvivesALanguageSwitchAndARefresh() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(stage.openThe17th());
        auto* edit = stage.action(u"EVT-PHYSIO"_s, u"edit"_s);
        test::keyboardFocus(edit);
        QVERIFY(FocusRing::shows(edit));
        const auto focusedAction = [] {
            QWidget* focused = QApplication::focusWidget();
            return focused && focused->parentWidget()
                       ? focused->parentWidget()->objectName() + u'/' + focused->objectName()
                       : QString();
        };
        const QString physioEdit = u"calendar-row-EVT-PHYSIO/calendar-event-edit"_s;

        speak(&stage.window, u"de"_s);
        QCOMPARE(focusedAction(), physioEdit);
        QCOMPARE(qobject_cast<LiquidButton*>(QApplication::focusWidget())->label(),
                 u"Bearbeiten"_s);
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
        QVERIFY2(test::untranslated(stage.view, u"de"_s).isEmpty(),
                 qPrintable(test::untranslated(stage.view, u"de"_s).join(u", ")));
        QCOMPARE(test::find<QLabel>(stage.view, u"calendar-day-title"_s)->text(),
                 u"Donnerstag, 17. Dez."_s);

        // A refresh: the focus stays on the same action.
        clockSkewMs = 60000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        QCOMPARE(focusedAction(), physioEdit);
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));

        // A changed list: the new rows, and the focus on the same action of the same event.
        auto added =
            eventJson(u"EVT-WAX"_s, u"2026-12-17T16:00:00.000Z"_s, u"2026-12-17T17:00:00.000Z"_s);
        serveDemoCalendarWith(fixture, added);
        clockSkewMs = 120000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return stage.rows().contains(u"EVT-WAX"_s); }));
        QCOMPARE(focusedAction(), physioEdit);
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
        speak(&stage.window, u"en"_s);
        QCOMPARE(focusedAction(), physioEdit);
    }

    // The keyboard on an event's "Edit" while a newer answer arrives: it stays on that button
    // while the event is listed (an identical answer, a changed event); when the event is gone
    // (also when its row now shows a new event) it goes to "Edit" of the next event, else of the
    // one before, and with none left to the screen's first control; never nowhere.
    void theKeyboardFollowsItsEventThroughNewerAnswers_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("focused");
        const QString dryland = u"EVT-DRYLAND"_s;
        QTest::newRow("an identical answer")
            << QString() << QStringList{u"EVT-PHYSIO"_s, dryland, u"EVT-VIDEO"_s} << dryland;
        QTest::newRow("its event changed")
            << u"retitle EVT-DRYLAND"_s << QStringList{u"EVT-PHYSIO"_s, dryland, u"EVT-VIDEO"_s}
            << dryland;
        QTest::newRow("its event gone")
            << u"remove EVT-DRYLAND"_s << QStringList{u"EVT-PHYSIO"_s, u"EVT-VIDEO"_s}
            << u"EVT-VIDEO"_s;
        // The new event takes the gone event's row, at its place.
        QTest::newRow("its event gone, its row shows a new one")
            << u"remove EVT-DRYLAND, add EVT-WAX"_s
            << QStringList{u"EVT-PHYSIO"_s, u"EVT-WAX"_s, u"EVT-VIDEO"_s} << u"EVT-VIDEO"_s;
        QTest::newRow("its event and the next gone")
            << u"remove EVT-DRYLAND, remove EVT-VIDEO"_s << QStringList{u"EVT-PHYSIO"_s}
            << u"EVT-PHYSIO"_s;
        QTest::newRow("every event of the day gone")
            << u"remove EVT-DRYLAND, remove EVT-VIDEO, remove EVT-PHYSIO"_s << QStringList{}
            << u"calendar-add"_s;
    }
    void theKeyboardFollowsItsEventThroughNewerAnswers() {
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        QFETCH(QString, focused);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(stage.openThe17th());
        QCOMPARE(stage.rows(), (QStringList{u"EVT-PHYSIO"_s, u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));
        QPointer<QAbstractButton> edit = stage.action(u"EVT-DRYLAND"_s, u"edit"_s);
        test::keyboardFocus(edit);
        test::flushEvents();

        const QStringList steps = change.isEmpty() ? QStringList() : change.split(u", "_s);
        serveDemoCalendarAs(fixture, [steps](QJsonArray all) {
            for (const QString& step : steps) {
                const QString id = step.section(u' ', 1);
                if (step.startsWith(u"add "_s)) {
                    all.append(eventJson(id, u"2026-12-17T16:00:00.000Z"_s,
                                         u"2026-12-17T17:00:00.000Z"_s));
                    continue;
                }
                for (qsizetype i = 0; i < all.size(); ++i) {
                    QJsonObject event = all.at(i).toObject();
                    if (event.value("id").toString() != id)
                        continue;
                    if (step.startsWith(u"remove "_s)) {
                        all.removeAt(i);
                    } else {
                        event["title"] = event.value("title").toString() + u" (moved)"_s;
                        all.replace(i, event);
                    }
                    break;
                }
            }
            return all;
        });
        const int asked = fixture.service.requests("GET", "/api/calendar").size();
        clockSkewMs = 60000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] {
            return fixture.service.requests("GET", "/api/calendar").size() > asked &&
                   stage.settled() && stage.rows() == rows;
        }));
        test::flushEvents();

        QWidget* expected = focused.startsWith(u"EVT-"_s)
                                ? stage.action(focused, u"edit"_s)
                                : test::find<QWidget>(stage.view, focused);
        QCOMPARE(QApplication::focusWidget(), expected);
        QVERIFY(FocusRing::shows(expected));
        // The event's own button stays itself while the event is listed.
        if (focused == u"EVT-DRYLAND")
            QCOMPARE(expected, edit.data());
        if (change.startsWith(u"retitle"_s))
            QCOMPARE(stage.line(u"EVT-DRYLAND"_s, u"calendar-event-title"_s),
                     u"Dryland circuit (moved)"_s);
    }

    // A full round of Tab reaches every control of the screen once, each showing the ring; after
    // a switch to German and a newer answer with one more event that day, the same controls in
    // the same order, the new event's in its place among them.
    // A day whose rows are taller than the month scrolls inside the day panel: clicking between
    // a long and an empty day leaves the panels below where they are, and Tab and the mouse
    // still reach the last row.
    void aLongDayScrollsBesideTheMonth() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        QJsonArray many;
        for (int i = 0; i < 12; ++i)
            many.append(eventJson(u"EVT-LONG-%1"_s.arg(i, 2, 10, QChar(u'0')),
                                  u"2026-12-09T%1:00:00.000Z"_s.arg(6 + i, 2, 10, QChar(u'0')),
                                  u"2026-12-09T%1:30:00.000Z"_s.arg(6 + i, 2, 10, QChar(u'0'))));
        fixture.service.onRequest("GET", "/api/calendar", [many](const test::RecordedRequest&) {
            return std::optional<test::Reply>(events(many));
        });
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        auto* reminders = test::find(stage.view, u"calendar-reminders-panel"_s);
        auto* month = test::find(stage.view, u"calendar-month"_s);
        auto* day = test::find(stage.view, u"calendar-day"_s);
        test::click(stage.view, u"calendar-cell-8"_s);
        QVERIFY(stage.rows().isEmpty());
        const QRect below = reminders->geometry();
        test::click(stage.view, u"calendar-cell-9"_s);
        QCOMPARE(stage.rows().size(), 12);
        QCOMPARE(reminders->geometry(), below);
        QCOMPARE(day->height(), month->height());
        test::click(stage.view, u"calendar-cell-8"_s);
        QCOMPARE(reminders->geometry(), below);

        test::click(stage.view, u"calendar-cell-9"_s);
        auto* last =
            stage.row(u"EVT-LONG-11"_s)->findChild<QAbstractButton*>(u"calendar-event-export"_s);
        QVERIFY(last->visibleRegion().isEmpty());
        test::keyboardFocus(
            stage.row(u"EVT-LONG-10"_s)->findChild<QAbstractButton*>(u"calendar-event-export"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), last);
        QCOMPARE(last->visibleRegion().boundingRect(), last->rect());
    }

    void tabReachesEveryControlOnce() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(stage.openThe17th());
        const auto walkTheScreen = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            test::keyboardFocus(test::find(stage.view, u"calendar-add"_s));
            const auto walk = test::walkWithTab();
            const auto stops = test::tabStops(stage.view);
            test::expectEveryStopOnce(walk, stops);
            return walk;
        };
        const auto walk = walkTheScreen();
        if (QTest::currentTestFailed())
            return;
        // In reading order: the month, the day's rows (made after the screen), the reminders.
        const auto at = [&](QWidget* control) {
            return walk.visited.indexOf(control);
        };
        QVERIFY(at(test::find(stage.view, u"calendar-cell-31"_s)) <
                at(stage.action(u"EVT-PHYSIO"_s, u"my-reminders"_s)));
        QVERIFY(at(stage.action(u"EVT-PHYSIO"_s, u"export"_s)) <
                at(stage.action(u"EVT-DRYLAND"_s, u"my-reminders"_s)));
        QVERIFY(at(stage.action(u"EVT-VIDEO"_s, u"export"_s)) <
                at(test::find(stage.view, u"calendar-enable-reminders"_s)));
        const QStringList before = test::placesOf(walk.visited, stage.view);

        speak(&stage.window, u"de"_s);
        auto added =
            eventJson(u"EVT-WAX"_s, u"2026-12-17T16:00:00.000Z"_s, u"2026-12-17T17:00:00.000Z"_s);
        serveDemoCalendarWith(fixture, added);
        clockSkewMs = 60000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return stage.rows().contains(u"EVT-WAX"_s); }));
        const auto again = walkTheScreen();
        if (QTest::currentTestFailed())
            return;
        QStringList places = test::placesOf(again.visited, stage.view);
        const QStringList wax = places.filter(u"calendar-row-EVT-WAX/"_s);
        QVERIFY(!wax.isEmpty());
        // The new row's controls follow one another where its row stands.
        const qsizetype first = places.indexOf(wax.first());
        QCOMPARE(places.mid(first, wax.size()), wax);
        places.remove(first, wax.size());
        QCOMPARE(places, before);
        speak(&stage.window, u"en"_s);
    }

    void tabGoesDownTheScreenAsItShows_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        // The rows' buttons wrap onto more lines: the day's last event lies below the reminders
        // panel until the day list scrolls it in.
        QTest::newRow("German") << u"de"_s;
    }

    // From the day's first event to "Enable reminders", Tab never takes the eye up the screen:
    // each control it reaches shows whole (the day list scrolls a row in) below or beside the one
    // before it; the same once a newer answer brings one more event that day while the screen is
    // open, the focus staying on the control that had it.
    void tabGoesDownTheScreenAsItShows() {
        QFETCH(QString, language);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        speak(&stage.window, language);
        QVERIFY(stage.openThe17th());
        auto* enable = test::find(stage.view, u"calendar-enable-reminders"_s);
        // The rows the walk went through, in turn.
        const auto walkDown = [&](QStringList& rows) {
            test::keyboardFocus(stage.action(u"EVT-PHYSIO"_s, u"my-reminders"_s));
            QWidget* before = QApplication::focusWidget();
            QStringList up;
            for (int step = 0; step < 60 && before != enable; ++step) {
                QTest::keyClick(before, Qt::Key_Tab);
                QWidget* now = QApplication::focusWidget();
                QVERIFY(now && now != before);
                QCOMPARE(now->visibleRegion().boundingRect(), now->rect());
                up += test::stepsUpAColumn({before, now});
                if (now->parentWidget()->objectName().startsWith(u"calendar-row-"_s) &&
                    !rows.contains(now->parentWidget()->objectName()))
                    rows.append(now->parentWidget()->objectName());
                before = now;
            }
            QCOMPARE(before, enable);
            QCOMPARE(up, QStringList());
        };
        QStringList rows;
        walkDown(rows);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rows.size(), stage.rows().size());

        auto* edit = stage.action(u"EVT-DRYLAND"_s, u"edit"_s);
        test::keyboardFocus(edit);
        serveDemoCalendarWith(fixture, eventJson(u"EVT-WAX"_s, u"2026-12-17T16:00:00.000Z"_s,
                                                 u"2026-12-17T17:00:00.000Z"_s));
        clockSkewMs = 60000;
        test::finish(fixture.store->refresh());
        QVERIFY(test::eventually([&] { return stage.rows().contains(u"EVT-WAX"_s); }));
        QCOMPARE(QApplication::focusWidget(), edit);
        QStringList again;
        walkDown(again);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(again.contains(u"calendar-row-EVT-WAX"_s), qPrintable(again.join(u", ")));
        QCOMPARE(again.size(), rows.size() + 1);
    }

    // A keyboard user keeps the focus in the day's rows: after saving in the event editor it is
    // back on "Edit" of the same row (updated in place), after an edit that takes the event off
    // the day on the next event's "Edit", after a delete on the next event's "Delete", and with
    // no event left on the day on the screen's first control, "Add event" (the kit's rule).
    void theFocusStaysInTheDayThroughSheets() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(stage.openThe17th());
        QCOMPARE(stage.rows(), (QStringList{u"EVT-PHYSIO"_s, u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));
        QWidget* physio = stage.row(u"EVT-PHYSIO"_s);
        QWidget* video = stage.row(u"EVT-VIDEO"_s);
        const auto press = [](QWidget* control) {
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, Qt::Key_Space);
        };
        const auto saveTitle = [&](const QString& added) {
            auto* editor =
                Sheet::current(&stage.window)->findChild<QWidget*>(u"PersonalEventEditor"_s);
            auto* title = test::within<Field>(editor, u"event-title"_s)->input();
            title->setFocus(Qt::TabFocusReason);
            QTest::keyClick(title, Qt::Key_End);
            QTest::keyClicks(title, added);
            press(test::within<QAbstractButton>(editor, u"event-save"_s));
        };

        // Saved with the keyboard: the same row, its "Edit" in hand again.
        test::keyboardFocus(stage.action(u"EVT-PHYSIO"_s, u"edit"_s));
        press(QApplication::focusWidget());
        QVERIFY(Sheet::current(&stage.window));
        saveTitle(u" (moved)"_s);
        QVERIFY(test::eventually([&] {
            return !Sheet::current(&stage.window) &&
                   stage.line(u"EVT-PHYSIO"_s, u"calendar-event-title"_s) ==
                       u"Physio check (moved)"_s;
        }));
        QCOMPARE(stage.row(u"EVT-PHYSIO"_s), physio);
        QCOMPARE(QApplication::focusWidget(), stage.action(u"EVT-PHYSIO"_s, u"edit"_s));
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));

        // Saved to another day (the list that comes back has it no more): the next event.
        fixture.service.onRequest(
            "GET", "/api/calendar", [&fixture](const test::RecordedRequest& request) {
                auto answer = fixture.demo.handler()(request);
                auto list = QJsonDocument::fromJson(answer->body).object();
                QJsonArray kept;
                for (const auto& event : list.value("events").toArray()) {
                    if (event.toObject().value("id") != u"EVT-PHYSIO"_s)
                        kept.append(event);
                }
                list["events"] = kept;
                return std::optional<test::Reply>(test::Reply::json(QJsonValue(list)));
            });
        press(stage.action(u"EVT-PHYSIO"_s, u"edit"_s));
        saveTitle(u" again"_s);
        QVERIFY(test::eventually([&] { return !Sheet::current(&stage.window); }));
        QCOMPARE(stage.rows(), (QStringList{u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));
        QCOMPARE(QApplication::focusWidget(), stage.action(u"EVT-DRYLAND"_s, u"edit"_s));
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));

        // Deleted with the keyboard: the next event's "Delete", in the row it had.
        const auto deleteInHand = [&] {
            press(QApplication::focusWidget());
            press(Sheet::current(&stage.window)
                      ->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        };
        press(stage.action(u"EVT-DRYLAND"_s, u"delete"_s));
        Sheet::current(&stage.window)
            ->findChild<QAbstractButton*>(u"confirmation-cancel"_s)
            ->click();
        QVERIFY(test::eventually([&] { return !Sheet::current(&stage.window); }));
        QCOMPARE(QApplication::focusWidget(), stage.action(u"EVT-DRYLAND"_s, u"delete"_s));
        deleteInHand();
        QVERIFY(test::eventually([&] { return stage.rows() == QStringList{u"EVT-VIDEO"_s}; }));
        test::flushEvents();
        QCOMPARE(stage.row(u"EVT-VIDEO"_s), video);
        QCOMPARE(QApplication::focusWidget(), stage.action(u"EVT-VIDEO"_s, u"delete"_s));
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));

        // The day's last event: no neighbour is left, the screen's first control has it.
        deleteInHand();
        QVERIFY(test::eventually([&] { return stage.rows().isEmpty(); }));
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), test::find(stage.view, u"calendar-add"_s));
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
    }

    // Every action of the day's rows is read out with its event, in the interface language; the
    // chosen day reads as selected and checked, and an accessible press chooses a day.
    void assistiveTechnologiesTellTheRowsAndTheDayApart() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        const auto nameOf = [](QWidget* control) {
            return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        };
        const auto stateOf = [](QWidget* control) {
            return QAccessible::queryAccessibleInterface(control)->state();
        };
        auto* day16 = test::find(stage.view, u"calendar-cell-16"_s);
        auto* day17 = test::find(stage.view, u"calendar-cell-17"_s);
        QVERIFY(!stateOf(day17).selected && !stateOf(day17).checked);
        auto* cell = QAccessible::queryAccessibleInterface(day17);
        QVERIFY(cell->actionInterface());
        cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(calendarDay(stage.state()->day()), QDate(2026, 12, 17));
        QVERIFY(stateOf(day17).selected && stateOf(day17).checked);
        QVERIFY(stateOf(day17).selectable && stateOf(day17).checkable);
        QVERIFY(!stateOf(day16).selected && !stateOf(day16).checked);
        QCOMPARE(nameOf(day17), u"Thursday, 17 December 2026, 3 events"_s);

        QCOMPARE(nameOf(stage.action(u"EVT-PHYSIO"_s, u"edit"_s)), u"Edit · Physio check"_s);
        QCOMPARE(nameOf(stage.action(u"EVT-VIDEO"_s, u"my-reminders"_s)),
                 u"My reminders · "_s + stage.line(u"EVT-VIDEO"_s, u"calendar-event-title"_s));
        // No two controls of the screen that take the focus read the same, none reads nothing.
        const auto names = [&] {
            QStringList all;
            for (auto* control : test::tabStops(stage.view))
                all.append(nameOf(control));
            return all;
        };
        QStringList read = names();
        QVERIFY2(!read.contains(QString()), qPrintable(read.join(u" | ")));
        QCOMPARE(QSet<QString>(read.cbegin(), read.cend()).size(), read.size());

        speak(&stage.window, u"de"_s);
        QCOMPARE(nameOf(stage.action(u"EVT-PHYSIO"_s, u"edit"_s)), u"Bearbeiten · Physio check"_s);
        QCOMPARE(nameOf(stage.action(u"EVT-PHYSIO"_s, u"delete"_s)), u"Löschen · Physio check"_s);
        read = names();
        QCOMPARE(QSet<QString>(read.cbegin(), read.cend()).size(), read.size());
        // A training session's mirror.
        cell = QAccessible::queryAccessibleInterface(day16);
        cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(stateOf(day16).selected && !stateOf(day17).selected);
        QVERIFY(
            nameOf(stage.action(u"EVT-MIRROR-GS1"_s, u"schedule"_s))
                .endsWith(u" · "_s + stage.line(u"EVT-MIRROR-GS1"_s, u"calendar-event-title"_s)));
        speak(&stage.window, u"en"_s);
    }

    // The screen's own notices are kept in English and shown in the interface language: a
    // refused permission follows a switch both ways.
    void noticesFollowALanguageSwitch() {
        test::StoreFixture fixture;
        auto center = std::make_shared<KeptReminders>();
        center->granted = false;
        fixture.store = std::make_unique<AppStore>(fixture.api.get(), fixture.settings.get(),
                                                   std::function<void()>{}, center);
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        const QString refused = u"Reminders are disabled in system settings. You can still add "
                                u"events to your device calendar."_s;
        const QString german = localizedText(refused, u"de"_s, AppLanguage::catalog());
        QVERIFY(german != refused);

        speak(&stage.window, u"de"_s);
        test::click(stage.view, u"calendar-enable-reminders"_s);
        QVERIFY(test::eventually([&] { return !stage.reminderOutcome().isEmpty(); }));
        QCOMPARE(stage.reminderOutcome(), german);
        QCOMPARE(stage.state()->reminderOutcome(), refused);
        speak(&stage.window, u"en"_s);
        QCOMPARE(stage.reminderOutcome(), refused);
        speak(&stage.window, u"de"_s);
        QCOMPARE(stage.reminderOutcome(), german);
        QVERIFY2(test::untranslated(stage.view, u"de"_s).isEmpty(),
                 qPrintable(test::untranslated(stage.view, u"de"_s).join(u", ")));
        speak(&stage.window, u"en"_s);
    }

    // Controls that change the screen, pressed with the mouse and with the keyboard: none is
    // taken away while its own signal runs (run with freed memory overwritten).
    void controlsOutliveTheirOwnSignals() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::eventually([&] { return stage.settled(); }));
        const auto press = [&](QWidget* control, bool keyboard) {
            if (keyboard) {
                control->setFocus(Qt::TabFocusReason);
                QTest::keyClick(control, Qt::Key_Space);
            } else {
                test::click(control);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        for (const bool keyboard : {false, true}) {
            press(test::find(stage.view, u"calendar-cell-16"_s), keyboard);
            QCOMPARE(stage.rows(), QStringList{u"EVT-MIRROR-GS1"_s});
            press(test::find(stage.view, u"calendar-cell-17"_s), keyboard);
            QCOMPARE(stage.rows().size(), 3);
            press(test::find(stage.view, u"calendar-next-month"_s), keyboard);
            press(test::find(stage.view, u"calendar-previous-month"_s), keyboard);
            press(test::find(stage.view, u"calendar-today"_s), keyboard);
            QVERIFY(stage.rows().isEmpty());
            press(test::find(stage.view, u"calendar-cell-16"_s), keyboard);
            fixture.store->setSelection(u"Calendar"_s);
            press(stage.action(u"EVT-MIRROR-GS1"_s, u"schedule"_s), keyboard);
            QCOMPARE(fixture.store->selection(), u"Schedule"_s);
            press(test::find(stage.view, u"calendar-cell-17"_s), keyboard);
            press(stage.action(u"EVT-VIDEO"_s, u"my-reminders"_s), keyboard);
            Sheet* sheet = Sheet::current(&stage.window);
            QVERIFY(sheet);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(test::eventually([&] { return !Sheet::current(&stage.window); }));
        }
        // A delete confirmed with the keyboard reloads and rebuilds the day's rows.
        press(stage.action(u"EVT-VIDEO"_s, u"delete"_s), true);
        auto* accept =
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s);
        accept->setFocus(Qt::TabFocusReason);
        QTest::keyClick(accept, Qt::Key_Space);
        QVERIFY(test::eventually([&] { return !stage.rows().contains(u"EVT-VIDEO"_s); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(CalendarViewTest)
#include "tst_calendarview.moc"
