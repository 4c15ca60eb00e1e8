/*
 * Builds the team dashboard's session podium and its sessions ranking from each athlete's
 * recordings of one season. Recordings are paired with their podium key, stable-sorted newest day
 * first and cut down to the first recording of each non-empty key; those are the sessions offered.
 * PodiumIndex collects every athlete's keyed recordings once, so choosing another session only
 * searches each athlete's list for that key and ranks the best finished laps. The index holds
 * pointers into the workspace's recordings and is only valid while they stay unchanged.
 */
#include "team/model/TeamPodium.h"

#include "client/FinishedLaps.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "client/Text.h"
#include "team/model/TeamRules.h"

#include <QSet>

#include <algorithm>

namespace kestrin {

namespace {

// Lower value first, so the fastest best lap leads; equal laps fall back to plain text name order,
// and the caller's stable sort keeps equal names in the members' order.
bool podiumOrder(const TeamStanding& a, const TeamStanding& b) {
    if (a.value != b.value)
        return a.value < b.value;
    return text::precedes(a.member.name, b.member.name);
}

// One entry per key, newest day first (entries of one day in their given order).
QList<PodiumIndex::Entry> podiumOffered(QList<PodiumIndex::Entry> entries) {
    // Dates are compared as text, descending, so the newest day comes first; the stable sort keeps
    // recordings of one day in their given order, and that order decides which recording stands
    // for a repeated key.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return text::compare(a.recording->date, b.recording->date) > 0;
    });
    QList<PodiumIndex::Entry> kept;
    QSet<QString> keys;
    for (const auto& entry : std::as_const(entries)) {
        // An empty key is never offered, and a repeated key keeps only its first recording after
        // sorting. Example: keys A (day 3), B (day 2), A (day 1) leave A (day 3), B (day 2).
        if (entry.key.isEmpty() || keys.contains(entry.key))
            continue;
        keys.insert(entry.key);
        kept.append(entry);
    }
    return kept;
}

} // namespace

QList<Recording> podiumRecords(const QList<Recording>& records) {
    QList<PodiumIndex::Entry> entries;
    entries.reserve(records.size());
    // Entries point into `records`, so the kept recordings are copied out below before the
    // pointers could outlive it.
    for (const auto& recording : records)
        entries.append({&recording, podiumKey(recording)});
    QList<Recording> kept;
    for (const auto& entry : podiumOffered(std::move(entries)))
        kept.append(*entry.recording);
    return kept;
}

QString shownPodiumKey(const QString& chosen, const QList<Recording>& podiumRecords) {
    if (podiumRecords.isEmpty())
        return {};
    for (const auto& recording : podiumRecords) {
        if (podiumKey(recording) == chosen)
            return chosen;
    }
    // Offered keys are never empty, so an empty or stale choice lands here and falls back to the
    // newest session.
    return podiumKey(podiumRecords.first());
}

QList<TeamStanding> podiumStandings(const Workspace& workspace, const QList<Profile>& members,
                                    int year, const QString& key) {
    if (key.isEmpty())
        return {};
    // Builds a whole index for one query; repeated queries go through podiumIndex() and
    // PodiumIndex::standings() instead.
    return podiumIndex(workspace, members, year).standings(key);
}

PodiumIndex podiumIndex(const Workspace& workspace, const QList<Profile>& members, int year) {
    PodiumIndex index;
    QList<PodiumIndex::Entry> all;
    for (const auto& member : members) {
        QList<PodiumIndex::Entry> own;
        forTeamRecords(workspace, member, year, [&](const Recording& r) {
            own.append({&r, podiumKey(r)});
        });
        // `own` is copied into `all` before it is moved, so the offered sessions and each
        // athlete's list hold the same recording pointers.
        all.append(own);
        index.athletes.append({member, std::move(own)});
    }
    index.offered = podiumOffered(std::move(all));
    return index;
}

QString PodiumIndex::shownKey(const QString& chosen) const {
    if (offered.isEmpty())
        return {};
    for (const auto& entry : offered) {
        if (entry.key == chosen)
            return chosen;
    }
    return offered.first().key;
}

QList<TeamStanding> PodiumIndex::standings(const QString& key) const {
    QList<TeamStanding> ranked;
    if (key.isEmpty())
        return ranked;
    for (const auto& [member, entries] : athletes) {
        // Takes the athlete's first recording with this key in stored order; the athlete's other
        // recordings of the same session are not looked at.
        const auto session = std::find_if(entries.cbegin(), entries.cend(),
                                          [&key](const auto& entry) { return entry.key == key; });
        if (session == entries.cend())
            continue;
        // An athlete with a recording of the session but no finished lap is left out of the
        // standings.
        if (const auto best = bestFinishedLap(*session->recording))
            ranked.append(
                {member, *best, session->recording->source.value_or(QString()), QString()});
    }
    std::stable_sort(ranked.begin(), ranked.end(), podiumOrder);
    return ranked;
}

QList<int> podiumRanks(const QList<TeamStanding>& standings) {
    QList<double> values;
    values.reserve(standings.size());
    for (const auto& standing : standings)
        values.append(standing.value);
    // Only the values are passed, in the standings' order, so the standings must already be sorted
    // for the ranks to mean anything.
    return timingRanks(values);
}

QString podiumTimeText(const TeamStanding& standing, const QLocale& locale) {
    if (standing.source == u"phone-gps" || standing.source == u"simulation")
        return decimal(standing.value / 100, 1, locale) + QStringLiteral(" s");
    return lapTime(standing.value, locale);
}

QList<Profile> sessionRanking(const Workspace& workspace, const QList<Profile>& members, int year) {
    QList<std::pair<Profile, qsizetype>> counted;
    for (const auto& member : members) {
        const qsizetype sessions = teamRecordCount(workspace, member, year);
        // Athletes without any recording of the season are left out, not ranked last.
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
