#include "design/chart/ChartStyle.h"

#include "design/Fonts.h"

#include <QAbstractAxis>
#include <QChart>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QXYSeries>

#include <cmath>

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

void lightRoundMarks(QXYSeries* series, qreal size, const QColor& colour) {
    // Drawn at four times the size, so that it stays round on high-density screens.
    const int side = std::max(4, int(std::ceil(size * 4)));
    QImage mark(side, side, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    {
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(0, 0, side, side));
    }
    series->setMarkerSize(size);
    series->setLightMarker(mark);
}

} // namespace kestrin::chart
