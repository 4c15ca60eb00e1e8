#pragma once

#include <QAbstractButton>
#include <QCheckBox>

namespace kestrin {

// A text written so that Qt shows it as it is: every "&" doubled, so that none marks a keyboard
// shortcut ("Anna & Marco" becomes "Anna && Marco", shown "Anna & Marco"). For a Qt text that
// takes mnemonics (a button's, a label's with a buddy); the kit's controls do it themselves.
QString mnemonicFree(QString text);

// The base of every kit button that shows a text, and of a screen's own button kinds: its label
// is plain text, never a keyboard shortcut, whether it comes from the catalog, the service or a
// user (a member named "Anna & Marco" gets no Alt+Space). The button reads and is pressed
// through assistive technologies as the kit's buttons are, so beneath an open sheet an
// accessible Press or Toggle does nothing (AccessibleControls.h).
//
//   class RowButton : public TextButton {       // paints label() itself
//       ...
//   };
//   auto* name = new RowButton(athlete.name, row);
//   name->setLabel(newer.name);
//
// On a TextButton (and its kinds) text() and setText() are label() and setLabel(): a subclass
// paints text() as it is. Through a QAbstractButton pointer, text() is the escaped form that
// Qt's own drawing and accessibility read as the plain label. Even a text set past the kit
// (QAbstractButton::setText) takes no mnemonic: its shortcut is refused.
class TextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TextButton(QWidget* parent = nullptr);
    explicit TextButton(const QString& label, QWidget* parent = nullptr);

    // The text as given and as shown: "&" is a character.
    QString label() const { return plain; }
    void setLabel(const QString& label);
    QString text() const { return plain; }
    void setText(const QString& text) { setLabel(text); }

protected:
    bool event(QEvent* event) override;
    // After the label changed (the geometry is updated and a paint is scheduled already).
    virtual void labelChanged() {}

private:
    QString plain;
};

// The kit's check box: Qt's check box whose text is plain text as a TextButton's is (a name in
// it is never a keyboard shortcut), read and pressed as the kit's buttons are.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    explicit CheckBox(const QString& label, QWidget* parent = nullptr);

    QString label() const { return plain; }
    void setLabel(const QString& label);
    QString text() const { return plain; }
    void setText(const QString& text) { setLabel(text); }

protected:
    bool event(QEvent* event) override;

private:
    QString plain;
};

} // namespace kestrin
