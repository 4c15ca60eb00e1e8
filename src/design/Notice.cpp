/*
 * Draws a tinted rounded banner that holds an info symbol and a word-wrapped plain-text label. The
 * symbol is sized to the callout font's line height, and the label takes the remaining width.
 * setText() keeps the label's text, the label's accessible name and the banner's own accessible
 * name in step. It then sends a name-change event on the label, so assistive technologies read out
 * a status line when it changes.
 */
#include "design/Notice.h"

#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

Notice::Notice(const QString& text, QWidget* parent)
    : QWidget(parent), symbol(new QLabel(this)), label(new QLabel(this)) {
    const QFont font = Fonts::style(Fonts::TextStyle::Callout);
    // One line of callout text high, so the symbol matches the first line of the label beside it.
    const int iconSize = QFontMetrics(font).height();
    symbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("info.circle"), Palette::ink, iconSize,
                                         devicePixelRatioF()));
    symbol->setFixedSize(iconSize, iconSize);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setAccessibleName({});
    // Plain text format makes any markup characters in a status or error line show literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Palette::ink);
    label->setPalette(colours);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::noticePadding, Metrics::noticePadding, Metrics::noticePadding,
                            Metrics::noticePadding);
    row->setSpacing(Metrics::noticeIconSpacing);
    // Top-aligned so the symbol stays beside the first line when the text wraps onto several.
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setText(text);
}

QString Notice::text() const {
    return label->text();
}

void Notice::setText(const QString& text) {
    // An unchanged text is skipped so repeating a status is not announced again. An empty text
    // always passes, so the constructor's empty default still sets the names and sends the event.
    if (text == label->text() && !text.isEmpty())
        return;
    label->setText(text);
    label->setAccessibleName(text);
    setAccessibleName(text);
    // The status line changes while the user works: have screen readers announce it.
    QAccessibleEvent event(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void Notice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), Metrics::noticeRadius, Metrics::noticeRadius);
    painter.fillPath(shape, Palette::alpha(Palette::purple, 0.09));
}

} // namespace kestrin
