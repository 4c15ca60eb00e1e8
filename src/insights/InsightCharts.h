#pragma once

#include "design/Disclosure.h"
#include "insights/model/InsightSession.h"
#include "insights/model/InsightsPanel.h"

#include <QChartView>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace kestrin {

class LText;
namespace chart {
class ValueAxis;
} // namespace chart

// A line chart of categories: a line through the points in their order, a mark on each, the
// values growing upwards with zero always in view; two points with the same x share a category.
// Points whose value is not finite are left out; the same series again draws nothing anew.
class InsightLineChart : public QChartView {
    Q_OBJECT
public:
    explicit InsightLineChart(const QString& label, QWidget* parent = nullptr);
    void setSeries(const QList<insights::ChartPoint>& series);
    QList<insights::ChartPoint> series() const { return points; }
    QStringList categories() const { return categoryTexts; }
    // The vertical domain drawn.
    double verticalLower() const;
    double verticalUpper() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QString label;
    QList<insights::ChartPoint> points; // as drawn: only finite values
    QStringList categoryTexts;
    QPointer<chart::ValueAxis> vertical; // made again with every new series
    bool drawnOnce = false;
    void describe();
};

// The chart section of a line series: the kit's disclosure titled with the series label (in the
// interface language) holding the chart, or the empty-chart placeholder while the series has no
// point. Closed at first; its state is kept nowhere.
class InsightChartSection : public Disclosure {
    Q_OBJECT
public:
    explicit InsightChartSection(const QString& label, QWidget* parent = nullptr);
    void setSeries(const QList<insights::ChartPoint>& series);
    InsightLineChart* chart() const { return lineChart; }
    bool showsPlaceholder() const;

private:
    QString label;
    InsightLineChart* lineChart;
    QWidget* placeholder;
};

// A disclosure of the insights panel: the kit's, with the panel's gap between its title and its
// rows.
Disclosure* insightDisclosure(QWidget* parent);

// "No measured data for this chart yet." in a soft box at least 140 high.
QWidget* insightEmptyChart(QWidget* parent);

// Measured speed over elapsed time: a mark per sample and a line only between samples at most
// 5 s apart (a negative step is joined, a step that is not a number is not). A sample whose time
// or speed is not finite is neither drawn nor joined.
class InsightSpeedTrace : public QChartView {
    Q_OBJECT
public:
    explicit InsightSpeedTrace(QWidget* parent = nullptr);
    void setSamples(const QList<InsightSpeedPoint>& samples);
    // The joined runs drawn as lines, each a list of sample indices.
    QList<QList<int>> joinedRuns() const { return runs; }
    // The joined pairs (i − 1, i) of the samples.
    static QList<int> joinedPairs(const QList<InsightSpeedPoint>& samples);

private:
    QList<QList<int>> runs;
};

// Recorded sessions per month as bars, in the document's order.
class InsightMonthlyBars : public QChartView {
    Q_OBJECT
public:
    explicit InsightMonthlyBars(QWidget* parent = nullptr);
    // The months' bars, each labelled with its month in the interface language ("Jul 2026",
    // "lug 2026"), written again when the language changes.
    void setMonths(const QList<InsightMonth>& months);
    QStringList monthLabels() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QList<InsightMonth> shown;
};

// A metric tile: its title over the value with one decimal and its unit, "—" without a value.
class InsightMetricTile : public QWidget {
    Q_OBJECT
public:
    InsightMetricTile(const QString& title, const QString& unit, QWidget* parent = nullptr);
    void setValue(std::optional<double> value);
    QString valueText() const;
    static QString text(std::optional<double> value, const QString& unit, const QLocale& locale);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString unit;
    std::optional<double> shown;
    QLabel* valueLabel;
};

// One lap of the exact values: "Lap n", its time or status, and its gap.
class InsightExactValueRow : public QWidget {
    Q_OBJECT
public:
    explicit InsightExactValueRow(const InsightLap& lap, QWidget* parent = nullptr);
    static QString timeText(const InsightLap& lap, const QLocale& locale);
    QString shownTime() const;
    QString shownGap() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    InsightLap lap;
    LText* time;
    LText* gap;
};

} // namespace kestrin
