#pragma once

#include "athlete/model/TrainingWeek.h"
#include "client/Profile.h"
#include "client/Recording.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class AthleteProfileController;
class CompleteAthleteDetails;
class FederationView;
class InsightsView;
class LiquidButton;
class ProfileHistoryPanel;
class ProfileTrainingPanel;
class SessionTable;
class TrainingTotals;
class WeeklyTrainingCard;
class WeeklyTrainingChart;
class WorkspaceSectionSwitcher;
struct AthleteSeasonView;
namespace athlete {
class PlainButton;
struct LabelledPicker;
} // namespace athlete

// One athlete's profile as a teammate or a coach opens it: a row of sections (the season's
// overview with totals, weekly chart and latest sessions; one session with every lap; the
// filtered training history; the official race results; for managers the athlete's insights),
// a season picker, and a way back. It only reads.
class AthleteWorkspaceProfile : public QWidget {
    Q_OBJECT
public:
    // `records`: the athlete's recordings in any order; `initialSeason`: the season start year to
    // open on; `onBack`: closes the profile (the back button calls it).
    AthleteWorkspaceProfile(AppStore* store, const Profile& member, const QList<Recording>& records,
                            int initialSeason, std::function<void()> onBack,
                            QWidget* parent = nullptr);
    ~AthleteWorkspaceProfile() override;

    // The same athlete's newer data; the embedded panels follow it.
    void setMember(const Profile& member);
    void setRecords(const QList<Recording>& records);

    AthleteProfileController* controller() const { return state; }
    WeeklyTrainingChart* chart() const;
    // The embedded panels, once their section has been shown.
    CompleteAthleteDetails* details() const;
    FederationView* raceResults() const;
    InsightsView* insights() const;

private:
    QPointer<AppStore> store;
    AthleteProfileController* state;
    std::function<void()> back;
    LiquidButton* backButton;
    QWidget* detailsSlot;
    WorkspaceSectionSwitcher* switcher;
    QLabel* nameLabel;
    QLabel* sectionLabel;
    QLabel* placeLine;
    QLabel* bioLine;
    std::unique_ptr<athlete::LabelledPicker> seasonPicker;
    // Sections
    QWidget* overviewPage;
    TrainingTotals* totals;
    WeeklyTrainingCard* weeklyCard;
    QLabel* recentTitle;
    athlete::PlainButton* viewHistory;
    QLabel* recentEmpty;
    SessionTable* recentTable;
    QWidget* trainingPage;
    ProfileTrainingPanel* trainingPanel;
    QWidget* historyPage;
    ProfileHistoryPanel* historyPanel;
    QWidget* racePage;
    QWidget* progressPage;
    QPointer<CompleteAthleteDetails> detailsView;
    QPointer<FederationView> raceView;
    QPointer<InsightsView> insightsView;
    int insightsSeason = 0;

    void render();
    void renderReadout();
    void renderOverview(const AthleteSeasonView& view);
    void renderEmbedded();
    bool userManages() const;
};

} // namespace kestrin
