/*
 * The race placing section of the insights panel. Two pickers send the chosen season and
 * discipline to the controller. Each refresh reads all state from that controller and shows one of
 * these: a reason message, a loading line, a failure notice, or the placing chart with its lap
 * rows, coverage and retrieval lines. Language changes, through the selection signal and
 * LocaleChange, call retranslate, which sets the titles, refreshes and then arranges the pickers.
 * fillRows reuses each row widget for as long as its race is listed, so a newer page updates rows
 * in place and keeps the keyboard focus on its link. arrangePickers stacks the pickers when they
 * do not fit side by side.
 */
#include "insights/InsightsRaceTrend.h"

#include "client/DateFormats.h"
#include "client/Formats.h"
#include "client/TextKey.h"
#include "design/ActivityIndicator.h"
#include "design/ChoicePicker.h"
#include "design/FocusKeeping.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/TitledControl.h"
#include "design/WebPage.h"
#include "federation/FederationRaceList.h"
#include "federation/RacePlacingTrendView.h"
#include "federation/model/FederationRules.h"
#include "federation/model/RaceHistory.h"
#include "insights/InsightCharts.h"
#include "insights/controller/InsightsController.h"
#include "state/AppLanguage.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QUrl>

#include <algorithm>

namespace kestrin {

namespace {

constexpr int raceTrendPickerWidth = 250;
constexpr int raceTrendEmptyHeight = 110;
// Beside the picker, room for its title.
constexpr int raceTrendTitleRoom = 120;

// These are keys, not shown text: retranslate passes them through L.
const char* const raceTrendSeasonKey = LKey("Season");
const char* const raceTrendDisciplineKey = LKey("Discipline");

} // namespace

// One race of the exact values: date over venue, the placing, and the official link while the
// address is one of the federations' pages. A newer page changes the row in place.
class RaceTrendRow : public QWidget {
public:
    // The link is not built here; setLink creates it when a row first gets an address.
    explicit RaceTrendRow(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("race-row"));
        line = new QHBoxLayout(this);
        line->setContentsMargins(0, Metrics::lineSpacing, 0, Metrics::lineSpacing);
        line->setSpacing(Metrics::groupSpacing);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Metrics::denseSpacing);
        date = raceTrendText(TextRole::body);
        venue = raceTrendText(TextRole::caption);
        texts->addWidget(date);
        texts->addWidget(venue);
        line->addLayout(texts);
        line->addStretch(1);
        placing = raceTrendText(TextRole::figure);
        placing->setWordWrap(false);
        line->addWidget(placing, 0, Qt::AlignTop);
    }

    // The race's texts; the link is the caller's (setLink), as its focus may have to move first.
    void showRace(const InsightRacePoint& point) {
        date->setText(shownDay(point.race.date, interfaceLocale()));
        venue->setText(point.race.venue);
        // A race without a placing shows "—".
        placing->setText(point.race.placing.isEmpty() ? QStringLiteral("—") : point.race.placing);
        race = point.race;
        // official is set only together with a link, so a row without an address has no link to
        // describe.
        if (official)
            describeLink();
    }

    // The official address, or none: the link goes.
    void setLink(const std::optional<QUrl>& address) {
        official = address;
        if (!address) {
            // link is set to null, so a later address builds a new button.
            retireWidget(link);
            link = nullptr;
            return;
        }
        if (!link) {
            link = new TextLink(QString(), this);
            link->setObjectName(QStringLiteral("race-official-link"));
            // The handler reads official when clicked, so a changed address needs no new
            // connection.
            connect(link, &QAbstractButton::clicked, this, [this] {
                if (official)
                    openWebPage(*official);
            });
            line->addWidget(link, 0, Qt::AlignTop);
            link->show();
        }
        link->setToolTip(address->toString());
        describeLink();
    }

    QAbstractButton* officialLink() const { return link; }

private:
    QHBoxLayout* line;
    QLabel* date;
    QLabel* venue;
    QLabel* placing;
    TextLink* link = nullptr;
    std::optional<QUrl> official;
    FederationRace race;

    // Read out as its text, whatever it is now.
    QLabel* raceTrendText(TextRole role) {
        auto* label = styled(new QLabel(this), role);
        label->setWordWrap(true);
        return label;
    }
    // The same words on every row: the name says which race it opens.
    void describeLink() {
        link->setLabel(L(QStringLiteral("Official result ↗")));
        link->setAccessibleName(officialResultName(race));
    }
};

InsightsRaceTrend::InsightsRaceTrend(InsightsController* controller, QWidget* parent)
    : QWidget(parent), controller(controller) {
    setObjectName(QStringLiteral("insights-race-trend"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sheetSpacing);

    column->addWidget(
        styled(new LText(QStringLiteral("Race placing over time"), this), TextRole::heading));

    seasons = new ChoicePicker(this);
    seasons->setObjectName(QStringLiteral("race-season-picker"));
    seasons->setMaximumWidth(raceTrendPickerWidth);
    connect(seasons, &ChoicePicker::chosen, this,
            [this](const QString& year) { this->controller->setRaceSeason(year.toInt()); });
    // Both group titles stay empty until retranslate sets them.
    seasonGroup = new TitledControl(QString(), seasons, this);
    seasonGroup->setMaximumWidth(raceTrendPickerWidth + raceTrendTitleRoom);
    disciplines = new ChoicePicker(this);
    disciplines->setObjectName(QStringLiteral("race-discipline-picker"));
    disciplines->setMaximumWidth(raceTrendPickerWidth);
    connect(disciplines, &ChoicePicker::chosen, this,
            [this](const QString& code) { this->controller->setRaceDiscipline(code); });
    disciplineGroup = new TitledControl(QString(), disciplines, this);
    disciplineGroup->setMaximumWidth(raceTrendPickerWidth + raceTrendTitleRoom);
    pickers = new QBoxLayout(QBoxLayout::LeftToRight);
    pickers->setSpacing(Metrics::groupSpacing);
    pickers->addWidget(seasonGroup);
    pickers->addWidget(disciplineGroup);
    pickers->addStretch(1);
    column->addLayout(pickers);

    message = styled(new LText(QString(), this), TextRole::secondary);
    message->setObjectName(QStringLiteral("race-message"));
    message->setWordWrap(true);
    column->addWidget(message);

    results = new QWidget(this);
    auto* group = new QVBoxLayout(results);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(Metrics::tileSpacing);
    loading = new QWidget(results);
    loading->setObjectName(QStringLiteral("race-loading"));
    auto* progress = new QHBoxLayout(loading);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(Metrics::rowSpacing);
    spinner = new ActivityIndicator(16, loading);
    progress->addWidget(spinner);
    progress->addWidget(styled(new LText(QStringLiteral("Loading official results…"), loading),
                               TextRole::secondary));
    progress->addStretch(1);
    group->addWidget(loading);
    notice = new Notice(QString(), results);
    notice->setObjectName(QStringLiteral("race-notice"));
    group->addWidget(notice);
    retained = styled(new LText(QStringLiteral("Previously loaded results are retained and are "
                                               "not confirmed current. Retry this season."),
                                results),
                      TextRole::caption);
    retained->setObjectName(QStringLiteral("race-retained"));
    retained->setWordWrap(true);
    group->addWidget(retained);

    resultGroup = new QWidget(results);
    auto* shown = new QVBoxLayout(resultGroup);
    shown->setContentsMargins(0, 0, 0, 0);
    shown->setSpacing(Metrics::tileSpacing);
    // Host of the placing chart (the chart view of the race results screens).
    placingSlot = new QWidget(resultGroup);
    placingSlot->setObjectName(QStringLiteral("RacePlacingTrendView-slot"));
    auto* slotLayout = new QVBoxLayout(placingSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    shown->addWidget(placingSlot);
    placingChart = new RacePlacingTrendView(controller->appStore(), placingSlot);
    slotLayout->addWidget(placingChart);
    empty = styled(new LText(QString(), resultGroup), TextRole::secondary);
    empty->setObjectName(QStringLiteral("race-empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setMinimumHeight(raceTrendEmptyHeight);
    shown->addWidget(empty);
    exactValues = insightDisclosure(resultGroup);
    exactValues->setObjectName(QStringLiteral("race-exact-values"));
    rows = new QWidget(exactValues->bodyWidget());
    rowList = new QVBoxLayout(rows);
    rowList->setContentsMargins(0, 0, 0, 0);
    rowList->setSpacing(0);
    exactValues->body()->addWidget(rows);
    shown->addWidget(exactValues);
    coverage = styled(new LText(QString(), resultGroup), TextRole::caption);
    coverage->setObjectName(QStringLiteral("race-coverage"));
    coverage->setWordWrap(true);
    shown->addWidget(coverage);
    incomplete = styled(new LText(QStringLiteral("History may be incomplete. Missing results are "
                                                 "not zero."),
                                  resultGroup),
                        TextRole::caption);
    incomplete->setObjectName(QStringLiteral("race-incomplete"));
    shown->addWidget(incomplete);
    retrieved = styled(new QLabel(resultGroup), TextRole::caption);
    retrieved->setObjectName(QStringLiteral("race-retrieved"));
    shown->addWidget(retrieved);
    group->addWidget(resultGroup);
    column->addWidget(results);

    auto* footnote =
        styled(new LText(QStringLiteral("Lower placings appear higher on the chart. DNF, DNS and "
                                        "disqualifications are not zero. Race fields and "
                                        "conditions differ; this is not an ability score."),
                         this),
               TextRole::caption);
    footnote->setWordWrap(true);
    column->addWidget(footnote);

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &InsightsRaceTrend::retranslate);
    // This first call fills the titles, pickers and results once.
    retranslate();
}

void InsightsRaceTrend::refresh() {
    fillPickers();
    const auto* data = controller->data();
    const auto source = controller->raceSource();
    QString why;
    // The checks run in order, and the first one that fails gives the message. While a message
    // shows, everything else in the results is hidden.
    if (!data || !data->raceProfile)
        why = QStringLiteral("Refresh insights to load the athlete’s linked federation profile.");
    else if (!source)
        why = QStringLiteral("Set your date of birth and competition category on your website "
                             "profile to show the appropriate federation.");
    else if (!controller->raceIdentifier())
        why = QStringLiteral("No linked federation profile for this season.");
    message->setValue(why);
    message->setVisible(!why.isEmpty());
    results->setVisible(why.isEmpty());
    if (!why.isEmpty())
        return;

    const bool busy = controller->raceLoading();
    const QString failure = controller->currentRaceFailure();
    const auto* result = controller->currentRaceResult();
    loading->setVisible(busy);
    notice->setText(L(failure));
    notice->setVisible(!failure.isEmpty());
    // The retained note appears only when a failure sits over a result that was loaded before.
    retained->setVisible(!failure.isEmpty() && result);
    resultGroup->setVisible(result != nullptr);
    // Without a result, only the loading line and the notice can show.
    if (!result)
        return;

    const auto points = controller->racePoints();
    const bool placed = std::any_of(points.begin(), points.end(),
                                    [](const auto& p) { return p.placing.has_value(); });
    // The scope key and discipline group form the key. A change clears the chart's pinned point,
    // while the same key keeps it across refreshes.
    const QString chartKey = controller->raceScopeKey() + u'|' + controller->raceGroup();
    // Another athlete or scope starts without the previous one's pin.
    if (chartKey != shownChartKey)
        placingChart->clearSelection();
    shownChartKey = chartKey;
    placingSlot->setProperty("identity", shownChartKey);
    placingChart->setPoints(points, controller->raceGroup(), controller->selectedRaceSeason());
    // The chart shows only when at least one point has a placing.
    placingSlot->setVisible(placed);
    const bool quiet = !busy && failure.isEmpty();
    // The empty text says whether the season returned no races at all or only races without a
    // classified placing.
    empty->setValue(controller->seasonRaces().isEmpty()
                        ? QStringLiteral("No results returned for this selection.")
                        : QStringLiteral("No classified placings for this discipline and season."));
    // The empty text shows only while nothing is loading and there is no failure.
    empty->setVisible(!placed && quiet);
    exactValues->setVisible(!points.isEmpty());
    fillRows();
    // The pager's line is written again in the language of now.
    const QString covered = raceHistoryCoverageLine(*result, L, countNoun).value_or(QString());
    coverage->setValue(covered);
    coverage->setVisible(!covered.isEmpty());
    // Compared with false, so the line shows only when the result states it is incomplete.
    incomplete->setVisible(result->complete == false);
    retrieved->setText(controller->raceSource().value_or(QString()) + QStringLiteral(" · ") +
                       L(QStringLiteral("Retrieved")) + u' ' +
                       shownInstant(result->fetchedAt, interfaceLocale()));
}

void InsightsRaceTrend::fillPickers() {
    QStringList years;
    QStringList yearLabels;
    for (const int year : controller->raceYears()) {
        years.append(QString::number(year));
        yearLabels.append(teamSeasonLabel(year));
    }
    seasons->setOptions(years, yearLabels);
    seasons->setValue(QString::number(controller->selectedRaceSeason()));

    const QStringList codes = controller->raceDisciplines();
    // With no disciplines, a single option with an empty code is labelled "No race disciplines"
    // and the picker is disabled.
    if (codes.isEmpty())
        disciplines->setOptions({QString()}, {L(QStringLiteral("No race disciplines"))});
    else
        disciplines->setOptions(codes, codes);
    disciplines->setValue(controller->raceGroup());
    disciplines->setEnabled(!codes.isEmpty());
}

void InsightsRaceTrend::fillRows() {
    const auto points = controller->racePoints();
    QStringList signature;
    for (const auto& point : points)
        signature.append(point.id() + u'|' + point.race.placing + u'|' + point.race.venue + u'|' +
                         point.race.url);
    // The rows are written again in another language (their days, their links).
    const QString key = signature.join(u'\n') + AppLanguage::selection().code();
    // An unchanged signature in the same language leaves every row and the focus as they are.
    if (key == shownRows)
        return;
    shownRows = key;

    // The rows stay while their race is listed: a page that arrives changes them in place, and
    // the keyboard focus stays on the link it was on. Each row is the item of its race: the kit
    // gives the keyboard of a link that goes to the next race's link, else to the one before,
    // else to the list's own header.
    QHash<QString, RaceTrendRow*> before;
    for (qsizetype i = 0; i < shownOrder.size(); ++i)
        before.insert(shownIds.at(i), shownOrder.at(i));
    QList<RaceTrendRow*> order;
    QStringList ids;
    QHash<QString, int> seen; // a race listed twice keeps two rows
    order.reserve(points.size());
    for (const auto& point : points) {
        // The count keeps repeated ids apart: the same race listed twice gives id + "\x1f0" and id
        // + "\x1f1".
        const QString id = point.id() + u'\x1f' + QString::number(seen[point.id()]++);
        // take removes a reused row from before, so what remains there are the rows of races no
        // longer listed, and those are retired below.
        RaceTrendRow* row = before.take(id);
        if (!row) {
            row = new RaceTrendRow(rows);
            setFocusItem(row, id);
        }
        row->showRace(point);
        row->setLink(officialRaceURL(point.race.url));
        order.append(row);
        ids.append(id);
    }
    retireWidgets(before.values());

    // The rows in the tree in the order they show, however late a row came: Tab follows them,
    // and the focus finds its place among them.
    for (qsizetype i = 0; i < order.size(); ++i) {
        RaceTrendRow* row = order.at(i);
        // Only rows that are out of place are moved, so rows already in position are not taken out
        // of the layout.
        if (rowList->indexOf(row) != i) {
            rowList->removeWidget(row);
            rowList->insertWidget(int(i), row);
        }
        row->show();
    }
    // Raising each row in turn puts the child list in the order shown.
    if (const QList<QWidget*> inOrder(order.cbegin(), order.cend());
        rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) != inOrder)
        for (QWidget* row : inOrder)
            row->raise();
    orderFocus(exactValues);
    shownOrder = order;
    shownIds = ids;
}

void InsightsRaceTrend::arrangePickers() {
    const int needed =
        seasonGroup->sizeHint().width() + pickers->spacing() + disciplineGroup->sizeHint().width();
    // A width of 0 or less, before the first layout, counts as side by side. Otherwise the two
    // groups' hinted widths plus the spacing must fit.
    const bool sideBySide = width() <= 0 || needed <= width();
    pickers->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    pickers->setAlignment(seasonGroup, sideBySide ? Qt::AlignVCenter : Qt::AlignLeft);
    pickers->setAlignment(disciplineGroup, sideBySide ? Qt::AlignVCenter : Qt::AlignLeft);
}

void InsightsRaceTrend::retranslate() {
    seasonGroup->setTitle(L(QString::fromUtf8(raceTrendSeasonKey)));
    disciplineGroup->setTitle(L(QString::fromUtf8(raceTrendDisciplineKey)));
    exactValues->setTitle(L(QStringLiteral("View exact values")));
    // The titles are set before the pickers are arranged, because the title text changes the
    // groups' size hints.
    refresh();
    arrangePickers();
}

void InsightsRaceTrend::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The widget's new width can change whether the pickers fit side by side.
    arrangePickers();
}

void InsightsRaceTrend::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace kestrin
