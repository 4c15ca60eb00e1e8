#pragma once

#include "client/Json.h"

#include <QString>

namespace kestrin {

// A coach's note on one athlete's planned session. No identity.
struct TeamNote {
    QString author_id;
    QString athlete_id;
    QString session_id;
    QString body;
    QString video_url; // empty when there is none, but always present

    bool operator==(const TeamNote&) const = default;
};

template <> struct json::Decoder<TeamNote> { static TeamNote decode(const QJsonValue& value); };

} // namespace kestrin
