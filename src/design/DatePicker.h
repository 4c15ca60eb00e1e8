#pragma once

#include "design/DateTimeField.h"

#include <QDateEdit>

namespace kestrin {

// A date (the athlete's date of birth, an event's day), drawn like the kit's fields: the date
// can be typed, and the chevron opens a calendar. The date is shown in the short date form of
// the widget's locale, with a four-digit year; it asks for room for the widest date of that
// format (every month and weekday name, the widest digits) beside the chevron.
// dateChanged() reports every change, however it was made: typed, chosen in the calendar, set by
// the program or through the accessibility interface (its value is the date). A date and a time
// together are a DatePicker and a TimePicker side by side.
class DatePicker : public DateTimeField<QDateEdit> {
    Q_OBJECT
    // The value assistive technologies read and set.
    Q_PROPERTY(QDate value READ date WRITE setDate)
public:
    explicit DatePicker(QWidget* parent = nullptr);

protected:
    // Room for the widest date and the chevron.
    int fieldWidth() const override;

private:
    // The width of the widest date the display format writes in this locale and font.
    int widestText() const;

    mutable QString measuredFor;
    mutable int measuredWidth = 0;
};

} // namespace kestrin
