#pragma once

#include "design/FocusOrder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace kestrin {

// The one way the screens keep the keyboard across a rebuild and retire a part: the focus is
// taken off a part before it goes, and given back to the same place, or the nearest that still
// stands, once the new part is built.

// Hides `part`, taking the focus off first when it is inside: hiding the focused control would
// hand the focus to whatever follows it in the window, which the part's owner then could not
// tell from a user's move.
void hideWithoutHandingFocus(QWidget* part);

// Takes `widget` out of the screen at once (hidden, the focus taken off it first, without a
// parent) and deletes it once the event loop runs again. A control may so replace the part it sits
// in from inside its own signal, and nothing that searches the screen finds the old part meanwhile.
void retireWidget(QWidget* widget);

// Where the keyboard focus is inside a part of the screen, noted as the way to the focused
// control: at each step the child's object name (its class name when it has none) and its
// position among the siblings of that name. After the part was built anew, restore() gives the
// focus to the control at the same place.
class FocusPlace {
public:
    // The place of the focus inside `root`; empty when the focus is elsewhere.
    static FocusPlace of(const QWidget* root);

    bool isEmpty() const { return steps.isEmpty(); }
    // The control that had the focus, while it exists.
    QWidget* control() const { return focused; }

    // Gives the focus back when it was lost (no control has it, or Qt handed it on from the
    // noted control as that was disabled): to the control at the same place under `root`, else
    // to the first control of the nearest part on the way that still stands (the one nearest
    // rule of the screens). Nothing happens while the focus is outside `root` and its window (a
    // sheet took it), when the noted control still has it, or when it was moved on purpose to
    // another control under `root` that still stands (shown and enabled). The focus ring shows
    // as it did before.
    void restore(QWidget* root) const;

private:
    QList<std::pair<QString, int>> steps;
    QPointer<QWidget> focused;
    bool keyboard = false;
};

// Builds the content of `owner` anew: `old` is retired, `build` makes the new content (and puts
// it into `owner`'s layout), then the focus goes back to the control at the same place and the
// new controls take their place in the tab order. Returns what `build` made.
QWidget* replaceContent(QWidget* owner, QWidget* old, const std::function<QWidget*()>& build);

} // namespace kestrin
