#include "client/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace kestrin::json {

std::optional<QJsonValue> parseDocument(const QByteArray& bytes) {
    if (bytes.trimmed().isEmpty())
        return std::nullopt;
    QByteArray wrapped;
    wrapped.reserve(bytes.size() + 2);
    wrapped += '[';
    wrapped += bytes;
    wrapped += ']';
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const auto array = document.array();
    if (array.size() != 1)
        return std::nullopt;
    return array.first();
}

QJsonObject object(const QJsonValue& value, const char* what) {
    if (!value.isObject())
        throw DecodeError(QString::fromLatin1(what));
    return value.toObject();
}

qint64 decodeInteger(const QJsonValue& value) {
    if (!value.isDouble())
        throw DecodeError(QStringLiteral("integer"));
    // Qt keeps integral JSON numbers that fit 64 bits exactly; others arrive as doubles.
    const qint64 exact = value.toInteger(std::numeric_limits<qint64>::min());
    if (exact != std::numeric_limits<qint64>::min() || value.toDouble() == -9223372036854775808.0)
        return exact;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0 ||
        number >= 9223372036854775808.0)
        throw DecodeError(QStringLiteral("integer"));
    return static_cast<qint64>(number);
}

} // namespace kestrin::json
