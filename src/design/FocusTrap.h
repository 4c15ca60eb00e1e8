#pragma once

#include <QList>

class QWidget;

namespace kestrin {

// The one Tab trap: a part laid over the window that keeps the keyboard while it is open (a
// sheet, the navigation menu) hands Tab and Shift+Tab here from its focusNextPrevChild and
// returns true. The focus goes round those of `controls` where Tab can stop now
// (takesTabFocusNow), in the order given: from the one that holds it to the next (the previous
// for Shift+Tab), from the last back to the first; from anywhere else to the first (the last).
// When none can take it, `holder` does.
void keepTabWithin(QWidget* holder, const QList<QWidget*>& controls, bool next);

} // namespace kestrin
