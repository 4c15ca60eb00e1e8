#include "StandIn.h"
#include "TestSupport.h"
#include "client/API.h"
#include "insights/model/InsightSession.h"
#include "insights/model/InsightsRequest.h"

#include <QtTest>

#include <cmath>

using namespace kestrin;
using namespace Qt::StringLiterals;

// Lets optional strings and doubles serve as QTest data columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

class InsightsRequestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No athlete means no query, while an empty id still sends athlete= with nothing after it.
    // Letters of any script and combining marks stay as they are. Other characters, even - _ and
    // ., are percent-encoded, non-ASCII symbols as their UTF-8 bytes (€ as E2 82 AC), and a lone
    // surrogate as U+FFFD.
    void path_data() {
        QTest::addColumn<std::optional<QString>>("athlete");
        QTest::addColumn<QString>("path");
        QTest::newRow("own") << std::optional<QString>() << u"/api/insights"_s;
        QTest::newRow("letter, blank, slash, digit")
            << std::optional(u"a b/1"_s) << u"/api/insights?athlete=a%20b%2F1"_s;
        QTest::newRow("letters of any script kept")
            << std::optional(u"Zoë-Ελένη_7"_s) << u"/api/insights?athlete=Zoë%2DΕλένη%5F7"_s;
        QTest::newRow("combining mark kept")
            << std::optional(u"e\u0301"_s) << u"/api/insights?athlete=e\u0301"_s;
        QTest::newRow("query and fragment characters")
            << std::optional(u"x&season=1#y?"_s)
            << u"/api/insights?athlete=x%26season%3D1%23y%3F"_s;
        QTest::newRow("plus, percent, dot")
            << std::optional(u"+%.."_s) << u"/api/insights?athlete=%2B%25%2E%2E"_s;
        QTest::newRow("symbol as UTF-8")
            << std::optional(u"a€😀"_s) << u"/api/insights?athlete=a%E2%82%AC%F0%9F%98%80"_s;
        QTest::newRow("lone surrogate")
            << std::optional(QString(QChar(0xD800))) << u"/api/insights?athlete=%EF%BF%BD"_s;
        QTest::newRow("empty") << std::optional(QString()) << u"/api/insights?athlete="_s;
    }
    void path() {
        QFETCH(std::optional<QString>, athlete);
        QFETCH(QString, path);
        QCOMPARE(insightsPath(athlete), path);
    }

    // The é left unencoded in the built path reaches the server as its UTF-8 bytes, %C3%A9.
    void pathGoesOutAsBuilt() {
        test::StandIn standIn;
        standIn.on("GET", "/api/insights", test::Reply::json(QByteArray("{}")));
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        test::await(api.data(insightsPath(u"Ann é/2"_s)));
        const auto received = standIn.requests();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].method, QByteArray("GET"));
        QCOMPARE(received[0].target, QByteArray("/api/insights?athlete=Ann%20%C3%A9%2F2"));
    }

    // Zero and positive gaps take a plus, so -0.0 shows +0.00, while -0.004 rounds to 0.00 yet
    // keeps its minus. Values use two decimals, an absent gap is a dash, and in Italian only the
    // decimal point becomes a comma.
    void gapCarriesTheSignOfItsValue_data() {
        QTest::addColumn<std::optional<double>>("gap");
        QTest::addColumn<QString>("text");
        QTest::newRow("positive") << std::optional(2.5) << u"+2.50%"_s;
        QTest::newRow("negative") << std::optional(-1.5) << u"-1.50%"_s;
        QTest::newRow("benchmark lap") << std::optional(0.0) << u"+0.00%"_s;
        QTest::newRow("negative zero") << std::optional(-0.0) << u"+0.00%"_s;
        QTest::newRow("rounds to zero from below") << std::optional(-0.004) << u"-0.00%"_s;
        QTest::newRow("rounded") << std::optional(12.345678) << u"+12.35%"_s;
        QTest::newRow("absent") << std::optional<double>() << u"—"_s;
    }
    void gapCarriesTheSignOfItsValue() {
        QFETCH(std::optional<double>, gap);
        QFETCH(QString, text);
        QCOMPARE(insightGapText(gap, QLocale(QLocale::English)), text);
        QCOMPARE(insightGapText(gap, QLocale(QLocale::Italian)), QString(text).replace(u'.', u','));
    }
};

QTEST_GUILESS_MAIN(InsightsRequestTest)
#include "tst_insightsrequest.moc"
