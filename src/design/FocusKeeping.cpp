#include "design/FocusKeeping.h"

#include <QApplication>

namespace kestrin {

namespace {

QString focusStepKey(const QObject* widget) {
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// The first control in tree order under `parent` (itself included) that can take the focus.
QWidget* focusFirstControl(QWidget* parent) {
    if (takesTabFocusNow(parent))
        return parent;
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isWindow())
            continue;
        if (QWidget* found = focusFirstControl(widget))
            return found;
    }
    return nullptr;
}

} // namespace

void hideWithoutHandingFocus(QWidget* part) {
    // Hidden even when not shown yet: a part its parent has not shown would show with it.
    if (!part)
        return;
    if (QWidget* focused = QApplication::focusWidget();
        focused && (focused == part || part->isAncestorOf(focused)))
        focused->clearFocus();
    part->hide();
}

void retireWidget(QWidget* widget) {
    if (!widget)
        return;
    hideWithoutHandingFocus(widget);
    widget->setParent(nullptr);
    widget->deleteLater();
}

FocusPlace FocusPlace::of(const QWidget* root) {
    FocusPlace place;
    QWidget* focus = QApplication::focusWidget();
    if (!root || !focus || !root->isAncestorOf(focus))
        return place;
    place.focused = focus;
    place.keyboard = root->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    for (QWidget* step = focus; step && step != root; step = step->parentWidget()) {
        const QString key = focusStepKey(step);
        int index = 0;
        for (QObject* sibling : step->parentWidget()->children()) {
            if (sibling == step)
                break;
            if (sibling->isWidgetType() && focusStepKey(sibling) == key)
                ++index;
        }
        place.steps.prepend({key, index});
    }
    return place;
}

void FocusPlace::restore(QWidget* root) const {
    if (steps.isEmpty() || !root)
        return;
    QWidget* now = QApplication::focusWidget();
    if (now && focused && now == focused && root->isAncestorOf(now))
        return;
    // The focus went somewhere on purpose (a sheet, another part of the window).
    if (now && now != root->window() && !root->isAncestorOf(now))
        return;
    // Moved on purpose inside the part (a row that went gave it to its neighbour): it stays on
    // the control it was given, while that stands. The kit takes the focus off whatever it hides
    // or retires, so a lost focus is nowhere; only a control disabled with the focus hands it on
    // by itself (Qt gives it to the next one), and then the place is taken up again.
    const bool handedOn = focused && root->isAncestorOf(focused) && !focused->isEnabled() &&
                          focused->isVisibleTo(focused->window());
    if (now && root->isAncestorOf(now) && now->isEnabled() && now->isVisibleTo(now->window()) &&
        !handedOn)
        return;
    QWidget* found = root;
    bool exact = true;
    for (const auto& [key, index] : steps) {
        QWidget* next = nullptr;
        int seen = 0;
        for (QObject* child : found->children()) {
            if (!child->isWidgetType() || focusStepKey(child) != key)
                continue;
            if (seen++ == index) {
                next = static_cast<QWidget*>(child);
                break;
            }
        }
        if (!next) {
            exact = false;
            break;
        }
        found = next;
    }
    QWidget* target = exact && takesTabFocusNow(found) ? found : focusFirstControl(found);
    for (QWidget* up = found; !target && up && up != root; up = up->parentWidget())
        target = focusFirstControl(up->parentWidget());
    if (!target || target == now)
        return;
    target->setFocus(Qt::OtherFocusReason);
    // Given back by the screen, not moved by the user: the ring shows as it did.
    root->window()->setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
    target->update();
}

QWidget* replaceContent(QWidget* owner, QWidget* old, const std::function<QWidget*()>& build) {
    const FocusPlace focus = FocusPlace::of(owner);
    retireWidget(old);
    QWidget* fresh = build();
    // Shown now, not when the layout gets round to it: the focus can go back at once.
    if (fresh && !fresh->testAttribute(Qt::WA_WState_ExplicitShowHide))
        fresh->show();
    orderFocus(owner);
    focus.restore(owner);
    return fresh;
}

} // namespace kestrin
