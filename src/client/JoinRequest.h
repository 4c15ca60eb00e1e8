#pragma once

#include "client/Json.h"

#include <QString>

#include <optional>

namespace kestrin {

// A request to join a ski team.
struct JoinRequest {
    QString id; // sent back when the request is cancelled or reviewed
    std::optional<QString> name;
    std::optional<QString> team_name;
    QString role;
    QString category;
    QString status; // "pending", "declined", …

    bool operator==(const JoinRequest&) const = default;
};

template <> struct json::Decoder<JoinRequest> {
    static JoinRequest decode(const QJsonValue& value);
};

} // namespace kestrin
