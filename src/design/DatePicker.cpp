#include "design/DatePicker.h"

#include "client/DateFormats.h"
#include "design/ChoicePicker.h"
#include "design/Metrics.h"

namespace kestrin {

DatePicker::DatePicker(QWidget* parent) : DateTimeField(parent, true, shortDatePattern) {
    // The month calendar is made when it first opens (a calendar shows no grid by default);
    // asking for it here made one for every date field before the first frame.
    setCalendarPopup(true);
}

int DatePicker::fieldWidth() const {
    // The text starts a field padding in, and keeps one before the chevron and room for the
    // cursor after it.
    constexpr int cursorRoom = 2;
    return widestText() + cursorRoom + 3 * Metrics::fieldPadding + ChoicePicker::chevronSide;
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

} // namespace kestrin
