#pragma once

class QAbstractButton;
class QWidget;

namespace kestrin {

// The kit's accessibility for buttons. Every button, the kit's and Qt's own, is read and pressed
// through assistive technologies as Qt reads and presses it (role, name, checked state, Press
// and Toggle), with two differences:
// - a button beneath an open sheet refuses every action, as it refuses clicks and keys;
// - a button marked expandable (a disclosure's header) reads as a button that is expanded while
//   checked and collapsed otherwise.
// Every other control keeps the interface Qt gives it, behind a guard: beneath an open sheet it
// refuses every action, every text or value set (typed in through the interface, replaced,
// deleted) and every move of its cursor or selection, and reads as before.
// Installed once the application object exists; applyTheme, every sheet and every kit control's
// constructor install it too, since Qt keeps the interface it made first for a widget (one made
// before this is installed would take an accessible Press beneath a sheet). An accessible
// interface of your own for a control checks Sheet::blocks() before it acts.
void installAccessibleControls();

// A button whose interface comes from a factory of its own: the kit's interface leaves it alone
// (which factory Qt asks first depends on the order they were installed in).
void keepOwnAccessible(QWidget* button);

// Marks a checkable button as the header of a section that opens and closes.
void markExpandable(QAbstractButton* button);

} // namespace kestrin
