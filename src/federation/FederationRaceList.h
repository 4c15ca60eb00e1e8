#pragma once

#include "federation/RaceCard.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

namespace kestrin {

class Glass;

// The race rows of the results screen, one glass card per race, newest first. A history holds
// thousands of races, so only the cards on screen (and a screen's height around them) exist as
// widgets; the others take their place by an estimate of their height until they come near.
// The list follows the scroll areas it sits in and moves the keyboard from card to card as if
// every card were there. A card whose race changes (a new placing) takes the new texts in place,
// so the focus in it stays. Each card is the item of its race for the kit's keeper of the
// keyboard; on top of it, when a card holding the focus must go (its race left the list, or its
// link did), the list gives the focus to the next race with a link, else the one before, also
// where that race's card is not built yet.
class FederationRaceList : public QWidget {
    Q_OBJECT
public:
    explicit FederationRaceList(QWidget* parent = nullptr);

    // The races to list; a card stays with its race (same id, date and discipline) and shows
    // what the race shows now. `fisi`: the cards carry the race points and "Punti Graduatoria".
    // `identities`, when given, are the races' federationRaceIdentity in order (as the history's
    // index has them), so that the races themselves need not be read again.
    void setRaces(const QList<FederationRace>& races, bool fisi,
                  const QList<size_t>& identities = {});
    const QList<FederationRace>& races() const { return shown; }

    // The card of a race, brought on screen; none for a race that is not listed.
    Glass* showRace(const QString& id);
    // The cards that exist now, in list order.
    QList<Glass*> builtRows() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Which card a race has: its id, date and discipline, and which occurrence of that race in
    // the list it is.
    using Slot = RaceSlot;

Q_SIGNALS:
    // The height every card takes together changed.
    void contentHeightChanged(int height);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QList<FederationRace> shown;
    QList<size_t> identities;            // of the races shown, in their order
    QHash<Slot, int> indexOfSlot;        // where each race is listed
    QHash<int, int> repeats;             // the occurrence of a race listed more than once, by index
    QList<int> heights;                  // measured, or estimated until the card is built
    QList<int> tops;                     // where each card begins
    QHash<Slot, int> measured;           // heights of cards built at the current width and look
    QHash<Slot, RaceCard*> built;        // the cards that exist, by slot
    QHash<Slot, RaceCard*> spares;       // hidden cards of the list before it was emptied, by slot
    mutable QHash<QString, bool> linkOf; // whether an address is an official page
    int firstLinked = -1;                // the first and last races with an official link
    int lastLinked = -1;
    std::optional<Slot> requested; // the card last brought on screen: built wherever it is
    bool fisi = false;
    QString language; // of the cards' texts
    int measuredWidth = -1;
    int estimate[2] = {0, 0}; // the height of a card without and with its line of figures
    bool updateQueued = false;
    bool placing = false;
    bool chainStale = false; // cards were built, taken back or listed anew: Tab order them again
    QList<QPointer<QAbstractScrollArea>> followed;

    // The races and their cards (FederationRaceList.cpp).
    Slot slotAt(int index) const;
    int indexOfRow(const QWidget* row) const;
    // Retires the cards aside that no listed race has (all of them: `all`).
    void dropSpares(bool all);
    void retranslate();
    bool hasLink(const FederationRace& race) const;
    bool hasFigures(const FederationRace& race) const;

    // The cards near the visible part (FederationRaceListPlacing.cpp).
    RaceCard* buildRow(int index);
    int estimatedHeight(int index) const;
    void measureEstimates();
    void recomputeTops();
    // Builds the cards near the visible part, drops the far ones and places them all.
    void placeRows();
    void queuePlacing();
    void followScrollAreas();
    // The visible part and the cards' margin around it; `known` tells whether the visible part
    // is known or only the first screen is assumed.
    QRect visibleBand(bool* known = nullptr) const;
    int indexAt(int y) const;
    // The card at a place of the list, built and brought on screen.
    Glass* showIndex(int index);

    // The keyboard from card to card (FederationRaceListKeyboard.cpp).
    // The first control of a card that Tab can stop on now, or its last.
    static QWidget* focusTarget(QWidget* row, bool first);
    void focusRow(int index, bool next, Qt::FocusReason reason);
    // Gives the focus to the first race with a link from `next` on, else to the nearest one from
    // `previous` back, building its card; with none, leaves the focus where it is.
    void focusNearest(int next, int previous);
};

} // namespace kestrin
