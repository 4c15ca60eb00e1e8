#pragma once

#include <QList>

class QLayout;
class QWidget;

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

// Puts the items of `layout` in the order of `order` in one pass: each widget keeps its item (its
// alignment and stretch), a widget without one gets one, and the items of the widgets left out
// (and those that hold no widget) are deleted, the widgets themselves staying where they are in
// the tree. Moving the items one by one would search the layout for each: this costs the items.
void setLayoutOrder(QLayout* layout, const QList<QWidget*>& order);
template <class Widget> void setLayoutOrder(QLayout* layout, const QList<Widget*>& order) {
    setLayoutOrder(layout, QList<QWidget*>(order.cbegin(), order.cend()));
}

// Puts `order` (children of one parent) in that order among their siblings, the order the Tab
// order follows: the longest run already in order stays where it is, and only the others move
// (a row made or moved), each just before its successor. Costs the rows, not their square.
void stackInOrder(const QList<QWidget*>& order);
template <class Widget> void stackInOrder(const QList<Widget*>& order) {
    stackInOrder(QList<QWidget*>(order.cbegin(), order.cend()));
}

} // namespace kestrin
