#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kestrin {

class ActivityIndicator;
class ChoicePicker;
class Disclosure;
class InsightsController;
class RacePlacingTrendView;
class LText;
class Notice;
class RaceTrendRow;
class TitledControl;

// The "Race trend" tab: the season and discipline pickers, then what the race history of the
// chosen season shows (why there is none, progress, a failure, the placing chart, the exact
// values with their official links, coverage and retrieval notes), and the footnote. The placing
// chart itself is hosted in the "RacePlacingTrendView-slot" widget.
class InsightsRaceTrend : public QWidget {
    Q_OBJECT
public:
    explicit InsightsRaceTrend(InsightsController* controller, QWidget* parent = nullptr);

    // Shows the controller's race state.
    void refresh();

    ChoicePicker* seasonPicker() const { return seasons; }
    ChoicePicker* disciplinePicker() const { return disciplines; }
    QWidget* chartSlot() const { return placingSlot; }
    // The chart's identity: a new scope or discipline gives a new chart.
    QString chartKey() const { return shownChartKey; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    InsightsController* controller;
    QBoxLayout* pickers;
    TitledControl* seasonGroup;
    TitledControl* disciplineGroup;
    ChoicePicker* seasons;
    ChoicePicker* disciplines;
    LText* message;
    QWidget* results;
    QWidget* loading;
    ActivityIndicator* spinner;
    Notice* notice;
    LText* retained;
    QWidget* resultGroup;
    QWidget* placingSlot;
    RacePlacingTrendView* placingChart;
    LText* empty;
    Disclosure* exactValues;
    QWidget* rows;
    QVBoxLayout* rowList;
    QList<RaceTrendRow*> shownOrder; // the rows in their order, and their races' ids
    QStringList shownIds;
    LText* coverage;
    LText* incomplete;
    QLabel* retrieved;
    QString shownRows;
    QString shownChartKey;

    void fillPickers();
    void fillRows();
    void arrangePickers();
    void retranslate();
};

} // namespace kestrin
