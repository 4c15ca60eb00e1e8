#include "federation/FederationView.h"

#include "client/DateFormats.h"
#include "client/Text.h"
#include "client/TextKey.h"
#include "client/Urls.h"
#include "design/ActivityIndicator.h"
#include "design/ChangeSender.h"
#include "design/ChoicePicker.h"
#include "design/Eyebrow.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/ScrollContent.h"
#include "design/SlimScrollBar.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/TitledControl.h"
#include "design/WebPage.h"
#include "federation/AppliedChoice.h"
#include "federation/FISPointsTrendView.h"
#include "federation/FederationFocus.h"
#include "federation/FederationRaceList.h"
#include "federation/RaceSeasonComparison.h"
#include "federation/controller/FederationController.h"
#include "federation/model/FederationRules.h"
#include "federation/model/RaceHistory.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kestrin {

namespace {

constexpr int federationModeWidth = 240;
constexpr int federationSeasonWidth = 250;
constexpr int federationDisciplineWidth = 240;
constexpr int federationCodeWidth = 300;
// The tallest the race cards' area grows, in points, before the cards scroll in their own place
// (under the layouts' limit of about half a million points).
constexpr int federationRowsMaximumHeight = 400000;

const char* const federationModes[] = {LKey("Automatic"), LKey("FISI"), LKey("FIS")};

// Room for the widest option (up to the picker's most), so that no choice is cut short.
void federationFitOptions(QWidget* picker, int most) {
    picker->setMinimumWidth(std::min(most, picker->sizeHint().width() + 8));
}

// A progress indicator with its label.
QWidget* federationProgress(QLabel* label, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::rowSpacing);
    row->addWidget(new ActivityIndicator(16, box));
    row->addWidget(label, 1);
    return box;
}

} // namespace

FederationView::FederationView(AppStore* store, const Profile& profile, bool allowLink,
                               QWidget* parent)
    : SectionScreen(parent), store(store),
      state(new FederationController(store, profile, allowLink, this)) {
    setObjectName(QStringLiteral("FederationView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    // The screen top to bottom: one part is shown of the hint (A), the link panel (B) and the
    // results (C).
    buildHeader(column);
    buildHint(column);
    buildLinkPanel(column);
    buildResults(column);
    column->addStretch(1);

    connect(state, &FederationController::changed, this, &FederationView::refresh);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &FederationView::refresh);
    refresh();
}

// The title, the name, the refresh button and the federation picker.
void FederationView::buildHeader(QVBoxLayout* column) {
    auto* header = new QHBoxLayout;
    auto* heading = new QVBoxLayout;
    heading->setSpacing(Metrics::headingSpacing);
    eyebrow = new Eyebrow(QString(), this);
    heading->addWidget(eyebrow);
    title = styled(new LText(QString(), this), TextRole::largeTitle);
    title->setObjectName(QStringLiteral("federation-title"));
    title->setWordWrap(true);
    heading->addWidget(title);
    name = styled(new QLabel(this), TextRole::secondary);
    name->setObjectName(QStringLiteral("federation-name"));
    heading->addWidget(name);
    header->addLayout(heading, 1);
    refreshButton = new LiquidButton(QString(), LiquidButton::Compact, this);
    refreshButton->setObjectName(QStringLiteral("federation-refresh"));
    refreshButton->setSymbol(QStringLiteral("arrow.clockwise"));
    connect(refreshButton, &QAbstractButton::clicked, state, &FederationController::reload);
    header->addWidget(refreshButton, 0, Qt::AlignTop);
    column->addLayout(header);

    modePicker = new ChoicePicker(this);
    modePicker->setObjectName(QStringLiteral("federation-mode"));
    modeTitle = new TitledControl(QString(), modePicker, this);
    modeTitle->setControlMaximumWidth(federationModeWidth);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(modeTitle);
    modeRow->addStretch(1);
    column->addLayout(modeRow);
    connect(modePicker, &QComboBox::currentIndexChanged, this, [this] {
        if (!updating)
            state->setFederationMode(modePicker->value());
    });
}

// A: the federation cannot be told.
void FederationView::buildHint(QVBoxLayout* column) {
    hint = new Glass(this);
    hint->setObjectName(QStringLiteral("federation-hint"));
    auto* hintText = styled(new LText("Set your date of birth and competition category on your "
                                      "website profile to show the appropriate federation.",
                                      hint),
                            TextRole::body);
    hintText->setWordWrap(true);
    hint->column()->addWidget(hintText);
    column->addWidget(hint);
}

// B: nothing linked yet.
void FederationView::buildLinkPanel(QVBoxLayout* column) {
    linkPanel = new Glass(this);
    linkPanel->setObjectName(QStringLiteral("federation-link-panel"));
    linkPanel->column()->setSpacing(Metrics::groupSpacing);
    linkTitle = styled(new LText(QString(), linkPanel), TextRole::groupTitle);
    linkTitle->setWordWrap(true);
    linkPanel->column()->addWidget(linkTitle);
    auto* explanation = styled(new LText("This link is saved to your kestrin profile and shared "
                                         "with the website.",
                                         linkPanel),
                               TextRole::secondary);
    explanation->setWordWrap(true);
    linkPanel->column()->addWidget(explanation);
    linkActions = new QWidget(linkPanel);
    auto* actions = new QVBoxLayout(linkActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(Metrics::groupSpacing);
    manageProfile = new TextLink(QString(), linkActions);
    manageProfile->setObjectName(QStringLiteral("federation-manage-profile"));
    connect(manageProfile, &QAbstractButton::clicked, this, [this] {
        if (this->store)
            openWebPage(
                appendingPathComponent(this->store->api().origin, QStringLiteral("profile")));
    });
    actions->addWidget(manageProfile, 0, Qt::AlignLeft);
    findRecord = new LiquidButton(QString(), linkActions);
    findRecord->setObjectName(QStringLiteral("federation-find-fis"));
    findRecord->setSymbol(QStringLiteral("magnifyingglass"));
    // Both send the link at once: the keyboard comes to them only by the user.
    markCommitsAtOnce(findRecord);
    connect(findRecord, &QAbstractButton::clicked, this, [this] {
        if (const auto change = state->findRecordChange())
            sendLink(*change);
    });
    actions->addWidget(findRecord, 0, Qt::AlignLeft);
    codeForm = new QWidget(linkActions);
    auto* form = new QVBoxLayout(codeForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(Metrics::groupSpacing);
    codeField = new Field(QString(), false, codeForm);
    codeField->setObjectName(QStringLiteral("federation-fisi-code"));
    codeField->setMaximumWidth(federationCodeWidth);
    connect(codeField, &Field::valueChanged, state, &FederationController::setLinkCode);
    form->addWidget(codeField);
    saveCode = new LiquidButton(QString(), codeForm);
    saveCode->setObjectName(QStringLiteral("federation-save-fisi"));
    markCommitsAtOnce(saveCode);
    connect(saveCode, &QAbstractButton::clicked, this, [this] {
        if (const auto change = state->saveCodeChange())
            sendLink(*change);
    });
    connect(codeField->input(), &QLineEdit::returnPressed, saveCode, &QAbstractButton::click);
    form->addWidget(saveCode, 0, Qt::AlignLeft);
    actions->addWidget(codeForm);
    linkChanges = new ChangeSender(store, this, findRecord);
    linkChanges->notice()->setObjectName(QStringLiteral("federation-link-notice"));
    actions->addWidget(linkChanges->notice());
    // A link the service took waits for the workspace that shows it: nothing offers it again.
    linkChanges->waitWith(findRecord, {}, {QStringLiteral("action"), QStringLiteral("resolveFis")});
    linkChanges->waitWith(saveCode, [this] { return !state->linkCode().isEmpty(); },
                          {QStringLiteral("action"), QStringLiteral("linkFisi")});
    linkPanel->column()->addWidget(linkActions);
    column->addWidget(linkPanel);
}

void FederationView::sendLink(const QJsonObject& change) {
    // The outcome shows under the buttons (and a failure on the status line); the linked id, if
    // any, comes with the results loaded again.
    linkChanges->send(change, [this](MutationOutcome) { state->reload(); });
}

// C: the results, block by block, each a member of the screen's column.
void FederationView::buildResults(QVBoxLayout* column) {
    resultBlocks = new QWidget(this);
    auto* blocks = new QVBoxLayout(resultBlocks);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(Metrics::sectionSpacing);
    buildPointsPanel(blocks);
    buildFilters(blocks);
    buildComparison(blocks);
    buildProgress(blocks);
    buildErrorPanel(blocks);
    buildRaceBlock(blocks);
    blocks->addStretch(1);
    column->addWidget(resultBlocks);
}

// The FIS points: waiting or failed until the lists come, then their trend.
void FederationView::buildPointsPanel(QVBoxLayout* blocks) {
    pointsPanel = new Glass(resultBlocks);
    pointsPanel->setObjectName(QStringLiteral("federation-points-panel"));
    pointsPanel->column()->setSpacing(Metrics::cardRowSpacing);
    pointsWaiting = new QWidget(pointsPanel);
    auto* waiting = new QVBoxLayout(pointsWaiting);
    waiting->setContentsMargins(0, 0, 0, 0);
    waiting->setSpacing(Metrics::cardRowSpacing);
    waiting->addWidget(styled(new LText("FIS points trend", pointsWaiting), TextRole::cardTitle));
    pointsError = styled(new QLabel(pointsWaiting), TextRole::error);
    pointsError->setObjectName(QStringLiteral("federation-points-error"));
    pointsError->setWordWrap(true);
    waiting->addWidget(pointsError);
    pointsLoadingText = styled(new QLabel(pointsWaiting), TextRole::secondary);
    pointsLoading = federationProgress(pointsLoadingText, pointsWaiting);
    pointsLoading->setObjectName(QStringLiteral("federation-points-loading"));
    waiting->addWidget(pointsLoading);
    pointsPanel->column()->addWidget(pointsWaiting);
    blocks->addWidget(pointsPanel);
}

// The season and discipline filters and the athlete's official profile.
void FederationView::buildFilters(QVBoxLayout* blocks) {
    auto* filters = new QHBoxLayout;
    filters->setSpacing(Metrics::groupSpacing);
    seasonPicker = new ChoicePicker(resultBlocks);
    seasonPicker->setObjectName(QStringLiteral("federation-season"));
    seasonTitle = new TitledControl(QString(), seasonPicker, resultBlocks);
    seasonTitle->setControlMaximumWidth(federationSeasonWidth);
    filters->addWidget(seasonTitle);
    connect(seasonPicker, &QComboBox::currentIndexChanged, this, [this] {
        if (!updating)
            state->setSelectedSeason(seasonPicker->value());
    });
    disciplinePicker = new ChoicePicker(resultBlocks);
    disciplinePicker->setObjectName(QStringLiteral("federation-discipline"));
    disciplineTitle = new TitledControl(QString(), disciplinePicker, resultBlocks);
    disciplineTitle->setControlMaximumWidth(federationDisciplineWidth);
    filters->addWidget(disciplineTitle);
    connect(disciplinePicker, &QComboBox::currentIndexChanged, this, [this] {
        if (!updating)
            state->setDiscipline(disciplinePicker->value());
    });
    filters->addStretch(1);
    profileLink = new TextLink(QString(), resultBlocks);
    profileLink->setObjectName(QStringLiteral("federation-profile-link"));
    connect(profileLink, &QAbstractButton::clicked, this, [this] {
        if (const auto& data = state->data(); data && data->profileUrl) {
            if (const auto url = officialRaceURL(*data->profileUrl))
                openWebPage(*url);
        }
    });
    filters->addWidget(profileLink);
    blocks->addLayout(filters);
}

// The season comparison of FIS athletes is hosted here.
void FederationView::buildComparison(QVBoxLayout* blocks) {
    comparisonSlot = new QWidget(resultBlocks);
    comparisonSlot->setObjectName(QStringLiteral("RaceSeasonComparison-slot"));
    auto* comparisonLayout = new QVBoxLayout(comparisonSlot);
    comparisonLayout->setContentsMargins(0, 0, 0, 0);
    comparison = new RaceSeasonComparison(store, state->profile(), comparisonSlot);
    comparisonLayout->addWidget(comparison);
    blocks->addWidget(comparisonSlot);
}

// What of the history has come, and that more is coming.
void FederationView::buildProgress(QVBoxLayout* blocks) {
    progressLine = styled(new QLabel(resultBlocks), TextRole::caption);
    progressLine->setObjectName(QStringLiteral("federation-progress-line"));
    progressLine->setWordWrap(true);
    blocks->addWidget(progressLine);
    loadingText = styled(new QLabel(resultBlocks), TextRole::secondary);
    loadingRow = federationProgress(loadingText, resultBlocks);
    loadingRow->setObjectName(QStringLiteral("federation-loading"));
    loadingRow->layout()->setContentsMargins(Metrics::captionSpacing, Metrics::captionSpacing,
                                             Metrics::captionSpacing, Metrics::captionSpacing);
    blocks->addWidget(loadingRow);
}

// A load that failed, with a retry.
void FederationView::buildErrorPanel(QVBoxLayout* blocks) {
    errorPanel = new Glass(resultBlocks);
    errorPanel->setObjectName(QStringLiteral("federation-error-panel"));
    errorPanel->column()->setSpacing(Metrics::controlSpacing);
    errorText = styled(new QLabel(errorPanel), TextRole::error);
    errorText->setObjectName(QStringLiteral("federation-error"));
    errorText->setWordWrap(true);
    errorPanel->column()->addWidget(errorText);
    retryButton = new LiquidButton(QString(), errorPanel);
    retryButton->setObjectName(QStringLiteral("federation-retry"));
    connect(retryButton, &QAbstractButton::clicked, state, &FederationController::reload);
    errorPanel->column()->addWidget(retryButton, 0, Qt::AlignLeft);
    blocks->addWidget(errorPanel);
}

// The races: what the history covers, the cards and where they come from.
void FederationView::buildRaceBlock(QVBoxLayout* blocks) {
    dataBlock = new QWidget(resultBlocks);
    auto* dataColumn = new QVBoxLayout(dataBlock);
    dataColumn->setContentsMargins(0, 0, 0, 0);
    dataColumn->setSpacing(Metrics::sectionSpacing);
    coveragePanel = new Glass(dataBlock);
    coveragePanel->setObjectName(QStringLiteral("federation-coverage"));
    coverageText = styled(new QLabel(coveragePanel), TextRole::detail);
    coverageText->setWordWrap(true);
    coveragePanel->column()->addWidget(coverageText);
    dataColumn->addWidget(coveragePanel);
    emptyText = styled(new LText("No results returned for this selection.", dataBlock),
                       TextRole::secondary);
    emptyText->setObjectName(QStringLiteral("federation-empty"));
    emptyText->setContentsMargins(0, Metrics::captionSpacing, 0, Metrics::captionSpacing);
    dataColumn->addWidget(emptyText);
    // The cards scroll with the screen. A history too long for one screen's height (layouts end
    // at about half a million points) scrolls in its own place instead.
    rowsArea = new QScrollArea(dataBlock);
    rowsArea->setObjectName(QStringLiteral("federation-rows-area"));
    rowsArea->setFrameShape(QFrame::NoFrame);
    rowsArea->setWidgetResizable(true);
    rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rowsArea->setFocusPolicy(Qt::NoFocus); // the keyboard goes to the cards, not the area
    slimScrollBar(rowsArea, 0);
    rows = new FederationRaceList;
    rows->setObjectName(QStringLiteral("federation-rows"));
    // The rounded cards stand on the page itself.
    setScrollContent(rowsArea, rows);
    rowsArea->setFixedHeight(0);
    connect(rows, &FederationRaceList::contentHeightChanged, rowsArea, [this](int height) {
        rowsArea->setFixedHeight(std::min(height, federationRowsMaximumHeight));
    });
    dataColumn->addWidget(rowsArea);
    sourceLine = styled(new QLabel(dataBlock), TextRole::caption);
    sourceLine->setObjectName(QStringLiteral("federation-source-line"));
    sourceLine->setWordWrap(true);
    dataColumn->addWidget(sourceLine);
    // Room the blocks do not need stays empty: the race list changes its height by thousands of
    // points at a time, and a panel that took the difference would be painted that tall.
    dataColumn->addStretch(1);
    blocks->addWidget(dataBlock);
}

FederationView::~FederationView() = default;

void FederationView::showEvent(QShowEvent* event) {
    SectionScreen::showEvent(event);
    // The loads run once the screen is first shown.
    state->start();
}

void FederationView::setProfile(const Profile& profile) {
    state->setProfile(profile);
    // The embedded comparison follows the athlete shown, its newer record included.
    comparison->setProfile(profile);
}

void FederationView::setWorkspace(const Workspace& workspace) {
    // The newer profile of the athlete shown: the user's own, or a team member's.
    const QString& shown = state->profile().user_id;
    if (workspace.profile && workspace.profile->user_id == shown) {
        setProfile(*workspace.profile);
        return;
    }
    for (const auto& member : workspace.members) {
        if (member.user_id == shown) {
            setProfile(member);
            return;
        }
    }
}

void FederationView::refresh() {
    updating = true;
    const auto source = state->source();
    const QString id = state->athleteID();
    const bool results = source && !id.isEmpty();

    refreshTexts();
    // A button that waits for the work keeps the keyboard's place: it comes back after.
    setPartBusy(refreshButton, state->loading());
    modePicker->setValue(state->federationMode());

    hint->setVisible(!source);
    linkPanel->setVisible(source && id.isEmpty());
    resultBlocks->setVisible(results);

    if (source && id.isEmpty()) {
        const bool fis = *source == fisCode;
        linkActions->setVisible(state->allowLink());
        findRecord->setVisible(fis);
        codeForm->setVisible(!fis);
        // A code typed or cleared changes whether "Save FISI code" acts.
        linkChanges->refresh();
        if (codeField->value() != state->linkCode())
            codeField->setValue(state->linkCode());
    }

    const auto& data = state->data();
    // The races as loaded (the same shared list until a newer page or answer comes), the
    // filters and the language decide the pickers' options and the list.
    const QList<FederationRace> races = data ? data->races : QList<FederationRace>();
    const QString listing = QStringList{data ? QStringLiteral("data") : QString(),
                                        state->selectedSeason(), state->discipline(),
                                        source.value_or(QString()), AppLanguage::selection().code()}
                                .join(u'|');
    const bool relist = listing != listedFor || races.size() != listedRaces.size() ||
                        races.constData() != listedRaces.constData();
    listedFor = listing;
    releaseRaces(std::exchange(listedRaces, races));

    if (results && relist) {
        QStringList years = state->years();
        QStringList labels;
        for (const auto& year : years)
            labels.append(FederationController::seasonLabel(year));
        seasonPicker->setOptions(years, labels);
        federationFitOptions(seasonPicker, federationSeasonWidth);
        showApplied(seasonPicker, state->selectedSeason());
        QStringList disciplines = state->disciplines();
        QStringList shown;
        for (const auto& discipline : disciplines)
            shown.append(L(discipline));
        // A discipline kept from an earlier load stays chosen, though nothing passes it; one
        // the new races spell in another Unicode form is theirs.
        const auto kept =
            std::find_if(disciplines.cbegin(), disciplines.cend(), [&](const QString& discipline) {
                return text::same(discipline, state->discipline());
            });
        const QString applied = kept != disciplines.cend() ? *kept : state->discipline();
        if (kept == disciplines.cend()) {
            disciplines.append(applied);
            shown.append(L(applied));
        }
        disciplinePicker->setOptions(disciplines, shown);
        federationFitOptions(disciplinePicker, federationDisciplineWidth);
        showApplied(disciplinePicker, applied);
        const auto [listed, identities] = state->shownRaces();
        rows->setRaces(listed, *source == fisiCode, identities);
    }

    if (results) {
        refreshPoints();
        profileLink->setVisible(data && data->profileUrl && officialRaceURL(*data->profileUrl));
        // An empty host takes no room of its own.
        comparisonSlot->setVisible(state->showsSeasonComparison() &&
                                   comparisonSlot->layout()->count() > 0);
        const bool loading = state->loading();
        // The pager's line is written again in the language of now.
        const auto coverage = data ? raceHistoryCoverageLine(*data, L, countNoun) : std::nullopt;
        progressLine->setVisible(loading && coverage);
        progressLine->setText(coverage.value_or(QString()));
        loadingRow->setVisible(loading);
        errorPanel->setVisible(!state->error().isEmpty());
        errorText->setText(L(state->error()));
        dataBlock->setVisible(data.has_value());
        if (data) {
            coveragePanel->setVisible(coverage.has_value());
            coverageText->setText(coverage.value_or(QString()));
            emptyText->setVisible(rows->races().isEmpty() && !loading);
            sourceLine->setText(L("Source:") + u' ' + *source + QStringLiteral(" · ") +
                                L("Retrieved") + u' ' +
                                shownInstant(data->fetchedAt, interfaceLocale()));
        }
    }
    // Parts made as their data came (the points panel, the cards) take their place in the Tab
    // order: as the screen shows them, top to bottom.
    orderFederationFocus(this);
    updating = false;
}

void FederationView::refreshTexts() {
    const auto source = state->source();
    // Written again only when the language, the federation or the name changed (not for every
    // page of a history).
    const QString key = QStringList{AppLanguage::selection().code(), source.value_or(QString()),
                                    state->profile().name}
                            .join(QChar(0x1f));
    if (key == textsFor)
        return;
    textsFor = key;
    eyebrow->setSource(L("Official race record"));
    title->setValue(QStringLiteral("Your ") + source.value_or(QStringLiteral("federation")) +
                    QStringLiteral(" results"));
    name->setText(state->profile().name);
    refreshButton->setLabel(L("Refresh"));
    modeTitle->setTitle(L("Federation"));
    QStringList modes;
    QStringList modeLabels;
    for (const char* mode : federationModes) {
        modes.append(QString::fromUtf8(mode));
        modeLabels.append(L(QString::fromUtf8(mode)));
    }
    modePicker->setOptions(modes, modeLabels);
    federationFitOptions(modePicker, federationModeWidth);
    if (source)
        linkTitle->setValue(QStringLiteral("Connect your ") + *source + QStringLiteral(" record"));
    manageProfile->setLabel(L("Manage my website profile ↗"));
    findRecord->setLabel(L("Find my FIS record"));
    codeField->setLabel(L("FISI athlete code"));
    saveCode->setLabel(L("Save FISI code"));
    pointsLoadingText->setText(L("Loading FIS points…"));
    seasonTitle->setTitle(L("Season"));
    disciplineTitle->setTitle(L("Discipline"));
    profileLink->setLabel(L("View on FIS ↗"));
    loadingText->setText(L("Loading official results…"));
    retryButton->setLabel(L("Retry results"));
}

void FederationView::refreshPoints() {
    pointsPanel->setVisible(state->source() == fisCode);
    const auto& points = state->points();
    const QString identity = state->profile().user_id + u'|' + state->athleteID();
    if (trend && identity != pointsIdentity) {
        // Another athlete or code: its choices start afresh, in a trend made anew. The kit gives
        // the keyboard in the old trend to the nearest control that stands.
        retireWidget(trend);
        trend = nullptr;
    }
    if (!points) {
        trendFed = false;
        if (trend)
            trend->hide();
        pointsWaiting->show();
        pointsError->setText(L(state->pointsError()));
        pointsError->setVisible(!state->pointsError().isEmpty());
        pointsLoading->setVisible(state->pointsError().isEmpty());
        return;
    }
    pointsWaiting->hide();
    if (!trend) {
        pointsIdentity = identity;
        trend = new FISPointsTrendView(points->lists, QStringLiteral("SL"), FISPointsScope::all(),
                                       pointsPanel);
        pointsPanel->column()->addWidget(trend);
    } else if (!trendFed) {
        // A reload of the same athlete's lists keeps the chosen discipline, range and pin.
        trend->setLists(points->lists);
    }
    trendFed = true;
    trend->show();
}

} // namespace kestrin
