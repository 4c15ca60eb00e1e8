#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace kestrin {

void applyTextStyle(QLabel* label, const QFont& font, const QColor& colour);

// Gives a label of a screen its font and colour (any text shown this way stays plain text).
template <class Label> Label* styled(Label* label, const QFont& font, const QColor& colour) {
    applyTextStyle(label, font, colour);
    return label;
}

} // namespace kestrin
