#pragma once

#include "design/chart/ChartTicks.h"

#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTimeZone>

#include <optional>

class QAbstractSeries;
class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

namespace kestrin::chart {

class ValueAxis;

// One labelled value on the horizontal axis, with its grid line.
struct AxisTick {
    double value;
    QString label;
};

// The ticks of a list-order axis (listOrderTicks), labelled with position + 1.
QList<AxisTick> listOrderAxis(int count);
// About four UTC days between `from` and `to` (utcDateTicks), labelled by utcDateLabel with a
// two-digit year. Values are milliseconds since the epoch: give dated marks the same x.
QList<AxisTick> utcDateAxis(const QDateTime& from, const QDateTime& to, const QLocale& locale);
// The x of an instant on a date axis.
inline double dateValue(const QDateTime& instant) {
    return double(instant.toMSecsSinceEpoch());
}
inline QDateTime dateAt(double value) {
    return QDateTime::fromMSecsSinceEpoch(qint64(value), QTimeZone::utc());
}

// The kit's trend chart: a reversed vertical value axis (lower is better, drawn higher up; zero
// not forced in), a horizontal axis of labelled ticks (list positions or UTC days), line segments
// and points in chartInk, the selected point drawn larger, and a dashed rule at the selection.
// It reports the pointer in plot coordinates; the chart that uses it keeps the selection.
//
// Use (every time the data or selection changes; all calls are cheap):
//   view->setVerticalValues(values);                        // the plotted values
//   view->setHorizontalAxis(lower, upper, listOrderAxis(n)); // or utcDateAxis(from, to, locale)
//   view->setSegments({{p0, p1, …}, {…}});                  // one line per segment, never joined
//   view->setPoints(points); view->setSelectedPoint(p);    // p: none when nothing is drawn
//   view->setRule(x);                                        // none: no rule
// and connect hovered / hoverEnded / clicked, turning a location into a value with valueAt() or
// comparing it with locationOf(value) of each item.
class TrendChartView : public QChartView {
    Q_OBJECT
public:
    explicit TrendChartView(QWidget* parent = nullptr);

    void setVerticalValues(const QList<double>& values);
    void setHorizontalAxis(double lower, double upper, const QList<AxisTick>& ticks);
    void setSegments(const QList<QList<QPointF>>& segments);
    void setPoints(const QList<QPointF>& points);
    void setSelectedPoint(std::optional<QPointF> point);
    void setRule(std::optional<double> x);

    // The plot area in the view's (viewport's) coordinates.
    QRectF plotRect() const;
    // A viewport location relative to the plot area's top-left corner; none outside the area.
    std::optional<QPointF> plotLocation(const QPointF& viewportLocation) const;
    // The value at a plot location, and the plot location of a value.
    QPointF valueAt(const QPointF& plotLocation) const;
    QPointF locationOf(const QPointF& value) const;
    // The viewport location of a value (for tests and tooltips).
    QPointF viewportLocationOf(const QPointF& value) const;

    // The domains drawn now (the axes reach a little beyond them, so edge points show whole).
    double verticalLower() const;
    double verticalUpper() const;
    double horizontalLower() const;
    double horizontalUpper() const;
    QStringList horizontalLabels() const;
    QStringList verticalLabels() const;
    QList<QList<QPointF>> segments() const;
    std::optional<QPointF> selectedPoint() const;
    std::optional<double> ruleAt() const { return ruleX; }

Q_SIGNALS:
    // The pointer moved inside the plot area.
    void hovered(QPointF plotLocation);
    // The pointer moved out of the plot area or left the view.
    void hoverEnded();
    // A click inside the plot area (clicks outside it are ignored).
    void clicked(QPointF plotLocation);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ValueAxis* vertical;
    QCategoryAxis* horizontal;
    QList<QLineSeries*> lines;
    QScatterSeries* points;
    QScatterSeries* selected;
    QLineSeries* rule;
    std::optional<double> ruleX;
    double domainLower = 0;
    double domainUpper = 1;

    void attach(QAbstractSeries* series);
    void applyRanges();
    void placeRule();
};

} // namespace kestrin::chart
