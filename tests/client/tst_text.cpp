#include "client/Text.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

const QString composed = u"Slal\u00f3m"_s;
const QString decomposed = u"Slalo\u0301m"_s;

} // namespace

class TextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Service text is grouped by canonical equivalence: one entry per text, shown as it first
    // came, in code point order.
    void distinctGroupsCanonicallyEquivalentTexts_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("composed first")
            << QStringList{composed, u"GS"_s, decomposed} << QStringList{u"GS"_s, composed};
        QTest::newRow("decomposed first")
            << QStringList{decomposed, composed, decomposed} << QStringList{decomposed};
        QTest::newRow("letter case and other accents stay apart")
            << QStringList{u"slalom"_s, u"Slalom"_s, u"Slal\u00f2m"_s, composed}
            << QStringList{u"Slalom"_s, u"Slal\u00f2m"_s, composed, u"slalom"_s};
        // U+1F600 is a surrogate pair, whose units sort below U+FFFD; by code point it is greater.
        QTest::newRow("beyond the basic plane by code point")
            << QStringList{QString::fromUcs4(U"\U0001F600"), u"\uFFFD"_s}
            << QStringList{u"\uFFFD"_s, QString::fromUcs4(U"\U0001F600")};
    }
    void distinctGroupsCanonicallyEquivalentTexts() {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        QCOMPARE(text::distinct(texts), expected);
        for (const QString& each : texts) {
            QVERIFY(text::contains(expected, each));
            QCOMPARE(text::key(each), text::key(text::distinct({each}).first()));
        }
        QVERIFY(!text::contains(expected, u"Downhill"_s));
    }

    // A search field finds a name in either Unicode form and either letter case.
    void containsFoldedIgnoresFormAndCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("decomposed name, composed query")
            << u"Zoe\u0308 Ke\u0301ry"_s << u"zo\u00eb"_s << true;
        QTest::newRow("composed name, decomposed query")
            << u"Zo\u00eb K\u00e9ry"_s << u"K\u0045\u0301R"_s << true;
        QTest::newRow("the accent counts") << u"Zo\u00eb"_s << u"zoe"_s << false;
        QTest::newRow("empty query") << u"Zo\u00eb"_s << QString() << true;
    }
    void containsFoldedIgnoresFormAndCase() {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(bool, found);
        QCOMPARE(text::containsFolded(name, query), found);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
