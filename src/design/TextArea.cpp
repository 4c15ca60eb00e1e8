#include "design/TextArea.h"

#include "design/AccessibleControls.h"
#include "design/FieldBox.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/TextButton.h"
#include "design/TextRole.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kestrin {

namespace {
constexpr int textAreaDefaultLines = 4;

// The text as it is shown and was typed: the document's own characters, its paragraphs joined by
// line feeds. (toPlainText() would turn a no-break space into a space and a line separator into a
// line feed, so a saved text would differ from the one on screen.)
QString textAreaText(const QTextDocument* document) {
    return document->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString textAreaText(const QPlainTextEdit* edit) {
    return textAreaText(edit->document());
}

// The text a value shows as: the box ends a line at a line feed, a carriage return (alone or
// before a line feed) and a paragraph separator alike.
QString textAreaShown(const QString& value) {
    QTextDocument document;
    document.setPlainText(value);
    return textAreaText(&document);
}
} // namespace

TextArea::TextArea(const QString& label, QWidget* parent)
    : QWidget(parent), caption(label), captionLabel(new QLabel(this)), box(new FieldBox(this)),
      edit(new QPlainTextEdit(box)) {
    // Beneath an open sheet it refuses what assistive technologies ask, from the first question.
    installAccessibleControls();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::fieldCaptionSpacing);
    TextRoles::apply(captionLabel, TextRole::fieldCaption);
    captionLabel->setBuddy(edit);
    column->addWidget(captionLabel);
    column->addWidget(box);

    auto* row = new QHBoxLayout(box);
    // The text's own document margin adds a little: the box keeps the field's padding.
    const int inset = Metrics::fieldPadding - 4;
    row->setContentsMargins(inset, inset, inset, inset);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setFont(Fonts::style(Fonts::TextStyle::Body));
    edit->setTabChangesFocus(true);
    edit->setBackgroundVisible(false);
    edit->viewport()->setAutoFillBackground(false);
    edit->setAutoFillBackground(false);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FieldBox::dressInput(edit);
    FieldBox::dressInput(edit->viewport());
    row->addWidget(edit);
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT valueChanged(value()); });
    connect(this, &QObject::objectNameChanged, edit, [this](const QString& name) {
        edit->setObjectName(name.isEmpty() ? QString() : name + QStringLiteral("-input"));
    });
    setLines(textAreaDefaultLines);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshTexts();
}

void TextArea::setLabel(const QString& label) {
    if (label == caption)
        return;
    caption = label;
    refreshTexts();
}

void TextArea::setCaptionShown(bool shown) {
    captionLabel->setVisible(shown);
}

QString TextArea::value() const {
    const QString shown = textAreaText(edit);
    // Until the text differs from the one set, the value is the one set, line ends and all: a
    // text written elsewhere goes back as it came.
    return shown == givenShown ? given : shown;
}

void TextArea::setValue(const QString& value) {
    if (value == this->value())
        return;
    given = value;
    givenShown = textAreaShown(value);
    if (givenShown != textAreaText(edit))
        edit->setPlainText(value);
    else // the same text on screen, other line ends beneath
        Q_EMIT valueChanged(value);
}

void TextArea::setLines(int lines) {
    const int text = QFontMetrics(edit->font()).lineSpacing() * qMax(1, lines);
    const int document = 2 * int(edit->document()->documentMargin());
    const auto margins = box->layout()->contentsMargins();
    box->setFixedHeight(text + document + margins.top() + margins.bottom());
}

void TextArea::refreshTexts() {
    // The caption is the input's buddy: no "&" in it becomes a shortcut.
    captionLabel->setText(mnemonicFree(caption));
    edit->setPlaceholderText(caption);
    edit->setAccessibleName(caption);
}

} // namespace kestrin
