#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace kestrin {

class FieldBox;

// A labelled multi-line text input, the Field's sibling for longer texts (a note, a comment):
// the caption above a field box that holds the text, with the focus ring while the keyboard
// brings the focus there. The label is also the placeholder and the input's accessible name;
// the caller translates it and sets it again after a language change. Tab moves on to the next
// control rather than typing a tab.
//
//   auto* note = new TextArea(L("Note"), parent);
//   note->setObjectName(QStringLiteral("note-body")); // the input is "note-body-input"
//   note->setLines(7);
//   connect(note, &TextArea::valueChanged, this, &Editor::refresh);
//
// valueChanged() reports every change, however it was made: typed, pasted, set by the program
// or through the accessibility interface. The text is plain text, and value() is the text as
// shown, character for character (a no-break space or a line separator stays what it is), its
// lines ended by line feeds; a value set is read back exactly as it was set (a carriage return
// or a paragraph separator included) until the text on screen changes.
class TextArea : public QWidget {
    Q_OBJECT
public:
    explicit TextArea(const QString& label, QWidget* parent = nullptr);

    QString label() const { return caption; }
    void setLabel(const QString& label);
    // Without the caption above the box (the label stays the accessible name).
    void setCaptionShown(bool shown);

    QString value() const;
    void setValue(const QString& value);

    // The box's height in lines of text.
    void setLines(int lines);

    QPlainTextEdit* input() const { return edit; }

Q_SIGNALS:
    void valueChanged(const QString& value);

private:
    void refreshTexts();

    QString caption;
    // The value last set, and the text it shows as.
    QString given;
    QString givenShown;
    QLabel* captionLabel;
    FieldBox* box;
    QPlainTextEdit* edit;
};

} // namespace kestrin
