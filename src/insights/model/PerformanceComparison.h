#pragma once

#include "client/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

// One page of the service's season comparison of several athletes. Every figure is the
// service's; the client only checks, filters and shows it. Member names are the JSON keys.
struct PerformanceComparison {
    // One athlete in the training ranking; identified by athleteId.
    struct TrainingRow {
        QString athleteId;
        QString name;
        std::optional<qint64> rank; // within the athlete's group; none when not ranked
        std::optional<QString> groupId;
        std::optional<double> meanGapPct; // lower is better
        std::optional<double> consistencyPct;
        std::optional<double> consistencySeconds;
        qint64 comparableSessions = 0;
        qint64 consistencySessions = 0;
        qint64 validLaps = 0;
        qint64 excludedLaps = 0;
        std::optional<double> meanGapSeconds;

        bool operator==(const TrainingRow&) const = default;
    };

    // One athlete in the race ranking; identified by athleteId.
    struct RacingRow {
        QString athleteId;
        QString name;
        std::optional<qint64> rank;
        std::optional<QString> groupId;
        std::optional<double> meanPeerLossPct; // lower is better
        std::optional<double> averagePlace;
        qint64 sharedRaces = 0;
        qint64 classifiedRaces = 0;
        qint64 unclassifiedRaces = 0;

        bool operator==(const RacingRow&) const = default;
    };

    struct Training {
        qint64 groups = 0; // ranks restart in each group
        qint64 comparableSessions = 0;
        QList<TrainingRow> rows;

        bool operator==(const Training&) const = default;
    };

    struct Racing {
        qint64 groups = 0;
        qint64 sharedRaces = 0;
        QList<RacingRow> rows;

        bool operator==(const Racing&) const = default;
    };

    struct Coverage {
        QString status; // "complete"; anything else is partial coverage
        qint64 pendingAthletes = 0;
        qint64 loadedAthletes = 0;
        qint64 totalAthletes = 0;
        QStringList warnings;

        bool complete() const { return status == u"complete"; }
        bool operator==(const Coverage&) const = default;
    };

    std::optional<QString> mode; // "shared" or "averages", as the service applied it
    qint64 version = 0;
    qint64 season = 0;  // start year
    QString discipline; // "All" or a discipline code
    qint64 athleteCount = 0;
    Training training;
    Racing racing;
    Coverage coverage;
    std::optional<QString> next; // the following page's path; follow it only when accepted

    bool operator==(const PerformanceComparison&) const = default;
};

template <> struct json::Decoder<PerformanceComparison::TrainingRow> {
    static PerformanceComparison::TrainingRow decode(const QJsonValue& value);
    static PerformanceComparison::TrainingRow read(json::Reader& reader);
};
template <> struct json::Decoder<PerformanceComparison::RacingRow> {
    static PerformanceComparison::RacingRow decode(const QJsonValue& value);
    static PerformanceComparison::RacingRow read(json::Reader& reader);
};
template <> struct json::Decoder<PerformanceComparison::Training> {
    static PerformanceComparison::Training decode(const QJsonValue& value);
    static PerformanceComparison::Training read(json::Reader& reader);
};
template <> struct json::Decoder<PerformanceComparison::Racing> {
    static PerformanceComparison::Racing decode(const QJsonValue& value);
    static PerformanceComparison::Racing read(json::Reader& reader);
};
template <> struct json::Decoder<PerformanceComparison::Coverage> {
    static PerformanceComparison::Coverage decode(const QJsonValue& value);
    static PerformanceComparison::Coverage read(json::Reader& reader);
};
template <> struct json::Decoder<PerformanceComparison> {
    static PerformanceComparison decode(const QJsonValue& value);
    static PerformanceComparison read(json::Reader& reader);
};

} // namespace kestrin
