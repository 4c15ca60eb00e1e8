/*
 * Holds a discipline picker and a range picker above one FIS points trend chart and an explanatory
 * note. A new discipline or range replaces the chart through rebuildChart, so pin and hover start
 * empty; setLists instead gives the existing chart new data with setData, so its pin is kept.
 * fillRange rebuilds the range options from the seasons found in the lists whenever the lists, the
 * chart or the language change. arrangePickers puts the two pickers side by side or one above the
 * other by width, on resize and after retranslation.
 */
#include "federation/FISPointsTrendView.h"

#include "client/Formats.h"
#include "client/TextKey.h"
#include "design/ChoicePicker.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SegmentedPicker.h"
#include "design/TextRole.h"
#include "design/TitledControl.h"
#include "federation/AppliedChoice.h"
#include "federation/FISPointsTrendChart.h"
#include "federation/FederationFocus.h"
#include "state/AppLanguage.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace kestrin {

namespace {

constexpr int disciplineWidth = 360;
constexpr int rangeWidth = 270;

const char* const disciplineTitleKey = LKey("Discipline");
const char* const rangeTitleKey = LKey("Points history");

} // namespace

// The order here is the segment order of the picker; an index outside it maps to an empty code
// through value().
const QStringList& FISPointsTrendView::disciplineCodes() {
    static const QStringList codes{QStringLiteral("SL"), QStringLiteral("GS"), QStringLiteral("SG"),
                                   QStringLiteral("DH"), QStringLiteral("AC")};
    return codes;
}

FISPointsTrendView::FISPointsTrendView(QList<FederationPointsList> lists, QString discipline,
                                       FISPointsScope scope, QWidget* parent)
    : QWidget(parent), lists(std::move(lists)), chosenDiscipline(std::move(discipline)),
      chosenScope(scope) {
    setObjectName(QStringLiteral("fis-points-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::tileSpacing);

    disciplines = new SegmentedPicker(this);
    disciplines->setObjectName(QStringLiteral("fis-points-discipline"));
    disciplines->setTitles(disciplineCodes());
    disciplines->setMaximumWidth(disciplineWidth);
    connect(disciplines, &SegmentedPicker::chosen, this,
            [this](int index) { setDiscipline(disciplineCodes().value(index)); });
    // Titles start empty; retranslate sets them in the interface language.
    disciplineGroup = new TitledControl(QString(), disciplines, this);
    disciplineGroup->setMaximumWidth(disciplineWidth + 120);

    range = new ChoicePicker(this);
    range->setObjectName(QStringLiteral("fis-points-range"));
    range->setMaximumWidth(rangeWidth);
    connect(range, &ChoicePicker::chosen, this, [this](const QString& key) {
        // Range keys are "all", "recent" or "season-" and a year; mid(7) drops the seven
        // characters of "season-", so "season-2024" gives 2024. Any other key is ignored.
        if (key == u"all")
            setScope(FISPointsScope::all());
        else if (key == u"recent")
            setScope(FISPointsScope::recent());
        else if (key.startsWith(u"season-"))
            setScope(FISPointsScope::season(key.mid(7).toInt()));
    });
    rangeGroup = new TitledControl(QString(), range, this);
    rangeGroup->setMaximumWidth(rangeWidth + 160);

    pickers = new QBoxLayout(QBoxLayout::LeftToRight);
    pickers->setSpacing(Metrics::groupSpacing);
    pickers->addWidget(disciplineGroup);
    pickers->addWidget(rangeGroup);
    pickers->addStretch(1);
    column->addLayout(pickers);

    // The chart is added before the note so it sits between pickers and note; later rebuilds
    // replace it in that same slot.
    rebuildChart();

    auto* note = styled(new LText("Published FIS list points. Lower is better; these are not race "
                                  "placings.",
                                  this),
                        TextRole::caption);
    note->setWordWrap(true);
    column->addWidget(note);

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &FISPointsTrendView::retranslate);
    retranslate();
}

void FISPointsTrendView::setLists(QList<FederationPointsList> newer) {
    lists = std::move(newer);
    fillRange();
    // The chart stays, so its pin by list id is kept across a reload.
    trend->setData(FISPointsTrendData(lists, chosenDiscipline, chosenScope));
}

void FISPointsTrendView::setDiscipline(const QString& discipline) {
    // Choosing the current value again returns early; otherwise the chart and its pin would be
    // thrown away.
    if (discipline == chosenDiscipline)
        return;
    chosenDiscipline = discipline;
    rebuildChart();
}

void FISPointsTrendView::setScope(const FISPointsScope& scope) {
    if (scope == chosenScope)
        return;
    chosenScope = scope;
    rebuildChart();
}

void FISPointsTrendView::rebuildChart() {
    // A new chart for every discipline and range: its pin and hover start empty.
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* fresh = new FISPointsTrendChart(FISPointsTrendData(lists, chosenDiscipline, chosenScope),
                                          chosenDiscipline, this);
    if (trend) {
        // replaceWidget hands back the layout item that held the old chart; the item is deleted
        // here and the old chart is given to retireWidget.
        delete column->replaceWidget(trend, fresh); // the old chart's layout item is ours
        retireWidget(trend);
    } else {
        column->addWidget(fresh);
    }
    trend = fresh;
    trend->show(); // at once, not when the layout gets round to it
    // A code missing from disciplineCodes gives index −1.
    disciplines->setCurrent(int(disciplineCodes().indexOf(chosenDiscipline)));
    fillRange();
    // The new chart's controls come after the pickers in the Tab order, as on screen.
    orderFederationFocus(this);
}

void FISPointsTrendView::fillRange() {
    QStringList keys{FISPointsScope::all().key(), FISPointsScope::recent().key()};
    QStringList shown{L("All published lists"), L("Latest 12 lists")};
    for (const int year : FISPointsTrendData::seasons(lists)) {
        keys.append(FISPointsScope::season(year).key());
        // Each season year is labelled by teamSeasonLabel of the year before, so season 2024 is
        // labelled with teamSeasonLabel(2023).
        shown.append(teamSeasonLabel(year - 1));
    }
    range->setOptions(keys, shown);
    // A season the newer lists no longer hold stays applied: no option shows then.
    showApplied(range, chosenScope.key());
    // Wide enough for its longest option, up to the picker's width (a few points more than the
    // picker's own hint, which rounds the text's width down).
    range->setMinimumWidth(std::min(range->sizeHint().width() + 4, rangeWidth));
}

void FISPointsTrendView::retranslate() {
    disciplineGroup->setTitle(L(QString::fromUtf8(disciplineTitleKey)));
    rangeGroup->setTitle(L(QString::fromUtf8(rangeTitleKey)));
    fillRange();
    arrangePickers();
}

void FISPointsTrendView::arrangePickers() {
    // Side by side when both fit the width, else one above the other.
    const int needed =
        disciplineGroup->sizeHint().width() + pickers->spacing() + rangeGroup->sizeHint().width();
    // Before the first layout the width is 0 or less, and the pickers are then placed side by
    // side.
    const bool sideBySide = width() <= 0 || needed <= width();
    pickers->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    pickers->setSpacing(sideBySide ? Metrics::groupSpacing : Metrics::rowSpacing);
    pickers->setAlignment(disciplineGroup, sideBySide ? Qt::AlignVCenter : Qt::AlignLeft);
    pickers->setAlignment(rangeGroup, sideBySide ? Qt::AlignVCenter : Qt::AlignLeft);
}

void FISPointsTrendView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangePickers();
}

void FISPointsTrendView::changeEvent(QEvent* event) {
    // A locale change rebuilds the range labels and rearranges the pickers, since their widths
    // change with the text.
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace kestrin
