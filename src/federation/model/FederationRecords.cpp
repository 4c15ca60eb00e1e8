#include "federation/model/FederationRecords.h"

#include "client/Text.h"

#include <QHash>
#include <QStringList>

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

} // namespace

QList<FederationRace> mergeFederationRacePage(const QList<FederationRace>& races,
                                              const FederationResults& page) {
    return mergeRaces(races, page.races, page.cumulative.value_or(false));
}

QList<FederationRace> mergeFederationRacePage(const QList<FederationRace>& races,
                                              FederationResults&& page) {
    return mergeRaces(races, std::move(page.races), page.cumulative.value_or(false));
}

} // namespace kestrin
