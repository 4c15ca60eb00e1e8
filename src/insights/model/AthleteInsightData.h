#pragma once

#include "client/Json.h"
#include "federation/model/FederationRecords.h"
#include "federation/model/InsightRaceProfile.h"
#include "insights/model/InsightSession.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// One athlete's insights document: the service's precomputed training statistics and race
// identity. The client computes nothing from it; it filters, picks and plots. Decoded only, strict
// at every depth: one bad lap, sample or race fails the whole document.
struct AthleteInsightData {
    using Session = InsightSession;
    using Month = InsightMonth;
    using Guide = InsightGuide;

    QList<InsightSession> sessions; // in the service's order; the last one is the default
    QList<InsightMonth> months;     // in plotting order
    QString focus;                  // the report's focus; picks the recommended tab
    QString weeklyTraining;
    std::optional<QString> source;
    QList<FederationRace> races;
    QString raceError;
    QString raceCoverage;
    QList<InsightGuide> routineGuide;
    QString asOf; // shown as it stands after "Recorded data through"
    std::optional<InsightRaceProfile> raceProfile;
};

template <> struct json::Decoder<AthleteInsightData> {
    static AthleteInsightData decode(const QJsonValue& value);
    static AthleteInsightData read(json::Reader& reader);
};

} // namespace kestrin
