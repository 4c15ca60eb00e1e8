#pragma once

class QLayout;

namespace kestrin {

// Empties `layout` for new rows: every item is taken out (nested layouts too), and the widgets
// are retired together (`retireWidgets()`: the focus taken off them, hidden and out of their
// window at once, in one step), so that nothing in the screen finds, focuses or paints the old
// rows any more, and deleted later from the event loop. So a row's own button may clear the list
// it is in, and a screen may rebuild from inside a signal of the old rows. It costs the rows, not
// their square.
//
//   clearLayout(rowsColumn);
//   for (const auto& each : items)
//       rowsColumn->addWidget(makeRow(each));
void clearLayout(QLayout* layout);

} // namespace kestrin
