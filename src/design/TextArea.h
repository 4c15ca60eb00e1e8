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
// shown, character for character (a no-break space or a line separator stays what it is). A value
// set is read back exactly as it was set until the text on screen changes; after a change, every
// line end the change did not touch stays as it was set (a carriage return and a line feed, a
// carriage return alone, a paragraph separator), and a line end typed takes the style of the
// first line end set (a line feed when there was none).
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
    // Follows the text on screen: the line ends of what was left as it was stay.
    void followText();

    QString caption;
    // The value last set, the text it shows as and what ends each of its lines.
    QString given;
    QString givenShown;
    QStringList givenEnds;
    // The text on screen as last followed, and what ends each of its lines (one entry a line
    // feed of it); a line end typed is written as `lineEndStyle`.
    QString followed;
    QStringList lineEnds;
    // The document's last edit since (a negative position: none).
    int editPosition = -1;
    int editRemoved = 0;
    int editAdded = 0;
    QString lineEndStyle = QStringLiteral("\n");
    QLabel* captionLabel;
    FieldBox* box;
    QPlainTextEdit* edit;
};

} // namespace kestrin
