#pragma once

class QWidget;

namespace kestrin {

// Puts the Tab order of the controls under `root` in the order the screen lays them out (the
// widget tree, top to bottom), right after the last control before `root`. A part made when its
// data arrives (the points panel when the points come, a chart made for another discipline, the
// rows of an answer) joins the window's chain at its end; this puts it back in its place. A race
// list keeps its own order of cards and is placed as one block. Parts already in place are left
// as they are, so calling it after every change costs little.
void orderFederationFocus(QWidget* root);

} // namespace kestrin
