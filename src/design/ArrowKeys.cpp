#include "design/ArrowKeys.h"

#include "design/FocusKeeper.h"
#include "design/FocusOrder.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>
#include <utility>

namespace kestrin {

namespace {

// On a list that the arrows move within: the orientation its rows follow.
constexpr char arrowListKey[] = "kestrinArrowsMoveWithin";

enum class ArrowKind {
    other,
    button, // a button alone: the arrows never walk from it
    group,  // a button of a group (the segments): the arrows move within it
    choice, // a picker
    field,  // a date or a time: typed, and stepped with Up and Down
    slider,
};

ArrowKind arrowKindOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->group() || button->autoExclusive() ? ArrowKind::group : ArrowKind::button;
    if (qobject_cast<const QComboBox*>(widget))
        return ArrowKind::choice;
    if (qobject_cast<const QAbstractSpinBox*>(widget))
        return ArrowKind::field;
    if (qobject_cast<const QAbstractSlider*>(widget))
        return ArrowKind::slider;
    return ArrowKind::other;
}

bool turnsAValue(ArrowKind kind) {
    return kind != ArrowKind::other && kind != ArrowKind::button;
}

// Whether `key` walks the keyboard from a control of `kind` (a button) or steps its value (the
// rest); a text's cursor keys (Left, Right, Home, End in a date) do neither.
bool walksOrSteps(ArrowKind kind, const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt+Down opens a picker's list: the user opening it.
        return kind != ArrowKind::other &&
               !(kind == ArrowKind::choice && key->modifiers().testFlag(Qt::AltModifier));
    case Qt::Key_Left:
    case Qt::Key_Right:
        return kind == ArrowKind::button || kind == ArrowKind::group || kind == ArrowKind::choice ||
               kind == ArrowKind::slider;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return kind == ArrowKind::choice || kind == ArrowKind::field || kind == ArrowKind::slider;
    case Qt::Key_Home:
    case Qt::Key_End:
        return kind == ArrowKind::choice || kind == ArrowKind::slider;
    default:
        return false;
    }
}

// The value control that `widget` is or lies in (a date's text, an editable picker's line).
QWidget* valueControlAt(QWidget* widget) {
    for (QWidget* at = widget; at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        if (turnsAValue(arrowKindOf(at)))
            return at;
    }
    return nullptr;
}

bool holdsKeyboard(const QWidget* control) {
    return keeping::inside(control, QApplication::focusWidget());
}

bool typed(const QKeyEvent* key) {
    const QString text = key->text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The list around `control` whose rows the arrow `key` moves along, if any.
QWidget* arrowListAround(QWidget* control, int key) {
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    for (QWidget* at = control->parentWidget(); at && !at->isWindow(); at = at->parentWidget()) {
        const QVariant along = at->property(arrowListKey);
        if (along.isValid())
            return (along.toInt() == Qt::Vertical) == vertical ? at : nullptr;
    }
    return nullptr;
}

// The control before or after `from` in the window's Tab order that lies in `list`, where Tab
// stops now and that turns no value; none past the list's ends (the chain is a ring over the
// window: one walk of it, up to the window).
QWidget* neighbourWithin(const QWidget* list, QWidget* from, bool next) {
    const QWidget* window = from->window();
    for (QWidget* step = next ? from->nextInFocusChain() : from->previousInFocusChain();
         step && step != from && step != window;
         step = next ? step->nextInFocusChain() : step->previousInFocusChain()) {
        if (list->isAncestorOf(step) && takesTabFocusNow(step) && !turnsAValue(arrowKindOf(step)))
            return step;
    }
    return nullptr;
}

// Whether the arrow or page key `key` would move `area` nowhere: its content fits that way (the
// section switcher's strip for Up and Down).
bool cannotScroll(const QScrollArea* area, int key) {
    const QScrollBar* bar = nullptr;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        bar = area->verticalScrollBar();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        bar = area->horizontalScrollBar();
        break;
    default:
        return false;
    }
    return bar->maximum() <= bar->minimum();
}

// Moves the keyboard along a list to `control`, as Tab would with its ring shown, and brings the
// control into view in every scroll area around it.
void moveWithin(QWidget* control, bool next) {
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* at = control->parentWidget(); at && !at->isWindow(); at = at->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(at))
            area->ensureWidgetVisible(control);
    }
}

// The key of the item (setFocusItem) that `widget` lies in, if any.
std::optional<QString> itemAround(QWidget* widget) {
    QWidget* item = keeping::itemOf(widget);
    return item ? std::optional<QString>(keeping::itemKey(item)) : std::nullopt;
}

// The value control the user put the keyboard on last, and what it is: its kind, name and item,
// to know it again once the screen made it anew.
struct UserPlace {
    QPointer<QWidget> control;
    QPointer<QWidget> window;
    const QMetaObject* kind = nullptr;
    QString name;
    std::optional<QString> item;

    static UserPlace of(QWidget* control) {
        return {control, control->window(), control->metaObject(), control->objectName(),
                itemAround(control)};
    }

    // `control` is this place: the same control, or, where that went (retired, hidden,
    // disabled), the same control of the same item made anew.
    bool holds(QWidget* other) const {
        if (control == other)
            return true;
        if (!window || (control && control->isEnabled() && control->isVisibleTo(window)))
            return false;
        return other->window() == window && other->metaObject() == kind && !name.isEmpty() &&
               other->objectName() == name && itemAround(other) == item;
    }
};

class ArrowRule : public QObject {
public:
    using QObject::QObject;

    static ArrowRule* instance() {
        static auto* shared = [] {
            auto* rule = new ArrowRule(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(rule);
            return rule;
        }();
        return shared;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(widget, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (QWidget* control = valueControlAt(widget))
                user = UserPlace::of(control);
            break;
        case QEvent::FocusIn:
            focusCame(widget, static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            left =
                reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ? widget : nullptr;
            // Its own list or calendar opened over it: the user opened it.
            if (reason == Qt::PopupFocusReason) {
                QWidget* control = valueControlAt(widget);
                QWidget* popup = QApplication::activePopupWidget();
                if (control && popup && control->isAncestorOf(popup))
                    user = UserPlace::of(control);
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    UserPlace user;
    // The control that just lost the keyboard as Tab moves it, until the keyboard lands.
    QPointer<QWidget> left;

    void focusCame(QWidget* widget, Qt::FocusReason reason) {
        QWidget* control = valueControlAt(widget);
        const QPointer<QWidget> from = std::exchange(left, nullptr);
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
            // Qt hands the keyboard of a control being disabled or hidden on as Tab would: no
            // move of the user.
            if (reason == Qt::MouseFocusReason || !from ||
                (from->isEnabled() && from->isVisibleTo(from->window()))) {
                user = control ? UserPlace::of(control) : UserPlace();
                return;
            }
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            // Back after a while away (another window, a list or a menu over it).
            return;
        default:
            break;
        }
        // The program's move (a rebuilt screen, a menu choice, the keeper giving the keyboard
        // back): the user's only where it goes back to the control they were on.
        if (control && user.holds(control))
            user = UserPlace::of(control);
    }

    // True when the key is taken here: ignored, so that Qt hands it on to the control's parents
    // (the page's scroll area), the control's own handling skipped; or used to move within a
    // list.
    bool keyPressed(QWidget* receiver, QKeyEvent* key) {
        const int code = key->key();
        // Handed on from inside a scroll area that cannot move that way: on to the one around it.
        if (auto* area = qobject_cast<QScrollArea*>(receiver);
            area && !area->hasFocus() && cannotScroll(area, code)) {
            key->ignore();
            return true;
        }
        const ArrowKind kind = arrowKindOf(receiver);
        if (kind == ArrowKind::other)
            return false;
        if (!walksOrSteps(kind, key)) {
            // Typed into it: the user works in it.
            if (turnsAValue(kind) && typed(key) && holdsKeyboard(receiver))
                user = UserPlace::of(receiver);
            return false;
        }
        if (kind == ArrowKind::button) {
            if (QWidget* list = arrowListAround(receiver, code)) {
                bool next = code == Qt::Key_Down || code == Qt::Key_Right;
                if (code != Qt::Key_Up && code != Qt::Key_Down &&
                    receiver->layoutDirection() == Qt::RightToLeft)
                    next = !next;
                if (QWidget* neighbour = neighbourWithin(list, receiver, next))
                    moveWithin(neighbour, next);
                key->accept();
                return true;
            }
        } else if (!holdsKeyboard(receiver) || user.control == receiver) {
            // The user's, or sent straight to it (no keyboard was put anywhere): as ever.
            return false;
        }
        key->ignore();
        return true;
    }
};

// Every application that shows the kit's widgets keeps the arrows in place, as it keeps the
// keyboard: started once its event loop runs (the application is not a QApplication yet while
// its constructor calls this).
void startArrowRule() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { keepArrowKeysInPlace(); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startArrowRule)

void keepArrowKeysInPlace() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        ArrowRule::instance();
}

void arrowsMoveWithin(QWidget* list, Qt::Orientation along) {
    list->setProperty(arrowListKey, int(along));
}

} // namespace kestrin
