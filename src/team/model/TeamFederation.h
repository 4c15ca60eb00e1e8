#pragma once

#include "client/Profile.h"
#include "client/TextKey.h"
#include "team/model/TeamRaceData.h"
#include "team/model/TeamStanding.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The federation rules of the team dashboard: which points and placings count
// for a season and a discipline, the boards and race standings built from them,
// and the points request.
namespace kestrin {

// What an athlete's entry says when there is no federation id to load.
inline const QString noLinkedFederationProfile =
    QString::fromUtf8(LKey("No linked federation profile."));

// The path of an athlete's published points lists, the FIS id percent-encoded
// so that only ASCII letters and digits stay bare. None for an empty id or one
// that has no UTF-8 form: nothing is sent, and the athlete's entry reads "No
// linked federation profile.".
std::optional<QString> federationPointsPath(const QString& fisId);

// What an athlete's entry says after a load: the failure of the points request and the race
// history's note (its coverage or its own failure), joined by " · "; either alone when the other
// is empty, and one of them when both say the same.
QString teamLoadNote(const QString& pointsFailure, const std::optional<QString>& historyNote);

// The federation that keeps an athlete's results in the season that starts in
// `year`.
std::optional<QString> teamFederation(const Profile& athlete, int year);

// An athlete's points for a season and discipline code, when the code counts
// for the athlete's age class. FIS: the value of the first FIS list of the
// season (its label holds the season label), with that list's link. FISI: the
// highest ranking points of a classified race of the season in that discipline
// under the athlete's FISI code, equal points going to the later race, with the
// race's link. None for a missing, null, negative or not finite value.
std::optional<TeamStanding> teamPoints(const Profile& athlete, const TeamRaceData* data, int year,
                                       const QString& code);

// The classified placings of the races of a season, of every discipline or of
// the one `code`, in the data's order. The data is already one athlete's:
// neither federation nor athlete code is checked.
QList<double> teamPlacings(const TeamRaceData* data, int year,
                           const std::optional<QString>& code = std::nullopt);

// The federations of the points boards, "FISI" before "FIS": those of at least
// one athlete.
QStringList boardFederations(const QList<Profile>& members, int year);
// The discipline codes of one board: those that count for at least one of its
// athletes.
QStringList boardDisciplines(const QList<Profile>& members, int year, const QString& federation);
// The standings of one board cell: every athlete with points of this
// federation, FIS ascending and FISI descending, equal points by name (plain
// text order). The board shows the first three.
QList<TeamStanding> boardStandings(const QList<Profile>& members, const TeamRaceTable& raceData,
                                   int year, const QString& federation, const QString& code);
// The FIS athletes without a FIS id, who are offered "Find FIS record".
QList<Profile> missingFISRecords(const QList<Profile>& members, int year);

// The athletes of the race standings: those whose age class counts `code`, in
// the members' order.
QList<Profile> standingsAthletes(const QList<Profile>& members, int year, const QString& code);
// The age classes of those athletes, in the order of the classes.
QStringList standingsClasses(const QList<Profile>& athletes, int year);
// The same athletes in name order (ties by user id, plain text order), for
// their rows.
QList<Profile> standingsByName(const QList<Profile>& athletes);
// The mean of placings as "3.5"; "—" without placings.
QString placingMean(const QList<double>& placings, const QLocale& locale);

} // namespace kestrin
