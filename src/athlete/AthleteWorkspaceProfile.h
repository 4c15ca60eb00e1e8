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
class LiquidButton;
class WeeklyTrainingChart;
class WorkspaceSectionSwitcher;
struct AthleteSeasonView;
namespace athlete {
class Disclosure;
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

    // The same athlete's newer data.
    void setMember(const Profile& member);
    void setRecords(const QList<Recording>& records);

    AthleteProfileController* controller() const { return state; }
    WeeklyTrainingChart* chart() const { return weekly; }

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
    QList<QLabel*> totalTitles;
    QList<QLabel*> totalValues;
    QList<QLabel*> totalNotes;
    QLabel* weeklyTitle;
    QLabel* weekRange;
    athlete::PlainButton* previousWeek;
    athlete::PlainButton* nextWeek;
    QLabel* hoursCaption;
    WeeklyTrainingChart* weekly;
    QWidget* readout;
    QLabel* readoutDate;
    QLabel* readoutValue;
    athlete::Disclosure* exact;
    QLabel* recentTitle;
    athlete::PlainButton* viewHistory;
    QVBoxLayout* recentBody;
    QWidget* trainingPage;
    QVBoxLayout* trainingBody;
    QWidget* historyPage;
    QVBoxLayout* historyBody;
    QWidget* racePage;
    QWidget* progressPage;
    bool raceBuilt = false;
    bool detailsBuilt = false;
    bool progressBuilt = false;

    // The days the chart shows, for the readout under the pointer.
    QList<TrainingWeek::Day> shownDays;

    void render();
    void renderReadout();
    void renderOverview(const AthleteSeasonView& view);
    void renderTraining(const AthleteSeasonView& view);
    void renderHistory(const AthleteSeasonView& view);
    void renderEmbedded();
    QWidget* sessionRows(const QList<Recording>& records, QWidget* parent);
    bool userManages() const;
};

} // namespace kestrin
