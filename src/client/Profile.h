#pragma once

#include "client/Json.h"
#include "client/Role.h"

#include <QString>

#include <optional>

namespace kestrin {

// One user as the service describes it. The field names are the JSON keys.
struct Profile {
    QString user_id;
    QString name;
    Role requested_role = Role::athlete; // the account type chosen at sign-up
    QString role;                        // granted in the ski team: "athlete", "coach", "leader"
    std::optional<QString> nation;
    std::optional<QString> birth_date; // its first four characters are the birth year
    std::optional<QString> category;
    std::optional<QString> competition_category;
    std::optional<QString> coaching_category;
    std::optional<QString> approved_category;
    std::optional<QString> fis_id;
    std::optional<QString> fisi_code;
    std::optional<QString> bio;
    std::optional<bool> teammates_allowed;
    std::optional<qint64> birth_year;

    const QString& id() const { return user_id; }
    bool operator==(const Profile&) const = default;
};

template <> struct json::Decoder<Profile> { static Profile decode(const QJsonValue& value); };

} // namespace kestrin
