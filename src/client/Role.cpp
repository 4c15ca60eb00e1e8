/*
 * Maps each Role to its raw JSON text and its English title, and maps raw text back to a Role.
 * JSON decoding goes through fromRawValue, so the strings in rawValue are the exact wire format.
 */
#include "client/Role.h"

namespace kestrin {

// Tries allCases in order. "Coach", " coach" or an empty string match nothing and give none.
std::optional<Role> Role::fromRawValue(QStringView raw) {
    for (const Role role : allCases()) {
        if (raw == role.rawValue())
            return role;
    }
    return std::nullopt;
}

QList<Role> Role::allCases() {
    return {athlete, coach, team};
}

QString Role::rawValue() const {
    switch (value) {
    case athlete:
        return QStringLiteral("athlete");
    case coach:
        return QStringLiteral("coach");
    case team:
        return QStringLiteral("team");
    }
    return {};
}

QString Role::title() const {
    switch (value) {
    case athlete:
        return QStringLiteral("Athlete");
    case coach:
        return QStringLiteral("Coach");
    case team:
        return QStringLiteral("Ski team");
    }
    return {};
}

// Any string outside the three raw texts throws DecodeError naming "role".
Role json::Decoder<Role>::decode(const QJsonValue& value) {
    const auto role = Role::fromRawValue(json::decode<QString>(value));
    if (!role)
        throw DecodeError(QStringLiteral("role"));
    return *role;
}

} // namespace kestrin
