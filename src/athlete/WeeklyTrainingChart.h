#pragma once

#include "athlete/model/TrainingWeek.h"

#include <QChartView>
#include <QDateTime>

#include <optional>

class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

namespace kestrin {

namespace chart {
class ValueAxis;
} // namespace chart

// The weekly training chart of the athlete's overview and profile: the hours of each day that
// has begun as a line with points, over the seven days of the week, on a scale from 0 to the
// week's largest day (at least one hour). The pointer's position along the days is reported as a
// moment; the screen keeps it and shows the nearest day.
class WeeklyTrainingChart : public QChartView {
    Q_OBJECT
public:
    // `pointSize`: the marker diameter of the points.
    explicit WeeklyTrainingChart(qreal pointSize, QWidget* parent = nullptr);

    // The week, its days that get a mark and the top of the hour scale.
    void setWeek(const TrainingWeek& week, const QList<TrainingWeek::Day>& plotted, double top);

    // The plotted points (x: milliseconds since the epoch, y: hours), for tests.
    QList<QPointF> plottedPoints() const;
    double hourTop() const { return top; }
    QStringList dayLabels() const;
    // The moment under a viewport location along x; none outside the plot.
    std::optional<QDateTime> momentAt(const QPointF& viewportLocation) const;
    QPointF viewportLocationOf(const QDateTime& moment, double hours) const;
    // The plot area in viewport coordinates and the points' diameter, for tests.
    QRectF plotRect() const;
    qreal pointSize() const;

Q_SIGNALS:
    void pointerMoved(const QDateTime& moment);
    void pointerLeft();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    chart::ValueAxis* hours;
    QCategoryAxis* dayAxis;
    QLineSeries* line;
    QScatterSeries* points;
    double top = 1;

    void reachAroundPoints();
};

} // namespace kestrin
