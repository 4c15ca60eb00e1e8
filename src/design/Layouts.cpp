#include "design/Layouts.h"

#include "design/FocusKeeping.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QObject>
#include <QWidget>

#include <algorithm>

namespace kestrin {

namespace {

void takeLayoutItems(QLayout* layout, QList<QWidget*>& widgets) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widgets.append(widget);
        } else if (QLayout* inner = item->layout()) {
            takeLayoutItems(inner, widgets);
        }
        delete item;
    }
}

} // namespace

void clearLayout(QLayout* layout) {
    if (!layout)
        return;
    // Taken out of the layout first, so that the layout does not look for each among its items.
    QList<QWidget*> rows;
    takeLayoutItems(layout, rows);
    // The rows leave the window together: one walk of its focus chain for all of them.
    retireWidgets(rows);
}

void setLayoutOrder(QLayout* layout, const QList<QWidget*>& order) {
    if (!layout)
        return;
    // Taken from the end, so that nothing moves in the layout's own list.
    QHash<QWidget*, QLayoutItem*> items;
    items.reserve(layout->count());
    QList<QLayoutItem*> others;
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(layout->count() - 1);
        if (QWidget* widget = item->widget())
            items.insert(widget, item);
        else
            others.append(item);
    }
    for (QWidget* widget : order) {
        if (QLayoutItem* item = items.take(widget))
            layout->addItem(item);
        else
            layout->addWidget(widget);
    }
    qDeleteAll(items);
    qDeleteAll(others);
}

void stackInOrder(const QList<QWidget*>& order) {
    if (order.isEmpty())
        return;
    const QObjectList& siblings = order.first()->parentWidget()->children();
    QHash<const QObject*, qsizetype> place;
    place.reserve(siblings.size());
    for (qsizetype i = 0; i < siblings.size(); ++i)
        place.insert(siblings.at(i), i);
    const qsizetype count = order.size();
    QList<qsizetype> at(count);
    for (qsizetype i = 0; i < count; ++i)
        at[i] = place.value(order.at(i));
    // The longest increasing run of places: `ends[k]` is the row that ends the best run of k + 1
    // rows found so far, `before` links each row to the one before it in its run.
    QList<qsizetype> ends;
    QList<qsizetype> before(count, -1);
    for (qsizetype i = 0; i < count; ++i) {
        const auto slot =
            std::lower_bound(ends.begin(), ends.end(), at.at(i),
                             [&at](qsizetype end, qsizetype value) { return at.at(end) < value; });
        if (slot != ends.begin())
            before[i] = *(slot - 1);
        if (slot == ends.end())
            ends.append(i);
        else
            *slot = i;
    }
    QList<bool> stays(count, false);
    for (qsizetype i = ends.isEmpty() ? -1 : ends.last(); i >= 0; i = before.at(i))
        stays[i] = true;
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (stays.at(i))
            continue;
        if (i + 1 < count)
            order.at(i)->stackUnder(order.at(i + 1));
        else
            order.at(i)->raise();
    }
}

} // namespace kestrin
