#pragma once

#include "client/Profile.h"
#include "federation/model/FederationRecords.h"
#include "federation/model/InsightRaceProfile.h"
#include "insights/model/AthleteInsightData.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the insights panel picks out of a document: the recommended tab, the sessions of a
// discipline, the current session and lap, the series its charts draw, and the keys and season
// list of its race tab. Pure functions; the panel's controller holds the state they read.
namespace kestrin::insights {

inline const QString trainingTrendTab = QStringLiteral("Training trend");
inline const QString raceTrendTab = QStringLiteral("Race trend");
inline const QString speedTab = QStringLiteral("Speed");
inline const QString consistencyTab = QStringLiteral("Consistency");
// The tabs in their order on the tab bar.
const QStringList& tabs();
// Whether a tab shows the discipline and session pickers.
bool showsSessionPickers(const QString& tab);

// The tab a document's focus recommends; "Training trend" without a document.
QString recommendedTab(const AthleteInsightData* data);

// The document's sessions of one discipline in any Unicode form (all of them for the empty
// text), in order.
QList<InsightSession> sessionsOf(const AthleteInsightData* data, const QString& discipline);
// The session picked by id, else the last one; none without sessions.
std::optional<InsightSession> currentSession(const QList<InsightSession>& sessions,
                                             const QString& sessionID);
// The lap of that number, else the first lap; none without a session or laps.
std::optional<InsightLap> currentLap(const std::optional<InsightSession>& session,
                                     qint64 lapNumber);
// The disciplines of every session of the document, each once however it is spelt in Unicode
// (as it first came), ascending.
QStringList sessionDisciplines(const AthleteInsightData* data);

// A store refresh time as seconds since 1970 in its shortest round-trip text with at least one
// digit after the point ("1765737600.0"); "0.0" without a time.
QString refreshKeyText(const std::optional<QDateTime>& refreshed);

// One point of a line series: `x` is a category of the axis, `id` the point's identity.
struct ChartPoint {
    QString id;
    QString x;
    double y = 0;

    bool operator==(const ChartPoint&) const = default;
};
// Series of the panel: only the entries with a value, in the document's order.
using SessionValue = std::optional<double> InsightSession::*;
using LapValue = std::optional<double> InsightLap::*;
QList<ChartPoint> sessionSeries(const QList<InsightSession>& sessions, SessionValue value);
QList<ChartPoint> lapSeries(const QList<InsightLap>& laps, LapValue value);
QList<ChartPoint> monthDaysSeries(const QList<InsightMonth>& months);

// The race tab's athlete, as the federation rules read one: only the race profile's fields.
Profile raceAthlete(const InsightRaceProfile& profile);

// What a race result belongs to: owner, birth year (0 without), category, federation, athlete
// code and season, joined by "|".
QString raceScopeKey(const QString& ownerKey, const std::optional<InsightRaceProfile>& profile,
                     const std::optional<QString>& source, const std::optional<QString>& identifier,
                     int season);

// The season start years the race tab offers, newest first: those the result names (season end
// years, minus one) from 1900 up to the current season, every year from 2019 up to the current
// season, and the shown season.
QList<int> raceYears(const std::optional<QList<QString>>& resultSeasons, int currentSeason,
                     int selectedSeason);

// The discipline shown: the picked one while the season has it (as the season spells it, in
// either Unicode form), else the first; empty without.
QString raceGroup(const QStringList& disciplines, const QString& picked);

} // namespace kestrin::insights
