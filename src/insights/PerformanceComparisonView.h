#pragma once

#include "insights/model/PerformanceScope.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kestrin {

class ActivityIndicator;
class AppStore;
class ChoicePicker;
class LiquidButton;
class PerformanceComparisonController;
class PerformanceRankingCards;

// "Training and racing": the season comparison of a set of athletes as the service computed it,
// loaded page by page and checked against the filters, with its data coverage and the two
// ranking cards. The host's scope gives the season, age class, category, athletes and mode; the
// screen picks the discipline itself (starting from the scope's).
class PerformanceComparisonView : public QWidget {
    Q_OBJECT
public:
    PerformanceComparisonView(AppStore* store, PerformanceScope scope, QWidget* parent = nullptr);
    ~PerformanceComparisonView() override;

    // The name filter for the cards.
    void setQuery(const QString& query);
    // With a handler, every athlete's name is a button that hands over the athlete's id (once
    // the button's own signal is over).
    void setOnSelect(std::function<void(const QString&)> handler);
    // With a handler, the heading offers the season picker; picking calls it with the start year
    // (once the picker's own signal is over) and the host passes the new season in.
    void setOnSeasonChange(std::function<void(int)> handler);
    // The season the host chose: the same comparison loads it, keeping the discipline picked.
    void setSeason(int year);

    PerformanceComparisonController* controller() const { return state; }
    // The cards on screen now, if any.
    PerformanceRankingCards* cards() const { return shownCards; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AppStore* store;
    PerformanceComparisonController* state;
    QString query;
    std::function<void(const QString&)> onSelect;
    std::function<void(int)> onSeasonChange;

    QBoxLayout* header;
    QWidget* heading;
    QWidget* controls;
    QLabel* title;
    QWidget* seasonBox;
    ChoicePicker* seasonPicker;
    QLabel* subtitle;
    ChoicePicker* disciplinePicker;
    QWidget* disciplineBox;
    LiquidButton* refreshButton;
    QVBoxLayout* resultArea;
    QWidget* progress;
    QLabel* progressLabel;
    QWidget* coverage = nullptr;
    PerformanceRankingCards* shownCards = nullptr;
    QLabel* errorLabel;
    LiquidButton* actionButton;

    quint64 drawnSerial = 0;
    bool cardsStale = false;
    QTimer cardPause;

    void refreshState();
    // Shows the controller's result; a newer page of the same athletes goes into the rows that
    // are there unless `rebuild`.
    void redrawResult(bool rebuild = true);
    void retranslate();
    void arrangeHeader();
    void fillSeasons();
    QWidget* buildCoverage();
};

} // namespace kestrin
