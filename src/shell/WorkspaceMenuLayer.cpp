#include "shell/WorkspaceMenuLayer.h"

#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/FocusTrap.h"
#include "platform/AccessibilitySettings.h"
#include "shell/WorkspaceMenu.h"
#include "shell/WorkspaceMenuPanel.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>

namespace kestrin {

namespace {

constexpr int fadeMs = 200;

// Covers the window without drawing anything, so that a click anywhere outside the menu
// closes it.
class Scrim : public QAbstractButton {
public:
    explicit Scrim(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("close-menu"));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

WorkspaceMenuLayer::WorkspaceMenuLayer(AppStore* store, QWidget* anchor, QWidget* parent)
    : QWidget(parent), store(store), anchor(anchor), scrim(new Scrim(this)),
      fading(new QPropertyAnimation(this)) {
    setObjectName(QStringLiteral("workspace-menu-layer"));
    const auto translate = [this] {
        scrim->setAccessibleName(L("Close menu"));
    };
    translate();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this, translate);
    connect(scrim, &QAbstractButton::clicked, this, &WorkspaceMenuLayer::dismissRequested);
    if (anchor)
        anchor->installEventFilter(this);
    // One fade, aimed at the opacity of each showing or closing.
    fading->setDuration(fadeMs);
    fading->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fading, &QPropertyAnimation::finished, this, [this] {
        // A graphics effect renders through an image: keep it only while fading.
        setGraphicsEffect(nullptr);
        opacity = nullptr;
        if (fading->endValue().toReal() == 0)
            finishClosing();
    });
    hide();
}

void WorkspaceMenuLayer::setOpen(bool value) {
    if (open == value)
        return;
    open = value;
    if (open) {
        if (!anchor || !anchor->isVisible())
            return;
        build();
        setGeometry(parentWidget()->rect());
        place();
        show();
        raise();
        // The menu has the keyboard, from its first row; Escape reaches the layer from anywhere
        // inside it.
        const QList<QWidget*> controls = content->controls();
        if (!controls.isEmpty())
            controls.constFirst()->setFocus(Qt::PopupFocusReason);
        else
            setFocus(Qt::PopupFocusReason);
        fade(1);
    } else if (isVisible()) {
        // The keyboard goes back to the menu button, whatever closed the menu.
        if (QWidget* focused = QApplication::focusWidget();
            anchor && focused && (focused == this || isAncestorOf(focused)))
            anchor->setFocus(Qt::PopupFocusReason);
        fade(0);
    }
}

void WorkspaceMenuLayer::enterSection(const QList<QWidget*>& parts) {
    if (open || !anchor || window()->focusWidget() != anchor)
        return;
    for (QWidget* part : parts) {
        if (QWidget* first = firstTabStopIn(part)) {
            // The program's choice, not a Tab: the focus ring shows as it did on the button.
            first->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void WorkspaceMenuLayer::build() {
    // A fresh menu each time it opens: the first layout uses the estimate. The one still
    // fading out goes first.
    retireWidget(bubble);
    content = new WorkspaceMenu(store);
    bubble = new WorkspaceMenuPanel(0, WorkspaceMenu::estimatedHeight(content->rowTitles().size()),
                                    content, this);
    connect(bubble, &WorkspaceMenuPanel::panelHeightChanged, this, &WorkspaceMenuLayer::place);
    connect(content, &WorkspaceMenu::sectionChosen, this, &WorkspaceMenuLayer::sectionChosen);
    connect(content, &WorkspaceMenu::refreshChosen, this, &WorkspaceMenuLayer::refreshChosen);
    connect(content, &WorkspaceMenu::logoutChosen, this, &WorkspaceMenuLayer::logoutChosen);
    bubble->show();
}

void WorkspaceMenuLayer::place() {
    scrim->setGeometry(rect());
    if (!bubble || !anchor)
        return;
    // The button and the layer share the window view as an ancestor.
    QWidget* common = parentWidget();
    if (!common || !common->isAncestorOf(anchor))
        return;
    const QPoint corner = mapFrom(common, anchor->mapTo(common, QPoint(0, 0)));
    const QRectF trigger(QPointF(corner), QSizeF(anchor->size()));
    placed = WorkspaceMenuPlacement(trigger, QSizeF(size()));
    bubble->setAvailableHeight(placed.availableHeight);
    bubble->setEstimatedHeight(WorkspaceMenu::estimatedHeight(content->rowTitles().size()));
    const QRect frame(qRound(placed.x), qRound(placed.y), qRound(placed.width),
                      qRound(bubble->panelHeight()));
    if (bubble->geometry() != frame)
        bubble->setGeometry(frame);
}

void WorkspaceMenuLayer::fade(qreal to) {
    fading->stop();
    if (AccessibilitySettings::instance().reduceMotion()) {
        setGraphicsEffect(nullptr);
        opacity = nullptr;
        if (to == 0)
            finishClosing();
        return;
    }
    if (!opacity) {
        opacity = new QGraphicsOpacityEffect(this);
        opacity->setOpacity(to == 0 ? 1 : 0);
        setGraphicsEffect(opacity);
    }
    fading->setTargetObject(opacity);
    fading->setPropertyName("opacity");
    fading->setEndValue(to);
    fading->start();
}

void WorkspaceMenuLayer::finishClosing() {
    if (open)
        return;
    hide();
    // Once faded out (or at once under Reduce Motion, perhaps from inside one of the menu's own
    // signals): the kit deletes it later, the keyboard taken off it first.
    retireWidget(bubble);
    bubble = nullptr;
    content = nullptr;
}

bool WorkspaceMenuLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    return QWidget::eventFilter(watched, event);
}

bool WorkspaceMenuLayer::focusNextPrevChild(bool next) {
    // While the menu is open, Tab and Shift+Tab go round its controls: the screen beneath lies
    // under the backdrop.
    if (!open || !content)
        return QWidget::focusNextPrevChild(next);
    keepTabWithin(this, content->controls(), next);
    return true;
}

void WorkspaceMenuLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT dismissRequested();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The menu's rows and buttons leave Return to it: it chooses the one the keyboard is on,
        // as Space does. No modifier but the keypad's; a held key chooses once.
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (content && focused && content->controls().contains(focused) && focused->isEnabled() &&
            focused->isVisible() && !event->isAutoRepeat() &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            focused->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkspaceMenuLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

} // namespace kestrin
