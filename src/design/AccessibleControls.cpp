#include "design/AccessibleControls.h"

#include "design/Decorative.h"
#include "design/InputHolder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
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
        if (!widget()->isEnabled() || inputHeldAwayFrom(widget()))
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

// Stands in front of the interface Qt made for a control and passes everything on, except that
// beneath an open sheet the control refuses to change: no action, no text or value set, no
// cursor or selection moved. Qt's own interface for the widget stays in Qt's cache next to this
// one (the cache hands out the newer, this one) and goes with it. The cache may delete the two in
// either order (when it is torn down at the end, with controls still standing), so what the
// cache asks of this one while it deletes it (the object) never goes through the inner one.
class GuardedAccessible : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface,
                          public QAccessibleValueInterface {
public:
    explicit GuardedAccessible(QAccessibleInterface* inner)
        : inner(inner), innerId(QAccessible::uniqueId(inner)),
          control(qobject_cast<QWidget*>(inner->object())) {}

    ~GuardedAccessible() override {
        // Gone already when the widget went first, or the cache deleted it first.
        if (innerStands())
            QAccessible::deleteAccessibleInterface(innerId);
    }

    bool isValid() const override { return control && innerStands() && inner->isValid(); }
    QObject* object() const override { return control; }
    QWindow* window() const override { return inner->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return inner->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return inner->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return inner->childAt(x, y); }
    QAccessibleInterface* parent() const override { return inner->parent(); }
    QAccessibleInterface* child(int index) const override { return inner->child(index); }
    int childCount() const override { return inner->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return inner->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return inner->text(t); }
    void setText(QAccessible::Text t, const QString& text) override {
        if (free())
            inner->setText(t, text);
    }
    QRect rect() const override { return inner->rect(); }
    QAccessible::Role role() const override { return inner->role(); }
    QAccessible::State state() const override { return inner->state(); }
    QColor foregroundColor() const override { return inner->foregroundColor(); }
    QColor backgroundColor() const override { return inner->backgroundColor(); }
    void virtual_hook(int id, void* data) override { inner->virtual_hook(id, data); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        void* own = inner->interface_cast(type);
        if (!own)
            return nullptr;
        switch (type) {
        case QAccessible::ActionInterface:
            return static_cast<QAccessibleActionInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        default:
            return own;
        }
    }

    // Actions.
    QStringList actionNames() const override { return inner->actionInterface()->actionNames(); }
    QString localizedActionName(const QString& name) const override {
        return inner->actionInterface()->localizedActionName(name);
    }
    QString localizedActionDescription(const QString& name) const override {
        return inner->actionInterface()->localizedActionDescription(name);
    }
    void doAction(const QString& action) override {
        if (free())
            inner->actionInterface()->doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        return inner->actionInterface()->keyBindingsForAction(action);
    }

    // Text: read freely; the cursor and the selection stay where they are.
    void selection(int index, int* start, int* end) const override {
        inner->textInterface()->selection(index, start, end);
    }
    int selectionCount() const override { return inner->textInterface()->selectionCount(); }
    void addSelection(int start, int end) override {
        if (free())
            inner->textInterface()->addSelection(start, end);
    }
    void removeSelection(int index) override {
        if (free())
            inner->textInterface()->removeSelection(index);
    }
    void setSelection(int index, int start, int end) override {
        if (free())
            inner->textInterface()->setSelection(index, start, end);
    }
    int cursorPosition() const override { return inner->textInterface()->cursorPosition(); }
    void setCursorPosition(int position) override {
        if (free())
            inner->textInterface()->setCursorPosition(position);
    }
    QString text(int start, int end) const override {
        return inner->textInterface()->text(start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        return inner->textInterface()->textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        return inner->textInterface()->textAfterOffset(offset, boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        return inner->textInterface()->textAtOffset(offset, boundary, start, end);
    }
    int characterCount() const override { return inner->textInterface()->characterCount(); }
    QRect characterRect(int offset) const override {
        return inner->textInterface()->characterRect(offset);
    }
    int offsetAtPoint(const QPoint& point) const override {
        return inner->textInterface()->offsetAtPoint(point);
    }
    void scrollToSubstring(int start, int end) override {
        if (free())
            inner->textInterface()->scrollToSubstring(start, end);
    }
    QString attributes(int offset, int* start, int* end) const override {
        return inner->textInterface()->attributes(offset, start, end);
    }

    // Editing.
    void deleteText(int start, int end) override {
        if (free())
            inner->editableTextInterface()->deleteText(start, end);
    }
    void insertText(int offset, const QString& text) override {
        if (free())
            inner->editableTextInterface()->insertText(offset, text);
    }
    void replaceText(int start, int end, const QString& text) override {
        if (free())
            inner->editableTextInterface()->replaceText(start, end, text);
    }

    // Values.
    QVariant currentValue() const override { return inner->valueInterface()->currentValue(); }
    void setCurrentValue(const QVariant& value) override {
        if (free())
            inner->valueInterface()->setCurrentValue(value);
    }
    QVariant maximumValue() const override { return inner->valueInterface()->maximumValue(); }
    QVariant minimumValue() const override { return inner->valueInterface()->minimumValue(); }
    QVariant minimumStepSize() const override { return inner->valueInterface()->minimumStepSize(); }

private:
    QAccessibleInterface* inner;
    QAccessible::Id innerId;
    QPointer<QWidget> control;

    // Whether Qt's own interface is still in the cache, not deleted before this one.
    bool innerStands() const { return QAccessible::accessibleInterface(innerId) == inner; }

    // Whether the control may change now: it is there and no sheet covers it.
    bool free() const { return control && !inputHeldAwayFrom(control); }
};

// The widgets whose interface is being made for the guard: asked again meanwhile, the guard
// leaves them to the other factories.
QList<QObject*>& underConstruction() {
    static QList<QObject*> objects;
    return objects;
}

// Qt's classes only (their names start with a Q): a class of ours with an interface of its own
// is asked first and checks Sheet::blocks() itself.
QAccessibleInterface* guardFactory(const QString& className, QObject* object) {
    if (!className.startsWith(u'Q') || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (isHiddenFromAccessibility(widget) || widget->property(ownAccessibleKey).toBool() ||
        underConstruction().contains(object))
        return nullptr;
    underConstruction().append(object);
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    underConstruction().removeOne(object);
    return inner ? new GuardedAccessible(inner) : nullptr;
}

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
    // Installed after the widgets' own factory, so that ours are asked first: the buttons' before
    // the guard, which then stands in front of every other interface Qt makes.
    QAccessible::installFactory(guardFactory);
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
