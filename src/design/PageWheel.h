#pragma once

class QPointF;
class QWheelEvent;
class QWidget;

namespace kestrin {

// The mouse wheel scrolls the page. A value control (a picker, a date, a time, a slider) never
// turns on it, with the focus or without: the pointer rests over one while the user scrolls past
// it, and the focus says nothing of what the user means (it stays on a picker after a choice made
// with the mouse, and lands on one when a screen is rebuilt). Its value changes by a click, by
// keys or through assistive technologies; an open list scrolls as before.

// The wheel over `control` goes on to what lies under it: its parents, up to the scroll area of
// its page; nor does the wheel give it the focus. Every value control calls this once when it
// is made, after its focus policy is set (the kit's own do).
void leaveWheelToPage(QWidget* control);

// A part laid over the page (the language picker in the window's corner) hands a wheel that
// reaches it to what lies beneath it in its parent, as if it were not there.
void passWheelBeneath(QWidget* overlay);

// Hands `wheel` to `target` at `position` (in its coordinates) and on to its parents until one
// takes it, as Qt carries a wheel the platform sends: for a part that gives the wheel over it to
// a page it does not hold (the window's band under its screens).
void passWheelTo(QWidget* target, const QPointF& position, const QWheelEvent& wheel);

} // namespace kestrin
