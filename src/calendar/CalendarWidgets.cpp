#include "calendar/CalendarWidgets.h"

#include "design/Fonts.h"
#include "design/TextButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QSignalBlocker>

namespace kestrin {

QCheckBox* calendarCheckBox(QWidget* parent, const QString& name) {
    auto* box = new CheckBox(parent);
    box->setObjectName(name);
    box->setFont(Fonts::style(Fonts::TextStyle::Body));
    // Only the box and its label take the click, not the empty width beside them.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return box;
}

void setCalendarCheckBox(QCheckBox* box, const QString& text, bool on) {
    const QSignalBlocker quiet(box);
    if (auto* plain = static_cast<CheckBox*>(box); plain->label() != text) {
        plain->setLabel(text);
        box->setAccessibleName(text);
    }
    box->setChecked(on);
}

void orderCalendarTabs(QWidget* anchor, const QList<QWidget*>& containers) {
    // Each container's controls in the order they were made (children before grandchildren of
    // a later child), which is the order they are laid out in.
    const auto takesTab = [](const QWidget* widget) {
        return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
    };
    QList<QWidget*> controls;
    for (QWidget* container : containers) {
        if (takesTab(container))
            controls.append(container);
        for (QWidget* child : container->findChildren<QWidget*>()) {
            if (takesTab(child))
                controls.append(child);
        }
    }
    // Qt orders only controls that take the focus: the new ones follow the last such control
    // before the anchor in the window's chain.
    QWidget* previous = anchor;
    while (previous && previous->focusPolicy() == Qt::NoFocus) {
        previous = previous->previousInFocusChain();
        if (previous == anchor)
            return;
    }
    for (QWidget* control : std::as_const(controls)) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

CalendarFocus CalendarFocus::of(QWidget* container) {
    CalendarFocus noted;
    QWidget* focused = QApplication::focusWidget();
    if (!container || !focused || !container->isAncestorOf(focused))
        return noted;
    QStringList path;
    for (QWidget* up = focused; up && up != container; up = up->parentWidget()) {
        if (up->objectName().isEmpty())
            return noted;
        path.prepend(up->objectName());
    }
    noted.container = container;
    noted.path = path;
    return noted;
}

void CalendarFocus::restore() const {
    if (!container || path.isEmpty())
        return;
    QWidget* at = container;
    for (const QString& name : path) {
        QWidget* next = nullptr;
        for (auto* child : at->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(container)) {
                next = child;
                break;
            }
        }
        if (!next)
            return;
        at = next;
    }
    // The reason the window was driven by: a keyboard user keeps the ring.
    if (!at->hasFocus())
        at->setFocus(Qt::OtherFocusReason);
}

} // namespace kestrin
