#include "design/TimePicker.h"

#include "design/AccessibleControls.h"
#include "design/FieldBox.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/PageWheel.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>

namespace kestrin {

TimePicker::TimePicker(QWidget* parent) : QTimeEdit(parent) {
    // Beneath an open sheet it refuses what assistive technologies ask, from the first question.
    installAccessibleControls();
    setFont(Fonts::style(Fonts::TextStyle::Body));
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    leaveWheelToPage(this);
    FieldBox::dressInput(lineEdit());
    lineEdit()->setTextMargins(Metrics::fieldPadding - 2, 0, 0, 0);
    applyFormat();
}

void TimePicker::setFormat(const QString& format) {
    fixedFormat = format;
    applyFormat();
}

QSize TimePicker::sizeHint() const {
    const QFontMetrics metrics(font());
    return {QTimeEdit::sizeHint().width() + 2 * Metrics::fieldPadding,
            metrics.height() + 2 * Metrics::fieldPadding};
}

QSize TimePicker::minimumSizeHint() const {
    return sizeHint();
}

void TimePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FieldBox::paint(painter, QRectF(rect()), FocusRing::shows(this), isEnabled());
}

void TimePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        applyFormat();
    QTimeEdit::changeEvent(event);
}

void TimePicker::applyFormat() {
    if (!fixedFormat.isEmpty()) {
        setDisplayFormat(fixedFormat);
        return;
    }
    // The locale's short clock, without seconds.
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    QString clock = locale().timeFormat(QLocale::ShortFormat);
    clock.remove(seconds);
    setDisplayFormat(clock);
}

} // namespace kestrin
