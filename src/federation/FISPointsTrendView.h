#pragma once

#include "federation/model/FISPointsTrend.h"

#include <QWidget>

class QBoxLayout;

namespace kestrin {

class ChoicePicker;
class FISPointsTrendChart;
class SegmentedPicker;
class TitledControl;

// The FIS points panel of the race results screen: a discipline picker and a range picker above
// the points trend chart, and a caption. Choosing another discipline or range gives a fresh chart
// (no pin, no hover); newer lists of a reload keep the chart and its pin (setLists).
class FISPointsTrendView : public QWidget {
    Q_OBJECT
public:
    explicit FISPointsTrendView(QList<FederationPointsList> lists,
                                QString discipline = QStringLiteral("SL"),
                                FISPointsScope scope = FISPointsScope::all(),
                                QWidget* parent = nullptr);

    void setLists(QList<FederationPointsList> lists);
    QString discipline() const { return chosenDiscipline; }
    FISPointsScope scope() const { return chosenScope; }
    void setDiscipline(const QString& discipline);
    void setScope(const FISPointsScope& scope);

    FISPointsTrendChart* chart() const { return trend; }
    SegmentedPicker* disciplinePicker() const { return disciplines; }
    ChoicePicker* rangePicker() const { return range; }

    // The five discipline codes in the picker's order.
    static const QStringList& disciplineCodes();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<FederationPointsList> lists;
    QString chosenDiscipline;
    FISPointsScope chosenScope;
    QBoxLayout* pickers;
    SegmentedPicker* disciplines;
    ChoicePicker* range;
    TitledControl* disciplineGroup;
    TitledControl* rangeGroup;
    FISPointsTrendChart* trend = nullptr;

    void rebuildChart();
    void fillRange();
    void retranslate();
    void arrangePickers();
};

} // namespace kestrin
