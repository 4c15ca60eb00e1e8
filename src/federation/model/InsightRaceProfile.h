#pragma once

#include "client/Json.h"
#include "platform/Clock.h"

#include <QDateTime>

#include <QString>

#include <optional>

namespace kestrin {

// An athlete's federation identity as the insights document delivers it ("raceProfile").
struct InsightRaceProfile {
    std::optional<qint64> birthYear;
    QString competitionCategory;
    std::optional<QString> fisId;
    std::optional<QString> fisiCode;

    // The athlete's code in the federation that keeps the record in the season starting in
    // `seasonStart` (as of `now`, which decides whether the stored category applies), trimmed;
    // none without a federation or a code.
    std::optional<QString> identifier(int seasonStart, const QDateTime& now = Clock::now()) const;

    bool operator==(const InsightRaceProfile&) const = default;
};

template <> struct json::Decoder<InsightRaceProfile> {
    static InsightRaceProfile decode(const QJsonValue& value);
    static InsightRaceProfile read(json::Reader& reader);
};

} // namespace kestrin
