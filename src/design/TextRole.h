#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace kestrin {

// The kit's text roles: what a text is for decides its font and its colour, both taken from the
// kit's named styles and colours. Screens give their labels a role instead of a font and a colour
// of their own.
enum class TextRole {
    headline,     // the front door's headline: 48 pt, demi-bold, tracked −2, ink
    formTitle,    // the sign-in form's title: 32 pt, demi-bold, ink
    largeTitle,   // a section's title: large title, demi-bold, ink
    title,        // a sheet's or a waiting screen's title: title, ink
    boldTitle,    // a placeholder's title: title, bold, ink
    cardTitle,    // the heading of a card or a password sheet: title 2, demi-bold, ink
    groupTitle,   // the heading of a group inside a card: title 2, ink
    dialogTitle,  // a confirmation's question: title 3, demi-bold, ink
    lead,         // the line under the front door's headline: title 3, muted
    heading,      // a row's name, an emphasised answer: headline, ink
    body,         // running text: body, ink
    strong,       // a name in a row: body, demi-bold, ink
    secondary,    // text beside or under the main text: body, muted
    detail,       // the details line of a row: callout, muted
    fieldCaption, // the caption above an input: callout, medium, muted
    notice,       // the text of a notice: callout, ink
    groupLabel,   // the label of a group of rows: callout, demi-bold, accent
    groupDate,    // the date of a group of rows: callout, monospaced, accent
    figure,       // a time or a number in a list: body, monospaced, ink
    caption,      // hints and notes: caption, muted
    message,      // a short message under a control: caption, ink
    accent,       // a choice made, a discipline, a link: caption, accent
    footnote,     // the smallest note: caption 2, muted
    error,        // an error line: body, destructive red
    warning,      // why a form cannot be sent yet: body, orange
    control,      // the title of a header button: 16 pt, ink
    button,       // the title of a capsule button: 13 pt, demi-bold, ink
    total,        // a total of an overview (time, counts): 36 pt, demi-bold, monospaced, ink
};

namespace TextRoles {

QFont font(TextRole role);
QColor colour(TextRole role);

// Gives `label` the role's font and colour, in every state (disabled included), as plain text.
void apply(QLabel* label, TextRole role);

} // namespace TextRoles

// `label` with the role applied, for building a screen in one expression.
template <class Label> Label* styled(Label* label, TextRole role) {
    TextRoles::apply(label, role);
    return label;
}

// A word-wrapped plain-text label in a role, read out as its text.
QLabel* textLabel(const QString& text, TextRole role, QWidget* parent = nullptr);

} // namespace kestrin
