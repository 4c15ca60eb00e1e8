#pragma once

#include "client/Profile.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace kestrin {

class AppStore;
class ChoicePicker;
class LiquidButton;
class LText;
class Notice;
class RaceSeasonComparisonController;
class RaceSeasonBars;
class TitledControl;

// The panel that sets two race seasons of one athlete side by side: the average classified
// placing in one discipline as two bars and one line per season, with each season's error and
// coverage. Nothing is loaded before "Compare seasons"; after it, another federation or season
// loads both seasons again, another discipline only recomputes.
class RaceSeasonComparison : public QWidget {
    Q_OBJECT
public:
    RaceSeasonComparison(AppStore* store, const Profile& profile, QWidget* parent = nullptr);

    // The athlete shown now: the same athlete's newer profile is used from the next load on (a
    // comparison on screen loads again when the record it needs changed); another athlete starts
    // the panel afresh.
    void setProfile(const Profile& profile);

    RaceSeasonComparisonController* controller() const { return state; }
    // The headline of each season's line, in the order first, second (while they are shown).
    QStringList summaryLines() const;
    // The figures written above the bars, in the order of the bars.
    QStringList barFigures() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct SeasonLine {
        QWidget* block;
        QLabel* headline;
        Notice* notice;
        QLabel* coverage;
    };

    RaceSeasonComparisonController* state;
    ChoicePicker* federation;
    ChoicePicker* discipline;
    ChoicePicker* firstSeason;
    ChoicePicker* secondSeason;
    QList<TitledControl*> pickerGroups;
    QGridLayout* pickerGrid;
    int pickerColumns = 0;
    LiquidButton* compareButton;
    QWidget* results;
    RaceSeasonBars* bars;
    QList<SeasonLine> lines;

    void render();
    void retranslate();
    void arrangePickers();
};

} // namespace kestrin
