/*
 * Builds a collapsible insights panel whose state lives in an InsightsController: a header with
 * titles, an open/close toggle and a refresh button, then a body with an error notice, a loading
 * row and a data column. The data column holds a tab strip, the discipline and session pickers,
 * the training, speed, consistency and race trend tabs, and a footer. User choices go straight to
 * the controller through its setters, and the controller's changed signal drives refresh(), which
 * reads everything back, shows the current tab and fills only that one. Key strings and kept
 * values (pickerOptions, shownExactRows, routeSamples, shownTrace) let refreshes skip rebuilding
 * widgets whose inputs did not change. Resizes and language changes rearrange and retitle the same
 * widgets.
 */
#include "insights/InsightsView.h"

#include "client/DateFormats.h"
#include "client/TextKey.h"
#include "design/ActivityIndicator.h"
#include "design/ChoicePicker.h"
#include "design/Disclosure.h"
#include "design/Eyebrow.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "design/TitledControl.h"
#include "federation/AppliedChoice.h"
#include "insights/InsightCharts.h"
#include "insights/InsightsRaceTrend.h"
#include "insights/LapRouteView.h"
#include "insights/controller/InsightsController.h"
#include "insights/model/InsightsPanel.h"
#include "state/AppLanguage.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

namespace kestrin {

namespace {

// The picker titles are kept as LKey-marked keys and turned into text in retranslate, so they
// follow every language change.
const char* const insightsPanelDisciplineKey = LKey("Discipline");
const char* const insightsPanelSessionKey = LKey("Training session");
const char* const insightsPanelLapKey = LKey("Choose a lap");

// Heading-role label for a section inside a tab; unlike insightsPanelExplanation it does not wrap.
QLabel* insightsPanelHeadline(const QString& text, QWidget* parent) {
    return styled(new LText(text, parent), TextRole::heading);
}

// Wrapping label for explanations and captions; the role chooses the text style, for example
// detail or caption.
LText* insightsPanelExplanation(const QString& text, TextRole role, QWidget* parent) {
    auto* label = styled(new LText(text, parent), role);
    label->setWordWrap(true);
    return label;
}

// Returns a margin-free column widget and hands back its layout through the out-parameter, so the
// caller can fill the layout while keeping the widget; layout must point at writable storage.
QWidget* insightsPanelColumn(QWidget* parent, QVBoxLayout** layout) {
    auto* widget = new QWidget(parent);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(Metrics::sheetSpacing);
    return widget;
}

} // namespace

// The controller is parented to this view, so it lives exactly as long as the view;
// initiallyExpanded is only stored here and handed to the controller on every show. Widgets are
// built before the changed connection because refresh touches all of them.
InsightsView::InsightsView(std::optional<QString> athleteId, bool initiallyExpanded,
                           std::optional<int> initialSeason, AppStore* store, QWidget* parent)
    : SectionScreen(parent),
      state(new InsightsController(std::move(athleteId), initialSeason, store, this)),
      initiallyExpanded(initiallyExpanded) {
    setObjectName(QStringLiteral("InsightsView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The outer layout has no margins, so the glass fills the whole view and its column carries
    // the content.
    auto* glass = new Glass(this);
    outer->addWidget(glass);
    auto* column = glass->column();
    column->setSpacing(Metrics::sheetSpacing);

    // Header: the titles, the toggle that opens and closes the panel, and the refresh.
    section = Disclosure::withTrailingToggle(QStringLiteral("chevron.down"),
                                             QStringLiteral("chevron.up"), true, glass);
    section->setObjectName(QStringLiteral("insights"));
    // The header row already holds the disclosure's trailing toggle; titles and the refresh button
    // are added around it.
    auto* header = section->headerRow();
    header->setSpacing(Metrics::sheetSpacing);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(Metrics::headingSpacing);
    // The eyebrow starts empty; retranslate gives it its text.
    eyebrow = new Eyebrow(QString(), section);
    titles->addWidget(eyebrow);
    auto* title = styled(new LText(QStringLiteral("See your season take shape."), section),
                         TextRole::cardTitle);
    title->setWordWrap(true);
    titles->addWidget(title);
    // Inserted at index 0 with stretch 1, the titles take the free width and push the toggle and
    // refresh button to the trailing edge.
    header->insertLayout(0, titles, 1);
    // The disclosure only reports the user's choice; refresh reads collapsed back and calls
    // setOpen, so the controller stays the single source of the open state.
    connect(section, &Disclosure::openChanged, state,
            [this](bool open) { state->setCollapsed(!open); });
    refreshButton = new LiquidButton(QString(), LiquidButton::Compact, section);
    refreshButton->setObjectName(QStringLiteral("insights-refresh"));
    refreshButton->setSymbol(QStringLiteral("arrow.clockwise"));
    // The click goes to InsightsController::refresh, which is separate from this view's own
    // refresh that only redraws.
    connect(refreshButton, &QAbstractButton::clicked, state, &InsightsController::refresh);
    header->addWidget(refreshButton, 0, Qt::AlignVCenter);
    column->addWidget(section);

    // Expanded content.
    QVBoxLayout* body = nullptr;
    // The top margin separates the expanded body from the header row.
    section->body()->setContentsMargins(0, Metrics::sheetSpacing, 0, 0);
    // The expanded column holds the notice, the loading row and the data column, in that order.
    expanded = insightsPanelColumn(section->bodyWidget(), &body);
    expanded->setObjectName(QStringLiteral("insights-expanded"));
    section->body()->addWidget(expanded);
    body->addWidget(
        insightsPanelExplanation(QStringLiteral("All graphs stay available. Your report "
                                                "highlights the most relevant view."),
                                 TextRole::detail, expanded));
    // Empty at first; refresh sets the controller's error and hides the notice when the error is
    // empty.
    notice = new Notice(QString(), expanded);
    notice->setObjectName(QStringLiteral("insights-error"));
    body->addWidget(notice);
    // Shown by refresh only while there is neither data nor an error.
    loading = new QWidget(expanded);
    loading->setObjectName(QStringLiteral("insights-loading"));
    auto* progress = new QHBoxLayout(loading);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(Metrics::rowSpacing);
    progress->addWidget(new ActivityIndicator(16, loading));
    progress->addWidget(
        styled(new LText(QStringLiteral("Loading your insights…"), loading), TextRole::secondary));
    progress->addStretch(1);
    body->addWidget(loading);

    // The data column; refresh shows it only when the controller has data.
    QVBoxLayout* shown = nullptr;
    showing = insightsPanelColumn(expanded, &shown);
    showing->setObjectName(QStringLiteral("insights-data"));
    // Created without a parent and installed on the strip below; arrangeTabs switches its
    // direction between row and column.
    tabBar = new QBoxLayout(QBoxLayout::LeftToRight);
    tabBar->setSpacing(Metrics::captionSpacing);
    // One button per name, in insights::tabs() order; tabs and tabStars grow together here, so
    // index i in either list matches insights::tabs()[i], which refreshTabs relies on.
    for (const auto& name : insights::tabs()) {
        auto* button = new LiquidButton(QString(), LiquidButton::Compact);
        // Spaces become hyphens in the object name, so a tab named "Race trend" gives
        // "insights-tab-Race-trend".
        button->setObjectName(QStringLiteral("insights-tab-") + QString(name).replace(u' ', u'-'));
        auto* content = button->contentLayout();
        content->setSpacing(Metrics::labelSpacing);
        auto* label = styled(new LText(name, button), TextRole::notice);
        // Label and star ignore the mouse so clicks on them reach the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->addWidget(label);
        // The star is drawn once at the device pixel ratio of construction time; refreshTabs shows
        // it only on the recommended tab.
        auto* star = new LText(QString(), button);
        star->setPixmap(
            SymbolIcon::pixmap(QStringLiteral("star.fill"), Palette::ink, 10, devicePixelRatioF()));
        star->setObjectName(QStringLiteral("insights-star"));
        star->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->addWidget(star);
        // The name is captured by value, so each button sends its own tab name to the controller.
        connect(button, &QAbstractButton::clicked, state, [this, name] { state->chooseTab(name); });
        tabBar->addWidget(button, 0, Qt::AlignLeft);
        tabs.append(button);
        tabStars.append(star);
    }
    // The trailing stretch keeps the buttons left-aligned in row mode.
    tabBar->addStretch(1);
    // The strip asks for no width of its own: too narrow for the row, it becomes a column.
    auto* strip = new QWidget(showing);
    strip->setLayout(tabBar);
    tabBar->setContentsMargins(0, 0, 0, 0);
    strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    shown->addWidget(strip);

    // Holds the discipline and session pickers; refreshPickers hides it on tabs for which
    // insights::showsSessionPickers is false.
    pickerRow = new QWidget(showing);
    pickerRow->setObjectName(QStringLiteral("insights-pickers"));
    pickers = new QBoxLayout(QBoxLayout::LeftToRight, pickerRow);
    pickers->setContentsMargins(0, 0, 0, 0);
    pickers->setSpacing(Metrics::groupSpacing);
    // The chosen value goes straight to the controller; its empty value is the "All disciplines"
    // option added in refreshPickers.
    disciplinePicker = new ChoicePicker(pickerRow);
    disciplinePicker->setObjectName(QStringLiteral("insights-discipline"));
    connect(disciplinePicker, &ChoicePicker::chosen, state, &InsightsController::setDiscipline);
    disciplineBox = new TitledControl(QString(), disciplinePicker, pickerRow);
    pickers->addWidget(disciplineBox);
    sessionPicker = new ChoicePicker(pickerRow);
    sessionPicker->setObjectName(QStringLiteral("insights-session"));
    // A minimum of 160 px plus stretch 1 lets the session picker take the spare width; arrangeTabs
    // counts its size hint when deciding whether the pickers stack.
    sessionPicker->setMinimumWidth(160);
    connect(sessionPicker, &ChoicePicker::chosen, state, &InsightsController::setSessionID);
    sessionBox = new TitledControl(QString(), sessionPicker, pickerRow);
    pickers->addWidget(sessionBox, 1);
    pickers->addStretch(0);
    shown->addWidget(pickerRow);

    // Each build function parents its tab to showing, which must already exist; all four tabs sit
    // in the same column and refresh makes exactly one visible.
    buildTrainingTab();
    buildSpeedTab();
    buildConsistencyTab();
    // The race trend tab shares this view's controller and is refreshed through its own refresh.
    raceTab = new InsightsRaceTrend(state, showing);
    for (auto* tab : {trainingTab, speedTab, consistencyTab, static_cast<QWidget*>(raceTab)})
        shown->addWidget(tab);

    footer = styled(new LText(QString(), showing), TextRole::caption);
    footer->setObjectName(QStringLiteral("insights-footer"));
    shown->addWidget(footer);
    body->addWidget(showing);

    // Connected last, once every widget that refresh touches exists.
    connect(state, &InsightsController::changed, this, &InsightsView::refresh);
    // Language changes retitle through retranslate, which then redraws.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &InsightsView::retranslate);
    // retranslate ends with refresh, so the first render happens here.
    retranslate();
}

// Builds the training tab: a gap chart over sessions, the benchmark caption, a per-lap gap chart
// and the exact-values disclosure whose rows refreshTraining replaces.
void InsightsView::buildTrainingTab() {
    QVBoxLayout* column = nullptr;
    trainingTab = insightsPanelColumn(showing, &column);
    trainingTab->setObjectName(QStringLiteral("insights-training"));
    column->addWidget(
        insightsPanelHeadline(QStringLiteral("Gap to the session benchmark"), trainingTab));
    column->addWidget(insightsPanelExplanation(
        QStringLiteral(
            "Finished laps only. Zero means the benchmark lap; lower is closer. Training "
            "conditions and course changes still affect comparisons over time."),
        TextRole::detail, trainingTab));
    // Filled in refreshTraining from each session's mean gap.
    meanGap = new InsightChartSection(QStringLiteral("Average gap (%)"), trainingTab);
    meanGap->setObjectName(QStringLiteral("chart-average-gap"));
    column->addWidget(meanGap);
    column->addWidget(
        insightsPanelHeadline(QStringLiteral("Every lap in this training"), trainingTab));
    // Empty here; refreshTraining picks one of two texts depending on whether the current session
    // benchmarks a team training.
    benchmark = insightsPanelExplanation(QString(), TextRole::caption, trainingTab);
    benchmark->setObjectName(QStringLiteral("insights-benchmark"));
    column->addWidget(benchmark);
    lapGap = new InsightChartSection(QStringLiteral("Gap (%)"), trainingTab);
    lapGap->setObjectName(QStringLiteral("chart-gap"));
    column->addWidget(lapGap);
    exactValues = insightDisclosure(trainingTab);
    exactValues->setObjectName(QStringLiteral("insights-exact-values"));
    // exactRows is this widget's layout; refreshTraining parents new rows to
    // exactRows->parentWidget(), which is this widget.
    auto* rows = new QWidget(exactValues->bodyWidget());
    exactRows = new QVBoxLayout(rows);
    exactRows->setContentsMargins(0, 0, 0, 0);
    exactRows->setSpacing(0);
    exactValues->body()->addWidget(rows);
    column->addWidget(exactValues);
}

// Builds the speed tab: the lap picker, a slot for the lap route, the speed trace or its empty
// message, lap and session metric tiles, and two charts over laps and sessions.
void InsightsView::buildSpeedTab() {
    QVBoxLayout* column = nullptr;
    speedTab = insightsPanelColumn(showing, &column);
    speedTab->setObjectName(QStringLiteral("insights-speed"));
    column->addWidget(
        insightsPanelHeadline(QStringLiteral("Measured speed over the run"), speedTab));
    lapPicker = new ChoicePicker(speedTab);
    lapPicker->setObjectName(QStringLiteral("insights-lap"));
    // A maximum of 200 px keeps the lap picker narrow beside the row's stretch.
    lapPicker->setMaximumWidth(200);
    // The picker's values are lap numbers as decimal text, so toLongLong turns "3" back into 3.
    connect(lapPicker, &ChoicePicker::chosen, state,
            [this](const QString& lap) { state->setLapNumber(lap.toLongLong()); });
    auto* lapRow = new QHBoxLayout;
    lapBox = new TitledControl(QString(), lapPicker, speedTab);
    lapRow->addWidget(lapBox);
    lapRow->addStretch(1);
    column->addLayout(lapRow);
    // The lap route is made when its samples arrive: its place in the widget tree is kept here,
    // above the charts, so that Tab reaches it where it shows.
    auto* routeSlot = new QWidget(speedTab);
    routeSlot->setObjectName(QStringLiteral("insights-route-slot"));
    // The only layout a route view is ever added to or removed from.
    routeHost = new QVBoxLayout(routeSlot);
    routeHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(routeSlot);

    // The trace chart and its axis caption share one widget so both hide together when no samples
    // exist.
    trace = new QWidget(speedTab);
    auto* traceColumn = new QVBoxLayout(trace);
    traceColumn->setContentsMargins(0, 0, 0, 0);
    traceColumn->setSpacing(Metrics::lineSpacing);
    traceChart = new InsightSpeedTrace(trace);
    traceChart->setObjectName(QStringLiteral("insights-speed-trace"));
    traceColumn->addWidget(traceChart);
    traceColumn->addWidget(
        styled(new LText(QStringLiteral("Elapsed seconds"), trace), TextRole::caption), 0,
        Qt::AlignHCenter);
    column->addWidget(trace);
    // Shown instead of the trace whenever the current lap has no speed samples.
    noTrace = styled(new LText(QStringLiteral("No measured data for this chart yet."), speedTab),
                     TextRole::secondary);
    noTrace->setObjectName(QStringLiteral("insights-no-trace"));
    column->addWidget(noTrace);

    auto* lapTiles = new QHBoxLayout;
    lapTiles->setSpacing(Metrics::wideSpacing);
    // Tiles take a unit suffix; refreshSpeed sets optional values on them.
    routeDistance = new InsightMetricTile(QStringLiteral("Recorded route distance"),
                                          QStringLiteral(" m"), speedTab);
    routeDistance->setObjectName(QStringLiteral("tile-route-distance"));
    startFinish = new InsightMetricTile(QStringLiteral("Start-to-finish distance"),
                                        QStringLiteral(" m"), speedTab);
    startFinish->setObjectName(QStringLiteral("tile-start-finish"));
    lapTiles->addWidget(routeDistance);
    lapTiles->addWidget(startFinish);
    lapTiles->addStretch(1);
    column->addLayout(lapTiles);

    column->addWidget(
        insightsPanelHeadline(QStringLiteral("Recorded speed across laps"), speedTab));
    column->addWidget(insightsPanelExplanation(
        QStringLiteral("Speed requires measured telemetry. Lap times and straight-line gate "
                       "distance are not used to invent speed."),
        TextRole::detail, speedTab));
    lapSpeed = new InsightChartSection(QStringLiteral("Average recorded speed (km/h)"), speedTab);
    lapSpeed->setObjectName(QStringLiteral("chart-lap-speed"));
    column->addWidget(lapSpeed);
    auto* sessionTiles = new QHBoxLayout;
    sessionTiles->setSpacing(Metrics::wideSpacing);
    maxSpeed = new InsightMetricTile(QStringLiteral("Maximum recorded speed"),
                                     QStringLiteral(" km/h"), speedTab);
    maxSpeed->setObjectName(QStringLiteral("tile-max-speed"));
    speedVariation = new InsightMetricTile(QStringLiteral("Speed variation across laps"),
                                           QStringLiteral("%"), speedTab);
    speedVariation->setObjectName(QStringLiteral("tile-speed-variation"));
    sessionTiles->addWidget(maxSpeed);
    sessionTiles->addWidget(speedVariation);
    sessionTiles->addStretch(1);
    column->addLayout(sessionTiles);
    column->addWidget(
        insightsPanelHeadline(QStringLiteral("Speed consistency over time"), speedTab));
    speedVariationChart = new InsightChartSection(QStringLiteral("Speed variation (%)"), speedTab);
    speedVariationChart->setObjectName(QStringLiteral("chart-speed-variation"));
    column->addWidget(speedVariationChart);
    column->addWidget(insightsPanelExplanation(
        QStringLiteral("Variation is standard deviation divided by the mean. At least two measured "
                       "laps are required. Lower variation describes steadier measured speed, not "
                       "necessarily better skiing."),
        TextRole::caption, speedTab));
}

// Builds the consistency tab: monthly bars and active days both come from the document's months,
// and lap-time variation from its sessions.
void InsightsView::buildConsistencyTab() {
    QVBoxLayout* column = nullptr;
    consistencyTab = insightsPanelColumn(showing, &column);
    consistencyTab->setObjectName(QStringLiteral("insights-consistency"));
    column->addWidget(
        insightsPanelHeadline(QStringLiteral("Your recorded training by month"), consistencyTab));
    monthBars = new InsightMonthlyBars(consistencyTab);
    monthBars->setObjectName(QStringLiteral("insights-month-bars"));
    column->addWidget(monthBars);
    activeDays = new InsightChartSection(QStringLiteral("Active training days"), consistencyTab);
    activeDays->setObjectName(QStringLiteral("chart-active-days"));
    column->addWidget(activeDays);
    column->addWidget(insightsPanelExplanation(
        QStringLiteral("Zero means no recorded sessions, not confirmed inactivity. The current "
                       "month is incomplete. Recovery days are part of training; more sessions "
                       "are not automatically better."),
        TextRole::caption, consistencyTab));
    column->addWidget(
        insightsPanelHeadline(QStringLiteral("Lap-time consistency over time"), consistencyTab));
    lapVariation =
        new InsightChartSection(QStringLiteral("Lap-time variation (%)"), consistencyTab);
    lapVariation->setObjectName(QStringLiteral("chart-lap-variation"));
    column->addWidget(lapVariation);
}

// Only forwards; the view redraws when the controller emits changed.
void InsightsView::setAthleteId(std::optional<QString> athleteId) {
    state->setAthleteId(std::move(athleteId));
}

void InsightsView::setInitialSeason(std::optional<int> season) {
    state->setInitialSeason(season);
}

// The base handler runs first; the controller hears of every show, not only the first, with the
// stored initiallyExpanded.
void InsightsView::showEvent(QShowEvent* event) {
    SectionScreen::showEvent(event);
    state->appear(initiallyExpanded);
}

// Reads the direction that arrangeTabs last set.
bool InsightsView::tabsStacked() const {
    return tabBar->direction() == QBoxLayout::TopToBottom;
}

// Redraws from the controller alone; every widget's state is derived here, so it may be called any
// number of times.
void InsightsView::refresh() {
    const bool collapsed = state->collapsed();
    section->setOpen(!collapsed);
    // A collapsed panel leaves its contents as last drawn; they are redrawn when it opens again.
    if (collapsed)
        return;
    const auto* data = state->data();
    const QString error = state->error();
    // With no data and no error only loading shows; an error without data shows only the notice;
    // data with an error shows both notice and data.
    notice->setText(L(error));
    notice->setVisible(!error.isEmpty());
    loading->setVisible(!data && error.isEmpty());
    showing->setVisible(data != nullptr);
    if (!data)
        return;
    refreshTabs();
    refreshPickers();
    const QString tab = state->currentTab();
    // Training is the fallback: any tab name other than the three others shows the training tab.
    trainingTab->setVisible(tab != insights::raceTrendTab && tab != insights::speedTab &&
                            tab != insights::consistencyTab);
    speedTab->setVisible(tab == insights::speedTab);
    consistencyTab->setVisible(tab == insights::consistencyTab);
    raceTab->setVisible(tab == insights::raceTrendTab);
    // isVisibleTo(this) works before the window itself is shown; hidden tabs are not filled, so a
    // tab is refreshed only when a later refresh finds it current.
    if (trainingTab->isVisibleTo(this))
        refreshTraining();
    if (speedTab->isVisibleTo(this))
        refreshSpeed();
    if (consistencyTab->isVisibleTo(this))
        refreshConsistency();
    if (raceTab->isVisibleTo(this))
        raceTab->refresh();
    // The service's day in the interface language, where it wrote one; its own words as they came.
    footer->setValue(QStringLiteral("Recorded data through ") +
                     shownWrittenDay(data->asOf, interfaceLocale()));
}

// Marks the current tab prominent and puts the star and the "For you" note on the recommended one.
void InsightsView::refreshTabs() {
    const QString current = state->currentTab();
    const QString recommended = state->recommended();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QString& name = insights::tabs()[i];
        tabs[i]->setProminent(name == current);
        tabStars[i]->setVisible(name == recommended);
        // The recommended tab's accessible name gets " · " and the "For you" text appended to its
        // name; others keep just their name.
        tabs[i]->setAccessibleName(name == recommended ? L(name) + QStringLiteral(" · ") +
                                                             L(QStringLiteral("For you"))
                                                       : L(name));
    }
    // Showing or hiding a star changes a button's size hint, so the row or column choice is
    // checked again.
    arrangeTabs();
}

// Fills the discipline and session pickers, rebuilding their options only when the options key
// changes.
void InsightsView::refreshPickers() {
    pickerRow->setVisible(insights::showsSessionPickers(state->currentTab()));
    // The options change only with the document, the discipline and the language: thousands of
    // sessions are listed again only then.
    const QString options = QString::number(state->documentRevision()) + u'|' +
                            state->discipline() + u'|' + AppLanguage::selection().code();
    // With the same key only the selections are synced to the controller.
    if (options == pickerOptions) {
        showApplied(disciplinePicker, state->discipline());
        const auto current = state->current();
        sessionPicker->setValue(current ? current->id : QString());
        // With no current session the index is cleared so the picker shows no row.
        if (!current)
            sessionPicker->setCurrentIndex(-1);
        return;
    }
    pickerOptions = options;
    // values and shown are parallel lists; index 0 is the empty value labelled "All disciplines".
    QStringList values{QString()};
    QStringList shown{L(QStringLiteral("All disciplines"))};
    for (const auto& discipline : insights::sessionDisciplines(state->data())) {
        values.append(discipline);
        shown.append(L(discipline));
    }
    disciplinePicker->setOptions(values, shown);
    showApplied(disciplinePicker, state->discipline());

    QStringList ids;
    QStringList rows;
    const QLocale language = interfaceLocale();
    // Each row reads as the day in the interface locale, " · ", then the session name, keyed by
    // session id.
    for (const auto& session : state->sessions()) {
        ids.append(session.id);
        rows.append(shownDay(session.date, language) + QStringLiteral(" · ") + session.name);
    }
    sessionPicker->setOptions(ids, rows);
    const auto current = state->current();
    sessionPicker->setValue(current ? current->id : QString());
    if (!current)
        sessionPicker->setCurrentIndex(-1);
}

// Fills the gap charts, the benchmark caption and the exact-value rows for the current session.
void InsightsView::refreshTraining() {
    const auto sessions = state->sessions();
    const auto current = state->current();
    meanGap->setSeries(insights::sessionSeries(sessions, &InsightSession::meanGapPct));
    benchmark->setVisible(current.has_value());
    if (current)
        benchmark->setValue(current->benchmarksTeamSession()
                                ? QStringLiteral("Best recorded lap in the matched team training. "
                                                 "Only accepted, accessible participants are "
                                                 "included.")
                                : QStringLiteral("Personal session best. No confirmed shared "
                                                 "training match is available."));
    // With no current session the lap chart gets no points and the exact rows are emptied.
    const QList<InsightLap> laps = current ? current->laps : QList<InsightLap>();
    lapGap->setSeries(insights::lapSeries(laps, &InsightLap::gapPct));

    // Each lap contributes its number, time text and gap text, for example "3|<time>|<gap>"; equal
    // text means equal rows, and since the texts use the interface locale, a language change also
    // rebuilds them.
    QStringList signature;
    for (const auto& lap : laps)
        signature.append(QString::number(lap.lap) + u'|' +
                         InsightExactValueRow::timeText(lap, interfaceLocale()) + u'|' +
                         insightGapText(lap.gapPct, interfaceLocale()));
    const QString key = signature.join(u'\n');
    if (key != shownExactRows) {
        shownExactRows = key;
        clearLayout(exactRows);
        for (const auto& lap : laps)
            exactRows->addWidget(new InsightExactValueRow(lap, exactRows->parentWidget()));
    }
}

// Fills the lap picker, the route, the speed trace, the tiles and the speed charts for the current
// session and lap.
void InsightsView::refreshSpeed() {
    const auto current = state->current();
    const auto lap = state->currentLap();
    QStringList values;
    QStringList shown;
    if (current) {
        for (const auto& each : current->laps) {
            values.append(QString::number(each.lap));
            shown.append(L(QStringLiteral("Lap ") + QString::number(each.lap)));
        }
    }
    // The lap options are rebuilt on every call from the current session's laps; none when there
    // is no session.
    lapPicker->setOptions(values, shown);
    // With no current lap, lap "1" is selected.
    lapPicker->setValue(QString::number(lap ? lap->lap : 1));

    // A new route view for every lap's samples (another session or lap, or a newer document
    // with other samples for the same lap): the replay starts afresh.
    const QList<InsightSpeedPoint> samples = lap ? lap->speedSeries : QList<InsightSpeedPoint>();
    // A route view is made on first use and whenever the samples differ, including a change to an
    // empty list.
    if (!route || samples != routeSamples) {
        routeSamples = samples;
        // The keyboard on the old route goes to the control at its place in the new one (the
        // kit's rule), else to the new route's first control.
        if (route) {
            routeHost->removeWidget(route);
            retireWidget(route);
        }
        route = new LapRouteView(samples, routeHost->parentWidget());
        routeHost->addWidget(route);
        route->show(); // at once, not when the layout gets round to it
        // A new route joins the window's focus chain at its end, after the charts beneath it.
        orderFocus(speedTab);
    }

    // drawn picks trace or the no-data message; the trace chart is given samples only when they
    // differ from shownTrace.
    const bool drawn = !samples.isEmpty();
    trace->setVisible(drawn);
    noTrace->setVisible(!drawn);
    if (drawn && shownTrace != samples) {
        shownTrace = samples;
        traceChart->setSamples(samples);
    } else if (!drawn) {
        // Clearing shownTrace means the next non-empty samples are always handed to the chart,
        // even if they equal those shown before.
        shownTrace.reset();
    }
    // Each tile takes an optional value; with no lap or session it gets nullopt.
    routeDistance->setValue(lap ? lap->routeDistanceM : std::nullopt);
    startFinish->setValue(current ? current->startFinishDistanceM : std::nullopt);
    lapSpeed->setSeries(insights::lapSeries(current ? current->laps : QList<InsightLap>(),
                                            &InsightLap::averageSpeedKmh));
    maxSpeed->setValue(current ? current->maxSpeedKmh : std::nullopt);
    speedVariation->setValue(current ? current->speedVariationPct : std::nullopt);
    speedVariationChart->setSeries(
        insights::sessionSeries(state->sessions(), &InsightSession::speedVariationPct));
}

// data is never null here, since refresh returns before the tabs when there is no data.
void InsightsView::refreshConsistency() {
    const auto* data = state->data();
    monthBars->setMonths(data->months);
    activeDays->setSeries(insights::monthDaysSeries(data->months));
    // Every session of the document: this tab has no discipline filter.
    lapVariation->setSeries(
        insights::sessionSeries(data->sessions, &InsightSession::lapVariationPct));
}

// Chooses row or column for the tab strip and the pickers from their size hints against the width
// inside the glass padding.
void InsightsView::arrangeTabs() {
    // One row when the four buttons fit, else one column.
    int needed = 0;
    for (auto* button : std::as_const(tabs))
        needed += button->sizeHint().width();
    // For example, four buttons of 90 px and spacing 8 need 360 + 3 × 8 = 384 px; a width without
    // that much room turns the strip into a column.
    needed += Metrics::captionSpacing * int(tabs.size() - 1);
    const int available = width() - 2 * Metrics::glassPadding;
    // A width of zero or less, before the first layout, keeps the row.
    const bool row = width() <= 0 || needed <= available;
    tabBar->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The pickers likewise: side by side while both fit.
    int pickersNeeded = pickers->spacing();
    for (int i = 0; i < pickers->count(); ++i) {
        if (auto* widget = pickers->itemAt(i)->widget())
            pickersNeeded += widget->sizeHint().width();
    }
    pickers->setDirection(width() <= 0 || pickersNeeded <= available ? QBoxLayout::LeftToRight
                                                                     : QBoxLayout::TopToBottom);
}

// Sets every text built outside refresh, then calls refresh so its texts follow the language too.
void InsightsView::retranslate() {
    eyebrow->setSource(L(QStringLiteral("Your progress")));
    refreshButton->setLabel(L(QStringLiteral("Refresh insights")));
    section->setToggleNames(L(QStringLiteral("Expand insights")),
                            L(QStringLiteral("Collapse insights")));
    disciplineBox->setTitle(L(QString::fromUtf8(insightsPanelDisciplineKey)));
    sessionBox->setTitle(L(QString::fromUtf8(insightsPanelSessionKey)));
    lapBox->setTitle(L(QString::fromUtf8(insightsPanelLapKey)));
    exactValues->setTitle(L(QStringLiteral("View exact values")));
    refresh();
}

// The base handler runs first so width() is already the new size when arrangeTabs reads it.
void InsightsView::resizeEvent(QResizeEvent* event) {
    SectionScreen::resizeEvent(event);
    arrangeTabs();
}

// A widget locale change retitles too, before the base class handles the event.
void InsightsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    SectionScreen::changeEvent(event);
}

} // namespace kestrin
