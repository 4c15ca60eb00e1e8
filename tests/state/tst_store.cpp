#include "HeldReply.h"
#include "NotificationPeer.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/OneShot.h"
#include "state/AppLanguage.h"
#include "state/PersonalReminderCenter.h"
#include "state/PersonalReminderScheduler.h"

#include <QtTest>

using namespace kestrin;
using test::Reply;

namespace {
const QString expired = QStringLiteral("Your session expired. Sign in again.");
const QString notAccepted =
    QStringLiteral("Authentication was not accepted. Check your details and try again.");

// Requests with exactly this method and target (path and query).
int count(const test::StandIn& service, const QByteArray& method, const QByteArray& target) {
    const auto all = service.requests();
    return int(std::count_if(all.begin(), all.end(), [&](const test::RecordedRequest& request) {
        return request.method == method && request.target == target;
    }));
}

// The demo calendar's reminders lie ahead of this day; the real date leaves them behind.
void fixTheDay() {
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); });
}

QStringList pendingReminders() {
    return test::await(PersonalReminderCenter::system()->pendingIdentifiers(Clock::now()));
}

QString runOf(const QString& identifier) {
    // "lirmane-event-<run>-<index>"
    const QString rest = identifier.mid(reminderIdentifierPrefix.size());
    return rest.left(rest.lastIndexOf(u'-'));
}

// A reminder center of the test's own: it takes everything and keeps count.
// With a gate, its authorisation answers only once the gate opens.
class CountingCenter final : public PersonalReminderCenter {
public:
    QCoro::Task<bool> authorized() override {
        if (gate)
            co_await *gate;
        co_return true;
    }
    QCoro::Task<QStringList> pendingIdentifiers(QDateTime) override { co_return pending; }
    QCoro::Task<> add(NotificationRequest request) override {
        pending.append(request.identifier);
        ++added;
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
    void removeAllDelivered() override { ++deliveredClears; }

    std::optional<OneShot> gate;
    QStringList pending;
    int added = 0;
    int pendingClears = 0;
    int deliveredClears = 0;
};
} // namespace

class StoreTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StoreFixture> fixture;
    std::unique_ptr<test::NotificationPeer> peer;
    AppStore& store() { return *fixture->store; }
    test::StandIn& service() { return fixture->service; }

private Q_SLOTS:
    void initTestCase() { fixTheDay(); }
    void cleanupTestCase() { Clock::setNowOverride({}); }
    void init() {
        peer = std::make_unique<test::NotificationPeer>(test::sessionBusAddress());
        QVERIFY(peer->start());
        fixture = std::make_unique<test::StoreFixture>();
    }
    void cleanup() {
        fixture.reset();
        SystemPersonalReminderCenter::shared().removeAllPending();
        peer.reset();
        fixTheDay();
    }

    void signInRunsTheFollowUpLoadsInOrder() {
        fixture->signIn(test::athlete);
        QVERIFY(store().authenticated());
        QCOMPARE(store().workspace()->userId, QString("u-giulia"));
        QVERIFY(store().portrait().has_value());
        QVERIFY(!store().busy());
        QStringList paths;
        for (const auto& request : service().requests())
            paths << QString::fromUtf8(request.method + " " + request.target);
        const QStringList expected = {"POST /api/auth/sign-in/email",
                                      "GET /api/workspace?history=1",
                                      "GET /api/profile-photo?metadata=1",
                                      "GET /api/profile-photo",
                                      "GET /api/preferences",
                                      "GET /api/calendar"};
        QCOMPARE(paths.first(), expected.first());
        QStringList withoutPages = paths;
        withoutPages.removeIf([](const QString& p) { return p.contains("historyCursor"); });
        QCOMPARE(withoutPages, expected);
        // The calendar's reminders are scheduled from the answer.
        QCOMPARE(pendingReminders().size(), 2);
    }

    // The coach's note was cut inside a character on the website: its text ends in an escaped
    // surrogate without its other half. The coach and the athlete it is about still sign in; the
    // note ends in U+FFFD.
    void aNoteCutInsideACharacterKeepsTheWorkspace() {
        test::DemoService& demo = fixture->demo;
        service().setFallback([&demo](const test::RecordedRequest& request) {
            auto reply = demo.handle(request);
            if (reply && request.method == "GET" && request.path == "/api/workspace")
                reply->body.replace("film runs 3 and 5.\"", "film runs 3 and 5.\\ud83d\"");
            return reply;
        });
        for (const auto& account : {test::coach, test::athlete}) {
            test::await(store().authenticate(test::StoreFixture::signInFields(account), false));
            QVERIFY2(store().authenticated(), qPrintable(store().message()));
            QVERIFY(store().message().isEmpty());
            QCOMPARE(store().workspace()->userId, account.userId);
            QStringList bodies;
            for (const auto& note : store().workspace()->notes.value_or(QList<TeamNote>{}))
                bodies.append(note.body);
            QVERIFY2(bodies.contains(QStringLiteral("Keep the hands forward through the "
                                                    "transition; film runs 3 and 5.\uFFFD")),
                     qPrintable(bodies.join(u'|')));
        }
    }

    void refreshRefusesToOverlap() {
        fixture->signIn(test::teamLeader);
        service().clearRequests();
        auto first = store().refresh();
        QVERIFY(store().refreshing());
        test::await(store().refresh()); // returns at once
        test::await(std::move(first));
        QVERIFY(!store().refreshing());
        QCOMPARE(count(service(), "GET", "/api/workspace?history=1"), 1);
        // Nor while busy.
        auto write = test::sendChange(&store(), {{"action", "applySession"}, {"id", "plan-gs-1"}});
        test::await(store().refresh());
        test::await(std::move(write));
        QCOMPARE(count(service(), "GET", "/api/workspace?history=1"), 2);
    }

    // A stalled service reaches the status line as the timeout it is, for a refresh, whether it
    // stalls before its head or inside its body. A write it stalls on went out: it may have been
    // made, and the status line says so (with the timeout when the reload stalls too).
    void stalledServiceShowsTheTimeout() {
        SessionConfiguration quick = test::StandIn::sessionConfiguration();
        quick.idleTimeoutSeconds = 1;
        fixture->store.reset();
        fixture->api = std::make_unique<API>(service().origin(), false, quick);
        fixture->store =
            std::make_unique<AppStore>(fixture->api.get(), fixture->settings.get(), [] {});
        fixture->signIn(test::teamLeader);
        const QString timedOut =
            QStringLiteral("The server took too long to answer. Please retry.");
        // The head held until the test ends, or the body never sent.
        test::HeldReply stalledHead(Reply::json(QByteArray("{}")));
        Reply stalledBody = Reply::json(QByteArray("{}"));
        stalledBody.hangAfterHead = true;
        const auto script = [&](const QByteArray& method, const QByteArray& path, bool head) {
            if (head)
                service().onRequest(method, path, stalledHead.handler());
            else
                service().on(method, path, stalledBody, 1);
        };
        for (const bool head : {true, false}) {
            service().reset();
            script("GET", "/api/workspace?history=1", head);
            store().setMessage(QString());
            test::await(store().refresh());
            // The second time, the change of the first (its reload stalled) is still unshown: the
            // remedy stays the refresh, the timeout its cause.
            QCOMPARE(store().message(),
                     head ? timedOut
                          : QStringLiteral("The connection was lost before the server answered, so "
                                           "the change may have been made. The workspace could not "
                                           "be refreshed yet: refresh it before you try again. The "
                                           "server took too long to answer."));
            QVERIFY(!store().refreshing());

            script("POST", "/api/workspace", head);
            store().setMessage(QString());
            const auto outcome = test::await(
                test::sendChange(&store(), {{"action", "applySession"}, {"id", "plan-gs-1"}}));
            QCOMPARE(outcome, MutationOutcome::uncertain);
            // The reload stalls as well while the head is held; a body stalls once.
            QCOMPARE(store().message(),
                     head ? QStringLiteral("The connection was lost before the server answered, so "
                                           "the change may have been made. The workspace could not "
                                           "be refreshed yet: refresh it before you try again. The "
                                           "server took too long to answer.")
                          : QStringLiteral("The connection was lost before the server answered, so "
                                           "the change may have been made. Check what is shown now "
                                           "before you try again."));
            QVERIFY(!store().busy());
            QVERIFY(store().authenticated());
        }
    }

    void refreshOfAnotherUserResetsTheAccount() {
        fixture->signIn(test::athlete);
        service().on("GET", "/api/workspace?history=1",
                     Reply::json(QJsonValue(QJsonObject{{"userId", "someone-else"},
                                                        {"members", QJsonArray()},
                                                        {"sessions", QJsonArray()},
                                                        {"recordings", QJsonObject()}})),
                     2);
        test::await(store().refresh());
        QVERIFY(!store().authenticated());
        QVERIFY(!store().workspace());
        QCOMPARE(store().message(),
                 QString("Your account changed. Refresh to open its workspace."));
        test::await(store().refresh()); // nothing shown now: accepted
        QCOMPARE(store().workspace()->userId, QString("someone-else"));
        QVERIFY(store().authenticated());
    }

    void aRefreshRacingAWriteShowsOnlyTheReloadAfterTheWrite() {
        fixture->signIn(test::teamLeader);
        // The refresh's load is answered before the write and held at the stand-in until the write
        // and its reload have overtaken it.
        test::HeldReply stale(
            [this](const test::RecordedRequest& request) { return fixture->demo.handle(request); },
            1);
        service().onRequest("GET", "/api/workspace?history=1", stale.handler());
        auto refreshing = store().refresh();
        QVERIFY(stale.arrived());
        const auto outcome =
            test::await(test::sendChange(&store(), {{"action", "createSession"},
                                                    {"id", ""},
                                                    {"expectedUpdatedAt", 0},
                                                    {"timeZone", "Europe/Rome"},
                                                    {"name", "Race prep"},
                                                    {"venue", "Tarvisio"},
                                                    {"course", ""},
                                                    {"focus", ""},
                                                    {"date", "2026-12-28"},
                                                    {"time", "09:00"},
                                                    {"discipline", "Slalom"},
                                                    {"block", "Winter"},
                                                    {"athletes", QJsonArray{"u-giulia"}}}));
        QCOMPARE(outcome, MutationOutcome::published);
        stale.release();
        test::await(std::move(refreshing));
        const auto& sessions = store().workspace()->sessions;
        QVERIFY(std::any_of(sessions.begin(), sessions.end(),
                            [](const Plan& p) { return p.name == "Race prep"; }));
        QCOMPARE(store().message(), QString());
    }

    void unauthorizedResetsTheAccount() {
        // Signed out: a rejected sign-in.
        service().on("POST", "/api/auth/sign-in/email", Reply::json(QByteArray("{}"), 401), 1);
        test::await(store().authenticate(test::StoreFixture::signInFields(test::athlete), false));
        QCOMPARE(store().message(), notAccepted);
        QVERIFY(!store().busy());

        // Signed in: any request.
        fixture->signIn(test::athlete);
        store().setSelection("Training");
        const int clears = fixture->notificationClears;
        service().on("GET", "/api/workspace?history=1", Reply::json(QByteArray("{}"), 401), 1);
        test::await(store().refresh());
        QCOMPARE(store().message(), expired);
        QVERIFY(!store().workspace());
        QVERIFY(!store().authenticated());
        QCOMPARE(store().selection(), QString("Overview"));
        QVERIFY(fixture->notificationClears > clears);
        QVERIFY(fixture->api->cookies.isEmpty());
    }

    void handleReportsWhatUsersShouldSee() {
        store().setMessage("before");
        store().handle(std::make_exception_ptr(CancellationError()));
        store().handle(
            std::make_exception_ptr(TransportError(QNetworkReply::OperationCanceledError, "x")));
        QCOMPARE(store().message(), QString("before"));
        store().handle(std::make_exception_ptr(APIError(500, "Boom")));
        QCOMPARE(store().message(), QString("Boom"));
        fixture->signIn(test::athlete);
        store().handle(std::make_exception_ptr(APIError(401, "Denied")));
        QCOMPARE(store().message(), QString("Denied"));
        QVERIFY(!store().authenticated());
    }

    void portraitIsReusedAndCheckedAsAnImage() {
        fixture->signIn(test::athlete);
        QVERIFY(store().portrait());
        service().clearRequests();
        test::await(store().loadPortrait());
        QCOMPARE(count(service(), "GET", "/api/profile-photo"), 0); // same version: no download
        QCOMPARE(count(service(), "GET", "/api/profile-photo?metadata=1"), 1);

        service().on("GET", "/api/profile-photo?metadata=1",
                     Reply::json(QByteArray(R"({"hasPhoto":true,"version":"v2"})")));
        Reply garbage;
        garbage.body = "not an image";
        garbage.contentType = "image/png";
        service().on("GET", "/api/profile-photo", garbage);
        test::await(store().loadPortrait());
        QVERIFY(!store().portrait());
        QCOMPARE(store().portraitError(), QString("Your saved photo could not be displayed."));
        QCOMPARE(store().message(), QString());
    }

    void staffHaveNoPortrait() {
        fixture->signIn(test::coach);
        QVERIFY(!store().portrait());
        QCOMPARE(count(service(), "GET", "/api/profile-photo?metadata=1"), 0);
    }

    void languageSaveFailureKeepsThePendingChoice() {
        fixture->signIn(test::athlete);
        auto pending = [this] {
            return fixture->settings->value(AppStore::pendingLanguagesKey)
                .toMap()
                .value("u-giulia")
                .toString();
        };
        service().on("POST", "/api/preferences",
                     Reply::json(QByteArray(R"({"message":"down"})"), 503), 1);
        test::await(store().setLanguage("de"));
        QCOMPARE(store().language(), QString("de"));
        QCOMPARE(AppLanguage::selection().code(), QString("de"));
        QCOMPARE(fixture->settings->value("ombru-language").toString(), QString("de"));
        QCOMPARE(
            store().languageError(),
            QString(
                "Saved on this device. Account sync failed; choose the language again to retry."));
        QCOMPARE(pending(), QString("de"));
        // The pending choice wins over the service's without asking it.
        service().clearRequests();
        test::await(store().loadLanguage());
        QCOMPARE(count(service(), "GET", "/api/preferences"), 0);
        QCOMPARE(store().language(), QString("de"));

        test::await(store().setLanguage("fr"));
        QCOMPARE(store().languageError(), QString());
        QCOMPARE(pending(), QString());
        QCOMPARE(service()
                     .requests("POST", "/api/preferences")
                     .last()
                     .json()
                     .value("language")
                     .toString(),
                 QString("fr"));
    }

    void supersededSavesStillPostInOrder() {
        fixture->signIn(test::athlete);
        Reply slow = Reply::json(QByteArray("{}"));
        slow.delayMs = 300;
        service().on("POST", "/api/preferences", slow, 1);
        service().clearRequests();
        auto first = store().setLanguage("it");
        test::await(store().setLanguage("de"));
        test::await(std::move(first));
        const auto posts = service().requests("POST", "/api/preferences");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].json().value("language").toString(), QString("it"));
        QCOMPARE(posts[1].json().value("language").toString(), QString("de"));
        QCOMPARE(store().language(), QString("de"));
        QVERIFY(fixture->settings->value(AppStore::pendingLanguagesKey).toMap().isEmpty());
        test::await(store().setLanguage("es")); // unsupported: nothing
        QCOMPARE(store().language(), QString("de"));
    }

    void remindersFollowTheCalendar() {
        fixture->signIn(test::athlete);
        const auto afterSignIn = pendingReminders();
        QCOMPARE(afterSignIn.size(), 2);
        test::await(store().refresh());
        const auto afterRefresh = pendingReminders();
        QCOMPARE(afterRefresh.size(), 2);
        QVERIFY(runOf(afterRefresh.first()) != runOf(afterSignIn.first()));

        // Signed out: refused.
        const auto events =
            test::await(fixture->api->request<PersonalEvents>("/api/calendar")).events;
        store().forget();
        QVERIFY(test::as<CancellationError>(test::failureOf(store().scheduleReminders(events))));
    }

    // The calendar is read again just as a reminder falls due, before its timer (late on a busy
    // loop) has fired: the reminder shows once, late, and the new run neither drops it nor
    // schedules it again. The timers wait on the real clock, so the fixed clock moving on holds
    // them.
    void aReminderDueWhileTheCalendarIsReadAgainShowsOnce_data() {
        QTest::addColumn<qint64>("lateMs");
        QTest::newRow("read at the due moment") << qint64(0);
        QTest::newRow("read a little after it") << qint64(5);
    }
    void aReminderDueWhileTheCalendarIsReadAgainShowsOnce() {
        QFETCH(qint64, lateMs);
        fixture->signIn(test::athlete);
        const auto before = pendingReminders();
        QCOMPARE(before.size(), 2);
        // "Video review with the coach" at 17:30 UTC on the 17th, a reminder 30 minutes ahead.
        const QDateTime now =
            QDateTime(QDate(2026, 12, 17), QTime(17, 0), Qt::UTC).addMSecs(lateMs);
        Clock::setNowOverride([now] { return now; });
        test::await(store().refresh());
        QVERIFY(peer->caughtUp());
        QCOMPARE(peer->shown.size(), 1);
        QCOMPARE(peer->shown.first().summary, QStringLiteral("Video review with the coach"));
        const auto after = pendingReminders();
        QCOMPARE(after.size(), 1); // the race's, from the new run
        QVERIFY(!before.contains(after.first()));

        // Read once more: nothing shows again.
        test::await(store().refresh());
        QVERIFY(peer->caughtUp());
        QCOMPARE(peer->shown.size(), 1);
        QCOMPARE(pendingReminders().size(), 1);
    }

    // A newer run makes an older one stale: with both runs waiting in the center, the older one
    // ends as cancelled once it goes on, and only the newer run's reminders stay.
    void aNewerReminderRunMakesTheOlderOneStale() {
        auto center = std::make_shared<CountingCenter>();
        fixture->store.reset();
        AppStore own(fixture->api.get(), fixture->settings.get(), {}, center);
        test::await(own.authenticate(test::StoreFixture::signInFields(test::athlete), false));
        QVERIFY(own.authenticated());
        const auto events =
            test::await(fixture->api->request<PersonalEvents>("/api/calendar")).events;

        center->gate.emplace();
        auto older = own.scheduleReminders(events);
        auto newer = own.scheduleReminders(events);
        center->gate->fire();
        QVERIFY(test::as<CancellationError>(test::failureOf(std::move(older))));
        test::await(std::move(newer));
        QCOMPARE(center->pending.size(), 2);
        QCOMPARE(runOf(center->pending[0]), runOf(center->pending[1]));
        QCOMPARE(center->added, 2 + 2); // the sign-in's run and the newer one; the older added none
    }

    // Reminders, and every removal of notifications, go to the center the store was given; the
    // desktop's own notification center hears nothing of them.
    void aGivenReminderCenterIsTheOnlyOneUsed() {
        auto center = std::make_shared<CountingCenter>();
        fixture->store.reset();
        AppStore own(fixture->api.get(), fixture->settings.get(), {}, center);
        test::await(own.authenticate(test::StoreFixture::signInFields(test::athlete), false));
        QVERIFY(own.authenticated());
        QCOMPARE(center->pending.size(), 2);
        QVERIFY(pendingReminders().isEmpty());

        // A photo request the service rejects while nobody else ends the session: the store
        // removes the pending requests itself, then signs out, which clears the notifications.
        fixture->api->onUnauthorized = nullptr;
        const int pendingClears = center->pendingClears;
        const int deliveredClears = center->deliveredClears;
        service().on("GET", "/api/profile-photo?metadata=1", Reply::json(QByteArray("{}"), 401), 1);
        test::await(own.loadPortrait());
        QVERIFY(!own.authenticated());
        QCOMPARE(center->pendingClears, pendingClears + 2);
        QCOMPARE(center->deliveredClears, deliveredClears + 1);
        QVERIFY(center->pending.isEmpty());
        QVERIFY(pendingReminders().isEmpty());
    }

    void mutateReportsItsOutcome() {
        const QJsonObject apply{{"action", "applySession"}, {"id", "plan-gs-1"}};
        QCOMPARE(test::await(test::sendChange(&store(), apply)),
                 MutationOutcome::refused); // signed out
        QCOMPARE(count(service(), "POST", "/api/workspace"), 0);

        fixture->signIn(test::athlete);
        QCOMPARE(test::await(test::sendChange(&store(), apply)), MutationOutcome::published);

        service().on("POST", "/api/workspace",
                     Reply::json(QByteArray(R"({"message":"Changed meanwhile."})"), 409), 1);
        QCOMPARE(test::await(test::sendChange(&store(), apply)), MutationOutcome::failed);
        QCOMPARE(store().message(), QString("Changed meanwhile."));
        QVERIFY(store().authenticated()); // a 409 on a write is not a session drop

        // Taken by the service, the change is done although the reload after it failed: the
        // status line says so with the reload's reason, and the change went once.
        service().clearRequests();
        service().on("GET", "/api/workspace?history=1",
                     Reply::json(QByteArray(R"({"message":"Down for a moment."})"), 503), 1);
        QCOMPARE(test::await(test::sendChange(&store(), apply)), MutationOutcome::stored);
        QCOMPARE(store().message(),
                 QString("The change was saved, but the workspace could not be refreshed yet: "
                         "refresh it to see the change. Down for a moment."));
        QCOMPARE(count(service(), "POST", "/api/workspace"), 1);
        QVERIFY(store().authenticated());
        QVERIFY(!store().busy());
        test::await(store().refresh());
        QCOMPARE(store().message(), QString());

        Reply slow = Reply::json(QByteArray("{}"));
        slow.delayMs = 300;
        service().on("POST", "/api/workspace", slow, 1);
        auto write = test::sendChange(&store(), apply);
        QCOMPARE(test::await(test::sendChange(&store(), apply)), MutationOutcome::refused); // busy
        store().forget();
        QCOMPARE(test::await(std::move(write)), MutationOutcome::dropped);
        QVERIFY(!store().busy());
    }

    // A change the service took, while the workspace reads come from a copy a moment behind the
    // service (the reload after it and the next refresh are served as before it): held, and said,
    // read after read, until a read shows it. One row for each kind of change the store holds.
    void aTakenChangeIsHeldUntilAReadShowsIt_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QJsonObject>("change");
        const QJsonObject giantSlalom{{"action", "updateSession"},
                                      {"id", "plan-gs-1"},
                                      {"expectedUpdatedAt", 1796200000000.0},
                                      {"timeZone", "Europe/Rome"},
                                      {"name", "Giant slalom gates, moved"},
                                      {"venue", "Tarvisio"},
                                      {"course", "Di Prampero"},
                                      {"focus", ""},
                                      {"date", "2026-12-28"},
                                      {"time", "09:00"},
                                      {"discipline", "Giant slalom"},
                                      {"block", "Winter"},
                                      {"athletes", QJsonArray{"u-giulia", "u-elena"}}};
        QJsonObject created = giantSlalom;
        created.insert("action", "createSession");
        created.insert("id", "");
        created.insert("expectedUpdatedAt", 0);
        created.insert("name", "Race prep");
        QTest::newRow("confirm attendance")
            << 0 << QJsonObject{{"action", "applySession"}, {"id", "plan-gs-1"}};
        QTest::newRow("link a FISI code")
            << 0 << QJsonObject{{"action", "linkFisi"}, {"fisiCode", "FISI-52215"}};
        QTest::newRow("create a session") << 1 << created;
        QTest::newRow("edit a session") << 1 << giantSlalom;
        QTest::newRow("delete a session") << 1
                                          << QJsonObject{{"action", "deleteSession"},
                                                         {"id", "plan-sl-1"},
                                                         {"expectedUpdatedAt", 1796200500000.0}};
        QTest::newRow("write a note") << 1
                                      << QJsonObject{{"action", "note"},
                                                     {"athleteId", "u-giulia"},
                                                     {"sessionId", "plan-gs-1"},
                                                     {"body", "Film runs 2 and 4."},
                                                     {"videoUrl", ""}};
        QTest::newRow("decline a request")
            << 2
            << QJsonObject{
                   {"action", "reviewJoin"}, {"requestId", "jr-luca"}, {"decision", "decline"}};
        QTest::newRow("team settings")
            << 2
            << QJsonObject{{"action", "settings"},
                           {"name", "Sci Club Valbruna Alta"},
                           {"location", "Valbruna, Friuli"},
                           {"periods", QJsonArray{QJsonObject{{"name", "Winter"},
                                                              {"start", "2026-11-16"},
                                                              {"end", "2027-04-15"},
                                                              {"criteria", "Races"}},
                                                  QJsonObject{{"name", "Summer"},
                                                              {"start", "2026-07-01"},
                                                              {"end", "2026-08-31"},
                                                              {"criteria", "Glacier volume"}},
                                                  QJsonObject{{"name", "Autumn"},
                                                              {"start", "2026-09-01"},
                                                              {"end", "2026-11-15"},
                                                              {"criteria", "Gates"}}}}};
        QTest::newRow("request to join")
            << 3 << QJsonObject{{"action", "requestJoin"}, {"teamId", "team-cervinia"}};
        QTest::newRow("withdraw a request")
            << 3 << QJsonObject{{"action", "cancelJoin"}, {"requestId", "jr-luca"}};
    }
    void aTakenChangeIsHeldUntilAReadShowsIt() {
        QFETCH(int, who);
        QFETCH(QJsonObject, change);
        const test::DemoAccount* accounts[] = {&test::athlete, &test::coach, &test::teamLeader,
                                               &test::applicant};
        fixture->signIn(*accounts[who]);
        const auto copy = test::laggingReads(fixture->demo.handler(), 2);
        service().onRequest("POST", "/api/workspace", copy.writes);
        service().onRequest("GET", "/api/workspace", copy.reads);
        test::await(store().refresh()); // what the copy serves until the write reaches it
        const QString notShown =
            QStringLiteral("The change was saved, but the workspace does not show it yet. Refresh "
                           "it in a moment to see the change; there is no need to send it again.");

        QCOMPARE(test::await(test::sendChange(&store(), change)), MutationOutcome::stored);
        QCOMPARE(store().changesNotShown(), QList<QJsonObject>{change});
        QCOMPARE(store().message(), notShown);
        test::await(store().refresh());
        QCOMPARE(store().changesNotShown(), QList<QJsonObject>{change});
        QCOMPARE(store().message(), notShown);

        test::await(store().refresh());
        QVERIFY(store().changesNotShown().isEmpty());
        QCOMPARE(store().message(), QString());
        QCOMPARE(count(service(), "POST", "/api/workspace"), 1);
    }

    // A held change ends without being shown when the read shows its item gone or changed after
    // it (someone else deleted the session, or edited it: its athletes confirm again), or once the
    // service took it heldAtMost ago, when the read is the truth: nothing waits on it for ever.
    void aHeldChangeEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("its session deleted elsewhere") << QStringLiteral("deleted");
        QTest::newRow("its session edited elsewhere") << QStringLiteral("edited");
        QTest::newRow("held at most so long") << QStringLiteral("time");
    }
    void aHeldChangeEnds() {
        QFETCH(QString, how);
        fixture->signIn(test::athlete);
        // Every read after the write is served as before it, but for the last of the time row.
        const auto copy = test::laggingReads(fixture->demo.handler(), how == u"time" ? 2 : 1);
        service().onRequest("POST", "/api/workspace", copy.writes);
        service().onRequest("GET", "/api/workspace", copy.reads);
        test::await(store().refresh());
        const QJsonObject apply{{"action", "applySession"}, {"id", "plan-gs-1"}};
        QCOMPARE(test::await(test::sendChange(&store(), apply)), MutationOutcome::stored);
        QCOMPARE(store().changesNotShown(), QList<QJsonObject>{apply});
        const QDateTime taken = Clock::now();
        if (how == u"deleted") {
            fixture->demo.changeElsewhere(QStringLiteral("u-marco"),
                                          {{"action", "deleteSession"},
                                           {"id", "plan-gs-1"},
                                           {"expectedUpdatedAt", 1796200000000.0}});
        } else if (how == u"edited") {
            // The coach moves the session: its attendance is asked again (here: none kept).
            fixture->demo.editElsewhere([](test::DemoState& state) {
                for (qsizetype i = 0; i < state.sessions.size(); ++i) {
                    auto plan = state.sessions[i].toObject();
                    if (plan.value("id").toString() != u"plan-gs-1")
                        continue;
                    plan.insert("date", "2026-12-29");
                    plan.insert("applied", QJsonArray());
                    plan.insert("updatedAt", 1796300000000.0);
                    state.sessions[i] = plan;
                }
            });
        } else {
            // The read is still the copy's, but the change was taken that long ago.
            Clock::setNowOverride([taken] { return taken.addMSecs(AppStore::heldAtMost); });
        }
        test::await(store().refresh());
        QVERIFY(store().changesNotShown().isEmpty());
        QCOMPARE(store().message(), QString());
        const auto& sessions = store().workspace()->sessions;
        const auto session = std::find_if(sessions.cbegin(), sessions.cend(),
                                          [](const Plan& plan) { return plan.id == u"plan-gs-1"; });
        QCOMPARE(session == sessions.cend(), how == u"deleted");
        if (session != sessions.cend())
            QVERIFY(!session->applied.contains(QStringLiteral("u-giulia")));
    }

    // A change whose answer was lost may have been made: the store sends it once, loads the
    // workspace again and says so (neither saved nor failed). When that load fails too, the
    // status line's remedy is a refresh, and the change waits to be shown until one succeeds.
    void aChangeWhoseAnswerWasLost() {
        fixture->signIn(test::athlete);
        const QJsonObject apply{{"action", "applySession"}, {"id", "plan-gs-1"}};
        service().onRequest("POST", "/api/workspace",
                            test::losingAnswers(fixture->demo.handler(), 2));
        QCOMPARE(test::await(test::sendChange(&store(), apply)), MutationOutcome::uncertain);
        QCOMPARE(count(service(), "POST", "/api/workspace"), 1);
        QCOMPARE(store().message(),
                 QString("The connection was lost before the server answered, so the change may "
                         "have been made. Check what is shown now before you try again."));
        const auto applied = [this] {
            for (const auto& plan : store().workspace()->sessions) {
                if (plan.id == "plan-gs-1")
                    return plan.applied.contains("u-giulia");
            }
            return false;
        };
        QVERIFY(applied()); // the workspace loaded after it shows what the service holds
        QVERIFY(store().changesNotShown().isEmpty());

        const QJsonObject cancel{{"action", "cancelJoin"}, {"requestId", "none"}};
        service().on("GET", "/api/workspace?history=1", Reply::json(QByteArray(), 503), 1);
        QCOMPARE(test::await(test::sendChange(&store(), cancel)), MutationOutcome::uncertain);
        QCOMPARE(count(service(), "POST", "/api/workspace"), 2);
        QCOMPARE(store().message(),
                 QString("The connection was lost before the server answered, so the change may "
                         "have been made. The workspace could not be refreshed yet: refresh it "
                         "before you try again. kestrin could not complete the request."));
        QCOMPARE(store().changesNotShown(), QList<QJsonObject>{cancel});
        test::await(store().refresh());
        QVERIFY(store().changesNotShown().isEmpty());
        QCOMPARE(store().message(), QString());
    }

    // After a change the service took, or may have taken, the remedy is a refresh whatever the
    // reload met: a captive portal's page in place of the workspace, a portal's status, the
    // service's own text. The status line takes the cause alone, never a "Please retry".
    void aStoredChangeNamesOnlyARefresh_data() {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cause");
        const QByteArray portal =
            "<html><head><title>Hotel Wi-Fi</title></head><body>Accept the terms to go on."
            "</body></html>";
        for (const bool lost : {false, true}) {
            const char* how = lost ? "answer lost" : "taken";
            QTest::addRow("%s, a portal's page", how)
                << lost << 200 << portal
                << QString("kestrin returned an unexpected workspace response.");
            QTest::addRow("%s, a portal's status", how)
                << lost << 511 << portal << QString("kestrin could not complete the request.");
            QTest::addRow("%s, the service's text", how)
                << lost << 503 << QByteArray(R"({"message":"Down for a moment."})")
                << QString("Down for a moment.");
        }
    }
    void aStoredChangeNamesOnlyARefresh() {
        QFETCH(bool, lost);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, cause);
        fixture->signIn(test::athlete);
        if (lost)
            service().onRequest("POST", "/api/workspace",
                                test::losingAnswers(fixture->demo.handler()));
        Reply page = Reply::json(body, status);
        if (!body.startsWith('{'))
            page.contentType = "text/html";
        service().on("GET", "/api/workspace?history=1", page, 1);
        const QJsonObject apply{{"action", "applySession"}, {"id", "plan-gs-1"}};
        QCOMPARE(test::await(test::sendChange(&store(), apply)),
                 lost ? MutationOutcome::uncertain : MutationOutcome::stored);
        const QString opening =
            lost ? QString("The connection was lost before the server answered, so the change may "
                           "have been made. The workspace could not be refreshed yet: refresh it "
                           "before you try again.")
                 : QString("The change was saved, but the workspace could not be refreshed yet: "
                           "refresh it to see the change.");
        QCOMPARE(store().message(), opening + ' ' + cause);
        QCOMPARE(count(service(), "POST", "/api/workspace"), 1);
    }

    void reportLoadAndSave() {
        fixture->signIn(test::athlete);
        service().on("GET", "/api/onboarding",
                     Reply::json(QByteArray(R"({"message":"none"})"), 404), 1);
        store().setMessage("kept");
        test::await(store().loadReport());
        QVERIFY(store().reportUnavailable());
        QCOMPARE(store().message(), QString("kept"));
        store().setShowOnboarding(true);
        QVERIFY(
            test::await(store().saveReport({{"nation", "Italy"}, {"trainingBase", "Tarvisio"}})));
        QVERIFY(!store().showOnboarding());
        QCOMPARE(store().report()->answers.value("nation"), QString("Italy"));
        test::await(store().loadReport());
        QVERIFY(!store().reportUnavailable());
        QCOMPARE(store().report()->answers.value("trainingBase"), QString("Tarvisio"));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(StoreTest)
#include "tst_store.moc"
