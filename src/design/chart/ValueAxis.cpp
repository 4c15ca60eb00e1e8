#include "design/chart/ValueAxis.h"

#include "design/chart/ChartStyle.h"
#include "state/AppLanguage.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kestrin::chart {

ValueAxis::ValueAxis(QObject* parent) : QValueAxis(parent) {
    styleAxis(this);
    fit(0, 1);
}

const ValueScale& ValueAxis::fit(double minimum, double maximum, int target, Reach reach) {
    fitted = niceScale(minimum, maximum, target);
    double lower = fitted.lower;
    double upper = fitted.upper;
    if (reach == Reach::values && std::isfinite(minimum) && std::isfinite(maximum)) {
        const auto [low, high] = std::minmax(minimum, maximum);
        const double from = std::clamp(low, fitted.lower, fitted.upper);
        const double to = std::clamp(high, fitted.lower, fitted.upper);
        if (to > from) {
            lower = from;
            upper = to;
        }
    }
    // Fixed ticks while the parts change: Qt lays the dynamic ticks out again on every change,
    // and an earlier step over the new range (or the new step over an earlier range) would make
    // billions of them.
    setTickType(TicksFixed);
    setRange(lower, upper);
    setTickAnchor(fitted.lower);
    setTickInterval(fitted.step);
    setLabelFormat(valueLabelFormat(fitted));
    setTickType(TicksDynamic);
    return fitted;
}

QStringList ValueAxis::labels() const {
    // As the chart writes them (setUpChartView): the format's decimals and form, in the
    // interface language's number form.
    static const QRegularExpression form(QStringLiteral("^%\\.(\\d+)([fe])$"));
    const auto match = form.match(labelFormat());
    const int digits = match.hasMatch() ? match.captured(1).toInt() : 0;
    const char kind = match.hasMatch() ? char(match.captured(2).at(0).unicode()) : 'f';
    const QLocale locale = interfaceLocale();
    QStringList written;
    const double slack = fitted.step * 1e-9;
    for (int i = 0; i < fitted.tickCount(); ++i) {
        const double value = fitted.lower + i * fitted.step;
        if (value >= min() - slack && value <= max() + slack)
            written.append(locale.toString(value, kind, digits));
    }
    return written;
}

} // namespace kestrin::chart
