#pragma once

#include "design/ChoicePicker.h"

#include <QString>

namespace kestrin {

// Shows the value a screen applies: that option, or no option at all when the options no longer
// hold it (never the first option, which is often the catch-all, while another filter applies).
inline void showApplied(ChoicePicker* picker, const QString& value) {
    picker->setValue(value);
    if (picker->findData(value) < 0 && picker->currentIndex() >= 0)
        picker->setCurrentIndex(-1);
}

} // namespace kestrin
