#pragma once

#include <Qt>

class QWidget;

namespace kestrin {

// The arrow keys over the page, one rule for every control of the application (the kit's and
// Qt's stock ones alike), as the wheel's is in PageWheel.h.
//
// Up, Down, Left and Right never carry the keyboard from one control to another: Qt's buttons
// would walk it on like Tab (onto the language picker, which the next Down switches). On a
// button they go on to what holds it: the page's scroll area scrolls as in a document, a list
// that moves within its rows does so (`arrowsMoveWithin()`, the navigation menu).
//
// A value control (a picker, a date, a time, a slider, the segments of a group) turns on its
// keys (the arrows, Page Up and Down, and Home and End of a picker) only where the user put the
// keyboard on it: by Tab or Shift+Tab (as Qt gives the focus for them, a sheet opening on its
// first field too, but not Qt handing on the keyboard of a control being disabled or hidden), a
// click, opening its list or calendar, or typing into it; the keyboard given back to it (a sheet
// closed, a busy wait over) or to the same control of the same item made anew (its object name,
// kind and `setFocusItem` item) stays the user's. Where the program put the keyboard on another
// (a rebuilt screen, a menu choice landing on a picker), those keys go on to the page as on a
// button, until the user takes it. A text's cursor keys (Left, Right, Home, End in a date or a
// time) move the cursor as ever, and an open list moves within itself. A key sent straight to a
// control that does not have the keyboard (as `QTest::keyClick()` on a widget does) acts on it as
// ever: no keyboard was put anywhere.

// Starts the rule, once; it also starts with the application's event loop. The kit's buttons and
// value controls call it as they are made, so that it holds before that loop first runs.
void keepArrowKeysInPlace();

// The arrows along `list` (Up and Down for rows under each other, Left and Right for rows side
// by side, as the writing runs) on a button inside it move the keyboard to the control before or
// after it in the list where Tab stops (never to a value control), and stop at the list's ends:
// the navigation menu's rows, the section switcher's tabs.
void arrowsMoveWithin(QWidget* list, Qt::Orientation along = Qt::Vertical);

} // namespace kestrin
