#pragma once

#include "client/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// One run of a recording.
struct Lap {
    std::optional<double> time; // hundredths of a second; none when the run has no time
    QString status;             // "Finished", …

    bool operator==(const Lap&) const = default;
};

// One recorded training session of one athlete.
struct Recording {
    QString id;
    QString name;
    QString date; // "yyyy-MM-dd"
    QString discipline;
    QString venue;
    double minutes = 0;
    QList<Lap> laps;
    std::optional<QString> source; // "simulation", "phone-gps", …
    std::optional<QString> block;
    std::optional<QString> course;
    std::optional<QString> algorithmVersion;

    bool operator==(const Recording&) const = default;
};

template <> struct json::Decoder<Lap> { static Lap decode(const QJsonValue& value); };
template <> struct json::Decoder<Recording> { static Recording decode(const QJsonValue& value); };

} // namespace kestrin
