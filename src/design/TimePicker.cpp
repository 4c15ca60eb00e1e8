#include "design/TimePicker.h"

#include <QRegularExpression>

namespace kestrin {

namespace {

// The locale's short clock, without seconds.
QString timePickerFormat(const QLocale& locale) {
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    QString clock = locale.timeFormat(QLocale::ShortFormat);
    clock.remove(seconds);
    return clock;
}

} // namespace

TimePicker::TimePicker(QWidget* parent) : DateTimeField(parent, false, timePickerFormat) {}

} // namespace kestrin
