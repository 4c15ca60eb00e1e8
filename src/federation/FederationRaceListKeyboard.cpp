#include "federation/FederationRaceList.h"

#include "design/FocusOrder.h"

#include <QApplication>
#include <QFocusEvent>

// The keyboard goes from card to card as if every card were built: Tab enters the list at its
// first race with a link and moves on race by race, building the card it comes to; when the card
// holding the focus goes, the focus goes to the nearest race with a link.

namespace kestrin {

void FederationRaceList::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::BacktabFocusReason) {
        // Leaving the list backwards: on to what comes before it.
        QWidget::focusNextPrevChild(false);
        return;
    }
    if (firstLinked >= 0)
        focusRow(firstLinked, true, Qt::TabFocusReason);
    else
        QWidget::focusNextPrevChild(true);
}

bool FederationRaceList::focusNextPrevChild(bool next) {
    // While the list takes new races a hidden link keeps the focus: setRaces hands it on.
    if (relisting)
        return true;
    QWidget* current = QApplication::focusWidget();
    const int index = indexOfRow(current);
    if (index >= 0) {
        // Within a card first, then the card of the next race with a link, built if need be.
        Glass* row = built.value(slotAt(index));
        QWidget* edge = focusTarget(row, !next);
        if (edge == current) {
            for (int i = index + (next ? 1 : -1); i >= 0 && i < shown.size(); i += next ? 1 : -1) {
                if (hasLink(shown.at(i))) {
                    focusRow(i, next, Qt::TabFocusReason);
                    return true;
                }
            }
        }
    }
    return QWidget::focusNextPrevChild(next);
}

QWidget* FederationRaceList::focusTarget(QWidget* row, bool first) {
    QList<QWidget*> controls;
    for (auto* control : row->findChildren<QWidget*>()) {
        if (takesTabFocusNow(control))
            controls.append(control);
    }
    if (controls.isEmpty())
        return nullptr;
    return first ? controls.first() : controls.last();
}

void FederationRaceList::focusRow(int index, bool next, Qt::FocusReason reason) {
    Glass* row = showIndex(index);
    if (!row)
        return;
    if (QWidget* target = focusTarget(row, next)) {
        target->setFocus(reason == Qt::TabFocusReason && !next ? Qt::BacktabFocusReason : reason);
        // Cards far from the new one go later: the control that had the focus may be inside
        // its own key press now.
        queuePlacing();
    }
}

void FederationRaceList::focusNearest(int index, bool stays) {
    const bool keyboard = window()->testAttribute(Qt::WA_KeyboardFocusChange);
    // The race itself has no link now (or is gone, and `index` is where the race after it
    // stands): its neighbours one by one outwards, the one after it first.
    const auto candidate = [index, stays](int step) {
        if (stays)
            return step % 2 == 0 ? index + 1 + step / 2 : index - 1 - step / 2;
        return step % 2 == 0 ? index + step / 2 : index - 1 - step / 2;
    };
    for (int step = 0; step <= 2 * shown.size() + 1; ++step) {
        const int i = candidate(step);
        if (i >= 0 && i < shown.size() && hasLink(shown.at(i))) {
            focusRow(i, true, Qt::OtherFocusReason);
            // Given on by the list, not moved by the user: the ring shows as it did.
            window()->setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
            return;
        }
    }
    // No race with a link is left: on past the list, as the keyboard would go.
    QWidget* next = nextInFocusChain();
    while (next && next != this && (isAncestorOf(next) || !takesTabFocusNow(next)))
        next = next->nextInFocusChain();
    if (next && next != this)
        next->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    window()->setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
}

} // namespace kestrin
