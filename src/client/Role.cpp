#include "client/Role.h"

namespace kestrin {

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

namespace {
Role roleOf(const QString& raw) {
    const auto role = Role::fromRawValue(raw);
    if (!role)
        throw json::DecodeError(QStringLiteral("role"));
    return *role;
}
} // namespace

Role json::Decoder<Role>::decode(const QJsonValue& value) {
    return roleOf(json::decode<QString>(value));
}

Role json::Decoder<Role>::read(json::Reader& reader) {
    return roleOf(reader.string());
}

} // namespace kestrin
