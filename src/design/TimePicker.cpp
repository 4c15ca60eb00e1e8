#include "design/TimePicker.h"

#include "client/DateFormats.h"

namespace kestrin {

TimePicker::TimePicker(QWidget* parent) : DateTimeField(parent, false, shortTimePattern) {}

} // namespace kestrin
