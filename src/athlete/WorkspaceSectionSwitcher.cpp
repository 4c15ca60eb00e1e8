#include "athlete/WorkspaceSectionSwitcher.h"

#include "athlete/AthletePieces.h"
#include "design/AccessibleControls.h"
#include "design/ArrowKeys.h"
#include "design/FocusKeeping.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "design/TextButton.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace kestrin {

namespace {

// One capsule button: the translated title, semibold and filled while selected.
class SwitcherButton : public TextButton {
public:
    SwitcherButton(const QString& title, QWidget* parent) : TextButton(parent), title(title) {
        setCheckable(true);
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("section-") + title);
        keepOwnAccessible(this); // a tab of the switcher's tab list
        retranslate();
    }

    void retranslate() {
        setText(L(title));
        setAccessibleName(text());
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(titleFont(true));
        return {metrics.horizontalAdvance(text()) + 2 * Metrics::buttonPaddingX,
                metrics.height() + 2 * Metrics::buttonPaddingY};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        if (isChecked()) {
            painter.fillPath(capsule, Palette::fieldSurface);
            painter.setPen(QPen(Palette::alpha(Palette::ink, 0.27), Metrics::hairline));
            painter.drawPath(capsule);
        }
        painter.setFont(titleFont(isChecked()));
        painter.setPen(Palette::ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
        FocusRing::paint(painter, capsule, this);
    }

    void nextCheckState() override {} // the owner's selection decides what is marked

private:
    QString title;

    static QFont titleFont(bool selected) {
        return Fonts::system(14, selected ? QFont::DemiBold : QFont::Normal);
    }
};

WorkspaceSectionSwitcher* switcherOf(const QWidget* button) {
    for (QWidget* up = button->parentWidget(); up; up = up->parentWidget()) {
        if (auto* switcher = qobject_cast<WorkspaceSectionSwitcher*>(up))
            return switcher;
    }
    return nullptr;
}

// The row as assistive technologies see it: a tab list whose tabs are the buttons, in order.
class SwitcherAccessible : public QAccessibleWidget {
public:
    explicit SwitcherAccessible(WorkspaceSectionSwitcher* switcher)
        : QAccessibleWidget(switcher, QAccessible::PageTabList) {}

    int childCount() const override { return int(tabs().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto buttons = tabs();
        if (index < 0 || index >= buttons.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(buttons.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(tabs().indexOf(qobject_cast<QAbstractButton*>(child->object()))) : -1;
    }

private:
    QList<QAbstractButton*> tabs() const {
        const auto* switcher = static_cast<WorkspaceSectionSwitcher*>(widget());
        QList<QAbstractButton*> buttons;
        for (const auto& title : switcher->sections()) {
            if (auto* button = switcher->button(title))
                buttons.append(button);
        }
        return buttons;
    }
};

// One tab: selected while it is the owner's section; a press does what a click does.
class SwitcherTabAccessible : public QAccessibleWidget {
public:
    explicit SwitcherTabAccessible(SwitcherButton* button)
        : QAccessibleWidget(button, QAccessible::PageTab) {}
    QAccessibleInterface* parent() const override {
        if (auto* switcher = switcherOf(widget()))
            return QAccessible::queryAccessibleInterface(switcher);
        return QAccessibleWidget::parent();
    }
    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        result.selectable = true;
        result.selected = static_cast<const QAbstractButton*>(widget())->isChecked();
        return result;
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        auto* button = static_cast<QAbstractButton*>(widget());
        if (Sheet::blocks(button))
            return;
        if (action == pressAction() && button->isEnabled())
            button->click();
        else if (action == setFocusAction())
            button->setFocus(Qt::OtherFocusReason);
    }
};

QAccessibleInterface* switcherAccessibleFactory(const QString&, QObject* object) {
    if (auto* switcher = qobject_cast<WorkspaceSectionSwitcher*>(object))
        return new SwitcherAccessible(switcher);
    if (auto* button = dynamic_cast<SwitcherButton*>(object))
        return new SwitcherTabAccessible(button);
    return nullptr;
}

} // namespace

WorkspaceSectionSwitcher::WorkspaceSectionSwitcher(const QStringList& sections,
                                                   const QString& selection, QWidget* parent)
    : QWidget(parent), titles(sections), current(selection), scroll(new QScrollArea(this)) {
    static const bool accessible = [] {
        QAccessible::installFactory(switcherAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the buttons take the focus, the row itself never
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("background: transparent"));
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    row = new QHBoxLayout(strip);
    row->setContentsMargins(Metrics::symbolSpacing, Metrics::symbolSpacing, Metrics::symbolSpacing,
                            Metrics::symbolSpacing);
    row->setSpacing(Metrics::symbolSpacing);
    scroll->setWidget(strip);
    // A mouse wheel turns up and down: over a row that overflows, it moves the row sideways.
    scroll->viewport()->installEventFilter(this);
    // Left and Right go from tab to tab, as in a tab list.
    arrowsMoveWithin(this, Qt::Horizontal);
    outer->addWidget(scroll);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &WorkspaceSectionSwitcher::refresh);
    rebuild();
}

void WorkspaceSectionSwitcher::setSections(const QStringList& sections) {
    if (sections == titles)
        return;
    titles = sections;
    rebuild();
}

void WorkspaceSectionSwitcher::setSelection(const QString& selection) {
    current = selection;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        auto* button = buttons.at(i);
        const bool chosen = titles.at(i) == current;
        if (button->isChecked() == chosen)
            continue;
        button->setChecked(chosen);
        if (QAccessible::isActive()) {
            QAccessible::State changed;
            changed.selected = true;
            QAccessibleStateChangeEvent event(button, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

QAbstractButton* WorkspaceSectionSwitcher::button(const QString& title) const {
    const qsizetype index = titles.indexOf(title);
    return index < 0 ? nullptr : buttons.at(index);
}

void WorkspaceSectionSwitcher::rebuild() {
    athlete::clearLayout(row);
    buttons.clear();
    for (const auto& title : std::as_const(titles)) {
        auto* button = new SwitcherButton(title, row->parentWidget());
        // The section is the item: new sections keep the keyboard on its button, else on the
        // next one's.
        setFocusItem(button, title);
        connect(button, &QAbstractButton::clicked, this, [this, title] { Q_EMIT chosen(title); });
        row->addWidget(button);
        button->show(); // now, not when the layout gets round to it: the keyboard can come back
        buttons.append(button);
    }
    row->addStretch(1);
    setSelection(current);
    refresh();
}

void WorkspaceSectionSwitcher::refresh() {
    for (auto* button : std::as_const(buttons))
        static_cast<SwitcherButton*>(button)->retranslate();
    int height = 0;
    for (auto* button : std::as_const(buttons))
        height = std::max(height, button->sizeHint().height());
    setFixedHeight(height + 2 * Metrics::symbolSpacing);
}

bool WorkspaceSectionSwitcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* sideways = scroll->horizontalScrollBar();
        const QPoint angle = wheel->angleDelta();
        if (sideways->maximum() > 0 && std::abs(angle.y()) > std::abs(angle.x())) {
            // The sideways bar turns a wheel's up and down into left and right, as it does under
            // the pointer; at the row's end it refuses the turn, and the page scrolls on.
            QWheelEvent turned(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(),
                               angle, wheel->buttons(), wheel->modifiers(), wheel->phase(),
                               wheel->inverted(), wheel->source());
            turned.setAccepted(false);
            QCoreApplication::sendEvent(sideways, &turned);
            if (turned.isAccepted())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceSectionSwitcher::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}

void WorkspaceSectionSwitcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, Palette::alpha(Palette::fieldSurface, 0.4));
    painter.setPen(QPen(Palette::alpha(Palette::ink, 0.16), Metrics::hairline));
    painter.drawPath(capsule);
}

} // namespace kestrin
