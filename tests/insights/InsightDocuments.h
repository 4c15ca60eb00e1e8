#pragma once

// Small insights documents for the panel's tests, built as the service sends them.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace kestrin::test {

inline QJsonObject insightLapJson(int lap, std::optional<double> seconds = 41.2,
                                  std::optional<double> gap = 1.0, QJsonArray samples = {}) {
    QJsonObject object{{"lap", lap},
                       {"status", "Finished"},
                       {"seconds", seconds ? QJsonValue(*seconds) : QJsonValue()},
                       {"gapPct", gap ? QJsonValue(*gap) : QJsonValue()},
                       {"speedSeries", samples},
                       {"averageSpeedKmh", 50.0 + lap}};
    return object;
}

inline QJsonObject insightSessionJson(const QString& id, const QString& discipline,
                                      QJsonArray laps = {insightLapJson(1), insightLapJson(2)},
                                      const QString& scope = QStringLiteral("personal-best")) {
    return {{"id", id},
            {"date", "2026-11-" + id.right(2)},
            {"name", "Session " + id},
            {"discipline", discipline},
            {"course", "Course"},
            {"minutes", 60},
            {"benchmarkScope", scope},
            {"participants", 1},
            {"laps", laps},
            {"meanGapPct", 1.5},
            {"lapVariationPct", 2.0},
            {"speedVariationPct", 3.0},
            {"maxSpeedKmh", 70.0}};
}

inline QJsonObject insightDocumentJson(const QString& focus, QJsonArray sessions,
                                       std::optional<QJsonObject> raceProfile = std::nullopt) {
    QJsonObject document{{"sessions", sessions},
                         {"months", QJsonArray{QJsonObject{{"month", "2026-11"},
                                                           {"sessions", 4},
                                                           {"days", 3},
                                                           {"minutes", 200.0},
                                                           {"partial", true}}}},
                         {"focus", focus},
                         {"weeklyTraining", "3–4 sessions a week"},
                         {"races", QJsonArray()},
                         {"raceError", ""},
                         {"raceCoverage", ""},
                         {"routineGuide", QJsonArray()},
                         {"asOf", "13 Dec 2026"}};
    if (raceProfile)
        document.insert("raceProfile", *raceProfile);
    return document;
}

inline QJsonObject raceProfileJson(std::optional<int> birthYear, const QString& category,
                                   std::optional<QString> fisi,
                                   std::optional<QString> fis = std::nullopt) {
    QJsonObject profile{{"competitionCategory", category}};
    if (birthYear)
        profile.insert("birthYear", *birthYear);
    if (fisi)
        profile.insert("fisiCode", *fisi);
    if (fis)
        profile.insert("fisId", *fis);
    return profile;
}

} // namespace kestrin::test
