#include "client/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstring>

namespace kestrin::json {

namespace {

thread_local bool refuseInt64Min = false;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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

// The checks QJsonDocument leaves out. Structure, literals and UTF-8 are left to it.
class Scanner {
public:
    Scanner(const char* begin, const char* end) : p(begin), end(end) {}

    bool run() {
        while (p < end) {
            const char c = *p;
            if (c == '"') {
                if (!string())
                    return false;
            } else if (c == '-' || c == '+' || c == '.' || isDigit(c)) {
                if (!number())
                    return false;
            } else {
                ++p;
            }
        }
        return true;
    }

    bool negativeOverflow = false;

private:
    const char* p;
    const char* end;

    // Called on the opening quote; ends after the closing one.
    bool string() {
        ++p;
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (!escape())
                    return false;
                continue;
            }
            ++p;
        }
        return false;
    }

    bool escape() {
        if (end - p < 2)
            return false;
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
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        const int unit = codeUnitAt(p + 2, end);
        if (unit < 0)
            return false;
        p += 6;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit < 0xD800 || unit > 0xDBFF)
            return true;
        // A high surrogate must be followed by an escaped low one.
        if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
            return false;
        const int low = codeUnitAt(p + 2, end);
        if (low < 0xDC00 || low > 0xDFFF)
            return false;
        p += 6;
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number() {
        const bool negative = *p == '-';
        if (negative)
            ++p;
        const char* digits = p;
        if (p < end && *p == '0') {
            ++p;
        } else if (p < end && *p >= '1' && *p <= '9') {
            while (p < end && isDigit(*p))
                ++p;
        } else {
            return false;
        }
        const char* integerEnd = p;
        bool integral = true;
        if (p < end && *p == '.') {
            ++p;
            if (!runOfDigits())
                return false;
            integral = false;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (!runOfDigits())
                return false;
            integral = false;
        }
        if (p < end &&
            (isDigit(*p) || *p == '.' || *p == '+' || *p == '-' || *p == 'e' || *p == 'E'))
            return false;
        if (negative && integral) {
            static constexpr char limit[] = "9223372036854775808";
            const auto count = integerEnd - digits;
            constexpr auto limitCount = static_cast<std::ptrdiff_t>(sizeof(limit) - 1);
            if (count > limitCount ||
                (count == limitCount && std::memcmp(digits, limit, limitCount) > 0))
                negativeOverflow = true;
        }
        return true;
    }

    bool runOfDigits() {
        const char* start = p;
        while (p < end && isDigit(*p))
            ++p;
        return p > start;
    }
};

std::optional<QJsonValue> parseChecked(const QByteArray& bytes, qsizetype start) {
    QJsonParseError error{};
    const char* data = bytes.constData();
    qsizetype first = start;
    while (first < bytes.size() && isWhiteSpace(data[first]))
        ++first;
    if (first == bytes.size())
        return std::nullopt;
    if (data[first] == '{' || data[first] == '[') {
        const auto document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        if (document.isObject())
            return QJsonValue(document.object());
        return QJsonValue(document.array());
    }
    // QJsonDocument takes only arrays and objects: a bare value is parsed as the one element of
    // an array. Any text that makes "[" text "]" a one-element array is a single value.
    QByteArray wrapped;
    wrapped.reserve(bytes.size() - start + 2);
    wrapped += '[';
    wrapped.append(QByteArrayView(bytes).sliced(start));
    wrapped += ']';
    const auto document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const auto array = document.array();
    if (array.size() != 1)
        return std::nullopt;
    return array.first();
}

} // namespace

namespace detail {

DocumentScope::DocumentScope(bool negativeOverflow) : saved(refuseInt64Min) {
    refuseInt64Min = negativeOverflow;
}

DocumentScope::~DocumentScope() {
    refuseInt64Min = saved;
}

std::optional<ParsedDocument> parse(const QByteArray& bytes) {
    // A byte order mark may open the text; QJsonDocument skips it only at the very start.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Scanner scanner(bytes.constData() + start, bytes.constData() + bytes.size());
    if (!scanner.run())
        return std::nullopt;
    auto value = parseChecked(bytes, start);
    if (!value)
        return std::nullopt;
    return ParsedDocument{std::move(*value), scanner.negativeOverflow};
}

} // namespace detail

std::optional<QJsonValue> parseDocument(const QByteArray& bytes) {
    auto parsed = detail::parse(bytes);
    if (!parsed)
        return std::nullopt;
    return std::move(parsed->value);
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
