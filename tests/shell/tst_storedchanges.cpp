// A change the service took whose workspace could not be loaded after it, or was loaded from a copy
// a moment behind the service: through the real window, with the keys, the item acted on offers
// nothing to send again (also when its row is made anew) until a workspace that shows the change
// came, and the status line's remedy is a refresh.
#include "AppHost.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "client/Endpoints.h"
#include "client/TeamChoice.h"
#include "design/Notice.h"
#include "frontdoor/TeamSearchView.h"
#include "platform/Clock.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

#include <atomic>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Whether the control named `name` is there and offers itself (a Space there would act).
bool offers(QWidget* window, const QString& name) {
    auto* control = test::lookup(window, name);
    return control && control->isEnabled();
}

const QString savedNotShown =
    u"The change was saved, but the workspace does not show it yet. Refresh it in a moment to see "
    u"the change; there is no need to send it again."_s;

} // namespace

class StoredChangesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); });
    }
    void cleanupTestCase() { Clock::setNowOverride({}); }
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    // Each row: who acts, where, the controls of the item (the first pressed), the sheet's
    // control that confirms it, and what the item shows once a refresh brought the change
    // (nothing: it is gone).
    void aStoredChangeIsNotOfferedAgain_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("delete session")
            << 1 << "Schedule"
            << "" << QStringList{"plan-delete-plan-gs-1", "plan-edit-plan-gs-1"}
            << "confirmation-accept"
            << "";
        QTest::newRow("confirm attendance") << 0 << "Overview"
                                            << "" << QStringList{"plan-attend-plan-gs-1"} << ""
                                            << "Attendance confirmed at Giant slalom gates";
        QTest::newRow("approve, team section")
            << 2 << "Team"
            << "" << QStringList{"team-approve-jr-luca", "team-decline-jr-luca"}
            << "confirmation-accept"
            << "";
        QTest::newRow("approve, join requests")
            << 2 << "Overview"
            << "header-requests"
            << QStringList{"requests-approve-jr-luca", "requests-decline-jr-luca"}
            << "confirmation-accept"
            << "";
    }
    void aStoredChangeIsNotOfferedAgain() {
        QFETCH(int, who);
        QFETCH(QString, section);
        QFETCH(QString, opener);
        QFETCH(QStringList, controls);
        QFETCH(QString, confirm);
        QFETCH(QString, afterwards);
        const test::DemoAccount* accounts[] = {&test::athlete, &test::coach, &test::teamLeader};
        test::StoreFixture fixture;
        fixture.signInReading(*accounts[who], u"en"_s);
        // The service takes the change; the workspace load after it fails once.
        std::atomic<int> failLoads = 0;
        fixture.service.onRequest("POST", endpoints::workspace.toUtf8(),
                                  [&](const test::RecordedRequest& request) {
                                      auto reply = fixture.demo.handle(request);
                                      failLoads = 1;
                                      return reply;
                                  });
        fixture.service.onRequest(
            "GET", endpoints::workspace.toUtf8(), [&](const test::RecordedRequest& request) {
                if (failLoads.fetch_sub(1) > 0)
                    return std::optional(test::Reply::json(QByteArray(), 503));
                return fixture.demo.handle(request);
            });
        test::AppHost app(fixture);
        test::activate(&app.window);
        fixture.store->setSelection(section);
        QVERIFY(test::waitUntil([&] {
            return app.screen<WorkspaceView>() && !fixture.store->busy() &&
                   !fixture.store->refreshing();
        }));
        QWidget* root = &app.window;
        if (!opener.isEmpty())
            QVERIFY(test::pressByKeys(root, opener));
        QVERIFY(test::pressByKeys(root, controls.first()));
        if (!confirm.isEmpty())
            QVERIFY(test::pressByKeys(root, confirm));
        QVERIFY(test::waitUntil([&] { return fixture.store->changesNotShown().size() == 1; }));
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        test::flushEvents();

        // Saved, not shown yet: the remedy is a refresh, and the cause says no "Please retry".
        QCOMPARE(fixture.store->message(),
                 u"The change was saved, but the workspace could not be refreshed yet: refresh it "
                 u"to see the change. kestrin could not complete the request."_s);
        QCOMPARE(fixture.service.requests("POST", endpoints::workspace.toUtf8()).size(), 1);
        // The item offers nothing: a Space on any of its controls sends nothing, also once its row
        // was made anew (the language switched there and back), and the keyboard went on to a
        // control that can take it.
        for (const QString& language : {u"en"_s, u"it"_s, u"en"_s}) {
            AppLanguage::selection().setCode(language);
            test::flushEvents();
            for (const QString& name : controls) {
                QVERIFY2(test::lookup(root, name), qPrintable(name));
                QVERIFY2(!offers(root, name), qPrintable(name + u" in "_s + language));
                QTest::keyClick(test::lookup(root, name), Qt::Key_Space);
            }
            test::flushEvents();
            QVERIFY(!fixture.store->busy());
            QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isEnabled() &&
                    QApplication::focusWidget()->isVisible());
        }
        QCOMPARE(fixture.service.requests("POST", endpoints::workspace.toUtf8()).size(), 1);

        // A refresh that succeeds shows what the service made of it.
        test::await(fixture.store->refresh());
        test::flushEvents();
        QVERIFY(fixture.store->changesNotShown().isEmpty());
        if (afterwards.isEmpty()) {
            for (const QString& name : controls)
                QVERIFY2(!test::lookup(root, name), qPrintable(name));
        } else {
            QCOMPARE(test::find(root, controls.first())->accessibleName(), afterwards);
            QVERIFY(!offers(root, controls.first()));
        }
    }

    // "Request to join" answered 200, while the workspace reads come from a copy a moment behind
    // the service: the reload after it and the next refresh do not show the request yet. The
    // button offers nothing (a Space there sends no second request) and the status line says that
    // the change was saved, read after read, in the interface language; a workspace that shows
    // the request releases it.
    void aChangeTheReadsDoNotShowYetIsNotOfferedAgain() {
        test::StoreFixture fixture;
        fixture.signInReading(test::applicant, u"en"_s);
        // Luca withdraws his request to Valbruna first: the join panel is there.
        QCOMPARE(test::await(test::sendChange(
                     fixture.store.get(), {{"action", "cancelJoin"}, {"requestId", "jr-luca"}})),
                 MutationOutcome::published);
        const QByteArray path = endpoints::workspace.toUtf8();
        const auto copy = test::laggingReads(fixture.demo.handler(), 2);
        fixture.service.onRequest("POST", path, copy.writes);
        fixture.service.onRequest("GET", path, copy.reads);
        test::AppHost app(fixture);
        test::activate(&app.window);
        fixture.store->setSelection(u"Team"_s);
        QWidget* root = &app.window;
        const auto idle = [&] {
            const bool done = test::waitUntil(
                [&] { return !fixture.store->busy() && !fixture.store->refreshing(); });
            test::flushEvents();
            return done;
        };
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>(); }));
        QVERIFY(idle());
        test::await(fixture.store->refresh()); // what the copy serves until the write reaches it
        QVERIFY(test::waitUntil([&] { return test::shows(root, u"team-join-panel"_s); }));
        root->findChild<TeamSearchView*>()->setSelected(TeamChoice{
            u"team-cervinia"_s, u"Sci Club Cervinia Alta"_s, u"Breuil-Cervinia, Aosta Valley"_s});
        QVERIFY(test::pressByKeys(root, u"team-request-join"_s));
        QVERIFY(test::waitUntil([&] { return fixture.demo.changes().size() == 2; }));
        QVERIFY(idle());
        const auto sent = [&] {
            return fixture.service.requests("POST", path).size();
        };
        auto* status = test::find<Notice>(root, u"workspace-status"_s);

        // Not shown by the reload, nor by the refresh after it: held, said, and not offered.
        const auto heldAndSaid = [&] {
            QVERIFY(!test::shows(root, u"team-own-request"_s));
            QCOMPARE(fixture.store->changesNotShown().size(), 1);
            QCOMPARE(fixture.store->message(), savedNotShown);
            QVERIFY(status->isVisible());
            QCOMPARE(status->text(), savedNotShown);
            QVERIFY(test::shows(root, u"team-request-join"_s));
            QVERIFY(!offers(root, u"team-request-join"_s));
            QTest::keyClick(test::lookup(root, u"team-request-join"_s), Qt::Key_Space);
            QVERIFY(idle());
            QCOMPARE(sent(), 2);
            QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isEnabled() &&
                    QApplication::focusWidget()->isVisible());
        };
        heldAndSaid();
        if (QTest::currentTestFailed())
            return;
        test::await(fixture.store->refresh());
        QVERIFY(idle());
        heldAndSaid();
        if (QTest::currentTestFailed())
            return;
        AppLanguage::selection().setCode(u"de"_s);
        test::flushEvents();
        QCOMPARE(status->text(),
                 u"Die Änderung wurde gespeichert, aber der Arbeitsbereich zeigt sie noch nicht "
                 u"an. Aktualisieren Sie ihn gleich noch einmal, um die Änderung zu sehen; Sie "
                 u"müssen sie nicht erneut senden."_s);
        AppLanguage::selection().setCode(u"en"_s);

        // A read that shows the request releases it: the section shows it pending.
        test::await(fixture.store->refresh());
        QVERIFY(idle());
        QVERIFY(fixture.store->changesNotShown().isEmpty());
        QCOMPARE(fixture.store->message(), QString());
        QVERIFY(!status->isVisible());
        QVERIFY(test::shows(root, u"team-own-request"_s));
        QVERIFY(!test::shows(root, u"team-join-panel"_s));
        QCOMPARE(sent(), 2);
    }
};

KESTRIN_TEST_MAIN(StoredChangesTest)
#include "tst_storedchanges.moc"
