#pragma once

#include "client/DateFormats.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

// Where a chart puts its axis values and how it writes them. Pure functions, shared by every chart
// of the kit (ValueAxis.h and TrendChartView.h bring them together).
namespace kestrin::chart {

// A value axis: its domain and the step between its labelled values.
struct ValueScale {
    double lower = 0;
    double upper = 1;
    double step = 1;
    int decimals = 0; // enough to write every step exactly

    int tickCount() const;
};

// A domain of round numbers around `minimum` … `maximum` with about `target` labelled values,
// zero not forced in (points lists of 40 to 60 get 40 … 60, not 0 … 60). One value, or values too
// close for their size to step between, get a small domain around them. Whatever the values, the
// step changes every value of the domain and the domain holds at most 50 steps; a value that is
// not finite gives the domain 0 … 1.
ValueScale niceScale(double minimum, double maximum, int target = 5);

// The printf format of a value axis's labels: the scale's decimals ("%.1f"), unless its values
// reach a million and the exponent form, with as many digits as tell two steps apart, at least
// three, is shorter ("%.2e"): no label outgrows its axis. The chart writes it in the interface
// language's number form ("0,5", "1.20E+308", as pointsFigure writes points).
QString valueLabelFormat(const ValueScale& scale);

// The positions labelled on a list-order axis of `count` places: none, the one place, or the
// distinct values of 0, (n-1)/3, 2(n-1)/3 and n-1.
QList<int> listOrderTicks(int count);

// About `target` round UTC days (whole days, weeks, months or years) from `from` to `to`.
QList<QDateTime> utcDateTicks(const QDateTime& from, const QDateTime& to, int target = 4);

// The UTC calendar day of an instant in the medium date form of `locale`: "Oct 7, 26" /
// "7. Okt. 26" with a two-digit year, "Oct 7, 2026" with the full year.
using YearDigits = kestrin::YearDigits;
QString utcDateLabel(const QDateTime& instant, const QLocale& locale, YearDigits year);

} // namespace kestrin::chart
