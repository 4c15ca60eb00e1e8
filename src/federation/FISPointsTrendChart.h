#pragma once

#include "federation/model/FISPointsTrend.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace kestrin {

class LText;
namespace chart {
class ChartDetailCard;
class TrendChartView;
} // namespace chart

// The chart of an athlete's published FIS points for one discipline and range: one point per
// list, lower points higher up, lines broken where a list has no value or no usable date; the
// pointer's hover shows the nearest list, a click or the picker pins one, and the detail card
// shows the selected list. Make a new chart for another discipline or range (a fresh selection);
// give the same chart newer lists of a reload with setData (the pin is kept by list id).
class FISPointsTrendChart : public QWidget {
    Q_OBJECT
public:
    FISPointsTrendChart(FISPointsTrendData data, QString discipline, QWidget* parent = nullptr);

    void setData(FISPointsTrendData data);
    const FISPointsTrendData& data() const { return trend; }
    QString discipline() const { return code; }

    // The list pinned by a click or the picker, and the observation under the pointer.
    std::optional<QString> selectedID() const { return pinnedID; }
    std::optional<int> hoverIndex() const { return hovered; }
    // Hovered, else pinned, else the newest list; none without observations.
    std::optional<FISPointsObservation> selected() const;

    // The observation nearest to a location in the plot area (relative to its top-left corner).
    std::optional<int> indexAt(const QPointF& plotLocation) const;

    chart::TrendChartView* chartView() const { return view; }
    chart::ChartDetailCard* details() const { return card; }

protected:
    void changeEvent(QEvent* event) override;

private:
    FISPointsTrendData trend;
    QString code;
    std::optional<QString> pinnedID;
    std::optional<int> hovered;

    LText* emptyNotice;
    QWidget* content;
    QLabel* countLabel;
    chart::TrendChartView* view;
    QWidget* placeholder;
    LText* placeholderText;
    LText* axisNote;
    QWidget* countRow;
    QLabel* missingCount;
    QWidget* missingEntry;
    QLabel* undatedCount;
    QWidget* undatedEntry;
    chart::ChartDetailCard* card;

    void setHover(std::optional<int> index);
    void pin(const QString& id);
    void render();          // everything that follows the data
    void renderSelection(); // the selected point, rule, card and picker
    void retranslate();
};

} // namespace kestrin
