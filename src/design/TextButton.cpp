#include "design/TextButton.h"

#include "design/AccessibleControls.h"
#include "design/ArrowKeys.h"

#include <QEvent>
#include <QKeySequence>

namespace kestrin {

QString mnemonicFree(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

namespace {

// The shortcut Qt took from a text set past the kit: refused, as a name is no shortcut.
bool isMnemonic(QEvent* event, const QAbstractButton* button) {
    if (event->type() != QEvent::Shortcut)
        return false;
    const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
    return !mnemonic.isEmpty() && button->shortcut() == mnemonic;
}

} // namespace

TextButton::TextButton(QWidget* parent) : QAbstractButton(parent) {
    // Its interface is the kit's from the first question an assistive technology asks.
    installAccessibleControls();
    // Nor do the arrows walk the keyboard on from it (Qt's buttons would, as Tab does).
    keepArrowKeysInPlace();
}

TextButton::TextButton(const QString& label, QWidget* parent) : TextButton(parent) {
    setLabel(label);
}

void TextButton::setLabel(const QString& label) {
    if (label == plain && !plain.isNull())
        return;
    plain = label;
    QAbstractButton::setText(mnemonicFree(label));
    updateGeometry();
    update();
    labelChanged();
}

bool TextButton::event(QEvent* event) {
    if (isMnemonic(event, this))
        return true;
    return QAbstractButton::event(event);
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
    installAccessibleControls();
    keepArrowKeysInPlace();
}

CheckBox::CheckBox(const QString& label, QWidget* parent) : CheckBox(parent) {
    setLabel(label);
}

void CheckBox::setLabel(const QString& label) {
    plain = label;
    QCheckBox::setText(mnemonicFree(label));
}

bool CheckBox::event(QEvent* event) {
    if (isMnemonic(event, this))
        return true;
    return QCheckBox::event(event);
}

} // namespace kestrin
