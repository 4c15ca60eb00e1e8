/*
 * Chart and value widgets for the insights panel: a line chart of categories and its disclosure
 * section with a placeholder, a speed trace, bars by month, metric tiles and lap rows. Each chart
 * first removes all its series, removes and deletes its old axes, and then builds new ones for
 * each data set. Each widget keeps the last data it was given, so a LocaleChange event can write
 * its days, months and numbers again in the new language.
 */
#include "insights/InsightCharts.h"

#include "client/DateFormats.h"
#include "client/NumberFormats.h"
#include "design/ChartViewSetup.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/TextRole.h"
#include "design/chart/ChartStyle.h"
#include "design/chart/ChartTicks.h"
#include "design/chart/ValueAxis.h"
#include "state/AppLanguage.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

constexpr int insightChartsHeight = 210;
constexpr int insightChartsPlaceholderHeight = 140;

// A point's category: a day key or a month key in the language's words, anything else as the
// service sent it.
QString insightCategory(const QString& key, const QLocale& locale) {
    // The key goes through shownDay first and then shownMonth.
    return shownMonth(shownDay(key, locale), locale);
}

QString insightChartsValue(double value, const QLocale& locale) {
    return decimal(value, 2, locale);
}

} // namespace

// ---------------------------------------------------------------------------------------------

Disclosure* insightDisclosure(QWidget* parent) {
    // The title starts empty, so the caller sets it.
    auto* section = new Disclosure(QString(), parent);
    section->body()->setContentsMargins(0, Metrics::rowSpacing, 0, 0);
    return section;
}

// ---------------------------------------------------------------------------------------------

QWidget* insightEmptyChart(QWidget* parent) {
    // The box paints its own soft background: a rounded rectangle of ink at 6% alpha, drawn
    // without an outline.
    class Box : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::alpha(Palette::ink, 0.06));
            painter.drawRoundedRect(QRectF(rect()), Metrics::boxRadius, Metrics::boxRadius);
        }
    };
    auto* box = new Box(parent);
    box->setObjectName(QStringLiteral("insights-empty-chart"));
    box->setMinimumHeight(insightChartsPlaceholderHeight);
    auto* layout = new QVBoxLayout(box);
    auto* text = styled(new LText(QStringLiteral("No measured data for this chart yet."), box),
                        TextRole::secondary);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    return box;
}

// ---------------------------------------------------------------------------------------------

InsightLineChart::InsightLineChart(const QString& label, QWidget* parent)
    : QChartView(new QChart, parent), label(label) {
    setUpChartView(this);
    setFixedHeight(insightChartsHeight);
    describe();
}

void InsightLineChart::setSeries(const QList<insights::ChartPoint>& series) {
    // A value that is not a number or infinite has no place on the chart.
    QList<insights::ChartPoint> drawn;
    drawn.reserve(series.size());
    for (const auto& point : series) {
        if (std::isfinite(point.y))
            drawn.append(point);
    }
    // The panel hands every chart its series on every change: only a new series is drawn again.
    if (drawnOnce && drawn == points)
        return;
    drawnOnce = true;
    points = std::move(drawn);
    auto* plot = chart();
    // The series are removed before the axes, so no series is still attached to an axis when that
    // axis is deleted.
    plot->removeAllSeries();
    for (auto* axis : plot->axes())
        plot->removeAxis(axis), delete axis;

    categoryTexts.clear();
    // Each distinct x gets the index of its first appearance. The xs "a", "b", "a" map to
    // positions 0, 1 and 0, so the line goes back to the first category.
    QHash<QString, int> categoryAt;
    categoryAt.reserve(points.size());
    QList<QPointF> values;
    values.reserve(points.size());
    for (const auto& point : std::as_const(points)) {
        const auto found = categoryAt.constFind(point.x);
        int at = 0;
        if (found != categoryAt.cend()) {
            at = *found;
        } else {
            at = int(categoryTexts.size());
            categoryAt.insert(point.x, at);
            categoryTexts.append(point.x);
        }
        values.append({double(at), point.y});
    }

    auto* horizontal = new QCategoryAxis(plot);
    vertical = new chart::ValueAxis(plot);
    chart::styleAxis(horizontal);
    horizontal->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    horizontal->setGridLineVisible(false);
    // Slots run from −0.5 to n − 0.5, which centres each category on its integer. Three categories
    // give −0.5..2.5. With no category, the 0.5 floor keeps the range −0.5..0.5 so it is not
    // empty.
    horizontal->setStartValue(-0.5);
    // A session's day and a month as the language writes them; a lap as the service sent it.
    for (const int position : chart::listOrderTicks(int(categoryTexts.size())))
        horizontal->append(insightCategory(categoryTexts[position], locale()), position);
    horizontal->setRange(-0.5, std::max<double>(0.5, double(categoryTexts.size()) - 0.5));

    // Zero always in view; values grow upwards.
    double low = 0, high = 0;
    for (const auto& value : values) {
        low = std::min(low, value.y());
        high = std::max(high, value.y());
    }
    vertical->fit(low, high);
    plot->addAxis(vertical, Qt::AlignLeft);
    plot->addAxis(horizontal, Qt::AlignBottom);

    // The line and the circle marks use the same values, and both are attached to both axes.
    auto* line = new QLineSeries(plot);
    line->setPen(
        QPen(chart::markColour, chart::markLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    line->append(values);
    auto* marks = new QScatterSeries(plot);
    marks->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    marks->setMarkerSize(chart::pointSize);
    marks->setColor(chart::markColour);
    marks->setBorderColor(chart::markColour);
    marks->append(values);
    for (auto* series :
         {static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(marks)}) {
        plot->addSeries(series);
        series->attachAxis(horizontal);
        series->attachAxis(vertical);
    }
    describe();
}

double InsightLineChart::verticalLower() const {
    // vertical is a QPointer, so it is null before the first series, and both bounds then read 0.
    return vertical ? vertical->min() : 0;
}

double InsightLineChart::verticalUpper() const {
    return vertical ? vertical->max() : 0;
}

void InsightLineChart::describe() {
    // Each point reads as its category and its value with two decimals.
    setAccessibleName(L(label));
    QStringList parts;
    for (const auto& point : points)
        parts.append(insightCategory(point.x, locale()) + QStringLiteral(": ") +
                     insightChartsValue(point.y, locale()));
    setAccessibleDescription(parts.join(QStringLiteral("; ")));
}

void InsightLineChart::changeEvent(QEvent* event) {
    // Clearing drawnOnce stops setSeries from skipping the unchanged points, so the axis labels
    // are built again. A copy of points is passed in.
    if (event->type() == QEvent::LocaleChange && drawnOnce) {
        // The axis's days are written again in the new language.
        drawnOnce = false;
        setSeries(QList<insights::ChartPoint>(points));
    } else if (event->type() == QEvent::LocaleChange) {
        // With nothing drawn yet, only the accessible description is written again.
        describe();
    }
    QChartView::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------

InsightChartSection::InsightChartSection(const QString& label, QWidget* parent)
    : Disclosure(L(label), parent), label(label) {
    body()->setContentsMargins(0, Metrics::rowSpacing, 0, 0);
    lineChart = new InsightLineChart(label, bodyWidget());
    placeholder = insightEmptyChart(bodyWidget());
    body()->addWidget(lineChart);
    body()->addWidget(placeholder);
    // The chart starts hidden and the placeholder shown, until setSeries chooses between them.
    lineChart->hide();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { setTitle(L(this->label)); });
}

void InsightChartSection::setSeries(const QList<insights::ChartPoint>& series) {
    lineChart->setSeries(series);
    // Which of the two is visible depends on whether the given series is empty.
    lineChart->setVisible(!series.isEmpty());
    placeholder->setVisible(series.isEmpty());
}

bool InsightChartSection::showsPlaceholder() const {
    // This reads the chart's kept points, which leave out values that are not finite.
    return lineChart->series().isEmpty();
}

// ---------------------------------------------------------------------------------------------

InsightSpeedTrace::InsightSpeedTrace(QWidget* parent) : QChartView(new QChart, parent) {
    setUpChartView(this);
    setFixedHeight(insightChartsHeight);
}

// Each index i stands for the pair (i − 1, i). Times 0, 2, 9, 10 have steps 2, 7 and 1, which give
// [1, 3]. A negative step also passes the ≤ 5 test.
QList<int> InsightSpeedTrace::joinedPairs(const QList<InsightSpeedPoint>& samples) {
    QList<int> joined;
    for (qsizetype i = 1; i < samples.size(); ++i) {
        const double step = samples[i].seconds - samples[i - 1].seconds;
        if (step <= 5.0) // false for a step that is not a number
            joined.append(int(i));
    }
    return joined;
}

void InsightSpeedTrace::setSamples(const QList<InsightSpeedPoint>& samples) {
    auto* plot = chart();
    plot->removeAllSeries();
    for (auto* axis : plot->axes())
        plot->removeAxis(axis), delete axis;
    // runs is cleared first, so joinedRuns reflects only this call's samples.
    runs.clear();

    // A sample whose time or speed is not a finite number is not drawn, nor joined to another.
    const auto drawable = [&samples](int i) {
        return std::isfinite(samples[i].seconds) && std::isfinite(samples[i].kmh);
    };
    // Joined pairs that follow each other draw as one line: the same marks, far fewer series.
    QList<int> run;
    // Pairs that chain into each other become one run. Joined pairs [1, 2, 4] give the runs {0, 1,
    // 2} and {3, 4}. A pair with a non-finite end is skipped, which splits the run there.
    for (const int i : joinedPairs(samples)) {
        if (!drawable(i - 1) || !drawable(i))
            continue;
        if (!run.isEmpty() && run.last() == i - 1) {
            run.append(i);
        } else {
            if (!run.isEmpty())
                runs.append(run);
            run = {i - 1, i};
        }
    }
    if (!run.isEmpty())
        runs.append(run);

    // The 0..1 defaults are kept only when no sample is drawable. Otherwise the first drawable
    // sample replaces all four bounds.
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    bool first = true;
    for (int i = 0; i < samples.size(); ++i) {
        if (!drawable(i))
            continue;
        const auto& sample = samples[i];
        minX = first ? sample.seconds : std::min(minX, sample.seconds);
        maxX = first ? sample.seconds : std::max(maxX, sample.seconds);
        minY = first ? sample.kmh : std::min(minY, sample.kmh);
        maxY = first ? sample.kmh : std::max(maxY, sample.kmh);
        first = false;
    }
    auto* horizontal = new chart::ValueAxis(plot);
    auto* vertical = new chart::ValueAxis(plot);
    horizontal->fit(minX, maxX);
    // The speed axis always reaches down to zero. Speeds of 20..40 fit 0..40.
    vertical->fit(std::min(0.0, minY), maxY);
    plot->addAxis(vertical, Qt::AlignLeft);
    plot->addAxis(horizontal, Qt::AlignBottom);

    QList<QAbstractSeries*> all;
    for (const auto& indices : std::as_const(runs)) {
        auto* line = new QLineSeries(plot);
        line->setPen(QPen(chart::markColour, chart::markLineWidth, Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
        for (const int i : indices)
            line->append(samples[i].seconds, samples[i].kmh);
        all.append(line);
    }
    // The marks: points without a line, painted as images (a scatter series would make a
    // graphics item of each of hundreds of samples).
    auto* marks = new QLineSeries(plot);
    marks->setObjectName(QStringLiteral("speed-trace-marks"));
    marks->setPen(Qt::NoPen);
    marks->setPointsVisible(true);
    chart::lightRoundMarks(marks, 4, chart::markColour);
    for (int i = 0; i < samples.size(); ++i) {
        if (drawable(i))
            marks->append(samples[i].seconds, samples[i].kmh);
    }
    all.append(marks);
    for (auto* series : all) {
        plot->addSeries(series);
        series->attachAxis(horizontal);
        series->attachAxis(vertical);
    }
}

// ---------------------------------------------------------------------------------------------

InsightMonthlyBars::InsightMonthlyBars(QWidget* parent) : QChartView(new QChart, parent) {
    setUpChartView(this);
    setFixedHeight(insightChartsHeight);
    setAccessibleName(L(QStringLiteral("Training sessions by month")));
}

void InsightMonthlyBars::setMonths(const QList<InsightMonth>& months) {
    // shown is stored before the rebuild, because monthLabels reads it to make the axis labels.
    shown = months;
    auto* plot = chart();
    plot->removeAllSeries();
    for (auto* axis : plot->axes())
        plot->removeAxis(axis), delete axis;
    auto* set = new QBarSet(QString());
    // In object-bounding mode, 0..1 spans each bar from its top to its bottom. The colour is full
    // at the top and fades to 55% alpha at the bottom.
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    fill.setColorAt(0, chart::markColour);
    fill.setColorAt(1, Palette::alpha(chart::markColour, 0.55));
    set->setBrush(fill);
    set->setPen(Qt::NoPen);
    const QStringList labels = monthLabels();
    // high starts at 0, so months that are all zero fit 0..0 and a negative count cannot lower the
    // axis.
    double high = 0;
    for (const auto& month : months) {
        set->append(double(month.sessions));
        high = std::max(high, double(month.sessions));
    }
    auto* bars = new QBarSeries(plot);
    bars->append(set);
    auto* horizontal = new QBarCategoryAxis(plot);
    horizontal->append(labels);
    auto* vertical = new chart::ValueAxis(plot);
    chart::styleAxis(horizontal);
    horizontal->setGridLineVisible(false);
    vertical->fit(0, high);
    plot->addAxis(vertical, Qt::AlignLeft);
    plot->addAxis(horizontal, Qt::AlignBottom);
    plot->addSeries(bars);
    bars->attachAxis(horizontal);
    bars->attachAxis(vertical);
    QStringList parts;
    // labels come from shown, which now equals months, so the indices line up.
    for (qsizetype i = 0; i < months.size(); ++i)
        parts.append(labels.at(i) + QStringLiteral(": ") + QString::number(months.at(i).sessions));
    setAccessibleDescription(parts.join(QStringLiteral("; ")));
}

QStringList InsightMonthlyBars::monthLabels() const {
    QStringList labels;
    for (const auto& month : shown)
        labels.append(shownMonth(month.month, interfaceLocale()));
    return labels;
}

void InsightMonthlyBars::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        setAccessibleName(L(QStringLiteral("Training sessions by month")));
        // Without months there is nothing to rebuild, so only the name is translated.
        if (!shown.isEmpty())
            setMonths(QList<InsightMonth>(shown));
    }
    QChartView::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------

InsightMetricTile::InsightMetricTile(const QString& title, const QString& unit, QWidget* parent)
    : QWidget(parent), unit(unit) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::captionSpacing);
    // A long title (German) wraps rather than widen the row of tiles past a narrow panel.
    auto* caption = styled(new LText(title, this), TextRole::caption);
    caption->setWordWrap(true);
    column->addWidget(caption);
    valueLabel = styled(new QLabel(this), TextRole::groupTitle);
    valueLabel->setTextFormat(Qt::PlainText);
    column->addWidget(valueLabel);
    // A new tile starts with "—" followed by its unit.
    setValue(std::nullopt);
}

QString InsightMetricTile::text(std::optional<double> value, const QString& unit,
                                const QLocale& locale) {
    // With no value, the dash still takes the unit after it, so the tile keeps the same suffix.
    return (value ? decimal(*value, 1, locale) : QStringLiteral("—")) + unit;
}

void InsightMetricTile::setValue(std::optional<double> value) {
    shown = value;
    valueLabel->setText(text(value, unit, locale()));
}

void InsightMetricTile::changeEvent(QEvent* event) {
    // shown is kept in setValue so that the same number can be written again in the new locale.
    if (event->type() == QEvent::LocaleChange)
        valueLabel->setText(text(shown, unit, locale()));
    QWidget::changeEvent(event);
}

QString InsightMetricTile::valueText() const {
    return valueLabel->text();
}

// ---------------------------------------------------------------------------------------------

QString InsightExactValueRow::timeText(const InsightLap& lap, const QLocale& locale) {
    // A lap with seconds shows them with two decimals followed by " s". Otherwise it shows the
    // lap's status text as it is.
    return lap.seconds ? decimal(*lap.seconds, 2, locale) + QStringLiteral(" s") : lap.status;
}

InsightExactValueRow::InsightExactValueRow(const InsightLap& lap, QWidget* parent)
    : QWidget(parent), lap(lap) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, Metrics::denseSpacing, 0, Metrics::denseSpacing);
    row->setSpacing(Metrics::groupSpacing);
    row->addWidget(styled(new LText(QStringLiteral("Lap ") + QString::number(lap.lap), this),
                          TextRole::figure));
    row->addStretch(1);
    time = styled(new LText(timeText(lap, locale()), this), TextRole::figure);
    gap = styled(new LText(insightGapText(lap.gapPct, locale()), this), TextRole::figure);
    // A right-aligned gap at least 70 wide keeps the gaps of rows of one list in a column.
    gap->setMinimumWidth(70);
    gap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(time);
    row->addWidget(gap);
}

void InsightExactValueRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        // The copy of the lap made at construction lets both texts be formatted again.
        time->setValue(timeText(lap, locale()));
        gap->setValue(insightGapText(lap.gapPct, locale()));
    }
    QWidget::changeEvent(event);
}

QString InsightExactValueRow::shownTime() const {
    return time->text();
}

QString InsightExactValueRow::shownGap() const {
    return gap->text();
}

} // namespace kestrin
