#pragma once

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace kestrin {

// The order of lists of people: by name ascending as a person reads them in the user's language,
// case-insensitive, runs of digits by value ("Athlete 2" before "Athlete 10").
class NameOrder {
public:
    explicit NameOrder(const QLocale& locale = QLocale());

    int compare(const QString& a, const QString& b) const { return collator.compare(a, b); }
    bool operator()(const QString& a, const QString& b) const { return compare(a, b) < 0; }

private:
    QCollator collator;
};

// Sorts `list` by the name that `name` gives of each element; equal names keep their order.
template <typename T, typename NameOf> void sortByName(QList<T>& list, NameOf name) {
    const NameOrder order;
    std::stable_sort(list.begin(), list.end(),
                     [&](const T& a, const T& b) { return order(name(a), name(b)); });
}

} // namespace kestrin
