#pragma once

#include "design/Palette.h"

#include <QColor>

class QAbstractAxis;
class QChart;
class QXYSeries;

// The look of the kit's charts on the dark panels: marks in chartInk, a dashed muted rule for the
// selection, faint grid lines and muted axis labels. setUpChartView gives every chart view its
// chart style and a ValueAxis styles itself; a chart styles its other axes with styleAxis.
namespace kestrin::chart {

inline constexpr QColor markColour = Palette::chartInk;
inline QColor ruleColour() {
    return Palette::alpha(Palette::muted, 0.6);
}
inline QColor gridColour() {
    return Palette::alpha(Palette::ink, 0.1);
}
inline QColor labelColour() {
    return Palette::muted;
}
// The soft fill of detail cards and empty-chart placeholders.
inline QColor cardFill() {
    return Palette::alpha(Palette::ink, 0.04);
}

inline constexpr qreal markLineWidth = 2;
inline constexpr qreal pointSize = 6;          // marker diameter of a point
inline constexpr qreal selectedPointSize = 10; // of the selected point
inline constexpr int cardPadding = 12;
inline constexpr int placeholderHeight = 180;

// A transparent chart without legend, margins or animation.
void applyChartStyle(QChart* chart);
// Caption-sized muted labels, faint grid lines, no axis line.
void styleAxis(QAbstractAxis* axis);
// Round marks of `size` in `colour` on every point of a series, drawn as one image each (Qt
// Charts otherwise makes a graphics item per point: a trace of hundreds of samples then takes
// tens of milliseconds to draw).
void lightRoundMarks(QXYSeries* series, qreal size, const QColor& colour);

} // namespace kestrin::chart
