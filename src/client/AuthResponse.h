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

// The answer of changes and sign-out: nothing is read, so a request for it is done with its 2xx,
// whatever the body (a JSON document, none, a word); decoded alone it takes any JSON document.
struct EmptyResponse {
    bool operator==(const EmptyResponse&) const = default;
};

template <> struct json::Decoder<AuthResponse> {
    static AuthResponse decode(const QJsonValue& value);
    static AuthResponse read(json::Reader& reader);
};
template <> struct json::Decoder<EmptyResponse> {
    static constexpr bool bodyUnused = true;
    static EmptyResponse decode(const QJsonValue&) { return {}; }
    static EmptyResponse read(json::Reader& reader) {
        reader.skip();
        return {};
    }
};

} // namespace kestrin
