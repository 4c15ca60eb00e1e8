#pragma once

#include "client/Json.h"

#include <QString>

#include <optional>

namespace kestrin {

// The answer of e-mail sign-in and sign-up: a JSON object. After a sign-up, an answer without a
// token means that the new account must first be verified by e-mail.
struct AuthResponse {
    std::optional<QString> token;

    bool operator==(const AuthResponse&) const = default;
};

// The answer of changes and sign-out: any well-formed JSON document; nothing is read.
struct EmptyResponse {
    bool operator==(const EmptyResponse&) const = default;
};

template <> struct json::Decoder<AuthResponse> {
    static AuthResponse decode(const QJsonValue& value);
};
template <> struct json::Decoder<EmptyResponse> {
    static EmptyResponse decode(const QJsonValue&) { return {}; }
};

} // namespace kestrin
