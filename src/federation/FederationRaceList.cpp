#include "federation/FederationRaceList.h"

#include "design/FocusKeeping.h"
#include "federation/model/FederationRules.h"
#include "state/AppLanguage.h"

#include <QApplication>

#include <algorithm>
#include <utility>

// The list's races and their cards: which card each race has, and the cards kept, written anew or
// retired when the races change. Where the cards are built and placed is in
// FederationRaceListPlacing.cpp, the keyboard from card to card in FederationRaceListKeyboard.cpp.

namespace kestrin {

FederationRaceList::FederationRaceList(QWidget* parent) : QWidget(parent) {
    // A stop of the keyboard's chain: it hands the focus on to the first card with a link.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    language = AppLanguage::selection().code();
    setAccessibleName(L("Race results"));
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &FederationRaceList::retranslate);
}

void FederationRaceList::retranslate() {
    if (language == AppLanguage::selection().code())
        return;
    language = AppLanguage::selection().code();
    setAccessibleName(L("Race results"));
    // The cards keep their place (and the focus); their texts and heights change.
    for (RaceCard* row : built.values() + spares.values())
        row->retranslate();
    measuredWidth = -1;
    placeRows();
}

bool FederationRaceList::hasLink(const FederationRace& race) const {
    // Addresses repeat from one history page or filter to the next: each is read once.
    const auto found = linkOf.constFind(race.url);
    if (found != linkOf.cend())
        return *found;
    const bool link = officialRaceURL(race.url).has_value();
    linkOf.insert(race.url, link);
    return link;
}

bool FederationRaceList::hasFigures(const FederationRace& race) const {
    // The second line: the time, the FISI figures or the official link.
    return fisi || (race.time && !race.time->isEmpty()) || hasLink(race);
}

FederationRaceList::Slot FederationRaceList::slotAt(int index) const {
    return {identities.at(index), repeats.value(index, 0)};
}

int FederationRaceList::indexOfRow(const QWidget* widget) const {
    while (widget && widget->parentWidget() != this)
        widget = widget->parentWidget();
    const auto* card = dynamic_cast<const RaceCard*>(widget);
    if (!card || built.value(card->slot) != card)
        return -1;
    return indexOfSlot.value(card->slot, -1);
}

void FederationRaceList::setRaces(const QList<FederationRace>& races, bool isFisi,
                                  const QList<size_t>& raceIdentities) {
    // Where the keyboard is, noted before the list changes: the list reaches the race that takes
    // it when its card goes, also one whose card is not built.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const int focusedBefore = indexOfRow(focused);
    std::optional<Slot> focusedSlot;
    QList<Slot> after; // the races that followed the focused one, nearest first
    if (focusedBefore >= 0) {
        focusedSlot = slotAt(focusedBefore);
        for (int i = focusedBefore + 1; i < shown.size() && after.size() < 64; ++i)
            after.append(slotAt(i));
    }

    if (isFisi != fisi) {
        // Cards of the other federation carry other figures: each is written again below.
        fisi = isFisi;
        measured.clear();
        measuredWidth = -1;
    }
    // The list before may be a whole history that no one else holds now: freed off this thread.
    releaseRaces(std::exchange(shown, races));
    if (raceIdentities.size() == shown.size()) {
        identities = raceIdentities;
    } else {
        identities.clear();
        identities.reserve(shown.size());
        for (const auto& race : std::as_const(shown))
            identities.append(federationRaceIdentity(race));
    }
    indexOfSlot.clear();
    indexOfSlot.reserve(shown.size());
    repeats.clear();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The same race twice still gives two cards.
        Slot slot{identities.at(i), 0};
        while (indexOfSlot.contains(slot))
            ++slot.repeat;
        if (slot.repeat > 0)
            repeats.insert(int(i), slot.repeat);
        indexOfSlot.insert(slot, int(i));
    }
    // The first and last races with an official link: the keyboard enters the list there.
    firstLinked = -1;
    lastLinked = -1;
    for (qsizetype i = 0; i < shown.size() && firstLinked < 0; ++i) {
        if (hasLink(shown.at(i)))
            firstLinked = int(i);
    }
    for (qsizetype i = shown.size() - 1; i >= firstLinked && firstLinked >= 0; --i) {
        if (hasLink(shown.at(i))) {
            lastLinked = int(i);
            break;
        }
    }
    // A card whose race is still listed shows what the race shows now, where it stands. Cards of
    // races no longer listed go; an empty list (a history loading again) keeps its cards aside,
    // hidden: the same races coming back take them again instead of building them anew.
    const bool emptied = shown.isEmpty();
    if (!emptied)
        dropSpares(false);
    QList<RaceCard*> leaving;
    for (auto it = built.begin(); it != built.end();) {
        RaceCard* card = it.value();
        const int index = indexOfSlot.value(it.key(), -1);
        if (index >= 0) {
            const QString before = card->content();
            card->fill(shown.at(index), fisi);
            if (card->content() != before)
                measured.remove(it.key());
            ++it;
            continue;
        }
        leaving.append(card);
        it = built.erase(it);
    }
    heights.resize(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        heights[i] = estimatedHeight(int(i));
    // The cards measured before (far fewer than the races) keep their heights.
    for (auto it = measured.cbegin(); it != measured.cend(); ++it) {
        if (const int index = indexOfSlot.value(it.key(), -1); index >= 0)
            heights[index] = it.value();
    }
    recomputeTops();
    chainStale = true; // the cards kept may stand in another order

    // The keyboard was in a card that goes, or on a link its race no longer has (the card took
    // the focus off it): on to the next race with a link, else the one before, as the kit's
    // rule goes, building its card; before the card goes. With none, the kit gives it on.
    QWidget* now = QApplication::focusWidget();
    if (focusedSlot && focused && (now == focused || (!now && focused->isHidden()))) {
        const int stays = indexOfSlot.value(*focusedSlot, -1);
        const bool cardLeaves = std::any_of(leaving.cbegin(), leaving.cend(),
                                            [&](auto* c) { return c->isAncestorOf(focused); });
        if (stays >= 0 && focused->isHidden()) {
            focusNearest(stays + 1, stays - 1);
        } else if (cardLeaves) {
            int place = -1;
            for (qsizetype i = 0; place < 0 && i < after.size(); ++i)
                place = indexOfSlot.value(after.at(i), -1);
            if (place < 0)
                place = int(shown.size());
            focusNearest(place, place - 1);
        }
    }
    QList<QWidget*> gone;
    for (RaceCard* card : std::as_const(leaving)) {
        if (emptied && !card->isAncestorOf(QApplication::focusWidget())) {
            card->hide();
            spares.insert(card->slot, card);
        } else {
            measured.remove(card->slot);
            gone.append(card);
        }
    }
    retireWidgets(gone);
    placeRows();
}

void FederationRaceList::dropSpares(bool all) {
    QList<QWidget*> gone;
    for (auto it = spares.begin(); it != spares.end();) {
        if (!all && indexOfSlot.contains(it.key())) {
            ++it;
            continue;
        }
        measured.remove(it.key());
        gone.append(it.value());
        it = spares.erase(it);
    }
    retireWidgets(gone);
}

QList<Glass*> FederationRaceList::builtRows() const {
    QList<std::pair<int, Glass*>> ordered;
    ordered.reserve(built.size());
    for (auto it = built.cbegin(); it != built.cend(); ++it)
        ordered.append({indexOfSlot.value(it.key()), it.value()});
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Glass*> rows;
    rows.reserve(ordered.size());
    for (const auto& [index, row] : ordered)
        rows.append(row);
    return rows;
}

Glass* FederationRaceList::showRace(const QString& id) {
    const auto found = std::find_if(shown.cbegin(), shown.cend(),
                                    [&id](const FederationRace& race) { return race.id == id; });
    if (found == shown.cend())
        return nullptr;
    return showIndex(int(found - shown.cbegin()));
}

} // namespace kestrin
