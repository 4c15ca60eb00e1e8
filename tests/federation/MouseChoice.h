#pragma once

// Choosing in a picker with the mouse, as a user does: open its list, click the option. The
// choice arrives inside the list's own mouse release, so a screen that frees the picker in its
// answer is caught (under AddressSanitizer).

#include "TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace kestrin::test {

inline bool chooseWithMouse(QComboBox* picker, const QString& value) {
    const int index = picker->findData(value);
    if (index < 0)
        return false;
    picker->showPopup();
    QAbstractItemView* list = picker->view();
    if (!waitUntil([list] { return list->isVisible(); }, 30000))
        return false;
    const QModelIndex option =
        list->model()->index(index, picker->modelColumn(), list->rootIndex());
    list->scrollTo(option);
    const QPoint at = list->visualRect(option).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    return waitUntil([list] { return !list->isVisible(); }, 30000);
}

} // namespace kestrin::test
