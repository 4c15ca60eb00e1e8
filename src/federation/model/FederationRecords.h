#pragma once

#include "client/Json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// The official federation data of one athlete as the service returns it: race results, pages of
// race history and the published points lists. Decoded only, never sent back. Every JSON key is
// the field name; std::optional fields may be missing or null, all others are required.
namespace kestrin {

// One official race result. `id` is its identity in lists.
struct FederationRace {
    QString id;
    QString date; // "yyyy-MM-dd" as published; ordered as text
    QString venue;
    QString discipline; // the service's name; raceCode() gives the code
    QString category;
    QString placing; // digits or a status word; read it with classifiedRacePlacing()
    QString url;     // the official result page; offer it only through officialRaceURL()
    std::optional<QString> time;
    std::optional<double> racePoints;
    std::optional<double> rankingPoints;
    std::optional<QString> federation;
    std::optional<QString> athleteCode;
};

} // namespace kestrin

// A race is moved in memory as it is (its texts hold no pointer to themselves): a list of
// thousands of races grows and sorts without copying each.
Q_DECLARE_TYPEINFO(kestrin::FederationRace, Q_RELOCATABLE_TYPE);

namespace kestrin {

// What the screens read of a list of races on every page, so that they need not read every
// race again: each race's identity (its id, date and discipline) as a number, in the list's
// order, and the seasons and disciplines among the races.
struct FederationRaceIndex {
    QList<size_t> identities; // federationRaceIdentity of each race
    QList<int> seasonEnds;    // season(date) + 1 of the races, each once, ascending
    QStringList disciplines;  // the races' disciplines, each once (text::same), sorted
};

// One answer of a results endpoint ("/api/fis", "/api/fisi"); for the paged FISI history, one page.
struct FederationResults {
    QList<FederationRace> races;
    std::optional<QList<QString>> seasons;
    std::optional<QString> profileUrl;
    std::optional<QString> coverage;
    QString fetchedAt;
    std::optional<bool> cumulative; // true: `races` is the whole history so far
    std::optional<qint64> nextCursor;
    std::optional<qint64> nextRaceCursor; // none counts as 0
    std::optional<qint64> checked;
    std::optional<qint64> total;
    std::optional<qint64> unavailable;
    std::optional<bool> complete;
    std::optional<QList<QString>> unverifiedRaceIds;

    // Not in the answer: the race history pager's running count of unreadable pages, kept with a
    // FISI page so that its progress line can be written again in another language.
    std::optional<qint64> unavailableSoFar;
    // Not in the answer either: the index of `races`, worked out by the pager where it merges
    // (off the main thread); none for races that no pager merged. It describes `races` only
    // while the two are handed on together.
    std::shared_ptr<const FederationRaceIndex> index;
};

// One published points list. A discipline mapped to null publishes no value (it is not zero).
struct FederationPointsList {
    QString label;
    QString url;
    QMap<QString, std::optional<double>> points;
    std::optional<QString> federation;
    std::optional<QString> validFrom;
    std::optional<QString> validTo;
};

// The answer of the points request: the lists in the service's order (newest first).
struct FederationPoints {
    using List = FederationPointsList;
    QList<FederationPointsList> lists;
};

// Folds one page into the races collected so far: a cumulative page starts from nothing; the last
// occurrence of a race (same id, date and discipline) wins; the result runs newest first (date,
// then id, then discipline descending, compared as text by code point after normalisation).
QList<FederationRace> mergeFederationRacePage(const QList<FederationRace>& races,
                                              const FederationResults& page);
// The same for a page that is no longer needed: its races are moved into the result, not copied.
QList<FederationRace> mergeFederationRacePage(const QList<FederationRace>& races,
                                              FederationResults&& page);
// The same for `merged` that an earlier merge returned (in order, each race once), as a history
// walks its pages: only the page's own races are ordered and sought among those held, so a page
// costs its own races and one copy of the list, not a merge of the whole history.
QList<FederationRace> foldFederationRacePage(const QList<FederationRace>& merged,
                                             FederationResults&& page);

// A race's identity in a merged history (its id, date and discipline) as a number: equal for the
// same three texts, within one run of the program.
size_t federationRaceIdentity(const FederationRace& race);
// The index of `races`, worked out from every race.
FederationRaceIndex indexFederationRaces(const QList<FederationRace>& races);
// A page folded into a history as foldFederationRacePage does, with the index of the result:
// the races held keep their entries of `before` (when it is the index of `merged`), only the
// page's races are read.
std::pair<QList<FederationRace>, std::shared_ptr<const FederationRaceIndex>>
foldFederationHistory(const QList<FederationRace>& merged,
                      const std::shared_ptr<const FederationRaceIndex>& before,
                      FederationResults&& page);

// Lets go of a list of races. When this was its last holder and the list is long (a history of
// thousands of races), it is taken apart on a worker thread: a screen that drops a history does
// not spend a turn of its event loop freeing it.
void releaseRaces(QList<FederationRace> races);

template <> struct json::Decoder<FederationRace> {
    static FederationRace decode(const QJsonValue& value);
    static FederationRace read(json::Reader& reader);
};
template <> struct json::Decoder<FederationResults> {
    static FederationResults decode(const QJsonValue& value);
    static FederationResults read(json::Reader& reader);
};
template <> struct json::Decoder<FederationPointsList> {
    static FederationPointsList decode(const QJsonValue& value);
    static FederationPointsList read(json::Reader& reader);
};
template <> struct json::Decoder<FederationPoints> {
    static FederationPoints decode(const QJsonValue& value);
    static FederationPoints read(json::Reader& reader);
};

} // namespace kestrin
