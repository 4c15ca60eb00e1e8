#include "team/TeamManagementBoard.h"

#include "athlete/WorkspaceSectionSwitcher.h"
#include "design/FocusKeeping.h"
#include "design/Metrics.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "team/CategoryCards.h"
#include "team/CoachCards.h"
#include "team/DashboardColumns.h"
#include "team/DashboardFilters.h"
#include "team/DashboardGlass.h"
#include "team/DashboardHeader.h"
#include "team/DashboardMetrics.h"
#include "team/RaceStandings.h"
#include "team/SeasonLeaders.h"
#include "team/SessionPodium.h"
#include "team/TeamLabel.h"
#include "team/TeamRoster.h"
#include "team/TeamScheduleCard.h"
#include "team/TeammateAccessManagement.h"
#include "team/controller/TeamDashboardController.h"

#include <QChildEvent>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The place of a panel that the dashboard composes: "<Class>-slot" with a column for it. It stays
// out of the layout until a panel is put into it, so empty places leave no gaps.
const char* const teamAnchorKey = "teamManagementAnchor";

class TeamManagementSlot : public QWidget {
public:
    TeamManagementSlot(const QString& panel, int filledHeight, QWidget* parent)
        : QWidget(parent), filledHeight(filledHeight) {
        setObjectName(panel + QStringLiteral("-slot"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(Metrics::tileSpacing);
        setVisible(false);
    }

protected:
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        if (event->added() && event->child()->isWidgetType()) {
            setMinimumHeight(filledHeight);
            setVisible(true);
            // The scroll anchor around an empty host stays hidden with it.
            if (auto* anchor = parentWidget(); anchor && anchor->property(teamAnchorKey).toBool())
                anchor->setVisible(true);
        }
    }

private:
    int filledHeight;
};

QWidget* teamManagementSlot(const QString& panel, QWidget* parent, int filledHeight = 0) {
    return new TeamManagementSlot(panel, filledHeight, parent);
}

// A host filled with its panel at once.
QWidget* teamManagementPlace(const QString& name, QWidget* panel, QWidget* parent,
                             int filledHeight = 0) {
    QWidget* host = teamManagementSlot(name, parent, filledHeight);
    panel->setParent(host);
    host->layout()->addWidget(panel);
    return host;
}

// A scroll anchor of the window around one part.
QWidget* teamManagementAnchor(const QString& identifier, QWidget* part, QWidget* parent) {
    auto* anchor = new QWidget(parent);
    anchor->setObjectName(identifier);
    auto* column = new QVBoxLayout(anchor);
    column->setContentsMargins(0, 0, 0, 0);
    part->setParent(anchor);
    column->addWidget(part);
    anchor->setProperty(teamAnchorKey, true);
    // Shown with its part: a host filled before it came here shows at once.
    anchor->setVisible(!part->isHidden());
    return anchor;
}

bool teamManagementTeamAccount(const Workspace& workspace) {
    return workspace.profile && workspace.profile->requested_role == Role::team;
}

} // namespace

TeamManagementBoard::TeamManagementBoard(AppStore* store, TeamDashboardController* controller,
                                         QWidget* parent)
    : QWidget(parent), appStore(store), state(controller) {
    setObjectName(QStringLiteral("team-dashboard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::pageSpacing);
    const Workspace& workspace = state->workspace();

    if (teamManagementTeamAccount(workspace)) {
        auto* overview = new QWidget(this);
        overview->setObjectName(QStringLiteral("team-overview"));
        overview->setProperty(teamAnchorKey, true);
        overview->setVisible(false);
        auto* columns = new DashboardColumns(0.56, 20, overview);
        columns->addWidget(teamManagementPlace(QStringLiteral("DashboardHeader"),
                                               dashboardGlass(makeHeader()), overview, 250));
        columns->addWidget(
            teamManagementPlace(QStringLiteral("DashboardMetrics"), makeMetrics(2), overview));
        column->addWidget(overview);
    } else {
        column->addWidget(teamManagementAnchor(
            QStringLiteral("team-overview"),
            teamManagementPlace(QStringLiteral("DashboardHeader"), makeHeader(), this), this));
        categoryCard = new CoachCategoryCard(workspace);
        column->addWidget(
            teamManagementPlace(QStringLiteral("CoachCategoryCard"), categoryCard, this));
        profileCard = new CoachProfileCard(appStore, workspace);
        column->addWidget(
            teamManagementPlace(QStringLiteral("CoachProfileCard"), profileCard, this));
    }
    column->addWidget(teamManagementAnchor(
        QStringLiteral("team-categories"),
        teamManagementPlace(QStringLiteral("CategoryCards"), makeCategoryCards(), this), this));
    if (workspace.profile && workspace.profile->requested_role == Role::coach)
        column->addWidget(
            teamManagementPlace(QStringLiteral("DashboardMetrics"), makeMetrics(4), this));
    column->addWidget(teamManagementAnchor(
        QStringLiteral("team-workspace"),
        teamManagementPlace(QStringLiteral("DashboardFilters"), makeFilters(), this), this));

    auto* switcher =
        new WorkspaceSectionSwitcher(TeamDashboardController::tabs(), state->tab(), this);
    switcher->setObjectName(QStringLiteral("team-tabs"));
    connect(switcher, &WorkspaceSectionSwitcher::chosen, state,
            [this](const QString& title) { state->setTab(title); });
    tabSwitcher = switcher;
    column->addWidget(switcher);

    // The tab's content and the season leaders change with the tab and the age class; the parts
    // above stay, so that the controls which change them are never taken down under the user.
    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("team-tab-area"));
    auto* tabColumn = new QVBoxLayout(tabs);
    tabColumn->setContentsMargins(0, 0, 0, 0);
    tabArea = tabs;
    column->addWidget(tabs);
    column->addWidget(buildScheduleArea(this));
    auto* leadersHost = new QWidget(this);
    leadersHost->setObjectName(QStringLiteral("team-leaders-area"));
    auto* leadersColumn = new QVBoxLayout(leadersHost);
    leadersColumn->setContentsMargins(0, 0, 0, 0);
    leadersHost->setVisible(false);
    leadersArea = leadersHost;
    column->addWidget(leadersHost);
    column->addStretch(1);

    rebuildTab();
    followSchedule();
    followLeaders();
    showTabParts();
    retranslate();
}

bool TeamManagementBoard::event(QEvent* event) {
    // Once the board has painted its first frame: the standings are made ahead then.
    if (event->type() == QEvent::Paint && !standingsAhead) {
        standingsAhead = true;
        QTimer::singleShot(0, this, &TeamManagementBoard::prepareStandings);
    }
    return QWidget::event(event);
}

// The board follows the controller's state while it shows; kept hidden behind a profile, it
// waits until it shows again.
void TeamManagementBoard::follow() {
    if (isHidden())
        return;
    const QList<const QWidget*> partsBefore = shownParts();
    if (contentOfTab(state->tab()) != tabShape)
        rebuildTab();
    followSchedule();
    followLeaders();
    if (tabSwitcher)
        tabSwitcher->setSelection(state->tab());
    if (sharedSchedule)
        sharedSchedule->setWorkspace(state->workspace());
    if (accessBlock)
        accessBlock->setWorkspace(state->workspace());
    feedPanels();
    showTabParts();
    // The Tab order is put right over the whole board when a part was made or put back; each
    // part orders what it makes itself, so a newer workspace or a filter costs no walk of the
    // window's controls here.
    if (!focusOrdered || shownParts() != partsBefore) {
        orderFocus(this);
        focusOrdered = true;
    }
}

QList<const QWidget*> TeamManagementBoard::shownParts() const {
    return {tabContent.data(), sharedSchedule.data(), podiumSlot.data(), leaders.data()};
}

void TeamManagementBoard::retranslate() {
    if (tabSwitcher)
        tabSwitcher->setAccessibleName(L("Team dashboard sections"));
    for (auto* hint : findChildren<QLabel*>(QStringLiteral("roster-hint"))) {
        hint->setText(L("Select a team category to view its athletes."));
        hint->setAccessibleName(hint->text());
    }
}

// The age class changes whom the parts list, not which parts there are: the roster of every
// class and of one is the same roster, fed another list.
QString TeamManagementBoard::contentOfTab(const QString& tab) const {
    return tab + (state->showRoster() ? QStringLiteral("|roster") : QString());
}

bool TeamManagementBoard::wantsSchedule() const {
    return state->tab() == TeamDashboardController::overviewTab ||
           state->tab() == TeamDashboardController::sessionTab;
}

bool TeamManagementBoard::wantsPodium() const {
    return state->tab() == TeamDashboardController::overviewTab &&
           state->age() != QStringLiteral("All classes");
}

// The schedule lists every upcoming session whatever the tab and filters, so one card stays in
// one place below the tab's content and keeps its open rows; moving it into each tab's own
// content hid and showed every one of its rows at each choice.
QWidget* TeamManagementBoard::buildScheduleArea(QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setObjectName(QStringLiteral("schedule-podium"));
    auto* columns = new DashboardColumns(0.62, 20, area);
    auto* place = new QWidget(area);
    place->setObjectName(QStringLiteral("schedule-place"));
    auto* column = new QVBoxLayout(place);
    column->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(place);
    area->setVisible(false);
    scheduleArea = area;
    scheduleHost = place;
    return area;
}

// The podium in a place of its own, hidden until it shows with the rest (a panel's slot is hidden
// only while it is empty); it is fed only while a class is chosen.
void TeamManagementBoard::makePodiumPlace() {
    if (podiumSlot || !scheduleArea)
        return;
    podiumSlot = new QWidget(scheduleArea);
    podiumSlot->setObjectName(QStringLiteral("podium-place"));
    auto* column = new QVBoxLayout(podiumSlot);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        teamManagementPlace(QStringLiteral("SessionPodium"), makePodium(), podiumSlot));
    podiumSlot->hide();
    scheduleArea->layout()->addWidget(podiumSlot);
}

// The schedule and the podium are made when first wanted and hidden while not; they show, fed,
// with the tab's content.
void TeamManagementBoard::followSchedule() {
    if (!scheduleArea)
        return;
    if (wantsSchedule() && !sharedSchedule) {
        auto* card =
            new TeamScheduleCard(appStore, state->workspace(), state->year(), scheduleHost);
        connect(card, &TeamScheduleCard::planningRequested, state,
                [this] { state->setPlanning(true); });
        scheduleHost->layout()->addWidget(card);
        sharedSchedule = card;
    }
    if (wantsPodium())
        makePodiumPlace();
    if (!wantsPodium())
        hideWithoutHandingFocus(podiumSlot);
    if (!wantsSchedule())
        hideWithoutHandingFocus(scheduleArea);
    scheduleCard = wantsSchedule() ? sharedSchedule.get() : nullptr;
}

// Each make-up of the tab's content is built once and kept while the board stands: choosing a
// tab or a class again shows what was built (with its open rows and scroll place) and feeds it the
// current state, rather than building it anew.
void TeamManagementBoard::rebuildTab() {
    if (!tabArea)
        return;
    if (tabContent) {
        tabParts.insert(tabShape, {tabContent, roster, standings, accessBlock});
        hideWithoutHandingFocus(tabContent);
    }
    tabShape = contentOfTab(state->tab());
    const TabParts kept = tabParts.take(tabShape);
    if (kept.content) {
        tabContent = kept.content;
        roster = kept.roster;
        standings = kept.standings;
        accessBlock = kept.access;
    } else {
        roster = nullptr;
        standings = nullptr;
        accessBlock = nullptr;
        tabContent = makeTabContent(state->tab());
    }
}

// A make-up of the tab's content, hidden in the tab area until it is fed and shown.
QWidget* TeamManagementBoard::makeTabContent(const QString& tab) {
    QWidget* content = buildTabContent(tabArea, tab);
    tabArea->layout()->addWidget(content);
    content->hide();
    return content;
}

// The standings are the dearest tab to make the first time (every athlete's row and the points
// boards): they are made, hidden, while the board waits for the user, and choosing the tab then
// feeds and shows them.
void TeamManagementBoard::prepareStandings() {
    if (isHidden() || !tabArea)
        return;
    const QString shapeOfStandings = contentOfTab(TeamDashboardController::standingsTab);
    if (shapeOfStandings != tabShape && !tabParts.contains(shapeOfStandings)) {
        // The standings shown stay the ones fed: the new ones wait among the kept parts.
        const QPointer<RaceStandings> current = standings;
        QWidget* content = makeTabContent(TeamDashboardController::standingsTab);
        tabParts.insert(shapeOfStandings, {content, nullptr, standings, nullptr});
        standings = current;
    }
}

// The tab's content and the leaders show once they hold the current state: fed while hidden,
// they are laid out once, not once as they were and again as they are now.
void TeamManagementBoard::showTabParts() {
    if (tabContent && tabContent->isHidden())
        tabContent->show();
    // A tab whose content is the schedule alone leaves no empty place above it.
    if (tabArea) {
        const bool filled = tabContent && !tabContent->layout()->isEmpty();
        if (tabArea->isHidden() == filled)
            tabArea->setVisible(filled);
    }
    if (podiumSlot && wantsPodium() && podiumSlot->isHidden())
        podiumSlot->show();
    if (scheduleArea && wantsSchedule() && scheduleArea->isHidden())
        scheduleArea->show();
    if (leadersArea && leadersArea->isHidden() != !leaders)
        leadersArea->setVisible(bool(leaders));
}

// The season leaders are built once as well; without a class chosen they are only hidden.
void TeamManagementBoard::followLeaders() {
    if (!leadersArea)
        return;
    if (state->showLeaders() && !leaders) {
        if (parkedLeaders) {
            leaders = parkedLeaders;
            parkedLeaders = nullptr;
        } else {
            leadersSlot =
                teamManagementPlace(QStringLiteral("SeasonLeaders"), makeLeaders(), leadersArea);
            leadersArea->layout()->addWidget(leadersSlot);
        }
    } else if (!state->showLeaders() && leaders) {
        parkedLeaders = leaders;
        leaders = nullptr;
        hideWithoutHandingFocus(leadersArea);
    }
}

QWidget* TeamManagementBoard::buildTabContent(QWidget* parent, const QString& tab) {
    auto* built = new QWidget(parent);
    built->setObjectName(QStringLiteral("team-tab-content"));
    auto* column = new QVBoxLayout(built);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::pageSpacing);
    // The schedule and the podium that follow the overview and the sessions tab stand below.
    if (tab == TeamDashboardController::overviewTab) {
        if (state->showRoster())
            column->addWidget(
                teamManagementPlace(QStringLiteral("TeamRoster"), makeRoster(), built));
    } else if (tab == TeamDashboardController::athletesTab) {
        if (state->showRoster()) {
            column->addWidget(
                teamManagementPlace(QStringLiteral("TeamRoster"), makeRoster(), built));
        } else {
            auto* line = teamLabel(L("Select a team category to view its athletes."),
                                   TextRole::secondary, built);
            line->setObjectName(QStringLiteral("roster-hint"));
            line->setContentsMargins(0, Metrics::controlSpacing, 0, Metrics::controlSpacing);
            line->setWordWrap(true);
            column->addWidget(line);
        }
        auto* access = new TeammateAccessManagement(appStore, state->workspace(), built);
        accessBlock = access;
        column->addWidget(access);
    } else if (tab != TeamDashboardController::sessionTab) {
        column->addWidget(
            teamManagementPlace(QStringLiteral("RaceStandings"), makeStandings(), built));
    }
    return built;
}

DashboardHeader* TeamManagementBoard::makeHeader() {
    header = new DashboardHeader(state->workspace(), state->year());
    connect(header, &DashboardHeader::requestsRequested, state,
            [this] { state->setRequests(true); });
    connect(header, &DashboardHeader::settingsRequested, state,
            [this] { state->setSettings(true); });
    connect(header, &DashboardHeader::planningRequested, state,
            [this] { state->setPlanning(true); });
    return header;
}

DashboardMetrics* TeamManagementBoard::makeMetrics(int columns) {
    metrics = new DashboardMetrics(columns, state->workspace(), state->year(), state->members(),
                                   state->age(), state->category());
    return metrics;
}

CategoryCards* TeamManagementBoard::makeCategoryCards() {
    categoryCards = new CategoryCards(state->workspace(), state->year(), state->age());
    connect(categoryCards, &CategoryCards::ageClassChosen, state, [this](const QString& age) {
        state->setQuery(QString());
        state->setAge(age);
        state->setTab(TeamDashboardController::overviewTab);
    });
    connect(categoryCards, &CategoryCards::allCategoriesChosen, state, [this] {
        state->setQuery(QString());
        state->setCategory(QStringLiteral("All categories"));
        state->setAge(QStringLiteral("All classes"));
        state->setTab(TeamDashboardController::overviewTab);
    });
    return categoryCards;
}

DashboardFilters* TeamManagementBoard::makeFilters() {
    filters = new DashboardFilters(state->years(), state->year(), state->age(), state->category(),
                                   state->query());
    connect(filters, &DashboardFilters::yearChosen, state, &TeamDashboardController::setYear);
    connect(filters, &DashboardFilters::ageChosen, state, &TeamDashboardController::setAge);
    connect(filters, &DashboardFilters::categoryChosen, state,
            &TeamDashboardController::setCategory);
    connect(filters, &DashboardFilters::queryEdited, state, &TeamDashboardController::setQuery);
    return filters;
}

TeamRoster* TeamManagementBoard::makeRoster() {
    roster = new TeamRoster(appStore, state->workspace(), state->year(), state->members(),
                            state->tab(), state->selected());
    connect(roster, &TeamRoster::profileRequested, state, &TeamDashboardController::openProfile);
    connect(roster, &TeamRoster::selectedChanged, state,
            [this](const QSet<QString>& ids) { state->setSelected(ids); });
    connect(roster, &TeamRoster::planningRequested, state, [this] { state->setPlanning(true); });
    return roster;
}

SessionPodium* TeamManagementBoard::makePodium() {
    podium = new SessionPodium;
    podium->setInputs(state->workspace(), state->members(), state->year());
    podium->setPodium(state->podium());
    connect(podium, &SessionPodium::podiumChosen, state, &TeamDashboardController::setPodium);
    connect(podium, &SessionPodium::athletePicked, state, &TeamDashboardController::openProfile);
    return podium;
}

SeasonLeaders* TeamManagementBoard::makeLeaders() {
    leaders = new SeasonLeaders(appStore);
    leaders->setInputs(state->workspace(), state->members(), state->year(), state->years(),
                       state->age(), state->category(), state->query());
    leaders->setRaceData(state->raceData(), state->raceBusy());
    connect(leaders, &SeasonLeaders::yearChosen, state, &TeamDashboardController::setYear);
    connect(leaders, &SeasonLeaders::athletePicked, state, &TeamDashboardController::openProfile);
    connect(leaders, &SeasonLeaders::pickCleared, state, &TeamDashboardController::closeProfile);
    connect(leaders, &SeasonLeaders::retryRequested, state, &TeamDashboardController::reload);
    return leaders;
}

RaceStandings* TeamManagementBoard::makeStandings() {
    standings = new RaceStandings(appStore);
    standings->setInputs(state->members(), state->year(), state->raceData());
    standings->setCode(state->code());
    standings->setRaceBusy(state->raceBusy());
    connect(standings, &RaceStandings::codeChosen, state, &TeamDashboardController::setCode);
    connect(standings, &RaceStandings::athletePicked, state, &TeamDashboardController::openProfile);
    connect(standings, &RaceStandings::retryRequested, state, &TeamDashboardController::reload);
    return standings;
}

// The panels of the current shape follow the controller's state.
void TeamManagementBoard::feedPanels() {
    const Workspace& workspace = state->workspace();
    const QList<Profile> members = state->members();
    if (header)
        header->setInputs(workspace, state->year());
    if (metrics)
        metrics->setInputs(workspace, state->year(), members, state->age(), state->category());
    if (categoryCard)
        categoryCard->setInputs(workspace);
    if (profileCard)
        profileCard->setInputs(workspace);
    if (categoryCards)
        categoryCards->setInputs(workspace, state->year(), state->age());
    if (filters)
        filters->setInputs(state->years(), state->year(), state->age(), state->category(),
                           state->query());
    // The roster builds rows anew only where what they show changed.
    if (roster)
        roster->setInputs(workspace, state->year(), members, state->tab(), state->selected());
    if (podium && wantsPodium()) {
        podium->setInputs(workspace, members, state->year());
        podium->setPodium(state->podium());
    }
    if (leaders)
        leaders->setInputs(workspace, members, state->year(), state->years(), state->age(),
                           state->category(), state->query());
    if (standings)
        standings->setCode(state->code());
    feedRaceData();
}

void TeamManagementBoard::feedRaceData() {
    if (leaders)
        leaders->setRaceData(state->raceData(), state->raceBusy());
    if (standings) {
        standings->setInputs(state->members(), state->year(), state->raceData());
        standings->setRaceBusy(state->raceBusy());
    }
}

// Each answer of the federation load writes one athlete's entry: only that entry goes to the
// boards, which read that athlete's figures again and keep everyone else's.
void TeamManagementBoard::feedRaceEntry(const QString& userId) {
    const auto entry = state->raceData().constFind(userId);
    if (entry == state->raceData().constEnd())
        return;
    if (leaders)
        leaders->setRaceEntry(userId, *entry);
    if (standings)
        standings->setRaceEntry(userId, *entry);
}

} // namespace kestrin
