#pragma once

#include "design/DateTimeField.h"

#include <QTimeEdit>

namespace kestrin {

// A time of day (hours and minutes) drawn like the kit's fields: the field box with the focus
// ring; the hours and minutes are typed, or stepped with the arrow keys. It shows the time in the
// short time form of the widget's locale, without seconds.
//
//   auto* starts = new TimePicker(parent);
//   starts->setTime(QTime(9, 30));
//   connect(starts, &QTimeEdit::timeChanged, this, &Editor::takeTime);
//
// timeChanged() reports every change, however it was made: typed, stepped, set by the program or
// through the accessibility interface (its value is the time). A date and a time together are a
// DatePicker and a TimePicker side by side.
class TimePicker : public DateTimeField<QTimeEdit> {
    Q_OBJECT
    // The value assistive technologies read and set.
    Q_PROPERTY(QTime value READ time WRITE setTime)
public:
    explicit TimePicker(QWidget* parent = nullptr);
};

} // namespace kestrin
