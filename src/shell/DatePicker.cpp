/*
 * A date field with a calendar popup, drawn like the choice picker. It has no frame or arrows; its
 * own box and chevron are painted beneath a transparent line edit. The date is written in the
 * interface language's short form with a four-digit year, refreshed when the locale changes.
 */
#include "shell/DatePicker.h"

#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "shell/ChoicePicker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace kestrin {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setFont(Fonts::style(Fonts::TextStyle::Body));
    setCalendarPopup(true);
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette colours = lineEdit()->palette();
    // The base is transparent in every state so the box painted beneath shows through the text.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::ink);
    colours.setColor(QPalette::Disabled, QPalette::Text, Palette::alpha(Palette::ink, 0.5));
    colours.setColor(QPalette::Highlight, Palette::alpha(Palette::purple, 0.45));
    colours.setColor(QPalette::HighlightedText, Palette::ink);
    lineEdit()->setPalette(colours);
    lineEdit()->setTextMargins(Metrics::fieldPadding - 2, 0, 0, 0);
    if (auto* calendar = calendarWidget())
        calendar->setGridVisible(false);
    applyLocaleFormat();
}

// Field padding on both sides: the editor's width plus twice the padding, the font's line height
// plus twice the padding.
QSize DatePicker::sizeHint() const {
    const QFontMetrics metrics(font());
    return {QDateEdit::sizeHint().width() + 2 * Metrics::fieldPadding,
            metrics.height() + 2 * Metrics::fieldPadding};
}

// The same as the preferred size, so layouts never squeeze it.
QSize DatePicker::minimumSizeHint() const {
    return sizeHint();
}

void DatePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ChoicePicker::paintBox(painter, QRectF(rect()), hasFocus(), isEnabled());
    ChoicePicker::paintChevron(painter, rect(), this);
}

void DatePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        applyLocaleFormat();
    QDateEdit::changeEvent(event);
}

void DatePicker::applyLocaleFormat() {
    // The date as the interface language writes it, with a four-digit year.
    QString format = locale().dateFormat(QLocale::ShortFormat);
    // A two-digit year widens: "dd/MM/yy" becomes "dd/MM/yyyy"; a format already holding "yyyy" is
    // left alone.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    setDisplayFormat(format);
}

} // namespace kestrin
