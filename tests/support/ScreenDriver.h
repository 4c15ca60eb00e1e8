#pragma once

// Drives screens from outside as a user would: finds controls by object name anywhere in the
// window (sheets included), types into fields and clicks buttons.

#include "TestSupport.h"
#include "design/Field.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace kestrin::test {

template <class T = QWidget> T* find(QWidget* screen, const QString& name) {
    auto* found = screen->window()->findChild<T*>(name);
    if (!found && screen->objectName() == name)
        found = qobject_cast<T*>(screen);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// Whether a control is on screen now (it and every ancestor shown).
inline bool shows(QWidget* screen, const QString& name) {
    auto* found = screen->window()->findChild<QWidget*>(name);
    return found && found->isVisibleTo(found->window());
}

// Types text key by key; characters beyond Latin-1 arrive as typed text, as an input method
// delivers them.
inline void typeInto(QWidget* input, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0 && c.unicode() < 0x7f)
            QTest::keyClick(input, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void type(QWidget* screen, const QString& field, const QString& text) {
    typeInto(find<Field>(screen, field)->input(), text);
}

inline void clear(QWidget* screen, const QString& field) {
    auto* input = find<Field>(screen, field)->input();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
}

inline void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

inline void click(QWidget* screen, const QString& button) {
    click(find<QAbstractButton>(screen, button));
}

// Chooses an option with the keyboard, as a user does on a closed picker.
inline void choose(QComboBox* picker, const QString& value) {
    const int target = picker->findData(value);
    if (target < 0)
        qFatal("no option %s", qPrintable(value));
    while (picker->currentIndex() != target)
        QTest::keyClick(picker, picker->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace kestrin::test
