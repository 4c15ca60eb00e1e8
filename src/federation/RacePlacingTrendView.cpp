/*
 * Draws an athlete's placings in one discipline and season as a date chart and keeps one selected
 * race in a detail card beneath it. setPoints, or setRaces after turning the season's races into
 * points, stores the points and calls render. render builds the line segments, marks and axes,
 * then renderSelection draws the selection and fills the card from selected(). Pointer signals
 * from the chart go through pointID to setHover or pin, which change only the hovered and pinned
 * ids in chosen and redraw just the selection.
 */
#include "federation/RacePlacingTrendView.h"

#include "client/DateFormats.h"
#include "client/Formats.h"
#include "client/TextKey.h"
#include "design/ChoicePicker.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/chart/ChartDetailCard.h"
#include "design/chart/TrendChartView.h"
#include "federation/model/FederationRules.h"
#include "state/AppLanguage.h"

#include <QEvent>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>

namespace kestrin {

namespace {

constexpr int placingChartHeight = 210;
// One day in milliseconds, used to widen a range whose races all fall on the same day.
constexpr qint64 placingDayMs = 86'400'000;

const char* const placingChartTitle = LKey("Race placing over time");
const char* const placingCaption = LKey("Placing");
const char* const placingStatusCaption = LKey("Status");
const QString placingSeparator = QStringLiteral(" \u00B7 ");

QString wholePlacing(double placing) {
    // Rounds to the nearest whole placing, with halves going away from zero: 3.5 gives "4".
    return QString::number(qint64(std::llround(placing)));
}

QString rawPlacing(const FederationRace& race) {
    // The placing as the federation published it, or a dash when that text is empty.
    return race.placing.isEmpty() ? QStringLiteral("—") : race.placing;
}

// The race's day as the interface language writes it.
QString raceDay(const FederationRace& race) {
    return shownDay(race.date, interfaceLocale());
}

} // namespace

RacePlacingTrendView::RacePlacingTrendView(AppStore* store, QWidget* parent) : QWidget(parent) {
    Q_UNUSED(store); // the chart draws what it is given; the language comes from the selection
    setObjectName(QStringLiteral("race-placing-trend"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::controlSpacing);

    view = new chart::TrendChartView(this);
    view->setObjectName(QStringLiteral("race-placing-trend-chart"));
    view->setFixedHeight(placingChartHeight);
    column->addWidget(view);
    // Each hover move asks for the nearest race id; setHover ignores repeats, so moving within one
    // race's reach redraws nothing.
    connect(view, &chart::TrendChartView::hovered, this,
            [this](QPointF location) { setHover(pointID(location)); });
    connect(view, &chart::TrendChartView::hoverEnded, this, [this] { setHover(std::nullopt); });
    connect(view, &chart::TrendChartView::clicked, this, [this](QPointF location) {
        // A click on empty space keeps the pin.
        if (const auto id = pointID(location))
            pin(*id);
    });

    hint = styled(new LText("Hover to inspect. Click to keep a race selected.", this),
                  TextRole::caption);
    hint->setWordWrap(true);
    column->addWidget(hint);

    card = new chart::ChartDetailCard(LKey("Selected race"), LKey("Select a race"), this);
    card->setObjectName(QStringLiteral("race-placing-selected-details"));
    card->picker()->setObjectName(QStringLiteral("race-placing-selection"));
    card->link()->setObjectName(QStringLiteral("race-placing-official-result"));
    // A choice in the card's picker pins that race, just as a click on the chart does.
    connect(card, &chart::ChartDetailCard::chosen, this, &RacePlacingTrendView::pin);
    column->addWidget(card);

    // A language change rewrites the accessible texts and the card, not the chart data.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &RacePlacingTrendView::retranslate);
    // With no points yet, dateRange gives the epoch at both ends of the axis.
    render();
}

void RacePlacingTrendView::setPoints(QList<InsightRacePoint> points, const QString& discipline,
                                     int seasonStart) {
    // A new discipline or season clears both pin and hover. With the same ones, the selection is
    // pruned below, but only once points have been shown; before that it is kept as it is.
    if (discipline != code || seasonStart != seasonYear)
        chosen = {};
    else if (hasPoints) {
        // Only ids that vanished are dropped; the other choice stays.
        QSet<QString> ids;
        // The ids of the new points are checked against the pin and the hover: for example, a
        // pinned race still present after a further page stays pinned, and one that is absent is
        // dropped.
        for (const auto& point : points)
            ids.insert(point.id());
        if (chosen.pinnedID && !ids.contains(*chosen.pinnedID))
            chosen.pinnedID.reset();
        if (chosen.hoverID && !ids.contains(*chosen.hoverID))
            chosen.hoverID.reset();
    }
    shown = std::move(points);
    code = discipline;
    seasonYear = seasonStart;
    hasPoints = true;
    render();
}

void RacePlacingTrendView::setRaces(const QList<FederationRace>& races, const QString& discipline,
                                    int seasonStart) {
    // The season's races are narrowed and turned into points of the discipline first, and the same
    // discipline and season are passed on, so setPoints can decide whether the selection survives.
    setPoints(insightRacePoints(insightSeasonRaces(races, seasonStart), discipline), discipline,
              seasonStart);
}

void RacePlacingTrendView::clearSelection() {
    // Only the selection is redrawn; the chart's data is unchanged.
    chosen = {};
    renderSelection();
}

std::pair<QDateTime, QDateTime> RacePlacingTrendView::dateRange() const {
    if (shown.isEmpty()) {
        // With no points, both ends sit at the epoch in UTC.
        const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        return {epoch, epoch};
    }
    QDateTime lower = shown.first().date;
    QDateTime upper = lower;
    for (const auto& point : shown) {
        lower = std::min(lower, point.date);
        upper = std::max(upper, point.date);
    }
    // A single day would give the axis no width, so it is widened by one day on each side: races
    // all on one day span from the day before to the day after.
    if (lower == upper)
        return {lower.addMSecs(-placingDayMs), upper.addMSecs(placingDayMs)};
    return {lower, upper};
}

std::optional<QString> RacePlacingTrendView::pointID(const QPointF& plotLocation) const {
    // An empty plot rect means the chart has not been laid out yet, so no race can be hit.
    const QRectF area = view->plotRect();
    if (area.isEmpty())
        return std::nullopt;
    QList<RacePlacingHitTarget> targets;
    for (const auto& point : shown) {
        // Positions are mapped through the chart, so the hit test works in the same pixels as
        // plotLocation; x is mapped with a vertical value of 0.
        const double x = view->locationOf({chart::dateValue(point.date), 0}).x();
        // Unclassified races get a target with no y; nearestRacePlacingID decides how such a
        // target is matched.
        std::optional<double> y;
        if (point.placing)
            y = view->locationOf({chart::dateValue(point.date), *point.placing}).y();
        targets.append({point.id(), x, y});
    }
    return nearestRacePlacingID(plotLocation.x(), plotLocation.y(), targets);
}

QString RacePlacingTrendView::pickerLabel(const InsightRacePoint& point) const {
    QString label = raceDay(point.race) + placingSeparator + point.race.venue + placingSeparator +
                    rawPlacing(point.race);
    // This counts every shown point on this date, the point itself included, so a count of 2 or
    // more means another race shares the day and the id is appended to tell them apart.
    int sameDay = 0;
    for (const auto& other : shown)
        sameDay += other.race.date == point.race.date ? 1 : 0;
    if (sameDay >= 2)
        label += QStringLiteral(" \u00B7 #") + point.race.id;
    return label;
}

void RacePlacingTrendView::setHover(std::optional<QString> id) {
    // Equal ids, including both empty, stop here, so pointer moves over the same race do not
    // redraw.
    if (id == chosen.hoverID)
        return;
    chosen.hoverID = std::move(id);
    renderSelection();
}

void RacePlacingTrendView::pin(const QString& id) {
    // Pinning clears the hover, because the card prefers a hovered race over the pinned one and
    // would otherwise keep showing the hovered race.
    chosen.pinnedID = id;
    chosen.hoverID.reset();
    renderSelection();
}

void RacePlacingTrendView::render() {
    QList<QList<QPointF>> segments;
    QList<QPointF> marks;
    QList<double> values;
    // This holds the segment of the previous classified point. A new list starts when a point's
    // segment differs, so the line breaks there: segments 0, 0, 1 give two lists, with two marks
    // and one mark.
    std::optional<int> segment;
    for (const auto& point : shown) {
        if (!point.placing)
            continue; // unclassified: no mark, but still a target of the pointer
        const QPointF mark(chart::dateValue(point.date), *point.placing);
        if (!segment || point.segment != *segment)
            segments.append(QList<QPointF>{});
        segment = point.segment;
        segments.last().append(mark);
        marks.append(mark);
        values.append(*point.placing);
    }
    // Only classified placings set the vertical values.
    view->setVerticalValues(values);
    const auto [lower, upper] = dateRange();
    // The axis labels follow the widget's locale, which changeEvent reacts to.
    view->setHorizontalAxis(chart::dateValue(lower), chart::dateValue(upper),
                            chart::utcDateAxis(lower, upper, locale()));
    view->setSegments(segments);
    view->setPoints(marks);
    // The selection and the accessible name are redrawn after the data, because the card's picker
    // lists the new points.
    renderSelection();
    retranslate();
}

void RacePlacingTrendView::renderSelection() {
    const auto point = selected();
    // The card is shown only while some race is selected.
    card->setVisible(point.has_value());
    if (!point) {
        view->setSelectedPoint(std::nullopt);
        view->setRule(std::nullopt);
        return;
    }
    const double x = chart::dateValue(point->date);
    // An unclassified race gets the vertical rule at its date but no highlighted mark.
    view->setSelectedPoint(point->placing ? std::optional<QPointF>(QPointF(x, *point->placing))
                                          : std::nullopt);
    view->setRule(x);

    card->setTitle(point->race.venue);
    if (point->placing)
        card->setValue(wholePlacing(*point->placing), code, QString::fromUtf8(placingCaption));
    else
        card->setValue(rawPlacing(point->race), code, QString::fromUtf8(placingStatusCaption));
    card->setDetails({{raceDay(point->race)}});
    card->setLink(officialRaceURL(point->race.url), LKey("Official result ↗"));
    // Named for the race it opens, as every race link is.
    card->link()->setAccessibleName(
        L(QString::fromUtf8(LKey("Official result: %1")))
            .arg(QStringList{point->race.venue, raceDay(point->race), L(point->race.discipline)}
                     .join(QStringLiteral(", "))));
    QList<chart::CardChoice> rows;
    for (const auto& each : shown)
        rows.append({each.id(), pickerLabel(each)});
    card->setChoices(rows, point->id());

    // What a screen reader hears for the chart: the selected race and its placing.
    view->setAccessibleDescription(
        raceDay(point->race) + placingSeparator + point->race.venue + placingSeparator + code +
        QStringLiteral(", ") +
        L(QString::fromUtf8(point->placing ? placingCaption : placingStatusCaption)) +
        QStringLiteral(": ") +
        (point->placing ? wholePlacing(*point->placing) : rawPlacing(point->race)));
}

void RacePlacingTrendView::retranslate() {
    // The title, the season label and the discipline code name the chart for a screen reader;
    // renderSelection follows to translate the card texts.
    view->setAccessibleName(L(QString::fromUtf8(placingChartTitle)) + placingSeparator +
                            teamSeasonLabel(seasonYear) + placingSeparator + code);
    renderSelection();
}

void RacePlacingTrendView::changeEvent(QEvent* event) {
    // Axis dates are written in the words of the locale.
    if (event->type() == QEvent::LocaleChange)
        render();
    QWidget::changeEvent(event);
}

} // namespace kestrin
