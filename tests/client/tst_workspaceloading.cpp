#include "HeldReply.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "client/API.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Default scope carried by every history object: 64 lowercase hex characters. The failure rows
// reject an upper-cased copy and a 63-character prefix, and treat a different 64-character value
// as changed access.
const QString scope = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;
// Target of the first request a load makes; replies are matched on this exact string, query
// included.
const QByteArray first = "/api/workspace?history=1";

// Builds a continuation target with the history item before the cursor, e.g. "c2" gives
// "/api/workspace?history=1&historyCursor=c2".
QByteArray cursorPath(const QByteArray& cursor) {
    return "/api/workspace?history=1&historyCursor=" + cursor;
}

// One recording in the shape a page carries under its owner's key in "recordings"; only id and
// date vary between tests.
QJsonObject recording(const QString& id, const QString& date) {
    return {{u"id"_s, id},
            {u"name"_s, u"Run"_s},
            {u"date"_s, date},
            {u"discipline"_s, u"SL"_s},
            {u"venue"_s, u"Bormio"_s},
            {u"minutes"_s, 60},
            {u"laps"_s, QJsonArray()}};
}

QJsonObject profile(const QString& id) {
    return {{u"user_id"_s, id},
            {u"name"_s, id},
            {u"requested_role"_s, u"athlete"_s},
            {u"role"_s, u"athlete"_s}};
}

// Inputs for one page body: the signed-in user, recordings keyed by user and member profiles. It
// also holds an optional history object, which bodyOf leaves out of the JSON entirely when unset.
struct Page {
    QString user = u"a1"_s;
    QJsonObject recordings;
    QJsonArray members;
    std::optional<QJsonObject> history;
};

// Builds a history object that always has the complete flag and scope, and has "next" only when a
// path is given. Rows can thus build pages that are incomplete without next, or complete with one.
QJsonObject history(bool complete, std::optional<QString> next, const QString& pageScope = scope) {
    QJsonObject object{{u"complete"_s, complete}, {u"scope"_s, pageScope}};
    if (next)
        object[u"next"_s] = *next;
    return object;
}

// Serialises a page compactly with an always-empty sessions array.
QByteArray bodyOf(const Page& page) {
    QJsonObject object{{u"userId"_s, page.user},
                       {u"members"_s, page.members},
                       {u"sessions"_s, QJsonArray()},
                       {u"recordings"_s, page.recordings}};
    if (page.history)
        object[u"history"_s] = *page.history;
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A valid page whose body is exactly `size` bytes long, padded by a member no record reads.
QByteArray paddedPage(qint64 size, std::optional<QString> next) {
    // history(!next, next) marks the page complete exactly when it names no continuation.
    QJsonObject object{{u"userId"_s, u"a1"_s},
                       {u"members"_s, QJsonArray()},
                       {u"sessions"_s, QJsonArray()},
                       {u"recordings"_s, QJsonObject()},
                       {u"history"_s, history(!next, next)},
                       {u"padding"_s, QString()}};
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // The marker `"padding":""` is twelve characters, so adding 11 points between its two closing
    // quotes, inside the empty value. Inserting size - bytes.size() 'x' characters there keeps the
    // JSON valid and makes the result exactly size bytes. For example, a 200-byte body padded to
    // 16 MiB gains 16777016 characters.
    const qsizetype at = bytes.indexOf("\"padding\":\"\"") + 11;
    bytes.insert(at, QByteArray(size - bytes.size(), 'x'));
    return bytes;
}

struct Session {
    test::StandIn standIn;
    API api{standIn.origin(), false, test::StandIn::sessionConfiguration()};
    int unauthorized = 0;

    Session() {
        api.onUnauthorized = [this] {
            ++unauthorized;
        };
    }
    // Puts a cookie into the jar, so that a dropped session shows.
    void signIn() {
        standIn.on("POST", "/api/auth/sign-in/email",
                   test::Reply::json(QByteArray("{}")).cookie("sid=1; Path=/; Secure"));
        test::await(api.data(u"/api/auth/sign-in/email"_s, QJsonObject{}));
        QCOMPARE(api.cookies.size(), 1);
    }
    // Lists the targets that reached /api/workspace, in recorded order, query included; sign-in
    // requests are left out.
    QList<QByteArray> targets() const {
        QList<QByteArray> result;
        for (const auto& request : standIn.requests())
            if (request.path == "/api/workspace")
                result << request.target;
        return result;
    }
};

} // namespace

class WorkspaceLoadingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A first page with no history object ends the load after one request and leaves
    // Workspace::history empty.
    void firstPageWithoutHistoryIsTheResult() {
        Session session;
        Page page;
        page.members = {profile(u"a1"_s)};
        session.standIn.on("GET", first, test::Reply::json(bodyOf(page)));
        const Workspace workspace = test::await(session.api.workspace());
        QCOMPARE(workspace.userId, u"a1"_s);
        QCOMPARE(workspace.members.size(), 1);
        QVERIFY(!workspace.history);
        QCOMPARE(session.targets(), QList<QByteArray>{first});
    }

    // A first page already marked complete is the whole result; no continuation is requested.
    void completeFirstPageIsTheResult() {
        Session session;
        Page page;
        page.history = history(true, {});
        session.standIn.on("GET", first, test::Reply::json(bodyOf(page)));
        const Workspace workspace = test::await(session.api.workspace());
        QCOMPARE(workspace.history->complete, true);
        QCOMPARE(session.targets().size(), 1);
    }

    // Three pages chained by "next". Members come only from the first page, and recordings are
    // appended per user in page order. A user key that appears with an empty array on a later page
    // still shows up in the result.
    void pagesAreMergedInOrder() {
        Session session;
        Page one;
        one.members = {profile(u"a1"_s), profile(u"a2"_s)};
        one.recordings = {{u"a1"_s, QJsonArray{recording(u"r1"_s, u"2025-01-03"_s)}}};
        one.history = history(false, u"/api/workspace?history=1&historyCursor=c2"_s);
        Page two;
        two.members = {profile(u"zz"_s)}; // later pages change nothing but recordings
        two.recordings = {{u"a1"_s, QJsonArray{recording(u"r2"_s, u"2025-01-02"_s)}},
                          {u"a2"_s, QJsonArray{recording(u"r3"_s, u"2025-01-01"_s)}}};
        // The service may put the cursor first.
        two.history = history(false, u"/api/workspace?historyCursor=c3&history=1"_s);
        Page three;
        three.recordings = {{u"a1"_s, QJsonArray{recording(u"r4"_s, u"2024-12-31"_s)}},
                            {u"a3"_s, QJsonArray()}};
        three.history = history(true, {});
        // Each continuation is registered under the exact target the previous page named, so the
        // load must request next verbatim, in whatever query order the service used.
        session.standIn.on("GET", first, test::Reply::json(bodyOf(one)));
        session.standIn.on("GET", cursorPath("c2"), test::Reply::json(bodyOf(two)));
        session.standIn.on("GET", "/api/workspace?historyCursor=c3&history=1",
                           test::Reply::json(bodyOf(three)));

        const Workspace workspace = test::await(session.api.workspace());
        QCOMPARE(session.targets(),
                 (QList<QByteArray>{first, cursorPath("c2"),
                                    "/api/workspace?historyCursor=c3&history=1"}));
        QCOMPARE(workspace.members.size(), 2);
        QCOMPARE(workspace.members[1].user_id, u"a2"_s);
        QStringList ids;
        for (const auto& item : workspace.recordings.value(u"a1"_s))
            ids << item.id;
        QCOMPARE(ids, QStringList({u"r1"_s, u"r2"_s, u"r4"_s}));
        QCOMPARE(workspace.recordings.value(u"a2"_s).size(), 1);
        QVERIFY(workspace.recordings.contains(u"a3"_s));
        QCOMPARE(workspace.history->complete, true);
        QCOMPARE(workspace.history->next, std::nullopt);
    }

    // Each row scripts the first page and the reply to the c2 continuation, then gives the
    // expected error status and message and whether the session is dropped. Rows whose first page
    // already fails leave secondBody empty, because c2 is never reached.
    void failures_data() {
        QTest::addColumn<QByteArray>("firstBody");
        QTest::addColumn<QByteArray>("secondBody");
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dropped");

        const QString toTwo = QString::fromLatin1(cursorPath("c2"));
        Page next;
        next.history = history(false, toTwo);
        const QByteArray pointsOn = bodyOf(next);
        Page done;
        done.history = history(true, {});
        const QString advance = u"Workspace history did not advance. Please retry."_s;
        const QString incomplete = u"Workspace history is incomplete. Please retry."_s;
        const QString unverified = u"Workspace history could not be verified. Please retry."_s;
        const QString badContinuation =
            u"Workspace history continuation could not be verified. Please retry."_s;
        const QString changed = u"Your workspace access changed. Sign in again to refresh it."_s;
        const auto with = [](Page page, QJsonObject pageHistory) {
            page.history = pageHistory;
            return bodyOf(page);
        };
        const auto pointing = [&](const QString& path) {
            return with(Page{}, history(false, path));
        };

        // The second page names c2 again, the path just fetched, so the load must stop instead of
        // looping.
        QTest::newRow("repeated path") << pointsOn << pointsOn << 200 << 0 << advance << false;
        QTest::newRow("not complete without next")
            << pointsOn << with(Page{}, history(false, {})) << 200 << 0 << incomplete << false;
        QTest::newRow("complete with next")
            << pointsOn
            << with(Page{}, history(true, u"/api/workspace?history=1&historyCursor=c3"_s)) << 200
            << 0 << incomplete << false;
        QTest::newRow("later page without history")
            << pointsOn << bodyOf(Page{}) << 200 << 0 << incomplete << false;
        // Scope and continuation checks apply to the first page itself, so these rows fail before
        // any continuation request.
        QTest::newRow("upper-case scope") << with(Page{}, history(false, toTwo, scope.toUpper()))
                                          << QByteArray() << 200 << 0 << unverified << false;
        QTest::newRow("63-character scope") << with(Page{}, history(true, {}, scope.left(63)))
                                            << QByteArray() << 200 << 0 << unverified << false;
        // A scope or user that differs on a later page is reported as 409 with the access-changed
        // message, and drops the session.
        QTest::newRow("scope changes")
            << pointsOn << with(Page{}, history(true, {}, QString(64, u'f'))) << 200 << 409
            << changed << true;
        Page other = done;
        other.user = u"b9"_s;
        QTest::newRow("user changes") << pointsOn << bodyOf(other) << 200 << 409 << changed << true;
        QTest::newRow("third query item")
            << pointing(toTwo + u"&x=1"_s) << QByteArray() << 200 << 0 << badContinuation << false;
        QTest::newRow("absolute continuation")
            << pointing(u"https://evil.example/api/workspace?history=1&historyCursor=c2"_s)
            << QByteArray() << 200 << 0 << badContinuation << false;
        QTest::newRow("cursor of 8193 characters")
            << pointing(u"/api/workspace?history=1&historyCursor="_s + QString(8193, u'a'))
            << QByteArray() << 200 << 0 << badContinuation << false;
        QTest::newRow("cursor with a dot")
            << pointing(u"/api/workspace?history=1&historyCursor=a.b"_s) << QByteArray() << 200 << 0
            << badContinuation << false;
        QTest::newRow("undecodable page")
            << pointsOn << QByteArray(R"({"userId":"a1"})") << 200 << 0
            << u"kestrin returned an unexpected workspace response. Please retry."_s << false;
        QTest::newRow("empty page")
            << pointsOn << QByteArray() << 200 << 0
            << u"kestrin returned an unexpected workspace response. Please retry."_s << false;
        // 403 and 409 replies pass on the service's own "error" or "message" text and drop the
        // session; a 500 keeps it.
        QTest::newRow("forbidden") << pointsOn << QByteArray(R"({"error":"No access."})") << 403
                                   << 403 << u"No access."_s << true;
        QTest::newRow("conflict") << pointsOn << QByteArray(R"({"message":"Moved."})") << 409 << 409
                                  << u"Moved."_s << true;
        QTest::newRow("server error") << pointsOn << QByteArray(R"({"message":"Down."})") << 500
                                      << 500 << u"Down."_s << false;
    }

    void failures() {
        QFETCH(QByteArray, firstBody);
        QFETCH(QByteArray, secondBody);
        QFETCH(int, secondStatus);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, dropped);
        Session session;
        session.signIn();
        session.standIn.on("GET", first, test::Reply::json(firstBody));
        session.standIn.on("GET", cursorPath("c2"), test::Reply::json(secondBody, secondStatus));
        // Recorded before the load so the check below can tell whether the failure advanced the
        // generation by exactly one.
        const qint64 generation = session.api.generation;

        const auto error = test::as<APIError>(test::failureOf(session.api.workspace()));
        QVERIFY(error);
        QCOMPARE(error->status, status);
        QCOMPARE(error->message, message);
        // What a status line takes after a change the service took names no remedy of its own:
        // the line's is a refresh.
        const QString cause = error->cause.isEmpty() ? error->message : error->cause;
        if (!dropped) {
            QVERIFY2(!cause.contains(u"retry"_s, Qt::CaseInsensitive) &&
                         !cause.contains(u"try again"_s, Qt::CaseInsensitive),
                     qPrintable(cause));
            QVERIFY(message.startsWith(cause));
        }
        // A dropped session shows as one onUnauthorized call, an empty cookie jar after signIn's
        // cookie, and a generation one higher.
        QCOMPARE(session.unauthorized, dropped ? 1 : 0);
        QCOMPARE(session.api.cookies.isEmpty(), dropped);
        QCOMPARE(session.api.generation, generation + (dropped ? 1 : 0));
        // No row may lead to a third workspace request.
        QVERIFY(session.targets().size() <= 2);
    }

    // Rows pin down the continuation rule. The path must be exactly /api/workspace and relative,
    // with exactly the two query items history=1 and historyCursor, in either order, and names
    // matched case-sensitively. The cursor must be non-empty and at most 8192 characters. A
    // percent-escaped letter passes, while an escaped dot, a bad escape or a plus fails. A
    // fragment, backslash, trailing ampersand or third item also fails.
    void continuationCheck_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::newRow("history first") << u"/api/workspace?history=1&historyCursor=Ab9-_"_s << true;
        QTest::newRow("cursor first") << u"/api/workspace?historyCursor=Ab9-_&history=1"_s << true;
        QTest::newRow("8192 characters")
            << u"/api/workspace?history=1&historyCursor="_s + QString(8192, u'z') << true;
        QTest::newRow("percent-encoded letter")
            << u"/api/workspace?history=1&historyCursor=a%41"_s << true;
        QTest::newRow("8193 characters")
            << u"/api/workspace?history=1&historyCursor="_s + QString(8193, u'z') << false;
        QTest::newRow("percent-encoded dot")
            << u"/api/workspace?history=1&historyCursor=a%2Eb"_s << false;
        QTest::newRow("invalid percent escape")
            << u"/api/workspace?history=1&historyCursor=a%zz"_s << false;
        QTest::newRow("plus") << u"/api/workspace?history=1&historyCursor=a+b"_s << false;
        QTest::newRow("empty cursor") << u"/api/workspace?history=1&historyCursor="_s << false;
        QTest::newRow("cursor without value")
            << u"/api/workspace?history=1&historyCursor"_s << false;
        QTest::newRow("history 2") << u"/api/workspace?history=2&historyCursor=a"_s << false;
        QTest::newRow("history twice") << u"/api/workspace?history=1&history=1"_s << false;
        QTest::newRow("cursor twice")
            << u"/api/workspace?historyCursor=a&historyCursor=b"_s << false;
        QTest::newRow("names are case-sensitive")
            << u"/api/workspace?history=1&HistoryCursor=a"_s << false;
        QTest::newRow("mark before a name")
            << u"/api/workspace?%EF%BB%BFhistory=1&historyCursor=a"_s << false;
        QTest::newRow("mark in the cursor")
            << u"/api/workspace?history=1&historyCursor=%EF%BB%BFa"_s << false;
        QTest::newRow("third item") << u"/api/workspace?history=1&historyCursor=a&x=1"_s << false;
        QTest::newRow("trailing ampersand")
            << u"/api/workspace?history=1&historyCursor=a&"_s << false;
        QTest::newRow("fragment") << u"/api/workspace?history=1&historyCursor=a#x"_s << false;
        QTest::newRow("backslash") << u"/api/workspace?history=1&historyCursor=a\\b"_s << false;
        QTest::newRow("other path") << u"/api/workspaces?history=1&historyCursor=a"_s << false;
        QTest::newRow("absolute") << u"https://h/api/workspace?history=1&historyCursor=a"_s
                                  << false;
        QTest::newRow("host-relative") << u"//h/api/workspace?history=1&historyCursor=a"_s << false;
    }

    void continuationCheck() {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QCOMPARE(validWorkspaceHistoryContinuation(path), valid);
    }

    // Four 16 MiB pages each point on to the next, so after the fourth the load has received
    // exactly 64 MiB. It still requests the fifth, and that small page takes the total over the
    // cap, failing with status 0.
    void pagesMayTotal64MiBButNoMore() {
        Session session;
        constexpr qint64 page = 16 * 1024 * 1024;
        for (int n = 1; n <= 4; ++n) {
            // Page 1 is served at the plain first target and page n, for n from 2 to 4, at cursor
            // pn. Each points to p(n+1), so the chain runs p2, p3, p4 and ends at p5.
            const QByteArray path = n == 1 ? first : cursorPath("p" + QByteArray::number(n));
            const QString next = QString::fromLatin1(cursorPath("p" + QByteArray::number(n + 1)));
            session.standIn.on("GET", path, test::Reply::json(paddedPage(page, next)));
        }
        Page last;
        last.history = history(true, {});
        session.standIn.on("GET", cursorPath("p5"), test::Reply::json(bodyOf(last)));
        const auto error = test::as<APIError>(test::failureOf(session.api.workspace(), 60000));
        QVERIFY(error);
        QCOMPARE(error->status, 0);
        QCOMPARE(error->message,
                 u"Workspace history is too large to load safely. Please contact support."_s);
        // The fourth page brought the total to exactly 64 MiB and was still followed.
        QCOMPARE(session.targets().size(), 5);
    }

    // The fallback answers every unmatched target with an incomplete page pointing to a new
    // cursor, so the chain never ends and never repeats a path. The load must give up after its
    // 1000th request.
    void stopsAfterThe1000thPage() {
        Session session;
        session.standIn.setFallback([](const test::RecordedRequest& request) {
            // The page number follows "Cursor=", and mid(1) drops the leading p: a target ending
            // historyCursor=p37 gives 37 and a page naming p38. The first target has no cursor, so
            // it maps to 1 instead of being parsed.
            const QByteArray cursor = request.target.mid(request.target.indexOf("Cursor=") + 7);
            const int n = request.target == first ? 1 : cursor.mid(1).toInt();
            Page page;
            page.history =
                history(false, QString::fromLatin1(cursorPath("p" + QByteArray::number(n + 1))));
            return std::optional(test::Reply::json(bodyOf(page)));
        });
        const auto error = test::as<APIError>(test::failureOf(session.api.workspace(), 120000));
        QVERIFY(error);
        QCOMPARE(error->message, u"Workspace history could not finish loading. Please retry."_s);
        QCOMPARE(session.targets().size(), 1000);
    }

    // Clearing the API while the first request is held open must end the load as a cancellation,
    // without an onUnauthorized call. The cancellation may surface as a CancellationError or as a
    // cancelled TransportError.
    void clearingTheSessionEndsTheLoad() {
        Session session;
        session.signIn();
        Page page;
        page.history = history(true, {});
        test::HeldReply held(test::Reply::json(bodyOf(page)));
        session.standIn.onRequest("GET", first, held.handler());
        auto load = session.api.workspace();
        QVERIFY(held.arrived());
        session.api.clear();
        held.release();
        const auto failure = test::failureOf(std::move(load));
        const bool cancelled = test::as<CancellationError>(failure).has_value() ||
                               (test::as<TransportError>(failure) &&
                                test::as<TransportError>(failure)->isCancellation());
        QVERIFY(cancelled);
        QCOMPARE(session.unauthorized, 0);
        QCOMPARE(session.api.generation, 1);
    }

    void cancellingDuringDecodingIsAnUnexpectedResponse() {
        Session session;
        Page page;
        page.history = history(true, {});
        // The cookie shows when the body has arrived and the page is handed to decoding.
        session.standIn.on("GET", first, test::Reply::json(bodyOf(page)).cookie("seen=1; Secure"));
        // The global pool is cut to one thread, and that thread is parked on the semaphore, so
        // nothing queued to the pool runs until release.release().
        auto* pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore release;
        pool->start([&release] { release.acquire(); });

        CancelToken token;
        auto load = session.api.workspace(token);
        std::optional<std::exception_ptr> failure;
        // Awaits the load inside a coroutine and stores the outcome: nullptr on success, the
        // thrown exception otherwise. The test can then poll failure without blocking.
        auto waiter = [](QCoro::Task<Workspace> task,
                         std::optional<std::exception_ptr>* out) -> QCoro::Task<> {
            try {
                co_await task;
                *out = nullptr;
            } catch (...) {
                *out = std::current_exception();
            }
        }(std::move(load), &failure);
        // The seen cookie entering the jar shows the body has arrived. Cancelling then, and only
        // afterwards freeing the pool, places the cancellation during decoding, which must surface
        // as an unexpected-response APIError instead of a cancellation.
        QVERIFY(test::waitUntil([&session] { return !session.api.cookies.isEmpty(); }));
        token.cancel();
        release.release();
        QVERIFY(test::waitUntil([&failure] { return failure.has_value(); }));
        // Waits for the parked task to finish before restoring the thread count, so later tests
        // find the pool as before.
        pool->waitForDone();
        pool->setMaxThreadCount(threads);
        const auto error = test::as<APIError>(*failure);
        QVERIFY(error);
        QCOMPARE(error->message,
                 u"kestrin returned an unexpected workspace response. Please retry."_s);
    }
};

QTEST_GUILESS_MAIN(WorkspaceLoadingTest)
#include "tst_workspaceloading.moc"
