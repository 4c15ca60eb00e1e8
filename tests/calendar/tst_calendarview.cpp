#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/PersonalCalendarView.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarMonth.h"
#include "calendar/model/EventCalendarText.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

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

    // The rows of the day list, in their order, by event id.
    QStringList rows() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList ids;
        for (auto* row : view->findChildren<QWidget*>(QRegularExpression(u"^calendar-row-"_s)))
            ids.append(row->objectName().mid(13));
        return ids;
    }
    QWidget* row(const QString& id) const {
        return view->findChild<QWidget*>(u"calendar-row-"_s + id);
    }
    QString line(const QString& id, const QString& name) const {
        auto* label = row(id)->findChild<QLabel*>(name);
        return label ? label->text() : u"<none>"_s;
    }
    QAbstractButton* action(const QString& id, const QString& name) const {
        return row(id)->findChild<QAbstractButton*>(u"calendar-event-"_s + name);
    }
    QStringList actions(const QString& id) const {
        QStringList names;
        for (auto* button : row(id)->findChildren<QAbstractButton*>())
            names.append(button->objectName().mid(15));
        return names;
    }
    QString error() const {
        return view->findChild<QWidget*>(u"calendar-error"_s)->isVisibleTo(view)
                   ? view->findChild<Notice*>(u"calendar-error"_s)->text()
                   : QString();
    }
    void showDay(int year, int month, int day) { state()->selectDay(QDate(year, month, day)); }
};

QJsonObject eventJson(const QString& id, const QString& startsAt, const QString& endsAt) {
    return {{"id", id},           {"title", id},     {"startsAt", startsAt},
            {"endsAt", endsAt},   {"allDay", false}, {"timeZone", "Europe/Rome"},
            {"kind", "personal"}, {"location", ""},  {"notes", ""},
            {"updatedAt", 0}};
}

test::Reply events(const QJsonArray& list, int delayMs = 0) {
    auto reply = test::Reply::json(QJsonObject{{"events", list}});
    reply.delayMs = delayMs;
    return reply;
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
    void cleanup() { Clock::setNowOverride({}); }

    // The coach's December: his own, a team's, imported events and mirrors of training sessions.
    void theDayListAndItsRules() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(stage.state()->loading());
        QVERIFY(test::shows(stage.view, u"calendar-loading"_s));
        QVERIFY(!test::shows(stage.view, u"calendar-empty-day"_s));
        QVERIFY(test::waitUntil([&] { return stage.settled(); }));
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
        QVERIFY(test::waitUntil([&] { return stage.settled(); }));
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
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&stage.window); }));
        QVERIFY(calendarPosts(fixture).isEmpty());

        // A refused delete: the event stays, the notice says why, and it can be asked again.
        fixture.service.on("POST", "/api/calendar",
                           test::Reply::json(QJsonObject{{"error", "The calendar is busy."}}, 503),
                           1);
        test::click(stage.action(u"EVT-PHYSIO"_s, u"delete"_s));
        test::click(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(test::waitUntil([&] { return !stage.error().isEmpty(); }));
        QCOMPARE(stage.error(), u"The calendar is busy."_s);
        QVERIFY(stage.rows().contains(u"EVT-PHYSIO"_s));
        QVERIFY(!Sheet::current(&stage.window));

        test::click(stage.action(u"EVT-PHYSIO"_s, u"delete"_s));
        test::click(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(test::waitUntil([&] { return !stage.rows().contains(u"EVT-PHYSIO"_s); }));
        QCOMPARE(calendarPosts(fixture).last(),
                 (QJsonObject{{"action", "delete"}, {"id", "EVT-PHYSIO"}}));
        QCOMPARE(stage.error(), QString()); // the accepted reload cleared it
        QCOMPARE(stage.rows(), (QStringList{u"EVT-DRYLAND"_s, u"EVT-VIDEO"_s}));
    }

    void exportWritesTheWholeFileOrNothing() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::waitUntil([&] { return stage.settled(); }));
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

        // A place that cannot be written: the error shows and nothing opens.
        chosen = folder.filePath(u"missing/kestrin-event.ics"_s);
        test::click(stage.action(event.id, u"export"_s));
        QVERIFY(!stage.error().isEmpty());
        QCOMPARE(opened.size(), 1);
        QVERIFY(!QFile::exists(chosen));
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
        // The screen's first load is slow; every later list (the store's own included) is quick.
        auto served = std::make_shared<std::atomic<int>>(0);
        fixture.service.onRequest(
            "GET", "/api/calendar", [served, first, second](const test::RecordedRequest&) {
                return std::optional<test::Reply>((*served)++ == 0 ? events(first, 1500)
                                                                   : events(second, 600));
            });
        CalendarStage stage(fixture.store.get());
        test::spin(200);
        clockSkewMs = 60000;
        auto refresh = fixture.store->refresh();
        // The superseded load has ended; the new one still runs: no failure meanwhile.
        QVERIFY(test::waitUntil([&] { return *served >= 2; }));
        test::spin(150);
        QCOMPARE(stage.error(), QString());
        QVERIFY(stage.state()->loading());
        test::await(std::move(refresh));
        QVERIFY(test::waitUntil([&] { return stage.rows() == QStringList{u"SECOND"_s}; }));
        test::spin(1600);
        QCOMPARE(stage.rows(), QStringList{u"SECOND"_s});
        QCOMPARE(stage.error(), QString());
        QVERIFY(!stage.state()->loading());

        // "Retry" for this account, failing after the user signed out: nothing shows.
        fixture.service.reset();
        auto late = test::Reply::json(QJsonObject{{"error", "Internal error"}}, 500);
        late.delayMs = 800;
        fixture.service.on("GET", "/api/calendar", late, 1);
        auto retry = stage.state()->load();
        test::spin(200);
        fixture.store->forget();
        test::await(std::move(retry));
        QCOMPARE(stage.error(), QString());
        QCOMPARE(stage.rows(), QStringList{u"SECOND"_s});

        // The current account's failure shows; "Retry" clears it.
        fixture.signIn(test::coach);
        QVERIFY(test::waitUntil([&] { return stage.settled(); }));
        fixture.service.on("GET", "/api/calendar",
                           test::Reply::json(QJsonObject{{"error", "Calendar offline"}}, 500), 1);
        test::await(stage.state()->load());
        QCOMPARE(stage.error(), u"Calendar offline"_s);
        test::click(stage.view, u"calendar-retry"_s);
        QVERIFY(test::waitUntil([&] { return stage.error().isEmpty() && stage.settled(); }));
    }

    // The sheets save through the demo service and the day list shows the reloaded calendar.
    void createEditAndRemindThroughTheSheets() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::waitUntil([&] { return stage.settled(); }));
        stage.showDay(2026, 12, 17);

        test::click(stage.view, u"calendar-add"_s);
        auto* editor = Sheet::current(&stage.window)->findChild<QWidget*>(u"PersonalEventEditor"_s);
        test::type(editor, u"event-title"_s, u"Ski wax clinic"_s);
        test::click(editor, u"event-save"_s);
        QVERIFY(test::waitUntil(
            [&] { return !Sheet::current(&stage.window) && stage.rows().size() == 4; }));
        const QString added = stage.rows().at(1); // 09:00, after the physio check
        QCOMPARE(stage.line(added, u"calendar-event-title"_s), u"Ski wax clinic"_s);
        QCOMPARE(stage.line(added, u"calendar-event-time"_s), u"09:00 – 10:00"_s);

        test::click(stage.action(added, u"edit"_s));
        editor = Sheet::current(&stage.window)->findChild<QWidget*>(u"PersonalEventEditor"_s);
        test::type(editor, u"event-title"_s, u" and boots"_s);
        test::click(editor, u"event-save"_s);
        QVERIFY(test::waitUntil([&] {
            return !Sheet::current(&stage.window) &&
                   stage.line(added, u"calendar-event-title"_s) == u"Ski wax clinic and boots"_s;
        }));

        test::click(stage.action(u"EVT-VIDEO"_s, u"my-reminders"_s));
        auto* reminders =
            Sheet::current(&stage.window)->findChild<QWidget*>(u"PersonalReminderEditor"_s);
        test::click(reminders, u"reminders-option-1440"_s);
        test::click(reminders, u"reminders-save"_s);
        QVERIFY(test::waitUntil([&] {
            return !Sheet::current(&stage.window) &&
                   stage.line(u"EVT-VIDEO"_s, u"calendar-event-reminders"_s) ==
                       u"One day before · 30 minutes before"_s;
        }));
    }

    void refusedPermissionPointsToTheSettings() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        CalendarStage stage(fixture.store.get());
        QVERIFY(test::waitUntil([&] { return stage.settled(); }));
        stage.state()->permission = []() -> QCoro::Task<bool> {
            co_return false;
        };
        test::click(stage.view, u"calendar-enable-reminders"_s);
        QVERIFY(test::waitUntil([&] { return !stage.error().isEmpty(); }));
        QCOMPARE(stage.error(), u"Reminders are disabled in system settings. You can still add "
                                u"events to your device calendar."_s);
        test::click(stage.view, u"calendar-retry"_s);
        QVERIFY(test::waitUntil([&] { return stage.error().isEmpty(); }));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(CalendarViewTest)
#include "tst_calendarview.moc"
