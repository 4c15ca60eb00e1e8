/*
 * Lets the user pick a federation mode, a discipline and two seasons, then shows each season's
 * average classified placing as a bar and as a summary line. The pickers only forward choices to a
 * RaceSeasonComparisonController, which holds the state. Its changed signal calls render, which
 * writes the controller's values back into the pickers, the button and the results. RaceSeasonBars
 * draws the bars and places a figure above each one. retranslate rewrites the translated titles
 * and options, then renders again and rearranges the pickers, because translated titles change
 * their widths.
 */
#include "federation/RaceSeasonComparison.h"

#include "client/Formats.h"
#include "client/TextKey.h"
#include "design/ChartViewSetup.h"
#include "design/ChoicePicker.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/TextRole.h"
#include "design/TitledControl.h"
#include "design/chart/ChartStyle.h"
#include "design/chart/ValueAxis.h"
#include "federation/controller/RaceSeasonComparisonController.h"
#include "federation/model/RaceHistory.h"
#include "state/AppLanguage.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QLabel>
#include <QStackedBarSeries>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

constexpr int seasonBarsHeight = 180;

const char* const comparisonFederationTitle = LKey("Federation");
const char* const comparisonDisciplineTitle = LKey("Discipline");
const char* const comparisonFirstTitle = LKey("First season");
const char* const comparisonSecondTitle = LKey("Compare with");
const char* const comparisonAverageTitle = LKey("Average placing");
const char* const comparisonSeasonTitle = LKey("Season");
// The values handed to the controller are these untranslated texts; only the picker labels are
// translated, in retranslate.
const QStringList comparisonModes{QString::fromUtf8(LKey("Automatic")), QStringLiteral("FISI"),
                                  QStringLiteral("FIS")};
// The discipline codes serve as both value and label.
const QStringList comparisonCodes{QStringLiteral("SL"), QStringLiteral("GS"), QStringLiteral("SG"),
                                  QStringLiteral("DH")};
const QString comparisonSeparator = QStringLiteral(" \u00B7 ");

} // namespace

// The bars of the two seasons: one category per season with placings, the first season's bar in
// cyan and the second's in indigo (a stacked series of two sets, each holding only its own
// season's value), its average written above it.
class RaceSeasonBars : public QChartView {
public:
    // One bar holds its season label, its average placing and whether it takes the first season's
    // colour.
    struct Bar {
        QString label;
        double value;
        bool first;
    };

    // The series, both sets and both axes take the view as parent, and a new chart is handed to
    // the view.
    explicit RaceSeasonBars(QWidget* parent)
        : QChartView(new QChart, parent), series(new QStackedBarSeries(this)),
          firstSet(new QBarSet(QString(), this)), secondSet(new QBarSet(QString(), this)),
          seasons(new QBarCategoryAxis(this)), averages(new chart::ValueAxis(this)) {
        setUpChartView(this);
        QChart* plot = chart();

        firstSet->setColor(Palette::chartCyan);
        firstSet->setBorderColor(Palette::chartCyan);
        secondSet->setColor(Palette::chartIndigo);
        secondSet->setBorderColor(Palette::chartIndigo);
        series->append(firstSet);
        series->append(secondSet);
        // Only one set has a non-zero value in each category, so each stacked column shows as a
        // single coloured bar of this width.
        series->setBarWidth(0.36);
        plot->addSeries(series);
        chart::styleAxis(seasons);
        seasons->setGridLineVisible(false);
        averages->setTitleVisible(true);
        averages->setTitleFont(Fonts::style(Fonts::TextStyle::Caption2));
        averages->setTitleBrush(chart::labelColour());
        plot->addAxis(seasons, Qt::AlignBottom);
        plot->addAxis(averages, Qt::AlignLeft);
        series->attachAxis(seasons);
        series->attachAxis(averages);
        // The connection is queued so that figures are placed after the chart has finished its own
        // layout, when mapToPosition reflects the new plot area.
        connect(
            plot, &QChart::plotAreaChanged, this, [this] { placeFigures(); }, Qt::QueuedConnection);
    }

    void setBars(const QList<Bar>& bars) {
        shown = bars;
        // Old values and categories are removed so that bar i sits at category i, which
        // placeFigures relies on.
        firstSet->remove(0, firstSet->count());
        secondSet->remove(0, secondSet->count());
        seasons->clear();
        double highest = 0;
        for (const auto& bar : bars) {
            seasons->append(bar.label);
            // Each set takes the value for its own bar and 0 for the other: a first bar of 8.5 and
            // a second of 12 give firstSet {8.5, 0} and secondSet {0, 12}.
            firstSet->append(bar.first ? bar.value : 0);
            secondSet->append(bar.first ? 0 : bar.value);
            highest = std::max(highest, bar.value);
        }
        // Room above the highest bar for its figure.
        averages->fit(0, std::max(highest * 1.2, 1.0), 4);
        // The figures are rebuilt on each call: the previous items are deleted, then one text item
        // is made per bar.
        qDeleteAll(figures);
        figures.clear();
        for (const auto& bar : bars) {
            // Each item is created with the chart as its parent, so it draws in the chart's scene.
            auto* figure =
                new QGraphicsSimpleTextItem(placingFigure(bar.value, interfaceLocale()), chart());
            figure->setFont(Fonts::style(Fonts::TextStyle::Caption));
            figure->setBrush(Palette::ink);
            figures.append(figure);
        }
        placeFigures();
        QStringList spoken;
        for (const auto& bar : bars)
            spoken.append(bar.label + QStringLiteral(": ") +
                          placingFigure(bar.value, interfaceLocale()));
        // Screen readers hear each season with its average, joined by commas, such as "<season>:
        // 8.5, <season>: 12".
        setAccessibleDescription(spoken.join(QStringLiteral(", ")));
    }

    void setTitles(const QString& average, const QString& season) {
        averages->setTitleText(average);
        // The accessible name combines both translated titles, while only the average title is
        // shown on the axis.
        setAccessibleName(average + comparisonSeparator + season);
    }

    QStringList figureTexts() const {
        QStringList texts;
        for (const auto* figure : figures)
            texts.append(figure->text());
        return texts;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QChartView::resizeEvent(event);
        placeFigures();
    }

private:
    QStackedBarSeries* series;
    QBarSet* firstSet;
    QBarSet* secondSet;
    QBarCategoryAxis* seasons;
    chart::ValueAxis* averages;
    QList<Bar> shown;
    QList<QGraphicsSimpleTextItem*> figures;

    void placeFigures() {
        // The loop is bounded by both lists, so no figure is placed without a bar.
        for (int i = 0; i < figures.size() && i < shown.size(); ++i) {
            // Category i at height value maps to the top centre of bar i in view coordinates; the
            // figure is centred on that point and lifted 2 pixels above it.
            const QPointF top = chart()->mapToPosition(QPointF(i, shown[i].value), series);
            const QRectF box = figures[i]->boundingRect();
            figures[i]->setPos(top.x() - box.width() / 2, top.y() - box.height() - 2);
        }
    }
};

// The controller is created in the initialiser list as a child, so every connection below already
// has its state.
RaceSeasonComparison::RaceSeasonComparison(AppStore* store, const Profile& profile, QWidget* parent)
    : QWidget(parent), state(new RaceSeasonComparisonController(store, profile, this)) {
    setObjectName(QStringLiteral("race-season-comparison"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* glass = new Glass(this);
    outer->addWidget(glass);
    auto* column = glass->column();
    column->setSpacing(Metrics::groupSpacing);

    column->addWidget(styled(new LText("Compare race seasons", glass), TextRole::cardTitle));
    auto* explanation =
        styled(new LText("Average classified placing in one discipline. Unclassified finishes "
                         "are excluded; counts and coverage describe the available results.",
                         glass),
               TextRole::detail);
    explanation->setWordWrap(true);
    column->addWidget(explanation);

    // Each picker gets a TitledControl whose title is filled later from the titleKey property, so
    // retranslate can translate every title from its key. The groups are appended in the order
    // federation, discipline, first, second, and arrangePickers keeps that order.
    const auto makePicker = [&](const char* name, const char* title) {
        auto* picker = new ChoicePicker(glass);
        picker->setObjectName(QString::fromUtf8(name));
        auto* group = new TitledControl(QString(), picker, glass);
        group->setProperty("titleKey", QString::fromUtf8(title));
        pickerGroups.append(group);
        return picker;
    };
    federation = makePicker("race-season-federation", comparisonFederationTitle);
    discipline = makePicker("race-season-discipline", comparisonDisciplineTitle);
    firstSeason = makePicker("race-season-first", comparisonFirstTitle);
    secondSeason = makePicker("race-season-second", comparisonSecondTitle);
    pickerGrid = new QGridLayout;
    pickerGrid->setHorizontalSpacing(Metrics::groupSpacing);
    pickerGrid->setVerticalSpacing(Metrics::rowSpacing);
    column->addLayout(pickerGrid);
    // This runs while the width is still 0, so the pickers start four in a row.
    arrangePickers();

    discipline->setOptions(comparisonCodes, comparisonCodes); // codes are never translated
    QStringList seasonValues;
    QStringList seasonLabels;
    // The season pickers use the year as value and a season label as text, for each year
    // comparisonSeasons gives for the current season.
    for (const int year : comparisonSeasons(state->currentSeason())) {
        seasonValues.append(QString::number(year));
        seasonLabels.append(teamSeasonLabel(year));
    }
    firstSeason->setOptions(seasonValues, seasonLabels);
    secondSeason->setOptions(seasonValues, seasonLabels);
    connect(federation, &ChoicePicker::chosen, state,
            &RaceSeasonComparisonController::setFederationMode);
    connect(discipline, &ChoicePicker::chosen, state, &RaceSeasonComparisonController::setCode);
    connect(firstSeason, &ChoicePicker::chosen, this,
            [this](const QString& value) { state->setFirst(value.toInt()); });
    connect(secondSeason, &ChoicePicker::chosen, this,
            [this](const QString& value) { state->setSecond(value.toInt()); });

    compareButton = new LiquidButton(QString(), glass);
    compareButton->setObjectName(QStringLiteral("race-season-compare"));
    connect(compareButton, &QAbstractButton::clicked, state,
            &RaceSeasonComparisonController::compare);
    column->addWidget(compareButton, 0, Qt::AlignLeft);

    results = new QWidget(glass);
    auto* resultColumn = new QVBoxLayout(results);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(Metrics::groupSpacing);
    bars = new RaceSeasonBars(results);
    bars->setObjectName(QStringLiteral("race-season-chart"));
    bars->setFixedHeight(seasonBarsHeight);
    resultColumn->addWidget(bars);
    // Two lines are built, in the order first season, second season; render writes line i for
    // season i.
    for (const char* name : {"race-season-line-first", "race-season-line-second"}) {
        SeasonLine line;
        line.block = new QWidget(results);
        line.block->setObjectName(QString::fromUtf8(name));
        auto* stack = new QVBoxLayout(line.block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(Metrics::labelSpacing);
        line.headline = styled(new QLabel(line.block), TextRole::heading);
        line.headline->setObjectName(QString::fromUtf8(name) + QStringLiteral("-headline"));
        stack->addWidget(line.headline);
        line.notice = new Notice(QString(), line.block);
        line.notice->setObjectName(QString::fromUtf8(name) + QStringLiteral("-notice"));
        stack->addWidget(line.notice);
        line.coverage = styled(new QLabel(line.block), TextRole::caption);
        line.coverage->setObjectName(QString::fromUtf8(name) + QStringLiteral("-coverage"));
        line.coverage->setWordWrap(true);
        stack->addWidget(line.coverage);
        resultColumn->addWidget(line.block);
        // The local SeasonLine is copied into lines; the widgets it points to belong to results
        // through their parents.
        lines.append(line);
    }
    column->addWidget(results);

    connect(state, &RaceSeasonComparisonController::changed, this, &RaceSeasonComparison::render);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &RaceSeasonComparison::retranslate);
    // This runs the first render and sets the federation options, which are only ever set here in
    // their translated form.
    retranslate();
}

void RaceSeasonComparison::setProfile(const Profile& profile) {
    state->setProfile(profile);
}

QStringList RaceSeasonComparison::summaryLines() const {
    QStringList texts;
    // Nothing is reported while the results are hidden.
    if (!results->isHidden()) {
        for (const auto& line : lines)
            texts.append(line.headline->text());
    }
    return texts;
}

QStringList RaceSeasonComparison::barFigures() const {
    return bars->figureTexts();
}

void RaceSeasonComparison::render() {
    // The pickers are written from the controller, so they show its values even when the
    // controller changed them itself.
    federation->setValue(state->federationMode());
    discipline->setValue(state->code());
    firstSeason->setValue(QString::number(state->first()));
    secondSeason->setValue(QString::number(state->second()));
    compareButton->setLabel(state->busy() ? L("Loading history…") : L("Compare seasons"));
    // The keyboard on "Compare seasons" waits beside it while the histories load.
    setPartBusy(compareButton, state->busy(), state->canCompare());

    // The results appear once the controller's run() reaches 1 and stay visible for later runs.
    results->setVisible(state->run() >= 1);
    if (state->run() < 1)
        return;
    QList<RaceSeasonBars::Bar> shownBars;
    const QList<int> seasons{state->first(), state->second()};
    for (int i = 0; i < seasons.size(); ++i) {
        const int season = seasons[i];
        // When averagePlacing gives none for these placings, the season has no bar and its line
        // shows a dash.
        const auto placings = state->values(season);
        // The bar's first flag is true for i 0; for i 1 it could only be true for a repeat of the
        // first season, which the test below leaves out, so the second bar always takes the indigo
        // set.
        const auto average = averagePlacing(placings);
        // The same season twice is drawn once.
        if (average && !(i == 1 && season == seasons[0]))
            shownBars.append({teamSeasonLabel(season), *average, season == state->first()});

        // Both lines are written even when the two seasons are the same, each reading as season,
        // average and count, such as "<season> · 8.5 · 6 classified races".
        auto& line = lines[i];
        line.headline->setText(
            teamSeasonLabel(season) + comparisonSeparator +
            (average ? placingFigure(*average, interfaceLocale()) : QStringLiteral("—")) +
            comparisonSeparator + QString::number(placings.size()) + u' ' +
            countNoun(placings.size(), LKey("classified race"), LKey("classified races")));
        // A season with no error gets an empty text from value(), which hides its notice.
        const QString error = state->errors().value(season);
        line.notice->setText(L(error));
        line.notice->setVisible(!error.isEmpty());
        // Coverage is shown only for seasons the controller has a result for.
        const auto found = state->results().constFind(season);
        // The pager's line is written again in the language of now.
        const auto covered = found != state->results().cend()
                                 ? raceHistoryCoverageLine(*found, L, countNoun)
                                 : std::optional<QString>();
        line.coverage->setText(covered.value_or(QString()));
        line.coverage->setVisible(covered.has_value());
    }
    // The bars are set after the loop, with at most two entries.
    bars->setBars(shownBars);
}

void RaceSeasonComparison::retranslate() {
    // Each title names its picker too.
    for (auto* group : std::as_const(pickerGroups))
        group->setTitle(L(group->property("titleKey").toString()));
    QStringList modes;
    for (const auto& mode : comparisonModes)
        modes.append(L(mode));
    // The values stay the untranslated mode texts while the labels follow the language.
    federation->setOptions(comparisonModes, modes);
    // Wide enough for the longest option (the picker's own hint rounds the text's width down).
    for (auto* picker : {federation, discipline, firstSeason, secondSeason})
        picker->setMinimumWidth(picker->sizeHint().width() + 4);
    bars->setTitles(L(QString::fromUtf8(comparisonAverageTitle)),
                    L(QString::fromUtf8(comparisonSeasonTitle)));
    render();
    // The pickers are arranged after the titles change, because the title widths decide the
    // columns.
    arrangePickers();
}

void RaceSeasonComparison::arrangePickers() {
    // Four in a row when they fit, else two by two.
    int needed = 0;
    for (auto* group : std::as_const(pickerGroups))
        needed += group->sizeHint().width() + Metrics::groupSpacing;
    // A width of 0 or less, before the widget is laid out, counts as fitting. For example, hints
    // of 150 and a spacing of 12 need 648, so four columns need an inner width of at least 648.
    const int columns = width() <= 0 || needed <= width() - 2 * Metrics::glassPadding ? 4 : 2;
    // When the column count is unchanged, the grid is left as it is.
    if (columns == pickerColumns)
        return;
    pickerColumns = columns;
    for (auto* group : std::as_const(pickerGroups))
        pickerGrid->removeWidget(group);
    for (int i = 0; i < pickerGroups.size(); ++i)
        pickerGrid->addWidget(pickerGroups[i], i / columns, i % columns, Qt::AlignLeft);
    for (int c = 0; c < 4; ++c)
        pickerGrid->setColumnStretch(c, 0);
    // The empty column after the last picker takes the spare width, keeping the pickers at the
    // left.
    pickerGrid->setColumnStretch(columns, 1);
}

void RaceSeasonComparison::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change whether four pickers fit, so the layout is checked on each resize.
    arrangePickers();
}

void RaceSeasonComparison::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace kestrin
