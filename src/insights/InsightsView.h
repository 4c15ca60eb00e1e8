#pragma once

#include "design/SectionScreen.h"

#include <QString>

#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class ChoicePicker;
class Eyebrow;
class InsightChartSection;
class InsightDisclosure;
class InsightMetricTile;
class InsightMonthlyBars;
class InsightSpeedTrace;
class InsightsController;
class InsightsRaceTrend;
class LapRouteView;
class LiquidButton;
class LText;
class Notice;

// The "Your progress" panel: one athlete's insights as a collapsible glass panel with four tabs
// (training trend, race trend, speed, consistency), the recommended one starred. Its state and
// loads live in InsightsController; this draws them.
class InsightsView : public SectionScreen {
    Q_OBJECT
public:
    // No `athleteId`: the signed-in user's own insights. `initialSeason` is a season start year.
    InsightsView(std::optional<QString> athleteId, bool initiallyExpanded,
                 std::optional<int> initialSeason, AppStore* store, QWidget* parent = nullptr);

    InsightsController* controller() const { return state; }
    // The season the embedding screen shows now; the race tab follows it.
    void setInitialSeason(std::optional<int> season);
    // The tab buttons in their order.
    QList<LiquidButton*> tabButtons() const { return tabs; }
    // Whether the tab buttons are stacked in one column (the row did not fit).
    bool tabsStacked() const;
    LapRouteView* lapRoute() const { return route; }
    InsightsRaceTrend* raceTrend() const { return raceTab; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    InsightsController* state;
    bool initiallyExpanded;

    Eyebrow* eyebrow;
    LiquidButton* toggle;
    LiquidButton* refreshButton;
    QWidget* expanded;
    Notice* notice;
    QWidget* loading;
    QWidget* showing;
    QBoxLayout* tabBar;
    QList<LiquidButton*> tabs;
    QList<LText*> tabStars;
    QWidget* pickerRow;
    QBoxLayout* pickers;
    QLabel* disciplineTitle;
    QLabel* sessionTitle;
    ChoicePicker* disciplinePicker;
    ChoicePicker* sessionPicker;
    LText* footer;

    // Training trend.
    QWidget* trainingTab;
    InsightChartSection* meanGap;
    LText* benchmark;
    InsightChartSection* lapGap;
    InsightDisclosure* exactValues;
    QVBoxLayout* exactRows;
    QString shownExactRows;
    // Speed.
    QWidget* speedTab;
    QLabel* lapTitle;
    ChoicePicker* lapPicker;
    QVBoxLayout* routeHost;
    LapRouteView* route = nullptr;
    QString routeKey;
    QWidget* trace;
    InsightSpeedTrace* traceChart;
    LText* noTrace;
    InsightMetricTile* routeDistance;
    InsightMetricTile* startFinish;
    InsightChartSection* lapSpeed;
    InsightMetricTile* maxSpeed;
    InsightMetricTile* speedVariation;
    InsightChartSection* speedVariationChart;
    QString shownTrace;
    // Consistency.
    QWidget* consistencyTab;
    InsightMonthlyBars* monthBars;
    InsightChartSection* activeDays;
    InsightChartSection* lapVariation;
    // Race trend.
    InsightsRaceTrend* raceTab;

    void buildTrainingTab();
    void buildSpeedTab();
    void buildConsistencyTab();
    void refresh();
    void refreshTabs();
    void refreshPickers();
    void refreshTraining();
    void refreshSpeed();
    void refreshConsistency();
    void arrangeTabs();
    void retranslate();
};

} // namespace kestrin
