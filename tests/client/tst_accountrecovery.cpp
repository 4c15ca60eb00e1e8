#include "HeldReply.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "client/AccountRecoveryClient.h"
#include "client/Formats.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Every route and request lookup must match this path exactly, so requestLink has to post to it
// and nowhere else.
const QByteArray endpoint = "/api/auth/request-password-reset";

// Returns the kind only when the failure is an AccountRecoveryError. Any other exception gives
// nullopt, so a QCOMPARE against a kind fails cleanly instead of dereferencing a wrong type.
std::optional<AccountRecoveryError::Kind> failureKind(std::exception_ptr failure) {
    if (const auto error = test::as<AccountRecoveryError>(failure))
        return error->kind;
    return std::nullopt;
}

} // namespace

class AccountRecoveryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void websiteOriginOfTheResetPage() {
        QCOMPARE(
            AccountRecoveryClient::websiteOrigin(QUrl(u"https://kestrin.example/reset-password"_s)),
            QUrl(u"https://kestrin.example/"_s));
        // The built-in recovery URL must reduce the same way, with path "/" and an unchanged host.
        const QUrl origin = AccountRecoveryClient::websiteOrigin(accountRecoveryURL());
        QCOMPARE(origin.path(), u"/"_s);
        QCOMPARE(origin.host(), accountRecoveryURL().host());
    }

    void acceptedRequest() {
        test::StandIn standIn;
        // The extra key shows that a true status is accepted even when the object has other
        // fields.
        standIn.on("POST", endpoint, test::Reply::json(QByteArray(R"({"status":true,"extra":1})")));
        const QUrl origin = standIn.origin().resolved(QUrl(u"/"_s));
        AccountRecoveryClient client(origin, test::StandIn::sessionConfiguration());
        // Surrounding blanks and line breaks are trimmed, but letter case is sent as typed (see
        // the email check below).
        test::await(client.requestLink(u" \n Ada.Lovelace@Example.COM \t"_s));

        const auto requests = standIn.requests("POST", endpoint);
        QCOMPARE(requests.size(), 1);
        const auto& request = requests.first();
        const QString originText = standIn.origin().toString();
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Cache-Control"), QByteArray("no-store"));
        QCOMPARE(request.header("Origin"), originText.toUtf8());
        QCOMPARE(request.header("Referer"), (originText + u"/reset-password"_s).toUtf8());
        QVERIFY(!request.hasHeader("Cookie"));
        const QJsonObject body = request.json();
        // Exactly two keys: nothing besides email and redirectTo may be sent.
        QCOMPARE(body.size(), 2);
        QCOMPARE(body.value(u"email"_s).toString(), u"Ada.Lovelace@Example.COM"_s);
        QCOMPARE(body.value(u"redirectTo"_s).toString(), originText + u"/reset-password"_s);
    }

    // Only 429 maps to throttled. Every other row is unavailable, including a 200 whose status is
    // not the JSON boolean true ("true" as text and 1 both fail), an empty body, a top-level
    // array, and 204.
    void replies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::newRow("status false")
            << 200 << QByteArray(R"({"status":false})") << int(AccountRecoveryError::unavailable);
        QTest::newRow("no status")
            << 200 << QByteArray("{}") << int(AccountRecoveryError::unavailable);
        QTest::newRow("status null")
            << 200 << QByteArray(R"({"status":null})") << int(AccountRecoveryError::unavailable);
        QTest::newRow("status as text")
            << 200 << QByteArray(R"({"status":"true"})") << int(AccountRecoveryError::unavailable);
        QTest::newRow("status as number")
            << 200 << QByteArray(R"({"status":1})") << int(AccountRecoveryError::unavailable);
        QTest::newRow("empty body")
            << 200 << QByteArray() << int(AccountRecoveryError::unavailable);
        QTest::newRow("array") << 200 << QByteArray("[true]")
                               << int(AccountRecoveryError::unavailable);
        QTest::newRow("204") << 204 << QByteArray() << int(AccountRecoveryError::unavailable);
        QTest::newRow("throttled")
            << 429 << QByteArray(R"({"status":true})") << int(AccountRecoveryError::throttled);
        // A 401 carrying a true status still fails, so the HTTP status decides before the body is
        // read.
        QTest::newRow("unauthorized")
            << 401 << QByteArray(R"({"status":true})") << int(AccountRecoveryError::unavailable);
        QTest::newRow("not found") << 404 << QByteArray() << int(AccountRecoveryError::unavailable);
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"status":true})") << int(AccountRecoveryError::unavailable);
    }

    void replies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The kind travels through the table as an int and is cast back to the enum for the
        // comparison.
        QFETCH(int, kind);
        test::StandIn standIn;
        standIn.on("POST", endpoint, test::Reply::json(body, status));
        AccountRecoveryClient client(standIn.origin(), test::StandIn::sessionConfiguration());
        QCOMPARE(failureKind(test::failureOf(client.requestLink(u"a@b.co"_s))),
                 AccountRecoveryError::Kind(kind));
    }

    void redirectIsNotFollowed() {
        test::StandIn standIn;
        standIn.on("POST", endpoint,
                   test::Reply::json(QByteArray(R"({"status":true})"), 302)
                       .header("Location", "/api/accepted"));
        // These routes would answer a followed redirect with either method. Only one recorded
        // request proves the 302 was taken as a final, failing answer.
        standIn.on("POST", "/api/accepted", test::Reply::json(QByteArray(R"({"status":true})")));
        standIn.on("GET", "/api/accepted", test::Reply::json(QByteArray(R"({"status":true})")));
        AccountRecoveryClient client(standIn.origin(), test::StandIn::sessionConfiguration());
        QCOMPARE(failureKind(test::failureOf(client.requestLink(u"a@b.co"_s))),
                 AccountRecoveryError::unavailable);
        QCOMPARE(standIn.requests().size(), 1);
    }

    void cookiesAreNeitherKeptNorSent() {
        test::StandIn standIn;
        standIn.on(
            "POST", endpoint,
            test::Reply::json(QByteArray(R"({"status":true})")).cookie("sid=1; Path=/; Secure"));
        AccountRecoveryClient client(standIn.origin(), test::StandIn::sessionConfiguration());
        test::await(client.requestLink(u"a@b.co"_s));
        test::await(client.requestLink(u"a@b.co"_s));
        QCOMPARE(standIn.requests().size(), 2);
        QVERIFY(!standIn.requests().last().hasHeader("Cookie"));
    }

    void addresses_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused
        // 247 'a' units plus "@b.c.de" (7 units) make exactly 254. One more 'a' makes 255, which
        // the "255 units" row expects to be refused.
        const QString local = QString(254 - 7, u'a');
        QTest::newRow("plain") << u"a@b.co"_s << u"a@b.co"_s;
        QTest::newRow("blanks and line break") << u"\n  Ann@X.Org \r\n"_s << u"Ann@X.Org"_s;
        QTest::newRow("several dots") << u"a@mail.b.example.co"_s << u"a@mail.b.example.co"_s;
        QTest::newRow("254 units") << local + u"@b.c.de"_s << local + u"@b.c.de"_s;
        QTest::newRow("255 units") << local + u"a@b.c.de"_s << QString();
        QTest::newRow("empty") << u"  "_s << QString();
        QTest::newRow("no at") << u"ab.co"_s << QString();
        QTest::newRow("two at") << u"a@b@c.co"_s << QString();
        QTest::newRow("blank inside") << u"a b@c.co"_s << QString();
        // Non-ASCII blanks inside the address, such as no-break space and ideographic space, are
        // refused just like an ASCII space.
        QTest::newRow("no-break space inside") << u"a\u00a0b@c.co"_s << QString();
        QTest::newRow("ideographic space inside") << u"ab@c\u3000d.co"_s << QString();
        // The part after "@" needs a dot that is neither its first nor its last character.
        QTest::newRow("no dot after at") << u"a@bco"_s << QString();
        QTest::newRow("dot right after at") << u"a@.co"_s << QString();
        QTest::newRow("dot at the end") << u"a@b."_s << QString();
        QTest::newRow("nothing before at") << u"@b.co"_s << QString();
    }

    // normalizedRecoveryEmail either returns the trimmed address or throws an invalidEmail error
    // with a fixed message. An empty "sent" marks rows that must throw.
    void addresses() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        try {
            QCOMPARE(normalizedRecoveryEmail(typed), sent);
            // Catches a row that should have been refused but returned an empty string instead of
            // throwing.
            QVERIFY(!sent.isEmpty());
        } catch (const AccountRecoveryError& error) {
            QVERIFY(sent.isEmpty());
            QCOMPARE(error.kind, AccountRecoveryError::invalidEmail);
            QCOMPARE(error.errorDescription(), u"Enter a valid email address."_s);
        }
    }

    void refusedAddressSendsNothing() {
        test::StandIn standIn;
        AccountRecoveryClient client(standIn.origin(), test::StandIn::sessionConfiguration());
        QCOMPARE(failureKind(test::failureOf(client.requestLink(u"not an address"_s))),
                 AccountRecoveryError::invalidEmail);
        QVERIFY(standIn.requests().isEmpty());
    }

    void insecureOriginSendsNothing() {
        test::StandIn standIn;
        QUrl http = standIn.origin();
        http.setScheme(u"http"_s);
        QUrl withPath = standIn.origin();
        withPath.setPath(u"/site/"_s);
        // A plain http scheme and an origin with a path are each refused as unavailable before
        // sending, with a fresh client for each.
        for (const QUrl& origin : {http, withPath}) {
            AccountRecoveryClient client(origin, test::StandIn::sessionConfiguration());
            QCOMPARE(failureKind(test::failureOf(client.requestLink(u"a@b.co"_s))),
                     AccountRecoveryError::unavailable);
        }
        QVERIFY(standIn.requests().isEmpty());
    }

    void noServerIsAConnectionFailure() {
        QTcpServer closed;
        // Binds a free local port and closes it, so the client's connection attempt is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        AccountRecoveryClient client(QUrl(u"https://127.0.0.1:%1/"_s.arg(port)),
                                     test::StandIn::sessionConfiguration());
        const auto failure = test::failureOf(client.requestLink(u"a@b.co"_s));
        // A refused connection is the connection kind, shown with the retry message below.
        QCOMPARE(failureKind(failure), AccountRecoveryError::connection);
        QCOMPARE(test::as<AccountRecoveryError>(failure)->errorDescription(),
                 u"Your request could not be confirmed. Check your connection and try again."_s);
    }

    // A website that stalls before its head or inside its body times out, and a timeout is a
    // connection failure the sheet shows, not a cancellation it would swallow.
    void stalledRequestIsAConnectionFailure() {
        test::StandIn standIn;
        SessionConfiguration quick = test::StandIn::sessionConfiguration();
        // A one-second idle limit makes both stalls end quickly.
        quick.idleTimeoutSeconds = 1;
        AccountRecoveryClient client(standIn.origin(), quick);
        // The head held until the test ends, then the body never sent.
        test::HeldReply stalledHead(test::Reply::json(QByteArray(R"({"status":true})")));
        // The held reply is never released, so only the timeout can end this request.
        standIn.onRequest("POST", endpoint, stalledHead.handler());
        QCOMPARE(failureKind(test::failureOf(client.requestLink(u"a@b.co"_s))),
                 AccountRecoveryError::connection);
        // Clears the first route before the second stall is registered.
        standIn.reset();
        auto stalledBody = test::Reply::json(QByteArray(R"({"status":true})"));
        // The reply head is sent, then the body is withheld.
        stalledBody.hangAfterHead = true;
        standIn.on("POST", endpoint, stalledBody, 1);
        QCOMPARE(failureKind(test::failureOf(client.requestLink(u"a@b.co"_s))),
                 AccountRecoveryError::connection);
    }

    void cancellingIsNeverAConnectionFailure() {
        test::StandIn standIn;
        test::HeldReply held(test::Reply::json(QByteArray(R"({"status":true})")));
        standIn.onRequest("POST", endpoint, held.handler());
        AccountRecoveryClient client(standIn.origin(), test::StandIn::sessionConfiguration());
        CancelToken token;
        auto request = client.requestLink(u"a@b.co"_s, token);
        QVERIFY(held.arrived());
        token.cancel();
        const auto failure = test::failureOf(std::move(request));
        // Cancelling surfaces as CancellationError, never as an AccountRecoveryError of kind
        // connection.
        QVERIFY(test::as<CancellationError>(failure));

        CancelToken early;
        // A token cancelled before the call also ends in CancellationError.
        early.cancel();
        QVERIFY(
            test::as<CancellationError>(test::failureOf(client.requestLink(u"a@b.co"_s, early))));
    }

    void clientGoingAwayCancelsItsRequest() {
        test::StandIn standIn;
        test::HeldReply held(test::Reply::json(QByteArray(R"({"status":true})")));
        standIn.onRequest("POST", endpoint, held.handler());
        auto* client =
            new AccountRecoveryClient(standIn.origin(), test::StandIn::sessionConfiguration());
        auto request = client->requestLink(u"a@b.co"_s);
        QVERIFY(held.arrived());
        // The request outlives its client. Deleting the client while the answer is held must end
        // the request as cancelled.
        delete client;
        QVERIFY(test::as<CancellationError>(test::failureOf(std::move(request))));
    }
};

// Runs the tests under a core application without a GUI. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(AccountRecoveryTest)
#include "tst_accountrecovery.moc"
