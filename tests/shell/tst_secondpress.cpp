// A second press after a write whose answer was lost, through the real window with the keys: it
// never stores a second copy unnoticed. An event the client names goes again under its one id;
// an item the service names (a session, a sharing group, a request to join) is looked for in the
// workspace loaded after it: shown, the change was made and the place says so; not shown, a second
// press asks first and says why; not loaded, the sheet offers the refresh the message names.
#include "AppHost.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "calendar/model/CalendarRequests.h"
#include "client/Endpoints.h"
#include "client/TeamChoice.h"
#include "design/Field.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "frontdoor/TeamSearchView.h"
#include "platform/Clock.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeammateAccessManagement.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <atomic>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

const QString madeAfterAll = u"The connection was lost before the server answered, but the change "
                             u"was made: it is shown now."_s;
const QString mayHaveBeenMade =
    u"The connection was lost before the server answered, so the change may have been made. "
    u"Check what is shown now before you try again."_s;
const QString notShownYet =
    u"The connection was lost before the server answered the last attempt, and what is shown "
    u"now does not include it. If it was made all the same, sending it again makes a second "
    u"one."_s;
const QString notRefreshedYet =
    u"The connection was lost before the server answered the last attempt, and the workspace "
    u"could not be refreshed since. Refresh it first to see whether it was made: sending it "
    u"again may make a second one."_s;

// How the first write goes: the service stores it and the connection closes before the answer
// (the reload then shows it, or fails once), or the connection closes before the service took
// it (the reload shows nothing new).
enum class Loss { shown, unshown, unloaded };

// The window, signed in as `account` reading English, on `section` once it has settled.
struct SignedIn {
    test::StoreFixture fixture;
    std::unique_ptr<test::AppHost> app;
    QWidget* root = nullptr;

    SignedIn(const test::DemoAccount& account, const QString& section) {
        fixture.signInReading(account, u"en"_s);
        app = std::make_unique<test::AppHost>(fixture);
        root = &app->window;
        test::activate(root);
        fixture.store->setSelection(section);
    }
    bool settled() {
        return test::waitUntil([&] {
            return app->screen<WorkspaceView>() && !fixture.store->busy() &&
                   !fixture.store->refreshing();
        });
    }
    bool idle() {
        const bool done =
            test::waitUntil([&] { return !fixture.store->busy() && !fixture.store->refreshing(); });
        test::flushEvents();
        return done;
    }
    // The first write to `path` goes as `loss` says; the later ones as the demo answers them.
    void loseFirst(const QByteArray& path, Loss loss) {
        if (loss == Loss::unshown) {
            test::Reply closed;
            closed.dropConnection = true;
            fixture.service.on("POST", path, closed, 1);
            return;
        }
        auto failLoads = std::make_shared<std::atomic<int>>(0);
        fixture.service.onRequest(
            "POST", path,
            [failLoads, loss, lose = test::losingAnswers(fixture.demo.handler())](
                const test::RecordedRequest& request) {
                // When it is not to be loaded, the workspace load after the write fails, and so
                // does the first refresh.
                if (loss == Loss::unloaded)
                    *failLoads = 2;
                return lose(request);
            });
        fixture.service.onRequest("GET", endpoints::workspace.toUtf8(),
                                  [this, failLoads](const test::RecordedRequest& request) {
                                      if (failLoads->fetch_sub(1) > 0)
                                          return std::optional(
                                              test::Reply::json(QByteArray(), 503));
                                      return fixture.demo.handle(request);
                                  });
    }
    int sent(const QByteArray& path) { return fixture.service.requests("POST", path).size(); }
    // The confirmation open over the window, if any, and its title.
    QString asked() {
        auto* title = test::lookup<QLabel>(root, u"confirmation-title"_s);
        return title ? title->text() : QString();
    }
    QString confirmation() {
        auto* text = test::lookup<QLabel>(root, u"confirmation-message"_s);
        return text ? text->text() : QString();
    }
    // What the service holds now, as a fresh load of the workspace shows it.
    Workspace held() {
        test::await(fixture.store->refresh());
        return *fixture.store->workspace();
    }
};

} // namespace

Q_DECLARE_METATYPE(Loss)

class SecondPressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); });
    }
    void cleanupTestCase() { Clock::setNowOverride({}); }
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    // A new calendar event whose answer was lost: the calendar read again lists it, the editor
    // still offers Save, and Save sends the same event again: the service holds it once.
    void aNewEventSentAgainIsOneEvent() {
        SignedIn window(test::athlete, u"Calendar"_s);
        QVERIFY(window.settled());
        window.fixture.service.onRequest("POST", "/api/calendar",
                                         test::losingAnswers(window.fixture.demo.handler()));
        const int listsBefore = window.fixture.service.requests("GET", "/api/calendar").size();
        QVERIFY(test::pressByKeys(window.root, u"calendar-add"_s));
        QVERIFY(test::typeByKeys(window.root, u"event-title"_s, u"Team dinner"_s));
        QVERIFY(test::pressByKeys(window.root, u"event-save"_s));
        auto* notice = test::find<Notice>(window.root, u"event-notice"_s);
        QVERIFY(test::waitUntil([&] { return !notice->text().isEmpty(); }));
        QCOMPARE(notice->text(), mayHaveBeenMade);
        QVERIFY(window.fixture.service.requests("GET", "/api/calendar").size() > listsBefore);
        const auto listed = [&] {
            const auto events = test::await(listPersonalEvents(window.fixture.store->api())).events;
            return std::count_if(events.cbegin(), events.cend(),
                                 [](const PersonalEvent& e) { return e.title == u"Team dinner"; });
        };
        QCOMPARE(listed(), 1);

        QVERIFY(test::pressByKeys(window.root, u"event-save"_s));
        QVERIFY(test::waitUntil([&] { return !Sheet::current(window.root); }));
        const auto posts = window.fixture.service.requests("POST", "/api/calendar");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.at(1).json().value("event").toObject().value("id"),
                 posts.at(0).json().value("event").toObject().value("id"));
        QCOMPARE(listed(), 1);
    }

    // A new planned session whose answer was lost. Shown by the reload: the editor closes and the
    // status line says the session was made. Not shown: Save asks first and says why; cancelled,
    // nothing goes; confirmed, it goes once more. Not loaded: the sheet offers the refresh, which
    // the window's own cannot reach past the sheet, and Save asks first meanwhile.
    void aSessionIsCreatedOnce_data() {
        QTest::addColumn<Loss>("loss");
        QTest::newRow("shown") << Loss::shown;
        QTest::newRow("not shown") << Loss::unshown;
        QTest::newRow("not loaded") << Loss::unloaded;
    }
    void aSessionIsCreatedOnce() {
        QFETCH(Loss, loss);
        SignedIn window(test::coach, u"Schedule"_s);
        QVERIFY(window.settled());
        const QByteArray path = endpoints::workspace.toUtf8();
        window.loseFirst(path, loss);
        QWidget* root = window.root;
        QVERIFY(test::pressByKeys(root, u"schedule-plan-session"_s));
        QVERIFY(test::typeByKeys(root, u"plan-name"_s, u"Lost gates"_s));
        QVERIFY(test::typeByKeys(root, u"plan-venue"_s, u"Tarvisio"_s));
        QVERIFY(test::typeByKeys(root, u"plan-course"_s, u"Di Prampero"_s));
        QVERIFY(test::pressByKeys(root, u"plan-athlete-u-giulia"_s));
        QVERIFY(test::pressByKeys(root, u"plan-save"_s));
        QVERIFY(test::waitUntil([&] { return window.sent(path) == 1; }));
        QVERIFY(window.idle());
        const auto sessions = [&] {
            const auto held = window.held().sessions;
            return std::count_if(held.cbegin(), held.cend(),
                                 [](const Plan& plan) { return plan.name == u"Lost gates"; });
        };

        if (loss == Loss::shown) {
            QVERIFY(test::waitUntil([&] { return !Sheet::current(root); }));
            QCOMPARE(window.fixture.store->message(), madeAfterAll);
            QCOMPARE(window.sent(path), 1);
            QCOMPARE(sessions(), 1);
            return;
        }

        QVERIFY(Sheet::current(root));
        QCOMPARE(test::find<Field>(root, u"plan-name"_s)->value(), u"Lost gates"_s);
        auto* refresh = test::lookup(root, u"plan-refresh"_s);
        QVERIFY(refresh);
        QCOMPARE(refresh->isVisible(), loss == Loss::unloaded);
        // Save asks first, and says why; cancelled, nothing goes and the form stays.
        QVERIFY(test::pressByKeys(root, u"plan-save"_s));
        QVERIFY(test::waitUntil([&] { return !window.asked().isEmpty(); }));
        QCOMPARE(window.asked(), u"This session may already have been created"_s);
        QCOMPARE(window.confirmation(), loss == Loss::unloaded ? notRefreshedYet : notShownYet);
        QVERIFY(test::pressByKeys(root, u"confirmation-cancel"_s));
        QVERIFY(test::waitUntil([&] { return window.asked().isEmpty(); }));
        test::flushEvents();
        QCOMPARE(window.sent(path), 1);
        QVERIFY(test::focusIsOn(u"plan-save"_s));
        QCOMPARE(test::find<Field>(root, u"plan-name"_s)->value(), u"Lost gates"_s);

        if (loss == Loss::unloaded) {
            // The remedy the message names, where the user is: the refresh shows the session, so
            // the change was made and the editor is done.
            QCOMPARE(test::find<Notice>(root, u"plan-notice"_s)->text(),
                     u"The connection was lost before the server answered, so the change may "
                     u"have been made. The workspace could not be refreshed yet: refresh it "
                     u"before you try again. kestrin could not complete the request."_s);
            // A refresh that fails says so, with its cause and the one remedy (the refresh), and
            // the keyboard is back on it.
            QVERIFY(test::pressByKeys(root, u"plan-refresh"_s));
            QVERIFY(window.idle());
            QCOMPARE(test::find<Notice>(root, u"plan-notice"_s)->text(),
                     u"The connection was lost before the server answered, so the change may "
                     u"have been made. The workspace could not be refreshed yet: refresh it "
                     u"before you try again. kestrin could not complete the request."_s);
            QCOMPARE(window.fixture.store->message(),
                     test::find<Notice>(root, u"plan-notice"_s)->text());
            QVERIFY(test::focusIsOn(u"plan-refresh"_s));
            QVERIFY(test::pressByKeys(root, u"plan-refresh"_s));
            QVERIFY(test::waitUntil([&] { return !Sheet::current(root); }));
            QVERIFY(window.idle());
            QCOMPARE(window.fixture.store->message(), madeAfterAll);
            QCOMPARE(window.sent(path), 1);
            QCOMPARE(sessions(), 1);
            return;
        }

        // Confirmed, the session goes once more, and the editor closes as after any save.
        QCOMPARE(test::find<Notice>(root, u"plan-notice"_s)->text(), mayHaveBeenMade);
        QVERIFY(test::pressByKeys(root, u"plan-save"_s));
        QVERIFY(test::waitUntil([&] { return !window.asked().isEmpty(); }));
        QVERIFY(test::pressByKeys(root, u"confirmation-accept"_s));
        QVERIFY(test::waitUntil([&] { return !Sheet::current(root); }));
        QCOMPARE(window.sent(path), 2);
        QCOMPARE(sessions(), 1);
    }

    // An edited session whose answer was lost. Shown by the reload (the session holds what was
    // sent): the change was the user's own, so the editor closes and the status line says it was
    // made; nothing is sent again to meet "changed meanwhile". Not shown: the editor keeps what was
    // entered, and Save sends the edit again at once (it names its session and version, so it
    // changes nothing twice).
    void anEditWhoseAnswerWasLost_data() {
        QTest::addColumn<Loss>("loss");
        QTest::newRow("shown") << Loss::shown;
        QTest::newRow("not shown") << Loss::unshown;
    }
    void anEditWhoseAnswerWasLost() {
        QFETCH(Loss, loss);
        SignedIn window(test::coach, u"Schedule"_s);
        QVERIFY(window.settled());
        const QByteArray path = endpoints::workspace.toUtf8();
        window.loseFirst(path, loss);
        QWidget* root = window.root;
        QVERIFY(test::pressByKeys(root, u"plan-edit-plan-gs-1"_s));
        QVERIFY(test::typeByKeys(root, u"plan-venue"_s, u" Nord"_s));
        const QString venue = test::find<Field>(root, u"plan-venue"_s)->value();
        QVERIFY(venue.endsWith(u" Nord"_s));
        QVERIFY(test::pressByKeys(root, u"plan-save"_s));
        QVERIFY(test::waitUntil([&] { return window.sent(path) == 1; }));
        QVERIFY(window.idle());
        const auto held = [&] {
            const auto sessions = window.held().sessions;
            const auto plan =
                std::find_if(sessions.cbegin(), sessions.cend(),
                             [](const Plan& each) { return each.id == u"plan-gs-1"_s; });
            return plan == sessions.cend() ? QString() : plan->venue;
        };

        if (loss == Loss::shown) {
            QVERIFY(!Sheet::current(root));
            QCOMPARE(window.fixture.store->message(), madeAfterAll);
            QCOMPARE(window.sent(path), 1);
            QCOMPARE(held(), venue);
            return;
        }

        QVERIFY(Sheet::current(root));
        QCOMPARE(test::find<Notice>(root, u"plan-notice"_s)->text(), mayHaveBeenMade);
        QCOMPARE(test::find<Field>(root, u"plan-venue"_s)->value(), venue);
        QVERIFY(test::pressByKeys(root, u"plan-save"_s));
        QVERIFY(window.idle());
        QVERIFY(window.asked().isEmpty());
        QVERIFY(!Sheet::current(root));
        QCOMPARE(window.fixture.store->message(), QString());
        QCOMPARE(window.sent(path), 2);
        QCOMPARE(held(), venue);
    }

    // A sharing group whose answer was lost: shown by the reload, the panel reads as saved and
    // offers nothing to send again; not shown, "Allow temporary visibility" asks first.
    void aSharingGroupIsCreatedOnce_data() {
        QTest::addColumn<Loss>("loss");
        QTest::newRow("shown") << Loss::shown;
        QTest::newRow("not shown") << Loss::unshown;
    }
    void aSharingGroupIsCreatedOnce() {
        QFETCH(Loss, loss);
        SignedIn window(test::coach, u"Athletes"_s);
        QVERIFY(window.settled());
        const QByteArray path = endpoints::workspace.toUtf8();
        window.loseFirst(path, loss);
        QWidget* root = window.root;
        QVERIFY(test::pressByKeys(root, u"visibility-toggle"_s));
        auto* panel = root->findChild<TeammateAccessManagement*>();
        QVERIFY(panel);
        // Two athletes of two classes, until an end that the stand-in's own clock has not passed.
        const auto athletes =
            TeammateAccessManagement::participants(*window.fixture.store->workspace());
        QStringList picked{athletes.first().id};
        for (const auto& athlete : athletes) {
            if (athlete.category != athletes.first().category) {
                picked.append(athlete.id);
                break;
            }
        }
        QCOMPARE(picked.size(), 2);
        for (const QString& id : picked)
            QVERIFY(test::pressByKeys(root, u"visibility-candidate-"_s + id));
        panel->setEnds(Clock::now().addYears(30));
        QVERIFY(test::pressByKeys(root, u"visibility-create"_s));
        QVERIFY(test::waitUntil([&] { return window.sent(path) == 1; }));
        QVERIFY(window.idle());
        const auto groups = [&] {
            return window.held()
                .teammateVisibilityGroups.value_or(QList<TeammateVisibilityGroup>{})
                .size();
        };

        if (loss == Loss::shown) {
            QVERIFY(panel->wasSubmitted());
            QVERIFY(!panel->isExpanded());
            QVERIFY(panel->selectedIds().isEmpty());
            QCOMPARE(window.fixture.store->message(), madeAfterAll);
            QVERIFY(!test::lookup(root, u"visibility-notice"_s)->isVisible());
            QCOMPARE(groups(), 1);
            return;
        }

        QCOMPARE(test::find<Notice>(root, u"visibility-notice"_s)->text(), mayHaveBeenMade);
        QCOMPARE(panel->selectedIds(), QSet<QString>(picked.cbegin(), picked.cend()));
        QVERIFY(test::pressByKeys(root, u"visibility-create"_s));
        QVERIFY(test::waitUntil([&] { return !window.asked().isEmpty(); }));
        QCOMPARE(window.asked(), u"This sharing group may already have been created"_s);
        QCOMPARE(window.confirmation(), notShownYet);
        QCOMPARE(window.sent(path), 1);
        QVERIFY(test::pressByKeys(root, u"confirmation-accept"_s));
        QVERIFY(test::waitUntil([&] { return panel->wasSubmitted(); }));
        QCOMPARE(window.sent(path), 2);
        QCOMPARE(groups(), 1);
    }

    // A request to join whose answer was lost: shown by the reload, the section shows it pending
    // and the status line says it was made; not shown, "Request to join" asks first.
    void aRequestToJoinIsSentOnce_data() {
        QTest::addColumn<Loss>("loss");
        QTest::newRow("shown") << Loss::shown;
        QTest::newRow("not shown") << Loss::unshown;
    }
    void aRequestToJoinIsSentOnce() {
        QFETCH(Loss, loss);
        SignedIn window(test::applicant, u"Team"_s);
        QVERIFY(window.settled());
        // Luca withdraws his request to Valbruna first: the join panel is there.
        QCOMPARE(
            test::await(test::sendChange(window.fixture.store.get(),
                                         {{"action", "cancelJoin"}, {"requestId", "jr-luca"}})),
            MutationOutcome::published);
        const QByteArray path = endpoints::workspace.toUtf8();
        window.fixture.service.clearRequests();
        window.loseFirst(path, loss);
        QWidget* root = window.root;
        QVERIFY(test::waitUntil([&] { return test::shows(root, u"team-join-panel"_s); }));
        root->findChild<TeamSearchView*>()->setSelected(TeamChoice{
            u"team-cervinia"_s, u"Sci Club Cervinia Alta"_s, u"Breuil-Cervinia, Aosta Valley"_s});
        QVERIFY(test::pressByKeys(root, u"team-request-join"_s));
        QVERIFY(test::waitUntil([&] { return window.sent(path) == 1; }));
        QVERIFY(window.idle());

        if (loss == Loss::shown) {
            QVERIFY(test::shows(root, u"team-own-request"_s));
            QVERIFY(!test::shows(root, u"team-join-panel"_s));
            QCOMPARE(window.fixture.store->message(), madeAfterAll);
            QCOMPARE(window.sent(path), 1);
            return;
        }

        QCOMPARE(test::find<Notice>(root, u"team-join-notice"_s)->text(), mayHaveBeenMade);
        QVERIFY(test::pressByKeys(root, u"team-request-join"_s));
        QVERIFY(test::waitUntil([&] { return !window.asked().isEmpty(); }));
        QCOMPARE(window.asked(), u"This join request may already have been sent"_s);
        QVERIFY(test::pressByKeys(root, u"confirmation-accept"_s));
        QVERIFY(test::waitUntil([&] { return test::shows(root, u"team-own-request"_s); }));
        QCOMPARE(window.sent(path), 2);
        QCOMPARE(window.held().joinRequest->team_name.value_or(QString()),
                 u"Sci Club Cervinia Alta"_s);
    }
};

KESTRIN_TEST_MAIN(SecondPressTest)
#include "tst_secondpress.moc"
