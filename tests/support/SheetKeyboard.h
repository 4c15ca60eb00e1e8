#pragma once

#include "TestSupport.h"
#include "design/Sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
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

// Checks that an open sheet waits whole while its work runs, as a user meets it by keys: Tab and
// Shift+Tab find no field to type into and no "Cancel" (the keyboard stays beside the part it
// waits for), letters type nothing, and neither Space, Return nor Escape closes the sheet. Fails
// the running test; check QTest::currentTestFailed() after it.
inline void checkSheetWaits(Sheet* sheet) {
    const QPointer<Sheet> open(sheet);
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_X, Qt::NoModifier},
        {Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Y, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        const QString pressed = QKeySequence(QKeyCombination(modifiers, key)).toString();
        QVERIFY2(open && !open->isDismissed(), qPrintable(pressed + QStringLiteral(" closed it")));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused && open->isAncestorOf(focused),
                 qPrintable(pressed + QStringLiteral(" took the keyboard out of the sheet")));
        QVERIFY2(!qobject_cast<QLineEdit*>(focused) && !qobject_cast<QAbstractButton*>(focused) &&
                     !qobject_cast<QPlainTextEdit*>(focused),
                 qPrintable(pressed + QStringLiteral(" reached a ") +
                            QString::fromLatin1(focused->metaObject()->className()) + u' ' +
                            focused->objectName()));
    }
}

} // namespace kestrin::test
