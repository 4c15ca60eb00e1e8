#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace kestrin::test {

// The controls real Tab presses reach from `from` until the focus comes round to one met before
// (at most `limit` presses).
inline QList<QWidget*> tabWalkFrom(QWidget* from, int limit = 200) {
    from->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops{from};
    QWidget* at = from;
    for (int step = 0; step < limit; ++step) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (!at || stops.contains(at))
            break;
        stops.append(at);
    }
    return stops;
}

// Presses Tab from `from` until `target` has the keyboard, at most `presses` times.
inline bool tabTo(QWidget* from, QWidget* target, int presses) {
    from->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < presses && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// Whether the keyboard is on the control named `name` (a field's own input included).
inline bool focusIsOn(const QString& name) {
    for (QWidget* up = QApplication::focusWidget(); up && !up->isWindow();
         up = up->parentWidget()) {
        if (up->objectName() == name)
            return true;
    }
    return false;
}

// Presses Tab (from the window when nothing has the keyboard) until the keyboard is on the
// control named `name`, at most `presses` times.
inline bool tabToNamed(QWidget* window, const QString& name, int presses = 200) {
    for (int i = 0; i < presses; ++i) {
        if (focusIsOn(name))
            return true;
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, Qt::Key_Tab);
    }
    return false;
}

// The steps of a Tab round that go up the screen: to a control wholly above the one before,
// anywhere or only in the same column.
inline QStringList stepsGoingUp(const QList<QWidget*>& stops, bool inItsColumn) {
    QStringList up;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QWidget* before = stops.at(i - 1);
        const QWidget* after = stops.at(i);
        const QRect was(before->mapTo(before->window(), QPoint(0, 0)), before->size());
        const QRect now(after->mapTo(after->window(), QPoint(0, 0)), after->size());
        const bool sameColumn = now.left() < was.right() && was.left() < now.right();
        if ((sameColumn || !inItsColumn) && now.bottom() < was.top())
            up.append(before->objectName() + QStringLiteral(" -> ") + after->objectName());
    }
    return up;
}

inline QStringList stepsUp(const QList<QWidget*>& stops) {
    return stepsGoingUp(stops, false);
}

// A step to the top of the next column is how the eye reads on.
inline QStringList stepsUpAColumn(const QList<QWidget*>& stops) {
    return stepsGoingUp(stops, true);
}

inline QStringList objectNames(const QList<QWidget*>& widgets) {
    QStringList names;
    for (const QWidget* widget : widgets)
        names.append(widget->objectName());
    return names;
}

} // namespace kestrin::test
