#include "design/DateTimeField.h"

#include "design/AccessibleControls.h"
#include "design/ChoicePicker.h"
#include "design/FieldBox.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/PageWheel.h"

#include <QLineEdit>
#include <QPainter>

namespace kestrin {

void dressDateTimeField(QAbstractSpinBox* field, QLineEdit* input) {
    // Beneath an open sheet it refuses what assistive technologies ask, from the first question.
    installAccessibleControls();
    field->setFont(Fonts::style(Fonts::TextStyle::Body));
    field->setFrame(false);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    leaveWheelToPage(field);
    FieldBox::dressInput(input);
    input->setTextMargins(Metrics::fieldPadding - 2, 0, 0, 0);
}

void paintDateTimeField(QAbstractSpinBox* field, bool chevron) {
    QPainter painter(field);
    FieldBox::paint(painter, QRectF(field->rect()), FocusRing::shows(field), field->isEnabled());
    if (chevron)
        ChoicePicker::paintChevron(painter, field->rect(), field);
}

} // namespace kestrin
