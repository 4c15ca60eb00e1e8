#pragma once

class QChartView;

namespace kestrin {

// How a chart view follows the pointer.
enum class ChartPointer {
    ignored, // a chart that only shows
    tracked, // a chart with hover: mouse tracking on the view and its viewport
};

// Readies a chart view the way every chart of the kit is shown: the kit's chart style on its
// chart (chart::applyChartStyle), antialiased, with no frame and no background of its own (the
// panel behind shows through), and out of the Tab order (the view and its viewport): each chart
// comes with a list, a picker or exact values that are the keyboard's way to its data. Its axes
// write numbers in the interface language's form ("0,5" in German), following a change of it.
//
//   MyChart::MyChart(QWidget* parent) : QChartView(new QChart, parent) {
//       setUpChartView(this, ChartPointer::tracked);
//       ...
//   }
//
// Give the view its chart in QChartView's constructor: a chart set later leaves the default one
// behind. For a chart set with setChart(), call this after it.
void setUpChartView(QChartView* view, ChartPointer pointer = ChartPointer::ignored);

} // namespace kestrin
