#pragma once

#include <functional>

class QWidget;

namespace kestrin {

// Puts the Tab order of the controls under `root` in the order the screen lays them out (the
// widget tree, top to bottom), right after the last control before `root`. A part made when its
// data arrives joins the window's focus chain at its end; this puts it back in its place. A
// control for which `keepsItsOrder` holds (a list that orders its own rows) is placed as one
// block, its focus children after it as it gave them. Parts already in place are left as they
// are: the screens order their focus after every change, and most changes move nothing.
void orderFocus(QWidget* root, const std::function<bool(const QWidget*)>& keepsItsOrder = {});

} // namespace kestrin
