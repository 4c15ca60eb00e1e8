#pragma once

#include <functional>

class QWidget;

namespace kestrin {

// Puts the Tab order of the controls under `root` in the order the screen lays them out (the
// widget tree, top to bottom), right after the last control before `root`'s place in the chain
// (where the chain meets `root` or one of its controls first). A part made when its data arrives
// joins the window's focus chain at its end; this puts it back in its place. A control for which
// `keepsItsOrder` holds (a list that orders its own rows) is placed as one block, its focus
// children after it as it gave them; so is a part for which it holds that takes no focus itself
// (an embedded screen that orders its own controls), its controls in the order they have. Parts
// already in place are left as they are: the screens order their focus after every change, and
// most changes move nothing.
void orderFocus(QWidget* root, const std::function<bool(const QWidget*)>& keepsItsOrder = {});

// Whether Tab stops on `widget` itself: a control inside a window, with Tab focus, that hands
// its focus to no other.
bool takesTabFocus(const QWidget* widget);

} // namespace kestrin
