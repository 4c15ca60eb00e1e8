#include "design/FocusTrap.h"

#include "design/FocusOrder.h"

#include <QApplication>
#include <QWidget>

namespace kestrin {

void keepTabWithin(QWidget* holder, const QList<QWidget*>& controls, bool next) {
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QList<QWidget*> stops;
    for (QWidget* control : controls) {
        if (takesTabFocusNow(control))
            stops.append(control);
    }
    if (stops.isEmpty()) {
        if (holder)
            holder->setFocus(reason);
        return;
    }
    // The stop that holds the focus: the focused control itself, or the one it lies inside.
    QWidget* focused = QApplication::focusWidget();
    qsizetype at = stops.indexOf(focused);
    for (qsizetype i = 0; at < 0 && focused && i < stops.size(); ++i) {
        if (stops.at(i)->isAncestorOf(focused))
            at = i;
    }
    const qsizetype count = stops.size();
    QWidget* target = at < 0 ? (next ? stops.first() : stops.last())
                             : stops.at((at + (next ? 1 : count - 1)) % count);
    target->setFocus(reason);
}

} // namespace kestrin
