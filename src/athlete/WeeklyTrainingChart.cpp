#include "athlete/WeeklyTrainingChart.h"

#include "client/DateFormats.h"
#include "design/ChartViewSetup.h"
#include "design/chart/ChartStyle.h"
#include "design/chart/ValueAxis.h"
#include "state/AppLanguage.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QScatterSeries>

#include <cmath>

namespace kestrin {

namespace {

double weeklyChartX(const QDateTime& moment) {
    return double(moment.toMSecsSinceEpoch());
}

} // namespace

WeeklyTrainingChart::WeeklyTrainingChart(qreal pointSize, QWidget* parent)
    : QChartView(new QChart, parent), hours(new chart::ValueAxis(this)),
      dayAxis(new QCategoryAxis(this)), line(new QLineSeries(this)),
      points(new QScatterSeries(this)) {
    // Made with its chart: a chart set later would leave the default one behind.
    auto* plot = chart();
    // Out of the Tab order: the list of exact values is the keyboard's way in.
    setUpChartView(this, ChartPointer::tracked);
    setFixedHeight(215);

    QPen grid(chart::gridColour(), 0.5);
    grid.setDashPattern({3, 3});
    hours->setGridLinePen(grid);
    chart::styleAxis(dayAxis);
    dayAxis->setGridLineVisible(false);
    dayAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    plot->addAxis(hours, Qt::AlignLeft);
    plot->addAxis(dayAxis, Qt::AlignBottom);

    line->setPen(QPen(chart::markColour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    points->setMarkerSize(pointSize);
    points->setColor(chart::markColour);
    points->setBorderColor(chart::markColour);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(points)}) {
        plot->addSeries(series);
        series->attachAxis(dayAxis);
        series->attachAxis(hours);
    }
    // The room around the points is measured in the plot's own height.
    connect(plot, &QChart::plotAreaChanged, this, &WeeklyTrainingChart::reachAroundPoints);
}

void WeeklyTrainingChart::setWeek(const TrainingWeek& week, const QList<TrainingWeek::Day>& plotted,
                                  double hourTop) {
    top = hourTop;
    QList<QPointF> values;
    for (const auto& day : plotted)
        values.append({weeklyChartX(day.date), day.minutes / 60});
    line->replace(values);
    points->replace(values);

    for (const auto& label : dayAxis->categoriesLabels())
        dayAxis->remove(label);
    const auto& days = week.days();
    if (days.isEmpty())
        return;
    const double first = weeklyChartX(days.first().date);
    const double last = weeklyChartX(days.last().date);
    // Half a day on either side, so that Monday's and Sunday's labels and points show whole.
    const double margin = (last - first) / 12;
    dayAxis->setRange(first - margin, last + margin);
    dayAxis->setStartValue(first - margin);
    // The interface language, not the machine's.
    const QLocale locale(AppLanguage::selection().code());
    for (const auto& day : days) {
        const QDate date = day.date.date();
        dayAxis->append(weekdayAndDay(date, locale), weeklyChartX(day.date));
    }
    hours->fit(0, top, 4, chart::ValueAxis::Reach::values);
    reachAroundPoints();
}

void WeeklyTrainingChart::reachAroundPoints() {
    // The scale reaches half a point below zero and above the week's largest day, so that the
    // points of a day without training and of the largest day are drawn whole: the plot area
    // clips what lies outside it.
    const qreal pixels = chart()->plotArea().height();
    const qreal margin = points->markerSize() / 2 + 1;
    const double room = pixels > 4 * margin ? top * margin / (pixels - 2 * margin) : 0.0;
    // Moves of less than a pixel are left alone, so that the plot area settles.
    if (std::abs(hours->min() + room) > top / 2000 ||
        std::abs(hours->max() - (top + room)) > top / 2000)
        hours->setRange(-room, top + room);
}

QRectF WeeklyTrainingChart::plotRect() const {
    return mapFromScene(chart()->mapToScene(chart()->plotArea())).boundingRect();
}

qreal WeeklyTrainingChart::pointSize() const {
    return points->markerSize();
}

QList<QPointF> WeeklyTrainingChart::plottedPoints() const {
    return points->points();
}

QStringList WeeklyTrainingChart::dayLabels() const {
    return dayAxis->categoriesLabels();
}

std::optional<QDateTime> WeeklyTrainingChart::momentAt(const QPointF& viewportLocation) const {
    const QRectF area = mapFromScene(chart()->mapToScene(chart()->plotArea())).boundingRect();
    if (area.isEmpty() || viewportLocation.x() < area.left() || viewportLocation.x() > area.right())
        return std::nullopt;
    const double share = (viewportLocation.x() - area.left()) / area.width();
    const double x = dayAxis->min() + share * (dayAxis->max() - dayAxis->min());
    return QDateTime::fromMSecsSinceEpoch(qint64(x));
}

QPointF WeeklyTrainingChart::viewportLocationOf(const QDateTime& moment, double value) const {
    const QPointF inChart = chart()->mapToPosition({weeklyChartX(moment), value}, line);
    return mapFromScene(chart()->mapToScene(inChart));
}

void WeeklyTrainingChart::mouseMoveEvent(QMouseEvent* event) {
    if (const auto moment = momentAt(event->position()))
        Q_EMIT pointerMoved(*moment);
    else
        Q_EMIT pointerLeft();
    event->accept();
}

void WeeklyTrainingChart::leaveEvent(QEvent* event) {
    Q_EMIT pointerLeft();
    QChartView::leaveEvent(event);
}

} // namespace kestrin
