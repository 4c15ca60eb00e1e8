#include "client/Json.h"

#include "client/Text.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <charconv>
#include <cmath>
#include <cstring>

namespace kestrin::json {

namespace {

constexpr int depthLimit = 1024;
constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");

thread_local bool refuseInt64Min = false;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at p, or -1.
int codeUnitAt(const char* p, const char* end) {
    if (end - p < 4)
        return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether an escaped low surrogate starts at p.
bool pairedLow(const char* p, const char* end) {
    return end - p >= 6 && p[0] == '\\' && p[1] == 'u' && isLowSurrogate(codeUnitAt(p + 2, end));
}

// The escapes of unpaired surrogates in well-formed JSON text written as "\uFFFD", the same
// length, so that QJsonDocument reads them as the reader does.
void replaceLoneSurrogates(QByteArray& text) {
    char* q = text.data();
    const char* end = q + text.size();
    // Outside strings well-formed text holds no backslash.
    while ((q = static_cast<char*>(std::memchr(q, '\\', end - q)))) {
        if (q[1] != 'u') {
            q += 2;
            continue;
        }
        const int unit = codeUnitAt(q + 2, end);
        if (isHighSurrogate(unit) && pairedLow(q + 6, end)) {
            q += 12;
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit))
            std::memcpy(q + 2, "FFFD", 4);
        q += 6;
    }
}

} // namespace

Reader::Reader(QByteArrayView text) : p(text.data()), end(text.data() + text.size()) {
    // A byte order mark may open the text.
    if (text.startsWith(byteOrderMark))
        p += byteOrderMark.size();
}

void Reader::fail(const char* what) {
    throw DecodeError(QString::fromLatin1(what));
}

void Reader::skipSpace() {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
        ++p;
}

char Reader::peek() {
    skipSpace();
    if (p == end)
        fail("end of text");
    return *p;
}

void Reader::expect(char c) {
    if (peek() != c)
        fail("unexpected character");
    ++p;
}

void Reader::enter(char open) {
    expect(open);
    if (++depth > depthLimit)
        fail("nesting");
}

bool Reader::closes(char close) {
    const char c = peek();
    ++p;
    if (c == close)
        return true;
    if (c != ',')
        fail("unexpected character");
    return false;
}

QByteArrayView Reader::key() {
    if (peek() != '"')
        fail("member name");
    const StringToken token = scanString();
    expect(':');
    if (!token.escaped)
        return QByteArrayView(token.begin, token.end - token.begin);
    keyBuffer = decodeEscaped(token).toUtf8();
    return keyBuffer;
}

// Checks a string whose opening quote is at p and passes over it.
Reader::StringToken Reader::scanString() {
    ++p;
    StringToken token{p, nullptr, false, true};
    for (;;) {
        if (p == end)
            fail("unterminated string");
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c < 0x20)
            fail("control character in string");
        if (c >= 0x80)
            token.ascii = false;
        if (c != '\\') {
            ++p;
            continue;
        }
        token.escaped = true;
        if (end - p < 2)
            fail("escape");
        switch (p[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            p += 2;
            continue;
        case 'u':
            break;
        default:
            fail("escape");
        }
        const int unit = codeUnitAt(p + 2, end);
        if (unit < 0)
            fail("escape");
        p += 6;
        // A surrogate escape without its other half (text cut inside a character) stands for
        // U+FFFD: the grammar allows it, and one such character must not refuse a whole answer.
        if (isHighSurrogate(unit) && pairedLow(p, end))
            p += 6;
        else if (isHighSurrogate(unit) || isLowSurrogate(unit))
            sawLoneSurrogate = true;
    }
    token.end = p;
    ++p;
    if (!token.ascii) {
        // Each run of bytes between escapes must be valid UTF-8 on its own.
        const char* run = token.begin;
        for (const char* q = token.begin; q <= token.end; ++q) {
            if (q < token.end && *q != '\\')
                continue;
            if (!QByteArrayView(run, q - run).isValidUtf8())
                fail("invalid UTF-8");
            if (q == token.end)
                break;
            q += q[1] == 'u' ? 5 : 1;
            run = q + 1;
        }
    }
    return token;
}

QString Reader::decodeEscaped(const StringToken& token) {
    QString result;
    result.reserve(token.end - token.begin);
    const char* run = token.begin;
    const char* q = token.begin;
    while (q < token.end) {
        if (*q != '\\') {
            ++q;
            continue;
        }
        result += text::fromUtf8(QByteArrayView(run, q - run));
        switch (q[1]) {
        case 'b':
            result += u'\b';
            break;
        case 'f':
            result += u'\f';
            break;
        case 'n':
            result += u'\n';
            break;
        case 'r':
            result += u'\r';
            break;
        case 't':
            result += u'\t';
            break;
        case 'u': {
            const int unit = codeUnitAt(q + 2, token.end);
            if (isHighSurrogate(unit) && pairedLow(q + 6, token.end)) {
                result += QChar(char16_t(unit));
                result += QChar(char16_t(codeUnitAt(q + 8, token.end)));
                q += 10;
            } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
                result += QChar::ReplacementCharacter;
                q += 4;
            } else {
                result += QChar(char16_t(unit));
                q += 4;
            }
            break;
        }
        default:
            result += QLatin1Char(q[1]);
        }
        q += 2;
        run = q;
    }
    result += text::fromUtf8(QByteArrayView(run, token.end - run));
    return result;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
Reader::NumberToken Reader::scanNumber() {
    NumberToken token{p, nullptr, true};
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char* digits = p;
    if (p < end && *p == '0') {
        ++p;
    } else if (p < end && *p >= '1' && *p <= '9') {
        while (p < end && isDigit(*p))
            ++p;
    } else {
        fail("number");
    }
    const char* integerEnd = p;
    const auto runOfDigits = [this] {
        const char* start = p;
        while (p < end && isDigit(*p))
            ++p;
        if (p == start)
            fail("number");
    };
    if (p < end && *p == '.') {
        ++p;
        runOfDigits();
        token.integral = false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        runOfDigits();
        token.integral = false;
    }
    token.end = p;
    if (negative && token.integral) {
        static constexpr char limit[] = "9223372036854775808";
        constexpr auto limitCount = static_cast<std::ptrdiff_t>(sizeof(limit) - 1);
        const auto count = integerEnd - digits;
        if (count > limitCount ||
            (count == limitCount && std::memcmp(digits, limit, limitCount) > 0))
            sawNegativeOverflow = true;
    }
    return token;
}

void Reader::literal(const char* word) {
    const auto length = static_cast<std::ptrdiff_t>(std::strlen(word));
    if (end - p < length || std::memcmp(p, word, length) != 0)
        fail("literal");
    p += length;
}

bool Reader::nextIsNull() {
    return peek() == 'n';
}

void Reader::null() {
    peek();
    literal("null");
}

QString Reader::string() {
    if (peek() != '"')
        fail("string");
    const StringToken token = scanString();
    const QByteArrayView raw(token.begin, token.end - token.begin);
    if (token.escaped)
        return decodeEscaped(token);
    return token.ascii ? QString::fromLatin1(raw) : text::fromUtf8(raw);
}

bool Reader::boolean() {
    if (peek() == 't') {
        literal("true");
        return true;
    }
    literal("false");
    return false;
}

double Reader::number() {
    const char c = peek();
    if (c != '-' && !isDigit(c))
        fail("number");
    const NumberToken token = scanNumber();
    double value = 0;
    const auto result = std::from_chars(token.begin, token.end, value);
    // Out of range (1e400, also 1e-400) is refused, as QJsonDocument does.
    if (result.ec != std::errc() || result.ptr != token.end)
        fail("number");
    return value;
}

qint64 Reader::integer() {
    const char c = peek();
    if (c != '-' && !isDigit(c))
        fail("integer");
    const char* start = p;
    const NumberToken token = scanNumber();
    if (token.integral) {
        long long value = 0;
        const auto result = std::from_chars(token.begin, token.end, value);
        if (result.ec != std::errc() || result.ptr != token.end)
            fail("integer");
        return value;
    }
    p = start;
    const double value = number();
    if (std::trunc(value) != value || value < -9223372036854775808.0 ||
        value >= 9223372036854775808.0)
        fail("integer");
    return static_cast<qint64>(value);
}

void Reader::skip() {
    switch (peek()) {
    case '{':
        object([this](QByteArrayView) { skip(); });
        return;
    case '[':
        array([this] { skip(); });
        return;
    case '"':
        scanString();
        return;
    case 't':
        literal("true");
        return;
    case 'f':
        literal("false");
        return;
    case 'n':
        literal("null");
        return;
    default:
        number();
    }
}

QJsonValue Reader::value(bool* negativeOverflow) {
    const char first = peek();
    const char* start = p;
    const bool saved = sawNegativeOverflow;
    sawNegativeOverflow = false;
    sawLoneSurrogate = false;
    skip();
    if (negativeOverflow)
        *negativeOverflow = sawNegativeOverflow;
    sawNegativeOverflow = saved || sawNegativeOverflow;
    // QJsonDocument drops a byte order mark at the start of a string without escapes, but keeps
    // an escaped one. The value is well-formed, so a mark stands only inside a string.
    QByteArray span = QByteArray::fromRawData(start, p - start);
    if (span.contains(byteOrderMark))
        span.replace(byteOrderMark, "\\uFEFF");
    // QJsonDocument would keep an unpaired surrogate as it is.
    if (sawLoneSurrogate)
        replaceLoneSurrogates(span);
    QJsonParseError error{};
    if (first == '{' || first == '[') {
        const auto document = QJsonDocument::fromJson(span, &error);
        if (error.error != QJsonParseError::NoError)
            fail("document");
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // QJsonDocument takes only arrays and objects: a bare value is parsed inside an array.
    QByteArray wrapped;
    wrapped.reserve(span.size() + 2);
    wrapped += '[';
    wrapped.append(span);
    wrapped += ']';
    const auto document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        fail("document");
    return document.array().first();
}

void Reader::finish() {
    skipSpace();
    if (p != end)
        fail("text after the document");
}

namespace detail {

DocumentScope::DocumentScope(bool negativeOverflow) : saved(refuseInt64Min) {
    refuseInt64Min = negativeOverflow;
}

DocumentScope::~DocumentScope() {
    refuseInt64Min = saved;
}

} // namespace detail

std::optional<QJsonValue> parseDocument(const QByteArray& bytes) {
    try {
        Reader reader(bytes);
        QJsonValue value = reader.value();
        reader.finish();
        return value;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

QJsonObject object(const QJsonValue& value, const char* what) {
    if (!value.isObject())
        throw DecodeError(QString::fromLatin1(what));
    return value.toObject();
}

qint64 decodeInteger(const QJsonValue& value) {
    if (!value.isDouble())
        throw DecodeError(QStringLiteral("integer"));
    // Qt keeps every integral number that fits 64 bits as an integer (3.0 and 1e2 too) and
    // toInteger gives the default for everything else, so only -2^63 itself needs a second look.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    const qint64 exact = value.toInteger(lowest);
    if (exact != lowest)
        return exact;
    if (value.toDouble() == -9223372036854775808.0 && !refuseInt64Min)
        return lowest;
    throw DecodeError(QStringLiteral("integer"));
}

} // namespace kestrin::json
