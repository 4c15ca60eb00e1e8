#pragma once

#include "design/chart/ChartTicks.h"

#include <QStringList>
#include <QValueAxis>

namespace kestrin::chart {

// The one value axis of the kit's charts, horizontal or vertical: round ticks around the values
// (niceScale), every label in the charts' one number form (valueLabelFormat: the scale's
// decimals, or the short exponent form once fixed digits would be longer, so that 1e300 reads
// "1.00E+300" and no label outgrows its axis), and the kit's axis look (styleAxis).
//
//   auto* values = new ValueAxis(chart);                   // in the kit's style, fitted to 0 … 1
//   values->fit(std::min(0.0, lowest), highest);            // zero in view, round ends
//   hours->fit(0, top, 4, ValueAxis::Reach::values);        // ends at `top`, ticks on round steps
//   chart->addAxis(values, Qt::AlignLeft);
//
// A chart may set another range afterwards (QValueAxis::setRange: a margin around the scale,
// as the trend view keeps for its points); the ticks stay on the scale's steps. Its look beyond
// the kit's (a grid pen, a title, a reversed direction) is the chart's own.
class ValueAxis : public QValueAxis {
    Q_OBJECT
public:
    explicit ValueAxis(QObject* parent = nullptr);

    // Where the axis ends: at the scale's round values around the values, or at the values
    // themselves.
    enum class Reach { roundEnds, values };

    // Fits the axis to values from `minimum` to `maximum` (in either order) with about `target`
    // labelled ticks: its scale, its range, its ticks and its number form. Values that are not
    // finite, or the ends of a scale that cannot step between them, leave the scale's own ends.
    const ValueScale& fit(double minimum, double maximum, int target = 5,
                          Reach reach = Reach::roundEnds);

    // The scale of the last fit.
    const ValueScale& scale() const { return fitted; }
    // The labels of the ticks inside the range, lowest first, as the axis writes them.
    QStringList labels() const;

private:
    ValueScale fitted;
};

} // namespace kestrin::chart
