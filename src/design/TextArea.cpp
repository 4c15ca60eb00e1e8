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

#include <algorithm>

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

// What ends each line of a value, in order, as the box splits it (the frame marks it also takes
// as the end of a paragraph included).
QStringList textAreaLineEnds(const QString& value) {
    QStringList ends;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n') {
            ends.append(QStringLiteral("\r\n"));
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator ||
                   c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
            ends.append(QString(c));
        }
    }
    return ends;
}

// The line ends of `to` (its line feeds) after an edit of `from`: those of the text before and
// after the stretch that changed stay, those typed in it are `style`. The document reports where
// its edit was (`position`, characters `removed` and `added`; a negative position when it did
// not): taken when it fits the two texts, it tells a line end typed beside another apart from
// it; else the stretch is the shortest one.
QStringList textAreaFollowEnds(QStringView from, const QStringList& ends, QStringView to,
                               const QString& style, qsizetype position, qsizetype removed,
                               qsizetype added) {
    qsizetype head = 0;
    qsizetype tail = 0;
    const bool fits = position >= 0 && removed >= 0 && added >= 0 &&
                      position + removed <= from.size() && position + added <= to.size() &&
                      from.size() - removed == to.size() - added &&
                      from.first(position) == to.first(position) &&
                      from.sliced(position + removed) == to.sliced(position + added);
    if (fits) {
        head = position;
        tail = from.size() - position - removed;
    }
    const qsizetype limit = std::min(from.size(), to.size());
    while (head + tail < limit && from.at(head) == to.at(head))
        ++head;
    while (head + tail < limit && from.at(from.size() - 1 - tail) == to.at(to.size() - 1 - tail))
        ++tail;
    const auto before = from.first(head).count(u'\n');
    const auto gone = from.sliced(head, from.size() - head - tail).count(u'\n');
    const auto typed = to.sliced(head, to.size() - head - tail).count(u'\n');
    QStringList result = ends.mid(0, before);
    for (qsizetype i = 0; i < typed; ++i)
        result.append(style);
    result.append(ends.mid(before + gone));
    return result;
}

// `shown` with each line feed written as its line end.
QString textAreaWithEnds(const QString& shown, const QStringList& ends) {
    QString result;
    result.reserve(shown.size() + ends.size());
    qsizetype line = 0;
    for (const QChar c : shown) {
        if (c == u'\n')
            result += ends.value(line++, QStringLiteral("\n"));
        else
            result += c;
    }
    return result;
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
    // Where the document's edit was, for the line ends around it.
    connect(edit->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                editPosition = position;
                editRemoved = removed;
                editAdded = added;
            });
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        followText();
        Q_EMIT valueChanged(value());
    });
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
    // text written elsewhere goes back as it came. After a change, the line ends the change
    // left alone stay as they came too.
    if (shown == givenShown)
        return given;
    if (shown == followed)
        return textAreaWithEnds(shown, lineEnds);
    return textAreaWithEnds(shown, textAreaFollowEnds(followed, lineEnds, shown, lineEndStyle,
                                                      editPosition, editRemoved, editAdded));
}

void TextArea::followText() {
    const QString shown = textAreaText(edit);
    if (shown != followed) {
        // Typed back to the text set, it is that text again, its line ends included.
        lineEnds = shown == givenShown ? givenEnds
                                       : textAreaFollowEnds(followed, lineEnds, shown, lineEndStyle,
                                                            editPosition, editRemoved, editAdded);
        followed = shown;
    }
    editPosition = -1;
}

void TextArea::setValue(const QString& value) {
    if (value == this->value())
        return;
    given = value;
    givenShown = textAreaShown(value);
    followed = givenShown;
    givenEnds = textAreaLineEnds(value);
    lineEndStyle = givenEnds.value(0, QStringLiteral("\n"));
    if (givenEnds.size() != givenShown.count(u'\n')) // a break the box makes of its own
        givenEnds = QStringList(givenShown.count(u'\n'), QStringLiteral("\n"));
    lineEnds = givenEnds;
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
