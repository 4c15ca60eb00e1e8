/*
 * Tests the cookie helpers: path matching and default paths, picking jar cookies for a request and
 * joining them into a Cookie header, taking in Set-Cookie response headers, and the saved JSON
 * form. Each case builds a jar with the local cookie helper, runs it through the cookies or
 * savedCookies functions, and compares the results. Names are compared as ordered lists, so jar
 * order is checked as well. A fixed clock keeps expiry decisions repeatable everywhere except the
 * Max-Age test, which needs the real current time.
 */
#include "client/Cookie.h"

#include <QtTest>

using namespace kestrin;

namespace {
const QUrl url(QStringLiteral("https://app.example/api/workspace"));
// Fixed reference time passed to select and intake, so "expired" and "live" do not depend on when
// the test runs.
const QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

// The value is "v-" plus the name, so header output is predictable, e.g. cookie("plain") gives
// plain=v-plain. By default the cookie is host-only on app.example, has path /, is Secure and has
// no expiry.
Cookie cookie(const QString& name, const QString& domain = QStringLiteral("app.example"),
              const QString& path = QStringLiteral("/"), bool secure = true,
              std::optional<QDateTime> expires = std::nullopt) {
    return Cookie{name, QStringLiteral("v-") + name, domain, path, expires, secure};
}

// Keeps jar order, so QCOMPARE on the result also checks order.
QStringList names(const QList<Cookie>& jar) {
    QStringList result;
    for (const auto& c : jar)
        result << c.name;
    return result;
}
} // namespace

class CookieTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Matching works by path segment: "/api" covers "/api/workspace" but not "/apix". A cookie
    // path ending in a slash does not match its parent path without the slash.
    void pathMatch_data() {
        QTest::addColumn<QString>("cookiePath");
        QTest::addColumn<QString>("requestPath");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal") << "/api"
                               << "/api" << true;
        QTest::newRow("below") << "/api"
                               << "/api/workspace" << true;
        QTest::newRow("sibling prefix") << "/api"
                                        << "/apix" << false;
        QTest::newRow("slash-terminated") << "/api/"
                                          << "/api/workspace" << true;
        QTest::newRow("slash-terminated, parent") << "/api/"
                                                  << "/api" << false;
        QTest::newRow("root") << "/"
                              << "/anything" << true;
    }
    void pathMatch() {
        QFETCH(QString, cookiePath);
        QFETCH(QString, requestPath);
        QFETCH(bool, matches);
        QCOMPARE(cookies::pathMatches(cookiePath, requestPath), matches);
    }

    // The last segment is dropped: "/api/auth/sign-in" gives "/api/auth". A single segment or an
    // empty path falls back to "/". With a trailing slash, only the empty last segment goes, so
    // "/api/" gives "/api".
    void defaultPath_data() {
        QTest::addColumn<QString>("requestPath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nested") << "/api/auth/sign-in"
                                << "/api/auth";
        QTest::newRow("one segment") << "/api"
                                     << "/";
        QTest::newRow("empty") << ""
                               << "/";
        QTest::newRow("trailing slash") << "/api/"
                                        << "/api";
    }
    void defaultPath() {
        QFETCH(QString, requestPath);
        QFETCH(QString, expected);
        QCOMPARE(cookies::defaultPath(requestPath), expected);
    }

    void selection() {
        const QList<Cookie> jar = {
            cookie("plain"),
            cookie("dotted", ".app.example"),
            cookie("parent", ".example"),
            cookie("other", "other.example"),
            cookie("insecure", "app.example", "/", false),
            cookie("expired", "app.example", "/", true, now.addSecs(-1)),
            cookie("live", "app.example", "/", true, now.addSecs(60)),
            cookie("deeper", "app.example", "/api/workspace/x"),
            cookie("apiPath", "app.example", "/api"),
        };
        // Left out are "parent" (.example), "other" (another host), "insecure" (no Secure over
        // https), "expired" (one second before now) and "deeper" (its path lies below the request
        // path). The rest keep jar order.
        QCOMPARE(names(cookies::select(jar, url, now)),
                 QStringList({"plain", "dotted", "live", "apiPath"}));
        QCOMPARE(cookies::header(cookies::select(jar, url, now)),
                 QByteArray("plain=v-plain; dotted=v-dotted; live=v-live; apiPath=v-apiPath"));
        // An empty selection yields an empty byte array, not an empty header value.
        QCOMPARE(cookies::header({}), QByteArray());
        // Over plain http a cookie without Secure goes too.
        QVERIFY(names(cookies::select(jar, QUrl("http://app.example/"), now)).contains("insecure"));
    }

    // The request path /api/auth/sign-in supplies the default path for cookies sent without Path.
    void intakeRules() {
        QList<Cookie> jar = {cookie("a"), cookie("b"), cookie("keep")};
        const HeaderList headers = {
            {"Set-Cookie", "insecure=1; Path=/"},
            {"set-cookie", "a=new; Secure; Path=/"},
            {"Set-Cookie", "b=gone; Secure; Path=/; Max-Age=0"},
            {"Set-Cookie", "parent=1; Secure; Domain=example"},
            {"Set-Cookie", "host=1; Secure; Domain=app.example; Path=/api"},
            {"Set-Cookie", "defaulted=1; Secure\nsecond=2; Secure; Path=/"},
            {"Content-Type", "application/json"},
        };
        cookies::intake(jar, headers, QUrl("https://app.example/api/auth/sign-in"), now);
        // "insecure" is dropped, "b" is removed by Max-Age=0, and "parent" is rejected for
        // Domain=example. The replaced "a" moves after "keep" rather than staying in its slot.
        // Lowercase set-cookie is honoured, and a newline splits one header into two cookies.
        QCOMPARE(names(jar), QStringList({"keep", "a", "host", "defaulted", "second"}));
        QCOMPARE(jar.at(1).value, QString("new"));
        // An explicit Domain is stored with a leading dot, while a cookie without Domain stays
        // host-only without one.
        QCOMPARE(jar.at(2).domain, QString(".app.example"));
        QCOMPARE(jar.at(2).path, QString("/api"));
        QCOMPARE(jar.at(3).domain, QString("app.example"));
        QCOMPARE(jar.at(3).path, QString("/api/auth"));
        QVERIFY(!jar.at(3).expires.has_value());
    }

    void expiryFromMaxAgeAndExpires() {
        QList<Cookie> jar;
        cookies::intake(jar,
                        {{"Set-Cookie", "m=1; Secure; Max-Age=3600"},
                         {"Set-Cookie", "e=1; Secure; Expires=Wed, 01 Jan 2099 00:00:00 GMT"},
                         {"Set-Cookie", "past=1; Secure; Expires=Wed, 01 Jan 2020 00:00:00 GMT"}},
                        url, QDateTime::currentDateTimeUtc());
        // The Expires date that has already passed is dropped at intake, so only two cookies
        // remain.
        QCOMPARE(names(jar), QStringList({"m", "e"}));
        // Max-Age=3600 counts from intake time; the 3500 bound leaves room for time spent running
        // the test.
        QVERIFY(jar.at(0).expires &&
                *jar.at(0).expires > QDateTime::currentDateTimeUtc().addSecs(3500));
        QCOMPARE(jar.at(1).expires->date(), QDate(2099, 1, 1));
    }

    void savedFormRoundTrip() {
        const QList<Cookie> jar = {
            cookie("s"), cookie("e", ".app.example", "/api", true,
                                QDateTime(QDate(2030, 5, 1), QTime(8, 30, 15, 250), Qt::UTC))};
        const auto bytes = savedCookies::encode(jar);
        const auto document = QJsonDocument::fromJson(bytes).array();
        QVERIFY(!document.at(0).toObject().contains("expires"));
        // Seconds since 2001-01-01 00:00:00 UTC.
        const double seconds = document.at(1).toObject().value("expires").toDouble();
        // The fraction keeps milliseconds, so 250 ms is stored as .25 of a second, and decode
        // rebuilds an equal QDateTime.
        QCOMPARE(seconds,
                 QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(*jar.at(1).expires) /
                     1000.0);
        QCOMPARE(savedCookies::decode(bytes), std::optional<QList<Cookie>>(jar));
    }

    void byteOrderMarksStay() {
        // A name with a mark is another cookie: it replaces no plain one and goes back unchanged.
        QList<Cookie> jar = {cookie("sid")};
        // The mark bytes at the start of the name and the value are kept as a U+FEFF character,
        // not stripped.
        cookies::intake(jar, {{"Set-Cookie", "\xEF\xBB\xBFsid=\xEF\xBB\xBFv; Secure; Path=/"}}, url,
                        now);
        QCOMPARE(names(jar), QStringList({"sid", QStringLiteral("\uFEFFsid")}));
        QCOMPARE(jar.at(1).value, QStringLiteral("\uFEFFv"));
        QCOMPARE(cookies::header(jar), QByteArray("sid=v-sid; \xEF\xBB\xBFsid=\xEF\xBB\xBFv"));
        QCOMPARE(savedCookies::decode(savedCookies::encode(jar)), std::optional(jar));
    }

    // Each row must make decode return nullopt: no array, missing or non-boolean secure, text
    // expires, or broken JSON.
    void unusableSavedForms_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("not an array") << QByteArray(R"({"name":"a"})");
        QTest::newRow("no secure")
            << QByteArray(R"([{"name":"a","value":"1","domain":"h","path":"/"}])");
        QTest::newRow("secure not bool")
            << QByteArray(R"([{"name":"a","value":"1","domain":"h","path":"/","secure":1}])");
        QTest::newRow("expires text") << QByteArray(
            R"([{"name":"a","value":"1","domain":"h","path":"/","secure":true,"expires":"x"}])");
        QTest::newRow("garbage") << QByteArray("[{");
    }
    void unusableSavedForms() {
        QFETCH(QByteArray, payload);
        QCOMPARE(savedCookies::decode(payload), std::nullopt);
    }
};

// Runs every private slot as a test without creating a GUI application.
QTEST_GUILESS_MAIN(CookieTest)
#include "tst_cookies.moc"
