/*
 * Exercises SystemPersonalReminderCenter, which schedules notification requests and posts them to
 * a notification server over D-Bus, against a NotificationPeer serving on a private bus. main
 * starts that bus and points the session bus address at it before any test runs, so every center
 * built with default arguments talks to the peer. Tests cover authorization following the server's
 * presence, timed posting with body escaping, removal of pending and delivered requests, dismissal
 * by the server, long waits against an overridable Clock, reads at a caller-given moment, and
 * validation. cleanup clears the Clock override after each test.
 */
#include "NotificationPeer.h"
#include "PrivateBus.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/SystemPersonalReminderCenter.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace kestrin;

namespace {
// Set once in main before any test runs; each NotificationPeer connects to this address.
QString busAddress;

// The interval is in seconds: a request built with 0.3 is checked against a 300 ms elapsed time.
NotificationRequest request(const QString& identifier, double interval,
                            const QString& title = QStringLiteral("Giant slalom"),
                            const QString& body = QStringLiteral("Passo Tonale")) {
    return NotificationRequest{identifier, title, body, interval};
}
} // namespace

class ReminderCenterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Some tests install clock lambdas that capture locals by reference. Resetting here stops
    // later tests from calling a lambda whose captures have gone.
    void cleanup() { Clock::setNowOverride({}); }

    void authorizedWhileAServerIsOnTheBus() {
        SystemPersonalReminderCenter center;
        // No peer has started yet, so there is no notification server on the private bus.
        QCOMPARE(test::await(center.authorized()), false);
        {
            test::NotificationPeer peer(busAddress);
            QVERIFY(peer.start());
            QCOMPARE(test::await(center.authorized()), true);
            // The same center, asked again after the server leaves, reports false, so the answer
            // is not kept from the earlier call.
            peer.stop();
            QCOMPARE(test::await(center.authorized()), false);
        }
    }

    void postsADueRequestOnce_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        const QString raw = QStringLiteral("Pista <b>Nera</b> & \"Co\"");
        // A server that advertises body-markup would interpret tags, so &, <, > and quotes in the
        // body become entities.
        QTest::newRow("markup server gets the body escaped")
            << QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
            << QStringLiteral("Pista &lt;b&gt;Nera&lt;/b&gt; &amp; &quot;Co&quot;");
        QTest::newRow("plain server gets it as written")
            << QStringList{QStringLiteral("body")} << raw;
    }
    void postsADueRequestOnce() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        test::NotificationPeer peer(busAddress, capabilities);
        QVERIFY(peer.start());
        SystemPersonalReminderCenter center;
        QElapsedTimer elapsed;
        elapsed.start();
        // With an interval of 0.3 seconds, the request must stay pending for at least 300 ms.
        center.add(request(QStringLiteral("r-1"), 0.3, QStringLiteral("Race <GS>"),
                           QStringLiteral("Pista <b>Nera</b> & \"Co\"")));
        QCOMPARE(center.pendingIdentifiers(), QStringList{QStringLiteral("r-1")});
        QVERIFY(test::waitUntil([&] { return !peer.shown.isEmpty(); }));
        QVERIFY2(elapsed.elapsed() >= 300, "posted before its interval had passed");
        const auto shown = peer.shown.first();
        QCOMPARE(shown.appName, QStringLiteral("kestrin"));
        // The summary keeps its angle brackets whatever the capabilities are; only the body is
        // escaped.
        QCOMPARE(shown.summary, QStringLiteral("Race <GS>"));
        QCOMPARE(shown.body, body);
        QCOMPARE(shown.hints.value(QStringLiteral("sound-name")).toString(),
                 QStringLiteral("message-new-instant"));
        // Under the notification spec, -1 leaves the expiry to the server's default.
        QCOMPARE(shown.expireTimeout, -1);
        QVERIFY(center.pendingIdentifiers().isEmpty());
        // Posting removes the request from pending at once, but it shows up in delivered only once
        // the center has handled the server's reply, hence the wait.
        QVERIFY(test::waitUntil([&] { return !center.deliveredIdentifiers().isEmpty(); }));
        QCOMPARE(center.deliveredIdentifiers(), QStringList{QStringLiteral("r-1")});
        QVERIFY(peer.caughtUp());
        // Once the peer has caught up, a size of one shows the request was posted exactly once.
        QCOMPARE(peer.shown.size(), 1);
    }

    void removeDropsPendingAndClosesDelivered() {
        test::NotificationPeer peer(busAddress);
        QVERIFY(peer.start());
        SystemPersonalReminderCenter center;
        // At 0.01 s this request is due almost at once, while the 3600 s requests below stay
        // pending for the whole test.
        center.add(request(QStringLiteral("shown"), 0.01));
        QVERIFY(test::waitUntil([&] { return !center.deliveredIdentifiers().isEmpty(); }));
        const uint shownId = peer.shown.first().id;
        center.add(request(QStringLiteral("later"), 3600));
        center.add(request(QStringLiteral("kept"), 3600));
        // The list mixes a pending id, a delivered id and an id never added; the unknown one
        // causes no error.
        center.remove(
            {QStringLiteral("later"), QStringLiteral("shown"), QStringLiteral("unknown")});
        QCOMPARE(center.pendingIdentifiers(), QStringList{QStringLiteral("kept")});
        QVERIFY(center.deliveredIdentifiers().isEmpty());
        // Only the delivered notification reaches the server, so it alone is withdrawn by a close
        // with the server's id.
        QVERIFY(test::waitUntil([&] { return peer.closeRequests == QList<uint>{shownId}; }));

        // Everything of the application, pending and delivered.
        center.add(request(QStringLiteral("second"), 0.01));
        QVERIFY(test::waitUntil([&] { return !center.deliveredIdentifiers().isEmpty(); }));
        // removeAllPending leaves delivered notifications alone, and removeAllDelivered leaves
        // pending ones; each withdrawal adds one entry to closeRequests.
        center.removeAllPending();
        QVERIFY(center.pendingIdentifiers().isEmpty());
        QCOMPARE(center.deliveredIdentifiers(), QStringList{QStringLiteral("second")});
        center.removeAllDelivered();
        QVERIFY(center.deliveredIdentifiers().isEmpty());
        QVERIFY(test::waitUntil([&] { return peer.closeRequests.size() == 2; }));
        QVERIFY(peer.caughtUp());
        QCOMPARE(peer.shown.size(), 2);
    }

    void notificationWithdrawnWhileBeingPostedIsClosed() {
        test::NotificationPeer peer(busAddress);
        QVERIFY(peer.start());
        // holdNotify delays the peer's reply to Notify, opening a window where the request is
        // neither pending nor delivered.
        peer.holdNotify = true;
        SystemPersonalReminderCenter center;
        center.add(request(QStringLiteral("racing"), 0.01));
        QVERIFY(test::waitUntil([&] { return peer.heldNotifies() == 1; }));
        // Removal lands inside that window. When the reply arrives with an id, the center must
        // close the unwanted notification and not list it as delivered.
        center.remove({QStringLiteral("racing")});
        peer.releaseNotify();
        QVERIFY(test::waitUntil([&] { return peer.closeRequests.size() == 1; }));
        QCOMPARE(peer.closeRequests.first(), peer.shown.first().id);
        QVERIFY(center.deliveredIdentifiers().isEmpty());
    }

    void aNotificationTheServerClosedIsForgotten() {
        test::NotificationPeer peer(busAddress);
        QVERIFY(peer.start());
        SystemPersonalReminderCenter center;
        center.add(request(QStringLiteral("dismissed"), 0.01));
        QVERIFY(test::waitUntil([&] { return !center.deliveredIdentifiers().isEmpty(); }));
        // When the server closes a notification itself, the center drops it from delivered.
        // Removing it afterwards sends no close request.
        peer.dismiss(peer.shown.first().id);
        QVERIFY(test::waitUntil([&] { return center.deliveredIdentifiers().isEmpty(); }));
        center.remove({QStringLiteral("dismissed")});
        QVERIFY(peer.caughtUp());
        QVERIFY(peer.closeRequests.isEmpty());
    }

    void farDeadlinesWaitInChunksAndFollowTheWallClock() {
        test::NotificationPeer peer(busAddress);
        QVERIFY(peer.start());
        // The center reads time only through Clock here, so advancing `now` moves time for it
        // without any real waiting.
        QDateTime now = QDateTime(QDate(2026, 1, 10), QTime(12, 0), QTimeZone::utc());
        int reads = 0; // each wake of a waiting request reads the clock
        Clock::setNowOverride([&now, &reads] {
            ++reads;
            return now;
        });
        SystemPersonalReminderCenter center(QDBusConnection::sessionBus(), 20);
        const double thirtyDays = 30.0 * 86400;
        center.add(request(QStringLiteral("far"), thirtyDays));
        // 1e300 seconds lies past any date, yet the request is accepted and simply never comes
        // due.
        center.add(request(QStringLiteral("beyond every date"), 1e300));
        // Woken and waiting again: still pending, nothing posted.
        const auto wokenAfter = [&reads](int before) {
            // Six more clock reads mean the waiting requests have woken several times since the
            // latest change of `now`.
            return test::waitUntil([&reads, before] { return reads >= before + 6; });
        };
        QVERIFY(wokenAfter(reads));
        QVERIFY(peer.caughtUp());
        QVERIFY(peer.shown.isEmpty());
        QCOMPARE(center.pendingIdentifiers().size(), 2);
        // One second short of thirty days, nothing may be posted yet.
        now = now.addSecs(static_cast<qint64>(thirtyDays) - 1);
        QVERIFY(wokenAfter(reads));
        QVERIFY(peer.caughtUp());
        QVERIFY2(peer.shown.isEmpty(), "posted a second early");
        QCOMPARE(center.pendingIdentifiers().size(), 2);
        // Exactly thirty days after the addition the far request comes due and is posted; the
        // other request stays pending.
        now = now.addSecs(1);
        QVERIFY(test::waitUntil([&] { return peer.shown.size() == 1; }));
        QCOMPARE(center.pendingIdentifiers(), QStringList{QStringLiteral("beyond every date")});
    }

    // A read of the pending requests at a moment the caller names posts what is due by then: a
    // request at the end of its interval, or at its own moment where that comes first; what is
    // due only by the center's own clock still waits.
    void aReadPostsWhatIsDueByItsMoment_data() {
        QTest::addColumn<qint64>("interval"); // ms
        QTest::addColumn<qint64>("moment");   // ms after the addition; -1: none
        QTest::addColumn<qint64>("readAt");   // ms after the addition
        QTest::addColumn<bool>("posted");
        QTest::newRow("before its moment") << qint64(1000) << qint64(300) << qint64(299) << false;
        // Reaching the moment exactly counts as due.
        QTest::newRow("at its moment") << qint64(1000) << qint64(300) << qint64(300) << true;
        QTest::newRow("after its moment") << qint64(1000) << qint64(300) << qint64(700) << true;
        QTest::newRow("without one, before the interval ends")
            << qint64(1000) << qint64(-1) << qint64(999) << false;
        QTest::newRow("without one, at its end")
            << qint64(1000) << qint64(-1) << qint64(1000) << true;
        // A moment later than the interval's end is ignored, because whichever of the two comes
        // first decides.
        QTest::newRow("a moment after the interval counts for nothing")
            << qint64(1000) << qint64(5000) << qint64(1000) << true;
    }
    void aReadPostsWhatIsDueByItsMoment() {
        QFETCH(qint64, interval);
        QFETCH(qint64, moment);
        QFETCH(qint64, readAt);
        QFETCH(bool, posted);
        test::NotificationPeer peer(busAddress);
        QVERIFY(peer.start());
        // The center's own clock stands at the addition: only the moment read at counts.
        const QDateTime added(QDate(2026, 12, 16), QTime(8, 30), QTimeZone::utc());
        Clock::setNowOverride([added] { return added; });
        SystemPersonalReminderCenter center;
        // Converts milliseconds to seconds, so 1000 ms becomes an interval of 1.0.
        auto due = request(QStringLiteral("r-1"), double(interval) / 1000.0);
        if (moment >= 0)
            due.moment = added.addMSecs(moment);
        center.add(due);
        // An empty pending list means the read posted the request. For example, with an interval
        // of 1000 and a moment of 300, a read at 299 ms keeps it and a read at 300 ms posts it.
        QCOMPARE(center.pendingIdentifiers(added.addMSecs(readAt)).isEmpty(), posted);
        QVERIFY(peer.caughtUp());
        QCOMPARE(peer.shown.size(), posted ? 1 : 0);
    }

    void addRefusesBadRequestsAndReplacesByIdentifier() {
        SystemPersonalReminderCenter center;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // An empty identifier and zero, negative, NaN and infinite intervals each throw
        // NotificationError, and none of them is left pending.
        for (const auto& bad : {request(QString(), 10), request(QStringLiteral("x"), 0),
                                request(QStringLiteral("x"), -5), request(QStringLiteral("x"), nan),
                                request(QStringLiteral("x"), infinity)}) {
            QVERIFY_THROWS_EXCEPTION(NotificationError, center.add(bad));
        }
        QVERIFY(center.pendingIdentifiers().isEmpty());
        center.add(request(QStringLiteral("a"), 100));
        center.add(request(QStringLiteral("b"), 100));
        // Re-adding "a" replaces the earlier request and moves it behind "b", so pending order
        // follows the latest addition.
        center.add(request(QStringLiteral("a"), 200));
        QCOMPARE(center.pendingIdentifiers(),
                 (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A bus of the test's own, set before anything touches D-Bus, so parallel tests never meet.
    test::PrivateBus bus;
    // Without its own bus no test can run, so the process aborts instead.
    if (!bus.isRunning())
        qFatal("could not start a private D-Bus daemon");
    busAddress = bus.address();
    // With this variable set, QDBusConnection::sessionBus() in every center connects to the
    // private daemon.
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
    ReminderCenterTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_remindercenter.moc"
