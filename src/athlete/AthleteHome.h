#pragma once

#include "athlete/model/TrainingWeek.h"
#include "design/SectionScreen.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QLabel;
class QGridLayout;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class AthleteHomeController;
class GroupedTrainingCard;
class LText;
class Sheet;
class TrainingTotals;
class WeeklyTrainingCard;
class WeeklyTrainingChart;
struct AthleteOverview;
namespace athlete {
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
    WeeklyTrainingChart* chart() const;
    // The open details sheet, if any.
    Sheet* detailSheet() const;

private:
    QPointer<AppStore> store;
    AthleteHomeController* state;
    QLabel* seasonLine;
    TrainingTotals* totals;
    WeeklyTrainingCard* weeklyCard;
    LText* recentTitle;
    athlete::PlainButton* viewHistory;
    QVBoxLayout* recentBody;
    GroupedTrainingCard* planned;
    QPointer<Sheet> sheet;
    // The recent sessions shown and the language they are shown in.
    std::optional<QList<Recording>> recentShown;
    QString recentLanguage;

    void render();
    void renderReadout();
    void renderRecent(const AthleteOverview& overview);
    void present(const Recording& record);
};

} // namespace kestrin
