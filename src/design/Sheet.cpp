#include "design/Sheet.h"

#include "design/AccessibleControls.h"
#include "design/Atmosphere.h"
#include "design/FocusOrder.h"
#include "design/FocusTrap.h"
#include "design/InputHolder.h"
#include "design/Metrics.h"
#include "design/Palette.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kestrin {

namespace {
// The room the panel leaves to the window's edges at least.
constexpr int windowMargin = Metrics::controlSpacing;
} // namespace

Sheet::Sheet(QWidget* host, QSize size, const QString& accessibleTitle)
    : QWidget(host->window()), panel(new QWidget(this)), panelSize(size) {
    setObjectName(QStringLiteral("sheet"));
    setAccessibleName(accessibleTitle);
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    panel->setObjectName(QStringLiteral("sheet-panel"));
    panel->setAccessibleName(accessibleTitle);
    background = new Atmosphere(panel);
    parentWidget()->installEventFilter(this);
    installAccessibleControls();
    // The keeper and the accessible controls ask which part holds a window's input: the sheet
    // shown over it.
    answerInputHolder([](QWidget* window) -> QWidget* { return current(window); });
    hide();
}

Sheet* Sheet::current(QWidget* window) {
    Sheet* found = nullptr;
    for (auto* sheet : window->window()->findChildren<Sheet*>(Qt::FindDirectChildrenOnly)) {
        if (sheet->isVisible() && !sheet->isDismissed())
            found = sheet;
    }
    return found;
}

bool Sheet::blocks(const QWidget* widget) {
    return inputHeldAwayFrom(widget);
}

Sheet* Sheet::enclosing(const QWidget* widget) {
    for (auto* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* sheet = qobject_cast<Sheet*>(up))
            return sheet;
    }
    return nullptr;
}

namespace {
Sheet* fill(Sheet* sheet, QWidget* host, QWidget* content) {
    sheet->followLocaleOf(host);
    auto* layout = new QVBoxLayout(sheet->content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    sheet->present();
    return sheet;
}
} // namespace

Sheet* Sheet::presentContent(QWidget* host, QWidget* content, int width,
                             const QString& accessibleTitle, int minimumHeight) {
    content->ensurePolished();
    int height = content->sizeHint().height();
    if (auto* layout = content->layout(); layout && layout->hasHeightForWidth())
        height = layout->totalHeightForWidth(width);
    height = qMax(height, minimumHeight);
    return fill(new Sheet(host, QSize(width, height), accessibleTitle), host, content);
}

Sheet* Sheet::presentContent(QWidget* host, QWidget* content, QSize size,
                             const QString& accessibleTitle) {
    return fill(new Sheet(host, size, accessibleTitle), host, content);
}

void Sheet::followLocaleOf(QWidget* host) {
    localeHost = host;
    if (host)
        setLocale(host->locale());
}

void Sheet::present() {
    opener = FocusPlace::of(window());
    place();
    show();
    raise();
    keepInput(true);
    // The keyboard starts where the user types or acts first, unless the content already chose a
    // control (a confirmation's safe choice).
    QWidget* focused = window()->focusWidget();
    if (!focused || !panel->isAncestorOf(focused)) {
        if (QWidget* first = openingControl())
            first->setFocus(Qt::TabFocusReason);
        else
            setFocus();
    }
    QAccessibleEvent event(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&event);
}

void Sheet::dismiss() {
    if (dismissedOnce)
        return;
    dismissedOnce = true;
    keepInput(false);
    hide();
    QAccessibleEvent event(this, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&event);
    if (!goingAway)
        opener.giveBack();
    Q_EMIT dismissed();
    deleteLater();
}

Sheet::~Sheet() {
    // Content that dismisses its sheet as it goes hands no keyboard back from a sheet (and
    // perhaps a window) being taken down.
    goingAway = true;
    keepInput(false);
}

void Sheet::keepInput(bool keep) {
    if (keep == keepingInput)
        return;
    keepingInput = keep;
    if (keep)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool Sheet::isBeneath(QObject* watched) const {
    QWidget* target = qobject_cast<QWidget*>(watched);
    if (!target) {
        // Shortcuts are delivered to the shortcut object, which lives on its widget, or to the
        // action, which works on the widgets it was added to.
        if (auto* shortcut = qobject_cast<QShortcut*>(watched)) {
            target = qobject_cast<QWidget*>(shortcut->parent());
        } else if (auto* action = qobject_cast<QAction*>(watched)) {
            const auto owners = action->associatedObjects();
            for (QObject* owner : owners) {
                auto* widget = qobject_cast<QWidget*>(owner);
                if (!widget || widget->window() != window())
                    continue;
                // An action of the sheet's own content works; one of the window beneath not.
                if (widget == this || isAncestorOf(widget))
                    return false;
                target = widget;
            }
        }
    }
    if (!target || target == this || isAncestorOf(target) || target->window() != window())
        return false;
    return current(window()) == this;
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (localeHost && watched == localeHost && event->type() == QEvent::LocaleChange)
        setLocale(localeHost->locale());
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        if (isBeneath(watched))
            return true;
        break;
    case QEvent::FocusIn:
        if (isBeneath(watched)) {
            // Moved from the event loop: focus changes inside a focus event are not safe.
            QMetaObject::invokeMethod(this, &Sheet::bringFocusBack, Qt::QueuedConnection);
        } else if (auto* widget = qobject_cast<QWidget*>(watched);
                   widget && panel->isAncestorOf(widget)) {
            focusInside = widget;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Sheet::bringFocusBack() {
    if (dismissedOnce || current(window()) != this)
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused)))
        return;
    if (focusInside && focusInside->isEnabled() && focusInside->isVisibleTo(panel)) {
        focusInside->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* first = openingControl())
        first->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

namespace {
// A control that takes what the user enters or chooses: a text, a choice, a date or a time, a
// switch. A button that acts is none.
bool takesEntry(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isCheckable();
    return qobject_cast<const QLineEdit*>(control) ||
           qobject_cast<const QPlainTextEdit*>(control) ||
           qobject_cast<const QTextEdit*>(control) || qobject_cast<const QComboBox*>(control) ||
           qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QAbstractSlider*>(control);
}
} // namespace

QWidget* Sheet::openingControl() const {
    // The program chooses this place: never a control that commits at once.
    QWidget* first = nullptr;
    for (QWidget* control : focusableControls()) {
        if (commitsAtOnce(control))
            continue;
        if (takesEntry(control))
            return control;
        if (!first)
            first = control;
    }
    return first;
}

QList<QWidget*> Sheet::focusableControls() const {
    // The focus chain is a ring over the whole window: the panel's controls follow it, made
    // after it, so the walk from the panel ends once it met the last of them, however long the
    // screen beneath.
    qsizetype left = 0;
    for (const QWidget* each : panel->findChildren<QWidget*>())
        left += takesTabFocus(each) && each->window() == window() ? 1 : 0;
    QList<QWidget*> controls;
    for (QWidget* next = panel->nextInFocusChain(); left > 0 && next && next != panel;
         next = next->nextInFocusChain()) {
        if (!panel->isAncestorOf(next) || !takesTabFocus(next))
            continue;
        --left;
        if (takesTabFocusNow(next))
            controls.append(next);
    }
    return controls;
}

bool Sheet::focusNextPrevChild(bool next) {
    keepTabWithin(this, focusableControls(), next);
    return true;
}

bool Sheet::pressOnReturn(const QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // As in a dialog: no modifier but the keypad's. A held key presses once.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || event->isAutoRepeat())
        return true;
    QWidget* focused = window()->focusWidget();
    if (!focused || !panel->isAncestorOf(focused))
        return true;
    // A button that toggles (a check box, a switch, a segment) leaves Return to the default
    // action, as Qt's dialogs do; any other presses itself.
    auto* button = qobject_cast<QAbstractButton*>(focused);
    QAbstractButton* pressed = button && !button->isCheckable() ? button : defaultAction.data();
    if (pressed && panel->isAncestorOf(pressed) && pressed->isEnabled() &&
        pressed->isVisibleTo(panel))
        pressed->click();
    return true;
}

void Sheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && escapeDismisses) {
        if (!escapeCancel || escapeCancel->isEnabled())
            dismiss();
        return;
    }
    if (pressOnReturn(event)) {
        event->accept();
        return;
    }
    // Keys that the sheet's controls leave go no further: the window beneath never sees them.
    event->accept();
}

void Sheet::setPanelSize(QSize size) {
    if (size == panelSize)
        return;
    panelSize = size;
    layoutPanel();
    update();
}

void Sheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanel();
}

void Sheet::layoutPanel() {
    const QSize available = size() - QSize(2 * windowMargin, 2 * windowMargin);
    const QSize shown = panelSize.boundedTo(available.expandedTo(QSize(1, 1)));
    panel->setGeometry(
        QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(shown)), Metrics::sheetRadius,
                        Metrics::sheetRadius);
    panel->setMask(QRegion(path.toFillPolygon().toPolygon()));
    background->setGeometry(panel->rect());
}

void Sheet::place() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

void Sheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Palette::alpha(Palette::black, 0.42));
    // A soft shadow and a rim around the panel.
    const QRectF frame = QRectF(panel->geometry());
    for (int step = 6; step > 0; --step) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::alpha(Palette::black, 0.035));
        painter.drawRoundedRect(frame.adjusted(-step * 3, -step * 2, step * 3, step * 4),
                                Metrics::sheetRadius + step * 3, Metrics::sheetRadius + step * 3);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::alpha(Palette::glassEdge, 0.8), 1));
    painter.drawRoundedRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5), Metrics::sheetRadius,
                            Metrics::sheetRadius);
}

} // namespace kestrin
