#pragma once

#include "client/Text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <concepts>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// The one strict decoding toolkit of the client. A document must be well-formed JSON (RFC 8259);
// a missing or null required member, a wrong type anywhere (optional members included), a
// non-integral integer, a bad enum text or one bad element fails the whole answer with
// json::DecodeError.
//
// A type is decoded by json::Decoder<T>: `static T decode(const QJsonValue&)` reads a parsed
// value (use json::required / json::optional), and an optional `static T read(json::Reader&)`
// reads the text directly, which is much faster for large answers. Records list their fields
// once (json::field) and implement both with json::decodeRecord and json::readRecord.
namespace kestrin::json {

struct DecodeError : std::exception {
    QString where;
    explicit DecodeError(QString where) : where(std::move(where)) {}
    const char* what() const noexcept override { return "JSON decoding failed"; }
};

// Reads one JSON text strictly, value by value. Every malformed text, whatever the reading
// method, throws DecodeError. Nesting is limited to 1024 levels. An escaped surrogate without its
// other half ("\ud83d" alone, what a text cut inside a character leaves) reads as U+FFFD.
class Reader {
public:
    explicit Reader(QByteArrayView text);

    // Calls member(key) for each member of an object; member must read or skip its value.
    // Keys are UTF-8 (escapes decoded) and valid only until the value is read.
    template <class F> void object(F&& member);
    // Calls element() for each element of an array; element must read or skip it.
    template <class F> void array(F&& element);

    bool nextIsNull();
    void null();
    QString string();
    bool boolean();
    double number();
    qint64 integer(); // an integral value that fits 64 bits: 3 and 3.0, not 3.5
    void skip();      // checks and passes over any value
    // Any value, parsed into a QJsonValue. negativeOverflow: see detail::DocumentScope.
    QJsonValue value(bool* negativeOverflow = nullptr);
    // Only white space may remain.
    void finish();

    [[noreturn]] void fail(const char* what);

private:
    struct StringToken {
        const char* begin;
        const char* end; // the closing quote
        bool escaped;
        bool ascii;
    };
    struct NumberToken {
        const char* begin;
        const char* end;
        bool integral; // no fraction and no exponent
    };

    void skipSpace();
    char peek(); // after white space; fails at the end of the text
    void expect(char c);
    void enter(char open);
    bool closes(char close); // after a value: true at `close`, false after a ","
    QByteArrayView key();
    StringToken scanString();
    QString decodeEscaped(const StringToken& token);
    NumberToken scanNumber();
    void literal(const char* word);

    const char* p;
    const char* end;
    int depth = 0;
    bool sawNegativeOverflow = false;
    bool sawLoneSurrogate = false; // an escaped surrogate without its other half, since value()
    QByteArray keyBuffer;
};

template <class T> struct Decoder; // see above

template <class T>
concept Readable = requires(Reader& reader) {
    { Decoder<T>::read(reader) } -> std::same_as<T>;
};

// Parses any well-formed JSON document, a bare top-level value included. Nothing for an empty
// body or malformed text.
std::optional<QJsonValue> parseDocument(const QByteArray& bytes);

namespace detail {
// QJsonDocument stores an integral literal just below -2^63 as the integer -2^63. While a value
// that held such a literal is decoded, -2^63 is refused as an integer.
struct DocumentScope {
    explicit DocumentScope(bool negativeOverflow);
    ~DocumentScope();
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    bool saved;
};
} // namespace detail

template <class T> T decode(const QJsonValue& value) {
    return Decoder<T>::decode(value);
}

// Reads one T from the text, directly when Decoder<T> can, else through a parsed value.
template <class T> T read(Reader& reader) {
    if constexpr (Readable<T>) {
        return Decoder<T>::read(reader);
    } else {
        bool negativeOverflow = false;
        const QJsonValue value = reader.value(&negativeOverflow);
        const detail::DocumentScope scope(negativeOverflow);
        return Decoder<T>::decode(value);
    }
}

// Decodes a whole answer; throws DecodeError.
template <class T> T decodeDocument(const QByteArray& bytes) {
    Reader reader(bytes);
    T result = read<T>(reader);
    reader.finish();
    return result;
}

// Decodes a whole answer, or nothing when it does not decode.
template <class T> std::optional<T> decodeOrNothing(QByteArray bytes) {
    try {
        return decodeDocument<T>(bytes);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

QJsonObject object(const QJsonValue& value, const char* what = "object");

template <class T> T required(const QJsonObject& object, QLatin1StringView key) {
    const auto value = object.value(key);
    if (value.isUndefined() || value.isNull())
        throw DecodeError(QString(key));
    return decode<T>(value);
}

// A missing or null member gives nothing; a present member of the wrong type still fails.
template <class T> std::optional<T> optional(const QJsonObject& object, QLatin1StringView key) {
    const auto value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return decode<T>(value);
}

// Integers: a JSON number with an integral value (3 and 3.0, not 3.5) that fits a signed 64-bit
// integer.
qint64 decodeInteger(const QJsonValue& value);

// --- Records: one table of fields, read by both paths -------------------------------------

// A member of a record and its JSON name. A std::optional member is optional (missing or null:
// none), any other member is required.
template <class C, class M> struct Field {
    QLatin1StringView name;
    M C::*member;
};

template <class C, class M, std::size_t N>
constexpr Field<C, M> field(const char (&name)[N], M C::*member) {
    return {QLatin1StringView(name, N - 1), member};
}

namespace detail {
inline bool sameKey(QByteArrayView key, QLatin1StringView name) {
    return key.size() == name.size() && std::memcmp(key.data(), name.data(), key.size()) == 0;
}

template <class M> struct OptionalMember : std::false_type {};
template <class M> struct OptionalMember<std::optional<M>> : std::true_type { using type = M; };

template <class C, class M>
void decodeField(const QJsonObject& object, const Field<C, M>& field, C& result) {
    if constexpr (OptionalMember<M>::value)
        result.*(field.member) = optional<typename OptionalMember<M>::type>(object, field.name);
    else
        result.*(field.member) = required<M>(object, field.name);
}

template <class C, class M> void readField(Reader& reader, const Field<C, M>& field, C& result) {
    if constexpr (OptionalMember<M>::value) {
        if (reader.nextIsNull()) {
            reader.null();
            result.*(field.member) = std::nullopt;
        } else {
            result.*(field.member) = json::read<typename OptionalMember<M>::type>(reader);
        }
    } else {
        if (reader.nextIsNull())
            throw DecodeError(QString(field.name));
        result.*(field.member) = json::read<M>(reader);
    }
}

// Reads the value of the member named `key` into its field; false when no field has that name.
template <class C, class... M, std::size_t... I>
bool readMember(Reader& reader, QByteArrayView key, const std::tuple<Field<C, M>...>& fields,
                C& result, std::uint64_t& seen, std::index_sequence<I...>) {
    return (
        (sameKey(key, std::get<I>(fields).name) &&
         (readField(reader, std::get<I>(fields), result), seen |= std::uint64_t(1) << I, true)) ||
        ...);
}

template <class C, class... M, std::size_t... I>
void checkRequired(const std::tuple<Field<C, M>...>& fields, std::uint64_t seen,
                   std::index_sequence<I...>) {
    const auto check = [seen](bool optional, std::uint64_t bit, QLatin1StringView name) {
        if (!optional && !(seen & bit))
            throw DecodeError(QString(name));
    };
    (check(OptionalMember<M>::value, std::uint64_t(1) << I, std::get<I>(fields).name), ...);
}
} // namespace detail

template <class C, class... M>
C decodeRecord(const QJsonValue& value, const std::tuple<Field<C, M>...>& fields) {
    const QJsonObject o = object(value);
    C result{};
    std::apply([&](const auto&... field) { (detail::decodeField(o, field, result), ...); }, fields);
    return result;
}

template <class C, class... M>
C readRecord(Reader& reader, const std::tuple<Field<C, M>...>& fields) {
    static_assert(sizeof...(M) <= 64);
    const auto indices = std::index_sequence_for<M...>();
    C result{};
    std::uint64_t seen = 0;
    reader.object([&](QByteArrayView key) {
        if (!detail::readMember(reader, key, fields, result, seen, indices))
            reader.skip();
    });
    detail::checkRequired(fields, seen, indices);
    return result;
}

// Defines both decoders of a record (in namespace kestrin) from its field table.
#define KESTRIN_RECORD_DECODER(Type, fields)                                                       \
    Type json::Decoder<Type>::decode(const QJsonValue& value) {                                    \
        return json::decodeRecord(value, fields);                                                  \
    }                                                                                              \
    Type json::Decoder<Type>::read(json::Reader& reader) {                                         \
        return json::readRecord(reader, fields);                                                   \
    }

// --- Decoders of the JSON types and containers --------------------------------------------

template <> struct Decoder<QString> {
    static QString decode(const QJsonValue& value) {
        if (!value.isString())
            throw DecodeError(QStringLiteral("string"));
        return value.toString();
    }
    static QString read(Reader& reader) { return reader.string(); }
};

template <> struct Decoder<bool> {
    static bool decode(const QJsonValue& value) {
        if (!value.isBool())
            throw DecodeError(QStringLiteral("bool"));
        return value.toBool();
    }
    static bool read(Reader& reader) { return reader.boolean(); }
};

template <> struct Decoder<double> {
    static double decode(const QJsonValue& value) {
        if (!value.isDouble())
            throw DecodeError(QStringLiteral("number"));
        return value.toDouble();
    }
    static double read(Reader& reader) { return reader.number(); }
};

template <> struct Decoder<qint64> {
    static qint64 decode(const QJsonValue& value) { return decodeInteger(value); }
    static qint64 read(Reader& reader) { return reader.integer(); }
};

template <> struct Decoder<int> {
    static int narrow(qint64 wide) {
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            throw DecodeError(QStringLiteral("int"));
        return static_cast<int>(wide);
    }
    static int decode(const QJsonValue& value) { return narrow(decodeInteger(value)); }
    static int read(Reader& reader) { return narrow(reader.integer()); }
};

template <> struct Decoder<QJsonValue> {
    static QJsonValue decode(const QJsonValue& value) { return value; }
};

template <> struct Decoder<QJsonObject> {
    static QJsonObject decode(const QJsonValue& value) { return object(value); }
};

template <class T> struct Decoder<QList<T>> {
    static QList<T> decode(const QJsonValue& value) {
        if (!value.isArray())
            throw DecodeError(QStringLiteral("array"));
        const auto array = value.toArray();
        QList<T> result;
        result.reserve(array.size());
        for (const auto& element : array)
            result.append(json::decode<T>(element));
        return result;
    }
    static QList<T> read(Reader& reader) requires Readable<T> {
        QList<T> result;
        reader.array([&] { result.append(json::read<T>(reader)); });
        return result;
    }
};

template <class T> struct Decoder<QMap<QString, T>> {
    static QMap<QString, T> decode(const QJsonValue& value) {
        const auto map = object(value, "map");
        QMap<QString, T> result;
        for (auto it = map.begin(); it != map.end(); ++it)
            result.insert(it.key(), json::decode<T>(it.value()));
        return result;
    }
    static QMap<QString, T> read(Reader& reader) requires Readable<T> {
        QMap<QString, T> result;
        reader.object([&](QByteArrayView key) {
            const QString name = text::fromUtf8(key);
            result.insert(name, json::read<T>(reader));
        });
        return result;
    }
};

// An answer that may be JSON null: null gives nothing.
template <class T> struct Decoder<std::optional<T>> {
    static std::optional<T> decode(const QJsonValue& value) {
        if (value.isNull())
            return std::nullopt;
        return json::decode<T>(value);
    }
    static std::optional<T> read(Reader& reader) {
        if (reader.nextIsNull()) {
            reader.null();
            return std::nullopt;
        }
        return json::read<T>(reader);
    }
};

// --- Reader templates ----------------------------------------------------------------------

template <class F> void Reader::object(F&& member) {
    enter('{');
    if (peek() == '}') {
        ++p;
        --depth;
        return;
    }
    do {
        const QByteArrayView name = key();
        member(name);
    } while (!closes('}'));
    --depth;
}

template <class F> void Reader::array(F&& element) {
    enter('[');
    if (peek() == ']') {
        ++p;
        --depth;
        return;
    }
    do {
        element();
    } while (!closes(']'));
    --depth;
}

} // namespace kestrin::json
