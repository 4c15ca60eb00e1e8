#pragma once

#include "client/Json.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrin {

// The account type chosen at sign-up. In JSON a string that must be one of the raw texts exactly.
struct Role {
    enum Value { athlete, coach, team };

    constexpr Role(Value value) : value(value) {}

    // Exact, case-sensitive match of the raw text; no trimming.
    static std::optional<Role> fromRawValue(QStringView raw);
    // athlete, coach, team: the order in which sign-up lists them.
    static QList<Role> allCases();

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // English; screens translate it like any other text.
    QString title() const;

    bool operator==(const Role&) const = default;

    Value value;
};

template <> struct json::Decoder<Role> { static Role decode(const QJsonValue& value); };

} // namespace kestrin
