#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace kestrin {

// The one rule for where Tab stops, and the one way the screens put their controls in the Tab
// order. Nothing outside the kit asks a widget's focus policy or calls setTabOrder.

// Whether Tab stops on `widget` itself: a control inside a window, with Tab focus, that hands
// its focus to no other.
bool takesTabFocus(const QWidget* widget);

// Whether Tab stops on `part` or on a control inside it (a form's row with a field, not a note).
bool holdsTabStop(const QWidget* part);

// Whether Tab can stop on `widget` now: it takes Tab focus, is enabled and is not hidden inside
// its window.
bool takesTabFocusNow(const QWidget* widget);

// The first control under `part` where Tab can stop now (takesTabFocusNow), in the window's Tab
// order, leaving out a part that keeps the keyboard's fallback off (the language picker) and a
// control that commits at once (markCommitsAtOnce: one Space there would send a change the user
// did not aim at); none when `part` holds no such control. Where the keyboard enters a part that
// opens for it: the section chosen in the navigation menu.
QWidget* firstTabStopIn(const QWidget* part);

// Puts the Tab order of the controls under `root` in the order the screen lays them out (the
// widget tree, top to bottom), right after the last control before `root`'s place in the chain
// (where the chain meets `root` or one of its controls first). A part made when its data arrives
// joins the window's focus chain at its end; this puts it back in its place. A control for which
// `keepsItsOrder` holds (a list that orders its own rows) is placed as one block, its focus
// children after it as it gave them; so is a part for which it holds that takes no focus itself
// (an embedded screen that orders its own controls), its controls in the order they have. Parts
// already in place are left as they are: the screens order their focus after every change, and
// most changes move nothing. The work is linear in the controls of the window.
void orderFocus(QWidget* root, const std::function<bool(const QWidget*)>& keepsItsOrder = {});

// Puts `controls` (of one window) in the Tab order one after the other, in the order given,
// starting where the first of them stands: for a part whose eye order is not its tree order (a
// form whose buttons float over it, a menu drawn in layers). Controls that do not take Tab focus
// are skipped, and so are those of another window than the first's (a picker's open list); the
// rest of the chain keeps its order.
void orderFocusAs(const QList<QWidget*>& controls);

} // namespace kestrin
