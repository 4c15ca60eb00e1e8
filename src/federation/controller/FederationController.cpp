/*
 * Drives the race results screen: each setter stores a choice and calls follow(), which rebuilds
 * the results key and the points key and restarts only the load whose key changed. The results
 * load fills `results` page by page through setResults, and filteredRaces narrows it by season and
 * discipline, using the race index to decide all or none without a scan when it can. The points
 * load runs only for FIS and checks its key again when it ends. Nothing loads before start(), and
 * another athlete clears everything through reset() before the keys are followed again.
 */
#include "federation/controller/FederationController.h"

#include "client/Failure.h"
#include "client/Formats.h"
#include "client/Text.h"
#include "federation/model/FederationRules.h"
#include "federation/model/RaceHistory.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QSet>

#include <algorithm>

namespace kestrin {

namespace {

// A text of ASCII digits (an optional sign before them) as a whole number, else nothing.
std::optional<qint64> federationDecimal(const QString& text) {
    // The checks on the ends refuse text with leading or trailing whitespace whatever the
    // conversion makes of it; empty text fails `ok` first, so front() and back() are never read on
    // it.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    return value;
}

int federationRaceSeasonEnd(const FederationRace& race) {
    // season() gives the year a race's season starts, so a race in the 2026/27 season gives 2027,
    // the end year that the season choice uses.
    return season(race.date) + 1;
}

} // namespace

FederationController::FederationController(AppStore* store, Profile profile, bool allowLink,
                                           QObject* parent)
    : QObject(parent), appStore(store), athlete(std::move(profile)), linkAllowed(allowLink),
      seasonChoice(QString::number(currentSeasonEnd())) {
    if (store) {
        // The points key names the signed-in user; the linking buttons follow the busy flag.
        connect(store, &AppStore::workspaceChanged, this, &FederationController::follow);
        connect(store, &AppStore::busyChanged, this, &FederationController::changed);
    }
}

FederationController::~FederationController() = default;

int FederationController::currentSeasonEnd() {
    return season(dayString(Clock::now())) + 1;
}

QString FederationController::seasonLabel(const QString& entry) {
    // An entry that is not a whole number counts as year 1, so "abc" gives "0/bc": the part after
    // the slash is always the entry's last two characters, never derived from the year.
    const qint64 year = federationDecimal(entry).value_or(1);
    qint64 start = 0;
    // The one year whose predecessor a 64-bit number cannot hold.
    const QString first = __builtin_sub_overflow(year, 1, &start)
                              ? QStringLiteral("-9223372036854775809")
                              : QString::number(start);
    return first + u'/' + entry.right(2);
}

void FederationController::start() {
    // A second call does nothing; later changes reach the loads through follow().
    if (active)
        return;
    active = true;
    follow();
}

void FederationController::setProfile(const Profile& profile) {
    if (profile == athlete)
        return;
    // Only the user id decides whether this is another athlete; a newer profile of the same one
    // keeps choices and data, and follow() reloads just what its changed codes put into the keys.
    if (profile.user_id != athlete.user_id) {
        athlete = profile;
        // reset() clears both keys, so the follow() below finds them different and restarts both
        // loads once start() has run.
        reset();
    } else {
        athlete = profile;
    }
    follow();
    Q_EMIT changed();
}

void FederationController::reset() {
    // Another athlete: nothing of the last one stays, and its loads write nothing more.
    resultsLoad.cancel();
    pointsLoad.cancel();
    resultsKey.reset();
    pointsKey.reset();
    mode = automatic;
    setResults(std::nullopt);
    pointLists.reset();
    resultsError.clear();
    pointsFailure.clear();
    isLoading = false;
    seasonChoice = QString::number(currentSeasonEnd());
    chosenDiscipline = allDisciplines;
    code.clear();
    retries = 0;
}

void FederationController::setFederationMode(const QString& value) {
    if (value == mode)
        return;
    mode = value;
    follow();
    Q_EMIT changed();
}

void FederationController::setSelectedSeason(const QString& value) {
    if (value == seasonChoice)
        return;
    seasonChoice = value;
    follow();
    Q_EMIT changed();
}

void FederationController::setDiscipline(const QString& value) {
    // Filters what is loaded; nothing is asked of the service.
    if (value == chosenDiscipline)
        return;
    chosenDiscipline = value;
    Q_EMIT changed();
}

void FederationController::setLinkCode(const QString& value) {
    if (value == code)
        return;
    code = value;
    Q_EMIT changed();
}

void FederationController::reload() {
    // Both keys end in the retry count, so each increment makes both differ and follow() restarts
    // both loads even when nothing else changed.
    ++retries;
    follow();
    Q_EMIT changed();
}

std::optional<QString> FederationController::source() const {
    // A federation the user picked is used as it stands; in automatic mode the rules pick it from
    // the chosen season's end, or from the current one when the choice is "all" or not a number.
    if (mode != automatic)
        return mode;
    const qint64 end = federationDecimal(seasonChoice).value_or(currentSeasonEnd());
    return federationSource(athlete, end, Clock::now());
}

QString FederationController::athleteID() const {
    // Any other source, and no source at all, reads the FIS id.
    if (source() == fisiCode)
        return athlete.fisi_code.value_or(QString());
    return athlete.fis_id.value_or(QString());
}

QString FederationController::requestKey() const {
    // Every input of the results load is in the key: another athlete, federation, code, season or
    // retry gives another key and follow() loads again; the discipline is left out because it only
    // filters.
    return QStringList{athlete.user_id, source().value_or(QString()), athleteID(), seasonChoice,
                       QString::number(retries)}
        .join(u'|');
}

QString FederationController::pointsRequestKey() const {
    QString origin;
    QString userId;
    if (appStore) {
        // The points key leaves out the season, since its request carries none, but adds the API
        // origin and the signed-in user, so another server or account loads the points again.
        origin = appStore->api().origin.toString();
        if (const auto& workspace = appStore->workspace())
            userId = workspace->userId;
    }
    return QStringList{origin,          userId,
                       athlete.user_id, source().value_or(QString()),
                       athleteID(),     QString::number(retries)}
        .join(u'|');
}

QStringList FederationController::years() const {
    QSet<QString> seen;
    QStringList list;
    // Keeps each year at its first place, so a season found in several sources is listed once.
    const auto add = [&](const QString& year) {
        if (!seen.contains(year)) {
            seen.insert(year);
            list.append(year);
        }
    };
    // A clock before the first season offers only the current one.
    const int last = currentSeasonEnd();
    // Example: with the clock in the 2026/27 season, 2020 to 2027 are offered even before anything
    // loads.
    for (int year = std::min(2020, last); year <= last; ++year)
        add(QString::number(year));
    if (results) {
        for (const auto& year : results->seasons.value_or(QList<QString>()))
            add(year);
    }
    if (const auto* index = dataIndex()) {
        // An index that describes the races already holds their season ends, so the scan below
        // runs only without one.
        for (const int end : index->seasonEnds)
            add(QString::number(end));
    } else if (results) {
        // Races come newest first: neighbours mostly share their day, and so their season.
        QSet<int> ends;
        std::optional<int> previous;
        const QString* day = nullptr;
        for (const auto& race : results->races) {
            // A race on the same day as the one before has the same season, so its date is not
            // parsed again.
            if (day && race.date == *day)
                continue;
            day = &race.date;
            const int end = federationRaceSeasonEnd(race);
            if (end != previous)
                ends.insert(end);
            previous = end;
        }
        for (const int end : std::as_const(ends))
            add(QString::number(end));
    }
    if (seasonChoice != allSeasons)
        add(seasonChoice);
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a > b; });
    return list;
}

const FederationRaceIndex* FederationController::dataIndex() const {
    // An index whose identity count differs from the race count does not describe those races, and
    // every caller then reads the races themselves.
    if (!results || !results->index || results->index->identities.size() != results->races.size())
        return nullptr;
    return results->index.get();
}

QList<FederationRace> FederationController::races() const {
    return filteredRaces(nullptr);
}

std::pair<QList<FederationRace>, QList<size_t>> FederationController::shownRaces() const {
    QList<size_t> identities;
    QList<FederationRace> shown = filteredRaces(&identities);
    return {std::move(shown), std::move(identities)};
}

QList<FederationRace> FederationController::filteredRaces(QList<size_t>* identities) const {
    if (!results)
        return {};
    // FIS answers are never filtered by season here: the service decides what they hold.
    const bool everySeason = source() == fisCode || seasonChoice == allSeasons;
    // A race's season end passes when its decimal text is the choice; a choice that is no such
    // text ("02027") lets no race through.
    std::optional<qint64> chosenEnd = federationDecimal(seasonChoice);
    if (chosenEnd && QString::number(*chosenEnd) != seasonChoice)
        chosenEnd.reset();
    const bool everyDiscipline = chosenDiscipline == allDisciplines;
    // Races come newest first: the season of a day is read once for its races.
    const QString* day = nullptr;
    bool dayPasses = false;
    // day and dayPasses persist across calls, so the lambda must see races in list order; both
    // loops below call it that way.
    const auto passes = [&](const FederationRace& race) {
        if (!everySeason) {
            if (!day || race.date != *day) {
                day = &race.date;
                dayPasses = federationRaceSeasonEnd(race) == chosenEnd;
            }
            if (!dayPasses)
                return false;
        }
        return everyDiscipline || text::same(race.discipline, chosenDiscipline);
    };
    const QList<FederationRace>& all = results->races;
    const FederationRaceIndex* index = dataIndex();
    if (index) {
        // What the history holds tells without a look at each race whether all pass or none.
        const bool oneSeason = everySeason || (chosenEnd && index->seasonEnds.size() == 1 &&
                                               index->seasonEnds.first() == *chosenEnd);
        const bool oneDiscipline =
            everyDiscipline || (index->disciplines.size() == 1 &&
                                text::same(index->disciplines.first(), chosenDiscipline));
        if (oneSeason && oneDiscipline) {
            if (identities)
                *identities = index->identities;
            return all;
        }
        // A season or discipline the index does not hold at all means no race can pass.
        const bool noSeason =
            !everySeason && (!chosenEnd || !index->seasonEnds.contains(*chosenEnd));
        if (noSeason || (!everyDiscipline && !text::contains(index->disciplines, chosenDiscipline)))
            return {};
    }
    qsizetype passing = 0;
    // Counts the leading run of passing races; the first failing race ends it.
    while (passing < all.size() && passes(all[passing]))
        ++passing;
    // Every race passing (the common case), the loaded list itself is handed on, not a copy.
    if (passing == all.size()) {
        // Identities are handed on only when an index exists, as shownRaces promises.
        if (identities && index)
            *identities = index->identities;
        return all;
    }
    QList<FederationRace> shown;
    shown.reserve(all.size());
    shown.append(all.cbegin(), all.cbegin() + passing);
    if (identities && index)
        identities->append(index->identities.cbegin(), index->identities.cbegin() + passing);
    // i starts one past `passing`, since that race already failed; the day cache in passes() still
    // holds its date and verdict, which stays right for the races after it.
    for (qsizetype i = passing + 1; i < all.size(); ++i) {
        if (passes(all[i])) {
            shown.append(all[i]);
            if (identities && index)
                identities->append(index->identities.at(i));
        }
    }
    // Gives back the room reserved for every race when only some passed.
    shown.squeeze();
    return shown;
}

QStringList FederationController::disciplines() const {
    QStringList names;
    if (const auto* index = dataIndex()) {
        // The index holds the distinct names already; without it consecutive repeats are skipped
        // cheaply and text::distinct removes the rest.
        names = index->disciplines;
    } else if (results) {
        const QString* last = nullptr;
        for (const auto& race : results->races) {
            if (last && race.discipline == *last)
                continue;
            last = &race.discipline;
            names.append(race.discipline);
        }
        names = text::distinct(names);
    }
    // "All disciplines" always comes first, also when nothing is loaded.
    names.prepend(allDisciplines);
    return names;
}

bool FederationController::showsSeasonComparison() const {
    // Two sources are asked: the one chosen now and the automatic one for the current season, so
    // an athlete whose current season falls to FISI sees no comparison even with FIS chosen.
    return source() == fisCode &&
           federationSource(athlete, currentSeasonEnd(), Clock::now()) != fisiCode;
}

std::optional<QJsonObject> FederationController::findRecordChange() const {
    if (!linkAllowed)
        return std::nullopt;
    return QJsonObject{{QStringLiteral("action"), QStringLiteral("resolveFis")}};
}

std::optional<QJsonObject> FederationController::saveCodeChange() const {
    // An empty code yields no change.
    if (!linkAllowed || code.isEmpty())
        return std::nullopt;
    // The code goes as typed: the service decides what a code is.
    return QJsonObject{{QStringLiteral("action"), QStringLiteral("linkFisi")},
                       {QStringLiteral("fisiCode"), code}};
}

void FederationController::follow() {
    // Before start() the keys are not even computed, so nothing loads and both keys stay unset.
    if (!active)
        return;
    // The keys are compared separately: a season change that keeps the federation restarts only
    // the results load, another server or user only the points load.
    if (const QString key = requestKey(); key != resultsKey) {
        resultsKey = key;
        load();
    }
    if (const QString key = pointsRequestKey(); key != pointsKey) {
        pointsKey = key;
        loadPoints();
    }
}

void FederationController::setResults(std::optional<FederationResults> next) {
    // A history of thousands of races that only this held is freed off the main thread.
    if (results)
        releaseRaces(std::move(results->races));
    results = std::move(next);
}

void FederationController::load() {
    // The last key's data and error are dropped first, so nothing of the previous choice shows
    // while the next loads.
    setResults(std::nullopt);
    resultsError.clear();
    const auto federation = source();
    const QString id = athleteID();
    // Without a federation, a code for it or a store there is nothing to load: a running load is
    // cancelled and loading() reads false with no data.
    if (!federation || id.isEmpty() || !appStore) {
        resultsLoad.cancel();
        isLoading = false;
        Q_EMIT changed();
        return;
    }
    isLoading = true;
    // A season choice of "all" or any non-number passes the current season's end.
    const qint64 seasonEnd = federationDecimal(seasonChoice).value_or(currentSeasonEnd());
    resultsLoad.start<FederationResults>(
        appStore,
        [this, source = *federation, id, seasonEnd](CancelToken token) {
            // Every page shows as it arrives, while this run is the one on screen.
            const LoadTicket run = resultsLoad.ticket();
            RaceHistoryProgress progress = [this, run](const FederationResults& page) {
                if (!run.current())
                    return;
                setResults(page);
                Q_EMIT changed();
            };
            TextTranslation translate = [](const QString& text) {
                return L(text);
            };
            return fetchRaceHistory(appStore->api(), source, id, seasonEnd, std::move(progress),
                                    std::move(translate), token);
        },
        [this](FederationResults answer) {
            // The final answer replaces whatever pages were shown.
            setResults(std::move(answer));
            isLoading = false;
            Q_EMIT changed();
        },
        [this](std::exception_ptr failure) {
            resultsError = AppStore::describe(failure);
            isLoading = false;
            Q_EMIT changed();
        });
    Q_EMIT changed();
}

void FederationController::loadPoints() {
    // The key is taken now so the answers below can be compared with the key at their arrival.
    const QString key = pointsRequestKey();
    pointLists.reset();
    pointsFailure.clear();
    const QString id = athleteID();
    // Points are loaded only for FIS: for another federation, with no code or no store they stay
    // empty with no error.
    if (source() != fisCode || id.isEmpty() || !appStore) {
        pointsLoad.cancel();
        Q_EMIT changed();
        return;
    }
    pointsLoad.start<FederationPoints>(
        appStore,
        [api = &appStore->api(), path = fisPointsPath(id)](CancelToken token) {
            return api->request<FederationPoints>(path, std::nullopt, token);
        },
        [this, key](FederationPoints answer) {
            // An answer or a failure is written only while the key it was started for is still
            // current.
            if (pointsRequestKey() != key)
                return;
            pointLists = std::move(answer);
            Q_EMIT changed();
        },
        [this, key](std::exception_ptr failure) {
            if (pointsRequestKey() != key)
                return;
            pointsFailure = AppStore::describe(failure);
            Q_EMIT changed();
        });
    Q_EMIT changed();
}

} // namespace kestrin
