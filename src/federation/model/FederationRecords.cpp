#include "federation/model/FederationRecords.h"

#include "client/Formats.h"
#include "client/Text.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <vector>

namespace kestrin {

namespace {

using json::field;

const auto raceFields = std::make_tuple(
    field("id", &FederationRace::id), field("date", &FederationRace::date),
    field("venue", &FederationRace::venue), field("discipline", &FederationRace::discipline),
    field("category", &FederationRace::category), field("placing", &FederationRace::placing),
    field("url", &FederationRace::url), field("time", &FederationRace::time),
    field("racePoints", &FederationRace::racePoints),
    field("rankingPoints", &FederationRace::rankingPoints),
    field("federation", &FederationRace::federation),
    field("athleteCode", &FederationRace::athleteCode));

const auto resultsFields = std::make_tuple(
    field("races", &FederationResults::races), field("seasons", &FederationResults::seasons),
    field("profileUrl", &FederationResults::profileUrl),
    field("coverage", &FederationResults::coverage),
    field("fetchedAt", &FederationResults::fetchedAt),
    field("cumulative", &FederationResults::cumulative),
    field("nextCursor", &FederationResults::nextCursor),
    field("nextRaceCursor", &FederationResults::nextRaceCursor),
    field("checked", &FederationResults::checked), field("total", &FederationResults::total),
    field("unavailable", &FederationResults::unavailable),
    field("complete", &FederationResults::complete),
    field("unverifiedRaceIds", &FederationResults::unverifiedRaceIds));

const auto listFields = std::make_tuple(field("label", &FederationPointsList::label),
                                        field("url", &FederationPointsList::url),
                                        field("points", &FederationPointsList::points),
                                        field("federation", &FederationPointsList::federation),
                                        field("validFrom", &FederationPointsList::validFrom),
                                        field("validTo", &FederationPointsList::validTo));

const auto pointsFields = std::make_tuple(field("lists", &FederationPoints::lists));

// The identity of a result across pages. The three texts are kept apart (not joined by a
// separator), so that an id holding "|" cannot make two different results one; canonically
// equivalent texts are the same key.
struct MergeKey {
    QString id;
    QString date;
    QString discipline;
    bool operator==(const MergeKey&) const = default;
};

size_t qHash(const MergeKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.id, key.date, key.discipline);
}

MergeKey mergeKey(const FederationRace& race) {
    const auto form = QString::NormalizationForm_C;
    return {race.id.normalized(form), race.date.normalized(form), race.discipline.normalized(form)};
}

// A short ASCII text (no NUL) packed into two words, first character highest: two packed texts
// compare as the texts do by code point, and are equal only when the texts are.
struct PackedText {
    quint64 high = 0;
    quint64 low = 0;
    bool exact = false;

    explicit PackedText(const QString& text) {
        if (text.size() > 16)
            return;
        for (qsizetype i = 0; i < 16; ++i) {
            const char16_t c = i < text.size() ? text[i].unicode() : 0;
            if (i < text.size() && (c == 0 || c >= 0x80))
                return;
            (i < 8 ? high : low) |= quint64(c) << (8 * (7 - i % 8));
        }
        exact = true;
    }
    // < 0, 0 or > 0; nothing when either is not exact.
    std::optional<int> compare(const PackedText& other) const {
        if (!exact || !other.exact)
            return std::nullopt;
        if (high != other.high)
            return high < other.high ? -1 : 1;
        return low == other.low ? 0 : (low < other.low ? -1 : 1);
    }
};

// A race with its date and id packed: most comparisons of a sort then read no text.
struct SortEntry {
    PackedText date;
    PackedText id;
    const FederationRace* race;

    explicit SortEntry(const FederationRace* race) : date(race->date), id(race->id), race(race) {}
};

int compareTexts(const PackedText& a, const PackedText& b, const QString& textA,
                 const QString& textB) {
    if (const auto order = a.compare(b))
        return *order;
    return text::compare(textA, textB);
}

// Newest first: date, then id, then discipline, each descending.
bool newerFirst(const SortEntry& a, const SortEntry& b) {
    if (const int order = compareTexts(a.date, b.date, a.race->date, b.race->date))
        return order > 0;
    if (const int order = compareTexts(a.id, b.id, a.race->id, b.race->id))
        return order > 0;
    return text::compare(a.race->discipline, b.race->discipline) > 0;
}

} // namespace

KESTRIN_RECORD_DECODER(FederationRace, raceFields)
KESTRIN_RECORD_DECODER(FederationResults, resultsFields)
KESTRIN_RECORD_DECODER(FederationPointsList, listFields)
KESTRIN_RECORD_DECODER(FederationPoints, pointsFields)

namespace {

// Races are chosen and ordered by reference, then placed once into the result: moved out of
// `incoming` when no one else shares it, else copied. A page already in order and free of
// repeats, with nothing before it, is the result as it is.
QList<FederationRace> mergeRaces(const QList<FederationRace>& races, QList<FederationRace> incoming,
                                 bool cumulative) {
    const qsizetype most = incoming.size() + (cumulative ? 0 : races.size());
    std::vector<const FederationRace*> kept;
    kept.reserve(most);
    QHash<MergeKey, qsizetype> positions; // key -> place in `kept` + 1
    positions.reserve(most);
    const auto take = [&](const FederationRace& race) {
        qsizetype& place = positions[mergeKey(race)];
        if (place > 0) {
            kept[place - 1] = &race;
            return;
        }
        kept.push_back(&race);
        place = qsizetype(kept.size());
    };
    if (!cumulative) {
        for (const auto& race : races)
            take(race);
    }
    for (const auto& race : std::as_const(incoming))
        take(race);
    // Two races that compare equal in all three texts have the same key: the order is total.
    std::vector<SortEntry> order(kept.cbegin(), kept.cend());
    if (!std::is_sorted(order.cbegin(), order.cend(), newerFirst))
        std::sort(order.begin(), order.end(), newerFirst);
    for (std::size_t i = 0; i < order.size(); ++i)
        kept[i] = order[i].race;

    const FederationRace* first = incoming.constData();
    const FederationRace* last = first + incoming.size();
    const auto fromIncoming = [&](const FederationRace* race) {
        return !std::less<>()(race, first) && std::less<>()(race, last);
    };
    const bool movable = incoming.isDetached();
    if (qsizetype(kept.size()) == incoming.size() &&
        std::all_of(kept.cbegin(), kept.cend(), fromIncoming)) {
        // Every race of the page, each once: the page itself, put in order where it is.
        if (!movable) {
            bool same = true;
            for (qsizetype i = 0; same && i < incoming.size(); ++i)
                same = kept[i] == first + i;
            if (same)
                return incoming;
        } else {
            FederationRace* races = incoming.data();
            std::vector<bool> placed(kept.size(), false);
            for (std::size_t start = 0; start < kept.size(); ++start) {
                if (placed[start])
                    continue;
                // One cycle of the permutation: each place takes the race that belongs there.
                FederationRace held = std::move(races[start]);
                std::size_t at = start;
                for (;;) {
                    placed[at] = true;
                    const auto from = std::size_t(kept[at] - first);
                    if (from == start) {
                        races[at] = std::move(held);
                        break;
                    }
                    races[at] = std::move(races[from]);
                    at = from;
                }
            }
            return incoming;
        }
    }
    // Taken as mutable now: the list is not shared, so no copy is made.
    FederationRace* owned = movable ? incoming.data() : nullptr;
    QList<FederationRace> merged;
    merged.reserve(qsizetype(kept.size()));
    for (const FederationRace* race : kept) {
        if (owned && fromIncoming(race))
            merged.append(std::move(owned[race - first]));
        else
            merged.append(*race);
    }
    return merged;
}

// The order of the merge as one comparison (the same as newerFirst): > 0 when `a` comes first.
int raceOrder(const FederationRace& a, const FederationRace& b) {
    if (const int order = text::compare(a.date, b.date))
        return order;
    if (const int order = text::compare(a.id, b.id))
        return order;
    return text::compare(a.discipline, b.discipline);
}

// Whether a list is as a merge leaves it: in order, each race once.
bool mergedAlready(const QList<FederationRace>& races) {
    for (qsizetype i = 1; i < races.size(); ++i) {
        if (raceOrder(races[i - 1], races[i]) <= 0)
            return false;
    }
    return true;
}

// Folds a page into races a merge returned. The page alone is put in order and rid of its repeats
// first; each of its races is then sought among the races held (a binary search, as both run
// newest first), replaces the race of the same key or goes in before the first older one, and the
// races between are copied over in runs. Nothing held is compared, hashed or normalised again: a
// page costs its own races' searches and one copy of the list.
// `origins`, when given, receives for each race of the result where it came from: its place in
// `merged`, or -1 for a race of the page.
QList<FederationRace> foldIntoMerged(const QList<FederationRace>& merged,
                                     QList<FederationRace> incoming,
                                     QList<qsizetype>* origins = nullptr) {
    QList<FederationRace> page = mergeRaces({}, std::move(incoming), true);
    if (merged.isEmpty() || page.isEmpty()) {
        if (origins) {
            origins->clear();
            for (qsizetype i = 0; i < (page.isEmpty() ? merged.size() : page.size()); ++i)
                origins->append(page.isEmpty() ? i : -1);
        }
        return page.isEmpty() ? merged : page;
    }
    QList<FederationRace> result;
    result.reserve(merged.size() + page.size());
    if (origins) {
        origins->clear();
        origins->reserve(merged.size() + page.size());
    }
    const auto begin = merged.cbegin();
    auto from = begin;
    const auto end = merged.cend();
    const auto held = [&](auto first, auto last) {
        result.append(first, last);
        if (origins) {
            for (auto at = first; at != last; ++at)
                origins->append(at - begin);
        }
    };
    for (FederationRace& race : page) {
        const auto at = std::lower_bound(
            from, end, race, [](const FederationRace& kept, const FederationRace& wanted) {
                return raceOrder(kept, wanted) > 0;
            });
        const bool replaces = at != end && raceOrder(*at, race) == 0;
        held(from, at);
        result.append(std::move(race));
        if (origins)
            origins->append(-1);
        from = replaces ? at + 1 : at;
    }
    held(from, end);
    return result;
}

// The seasons and disciplines of `races` added to those of an index. A discipline is listed
// once however the service spells it in Unicode, as it first came.
void indexSeasonsAndDisciplines(FederationRaceIndex& index, const QList<FederationRace>& races,
                                const QList<qsizetype>* origins) {
    QSet<int> seasons(index.seasonEnds.cbegin(), index.seasonEnds.cend());
    QSet<QString> keys;
    for (const QString& discipline : std::as_const(index.disciplines))
        keys.insert(text::key(discipline));
    const qsizetype before = seasons.size() + keys.size();
    QStringList added;
    const QString* day = nullptr;
    const QString* discipline = nullptr;
    for (qsizetype i = 0; i < races.size(); ++i) {
        if (origins && origins->at(i) >= 0)
            continue; // held: its season and discipline are in the index already
        const FederationRace& race = races.at(i);
        if (!day || race.date != *day) {
            day = &race.date;
            seasons.insert(season(race.date) + 1);
        }
        // Neighbours mostly share their discipline: its key is made once for them.
        if (discipline && race.discipline == *discipline)
            continue;
        discipline = &race.discipline;
        const qsizetype known = keys.size();
        keys.insert(text::key(race.discipline));
        if (keys.size() > known)
            added.append(race.discipline);
    }
    if (seasons.size() + keys.size() == before)
        return;
    index.seasonEnds = QList<int>(seasons.cbegin(), seasons.cend());
    std::sort(index.seasonEnds.begin(), index.seasonEnds.end());
    index.disciplines += added;
    std::sort(index.disciplines.begin(), index.disciplines.end(), text::precedes);
}

} // namespace

QList<FederationRace> mergeFederationRacePage(const QList<FederationRace>& races,
                                              const FederationResults& page) {
    return mergeFederationRacePage(races, FederationResults(page));
}

QList<FederationRace> mergeFederationRacePage(const QList<FederationRace>& races,
                                              FederationResults&& page) {
    const bool cumulative = page.cumulative.value_or(false);
    // Races in the order a merge leaves them take the page in place of being merged anew.
    if (!cumulative && mergedAlready(races))
        return foldIntoMerged(races, std::move(page.races));
    return mergeRaces(races, std::move(page.races), cumulative);
}

size_t federationRaceIdentity(const FederationRace& race) {
    return qHashMulti(0, race.id, race.date, race.discipline);
}

FederationRaceIndex indexFederationRaces(const QList<FederationRace>& races) {
    FederationRaceIndex index;
    index.identities.reserve(races.size());
    for (const auto& race : races)
        index.identities.append(federationRaceIdentity(race));
    indexSeasonsAndDisciplines(index, races, nullptr);
    return index;
}

std::pair<QList<FederationRace>, std::shared_ptr<const FederationRaceIndex>>
foldFederationHistory(const QList<FederationRace>& merged,
                      const std::shared_ptr<const FederationRaceIndex>& before,
                      FederationResults&& page) {
    if (page.cumulative.value_or(false) || !before || before->identities.size() != merged.size()) {
        QList<FederationRace> races = foldFederationRacePage(merged, std::move(page));
        auto index = std::make_shared<FederationRaceIndex>(indexFederationRaces(races));
        return {std::move(races), std::move(index)};
    }
    QList<qsizetype> origins;
    QList<FederationRace> races = foldIntoMerged(merged, std::move(page.races), &origins);
    auto index = std::make_shared<FederationRaceIndex>();
    index->identities.reserve(races.size());
    for (qsizetype i = 0; i < races.size(); ++i) {
        const qsizetype origin = origins.at(i);
        index->identities.append(origin >= 0 ? before->identities.at(origin)
                                             : federationRaceIdentity(races.at(i)));
    }
    // A race replaced keeps its date and discipline: the seasons and disciplines only grow.
    index->seasonEnds = before->seasonEnds;
    index->disciplines = before->disciplines;
    indexSeasonsAndDisciplines(*index, races, &origins);
    return {std::move(races), std::move(index)};
}

void releaseRaces(QList<FederationRace> races) {
    constexpr qsizetype longList = 2000;
    if (races.size() < longList || !races.isDetached())
        return;
    // The worker's copy of the task is the list's last holder; the future is not needed.
    (void)QtConcurrent::run([held = std::move(races)]() mutable { held = {}; });
}

QList<FederationRace> foldFederationRacePage(const QList<FederationRace>& merged,
                                             FederationResults&& page) {
    if (page.cumulative.value_or(false))
        return mergeRaces({}, std::move(page.races), true);
    return foldIntoMerged(merged, std::move(page.races));
}

} // namespace kestrin
