#pragma once

#include "design/SectionScreen.h"
#include "insights/model/InsightSession.h"

#include <QString>

#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class ChoicePicker;
class Disclosure;
class Eyebrow;
class InsightChartSection;
class InsightMetricTile;
class InsightMonthlyBars;
class InsightSpeedTrace;
class InsightsController;
class InsightsRaceTrend;
class LapRouteView;
class LiquidButton;
class LText;
class Notice;
class TitledControl;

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
    // Another athlete's insights (none: the signed-in user's own) in the same panel: the
    // athlete's choices start afresh and the document loads for them. A host calls this in place
    // of building a new panel.
    void setAthleteId(std::optional<QString> athleteId);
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
    Disclosure* section; // the header and the panel it opens and closes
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
    TitledControl* disciplineBox;
    TitledControl* sessionBox;
    ChoicePicker* disciplinePicker;
    ChoicePicker* sessionPicker;
    QString pickerOptions; // what the two pickers' options were made for
    LText* footer;

    // Training trend.
    QWidget* trainingTab;
    InsightChartSection* meanGap;
    LText* benchmark;
    InsightChartSection* lapGap;
    Disclosure* exactValues;
    QVBoxLayout* exactRows;
    QString shownExactRows;
    // Speed.
    QWidget* speedTab;
    TitledControl* lapBox;
    ChoicePicker* lapPicker;
    QVBoxLayout* routeHost;
    LapRouteView* route = nullptr;
    QList<InsightSpeedPoint> routeSamples; // the samples the route view was built with
    QWidget* trace;
    InsightSpeedTrace* traceChart;
    LText* noTrace;
    InsightMetricTile* routeDistance;
    InsightMetricTile* startFinish;
    InsightChartSection* lapSpeed;
    InsightMetricTile* maxSpeed;
    InsightMetricTile* speedVariation;
    InsightChartSection* speedVariationChart;
    std::optional<QList<InsightSpeedPoint>> shownTrace; // the samples the trace draws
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
