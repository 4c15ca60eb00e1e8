#include "design/chart/ChartTicks.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace kestrin::chart {

namespace {

constexpr qint64 dayMs = 86'400'000;

QDateTime utcMidnight(const QDate& date) {
    return QDateTime(date, QTime(0, 0), QTimeZone::utc());
}

// The ticks of one calendar step: every `days` days, or every `months` months, counted from a
// fixed origin so that the same day is labelled whatever the domain.
QList<QDateTime> stepTicks(const QDateTime& from, const QDateTime& to, int days, int months) {
    QList<QDateTime> ticks;
    const QDate first = from.toUTC().date();
    if (days > 0) {
        const qint64 number = first.toJulianDay();
        QDate day = QDate::fromJulianDay(number - ((number % days) + days) % days);
        for (; utcMidnight(day) <= to; day = day.addDays(days)) {
            if (utcMidnight(day) >= from)
                ticks.append(utcMidnight(day));
        }
        return ticks;
    }
    const int index = first.year() * 12 + first.month() - 1;
    const int aligned = index - ((index % months) + months) % months;
    const int last = to.toUTC().date().year() * 12 + 11;
    for (int at = aligned; at <= last; at += months) {
        const QDate day(at / 12, at % 12 + 1, 1); // year 0 does not exist: passed over
        if (!day.isValid())
            continue;
        if (utcMidnight(day) > to)
            break;
        if (utcMidnight(day) >= from)
            ticks.append(utcMidnight(day));
    }
    return ticks;
}

} // namespace

int ValueScale::tickCount() const {
    if (!(step > 0))
        return 2;
    return std::max(2, int(std::lround((upper - lower) / step)) + 1);
}

ValueScale niceScale(double minimum, double maximum, int target) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return {};
    target = std::clamp(target, 2, 20);
    // Beyond this no span overflows and no domain rounds to an infinity.
    constexpr double largest = 1e300;
    minimum = std::clamp(minimum, -largest, largest);
    maximum = std::clamp(maximum, -largest, largest);
    if (minimum > maximum)
        std::swap(minimum, maximum);
    // Equal values, or values so close for their size that a step between them would not change
    // a number (1e17 and 1e17 + 16), get a domain around them: a chart adds its step to the
    // lowest value until it passes the highest, and a step lost in rounding never does.
    const double size = std::max(std::abs(minimum), std::abs(maximum));
    if (maximum - minimum <= size * 1e-9) {
        const double pad = std::max(size * 0.05, 1.0);
        minimum -= pad;
        maximum += pad;
    }
    const double rough = (maximum - minimum) / (target - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double residual = rough / magnitude;
    double factor = 10;
    for (const double candidate : {1.0, 2.0, 2.5, 5.0}) {
        if (residual <= candidate) {
            factor = candidate;
            break;
        }
    }
    ValueScale scale;
    scale.step = factor * magnitude;
    scale.lower = std::floor(minimum / scale.step) * scale.step;
    scale.upper = std::ceil(maximum / scale.step) * scale.step;
    const bool steps =
        scale.lower + scale.step > scale.lower && scale.upper - scale.step < scale.upper;
    if (!std::isfinite(scale.lower) || !std::isfinite(scale.upper) || !steps ||
        scale.tickCount() > 50)
        return {minimum, maximum, maximum - minimum, 2};
    scale.decimals =
        std::max(0, int(-std::floor(std::log10(scale.step))) + (factor == 2.5 ? 1 : 0));
    return scale;
}

QString valueLabelFormat(const ValueScale& scale) {
    const QString fixed = QStringLiteral("%.") + QString::number(scale.decimals) + u'f';
    const double size = std::max(std::abs(scale.lower), std::abs(scale.upper));
    if (!(size >= 999999.5))
        return fixed;
    // Digits after the point: enough that a step changes the written value.
    const double ratio = scale.step > 0 ? size / scale.step : 1;
    const int digits = std::clamp(int(std::ceil(std::log10(std::max(ratio, 1.0)))), 2, 9);
    // The shorter of the two: "1000000.5" rather than "1.0000005e+06", "1.80e+308" rather than
    // all 309 digits.
    const int fixedLength =
        int(std::floor(std::log10(size))) + 1 + (scale.decimals > 0 ? scale.decimals + 1 : 0);
    const int exponentLength = digits + 2 + (size >= 1e100 ? 5 : 4);
    if (fixedLength <= exponentLength)
        return fixed;
    return QStringLiteral("%.") + QString::number(digits) + u'e';
}

QList<int> listOrderTicks(int count) {
    if (count <= 0)
        return {};
    if (count == 1)
        return {0};
    const int last = count - 1;
    QList<int> ticks{0, last / 3, 2 * last / 3, last};
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    return ticks;
}

QList<QDateTime> utcDateTicks(const QDateTime& from, const QDateTime& to, int target) {
    if (!from.isValid() || !to.isValid() || to < from)
        return {};
    const qint64 spanDays = (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / dayMs + 1;
    struct Step {
        int days;
        int months;
        qint64 approximateDays;
    };
    static constexpr Step steps[] = {
        {1, 0, 1},     {2, 0, 2},      {7, 0, 7},       {14, 0, 14},     {0, 1, 30},
        {0, 2, 61},    {0, 3, 91},     {0, 6, 182},     {0, 12, 365},    {0, 24, 730},
        {0, 60, 1826}, {0, 120, 3652}, {0, 600, 18262}, {0, 1200, 36525}};
    for (const auto& step : steps) {
        const bool last = &step == std::end(steps) - 1;
        if (!last && spanDays / step.approximateDays > 2 * (target + 1))
            continue; // far too many: skip without listing them
        const auto ticks = stepTicks(from, to, step.days, step.months);
        if (ticks.size() <= target + 1)
            return ticks;
        if (last) {
            // Centuries apart: every how-many-th century that leaves about `target`.
            QList<QDateTime> thinned;
            const qsizetype every = (ticks.size() + target) / (target + 1);
            for (qsizetype i = 0; i < ticks.size(); i += every)
                thinned.append(ticks.at(i));
            return thinned;
        }
    }
    return {};
}

QString utcDateLabel(const QDateTime& instant, const QLocale& locale, YearDigits year) {
    return mediumDate(instant.toUTC().date(), locale, year);
}

} // namespace kestrin::chart
