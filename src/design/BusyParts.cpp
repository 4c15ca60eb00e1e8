// Busy parts: a part that waits for work is disabled with the keyboard's place kept. The keyboard
// waits beside it and comes back by the rule when the work ends; a Tab pressed meanwhile moves on
// from the part's place in the Tab order, and the part's own keys do nothing.

#include "design/FocusKeeper.h"

#include "design/InputHolder.h"
#include "design/SectionScreen.h"

#include <QKeyEvent>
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

// The section `widget` stands in, which Tab does not leave while the keyboard waits: its section
// screen, else its window (the sign-in page).
QWidget* busySectionAround(QWidget* widget) {
    for (QWidget* up = widget; up; up = up->parentWidget()) {
        if (up->isWindow() || qobject_cast<SectionScreen*>(up))
            return up;
    }
    return widget->window();
}

QWidget* busyChainStep(QWidget* from, bool next) {
    return next ? from->nextInFocusChain() : from->previousInFocusChain();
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

bool FocusKeeper::keyWhileWaiting(QObject* receiver, const QKeyEvent* key) {
    for (const Kept& each : windows) {
        if (!each.pending || !each.window || !each.parkedOn || receiver != each.parkedOn.data() ||
            each.window->focusWidget() != receiver)
            continue;
        // Shortcuts and the window's own keys go on as ever.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const bool backwards = key->key() == Qt::Key_Backtab ||
                               (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier);
        if (backwards || key->key() == Qt::Key_Tab) {
            tabWhileWaiting(each, !backwards);
            return true;
        }
        // The keys that would act on the part (a second Space, Return, a letter typed) wait with
        // it: nothing acts on them meanwhile. Escape and the rest go on (a sheet still closes).
        const QString text = key->text();
        return key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
               key->key() == Qt::Key_Enter || (!text.isEmpty() && text.front().isPrint());
    }
    return false;
}

void FocusKeeper::tabWhileWaiting(const Kept& kept, bool next) {
    QWidget* window = kept.window;
    // From the place of the control the keyboard waits for in the Tab order; once that is gone,
    // from the part it waits on.
    QWidget* from = kept.waitingFor      ? kept.waitingFor.data()
                    : kept.place.focused ? kept.place.focused.data()
                                         : kept.parkedOn.data();
    if (!window || !from || from->window() != window)
        return;
    // Inside a part over the window that holds its input (a sheet), Tab goes round that part's
    // controls as ever; elsewhere it stays in its section and never passes the window's ends
    // (the ring's start), so neither the window's first control nor its last is reached from
    // outside them. A part that keeps the fallback off (the language picker) is no stop.
    QWidget* holder = inputHolderOver(window);
    const bool round = holder && inside(holder, from);
    QWidget* section = round ? holder : busySectionAround(from);
    for (QWidget* step = busyChainStep(from, next); step && step != from;
         step = busyChainStep(step, next)) {
        if (step == window) {
            if (!round)
                return; // nothing further in the section: the keyboard keeps waiting
            continue;
        }
        // The section's controls: a part over the window (the sheet itself) is none of them.
        const bool inSection =
            round ? step != holder && holder->isAncestorOf(step) : inside(section, step);
        if (inSection && takesTabFocusNow(step) && !fallbackOff(step, window)) {
            step->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            return;
        }
    }
}

} // namespace kestrin
