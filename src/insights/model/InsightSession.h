#pragma once

#include "client/Json.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The recorded parts of the insights document: sessions, their laps and speed samples, months and
// routine-guide entries. Decoded only; member names are the JSON keys, std::optional members are
// optional and every other member is required, at every depth.
namespace kestrin {

// One measured sample of a lap, in time order within the lap.
struct InsightSpeedPoint {
    double seconds = 0; // since the start of the lap
    double kmh = 0;
    std::optional<double> latitude;  // degrees
    std::optional<double> longitude; // degrees
    std::optional<double> accuracyM; // horizontal accuracy, metres

    bool operator==(const InsightSpeedPoint&) const = default;
};

// One lap of a session; identified by `lap`.
struct InsightLap {
    using SpeedPoint = InsightSpeedPoint;

    qint64 lap = 0;
    QString status;                // shown in place of the time when there is none
    std::optional<double> seconds; // lap time
    std::optional<double> gapPct;  // to the session benchmark; 0 is the benchmark lap
    QList<InsightSpeedPoint> speedSeries;
    std::optional<double> routeDistanceM;
    std::optional<double> averageSpeedKmh;
    std::optional<double> maxSpeedKmh;

    bool operator==(const InsightLap&) const = default;
};

// One recorded training session; identified by `id`.
struct InsightSession {
    using Point = InsightLap;

    QString id;
    QString date; // the service's text, shown as it stands
    QString name;
    QString discipline; // as the service names it; filters compare it exactly
    QString course;
    std::optional<double> startFinishDistanceM;
    double minutes = 0;
    std::optional<double> benchmarkSeconds;
    QString benchmarkScope; // "accepted-session": the team training's best; else the own best
    qint64 participants = 0;
    QList<InsightLap> laps;
    std::optional<double> meanGapPct;
    std::optional<double> lapVariationPct;
    std::optional<double> speedVariationPct;
    std::optional<double> averageSpeedKmh;
    std::optional<double> maxSpeedKmh;

    bool benchmarksTeamSession() const { return benchmarkScope == u"accepted-session"; }
    bool operator==(const InsightSession&) const = default;
};

// One month of training; identified by `month`, the service's label.
struct InsightMonth {
    QString month;
    qint64 sessions = 0;
    qint64 days = 0;
    double minutes = 0;
    bool partial = false;

    bool operator==(const InsightMonth&) const = default;
};

// One routine-guide entry; identified by `id`.
struct InsightGuide {
    QString id;
    QString title;
    QString body;
    QString source;
    QString url;

    bool operator==(const InsightGuide&) const = default;
};

// A lap's gap to the benchmark as "+2.50%" or "-1.50%" ("+2,50%" in German), the sign taken from
// the value; "—" when there is none.
QString insightGapText(std::optional<double> gapPct, const QLocale& locale);

template <> struct json::Decoder<InsightSpeedPoint> {
    static InsightSpeedPoint decode(const QJsonValue& value);
    static InsightSpeedPoint read(json::Reader& reader);
};
template <> struct json::Decoder<InsightLap> {
    static InsightLap decode(const QJsonValue& value);
    static InsightLap read(json::Reader& reader);
};
template <> struct json::Decoder<InsightSession> {
    static InsightSession decode(const QJsonValue& value);
    static InsightSession read(json::Reader& reader);
};
template <> struct json::Decoder<InsightMonth> {
    static InsightMonth decode(const QJsonValue& value);
    static InsightMonth read(json::Reader& reader);
};
template <> struct json::Decoder<InsightGuide> {
    static InsightGuide decode(const QJsonValue& value);
    static InsightGuide read(json::Reader& reader);
};

} // namespace kestrin
