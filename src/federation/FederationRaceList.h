#pragma once

#include "federation/model/FederationRecords.h"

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
// every card were there.
class FederationRaceList : public QWidget {
    Q_OBJECT
public:
    explicit FederationRaceList(QWidget* parent = nullptr);

    // The races to list; a card is kept while its race shows the same. `fisi`: the cards carry
    // the race points and "Punti Graduatoria".
    void setRaces(const QList<FederationRace>& races, bool fisi);
    const QList<FederationRace>& races() const { return shown; }

    // The card of a race, brought on screen; none for a race that is not listed.
    Glass* showRace(const QString& id);
    // The cards that exist now, in list order.
    QList<Glass*> builtRows() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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
    QStringList keys;              // what each race shows; a card is kept while this stays
    QList<int> heights;            // measured, or estimated until the card is built
    QList<int> tops;               // where each card begins
    QHash<QString, int> measured;  // heights of cards built at the current width and look
    QHash<QString, Glass*> built;  // the cards that exist, by key
    QHash<QString, Glass*> spares; // hidden cards of the list before it was emptied, by key
    QHash<QString, int> indexOfKey;
    mutable QHash<QString, bool> linkOf; // whether an address is an official page
    int firstLinked = -1;                // the first and last races with an official link
    int lastLinked = -1;
    QString requested; // the card last brought on screen: built wherever it is
    bool fisi = false;
    QString language; // of the cards' texts
    int measuredWidth = -1;
    int estimate[2] = {0, 0}; // the height of a card without and with its line of figures
    bool updateQueued = false;
    bool placing = false;
    QList<QPointer<QAbstractScrollArea>> followed;

    Glass* buildRow(int index);
    // Deletes the cards aside: all of them, or (`unlike`) those no listed race shows the same.
    void dropSpares(bool unlike);
    void retranslate();
    bool hasLink(const FederationRace& race) const;
    bool hasFigures(const FederationRace& race) const;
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
    int indexOfRow(const QWidget* row) const;
    // The first focusable control of a card, or its last.
    static QWidget* focusTarget(QWidget* row, bool first);
    void focusRow(int index, bool next);
};

// What a race card shows, as one text: a card is kept while this stays the same.
QString federationRaceKey(const FederationRace& race);

} // namespace kestrin
