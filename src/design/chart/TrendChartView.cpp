/*
 * Draws a trend: one line series per segment, a scatter series of points, a larger scatter series
 * for the selected point and a dashed line series for the rule, all on a reversed value axis and a
 * category axis of labelled ticks. setVerticalValues and setHorizontalAxis fix the domains, and
 * applyRanges widens both axes by a few pixels' worth of values so edge points show whole.
 * applyRanges runs again after every resize and, queued, after every plot-area change, and it
 * re-places the rule each time. Mouse events are turned into plot-area locations and reported as
 * signals; the caller maps them to values with valueAt.
 */
#include "design/chart/TrendChartView.h"

#include "design/ChartViewSetup.h"
#include "design/chart/ChartStyle.h"
#include "design/chart/ValueAxis.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kestrin::chart {

namespace {

// Fill and border share markColour, so each mark reads as a solid disc; the view is the parent and
// owns the series.
QScatterSeries* pointSeries(qreal size, QObject* parent) {
    auto* series = new QScatterSeries(parent);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(size);
    series->setColor(markColour);
    series->setBorderColor(markColour);
    return series;
}

} // namespace

// Labels count from one: for 10 places listOrderTicks gives 0, 3, 6 and 9, written "1", "4", "7"
// and "10".
QList<AxisTick> listOrderAxis(int count) {
    QList<AxisTick> ticks;
    for (const int position : listOrderTicks(count))
        ticks.append({double(position), QString::number(position + 1)});
    return ticks;
}

// Uses utcDateTicks' default of about four ticks; each value is milliseconds since the epoch, the
// same x that dateValue gives a dated point.
QList<AxisTick> utcDateAxis(const QDateTime& from, const QDateTime& to, const QLocale& locale) {
    QList<AxisTick> ticks;
    for (const auto& day : utcDateTicks(from, to))
        ticks.append({dateValue(day), utcDateLabel(day, locale, YearDigits::two)});
    return ticks;
}

// Every axis and series has the view as parent, so it outlives its removal from the chart in
// setSegments.
TrendChartView::TrendChartView(QWidget* parent)
    : QChartView(new QChart, parent), vertical(new ValueAxis(this)),
      horizontal(new QCategoryAxis(this)), points(pointSeries(pointSize, this)),
      selected(pointSeries(selectedPointSize, this)), rule(new QLineSeries(this)) {
    auto* plot = chart();
    // Out of the Tab order: the chart's list picker is the keyboard's way in.
    setUpChartView(this, ChartPointer::tracked);

    // Reversed: lower values are drawn higher up.
    vertical->setReverse(true);
    styleAxis(horizontal);
    // Each label sits on its tick value rather than in the band between two values.
    horizontal->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The axes join the chart before any series is attached, since a series attaches only to axes
    // its chart holds.
    plot->addAxis(vertical, Qt::AlignLeft);
    plot->addAxis(horizontal, Qt::AlignBottom);

    QPen dashed(ruleColour(), 1);
    dashed.setDashPattern({3, 3});
    rule->setPen(dashed);
    attach(points);
    attach(selected);
    attach(rule);
    // Queued: the new ranges change the plot area again (its labels), which must not recurse.
    connect(plot, &QChart::plotAreaChanged, this, &TrendChartView::applyRanges,
            Qt::QueuedConnection);
}

// The series must be in the chart before attachAxis, so the order of these two steps matters.
void TrendChartView::attach(QAbstractSeries* series) {
    chart()->addSeries(series);
    series->attachAxis(horizontal);
    series->attachAxis(vertical);
}

// With no finite value, or no values at all, the vertical axis keeps its last fit.
void TrendChartView::setVerticalValues(const QList<double>& values) {
    // Only finite values decide the scale.
    QList<double> finite;
    finite.reserve(values.size());
    std::copy_if(values.cbegin(), values.cend(), std::back_inserter(finite),
                 [](double value) { return std::isfinite(value); });
    if (finite.isEmpty())
        return;
    const auto [low, high] = std::minmax_element(finite.cbegin(), finite.cend());
    vertical->fit(*low, *high);
    applyRanges();
}

// Every old category label is removed first; ticks outside lower … upper are dropped, not clamped.
void TrendChartView::setHorizontalAxis(double lower, double upper, const QList<AxisTick>& ticks) {
    domainLower = lower;
    domainUpper = upper;
    for (const auto& label : horizontal->categoriesLabels())
        horizontal->remove(label);
    horizontal->setStartValue(lower);
    for (const auto& tick : ticks) {
        if (tick.value >= lower && tick.value <= upper)
            horizontal->append(tick.label, tick.value);
    }
    applyRanges();
}

// Removing and re-attaching the three fixed series after the new lines keeps them drawn on top; an
// empty list leaves only them.
void TrendChartView::setSegments(const QList<QList<QPointF>>& segments) {
    // Series are drawn in the order they were added: lines, then points, then the rule.
    for (auto* series :
         {static_cast<QAbstractSeries*>(points), static_cast<QAbstractSeries*>(selected),
          static_cast<QAbstractSeries*>(rule)})
        chart()->removeSeries(series);
    for (auto* line : std::as_const(lines)) {
        chart()->removeSeries(line);
        delete line;
    }
    lines.clear();
    for (const auto& segment : segments) {
        auto* line = new QLineSeries(this);
        line->setPen(QPen(markColour, markLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        line->append(segment);
        attach(line);
        lines.append(line);
    }
    attach(points);
    attach(selected);
    attach(rule);
}

void TrendChartView::setPoints(const QList<QPointF>& values) {
    points->replace(values);
}

// The selected series holds at most one point, which selectedPoint reads back.
void TrendChartView::setSelectedPoint(std::optional<QPointF> point) {
    selected->replace(point ? QList<QPointF>{*point} : QList<QPointF>{});
}

// Placed at once, and again by each applyRanges, so the rule always spans the current vertical
// range.
void TrendChartView::setRule(std::optional<double> x) {
    ruleX = x;
    placeRule();
}

// Example: the margin is 10 / 2 + 1 = 6 pixels; a domain of 100 across 612 pixels pads by 100 × 6
// / 600 = 1, so the axis runs from −1 to 101 and one unit is 6 pixels. A plot 24 pixels or smaller
// gets no padding.
void TrendChartView::applyRanges() {
    // The axes reach half a selected point beyond the domain on every side, so that points on
    // its edges are drawn whole (the plot area clips what lies outside it).
    const QRectF area = chart()->plotArea();
    const qreal margin = selectedPointSize / 2 + 1;
    const auto padding = [margin](double span, qreal pixels) {
        return pixels > 4 * margin ? span * margin / (pixels - 2 * margin) : 0.0;
    };
    const double across = padding(domainUpper - domainLower, area.width());
    const ValueScale& valueScale = vertical->scale();
    const double down = padding(valueScale.upper - valueScale.lower, area.height());
    // Moves of less than a pixel are left alone, so that the plot area settles.
    const auto far = [](double a, double b, double span) {
        return std::abs(a - b) > span / 2000;
    };
    const double width = domainUpper - domainLower;
    if (far(horizontal->min(), domainLower - across, width) ||
        far(horizontal->max(), domainUpper + across, width))
        horizontal->setRange(domainLower - across, domainUpper + across);
    // Resetting the start value to the padded minimum makes the first category band begin at the
    // plot's edge.
    horizontal->setStartValue(horizontal->min()); // its grid line is the plot's edge
    const double height = valueScale.upper - valueScale.lower;
    if (far(vertical->min(), valueScale.lower - down, height) ||
        far(vertical->max(), valueScale.upper + down, height))
        vertical->setRange(valueScale.lower - down, valueScale.upper + down);
    placeRule();
}

// The rule runs from the padded minimum to the padded maximum, so it covers the full plot height.
void TrendChartView::placeRule() {
    if (!ruleX) {
        rule->clear();
        return;
    }
    rule->replace({QPointF(*ruleX, vertical->min()), QPointF(*ruleX, vertical->max())});
}

// mapFromScene yields a polygon; its bounding rectangle is the plot area in viewport coordinates.
QRectF TrendChartView::plotRect() const {
    const QRectF inChart = chart()->plotArea();
    return mapFromScene(chart()->mapToScene(inChart)).boundingRect();
}

// An empty area, as before the first layout, gives no location.
std::optional<QPointF> TrendChartView::plotLocation(const QPointF& viewportLocation) const {
    const QRectF area = plotRect();
    if (area.isEmpty() || !area.contains(viewportLocation))
        return std::nullopt;
    return viewportLocation - area.topLeft();
}

// Linear in both directions: in a plot 200 pixels high with range 0 … 10, y = 50 gives 2.5, drawn
// a quarter of the way down.
QPointF TrendChartView::valueAt(const QPointF& plotLocation) const {
    const QRectF area = plotRect();
    const double x = horizontal->min() +
                     plotLocation.x() / area.width() * (horizontal->max() - horizontal->min());
    // Reversed: the top of the plot is the lowest value.
    const double y =
        vertical->min() + plotLocation.y() / area.height() * (vertical->max() - vertical->min());
    return {x, y};
}

// The inverse of valueAt; an axis with a zero span puts every value at 0.
QPointF TrendChartView::locationOf(const QPointF& value) const {
    const QRectF area = plotRect();
    const double xSpan = horizontal->max() - horizontal->min();
    const double ySpan = vertical->max() - vertical->min();
    return {xSpan > 0 ? (value.x() - horizontal->min()) / xSpan * area.width() : 0,
            ySpan > 0 ? (value.y() - vertical->min()) / ySpan * area.height() : 0};
}

QPointF TrendChartView::viewportLocationOf(const QPointF& value) const {
    return plotRect().topLeft() + locationOf(value);
}

// The domain getters return the fitted scale and the horizontal domain, not the padded ranges.
double TrendChartView::verticalLower() const {
    return vertical->scale().lower;
}

double TrendChartView::verticalUpper() const {
    return vertical->scale().upper;
}

double TrendChartView::horizontalLower() const {
    return domainLower;
}

double TrendChartView::horizontalUpper() const {
    return domainUpper;
}

QList<QList<QPointF>> TrendChartView::segments() const {
    QList<QList<QPointF>> result;
    for (const auto* line : lines)
        result.append(line->points());
    return result;
}

std::optional<QPointF> TrendChartView::selectedPoint() const {
    if (selected->count() == 0)
        return std::nullopt;
    return selected->at(0);
}

QStringList TrendChartView::horizontalLabels() const {
    return horizontal->categoriesLabels();
}

QStringList TrendChartView::verticalLabels() const {
    return vertical->labels();
}

// Accepted without calling the base view, so QChartView does none of its own mouse handling.
void TrendChartView::mouseMoveEvent(QMouseEvent* event) {
    if (const auto location = plotLocation(event->position()))
        Q_EMIT hovered(*location);
    else
        Q_EMIT hoverEnded();
    event->accept();
}

// Presses are swallowed too; a click is reported only on release.
void TrendChartView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// Only the left button, and only inside the plot area.
void TrendChartView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto location = plotLocation(event->position()))
        Q_EMIT clicked(*location);
}

void TrendChartView::leaveEvent(QEvent* event) {
    Q_EMIT hoverEnded();
    QChartView::leaveEvent(event);
}

// Leaving the viewport also ends the hover, besides leaving the view itself.
bool TrendChartView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave)
        Q_EMIT hoverEnded();
    return QChartView::viewportEvent(event);
}

// The base resize runs first so the plot area has its new size before the padding is worked out.
void TrendChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    applyRanges();
}

} // namespace kestrin::chart
