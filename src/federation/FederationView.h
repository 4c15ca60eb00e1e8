#pragma once

#include "client/Profile.h"
#include "design/SectionScreen.h"
#include "federation/model/FederationRecords.h"

#include <QJsonObject>
#include <QPointer>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class ChangeSender;
class ChoicePicker;
class Eyebrow;
class FISPointsTrendView;
class FederationController;
class FederationRaceList;
class Field;
class Glass;
class LText;
class LiquidButton;
class RaceSeasonComparison;
class TextLink;
class TitledControl;

// The "Race results" section: an athlete's official federation results and points. It shows a
// hint while the federation cannot be told, a way to link the profile to a federation record while
// the athlete's code is missing, and otherwise the points trend (FIS), the season and discipline
// filters and one row per race.
class FederationView : public SectionScreen {
    Q_OBJECT
public:
    // `allowLink`: the athlete may link federation records to the profile.
    FederationView(AppStore* store, const Profile& profile, bool allowLink,
                   QWidget* parent = nullptr);
    ~FederationView() override;

    // The same athlete's newer profile (after a refresh or a linked record) keeps the screen's
    // choices and passes on to the season comparison; another athlete's profile starts the
    // screen (and the comparison) afresh. The screen itself stays: a host calls this in place of
    // building a new one.
    void setProfile(const Profile& profile);
    // A newer workspace brings the newer profile of the athlete shown (the signed-in user's own
    // or a team member's); the profile of anyone else is left alone.
    void setWorkspace(const Workspace& workspace) override;

    FederationController* controller() const { return state; }
    // The host of the season comparison of FIS athletes, and the comparison in it.
    QWidget* seasonComparisonHost() const { return comparisonSlot; }
    RaceSeasonComparison* seasonComparison() const { return comparison; }
    // The race cards.
    FederationRaceList* raceList() const { return rows; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<AppStore> store;
    FederationController* state;
    bool updating = false;
    // What the pickers and the race list were last given: a history of thousands of races is
    // filtered and listed again only when its races, the filters or the language changed. The
    // races are held (shared, not copied), so that the same list is told by its data.
    QList<FederationRace> listedRaces;
    QString listedFor;
    QString textsFor;       // the language, federation and name the texts are written for
    QString pointsIdentity; // whose points the trend view shows
    bool trendFed = false;  // the trend view has the lists of the current points load

    Eyebrow* eyebrow;
    LText* title;
    QLabel* name;
    LiquidButton* refreshButton;
    TitledControl* modeTitle;
    ChoicePicker* modePicker;

    Glass* hint;
    Glass* linkPanel;
    LText* linkTitle;
    QWidget* linkActions;
    TextLink* manageProfile;
    LiquidButton* findRecord;
    QWidget* codeForm;
    Field* codeField;
    LiquidButton* saveCode;
    // Sends the linking changes: both buttons wait while the store works, and what became of a
    // change shows under them; the results load again once it settled.
    ChangeSender* linkChanges;

    QWidget* resultBlocks;
    Glass* pointsPanel;
    QWidget* pointsWaiting;
    QLabel* pointsError;
    QWidget* pointsLoading;
    QLabel* pointsLoadingText;
    QPointer<FISPointsTrendView> trend;
    TitledControl* seasonTitle;
    ChoicePicker* seasonPicker;
    TitledControl* disciplineTitle;
    ChoicePicker* disciplinePicker;
    TextLink* profileLink;
    QWidget* comparisonSlot;
    RaceSeasonComparison* comparison;
    QLabel* progressLine;
    QWidget* loadingRow;
    QLabel* loadingText;
    Glass* errorPanel;
    QLabel* errorText;
    LiquidButton* retryButton;
    QWidget* dataBlock;
    Glass* coveragePanel;
    QLabel* coverageText;
    LText* emptyText;
    QScrollArea* rowsArea;
    FederationRaceList* rows;
    QLabel* sourceLine;

    // The parts of the screen, top to bottom, each added to the column it is given.
    void buildHeader(QVBoxLayout* column);
    void buildHint(QVBoxLayout* column);
    void buildLinkPanel(QVBoxLayout* column);
    // Sends a linking change; the results load again once it settled, whatever came of it.
    void sendLink(const QJsonObject& change);
    void buildResults(QVBoxLayout* column);
    void buildPointsPanel(QVBoxLayout* blocks);
    void buildFilters(QVBoxLayout* blocks);
    void buildComparison(QVBoxLayout* blocks);
    void buildProgress(QVBoxLayout* blocks);
    void buildErrorPanel(QVBoxLayout* blocks);
    void buildRaceBlock(QVBoxLayout* blocks);

    void refresh();
    void refreshTexts();
    void refreshPoints();
};

} // namespace kestrin
