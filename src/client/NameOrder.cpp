#include "client/NameOrder.h"

namespace kestrin {

// The C locale collates by code units, without numeric mode: people's names are then compared as
// in English.
NameOrder::NameOrder(const QLocale& locale)
    : collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale) {
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(false);
}

} // namespace kestrin
