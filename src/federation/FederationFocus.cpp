#include "federation/FederationFocus.h"

#include "federation/FederationRaceList.h"

#include <QList>
#include <QWidget>

namespace kestrin {

namespace {

bool federationTakesTab(const QWidget* widget) {
    return !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// The controls under `parent` in tree order; a race list stands for its cards.
void federationCollect(QWidget* parent, QList<QWidget*>& controls) {
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isWindow())
            continue;
        if (federationTakesTab(widget))
            controls.append(widget);
        if (!qobject_cast<FederationRaceList*>(widget))
            federationCollect(widget, controls);
    }
}

// The control that Tab reaches after `widget` as the chain stands now.
QWidget* federationNextTaking(QWidget* widget) {
    for (QWidget* next = widget->nextInFocusChain(); next && next != widget;
         next = next->nextInFocusChain()) {
        if (federationTakesTab(next))
            return next;
    }
    return nullptr;
}

} // namespace

void orderFederationFocus(QWidget* root) {
    if (!root)
        return;
    QList<QWidget*> controls;
    federationCollect(root, controls);
    if (controls.isEmpty())
        return;
    QWidget* previous = nullptr;
    for (QWidget* step = root->previousInFocusChain(); step && step != root;
         step = step->previousInFocusChain()) {
        // Neither inside `root` nor around it (a scroll area that takes the focus holds `root`
        // among its own focus children).
        if (!root->isAncestorOf(step) && !step->isAncestorOf(root) && federationTakesTab(step) &&
            step->window() == root->window()) {
            previous = step;
            break;
        }
    }
    for (QWidget* control : std::as_const(controls)) {
        if (previous && federationNextTaking(previous) != control)
            QWidget::setTabOrder(previous, control);
        previous = control;
        // A race list's cards follow it in the order it gave them: the next part comes after
        // its last card.
        if (qobject_cast<FederationRaceList*>(control)) {
            for (QWidget* next = control->nextInFocusChain(); control->isAncestorOf(next);
                 next = next->nextInFocusChain())
                previous = next;
        }
    }
}

} // namespace kestrin
