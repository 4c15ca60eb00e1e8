/*
 * Tests the kestrin JSON layer through three entry points: parseDocument, which checks bytes and
 * returns a parsed value or nothing; decodeDocument<T>, which turns bytes into a type; and
 * decode<T>, which turns an already parsed value into a type. The test types get Decoder
 * specializations of three kinds: one with only decode, one with decode and read sharing a field
 * table, and one whose read only skips. Most tests feed one input through several of these paths.
 * Each path must then give the same value or the same DecodeError, so a path that drifts from the
 * others is caught.
 */
#include "client/Json.h"

#include <QJsonDocument>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {
// Spliced into literals below to check that a mark inside strings and member names is kept as a
// character, and that it does not disappear.
const QByteArray mark("\xEF\xBB\xBF"); // a byte order mark, U+FEFF

// Decoded through a parsed value only.
struct Pair {
    QString name;
    // A missing or null count is accepted (see typesAreStrict); a count that is present must be an
    // integer.
    std::optional<qint64> count;
};

// Decoded from the text directly, through a field table.
struct Item {
    QString name;
    std::optional<qint64> count;
    // Defaulted equality lets QCOMPARE match whole decoded Items, as
    // unpairedSurrogatesReadAsReplacement and escapedMemberNamesMatchFields do.
    bool operator==(const Item&) const = default;
};
// Each entry pairs a member name with the Item member it fills. Both Decoder<Item> entry points
// take this one table, so reading from text and decoding a parsed value look up the same names.
const auto itemFields =
    std::make_tuple(json::field("name", &Item::name), json::field("count", &Item::count));
} // namespace

template <> struct kestrin::json::Decoder<Pair> {
    // Refuses any value that is not an object, and any object whose name is absent, null or not
    // text. The count may be missing or null. The typesAreStrict rows hold this decoder and Item's
    // to the same answers.
    static Pair decode(const QJsonValue& value) {
        const auto o = object(value);
        return {required<QString>(o, "name"_L1), optional<qint64>(o, "count"_L1)};
    }
};

template <> struct kestrin::json::Decoder<Item> {
    // decode works on a parsed value and read works straight from the text. The integers and
    // typesAreStrict tests compare the two.
    static Item decode(const QJsonValue& value) { return decodeRecord(value, itemFields); }
    static Item read(Reader& reader) { return readRecord(reader, itemFields); }
};

// Any document, read without building anything.
struct EmptyLike {};
template <> struct kestrin::json::Decoder<EmptyLike> {
    static EmptyLike decode(const QJsonValue&) { return {}; }
    // skip consumes the whole value without building anything. The nesting test shows that the
    // depth limit still applies while skipping.
    static EmptyLike read(Reader& reader) {
        reader.skip();
        return {};
    }
};

// Pair, whose decoder has only decode, is not Readable, while Item, whose decoder also has read,
// is. A list is Readable exactly when its element is, and QJsonValue is not Readable.
static_assert(!json::Readable<Pair> && json::Readable<Item> && json::Readable<QList<Item>>);
static_assert(!json::Readable<QList<Pair>> && !json::Readable<QJsonValue>);

class JsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs raw bytes with whether parseDocument must accept them. The rows cover bare
    // top-level values, a leading byte order mark, number grammar, escapes, UTF-8 validity and
    // content after the value.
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
        // A document needs a value: no bytes, or only whitespace, is refused rather than read as
        // null.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blank") << QByteArray(" \n ") << false;
        QTest::newRow("two values") << QByteArray("1 2") << false;
        QTest::newRow("two bare values") << QByteArray("1,2") << false;
        // Enclosed in brackets this text gives "[1],[2]". It must be refused, as must "1,2" above,
        // which enclosed in brackets would be a valid array.
        QTest::newRow("closing bracket trick") << QByteArray("1],[2") << false;
        QTest::newRow("trailing comma") << QByteArray("[1,]") << false;
        QTest::newRow("trailing garbage") << QByteArray("{} x") << false;
        QTest::newRow("unterminated") << QByteArray(R"({"a":1)") << false;
        QTest::newRow("single quotes") << QByteArray("['a']") << false;
        // JSON numbers allow no leading zero, in an array or as a bare value.
        QTest::newRow("leading zero") << QByteArray("[01]") << false;
        QTest::newRow("bare leading zero") << QByteArray("01") << false;
        QTest::newRow("dot without fraction") << QByteArray("[1.]") << false;
        QTest::newRow("fraction without integer") << QByteArray("[.5]") << false;
        QTest::newRow("plus sign") << QByteArray("[+1]") << false;
        QTest::newRow("exponent without digits") << QByteArray("[1e]") << false;
        QTest::newRow("NaN") << QByteArray("[NaN]") << false;
        // 1e400 is beyond the largest finite double (about 1.8e308), so the number could only be
        // infinite, and it is refused.
        QTest::newRow("infinite number") << QByteArray("[1e400]") << false;
        QTest::newRow("unknown escape") << QByteArray(R"(["\x"])") << false;
        QTest::newRow("short unicode escape") << QByteArray(R"(["\u00"])") << false;
        // A surrogate escape without its other half reads as U+FFFD (see below).
        QTest::newRow("lone high surrogate") << QByteArray(R"(["\ud800"])") << true;
        QTest::newRow("lone low surrogate") << QByteArray(R"(["\udc00x"])") << true;
        QTest::newRow("lone surrogate in a key") << QByteArray(R"({"\ud83d":1})") << true;
        // An unpaired surrogate only becomes U+FFFD when the escape itself is well formed. A
        // broken escape after it still fails the whole document.
        QTest::newRow("surrogate with bad digits") << QByteArray(R"(["\ud83d\udz00"])") << false;
        QTest::newRow("surrogate before a short escape") << QByteArray(R"(["\ud83d\u"])") << false;
        QTest::newRow("surrogate before a bad escape") << QByteArray(R"(["\ud83d\x"])") << false;
        QTest::newRow("unterminated after a surrogate") << QByteArray("[\"\\ud83d") << false;
        QTest::newRow("raw tab in string") << QByteArray("[\"a\tb\"]") << false;
        // The length 7 is given explicitly because construction from a plain C string would stop
        // at the embedded NUL.
        QTest::newRow("raw NUL in string") << QByteArray("[\"a\0b\"]", 7) << false;
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\"]") << false;
        QTest::newRow("encoded surrogate") << QByteArray("[\"\xed\xa0\x80\"]") << false;
        QTest::newRow("misspelt literal") << QByteArray("tru") << false;
        QTest::newRow("unquoted key") << QByteArray("{a:1}") << false;
    }

    // Only acceptance is checked here. bareValuesKeepTheirValue and strings check what the
    // accepted values hold.
    void documents() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wellFormed);
        QCOMPARE(json::parseDocument(bytes).has_value(), wellFormed);
    }

    // A bare top-level value must keep its own value, so a scalar is not only checked but
    // delivered.
    void bareValuesKeepTheirValue() {
        QCOMPARE(json::parseDocument("\"a\\\"b\"")->toString(), u"a\"b"_s);
        QVERIFY(json::parseDocument("null")->isNull());
        QCOMPARE(json::parseDocument("-12")->toInteger(), -12);
        QCOMPARE(json::parseDocument("[[1]]")->toArray().first().toArray().first().toInt(), 1);
    }

    // The value column is compared only on rows marked accepted.
    void integers_data() {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << QByteArray("0") << true << qint64(0);
        QTest::newRow("negative") << QByteArray("-42") << true << qint64(-42);
        // Acceptance depends on the value, not the spelling: 3.0 and 1e2 are whole numbers and
        // decode as 3 and 100.
        QTest::newRow("integral fraction") << QByteArray("3.0") << true << qint64(3);
        QTest::newRow("exponent") << QByteArray("1e2") << true << qint64(100);
        // This is 2^53 + 1. As a double it would round to 9007199254740992, so decoding it exactly
        // requires integer precision on every path.
        QTest::newRow("beyond double precision")
            << QByteArray("9007199254740993") << true << qint64(9007199254740993);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << true
                                  << std::numeric_limits<qint64>::min();
        QTest::newRow("fraction") << QByteArray("3.5") << false << qint64(0);
        // This number is nonzero yet far below 1, so it is not an integer and is refused rather
        // than read as 0.
        QTest::newRow("tiny fraction") << QByteArray("4.9e-324") << false << qint64(0);
        // One above the qint64 maximum 9223372036854775807.
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << false << qint64(0);
        QTest::newRow("2^64") << QByteArray("18446744073709551616") << false << qint64(0);
        // This is -2^63 - 1. As a double it becomes exactly -2^63, because doubles of that size
        // are 2048 apart, so a check on the rounded double alone would take it for qint64 min.
        QTest::newRow("below -2^63") << QByteArray("-9223372036854775809") << false << qint64(0);
        // This is -2^63 - 2049, whose nearest double is -2^63 - 2048, a value that is itself out
        // of range.
        QTest::newRow("far below -2^63")
            << QByteArray("-9223372036854777857") << false << qint64(0);
        QTest::newRow("huge") << QByteArray("1.5e300") << false << qint64(0);
    }

    void integers() {
        // Pair goes through QJsonDocument, Item and bare integers are read from the text.
        QFETCH(QByteArray, literal);
        QFETCH(bool, accepted);
        QFETCH(qint64, value);
        // The same value stands alone and inside an object, where the overflow check must see it.
        const QByteArray inObject = "{\"name\":\"n\",\"count\":" + literal + "}";
        for (const QByteArray& document : {literal, inObject}) {
            try {
                // A leading brace selects the object form, decoded as Pair; the bare literal is
                // decoded as qint64.
                const qint64 decoded = document.startsWith('{')
                                           ? *json::decodeDocument<Pair>(document).count
                                           : json::decodeDocument<qint64>(document);
                if (document.startsWith('{'))
                    QCOMPARE(json::decodeDocument<Item>(document).count, decoded);
                // Reaching this line means no DecodeError was thrown, so the row must be one that
                // is accepted.
                QVERIFY2(accepted, document.constData());
                QCOMPARE(decoded, value);
            } catch (const json::DecodeError&) {
                // A DecodeError from any path on a row that should be accepted fails here, and the
                // row's document text is printed.
                QVERIFY2(!accepted, document.constData());
            }
        }
    }

    // Each row gives a JSON string literal and the text it must decode to.
    void strings_data() {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("\"plain\"") << u"plain"_s;
        // QString() compares equal to an empty decoded string, so an empty literal is expected to
        // give empty text.
        QTest::newRow("empty") << QByteArray("\"\"") << QString();
        QTest::newRow("UTF-8") << QByteArray("\"Sölden – 滑雪 😀\"") << u"Sölden – 滑雪 😀"_s;
        QTest::newRow("escapes") << QByteArray("\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"")
                                 << u"a\"b\\c/d\b\f\n\r\t"_s;
        QTest::newRow("unicode escapes")
            << QByteArray("\"\\u00e9t\\u00C9\\ud83d\\ude00!\"") << u"étÉ😀!"_s;
        QTest::newRow("escape next to UTF-8") << QByteArray("\"é\\né\"") << u"é\né"_s;
        // The NUL must stay inside the text rather than end it. u"a\0b"_s keeps all three
        // characters because _s takes the literal's full length.
        QTest::newRow("escaped NUL") << QByteArray("\"a\\u0000b\"") << QString(u"a\0b"_s);
        // A byte order mark inside text is a character like any other.
        QTest::newRow("mark at the start") << "\"" + mark + "a1\"" << u"\uFEFFa1"_s;
        QTest::newRow("mark alone") << "\"" + mark + "\"" << u"\uFEFF"_s;
        QTest::newRow("two marks") << "\"" + mark + mark + "b\"" << u"\uFEFF\uFEFFb"_s;
        QTest::newRow("mark after an escape") << "\"a\\n" + mark + "b\"" << u"a\n\uFEFFb"_s;
        QTest::newRow("mark before an escape") << "\"" + mark + "\\t\"" << u"\uFEFF\t"_s;
        QTest::newRow("escaped mark") << QByteArray("\"\\ufeffx\"") << u"\uFEFFx"_s;
    }

    void strings() {
        QFETCH(QByteArray, literal);
        QFETCH(QString, text);
        QCOMPARE(json::decodeDocument<QString>(literal), text);
        QCOMPARE(json::parseDocument(literal)->toString(), text);
        // Member names are decoded the same way.
        const QByteArray object = "{" + literal + ":1}";
        using Map = QMap<QString, int>;
        // The literal is used as the single key of a one-member object and read both from text and
        // through a parsed value.
        QCOMPARE(json::decodeDocument<Map>(object).firstKey(), text);
        QCOMPARE(json::decode<Map>(*json::parseDocument(object)).firstKey(), text);
        // QJsonDocument reads a string with an escape the same way. (Without one it drops a
        // mark at the start of the string.)
        if (literal.contains('\\')) {
            // QJsonDocument::fromJson is given an array because the literal is a bare string.
            QCOMPARE(QJsonDocument::fromJson("[" + literal + "]").array().first().toString(), text);
            QCOMPARE(QJsonDocument::fromJson(object).object().keys().first(), text);
        }
    }

    // An escaped surrogate without its other half (a text cut inside a character) reads as
    // U+FFFD, however the string is read, and the rest of the document stays.
    void unpairedSurrogatesReadAsReplacement_data() {
        // Each row gives a literal holding an unpaired surrogate escape and its expected text,
        // with U+FFFD for each unpaired half.
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QString>("text");
        QTest::newRow("high at the end")
            << QByteArray(R"("Film runs 3 and 5\ud83d")") << u"Film runs 3 and 5\uFFFD"_s;
        QTest::newRow("high alone") << QByteArray(R"("\uD83D")") << u"\uFFFD"_s;
        QTest::newRow("low alone") << QByteArray(R"("a\ude00b")") << u"a\uFFFDb"_s;
        QTest::newRow("high before a character") << QByteArray(R"("\ud83dx")") << u"\uFFFDx"_s;
        QTest::newRow("high before another escape")
            << QByteArray(R"("\ud83d\n\u00e9")") << u"\uFFFD\né"_s;
        // The first high surrogate is followed by another high one, so it is unpaired. The pair
        // that follows still joins into one emoji.
        QTest::newRow("high before a pair")
            << QByteArray(R"("\ud83d\ud83d\ude00")") << u"\uFFFD😀"_s;
        // A low surrogate before a high one is no pair, so each becomes U+FFFD.
        QTest::newRow("pair reversed") << QByteArray(R"("\ude00\ud83d")") << u"\uFFFD\uFFFD"_s;
        // After the escaped backslash, "ude00" is plain text rather than an escape, so the high
        // surrogate stays alone.
        QTest::newRow("high before an escaped backslash")
            << QByteArray(R"("\ud83d\\ude00")") << u"\uFFFD\\ude00"_s;
        QTest::newRow("beside UTF-8") << QByteArray("\"é\\ud83dé\"") << u"é\uFFFDé"_s;
    }
    void unpairedSurrogatesReadAsReplacement() {
        QFETCH(QByteArray, literal);
        QFETCH(QString, text);
        QCOMPARE(json::decodeDocument<QString>(literal), text);
        QCOMPARE(json::parseDocument(literal)->toString(), text);
        // In a record read from the text and in one read through a parsed value, as a value and
        // as a member name; the members after it are kept.
        const QByteArray record = "{\"name\":" + literal + ",\"count\":7}";
        // Item{text, 7} checks that the count after the replaced name still decodes.
        QCOMPARE(json::decodeDocument<Item>(record), (Item{text, 7}));
        const Pair pair = json::decodeDocument<Pair>(record);
        QCOMPARE(pair.name, text);
        QCOMPARE(pair.count, 7);
        // The literal becomes a member name, followed by a second member that must survive.
        const QByteArray keyed = "{" + literal + ":1,\"b\":2}";
        using Map = QMap<QString, int>;
        QCOMPARE(json::decodeDocument<Map>(keyed), (Map{{text, 1}, {u"b"_s, 2}}));
        QCOMPARE(json::decode<Map>(*json::parseDocument(keyed)), (Map{{text, 1}, {u"b"_s, 2}}));
    }

    void marksKeepMemberNamesApart() {
        // Keyed by a name with a mark, a member neither merges into nor stands for the plain name.
        using Map = QMap<QString, int>;
        const QByteArray bytes = "{\"" + mark + "a1\":1,\"a1\":2,\"\\u0061" + mark + "\":3}";
        const Map expected{{u"\uFEFFa1"_s, 1}, {u"a1"_s, 2}, {u"a\uFEFF"_s, 3}};
        QCOMPARE(json::decodeDocument<Map>(bytes), expected);
        QCOMPARE(json::decode<Map>(*json::parseDocument(bytes)), expected);
        // Both names differ from "name" only by a leading mark, the second spelling n as an
        // escape. The record then lacks its required name, and both Item and Pair refuse it.
        for (const QByteArray& name : {mark + "name", mark + "\\u006eame"}) {
            const QByteArray record = "{\"" + name + "\":\"x\"}";
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<Item>(record));
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<Pair>(record));
        }
    }

    void escapedMemberNamesMatchFields() {
        const auto item = json::decodeDocument<Item>("{\"n\\u0061me\":\"x\",\"count\":2}");
        QCOMPARE(item, (Item{u"x"_s, 2}));
    }

    void nesting() {
        // 1024 nested arrays are the deepest document accepted.
        const QByteArray deepest = QByteArray(1024, '[') + QByteArray(1024, ']');
        QVERIFY(json::parseDocument(deepest));
        // One more level of nesting is refused by the parser.
        QVERIFY(!json::parseDocument("[" + deepest + "]"));
        // EmptyLike only skips its value, yet the same depth limit throws.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeDocument<EmptyLike>("[" + deepest + "]"));
    }

    void doubleFieldsKeepValuesBeyondIntegers() {
        // A literal that is refused as an integer is still a double.
        QCOMPARE(json::decodeDocument<double>("-9223372036854775809"), -9223372036854775808.0);
        QCOMPARE(json::decodeDocument<double>("3.25"), 3.25);
        // The refusal of -2^63 lasts only while its document is decoded.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeDocument<QList<qint64>>("[-9223372036854775808, "
                                                                     "-9223372036854775809]"));
        // qint64 min from a QJsonValue still decodes, so the refusal does not carry over to a
        // later decode.
        QCOMPARE(json::decode<qint64>(QJsonValue(std::numeric_limits<qint64>::min())),
                 std::numeric_limits<qint64>::min());
    }

    // Pair and Item share member names and types, so the same rows and expectations apply to both
    // decoders.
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
        // decodes runs the given decode call on the row's document and reports whether it
        // succeeded rather than threw.
        const auto decodes = [&document](auto decode) {
            try {
                decode(document);
                return true;
            } catch (const json::DecodeError&) {
                return false;
            }
        };
        QCOMPARE(decodes([](const QByteArray& d) { return json::decodeDocument<Pair>(d); }),
                 accepted);
        QCOMPARE(decodes([](const QByteArray& d) { return json::decodeDocument<Item>(d); }),
                 accepted);
        // Every row is well-formed JSON, including bare null, so parsing must succeed before
        // decode<Item> is tried on the parsed value.
        const auto parsed = json::parseDocument(document);
        QVERIFY(parsed);
        // This lambda ignores its argument and decodes the value already parsed.
        QCOMPARE(decodes([&parsed](const QByteArray&) { return json::decode<Item>(*parsed); }),
                 accepted);
    }

    void booleansAreOnlyTrueAndFalse() {
        QCOMPARE(json::decodeDocument<bool>("false"), false);
        // Only true and false decode as bool: neither the number 1 nor the string "true" does.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<bool>("1"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<bool>(R"("true")"));
    }

    void oneBadElementFailsTheWhole() {
        using Map = QMap<QString, QList<Pair>>;
        // An empty list under "b" is valid and still yields a map entry.
        const auto map = json::decodeDocument<Map>(R"({"a":[{"name":"x"}],"b":[]})");
        QCOMPARE(map.size(), 2);
        QVERIFY(map.value(u"b"_s).isEmpty());
        // The {} in b's list has no name, so the whole map fails, not just that element.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeDocument<Map>(R"({"a":[{"name":"x"}],"b":[{}]})"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeDocument<QList<QString>>(R"(["a",1])"));
        // An array cannot decode as a map, even an empty one.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<Map>(R"([])"));
    }

    void nullableAnswers() {
        QCOMPARE(json::decodeDocument<std::optional<Pair>>("null").has_value(), false);
        QCOMPARE(json::decodeDocument<std::optional<Pair>>(R"({"name":"a"})")->name, u"a"_s);
        // An empty input is not a null document, so it throws rather than giving nullopt.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeDocument<std::optional<Pair>>(""));
    }
};

QTEST_GUILESS_MAIN(JsonTest)
#include "tst_json.moc"
