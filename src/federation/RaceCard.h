#pragma once

#include "design/Glass.h"
#include "federation/model/FederationRecords.h"

#include <QUrl>

#include <optional>

class QLabel;

namespace kestrin {

class TextLink;

// What a race card shows, as one text: a card takes new texts only when this changed.
QString federationRaceKey(const FederationRace& race);
// The name of a race's official link in the interface language: the links of all races read
// alike, so the name says which race each opens ("Official result: venue, date, discipline").
QString officialResultName(const FederationRace& race);

// Which card of a race list a race has: its id, date and discipline (as one hash), and which
// occurrence of that race in the list it is.
struct RaceSlot {
    size_t race = 0;
    int repeat = 0;
    bool operator==(const RaceSlot&) const = default;
    friend size_t qHash(const RaceSlot& slot, size_t seed = 0) {
        return qHashMulti(seed, slot.race, slot.repeat);
    }
};

// One race: where and when, the placing as published, and its figures and official page. Every
// part exists from the start and shows what the race has, so that a newer result of the same
// race is written into the card where it stands.
class RaceCard : public Glass {
public:
    // The place of the card in its list.
    RaceSlot slot;

    explicit RaceCard(QWidget* parent);

    const QString& content() const { return shownContent; }

    // Shows `race` (another result of the same race, or a race after a reload); nothing changes
    // when the card shows it already.
    void fill(const FederationRace& race, bool fisi);
    // The texts in the interface language of now.
    void retranslate();

    TextLink* officialLink() const { return link; }

private:
    QLabel* venue;
    QLabel* detail;
    QLabel* placing;
    QLabel* time = nullptr;
    QLabel* racePoints = nullptr;
    QLabel* rankingPoints = nullptr;
    TextLink* link;
    FederationRace shown;
    std::optional<QUrl> address;
    QString shownContent;
};

} // namespace kestrin
