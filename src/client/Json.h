#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <exception>
#include <limits>
#include <optional>

// The one strict decoding toolkit of the client. A missing or null required member, a wrong
// type anywhere (optional members included), a non-integral integer, a bad enum text or one bad
// element fails the whole answer with json::DecodeError. Records specialise json::Decoder<T>.
namespace kestrin::json {

struct DecodeError : std::exception {
    QString where;
    explicit DecodeError(QString where) : where(std::move(where)) {}
    const char* what() const noexcept override { return "JSON decoding failed"; }
};

// Parses any well-formed JSON document (RFC 8259), a bare top-level value included. Nothing for
// an empty body or malformed text. QJsonDocument alone is too lenient ("1.", ".5", unknown
// escapes, raw control characters and lone surrogates in strings pass it), so the text is
// checked first.
std::optional<QJsonValue> parseDocument(const QByteArray& bytes);

namespace detail {
// QJsonDocument stores an integral literal just below -2^63 as the integer -2^63. While a
// document holding such a literal is decoded, -2^63 is refused as an integer.
struct DocumentScope {
    explicit DocumentScope(bool negativeOverflow);
    ~DocumentScope();
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    bool saved;
};

struct ParsedDocument {
    QJsonValue value;
    bool negativeOverflow = false;
};
std::optional<ParsedDocument> parse(const QByteArray& bytes);
} // namespace detail

template <class T> struct Decoder; // static T decode(const QJsonValue&)

template <class T> T decode(const QJsonValue& value) {
    return Decoder<T>::decode(value);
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

// Decodes a whole answer; throws DecodeError.
template <class T> T decodeDocument(const QByteArray& bytes) {
    const auto parsed = detail::parse(bytes);
    if (!parsed)
        throw DecodeError(QStringLiteral("document"));
    const detail::DocumentScope scope(parsed->negativeOverflow);
    return decode<T>(parsed->value);
}

// Decodes a whole answer, or nothing when it does not decode.
template <class T> std::optional<T> decodeOrNothing(QByteArray bytes) {
    try {
        return decodeDocument<T>(bytes);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

template <> struct Decoder<QString> {
    static QString decode(const QJsonValue& value) {
        if (!value.isString())
            throw DecodeError(QStringLiteral("string"));
        return value.toString();
    }
};

template <> struct Decoder<bool> {
    static bool decode(const QJsonValue& value) {
        if (!value.isBool())
            throw DecodeError(QStringLiteral("bool"));
        return value.toBool();
    }
};

template <> struct Decoder<double> {
    static double decode(const QJsonValue& value) {
        if (!value.isDouble())
            throw DecodeError(QStringLiteral("number"));
        return value.toDouble();
    }
};

// Integers: a JSON number with an integral value (3 and 3.0, not 3.5) that fits a signed 64-bit
// integer.
qint64 decodeInteger(const QJsonValue& value);

template <> struct Decoder<qint64> {
    static qint64 decode(const QJsonValue& value) { return decodeInteger(value); }
};

template <> struct Decoder<int> {
    static int decode(const QJsonValue& value) {
        const qint64 wide = decodeInteger(value);
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            throw DecodeError(QStringLiteral("int"));
        return static_cast<int>(wide);
    }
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
};

template <class T> struct Decoder<QMap<QString, T>> {
    static QMap<QString, T> decode(const QJsonValue& value) {
        const auto map = object(value, "map");
        QMap<QString, T> result;
        for (auto it = map.begin(); it != map.end(); ++it)
            result.insert(it.key(), json::decode<T>(it.value()));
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
};

} // namespace kestrin::json
