#include "federation/FederationRaceList.h"

#include "design/FocusOrder.h"

#include <QApplication>
#include <QFocusEvent>

#include <algorithm>

// The keyboard goes from card to card as if every card were built: Tab enters the list at its
// first race with a link and moves on race by race, building the card it comes to; when the card
// holding the focus goes, the focus goes to the next race with a link, else the one before (the
// kit's rule, over races whose cards may not be built).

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

void FederationRaceList::focusNearest(int next, int previous) {
    for (int i = std::max(next, 0); i < shown.size(); ++i) {
        if (hasLink(shown.at(i))) {
            focusRow(i, true, Qt::OtherFocusReason);
            return;
        }
    }
    for (int i = std::min(previous, int(shown.size()) - 1); i >= 0; --i) {
        if (hasLink(shown.at(i))) {
            focusRow(i, true, Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace kestrin
