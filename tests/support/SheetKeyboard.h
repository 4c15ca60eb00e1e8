#pragma once

#include "TestSupport.h"
#include "design/Sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QtTest>

namespace kestrin::test {

// Checks that an open sheet keeps the keyboard, as a user meets it: Tab and Shift+Tab go round
// the sheet's own controls, focus moved to the screen beneath comes back into the sheet, and
// Space, Return and a click meant for `beneath` (a button of the screen under the sheet) do
// nothing. Fails the running test; check QTest::currentTestFailed() after it.
inline void checkSheetKeepsKeyboard(Sheet* sheet, QAbstractButton* beneath) {
    const auto focusInside = [sheet] {
        QWidget* focused = QApplication::focusWidget();
        return focused && sheet->isAncestorOf(focused);
    };
    QVERIFY2(focusInside(), "the sheet does not have the keyboard when it opens");
    for (const auto modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
        QSet<QWidget*> visited;
        for (int step = 0; step < 40; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifier);
            QVERIFY2(focusInside(),
                     qPrintable(QStringLiteral("Tab left the sheet for %1")
                                    .arg(QApplication::focusWidget()
                                             ? QApplication::focusWidget()->objectName()
                                             : QStringLiteral("nothing"))));
            visited.insert(QApplication::focusWidget());
        }
        QVERIFY2(visited.size() > 1, "Tab does not move between the sheet's controls");
    }

    int pressed = 0;
    const auto counter =
        QObject::connect(beneath, &QAbstractButton::pressed, beneath, [&pressed] { ++pressed; });
    beneath->setFocus(Qt::OtherFocusReason);
    QVERIFY2(waitUntil(focusInside), "focus moved beneath the sheet stays there");
    QTest::keyClick(beneath, Qt::Key_Space);
    QTest::keyClick(beneath, Qt::Key_Return);
    QTest::mouseClick(beneath, Qt::LeftButton);
    QObject::disconnect(counter);
    QCOMPARE(pressed, 0);
}

} // namespace kestrin::test
