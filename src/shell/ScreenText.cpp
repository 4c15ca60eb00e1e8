/*
 * Gives a label plain-text format, a font, and one text colour that is also used when the label is
 * disabled.
 */
#include "shell/ScreenText.h"

#include <QLabel>

namespace kestrin {

void applyTextStyle(QLabel* label, const QFont& font, const QColor& colour) {
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    // Without this a disabled label would draw in the palette's faded disabled colour.
    colours.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    label->setPalette(colours);
}

} // namespace kestrin
