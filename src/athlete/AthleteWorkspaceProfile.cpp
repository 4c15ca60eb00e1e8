/*
 * Shows one athlete's profile inside the workspace: a back button, a details slot, a section
 * switcher, a name header, a season picker and one page per section. All state lives in an
 * AthleteProfileController; user actions go to its slots, and its changed signal, like a language
 * change, calls render. render sets every text, shows only the current section's page and fills it
 * from a freshly computed season view. The details, race-results and insights screens are made
 * lazily by renderEmbedded the first time their host is visible, and are then tracked with
 * QPointer. The constructor connects everything before its single closing render, so the first
 * paint already has all widgets.
 */
#include "athlete/AthleteWorkspaceProfile.h"

#include "athlete/AthletePieces.h"
#include "athlete/AthleteProfileSections.h"
#include "athlete/SessionTable.h"
#include "athlete/WeeklyTrainingCard.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "athlete/controller/AthleteHomeController.h"
#include "athlete/controller/AthleteProfileController.h"
#include "client/Formats.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/FocusOrder.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/TextRole.h"
#include "federation/CompleteAthleteDetails.h"
#include "federation/FederationView.h"
#include "insights/InsightsView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace kestrin {

namespace {

using Controller = AthleteProfileController;

// Plain pass-through to textLabel for the header and card cells.
QLabel* profileCell(const QString& text, TextRole role, QWidget* parent) {
    return textLabel(text, role, parent);
}

// A margin-less page with a page-spaced column; render toggles which page is visible.
QWidget* profilePage(const QString& name, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::pageSpacing);
    return page;
}

} // namespace

// The controller is parented to this widget, so it lives and dies with the profile.
AthleteWorkspaceProfile::AthleteWorkspaceProfile(AppStore* store, const Profile& member,
                                                 const QList<Recording>& records, int initialSeason,
                                                 std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), store(store),
      state(new AthleteProfileController(member, records, initialSeason, {}, this)),
      back(std::move(onBack)) {
    setObjectName(QStringLiteral("embedded-athlete-profile"));
    // The manage flag is set before any render, so the first render already knows whether the user
    // manages.
    state->setManages(userManages());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::pageSpacing);

    backButton = new LiquidButton(QString(), this);
    backButton->setObjectName(QStringLiteral("profile-back"));
    backButton->setSymbol(QStringLiteral("chevron.left"));
    column->addWidget(backButton, 0, Qt::AlignLeft);
    // Empty host; renderEmbedded adds the details screen once the slot is visible.
    detailsSlot = athlete::slotHost(QStringLiteral("CompleteAthleteDetails"), this);
    column->addWidget(detailsSlot);

    switcher = new WorkspaceSectionSwitcher(state->sections(), state->section(), this);
    switcher->setObjectName(QStringLiteral("embedded-athlete-sections"));
    column->addWidget(switcher);

    // The header layout has no parent until addLayout hands it to the main column.
    auto* header = new QVBoxLayout;
    header->setSpacing(Metrics::captionSpacing);
    nameLabel = profileCell(member.name, TextRole::largeTitle, this);
    nameLabel->setObjectName(QStringLiteral("profile-name"));
    header->addWidget(nameLabel);
    sectionLabel = profileCell(QString(), TextRole::detail, this);
    sectionLabel->setObjectName(QStringLiteral("profile-section"));
    header->addWidget(sectionLabel);
    placeLine = profileCell(QString(), TextRole::detail, this);
    placeLine->setObjectName(QStringLiteral("profile-place"));
    header->addWidget(placeLine);
    bioLine = profileCell(QString(), TextRole::detail, this);
    bioLine->setObjectName(QStringLiteral("profile-bio"));
    bioLine->setWordWrap(true);
    header->addWidget(bioLine);
    column->addLayout(header);

    seasonPicker = std::make_unique<athlete::LabelledPicker>(
        athlete::labelledPicker(QStringLiteral("profile-season"), 260, this));
    column->addWidget(seasonPicker->box, 0, Qt::AlignLeft);

    // Overview
    overviewPage = profilePage(QStringLiteral("profile-overview"), this);
    totals = new TrainingTotals(QStringLiteral("profile"),
                                QMargins(0, Metrics::captionSpacing, 0, Metrics::captionSpacing),
                                overviewPage);
    overviewPage->layout()->addWidget(totals);
    weeklyCard = new WeeklyTrainingCard(WeeklyTrainingCard::Kind::profile,
                                        QStringLiteral("profile"), overviewPage);
    overviewPage->layout()->addWidget(weeklyCard);

    auto* recentCard = new Glass(overviewPage);
    recentCard->setObjectName(QStringLiteral("profile-recent"));
    recentCard->column()->setSpacing(Metrics::formSpacing);
    auto* recentHeader = new QHBoxLayout;
    recentTitle = profileCell(QString(), TextRole::cardTitle, recentCard);
    recentHeader->addWidget(recentTitle);
    recentHeader->addStretch(1);
    viewHistory =
        new athlete::PlainButton(QStringLiteral("arrow.up.right"), QString(), true, recentCard);
    viewHistory->setObjectName(QStringLiteral("profile-view-history"));
    viewHistory->setSymbolTrailing(true);
    recentHeader->addWidget(viewHistory);
    recentCard->column()->addLayout(recentHeader);
    auto* recentHolder = new QWidget(recentCard);
    auto* recentBody = new QVBoxLayout(recentHolder);
    recentBody->setContentsMargins(0, 0, 0, 0);
    recentEmpty = profileCell(QString(), TextRole::secondary, recentHolder);
    recentEmpty->setObjectName(QStringLiteral("profile-recent-empty"));
    recentEmpty->setWordWrap(true);
    recentEmpty->setContentsMargins(0, Metrics::controlSpacing, 0, Metrics::controlSpacing);
    recentBody->addWidget(recentEmpty);
    // renderOverview never gives this table more than three records.
    recentTable = new SessionTable(QStringLiteral("profile-recent-sessions"), 3, recentHolder);
    recentBody->addWidget(recentTable);
    recentCard->column()->addWidget(recentHolder);
    overviewPage->layout()->addWidget(recentCard);
    column->addWidget(overviewPage);

    trainingPage = profilePage(QStringLiteral("profile-training"), this);
    trainingPanel = new ProfileTrainingPanel(trainingPage);
    trainingPage->layout()->addWidget(trainingPanel);
    column->addWidget(trainingPage);
    historyPage = profilePage(QStringLiteral("profile-history"), this);
    historyPanel = new ProfileHistoryPanel(historyPage);
    historyPage->layout()->addWidget(historyPanel);
    column->addWidget(historyPage);
    // Both are empty hosts filled by renderEmbedded when their section first shows.
    racePage = athlete::slotHost(QStringLiteral("FederationView"), this);
    column->addWidget(racePage);
    progressPage = athlete::slotHost(QStringLiteral("InsightsView"), this);
    column->addWidget(progressPage);
    // Trailing stretch keeps the visible page at the top when it is short.
    column->addStretch(1);

    connect(backButton, &QAbstractButton::clicked, this, [this] {
        // onBack may be an empty std::function; the check avoids calling it then.
        if (back)
            back();
    });
    connect(switcher, &WorkspaceSectionSwitcher::chosen, state, &Controller::setSection);
    // Picker values are the years as decimal strings, set in render, so toInt turns them back into
    // the year.
    connect(seasonPicker->picker, &ChoicePicker::chosen, state,
            [this](const QString& year) { state->setYear(year.toInt()); });
    connect(weeklyCard, &WeeklyTrainingCard::previousWeekClicked, state,
            &Controller::showPreviousWeek);
    connect(weeklyCard, &WeeklyTrainingCard::nextWeekClicked, state, &Controller::showNextWeek);
    // Pointer moves change only the chart selection; chartSelectionChanged then redraws just the
    // readout, not the whole profile.
    connect(weeklyCard, &WeeklyTrainingCard::pointerMoved, state,
            [this](const QDateTime& at) { state->setChartSelection(at); });
    connect(weeklyCard, &WeeklyTrainingCard::pointerLeft, state,
            [this] { state->setChartSelection(std::nullopt); });
    // The button only switches the section; the controller's changed signal then shows the history
    // page.
    connect(viewHistory, &QAbstractButton::clicked, state,
            [this] { state->setSection(Controller::trainingHistory); });
    connect(recentTable, &SessionTable::opened, state, &Controller::openSession);
    connect(trainingPanel, &ProfileTrainingPanel::sessionChosen, state, &Controller::setSessionId);
    connect(historyPanel, &ProfileHistoryPanel::blockChosen, state, &Controller::setBlock);
    connect(historyPanel, &ProfileHistoryPanel::disciplineChosen, state,
            &Controller::setHistoryDiscipline);
    connect(historyPanel, &ProfileHistoryPanel::opened, state, &Controller::openSession);
    connect(state, &Controller::changed, this, &AthleteWorkspaceProfile::render);
    connect(state, &Controller::chartSelectionChanged, this,
            &AthleteWorkspaceProfile::renderReadout);
    // Every label is set through L in render, so re-rendering on a language change retranslates
    // the whole profile.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &AthleteWorkspaceProfile::render);
    // Without a store nothing is connected, and userManages stays false.
    if (store)
        connect(store, &AppStore::workspaceChanged, this,
                [this] { state->setManages(userManages()); });
    // First render, after all widgets and connections exist.
    render();
}

AthleteWorkspaceProfile::~AthleteWorkspaceProfile() = default;

WeeklyTrainingChart* AthleteWorkspaceProfile::chart() const {
    return weeklyCard->chart();
}

// Null until the section has shown once, and again if the view is deleted.
CompleteAthleteDetails* AthleteWorkspaceProfile::details() const {
    return detailsView.data();
}

FederationView* AthleteWorkspaceProfile::raceResults() const {
    return raceView.data();
}

InsightsView* AthleteWorkspaceProfile::insights() const {
    return insightsView.data();
}

void AthleteWorkspaceProfile::setMember(const Profile& member) {
    state->setMember(member);
}

void AthleteWorkspaceProfile::setRecords(const QList<Recording>& records) {
    state->setRecords(records);
}

bool AthleteWorkspaceProfile::userManages() const {
    // True only with a store, a current workspace, and canManage on it.
    return store && store->workspace() && store->workspace()->canManage();
}

void AthleteWorkspaceProfile::render() {
    const Profile& member = state->member();
    const bool manages = state->manages();
    const QString& section = state->section();
    backButton->setLabel(L("Back to team"));
    // Managers see the details slot; for them the place and bio lines below are hidden.
    detailsSlot->setVisible(manages);
    switcher->setSections(state->sections());
    switcher->setSelection(section);
    nameLabel->setText(member.name);
    nameLabel->setAccessibleName(member.name); // read out as it is now, after a rename too
    sectionLabel->setText(L(section));
    QStringList place;
    if (member.nation)
        place.append(*member.nation);
    // The approved category wins over the competition category; at most one is added.
    if (const auto category =
            member.approved_category ? member.approved_category : member.competition_category)
        place.append(*category);
    placeLine->setText(place.join(QStringLiteral(" · ")));
    placeLine->setVisible(!manages);
    bioLine->setText(member.bio.value_or(QString()));
    // The bio shows only for non-managers and only when it is present and non-empty.
    bioLine->setVisible(!manages && member.bio && !member.bio->isEmpty());

    // The picker shows for the three seasonal sections, but its choices are refreshed on every
    // render.
    const bool seasonal = section == Controller::overview || section == Controller::training ||
                          section == Controller::trainingHistory;
    seasonPicker->box->setVisible(seasonal);
    QStringList values;
    QStringList labels;
    for (const int year : state->years()) {
        values.append(QString::number(year));
        labels.append(teamSeasonLabel(year));
    }
    athlete::showChoice(seasonPicker->picker, values, labels, QString::number(state->year()));
    seasonPicker->setCaption(L("Training season"));

    const bool training = section == Controller::training;
    const bool history = section == Controller::trainingHistory;
    const bool race = section == Controller::raceResults;
    const bool progress = section == Controller::progress;
    // Any section value that matches none of the other four falls back to the overview.
    const bool overview = !training && !history && !race && !progress;
    overviewPage->setVisible(overview);
    trainingPage->setVisible(training);
    historyPage->setVisible(history);
    racePage->setVisible(race);
    progressPage->setVisible(progress);
    // The season view is computed only for the seasonal sections, and only the visible page is
    // rendered from it.
    if (overview || training || history) {
        const AthleteSeasonView view = state->seasonView();
        if (overview)
            renderOverview(view);
        else if (training)
            trainingPanel->render(*state, view);
        else
            historyPanel->render(*state, view);
    }
    // Runs after the pages' visibility is set, because it makes embedded screens only for hosts
    // that are now visible to this widget.
    renderEmbedded();
    // A part made when its section first shows (the athlete's details at the top) joins the
    // window's focus chain at its end: Tab takes it where it shows. The embedded screens order
    // their own controls and stand as one block each.
    orderFocus(this, [this](const QWidget* widget) {
        return widget && (widget == detailsView.data() || widget == raceView.data() ||
                          widget == insightsView.data());
    });
}

// Training time is the selected week's total, while the two counts cover the season, as their
// notes say.
void AthleteWorkspaceProfile::renderOverview(const AthleteSeasonView& view) {
    const QDateTime now = state->now();
    const QString seasonNote = L("Season") + u' ' + teamSeasonLabel(state->year());
    totals->setTotals(
        {L("Training time"), L("Completed sessions"), L("Finished laps")},
        {duration(view.week.totalMinutes()), QString::number(view.completed.size()),
         QString::number(view.finishedLaps)},
        {L("Selected week · full session duration, including recovery"), seasonNote, seasonNote});
    // The range uses the first and last of view.days, so the view must hold at least one day.
    weeklyCard->showWeek(view.week, plottedDays(view.week, now), view.chartTop,
                         weekRangeText(view.days.first(), view.days.last(),
                                       QLocale(AppLanguage::selection().code())),
                         view.laterWeekAllowed, now);
    // The readout is redrawn after the new week so the pointer matches the plotted days.
    renderReadout();

    recentTitle->setText(L("Recent sessions"));
    viewHistory->setTitle(L("View history"));
    recentEmpty->setText(L("Your recorded sessions will appear here when your recorder syncs."));
    recentEmpty->setVisible(view.completed.isEmpty());
    recentTable->setVisible(!view.completed.isEmpty());
    recentTable->setAccessibleName(L("Recent sessions"));
    // At most the first three completed sessions; fewer when fewer exist, and the table is reset
    // only when they differ.
    const QList<Recording> recent = view.completed.mid(0, 3);
    if (recent != recentTable->records())
        recentTable->setRecords(recent);
}

void AthleteWorkspaceProfile::renderEmbedded() {
    // The embedded screens load their own data: each is made when its section first shows, and
    // follows the newer member and season from then on.
    const Profile& member = state->member();
    // An existing screen is given the newer member; a missing one is made only once its host is
    // visible.
    if (detailsView) {
        detailsView->setMember(member);
    } else if (detailsSlot->isVisibleTo(this)) {
        detailsView = new CompleteAthleteDetails(store, member, detailsSlot);
        detailsSlot->layout()->addWidget(detailsView);
    }
    if (raceView) {
        raceView->setProfile(member);
    } else if (racePage->isVisibleTo(this)) {
        raceView = new FederationView(store, member, false, racePage);
        racePage->layout()->addWidget(raceView);
    }
    // The insights screen takes the season only when the year changed; it is not given a newer
    // member.
    if (insightsView) {
        if (insightsSeason != state->year()) {
            insightsSeason = state->year();
            insightsView->setInitialSeason(insightsSeason);
        }
    } else if (progressPage->isVisibleTo(this) && state->manages()) {
        insightsSeason = state->year();
        insightsView = new InsightsView(member.user_id, true, insightsSeason, store, progressPage);
        progressPage->layout()->addWidget(insightsView);
    }
}

// Only the chart pointer is redrawn, from the controller's selection and current time.
void AthleteWorkspaceProfile::renderReadout() {
    weeklyCard->showPointer(state->chartSelection(), state->now());
}

} // namespace kestrin
