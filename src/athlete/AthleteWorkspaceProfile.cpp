#include "athlete/AthleteWorkspaceProfile.h"

#include "athlete/AthletePieces.h"
#include "athlete/WeeklyTrainingChart.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "athlete/controller/AthleteProfileController.h"
#include "client/FinishedLaps.h"
#include "client/Formats.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Divider.h"
#include "design/Eyebrow.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/TextRole.h"
#include "federation/CompleteAthleteDetails.h"
#include "federation/FederationView.h"
#include "insights/InsightsView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

using Controller = AthleteProfileController;

QLabel* profileCell(const QString& text, TextRole role, QWidget* parent) {
    return textLabel(text, role, parent);
}

QString profileDayValue(const TrainingWeek::Day& day, const QDateTime& now) {
    if (!dayHasBegun(day.date, now))
        return L(notAvailableYet);
    return duration(day.minutes);
}

QWidget* profileDayRow(const TrainingWeek::Day& day, const QDateTime& now, const QString& name,
                       QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->addWidget(profileCell(athlete::abbreviatedDay(day.date), TextRole::caption, row));
    layout->addStretch(1);
    auto* value = profileCell(profileDayValue(day, now), TextRole::caption, row);
    value->setObjectName(name + QStringLiteral("-value"));
    layout->addWidget(value);
    return row;
}

QWidget* profilePage(const QString& name, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    return page;
}

// A section's glass panel whose inside is rebuilt on every draw.
QVBoxLayout* profileGlassBody(QWidget* page, const QString& name) {
    auto* panel = new Glass(page);
    panel->setObjectName(name);
    auto* holder = new QWidget(panel);
    auto* body = new QVBoxLayout(holder);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(18);
    panel->column()->addWidget(holder);
    page->layout()->addWidget(panel);
    return body;
}

} // namespace

AthleteWorkspaceProfile::AthleteWorkspaceProfile(AppStore* store, const Profile& member,
                                                 const QList<Recording>& records, int initialSeason,
                                                 std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), store(store),
      state(new AthleteProfileController(member, records, initialSeason, {}, this)),
      back(std::move(onBack)) {
    setObjectName(QStringLiteral("embedded-athlete-profile"));
    state->setManages(userManages());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    backButton = new LiquidButton(QString(), false, false, this);
    backButton->setObjectName(QStringLiteral("profile-back"));
    backButton->setSymbol(QStringLiteral("chevron.left"));
    column->addWidget(backButton, 0, Qt::AlignLeft);
    detailsSlot = athlete::slotHost(QStringLiteral("CompleteAthleteDetails"), this);
    column->addWidget(detailsSlot);

    switcher = new WorkspaceSectionSwitcher(state->sections(), state->section(), this);
    switcher->setObjectName(QStringLiteral("embedded-athlete-sections"));
    column->addWidget(switcher);

    auto* header = new QVBoxLayout;
    header->setSpacing(8);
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
    auto* totals = new QHBoxLayout;
    totals->setContentsMargins(0, 8, 0, 8);
    totals->setSpacing(24);
    const QStringList totalNames{QStringLiteral("profile-training-time"),
                                 QStringLiteral("profile-completed"),
                                 QStringLiteral("profile-finished-laps")};
    for (qsizetype i = 0; i < totalNames.size(); ++i) {
        if (i > 0)
            totals->addWidget(athlete::verticalRule(overviewPage));
        const auto block = athlete::totalBlock(totalNames.at(i), overviewPage);
        totalTitles.append(block.title);
        totalValues.append(block.value);
        totalNotes.append(block.note);
        totals->addWidget(block.widget, 1);
    }
    static_cast<QVBoxLayout*>(overviewPage->layout())->addLayout(totals);

    auto* weeklyCard = new Glass(overviewPage);
    weeklyCard->setObjectName(QStringLiteral("profile-weekly"));
    weeklyCard->column()->setSpacing(20);
    auto* titleRow = new QHBoxLayout;
    weeklyTitle = profileCell(QString(), TextRole::cardTitle, weeklyCard);
    titleRow->addWidget(weeklyTitle);
    titleRow->addStretch(1);
    auto* picker = new QWidget(weeklyCard);
    picker->setObjectName(QStringLiteral("profile-week-picker"));
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(12, 6, 12, 6);
    pickerRow->setSpacing(14);
    auto* calendar = new athlete::PlainButton(QStringLiteral("calendar"), QString(), false, picker);
    calendar->setEnabled(false);
    calendar->setFocusPolicy(Qt::NoFocus);
    pickerRow->addWidget(calendar);
    weekRange = profileCell(QString(), TextRole::detail, picker);
    weekRange->setObjectName(QStringLiteral("profile-week-range"));
    weekRange->setWordWrap(false);
    pickerRow->addWidget(weekRange);
    previousWeek =
        new athlete::PlainButton(QStringLiteral("chevron.left"), QString(), false, picker);
    previousWeek->setObjectName(QStringLiteral("profile-previous-week"));
    nextWeek = new athlete::PlainButton(QStringLiteral("chevron.right"), QString(), false, picker);
    nextWeek->setObjectName(QStringLiteral("profile-next-week"));
    pickerRow->addWidget(previousWeek);
    pickerRow->addWidget(nextWeek);
    titleRow->addWidget(picker);
    weeklyCard->column()->addLayout(titleRow);
    hoursCaption = profileCell(QString(), TextRole::caption, weeklyCard);
    weeklyCard->column()->addWidget(hoursCaption);
    weekly = new WeeklyTrainingChart(5, weeklyCard);
    weekly->setObjectName(QStringLiteral("profile-chart"));
    weeklyCard->column()->addWidget(weekly);
    readout = new QWidget(weeklyCard);
    readout->setObjectName(QStringLiteral("profile-readout"));
    auto* readoutRow = new QHBoxLayout(readout);
    readoutRow->setContentsMargins(0, 0, 0, 0);
    readoutDate = profileCell(QString(), TextRole::caption, readout);
    readoutValue = profileCell(QString(), TextRole::caption, readout);
    readoutValue->setObjectName(QStringLiteral("profile-readout-value"));
    readoutRow->addWidget(readoutDate);
    readoutRow->addStretch(1);
    readoutRow->addWidget(readoutValue);
    weeklyCard->column()->addWidget(readout);
    exact = new athlete::Disclosure(QStringLiteral("profile-exact"), weeklyCard);
    weeklyCard->column()->addWidget(exact);
    overviewPage->layout()->addWidget(weeklyCard);

    auto* recentCard = new Glass(overviewPage);
    recentCard->setObjectName(QStringLiteral("profile-recent"));
    recentCard->column()->setSpacing(18);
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
    recentBody = new QVBoxLayout(recentHolder);
    recentBody->setContentsMargins(0, 0, 0, 0);
    recentCard->column()->addWidget(recentHolder);
    overviewPage->layout()->addWidget(recentCard);
    column->addWidget(overviewPage);

    trainingPage = profilePage(QStringLiteral("profile-training"), this);
    trainingBody = profileGlassBody(trainingPage, QStringLiteral("profile-training-panel"));
    column->addWidget(trainingPage);
    historyPage = profilePage(QStringLiteral("profile-history"), this);
    historyBody = profileGlassBody(historyPage, QStringLiteral("profile-history-panel"));
    column->addWidget(historyPage);
    racePage = athlete::slotHost(QStringLiteral("FederationView"), this);
    column->addWidget(racePage);
    progressPage = athlete::slotHost(QStringLiteral("InsightsView"), this);
    column->addWidget(progressPage);
    column->addStretch(1);

    connect(backButton, &QAbstractButton::clicked, this, [this] {
        if (back)
            back();
    });
    connect(switcher, &WorkspaceSectionSwitcher::chosen, state, &Controller::setSection);
    connect(seasonPicker->picker, &ChoicePicker::chosen, state,
            [this](const QString& year) { state->setYear(year.toInt()); });
    connect(previousWeek, &QAbstractButton::clicked, state, &Controller::showPreviousWeek);
    connect(nextWeek, &QAbstractButton::clicked, state, &Controller::showNextWeek);
    connect(weekly, &WeeklyTrainingChart::pointerMoved, state,
            [this](const QDateTime& at) { state->setChartSelection(at); });
    connect(weekly, &WeeklyTrainingChart::pointerLeft, state,
            [this] { state->setChartSelection(std::nullopt); });
    connect(viewHistory, &QAbstractButton::clicked, state,
            [this] { state->setSection(Controller::trainingHistory); });
    connect(state, &Controller::changed, this, &AthleteWorkspaceProfile::render);
    connect(state, &Controller::chartSelectionChanged, this,
            &AthleteWorkspaceProfile::renderReadout);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &AthleteWorkspaceProfile::render);
    if (store)
        connect(store, &AppStore::workspaceChanged, this,
                [this] { state->setManages(userManages()); });
    render();
}

AthleteWorkspaceProfile::~AthleteWorkspaceProfile() = default;

void AthleteWorkspaceProfile::setMember(const Profile& member) {
    state->setMember(member);
}

void AthleteWorkspaceProfile::setRecords(const QList<Recording>& records) {
    state->setRecords(records);
}

bool AthleteWorkspaceProfile::userManages() const {
    return store && store->workspace() && store->workspace()->canManage();
}

void AthleteWorkspaceProfile::render() {
    const Profile& member = state->member();
    const bool manages = state->manages();
    const QString& section = state->section();
    backButton->setLabel(L("Back to team"));
    detailsSlot->setVisible(manages);
    switcher->setSections(state->sections());
    switcher->setSelection(section);
    nameLabel->setText(member.name);
    sectionLabel->setText(L(section));
    QStringList place;
    if (member.nation)
        place.append(*member.nation);
    if (const auto category =
            member.approved_category ? member.approved_category : member.competition_category)
        place.append(*category);
    placeLine->setText(place.join(QStringLiteral(" · ")));
    placeLine->setVisible(!manages);
    bioLine->setText(member.bio.value_or(QString()));
    bioLine->setVisible(!manages && member.bio && !member.bio->isEmpty());

    const bool seasonal = section == Controller::overview || section == Controller::training ||
                          section == Controller::trainingHistory;
    seasonPicker->box->setVisible(seasonal);
    QStringList values;
    QStringList labels;
    for (const int year : state->years()) {
        values.append(QString::number(year));
        labels.append(teamSeasonLabel(year));
    }
    seasonPicker->picker->setOptions(values, labels);
    seasonPicker->picker->setValue(QString::number(state->year()));
    seasonPicker->setCaption(L("Training season"));

    const bool training = section == Controller::training;
    const bool history = section == Controller::trainingHistory;
    const bool race = section == Controller::raceResults;
    const bool progress = section == Controller::progress;
    const bool overview = !training && !history && !race && !progress;
    overviewPage->setVisible(overview);
    trainingPage->setVisible(training);
    historyPage->setVisible(history);
    racePage->setVisible(race);
    progressPage->setVisible(progress);
    if (overview || training || history) {
        const AthleteSeasonView view = state->seasonView();
        if (overview)
            renderOverview(view);
        else if (training)
            renderTraining(view);
        else
            renderHistory(view);
    }
    renderEmbedded();
}

void AthleteWorkspaceProfile::renderOverview(const AthleteSeasonView& view) {
    const QDateTime now = state->now();
    const QString seasonNote = L("Season") + u' ' + teamSeasonLabel(state->year());
    const QStringList titles{L("Training time"), L("Completed sessions"), L("Finished laps")};
    const QStringList values{duration(view.week.totalMinutes()),
                             QString::number(view.completed.size()),
                             QString::number(view.finishedLaps)};
    const QStringList notes{L("Selected week · full session duration, including recovery"),
                            seasonNote, seasonNote};
    for (qsizetype i = 0; i < titles.size(); ++i) {
        totalTitles.at(i)->setText(titles.at(i));
        totalValues.at(i)->setText(values.at(i));
        totalValues.at(i)->setAccessibleName(titles.at(i) + QStringLiteral(": ") + values.at(i));
        totalNotes.at(i)->setText(notes.at(i));
    }

    weeklyTitle->setText(L("Weekly training"));
    weekRange->setText(weekRangeText(view.days.first(), view.days.last(), QLocale()));
    previousWeek->setTitle(L("Previous training week"));
    nextWeek->setTitle(L("Next training week"));
    nextWeek->setEnabled(view.laterWeekAllowed);
    hoursCaption->setText(L("Hours"));
    weekly->setWeek(view.week, plottedDays(view.week, now), view.chartTop);
    weekly->setAccessibleName(L("Weekly training"));

    shownDays = view.week.days();
    renderReadout();
    exact->setTitle(L("View exact values"));
    athlete::clearLayout(exact->body());
    for (qsizetype i = 0; i < view.week.days().size(); ++i)
        exact->body()->addWidget(profileDayRow(view.week.days().at(i), now,
                                               QStringLiteral("profile-day-") + QString::number(i),
                                               exact->bodyWidget()));

    recentTitle->setText(L("Recent sessions"));
    viewHistory->setTitle(L("View history"));
    athlete::clearLayout(recentBody);
    auto* holder = recentBody->parentWidget();
    if (view.completed.isEmpty()) {
        auto* empty =
            profileCell(L("Your recorded sessions will appear here when your recorder syncs."),
                        TextRole::secondary, holder);
        empty->setObjectName(QStringLiteral("profile-recent-empty"));
        empty->setWordWrap(true);
        empty->setContentsMargins(0, 12, 0, 12);
        recentBody->addWidget(empty);
    } else {
        recentBody->addWidget(sessionRows(view.completed.mid(0, 3), holder));
    }
}

QWidget* AthleteWorkspaceProfile::sessionRows(const QList<Recording>& records, QWidget* parent) {
    auto* table = new QWidget(parent);
    table->setObjectName(QStringLiteral("profile-session-table"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(14);
    const QStringList headings{L("Date"), L("Discipline"), L("Training time"), L("Finished laps"),
                               QString()};
    for (qsizetype c = 0; c < headings.size(); ++c)
        grid->addWidget(profileCell(headings.at(c), TextRole::caption, table), 0, int(c));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    int row = 1;
    for (const auto& record : records) {
        grid->addWidget(new Divider(table), row++, 0, 1, 5);
        grid->addWidget(profileCell(record.date, TextRole::detail, table), row, 0);
        grid->addWidget(profileCell(L(record.discipline), TextRole::detail, table), row, 1);
        grid->addWidget(profileCell(duration(record.minutes), TextRole::figure, table), row, 2);
        auto* laps = profileCell(QString::number(finishedLaps(record)), TextRole::figure, table);
        laps->setObjectName(QStringLiteral("profile-laps-") + record.id);
        grid->addWidget(laps, row, 3);
        auto* open = new athlete::PlainButton(
            QStringLiteral("arrow.up.right"),
            L("All session details") + QStringLiteral(" · ") + record.date, false, table);
        open->setObjectName(QStringLiteral("profile-open-") + record.id);
        connect(open, &QAbstractButton::clicked, state,
                [this, record] { state->openSession(record); });
        grid->addWidget(open, row, 4);
        ++row;
    }
    return table;
}

void AthleteWorkspaceProfile::renderTraining(const AthleteSeasonView& view) {
    athlete::clearLayout(trainingBody);
    auto* holder = trainingBody->parentWidget();
    trainingBody->addWidget(new Eyebrow(L("ONE SESSION. EVERY LAP."), holder));
    trainingBody->addWidget(profileCell(L("Training session times"), TextRole::cardTitle, holder));
    const auto selected = state->selected(view.seasonRecords);
    if (!selected) {
        auto* empty =
            profileCell(L("No recordings for these filters."), TextRole::secondary, holder);
        empty->setObjectName(QStringLiteral("profile-training-empty"));
        empty->setContentsMargins(0, 24, 0, 24);
        trainingBody->addWidget(empty);
        return;
    }
    const auto session = athlete::labelledPicker(QStringLiteral("profile-session"), 520, holder);
    QStringList ids;
    QStringList labels;
    for (const auto& record : view.seasonRecords) {
        ids.append(record.id);
        labels.append(record.date + QStringLiteral(" · ") + record.name);
    }
    session.picker->setOptions(ids, labels);
    session.picker->setValue(selected->id);
    session.setCaption(L("Training session"));
    connect(session.picker, &ChoicePicker::chosen, state, &Controller::setSessionId);
    trainingBody->addWidget(session.box, 0, Qt::AlignLeft);

    QStringList place;
    for (const auto& piece :
         {selected->venue, selected->course.value_or(QString()), L(selected->discipline)}) {
        if (!piece.isEmpty())
            place.append(piece);
    }
    auto* placeText = profileCell(place.join(QStringLiteral(" · ")), TextRole::secondary, holder);
    placeText->setObjectName(QStringLiteral("profile-session-place"));
    trainingBody->addWidget(placeText);
    if (selected->source && *selected->source == u"simulation") {
        auto* notice = new Notice(L("This is a simulation record."), holder);
        notice->setObjectName(QStringLiteral("profile-simulation"));
        trainingBody->addWidget(notice);
    }
    if (const auto best = bestFinishedLap(*selected)) {
        auto* bestBlock = new QWidget(holder);
        auto* bestColumn = new QVBoxLayout(bestBlock);
        bestColumn->setContentsMargins(0, 0, 0, 0);
        bestColumn->setSpacing(4);
        auto* bestValue = profileCell(lapTime(*best), TextRole::total, bestBlock);
        bestValue->setObjectName(QStringLiteral("profile-best-lap"));
        bestColumn->addWidget(bestValue);
        bestColumn->addWidget(profileCell(L("Best finished lap"), TextRole::caption, bestBlock));
        trainingBody->addWidget(bestBlock);
    }
    auto* laps = new QWidget(holder);
    auto* lapColumn = new QVBoxLayout(laps);
    lapColumn->setContentsMargins(0, 0, 0, 0);
    lapColumn->setSpacing(0);
    for (int i = 0; i < selected->laps.size(); ++i) {
        auto* row = new QWidget(laps);
        row->setObjectName(QStringLiteral("profile-lap-") + QString::number(i + 1));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 8, 0, 8);
        rowLayout->addWidget(profileCell(L("Lap " + QString::number(i + 1)), TextRole::body, row));
        rowLayout->addStretch(1);
        const Lap& lap = selected->laps.at(i);
        auto* value =
            profileCell(lap.status == u"Finished" ? L(sessionLapValue(lap)) : sessionLapValue(lap),
                        TextRole::figure, row);
        value->setObjectName(QStringLiteral("profile-lap-value"));
        rowLayout->addWidget(value);
        lapColumn->addWidget(row);
        lapColumn->addWidget(new Divider(laps));
    }
    trainingBody->addWidget(laps);
    if (selected->laps.isEmpty()) {
        auto* none = profileCell(L("No finished laps recorded."), TextRole::secondary, holder);
        none->setObjectName(QStringLiteral("profile-no-laps"));
        trainingBody->addWidget(none);
    }
}

void AthleteWorkspaceProfile::renderHistory(const AthleteSeasonView& view) {
    athlete::clearLayout(historyBody);
    auto* holder = historyBody->parentWidget();
    historyBody->addWidget(
        new Eyebrow(L("TRAINING HISTORY /") + u' ' + teamSeasonLabel(state->year()), holder));
    historyBody->addWidget(profileCell(L("Your training over time"), TextRole::cardTitle, holder));
    const auto showOptions = [](const athlete::LabelledPicker& picker, const QStringList& options,
                                const QString& value) {
        QStringList shown;
        for (const auto& option : options)
            shown.append(L(option));
        picker.picker->setOptions(options, shown);
        picker.picker->setValue(value);
    };
    const auto blocks = athlete::labelledPicker(QStringLiteral("profile-block"), 280, holder);
    showOptions(blocks, state->blockOptions(view.seasonRecords), state->block());
    blocks.setCaption(L("Training period"));
    connect(blocks.picker, &ChoicePicker::chosen, state, &Controller::setBlock);
    historyBody->addWidget(blocks.box, 0, Qt::AlignLeft);
    if (!state->manages()) {
        const auto disciplines =
            athlete::labelledPicker(QStringLiteral("profile-discipline"), 280, holder);
        showOptions(disciplines, state->disciplineOptions(view.seasonRecords),
                    state->historyDiscipline());
        disciplines.setCaption(L("Discipline"));
        connect(disciplines.picker, &ChoicePicker::chosen, state,
                &Controller::setHistoryDiscipline);
        historyBody->addWidget(disciplines.box, 0, Qt::AlignLeft);
    }
    const QList<Recording> history = state->history(view.seasonRecords);
    double minutes = 0;
    for (const auto& record : history)
        minutes += record.minutes;
    auto* summary = profileCell(QString::number(history.size()) + u' ' + L("Completed sessions") +
                                    QStringLiteral(" · ") + duration(minutes),
                                TextRole::detail, holder);
    summary->setObjectName(QStringLiteral("profile-history-summary"));
    historyBody->addWidget(summary);
    if (history.isEmpty()) {
        auto* empty =
            profileCell(L("No recordings for these filters."), TextRole::secondary, holder);
        empty->setObjectName(QStringLiteral("profile-history-empty"));
        empty->setContentsMargins(0, 24, 0, 24);
        historyBody->addWidget(empty);
    } else {
        historyBody->addWidget(sessionRows(history, holder));
    }
}

void AthleteWorkspaceProfile::renderEmbedded() {
    // The embedded screens load their own data: each is made once, when its section first
    // shows, for this athlete.
    if (detailsSlot->isVisibleTo(this) && !detailsBuilt) {
        detailsBuilt = true;
        detailsSlot->layout()->addWidget(
            new CompleteAthleteDetails(store, state->member(), detailsSlot));
    }
    if (racePage->isVisibleTo(this) && !raceBuilt) {
        raceBuilt = true;
        racePage->layout()->addWidget(new FederationView(store, state->member(), false, racePage));
    }
    if (progressPage->isVisibleTo(this) && state->manages() && !progressBuilt) {
        progressBuilt = true;
        progressPage->layout()->addWidget(
            new InsightsView(state->member().user_id, true, state->year(), store, progressPage));
    }
}

void AthleteWorkspaceProfile::renderReadout() {
    const auto& pointer = state->chartSelection();
    const auto nearest = pointer ? nearestDay(shownDays, *pointer) : std::nullopt;
    readout->setVisible(nearest.has_value());
    if (!nearest)
        return;
    const auto& day = shownDays.at(*nearest);
    readoutDate->setText(athlete::abbreviatedDay(day.date));
    readoutValue->setText(profileDayValue(day, state->now()));
}

} // namespace kestrin
