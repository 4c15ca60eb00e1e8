#pragma once

#include <QString>

namespace kestrin {

// `value` as printf's "%.*f" writes it in the C locale: "." as the decimal point whatever the
// user's language, ties rounded on the exact binary value (0.125 with two digits gives 0.12),
// "inf" and "nan" for values that are not finite. A negative `digits` means 6, as in printf.
QString fixedDecimal(double value, int digits);

} // namespace kestrin
