#pragma once

#include "federation/model/RacePlacing.h"

#include <QWidget>

#include <optional>

namespace kestrin {

class AppStore;
class LText;
namespace chart {
class ChartDetailCard;
class TrendChartView;
} // namespace chart

// The chart of the insights race tab: an athlete's official placings in one discipline over one
// season against the race date (UTC days), better placings higher up, the line broken at every
// unclassified race. Hover inspects the nearest race, a click or the picker keeps one selected,
// and the detail card shows the selected race (hovered, else pinned, else the latest). It loads
// nothing: the insights screen hands it the points of the season's races.
class RacePlacingTrendView : public QWidget {
    Q_OBJECT
public:
    explicit RacePlacingTrendView(AppStore* store, QWidget* parent = nullptr);

    // The points of one discipline and season, in season order. Newer points of the same
    // discipline and season (further pages of a history) keep the selection, dropping a pinned
    // or hovered race that is no longer among them; another discipline or season starts with a
    // fresh selection.
    void setPoints(QList<InsightRacePoint> points, const QString& discipline, int seasonStart);
    // The season's races as loaded: the chart shows those of `discipline` in season order.
    void setRaces(const QList<FederationRace>& races, const QString& discipline, int seasonStart);
    // Drops the pin and the hover (another athlete or scope in the same place).
    void clearSelection();

    const QList<InsightRacePoint>& points() const { return shown; }
    QString discipline() const { return code; }
    int seasonStart() const { return seasonYear; }
    const RacePlacingSelection& selection() const { return chosen; }
    std::optional<InsightRacePoint> selected() const { return chosen.selected(shown); }

    // The horizontal domain: the earliest to the latest race day, one day either side when they
    // are the same; both the epoch without points.
    std::pair<QDateTime, QDateTime> dateRange() const;
    // The id of the race nearest to a location relative to the plot area's top-left corner.
    std::optional<QString> pointID(const QPointF& plotLocation) const;
    // "date · venue · placing", with " · #id" when another point has the same date.
    QString pickerLabel(const InsightRacePoint& point) const;

    chart::TrendChartView* chartView() const { return view; }
    chart::ChartDetailCard* details() const { return card; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QList<InsightRacePoint> shown;
    QString code;
    int seasonYear = 0;
    bool hasPoints = false;
    RacePlacingSelection chosen;

    chart::TrendChartView* view;
    LText* hint;
    chart::ChartDetailCard* card;

    void setHover(std::optional<QString> id);
    void pin(const QString& id);
    void render();
    void renderSelection();
    void retranslate();
};

} // namespace kestrin
