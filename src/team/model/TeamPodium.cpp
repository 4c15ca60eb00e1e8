#include "team/model/TeamPodium.h"

#include "client/FinishedLaps.h"
#include "client/Formats.h"
#include "client/Text.h"
#include "team/model/TeamRules.h"

#include <QSet>

#include <algorithm>

namespace kestrin {

namespace {

bool podiumOrder(const TeamStanding& a, const TeamStanding& b) {
    if (a.value != b.value)
        return a.value < b.value;
    return text::precedes(a.member.name, b.member.name);
}

} // namespace

QList<Recording> podiumRecords(const QList<Recording>& records) {
    QList<Recording> sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Recording& a, const Recording& b) {
        return text::compare(a.date, b.date) > 0;
    });
    QList<Recording> kept;
    QSet<QString> keys;
    for (const auto& recording : sorted) {
        const QString key = podiumKey(recording);
        if (key.isEmpty() || keys.contains(key))
            continue;
        keys.insert(key);
        kept.append(recording);
    }
    return kept;
}

QString shownPodiumKey(const QString& chosen, const QList<Recording>& podiumRecords) {
    if (podiumRecords.isEmpty())
        return {};
    for (const auto& recording : podiumRecords) {
        if (podiumKey(recording) == chosen)
            return chosen;
    }
    return podiumKey(podiumRecords.first());
}

QList<TeamStanding> podiumStandings(const Workspace& workspace, const QList<Profile>& members,
                                    int year, const QString& key) {
    QList<TeamStanding> standings;
    if (key.isEmpty())
        return standings;
    for (const auto& member : members) {
        const Recording* session = nullptr;
        forTeamRecords(workspace, member, year, [&](const Recording& r) {
            if (!session && podiumKey(r) == key)
                session = &r;
        });
        if (!session)
            continue;
        if (const auto best = bestFinishedLap(*session))
            standings.append({member, *best, session->source.value_or(QString()), QString()});
    }
    std::stable_sort(standings.begin(), standings.end(), podiumOrder);
    return standings;
}

QList<int> podiumRanks(const QList<TeamStanding>& standings) {
    QList<double> values;
    values.reserve(standings.size());
    for (const auto& standing : standings)
        values.append(standing.value);
    return timingRanks(values);
}

QString podiumTimeText(const TeamStanding& standing) {
    if (standing.source == u"phone-gps" || standing.source == u"simulation")
        return QString::asprintf("%.1f s", standing.value / 100);
    return lapTime(standing.value);
}

QList<Profile> sessionRanking(const Workspace& workspace, const QList<Profile>& members, int year) {
    QList<std::pair<Profile, qsizetype>> counted;
    for (const auto& member : members) {
        const qsizetype sessions = teamRecordCount(workspace, member, year);
        if (sessions > 0)
            counted.append({member, sessions});
    }
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return text::precedes(a.first.name, b.first.name);
    });
    QList<Profile> ranked;
    for (const auto& entry : counted)
        ranked.append(entry.first);
    return ranked;
}

} // namespace kestrin
