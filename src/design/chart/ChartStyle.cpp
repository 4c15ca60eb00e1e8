#include "design/chart/ChartStyle.h"

#include "design/Fonts.h"

#include <QAbstractAxis>
#include <QChart>
#include <QPen>

namespace kestrin::chart {

void applyChartStyle(QChart* chart) {
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 4, 4, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
}

void styleAxis(QAbstractAxis* axis) {
    axis->setLabelsFont(Fonts::style(Fonts::TextStyle::Caption2));
    axis->setLabelsColor(labelColour());
    axis->setLineVisible(false);
    axis->setGridLineVisible(true);
    axis->setGridLinePen(QPen(gridColour(), 1));
    axis->setMinorGridLineVisible(false);
    axis->setShadesVisible(false);
    axis->setTitleVisible(false);
}

} // namespace kestrin::chart
