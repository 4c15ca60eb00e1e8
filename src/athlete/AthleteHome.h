#pragma once

#include "athlete/model/TrainingWeek.h"
#include "design/SectionScreen.h"

#include <QList>
#include <QPointer>

class QLabel;
class QGridLayout;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class AthleteHomeController;
class GroupedTrainingCard;
class LText;
class Sheet;
class WeeklyTrainingChart;
struct AthleteOverview;
namespace athlete {
class Disclosure;
class PlainButton;
} // namespace athlete

// The overview of an athlete: the current season's totals, the weekly training chart with its
// week picker, the three most recent sessions with their details, the upcoming events and the
// planned sessions.
class AthleteHome : public SectionScreen {
    Q_OBJECT
public:
    AthleteHome(AppStore* store, const Workspace& workspace, QWidget* parent = nullptr);
    ~AthleteHome() override;

    void setWorkspace(const Workspace& workspace) override;

    AthleteHomeController* controller() const { return state; }
    WeeklyTrainingChart* chart() const { return weekly; }
    // The open details sheet, if any.
    Sheet* detailSheet() const;

private:
    QPointer<AppStore> store;
    AthleteHomeController* state;
    QLabel* seasonLine;
    QList<QLabel*> totalTitles;
    QList<QLabel*> totalValues;
    QList<QLabel*> totalNotes;
    LText* weeklyTitle;
    QLabel* weekRange;
    athlete::PlainButton* previousWeek;
    athlete::PlainButton* nextWeek;
    LText* hoursCaption;
    WeeklyTrainingChart* weekly;
    QWidget* readout;
    QLabel* readoutDate;
    QLabel* readoutValue;
    athlete::Disclosure* exact;
    QLabel* footerTitle;
    QLabel* footerValue;
    LText* recentTitle;
    athlete::PlainButton* viewHistory;
    QVBoxLayout* recentBody;
    GroupedTrainingCard* planned;
    QPointer<Sheet> sheet;

    // The days the chart shows, for the readout under the pointer.
    QList<TrainingWeek::Day> shownDays;

    void render();
    void renderReadout();
    void renderRecent(const AthleteOverview& overview);
    void present(const Recording& record);
};

} // namespace kestrin
