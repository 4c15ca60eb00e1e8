// Busy parts: a part that waits for work is disabled with the keyboard's place kept. The keyboard
// waits beside it and comes back by the rule when the work ends.

#include "design/FocusKeeper.h"

#include <QWidget>

namespace kestrin {

using namespace keeping;

namespace {

bool partIsBusy(const QWidget* part) {
    const Marks* marks = marksOf(part);
    return marks && marks->busy;
}

// Marks `part` busy or done; once done it is enabled as `usable` says.
void changePartBusy(QWidget* part, bool busy, bool usable) {
    keepKeyboardFocus();
    marksFor(part).busy = busy;
    if (busy) {
        FocusKeeper::instance().busyChanged(part, true);
        part->setEnabled(false);
    } else {
        part->setEnabled(usable);
        FocusKeeper::instance().busyChanged(part, false);
    }
}

} // namespace

void setPartBusy(QWidget* part, bool busy) {
    if (part && partIsBusy(part) != busy)
        changePartBusy(part, busy, true);
}

void setPartBusy(QWidget* part, bool busy, bool usable) {
    if (!part)
        return;
    if (partIsBusy(part) != busy)
        changePartBusy(part, busy, usable);
    else if (!busy)
        part->setEnabled(usable);
}

void FocusKeeper::busyChanged(QWidget* part, bool busy) {
    QWidget* window = part->window();
    Kept& kept = keptFor(window);
    if (busy) {
        QWidget* focused = window->focusWidget();
        if (inside(part, focused) && focused != kept.parkedOn) {
            kept.place = FocusPlace::of(window);
            kept.pending = true;
            // Before the part is disabled: Qt would hand the keyboard on.
            park(window, part->parentWidget() ? part->parentWidget() : window, focused);
            watch();
        }
    } else if (kept.pending) {
        check(window);
    }
}

void FocusKeeper::park(QWidget* window, QWidget* beside, QWidget* waitFor) {
    QWidget* holder = beside;
    while (holder && holder != window && (!holder->isEnabled() || !holder->isVisible()))
        holder = holder->parentWidget();
    if (!holder)
        return;
    Kept& kept = keptFor(window);
    kept.parkedOn = holder;
    kept.waitingFor = waitFor;
    if (window->focusWidget() == holder)
        return;
    moving = true;
    holder->setFocus(Qt::OtherFocusReason);
    moving = false;
}

} // namespace kestrin
