#pragma once

// Helpers of the calendar's tests: lookups confined to the part of a window a test addresses,
// and the keyboard's walk through a screen.

#include "ScreenDriver.h"
#include "TestSupport.h"
#include "design/CaptionedControl.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QTest>
#include <QWidget>

#include <functional>

namespace kestrin::test {

// The calendar's tests wait for the state they need, with watchdogs that a machine busy with
// other builds does not reach.
inline constexpr int calendarWatchdogMs = 60000;

inline bool eventually(const std::function<bool()>& condition) {
    return waitUntil(condition, calendarWatchdogMs);
}

template <class T> T finish(QCoro::Task<T> task) {
    return await(std::move(task), calendarWatchdogMs);
}

template <class T> std::exception_ptr failing(QCoro::Task<T> task) {
    return failureOf(std::move(task), calendarWatchdogMs);
}

// The one live, shown widget named `name` inside `scope` (a sheet, a card, a screen), never one
// of another part of the window nor one on its way out. Fails the test when there is none or
// more than one.
template <class T = QWidget> T* within(QWidget* scope, const QString& name) {
    T* found = nullptr;
    int count = 0;
    for (auto* candidate : scope->findChildren<T*>(name)) {
        if (!candidate->isVisibleTo(scope))
            continue;
        found = candidate;
        ++count;
    }
    if (count != 1)
        qFatal("%d shown %s named %s in %s", count, T::staticMetaObject.className(),
               qPrintable(name), qPrintable(scope->objectName()));
    return found;
}

// Lays out what waits to be laid out (the posted layout requests), as the event loop does
// before it paints: controls just made get their places.
inline void layOut() {
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Typing into, clearing and clicking a control found `within` a scope.
inline void typeWithin(QWidget* scope, const QString& field, const QString& text) {
    typeInto(within<Field>(scope, field)->input(), text);
}

inline void clearWithin(QWidget* scope, const QString& field) {
    auto* input = within<Field>(scope, field)->input();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
}

inline void clickWithin(QWidget* scope, const QString& button) {
    click(within<QAbstractButton>(scope, button));
}

// The texts shown inside `scope` (labels, buttons, fields, pickers, notices, accessible names)
// that are English source texts with another translation in `language`: what a language switch
// left behind. Composed texts are split at " · ".
inline QStringList untranslated(QWidget* scope, const QString& language) {
    const Catalog& catalog = AppLanguage::catalog();
    QStringList found;
    const auto check = [&](QString text) {
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        for (const QString& piece : text.split(QStringLiteral(" · "))) {
            const QString key = catalogKey(piece);
            const auto entry = catalog.constFind(key);
            if (key.isEmpty() || entry == catalog.cend())
                continue;
            const QString translated = entry->value(language);
            if (!translated.isEmpty() && translated != key && !found.contains(key))
                found.append(key);
        }
    };
    for (auto* widget : scope->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(scope))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            check(label->text());
        if (auto* button = qobject_cast<LiquidButton*>(widget))
            check(button->label());
        else if (auto* other = qobject_cast<QAbstractButton*>(widget))
            check(other->text());
        if (auto* field = qobject_cast<Field*>(widget))
            check(field->label());
        if (auto* captioned = qobject_cast<CaptionedControl*>(widget))
            check(captioned->caption());
        if (auto* notice = qobject_cast<Notice*>(widget))
            check(notice->text());
        if (auto* picker = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < picker->count(); ++i)
                check(picker->itemText(i));
        }
        check(widget->accessibleName());
        check(widget->toolTip());
    }
    return found;
}

// The controls inside `scope` that Tab can reach now: shown, enabled, taking focus by Tab.
inline QList<QWidget*> tabStops(QWidget* scope) {
    QList<QWidget*> stops;
    for (auto* widget : scope->findChildren<QWidget*>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(scope) &&
            widget->isEnabled() && !widget->focusProxy())
            stops.append(widget);
    }
    return stops;
}

// Controls by name for a failure message: the object name, else the class and accessible name.
inline QString describe(const QList<QWidget*>& controls) {
    QStringList names;
    for (auto* control : controls)
        names.append(control->objectName().isEmpty()
                         ? QString::fromLatin1(control->metaObject()->className()) + u' ' +
                               control->accessibleName()
                         : control->objectName());
    return names.join(QStringLiteral(", "));
}

// Where each control stands under `root`, by the object names of the way to it (the class name
// where a step has none): what a walk met, comparable after its controls were made anew.
inline QStringList placesOf(const QList<QWidget*>& controls, const QWidget* root) {
    QStringList places;
    for (const QWidget* control : controls) {
        QStringList steps;
        for (const QWidget* step = control; step && step != root; step = step->parentWidget())
            steps.prepend(step->objectName().isEmpty()
                              ? QString::fromLatin1(step->metaObject()->className())
                              : step->objectName());
        places.append(steps.join(u'/'));
    }
    return places;
}

// Gives `control` the focus as a keyboard user does: the window is driven by the keyboard (a
// Tab press), so that the focus ring shows.
inline void keyboardFocus(QWidget* control) {
    if (QWidget* focused = QApplication::focusWidget();
        focused && focused->window() == control->window())
        QTest::keyClick(focused, Qt::Key_Tab);
    else
        QTest::keyClick(control->window(), Qt::Key_Tab);
    control->setFocus(Qt::TabFocusReason);
}

// The picture of a control with a little room around it, where a focus ring is drawn.
inline QImage aroundControl(QWidget* control) {
    QWidget* top = control->window();
    const QRect area = QRect(control->mapTo(top, QPoint()), control->size()).adjusted(-4, -4, 4, 4);
    return top->grab(area.intersected(top->rect())).toImage();
}

// One round of Tab from the control that has the focus until it comes back: the controls met,
// in order, and those whose look did not change while they had the focus (no visible ring).
struct TabWalk {
    QList<QWidget*> visited;
    QList<QWidget*> withoutRing;
};

inline TabWalk walkWithTab(int limit = 400) {
    TabWalk walk;
    QWidget* first = QApplication::focusWidget();
    if (!first)
        return walk;
    QImage focusedLook = aroundControl(first);
    QWidget* current = first;
    for (int step = 0; step < limit; ++step) {
        walk.visited.append(current);
        QTest::keyClick(current, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (aroundControl(current) == focusedLook)
            walk.withoutRing.append(current);
        if (!next || next == first)
            break;
        current = next;
        focusedLook = aroundControl(current);
    }
    return walk;
}

// The walk met every one of `stops` exactly once, each showing its focus ring. Fails the running
// test otherwise; the caller checks QTest::currentTestFailed().
inline void expectEveryStopOnce(const TabWalk& walk, const QList<QWidget*>& stops) {
    const QSet<QWidget*> met(walk.visited.cbegin(), walk.visited.cend());
    QCOMPARE(met.size(), walk.visited.size());
    QCOMPARE(met, QSet<QWidget*>(stops.cbegin(), stops.cend()));
    QVERIFY2(walk.withoutRing.isEmpty(), qPrintable(describe(walk.withoutRing)));
}

} // namespace kestrin::test
