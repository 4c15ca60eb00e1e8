#pragma once

#include "client/Profile.h"
#include "client/Recording.h"
#include "client/Workspace.h"
#include "team/model/TeamStanding.h"

#include <QList>
#include <QLocale>
#include <QString>

// The session podium and the sessions ranking of the team dashboard, derived from the athletes in
// view and their recordings of the season.
namespace kestrin {

// One recording per comparable session, newest day first (recordings of one day in their given
// order); the first recording of each podium key stands for its session. Recordings without a key
// are never offered.
QList<Recording> podiumRecords(const QList<Recording>& records);

// The key whose podium is shown: `chosen` while a podium record has it, else the newest session's,
// else empty.
QString shownPodiumKey(const QString& chosen, const QList<Recording>& podiumRecords);

// Every athlete of `members` with a finished lap in the session `key`, by best lap ascending and
// equal times by name (plain text order). The value is the best lap in hundredths of a second, the
// source the recording's ("" when it has none). All of them, so that ranks count everyone; the
// podium shows the first three.
QList<TeamStanding> podiumStandings(const Workspace& workspace, const QList<Profile>& members,
                                    int year, const QString& key);

// The comparable sessions of the athletes in view, read once from their recordings of the season
// for a podium that is asked again and again (another session chosen, a filter that keeps the
// athletes): the podium key of each recording, the sessions offered as podiumRecords() gives them,
// and what podiumStandings() reads. It points into the workspace's recordings: it is used only
// while that workspace stands unchanged.
struct PodiumIndex {
    struct Entry {
        const Recording* recording;
        QString key;
    };
    // One recording per session, newest first, and its key.
    QList<Entry> offered;
    // Each athlete's recordings of the season in stored order, with their keys.
    QList<std::pair<Profile, QList<Entry>>> athletes;

    // The same as shownPodiumKey() and podiumStandings() above, read from the index.
    QString shownKey(const QString& chosen) const;
    QList<TeamStanding> standings(const QString& key) const;
};
PodiumIndex podiumIndex(const Workspace& workspace, const QList<Profile>& members, int year);

// The ranks of sorted standings: equal values share the better rank.
QList<int> podiumRanks(const QList<TeamStanding>& standings);

// The time of a podium row: seconds with one decimal ("65.4 s") for the sources that time in
// seconds ("phone-gps", "simulation"), else the lap time ("1:05.43").
QString podiumTimeText(const TeamStanding& standing, const QLocale& locale);

// The athletes of `members` with at least one recording in the season, most recordings first and
// equal counts by name (plain text order).
QList<Profile> sessionRanking(const Workspace& workspace, const QList<Profile>& members, int year);

} // namespace kestrin
