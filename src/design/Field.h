#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace kestrin {

class RevealButton;

// A labelled single-line input. The caption is the label (translated by the caller), shown
// above a rounded box; the label is also the placeholder and the input's accessible name. A
// secret field masks its value and has a Show/Hide button; a revealed password is masked again
// whenever the window stops being active and whenever the field is hidden. The field never
// changes its value by itself.
class Field : public QWidget {
    Q_OBJECT
public:
    Field(const QString& label, bool secret = false, QWidget* parent = nullptr);

    QString label() const { return caption; }
    // A new caption (translated by the caller), for a screen that follows a language change.
    void setLabel(const QString& label);
    bool isSecret() const { return secret; }
    bool isPasswordVisible() const { return passwordVisible; }

    QString value() const;
    void setValue(const QString& value);

    // The input, for screens that react to Return or set an object name.
    QLineEdit* input() const { return edit; }
    // The reveal button of a secret field, else null.
    QWidget* revealButton() const;

    // Shows or masks the password and moves the keyboard focus back into the input.
    void setPasswordVisible(bool visible);

Q_SIGNALS:
    void valueChanged(const QString& value);
    void passwordVisibleChanged(bool visible);

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshTexts();
    void applyMasking();

    QString caption;
    bool secret;
    bool passwordVisible = false;
    QLabel* captionLabel;
    QLineEdit* edit;
    RevealButton* reveal = nullptr;
};

} // namespace kestrin
