/*
 * Tests the personal reminder scheduler against the real system center, on a private D-Bus session
 * where a notification peer plays the notification server. RecordingCenter sits between
 * `schedulePersonalReminders` and that center: it records every request and removal, and it can
 * throw on a chosen addition or run hooks that move the clock or end the run. Qt calls `init`
 * before each test function, so each one gets a fresh peer, system center and recorder. `cleanup`
 * clears the clock override. The tests build events with `makeEvent` and `hourly`, then check the
 * pending identifiers, grouped by run with `runIds`.
 */
#include "NotificationPeer.h"
#include "PrivateBus.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "state/PersonalReminderScheduler.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <utility>

using namespace kestrin;

namespace {

// Set in main from the private bus before the tests run; each init starts its notification peer on
// it.
QString busAddress;

// The real system center behind the interface, recording what the scheduler hands over; it can
// refuse one addition and run a hook after each.
class RecordingCenter final : public PersonalReminderCenter {
public:
    // `forwarding` is the application's own forwarding over the same system center; only
    // `pendingIdentifiers` goes through it, while every other call reaches `system` directly.
    explicit RecordingCenter(SystemPersonalReminderCenter& system)
        : system(system), forwarding(PersonalReminderCenter::over(&system)) {}

    QCoro::Task<bool> authorized() override { return system.authorized(); }
    QCoro::Task<QStringList> pendingIdentifiers(QDateTime now) override {
        // The hook runs before the list is fetched, so a test can move the clock between the start
        // of a run and its read of the pending list.
        if (beforePending)
            beforePending();
        // Through the application's own forwarding, which hands the moment on.
        co_return co_await forwarding->pendingIdentifiers(now);
    }
    // The request is recorded before the refusal check, so a refused request still counts in
    // `added` but never reaches the system center. With `refuseAt` = 3, the third call appends,
    // sees size 3 and throws. `afterAdd` sees the count only after a successful addition.
    QCoro::Task<> add(NotificationRequest request) override {
        added.append(request);
        if (refuseAt == added.size())
            throw std::runtime_error("refused by the center");
        system.add(request);
        if (afterAdd)
            afterAdd(static_cast<int>(added.size()));
        co_return;
    }
    // Each call's identifiers are kept as one batch, in call order, so tests can compare whole
    // removal calls.
    void remove(const QStringList& identifiers) override {
        removals.append(identifiers);
        system.remove(identifiers);
    }
    void removeAllPending() override { system.removeAllPending(); }
    void removeAllDelivered() override { system.removeAllDelivered(); }

    SystemPersonalReminderCenter& system;
    std::shared_ptr<PersonalReminderCenter> forwarding;
    QList<NotificationRequest> added;
    QList<QStringList> removals;
    // The default -1 never equals a size of at least 1 after the append, so nothing is refused.
    qsizetype refuseAt = -1;
    std::function<void(int)> afterAdd;
    std::function<void()> beforePending;
};

// The id and the title are both the title, and the location is "at " plus the title. Tests compare
// the request's body with that location and its title with the title.
PersonalEvent makeEvent(const QString& title, const QString& startsAt, QList<qint64> reminders,
                        std::optional<qint64> reminderMinutes = std::nullopt) {
    PersonalEvent result;
    result.id = title;
    result.title = title;
    result.startsAt = startsAt;
    result.endsAt = startsAt;
    result.timeZone = QStringLiteral("Europe/Rome");
    result.kind = QStringLiteral("competition");
    result.location = QStringLiteral("at ") + title;
    result.reminders = std::move(reminders);
    result.reminderMinutes = reminderMinutes;
    return result;
}

// A UTC ISO string with milliseconds, so an instant with fractional seconds keeps them.
QString stamp(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

// Events starting 1 h, 2 h, ... ahead, one reminder each at their start.
QList<PersonalEvent> hourly(int count, const QString& prefix = QStringLiteral("E")) {
    // Uses Clock::now(), so an override set by a test moves the events too. Titles run prefix0,
    // prefix1, … in start order, which later checks rely on.
    QList<PersonalEvent> events;
    for (int i = 0; i < count; ++i)
        events.append(makeEvent(prefix + QString::number(i),
                                stamp(Clock::now().addSecs(3600 * (i + 1))), {0}));
    return events;
}

// Pulls the run part out of identifiers of the form `lirmane-event-<run>-<index>`. Anything else,
// such as "lirmane-event-OLD-0", becomes "?" so a test can tell that it did not match. Duplicates
// are dropped, so a one-element result means all the identifiers came from one run.
QStringList runIds(const QStringList& identifiers) {
    static const QRegularExpression pattern(QStringLiteral(
        "^lirmane-event-([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})-[0-9]+$"));
    QStringList ids;
    for (const auto& identifier : identifiers) {
        const auto match = pattern.match(identifier);
        ids.append(match.hasMatch() ? match.captured(1) : QStringLiteral("?"));
    }
    ids.removeDuplicates();
    return ids;
}

} // namespace

class ReminderSchedulerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::NotificationPeer> peer;
    // The recorder holds a reference to this object, so cleanup destroys the recorder first.
    std::unique_ptr<SystemPersonalReminderCenter> system;
    std::shared_ptr<RecordingCenter> center;

private Q_SLOTS:
    // The peer starts before the system center is created, and QVERIFY stops the test at once if
    // it cannot start.
    void init() {
        peer = std::make_unique<test::NotificationPeer>(busAddress);
        QVERIFY(peer->start());
        system = std::make_unique<SystemPersonalReminderCenter>();
        center = std::make_shared<RecordingCenter>(*system);
    }
    // Tears down in reverse order of construction, because `center` refers to `*system` and
    // `system` uses the peer's bus service.
    void cleanup() {
        Clock::setNowOverride({});
        center.reset();
        system.reset();
        peer.reset();
    }

    // With the peer stopped, the run must change nothing: the old request stays pending, and there
    // are no additions and no removals.
    void withoutAuthorisationNothingChanges() {
        system->add({QStringLiteral("lirmane-event-OLD-0"), QStringLiteral("old"), {}, 3600});
        peer->stop();
        test::await(schedulePersonalReminders(hourly(3), center, {}));
        QCOMPARE(system->pendingIdentifiers(), QStringList{QStringLiteral("lirmane-event-OLD-0")});
        QVERIFY(center->added.isEmpty());
        QVERIFY(center->removals.isEmpty());
    }

    // OLD-1 fires after 0.01 s and stays delivered. Of the three pending requests, only the
    // scheduler's own form, "lirmane-event-OLD-0", is removed. "other-1" and "lirmane-eventX",
    // which has no dash after the prefix, are left alone.
    void earlierRemindersGoForeignOnesStay() {
        system->add({QStringLiteral("lirmane-event-OLD-1"), QStringLiteral("shown"), {}, 0.01});
        QVERIFY(test::waitUntil([&] { return !system->deliveredIdentifiers().isEmpty(); }));
        for (const auto* identifier : {"lirmane-event-OLD-0", "other-1", "lirmane-eventX"})
            system->add({QString::fromLatin1(identifier), QStringLiteral("t"), {}, 3600});
        // Nothing ahead: a reminder in the past and an event without reminders.
        const QList<PersonalEvent> events{
            makeEvent(QStringLiteral("past"), stamp(Clock::now().addSecs(-60)), {0}),
            makeEvent(QStringLiteral("silent"), stamp(Clock::now().addSecs(3600)), {})};
        test::await(schedulePersonalReminders(events, center, {}));
        QCOMPARE(system->pendingIdentifiers(),
                 (QStringList{QStringLiteral("other-1"), QStringLiteral("lirmane-eventX")}));
        QCOMPARE(center->removals, QList<QStringList>{{QStringLiteral("lirmane-event-OLD-0")}});
        QVERIFY(center->added.isEmpty());
        // A delivered reminder whose request is no longer pending is left on screen.
        QVERIFY(peer->caughtUp());
        QVERIFY(peer->closeRequests.isEmpty());
        QCOMPARE(system->deliveredIdentifiers(),
                 QStringList{QStringLiteral("lirmane-event-OLD-1")});
    }

    // 100 events are reversed, then rotated by 37, so the input order is not date order. Only the
    // 64 earliest are added, indexed 0..63 by start, with titles E0..E63.
    void theEarliest64InDateOrder() {
        auto events = hourly(100);
        std::reverse(events.begin(), events.end());
        std::rotate(events.begin(), events.begin() + 37, events.end());
        test::await(schedulePersonalReminders(events, center, {}));
        QCOMPARE(center->added.size(), 64);
        const auto pending = system->pendingIdentifiers();
        QCOMPARE(pending.size(), 64);
        const auto ids = runIds(pending);
        QCOMPARE(ids.size(), 1);
        // "?" would mean the identifiers did not have the run form, so this checks that they
        // matched.
        QVERIFY(ids.first() != u'?');
        for (int i = 0; i < 64; ++i) {
            const auto& request = center->added.at(i);
            QCOMPARE(request.identifier,
                     QStringLiteral("lirmane-event-") + ids.first() + u'-' + QString::number(i));
            QCOMPARE(request.title, QStringLiteral("E") + QString::number(i));
            QCOMPARE(request.body, QStringLiteral("at E") + QString::number(i));
            QCOMPARE(pending.at(i), request.identifier);
        }

        // The next run replaces them all with its own.
        test::await(schedulePersonalReminders(hourly(2, QStringLiteral("F")), center, {}));
        // The second run removes all 64 and adds only its two F events, under a run id different
        // from the first one.
        const auto replaced = system->pendingIdentifiers();
        QCOMPARE(replaced.size(), 2);
        QCOMPARE(runIds(replaced).size(), 1);
        QVERIFY(runIds(replaced).first() != ids.first());
    }

    // The clock is fixed at 12:00 UTC. A starts at 14:00: its 60 gives 13:00 (3600 s) and its 10
    // gives 13:50 (6600 s). A's own list wins over its reminderMinutes of 5, since 6900 never
    // appears. B falls back to 15 minutes (6300 s), and C, having neither, gets nothing. K:
    // midnight of the 11th in Tokyo is 15:00 UTC on the 10th, giving 10800 s.
    void momentsOrderAndIntervals() {
        const QDateTime now(QDate(2026, 1, 10), QTime(12, 0), QTimeZone::utc());
        Clock::setNowOverride([now] { return now; });
        // Turns an offset in milliseconds from the fixed now into an event start stamp.
        auto at = [&now](qint64 ms) {
            return stamp(now.addMSecs(ms));
        };
        const qint64 minute = 60'000;
        auto allDay = [](PersonalEvent e, const QString& zone) {
            e.allDay = true;
            e.timeZone = zone;
            return e;
        };
        const QList<PersonalEvent> events{
            makeEvent(QStringLiteral("A"), at(120 * minute), {10, 60}, 5),
            makeEvent(QStringLiteral("B"), at(120 * minute), {}, 15),
            makeEvent(QStringLiteral("C"), at(120 * minute), {}),
            makeEvent(QStringLiteral("D"), at(60 * minute), {-30}),
            makeEvent(QStringLiteral("E"), at(500), {0}),
            makeEvent(QStringLiteral("F"), at(0), {0}),
            makeEvent(QStringLiteral("G"), at(70 * minute), {10}),
            makeEvent(QStringLiteral("H"), QStringLiteral("2026-01-10T14:00:00Z"), {0}),
            allDay(makeEvent(QStringLiteral("K"), QStringLiteral("2026-01-11"), {0}),
                   QStringLiteral("Asia/Tokyo")),
            allDay(makeEvent(QStringLiteral("L"), QStringLiteral("2026-01-11"), {0}),
                   QStringLiteral("No/Such_Zone")),
        };
        // The additions come out sorted by firing moment, not in input order.
        test::await(schedulePersonalReminders(events, center, {}));
        QStringList shown;
        for (const auto& request : std::as_const(center->added))
            shown.append(request.title + u' ' + QString::number(request.interval, 'f', 1));
        // E half a second ahead fires after 1 s; F (exactly now) and H (no fractional seconds)
        // are dropped; A's 60 and G share an instant and keep the input order; D's negative
        // lead time lies after its start; K is midnight in Tokyo, L in the device's zone (UTC).
        QCOMPARE(shown, (QStringList{"E 1.0", "A 3600.0", "G 3600.0", "D 5400.0", "B 6300.0",
                                     "A 6600.0", "K 10800.0", "L 43200.0"}));
    }

    // The calendar is read again (and the reminders scheduled anew) around a reminder's moment,
    // on a clock the test sets: whatever the reads, the reminder shows once, and not before its
    // moment. `lead`: how long before its moment it was first scheduled; `reads`: the moments
    // of the reads after, from its moment; `drift`: how far the clock moves on while a read
    // waits for the center's list.
    void aDueReminderShowsOnceWhateverTheReads_data() {
        QTest::addColumn<qint64>("lead");
        QTest::addColumn<QList<qint64>>("reads");
        QTest::addColumn<qint64>("drift");
        // `jump`: how far the clock moves on just after the first read that follows the setting,
        // as the override applies it once.
        QTest::addColumn<qint64>("jump");
        // `jump` defaults to 0, so only the last row sets it.
        const struct {
            const char* name;
            qint64 lead;
            QList<qint64> reads;
            qint64 drift;
            qint64 jump = 0;
        } rows[] = {
            {"raised to a second, read a tenth after its moment", 500, {100}, 0},
            {"raised to a second, read at its very moment", 500, {0}, 0},
            {"raised to a second, read a millisecond after", 1, {1}, 0},
            {"raised to a second, read just before", 500, {-1}, 0},
            {"raised to a second, read before and after", 900, {-400, 50, 700}, 0},
            {"raised to a second, read once it fired", 500, {1500}, 0},
            {"a minute ahead, read a tenth after", 60'000, {100}, 0},
            {"a minute ahead, read just before", 60'000, {-1}, 0},
            {"the clock moves on during a read before the moment", 60'000, {-100}, 300},
            {"the clock moves on during a read across a raised one", 500, {-300, 200}, 400},
            {"the clock moves on past the moment once the read took its time",
             60'000,
             {-100},
             0,
             300},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.lead << row.reads << row.drift << row.jump;
    }
    void aDueReminderShowsOnceWhateverTheReads() {
        QFETCH(qint64, lead);
        QFETCH(QList<qint64>, reads);
        QFETCH(qint64, drift);
        QFETCH(qint64, jump);
        const QDateTime moment(QDate(2026, 12, 16), QTime(8, 30), QTimeZone::utc());
        // Shared with the clock, which may be read until the test's cleanup. `jumping`: how far
        // the clock moves on once it has been read.
        const auto now = std::make_shared<QDateTime>(moment.addMSecs(-lead));
        // Consumed by the override: `std::exchange` resets it to 0, so only the first read after a
        // test sets it sees the jump.
        const auto jumping = std::make_shared<qint64>(0);
        Clock::setNowOverride([now, jumping] {
            const QDateTime read = *now;
            *now = now->addMSecs(std::exchange(*jumping, 0));
            return read;
        });
        // Wakes often, so that its own timers take part in every read.
        SystemPersonalReminderCenter quick(QDBusConnection::sessionBus(), 5);
        // The recorder wraps the quick center rather than the fixture's `system`, so the 5 passed
        // to it is what drives the firing.
        auto recording = std::make_shared<RecordingCenter>(quick);
        const QList<PersonalEvent> events{
            makeEvent(QStringLiteral("Giant slalom gates"), stamp(moment), {0})};
        // Counts every notification the peer showed for this event over the whole test, so a
        // second showing fails the final comparison.
        const auto shownTimes = [this] {
            return std::count_if(peer->shown.begin(), peer->shown.end(), [](const auto& shown) {
                return shown.summary == u"Giant slalom gates";
            });
        };
        // The first scheduling happens at moment − lead; for lead 500 that is 08:29:59.500.
        test::await(schedulePersonalReminders(events, recording, {}));
        // Each read puts the clock at moment + read, installs the drift hook and the jump, and
        // then schedules again. The row "read just before" runs at 08:29:59.999.
        for (const qint64 read : reads) {
            *now = moment.addMSecs(read);
            recording->beforePending = [now, drift] {
                *now = now->addMSecs(drift);
            };
            *jumping = jump;
            test::await(schedulePersonalReminders(events, recording, {}));
            recording->beforePending = {};
            QVERIFY(peer->caughtUp());
            // `read + drift + jump` is where the clock stands after the read. Only while that is
            // still before the moment must nothing have shown. For the row with −100 and drift 300
            // it is 200, so the check is skipped.
            if (read + drift + jump < 0)
                QVERIFY2(shownTimes() == 0, "shown before its moment");
        }
        // Long after: whatever still waits is due.
        *now = moment.addSecs(3600);
        // With the clock an hour past the moment, every pending request must already have fired.
        QVERIFY(quick.pendingIdentifiers().isEmpty());
        QVERIFY(peer->caughtUp());
        QCOMPARE(shownTimes(), 1);
    }

    // `staleAfter`: the addition count after which the run's currency check turns false.
    void aStaleRunTakesBackItsAdditions_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("staleAfter");
        QTest::newRow("while the last request is added") << 2 << 2;
        QTest::newRow("midway") << 5 << 2;
    }
    // The hook makes the run stale once `added` reaches staleAfter. With count 5 and staleAfter 2,
    // there is no third addition, and the run ends with CancellationError. Its two additions and
    // the old OLD-0 are gone, and only the foreign "other-1" stays.
    void aStaleRunTakesBackItsAdditions() {
        QFETCH(int, count);
        QFETCH(int, staleAfter);
        system->add({QStringLiteral("lirmane-event-OLD-0"), QStringLiteral("old"), {}, 3600});
        system->add({QStringLiteral("other-1"), QStringLiteral("other"), {}, 3600});
        bool current = true;
        center->afterAdd = [&](int added) {
            current = added < staleAfter;
        };
        const auto failure = test::failureOf(
            schedulePersonalReminders(hourly(count), center, [&] { return current; }));
        QVERIFY(test::as<CancellationError>(failure));
        QCOMPARE(center->added.size(), staleAfter);
        QCOMPARE(system->pendingIdentifiers(), QStringList{QStringLiteral("other-1")});
    }

    // `isCurrent(n)` makes a check that holds only while `revision` is still n. Bumping `revision`
    // therefore makes every earlier run's check fail.
    void aNewerRunOvertakesAnOlderOne() {
        qint64 revision = 1;
        auto isCurrent = [&revision](qint64 noted) {
            return [&revision, noted] {
                return revision == noted;
            };
        };
        // Holds the newer run; the `!newer` guard starts it at most once, from the older run's
        // first addition.
        std::optional<QCoro::Task<>> newer;
        center->afterAdd = [&](int added) {
            if (added == 1 && !newer) {
                ++revision;
                newer.emplace(schedulePersonalReminders(hourly(3, QStringLiteral("N")), center,
                                                        isCurrent(revision)));
            }
        };
        // The older run sees revision 2 at its next check and fails with CancellationError. The
        // newer run then completes, leaving three pending requests from one run, the last added
        // being N2.
        const auto failure = test::failureOf(
            schedulePersonalReminders(hourly(5, QStringLiteral("O")), center, isCurrent(1)));
        QVERIFY(test::as<CancellationError>(failure));
        QVERIFY(newer);
        test::await(std::move(*newer));
        const auto pending = system->pendingIdentifiers();
        QCOMPARE(pending.size(), 3);
        QCOMPARE(runIds(pending).size(), 1);
        QCOMPARE(center->added.last().title, QStringLiteral("N2"));
    }

    // The token is cancelled before the call, so the run fails without removing anything: the old
    // pending request stays.
    void cancelledBeforeItStartsChangesNothing() {
        system->add({QStringLiteral("lirmane-event-OLD-0"), QStringLiteral("old"), {}, 3600});
        CancelToken token;
        token.cancel();
        const auto failure =
            test::failureOf(schedulePersonalReminders(hourly(2), center, {}, token));
        QVERIFY(test::as<CancellationError>(failure));
        QCOMPARE(system->pendingIdentifiers(), QStringList{QStringLiteral("lirmane-event-OLD-0")});
        QVERIFY(center->removals.isEmpty());
    }

    // The third addition throws after being recorded. The run passes the original error on and
    // removes, in one last call, all three attempted identifiers, including the refused one.
    // "other-1" stays.
    void aFailingAddTakesBackTheRunsAdditions() {
        system->add({QStringLiteral("other-1"), QStringLiteral("other"), {}, 3600});
        center->refuseAt = 3;
        const auto failure = test::failureOf(schedulePersonalReminders(hourly(5), center, {}));
        const auto refused = test::as<std::runtime_error>(failure);
        QVERIFY(refused);
        QCOMPARE(QString::fromLatin1(refused->what()), QStringLiteral("refused by the center"));
        QCOMPARE(system->pendingIdentifiers(), QStringList{QStringLiteral("other-1")});
        QStringList attempted;
        for (const auto& request : std::as_const(center->added))
            attempted.append(request.identifier);
        QCOMPARE(attempted.size(), 3);
        QCOMPARE(center->removals.last(), attempted);
    }

    // Passing nullptr makes the run land in the shared system center, as the pending check shows.
    // That center outlives this test function, so its delivered notifications are cleared at the
    // end.
    void aDueReminderIsPostedByTheSystemCenter() {
        auto& shared = SystemPersonalReminderCenter::shared();
        const QDateTime start = Clock::now().addSecs(2);
        PersonalEvent soon = makeEvent(QStringLiteral("Slalom training"), stamp(start), {0});
        soon.location = QStringLiteral("Pila, Aosta");
        test::await(schedulePersonalReminders({soon}, nullptr, {}));
        QCOMPARE(runIds(shared.pendingIdentifiers()).size(), 1);
        QVERIFY(test::waitUntil([&] { return !peer->shown.isEmpty(); }));
        const auto shown = peer->shown.first();
        QCOMPARE(shown.summary, QStringLiteral("Slalom training"));
        QCOMPARE(shown.body, QStringLiteral("Pila, Aosta"));
        // Allows 1 ms of slack under the start, which is a stamp with milliseconds.
        QVERIFY2(shown.receivedAt >= start.addMSecs(-1), "posted before its moment");
        QVERIFY(shared.pendingIdentifiers().isEmpty());
        shared.removeAllDelivered();
    }
};

// Runs the test on a QCoreApplication, which is enough for the D-Bus traffic and the QCoro tasks.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The device's zone becomes UTC, which L's expected 43200 s in momentsOrderAndIntervals relies
    // on.
    qputenv("TZ", "UTC");
    // A bus of the test's own, set before anything touches D-Bus, so parallel tests never meet.
    test::PrivateBus bus;
    if (!bus.isRunning())
        qFatal("could not start a private D-Bus daemon");
    // Kept so each init can start its notification peer on this bus, and exported so the system
    // centers connect to it too.
    busAddress = bus.address();
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
    ReminderSchedulerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reminderscheduler.moc"
