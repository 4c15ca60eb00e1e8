// Retiring: a part taken out of the screen at once, the focus taken off it first, and deleted
// later from the event loop, never inside its own signal.

#include "design/FocusKeeper.h"

#include <QWidget>

namespace kestrin {

void hideWithoutHandingFocus(QWidget* part) {
    // Hidden even when not shown yet: a part its parent has not shown would show with it.
    if (!part)
        return;
    if (QWidget* focused = part->window()->focusWidget(); keeping::inside(part, focused))
        focused->clearFocus();
    part->hide();
}

void retireWidget(QWidget* widget) {
    if (!widget)
        return;
    // Its list (or a list in it) changes: the noted places read their lists' order first.
    if (FocusKeeper* keeper = FocusKeeper::existing())
        keeper->takeOrders();
    hideWithoutHandingFocus(widget);
    widget->setParent(nullptr);
    widget->deleteLater();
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
