#include "client/NumberFormats.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace kestrin {

namespace {

const QString noNumber = QStringLiteral("—");

} // namespace

std::optional<qint64> wholeUnits(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

QString decimal(double value, int digits, const QLocale& locale) {
    if (!std::isfinite(value))
        return noNumber;
    return locale.toString(value, 'f', std::max(0, digits));
}

QString pointsFigure(double value, const QLocale& locale) {
    if (!std::isfinite(value))
        return noNumber;
    // Two decimals of 999999.995 write 1000000.00: the long form starts where the short one would.
    if (std::abs(value) < 999999.995)
        return locale.toString(value, 'f', 2);
    return locale.toString(value, 'e', 2);
}

QString lapTime(double hundredths, const QLocale& locale) {
    const auto n = wholeUnits(hundredths);
    if (!n)
        return noNumber;
    // Negative counts keep their sign on each part, as C's remainder gives them.
    return QString::asprintf("%lld:%02lld", static_cast<long long>(*n / 6000),
                             static_cast<long long>((*n / 100) % 60)) +
           locale.decimalPoint() + QString::asprintf("%02lld", static_cast<long long>(*n % 100));
}

QString shownFigure(const QString& text, const QLocale& locale) {
    // Digits with one decimal point, after minutes and seconds or not: "1:06.82", "0:52.16",
    // "48.37".
    static const QRegularExpression figure(QStringLiteral("^-?(?:[0-9]+:)?[0-9]+\\.[0-9]+$"));
    if (!figure.match(text).hasMatch())
        return text;
    QString shown = text;
    return shown.replace(u'.', locale.decimalPoint());
}

} // namespace kestrin
