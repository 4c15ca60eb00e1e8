#include "client/Json.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {
struct Pair {
    QString name;
    std::optional<qint64> count;
};
} // namespace

template <> struct kestrin::json::Decoder<Pair> {
    static Pair decode(const QJsonValue& value) {
        const auto o = object(value);
        return {required<QString>(o, "name"_L1), optional<qint64>(o, "count"_L1)};
    }
};

class JsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documents_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("object") << QByteArray(R"({"a":[1,2.5,-3e2,"x",true,null]})") << true;
        QTest::newRow("array with space") << QByteArray(" \r\n\t[ ] ") << true;
        QTest::newRow("bare string") << QByteArray(R"("text")") << true;
        QTest::newRow("bare number") << QByteArray("-0.5e-3") << true;
        QTest::newRow("bare true") << QByteArray("true") << true;
        QTest::newRow("bare null") << QByteArray(" null ") << true;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{}") << true;
        QTest::newRow("escapes and pair")
            << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\"]") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blank") << QByteArray(" \n ") << false;
        QTest::newRow("two values") << QByteArray("1 2") << false;
        QTest::newRow("two bare values") << QByteArray("1,2") << false;
        QTest::newRow("closing bracket trick") << QByteArray("1],[2") << false;
        QTest::newRow("trailing comma") << QByteArray("[1,]") << false;
        QTest::newRow("trailing garbage") << QByteArray("{} x") << false;
        QTest::newRow("unterminated") << QByteArray(R"({"a":1)") << false;
        QTest::newRow("single quotes") << QByteArray("['a']") << false;
        QTest::newRow("leading zero") << QByteArray("[01]") << false;
        QTest::newRow("bare leading zero") << QByteArray("01") << false;
        QTest::newRow("dot without fraction") << QByteArray("[1.]") << false;
        QTest::newRow("fraction without integer") << QByteArray("[.5]") << false;
        QTest::newRow("plus sign") << QByteArray("[+1]") << false;
        QTest::newRow("exponent without digits") << QByteArray("[1e]") << false;
        QTest::newRow("NaN") << QByteArray("[NaN]") << false;
        QTest::newRow("infinite number") << QByteArray("[1e400]") << false;
        QTest::newRow("unknown escape") << QByteArray(R"(["\x"])") << false;
        QTest::newRow("short unicode escape") << QByteArray(R"(["\u00"])") << false;
        QTest::newRow("lone high surrogate") << QByteArray(R"(["\ud800"])") << false;
        QTest::newRow("lone low surrogate") << QByteArray(R"(["\udc00x"])") << false;
        QTest::newRow("raw tab in string") << QByteArray("[\"a\tb\"]") << false;
        QTest::newRow("raw NUL in string") << QByteArray("[\"a\0b\"]", 7) << false;
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\"]") << false;
        QTest::newRow("encoded surrogate") << QByteArray("[\"\xed\xa0\x80\"]") << false;
        QTest::newRow("misspelt literal") << QByteArray("tru") << false;
        QTest::newRow("unquoted key") << QByteArray("{a:1}") << false;
    }

    void documents() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wellFormed);
        QCOMPARE(json::parseDocument(bytes).has_value(), wellFormed);
    }

    void bareValuesKeepTheirValue() {
        QCOMPARE(json::parseDocument("\"a\\\"b\"")->toString(), u"a\"b"_s);
        QVERIFY(json::parseDocument("null")->isNull());
        QCOMPARE(json::parseDocument("-12")->toInteger(), -12);
        QCOMPARE(json::parseDocument("[[1]]")->toArray().first().toArray().first().toInt(), 1);
    }

    void integers_data() {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << QByteArray("0") << true << qint64(0);
        QTest::newRow("negative") << QByteArray("-42") << true << qint64(-42);
        QTest::newRow("integral fraction") << QByteArray("3.0") << true << qint64(3);
        QTest::newRow("exponent") << QByteArray("1e2") << true << qint64(100);
        QTest::newRow("beyond double precision")
            << QByteArray("9007199254740993") << true << qint64(9007199254740993);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << true
                                  << std::numeric_limits<qint64>::min();
        QTest::newRow("fraction") << QByteArray("3.5") << false << qint64(0);
        QTest::newRow("tiny fraction") << QByteArray("4.9e-324") << false << qint64(0);
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << false << qint64(0);
        QTest::newRow("2^64") << QByteArray("18446744073709551616") << false << qint64(0);
        QTest::newRow("below -2^63") << QByteArray("-9223372036854775809") << false << qint64(0);
        QTest::newRow("far below -2^63")
            << QByteArray("-9223372036854777857") << false << qint64(0);
        QTest::newRow("huge") << QByteArray("1.5e300") << false << qint64(0);
    }

    void integers() {
        QFETCH(QByteArray, literal);
        QFETCH(bool, accepted);
        QFETCH(qint64, value);
        // The same value stands alone and inside an object, where the overflow check must see it.
        const QByteArray inObject = "{\"name\":\"n\",\"count\":" + literal + "}";
        for (const QByteArray& document : {literal, inObject}) {
            try {
                const qint64 decoded = document.startsWith('{')
                                           ? *json::decodeDocument<Pair>(document).count
                                           : json::decodeDocument<qint64>(document);
                QVERIFY2(accepted, document.constData());
                QCOMPARE(decoded, value);
            } catch (const json::DecodeError&) {
                QVERIFY2(!accepted, document.constData());
            }
        }
    }

    void doubleFieldsKeepValuesBeyondIntegers() {
        // A literal that is refused as an integer is still a double.
        QCOMPARE(json::decodeDocument<double>("-9223372036854775809"), -9223372036854775808.0);
        QCOMPARE(json::decodeDocument<double>("3.25"), 3.25);
        // The refusal of -2^63 lasts only while its document is decoded.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeDocument<QList<qint64>>("[-9223372036854775808, "
                                                                     "-9223372036854775809]"));
        QCOMPARE(json::decode<qint64>(QJsonValue(std::numeric_limits<qint64>::min())),
                 std::numeric_limits<qint64>::min());
    }

    void typesAreStrict_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("all present") << QByteArray(R"({"name":"a","count":1})") << true;
        QTest::newRow("optional missing") << QByteArray(R"({"name":"a"})") << true;
        QTest::newRow("optional null") << QByteArray(R"({"name":"a","count":null})") << true;
        QTest::newRow("unknown member ignored") << QByteArray(R"({"name":"a","x":[{}]})") << true;
        QTest::newRow("required missing") << QByteArray(R"({"count":1})") << false;
        QTest::newRow("required null") << QByteArray(R"({"name":null})") << false;
        QTest::newRow("number as text") << QByteArray(R"({"name":1})") << false;
        QTest::newRow("text as number") << QByteArray(R"({"name":"a","count":"1"})") << false;
        QTest::newRow("bool as number") << QByteArray(R"({"name":"a","count":true})") << false;
        QTest::newRow("array for object") << QByteArray(R"([{"name":"a"}])") << false;
        QTest::newRow("bare null") << QByteArray("null") << false;
    }

    void typesAreStrict() {
        QFETCH(QByteArray, document);
        QFETCH(bool, accepted);
        bool decoded = true;
        try {
            json::decodeDocument<Pair>(document);
        } catch (const json::DecodeError&) {
            decoded = false;
        }
        QCOMPARE(decoded, accepted);
    }

    void booleansAreOnlyTrueAndFalse() {
        QCOMPARE(json::decodeDocument<bool>("false"), false);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<bool>("1"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<bool>(R"("true")"));
    }

    void oneBadElementFailsTheWhole() {
        using Map = QMap<QString, QList<Pair>>;
        const auto map = json::decodeDocument<Map>(R"({"a":[{"name":"x"}],"b":[]})");
        QCOMPARE(map.size(), 2);
        QVERIFY(map.value(u"b"_s).isEmpty());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeDocument<Map>(R"({"a":[{"name":"x"}],"b":[{}]})"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeDocument<QList<QString>>(R"(["a",1])"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<Map>(R"([])"));
    }

    void nullableAnswers() {
        QCOMPARE(json::decodeDocument<std::optional<Pair>>("null").has_value(), false);
        QCOMPARE(json::decodeDocument<std::optional<Pair>>(R"({"name":"a"})")->name, u"a"_s);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<std::optional<Pair>>(""));
    }
};

QTEST_GUILESS_MAIN(JsonTest)
#include "tst_json.moc"
