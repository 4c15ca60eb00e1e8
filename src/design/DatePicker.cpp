#include "design/DatePicker.h"

#include "design/AccessibleControls.h"
#include "design/ChoicePicker.h"
#include "design/FieldBox.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/PageWheel.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace kestrin {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    // Beneath an open sheet it refuses what assistive technologies ask, from the first question.
    installAccessibleControls();
    setFont(Fonts::style(Fonts::TextStyle::Body));
    setCalendarPopup(true);
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    leaveWheelToPage(this);
    FieldBox::dressInput(lineEdit());
    lineEdit()->setTextMargins(Metrics::fieldPadding - 2, 0, 0, 0);
    // The month calendar is made when it first opens (a calendar shows no grid by default);
    // asking for it here made one for every date field before the first frame.
    applyLocaleFormat();
}

QSize DatePicker::sizeHint() const {
    const QFontMetrics metrics(font());
    // The text starts a field padding in, and keeps one before the chevron and room for the
    // cursor after it.
    constexpr int cursorRoom = 2;
    return {widestText() + cursorRoom + 3 * Metrics::fieldPadding + ChoicePicker::chevronSide,
            metrics.height() + 2 * Metrics::fieldPadding};
}

int DatePicker::widestText() const {
    const QLocale shownIn = locale();
    const QString key = displayFormat() + u'|' + shownIn.name() + u'|' + font().key();
    if (key == measuredFor)
        return measuredWidth;
    const QFontMetrics metrics(font());
    QChar widestDigit = u'0';
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(digit);
    }
    // Every month, and in each a week of days (every weekday name), with the widest digit in
    // place of each digit.
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 22; day <= 28; ++day) {
            QString text = shownIn.toString(QDate(2000, month, day), displayFormat());
            for (QChar& character : text) {
                if (character.isDigit())
                    character = widestDigit;
            }
            widest = qMax(widest, metrics.horizontalAdvance(text));
        }
    }
    measuredFor = key;
    measuredWidth = widest;
    return widest;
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
    QString format = fixedFormat;
    if (format.isEmpty()) {
        // The date as the interface language writes it, with a four-digit year.
        format = locale().dateFormat(QLocale::ShortFormat);
        if (!format.contains(QStringLiteral("yyyy")))
            format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    setDisplayFormat(format);
    // Another format or language may need another width.
    updateGeometry();
}

} // namespace kestrin
