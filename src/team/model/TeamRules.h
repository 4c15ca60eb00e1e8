#pragma once

#include "client/Formats.h"
#include "client/Profile.h"
#include "client/Recording.h"
#include "client/Team.h"
#include "client/TextKey.h"
#include "client/Workspace.h"

#include <QList>
#include <QString>

// The team rules: which athletes a coach or team leader sees, an athlete's age class in a season,
// which recorded sessions are comparable, how equal times share a rank, and whether a coach's video
// link and a team's training periods are acceptable. Pure functions of their arguments; only
// teamCategory reads the clock (Clock::now()), to know the current season.
namespace kestrin {

// The filter values that match every athlete, and the class or category of an athlete that has
// none. Stored untranslated and compared exactly.
inline const QString allClasses = QString::fromUtf8(LKey("All classes"));
inline const QString allCategories = QString::fromUtf8(LKey("All categories"));
inline const QString unspecified = QString::fromUtf8(LKey("Unspecified"));

// The discipline codes that count for points in an age class: "SL", "GS" for the three youngest,
// adding "SG" for "Ragazzi" and "Allievi" and "DH" for "Giovani" and "Senior"; none for any other.
QStringList teamDisciplines(const QString& ageClass);

// An athlete's age class in the season that starts in `year`. For the current and later seasons,
// or without any birth data, the class the athlete entered counts when there is one; otherwise the
// class of the age reached in the year the season ends; "Unspecified" when no birth year reads.
QString teamCategory(const Profile& athlete, int year);

// The athletes in view of a team manager, in the members' order: athletes by role and account,
// of the age class `age` ("All classes" for any) in `year`, of the category `category` ("All
// categories" for any; "Unspecified" for none), whose name contains `query` in any letter case
// and Unicode form.
// Nobody for a workspace that cannot manage a team.
QList<Profile> teamAthletes(const Workspace& workspace, int year, const QString& age,
                            const QString& category, const QString& query);

// An athlete's recordings of the season that starts in `year`, in stored order.
QList<Recording> teamRecords(const Workspace& workspace, const Profile& member, int year);

// The same recordings handed to `visit` one by one, for a caller that only reads them: a
// recording is dear to copy and the boards read every athlete's season on each change.
template <typename Visit>
void forTeamRecords(const Workspace& workspace, const Profile& member, int year, Visit&& visit) {
    const auto stored = workspace.recordings.constFind(member.user_id);
    if (stored == workspace.recordings.cend())
        return;
    for (const Recording& recording : *stored) {
        if (season(recording.date) == year)
            visit(recording);
    }
}

// How many recordings an athlete has in the season that starts in `year`.
qsizetype teamRecordCount(const Workspace& workspace, const Profile& member, int year);

// The key of the comparable session a recording belongs to: day, venue, course, id, discipline
// code, source and algorithm version. Empty for a recording that is never compared (a
// simulation, or one without id, venue or course).
QString podiumKey(const Recording& recording);

// Competition ranks of times sorted ascending: equal times share the better rank and the next rank
// is skipped (1, 2, 2, 4). A value equal to none (not a number) ranks 1.
QList<int> timingRanks(const QList<double>& values);

// A coach note's video link: empty, or an https address with a host and no user information, of at
// most 1000 characters.
bool validTeamVideo(const QString& link);

// A team's training periods: exactly "Winter", "Summer", "Autumn" in that order, each a real
// start and end day ("yyyy-MM-dd") with the start not after the end, criteria of at most 200
// characters, and no two sharing a day.
bool validTeamPeriods(const QList<TeamPeriod>& periods);

// A team name without the horizontal blanks (space separators and tabs) at either end; line
// breaks stay.
QString trimmedTeamName(const QString& name);

// The settings form's name and location rules: a name that is not blank once trimmed, and both
// at most 80 characters as typed.
bool validTeamName(const QString& name);
bool validTeamLocation(const QString& location);

} // namespace kestrin
