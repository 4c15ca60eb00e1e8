#include "design/AccessibleControls.h"

#include "design/Decorative.h"
#include "design/Sheet.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace kestrin {

namespace {

const char* const expandableProperty = "kestrinExpandable";
const char* const ownAccessibleKey = "kestrinOwnAccessible";

// "&&" is an ampersand, a single "&" marks the mnemonic that follows it.
QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                plain.append(u'&');
            ++i;
            if (i < text.size() && text.at(i) != u'&')
                plain.append(text.at(i));
            continue;
        }
        plain.append(text.at(i));
    }
    return plain;
}

QString mnemonicKey(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + text.at(i + 1).toUpper();
    }
    return {};
}

class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button) {
        addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)")
                                                   : QStringLiteral("clicked()"));
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    bool expandable() const { return button()->property(expandableProperty).toBool(); }

    QAccessible::Role role() const override {
        if (expandable())
            return QAccessible::Button;
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override {
        QString result;
        if (t == QAccessible::Name) {
            result = widget()->accessibleName();
            if (result.isEmpty())
                result = withoutMnemonic(button()->text());
        } else if (t == QAccessible::Accelerator) {
            auto* push = qobject_cast<QPushButton*>(button());
            if (push && push->isDefault())
                result = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
            if (result.isEmpty())
                result = mnemonicKey(button()->text());
        }
        return result.isEmpty() ? QAccessibleWidget::text(t) : result;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        QAbstractButton* b = button();
        if (expandable()) {
            state.expandable = true;
            state.expanded = b->isChecked();
            state.collapsed = !b->isChecked();
        } else {
            state.checkable = b->isCheckable();
            state.checked = b->isChecked();
            if (auto* box = qobject_cast<QCheckBox*>(b);
                box && box->checkState() == Qt::PartiallyChecked)
                state.checkStateMixed = true;
        }
        if (b->isDown())
            state.pressed = true;
        if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
            state.defaultButton = true;
        if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->autoRaise())
            state.hotTracked = true;
        return state;
    }

    QRect rect() const override {
        QAbstractButton* b = button();
        if (!b->isVisible())
            return {};
        // A check box or radio button is pressed on its indicator and text, not its whole row.
        const bool box = qobject_cast<QCheckBox*>(b);
        if (box || qobject_cast<QRadioButton*>(b)) {
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            option.icon = b->icon();
            option.iconSize = b->iconSize();
            const QRect area = b->style()->subElementRect(
                box ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, b);
            return area.translated(b->mapToGlobal(QPoint(0, 0)));
        }
        return QAccessibleWidget::rect();
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            if (expandable())
                names << pressAction() << toggleAction();
            else if (button()->isCheckable())
                names << toggleAction();
            else
                names << pressAction();
        }
        names << QAccessibleWidget::actionNames();
        return names;
    }

    void doAction(const QString& action) override {
        // Beneath an open sheet nothing acts, whoever asks.
        if (!widget()->isEnabled() || Sheet::blocks(widget()))
            return;
        if (action == pressAction()) {
            if (qobject_cast<QToolButton*>(button()))
                button()->click();
            else
                button()->animateClick();
        } else if (action == toggleAction()) {
            button()->toggle();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && !button()->shortcut().isEmpty())
            return {button()->shortcut().toString()};
        return {};
    }
};

// Qt's button class names: our interface stands in for Qt's own on each, and a class of ours
// with an interface of its own is asked first (its name comes before these).
bool isQtButtonClass(const QString& name) {
    return name == u"QAbstractButton" || name == u"QPushButton" || name == u"QToolButton" ||
           name == u"QCheckBox" || name == u"QRadioButton";
}

QAccessibleInterface* buttonFactory(const QString& className, QObject* object) {
    if (!isQtButtonClass(className))
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || isHiddenFromAccessibility(button) || button->property(ownAccessibleKey).toBool())
        return nullptr;
    // Buttons with menus keep Qt's interface and its menu actions.
    if (auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
        return nullptr;
    if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->menu())
        return nullptr;
    return new ButtonAccessible(button);
}

void installOnce() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Installed after the widgets' own factory, so that ours is asked first.
    QAccessible::installFactory(buttonFactory);
}

// The widgets' factory comes with the application object: ours goes in once it is complete.
void installWhenReady() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &installOnce, Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(installWhenReady)

} // namespace

void installAccessibleControls() {
    installOnce();
}

void keepOwnAccessible(QWidget* button) {
    button->setProperty(ownAccessibleKey, true);
}

void markExpandable(QAbstractButton* button) {
    button->setProperty(expandableProperty, true);
}

} // namespace kestrin
