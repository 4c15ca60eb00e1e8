#pragma once

// Drives screens from outside as a user would: finds controls by object name in the window
// (the open sheet first), types into fields and clicks buttons.

#include "TabRound.h"
#include "TestSupport.h"
#include "design/Field.h"
#include "design/Sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <type_traits>

namespace kestrin::test {

namespace detail {
// Whether deleteLater() was called on the object: Qt marks it in the object's data, which QObject
// keeps protected (a pointer to the member, taken here, reads it on any object).
struct DeletionMark : QObject {
    static bool scheduled(const QObject* object) {
        constexpr auto data = &DeletionMark::d_ptr;
        return (object->*data)->deleteLaterCalled;
    }
};
} // namespace detail

// Whether a widget is still part of its window for a user: neither it nor a parent is about to be
// deleted, and it is not inside a dismissed sheet.
inline bool isLive(const QWidget* widget) {
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (detail::DeletionMark::scheduled(up))
            return false;
        if (const auto* sheet = qobject_cast<const Sheet*>(up); sheet && sheet->isDismissed())
            return false;
    }
    return true;
}

// The live control of that name, or nothing: in the sheet open over the screen's window if it
// has one, else in the whole window (a control beneath the sheet). Among several, one that is on
// screen comes first.
template <class T = QWidget> T* lookup(QWidget* screen, const QString& name) {
    static_assert(std::is_base_of_v<QWidget, T>, "controls are widgets");
    QWidget* window = screen->window();
    QList<QWidget*> scopes;
    if (Sheet* sheet = Sheet::current(window))
        scopes.append(sheet);
    scopes.append(window);
    for (QWidget* scope : scopes) {
        QList<T*> candidates = scope->findChildren<T*>(name);
        if (auto* itself = qobject_cast<T*>(scope); itself && scope->objectName() == name)
            candidates.prepend(itself);
        T* hidden = nullptr;
        for (T* candidate : candidates) {
            if (!isLive(candidate))
                continue;
            if (candidate->isVisibleTo(window))
                return candidate;
            if (!hidden)
                hidden = candidate;
        }
        if (hidden)
            return hidden;
    }
    return nullptr;
}

template <class T = QWidget> T* find(QWidget* screen, const QString& name) {
    T* found = lookup<T>(screen, name);
    if (!found)
        qFatal("no live %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// Whether a control is on screen now (it and every ancestor shown).
inline bool shows(QWidget* screen, const QString& name) {
    auto* found = lookup(screen, name);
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

// Brings the window to the front and waits until it is active, as a click on it does; a window
// that never becomes active ends the test program.
inline void activate(QWidget* window) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, watchdogMs))
        qFatal("the window did not become active");
}

inline void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

inline void click(QWidget* screen, const QString& button) {
    click(find<QAbstractButton>(screen, button));
}

// Puts the keyboard on `control` as Tab does, also where the program had put it already (as a
// window's first control when it opens, the keeper's fallback after a list changed): a value
// control then turns on the arrow keys (design/ArrowKeys.h).
inline void putKeyboardOn(QWidget* control) {
    control->clearFocus();
    control->setFocus(Qt::TabFocusReason);
}

// Chooses an option with the keyboard, as a user does on a closed picker: one that has the
// keyboard turns only where the user put it there, so the user takes it first. One that does not
// turn ends the test program.
inline void choose(QComboBox* picker, const QString& value) {
    const int target = picker->findData(value);
    if (target < 0)
        qFatal("no option %s", qPrintable(value));
    if (picker->hasFocus())
        putKeyboardOn(picker);
    for (int presses = 0; picker->currentIndex() != target; ++presses) {
        if (presses > picker->count())
            qFatal("the picker did not turn to %s", qPrintable(value));
        QTest::keyClick(picker, picker->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
}

// One notch of a mouse wheel (120 away from the user, -120 towards) as the platform sends it: to
// the widget under the pointer at `at` (in `over`'s coordinates), passed on to its parents
// while none takes it, the focus given as the widgets' focus policies ask.
inline void turnWheel(QWidget* over, QPoint at, int angle) {
    QWidget* window = over->window();
    const QPoint inWindow = over->mapTo(window, at);
    QWidget* under = window->childAt(inWindow);
    if (!under)
        under = window;
    const QPointF local = under->mapFrom(window, inWindow);
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
}

// Tabs to the control named `name` once it can be used (shown and enabled), then presses Space
// on it, as a keyboard user does.
inline bool pressByKeys(QWidget* window, const QString& name) {
    if (!waitUntil([&] {
            auto* control = lookup(window, name);
            return control && control->isEnabled() && control->isVisible();
        }))
        return false;
    flushEvents();
    if (!tabToNamed(window, name))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    return true;
}

// Tabs to the field named `name` once it is there, then types `text` into it.
inline bool typeByKeys(QWidget* window, const QString& name, const QString& text) {
    if (!waitUntil([&] { return lookup(window, name); }))
        return false;
    flushEvents();
    if (!tabToNamed(window, name))
        return false;
    QTest::keyClicks(QApplication::focusWidget(), text);
    return true;
}

} // namespace kestrin::test
