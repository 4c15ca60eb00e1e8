#include "design/DatePicker.h"

#include "design/ChoicePicker.h"
#include "design/FieldBox.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"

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
    FieldBox::dressInput(lineEdit());
    lineEdit()->setTextMargins(Metrics::fieldPadding - 2, 0, 0, 0);
    if (auto* calendar = calendarWidget())
        calendar->setGridVisible(false);
    applyLocaleFormat();
}

QSize DatePicker::sizeHint() const {
    const QFontMetrics metrics(font());
    return {QDateEdit::sizeHint().width() + 2 * Metrics::fieldPadding,
            metrics.height() + 2 * Metrics::fieldPadding};
}

QSize DatePicker::minimumSizeHint() const {
    return sizeHint();
}

void DatePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FieldBox::paint(painter, QRectF(rect()), FocusRing::shows(this), isEnabled());
    ChoicePicker::paintChevron(painter, rect(), this);
}

void DatePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        applyLocaleFormat();
    QDateEdit::changeEvent(event);
}

void DatePicker::setFormat(const QString& format) {
    fixedFormat = format;
    applyLocaleFormat();
}

void DatePicker::applyLocaleFormat() {
    if (!fixedFormat.isEmpty()) {
        setDisplayFormat(fixedFormat);
        return;
    }
    // The date as the interface language writes it, with a four-digit year.
    QString format = locale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    setDisplayFormat(format);
}

} // namespace kestrin
