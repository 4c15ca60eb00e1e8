/*
 * Draws one discipline's published points lists as a trend chart, with a count header, a notice
 * when there are no lists, a placeholder when nothing can be plotted, an axis note, counts of
 * unpublished and undated lists, and a detail card for the selected list. render rebuilds
 * everything that follows from the data, then calls renderSelection and retranslate.
 * renderSelection touches only the selected point, the rule, the card, the picker and the chart's
 * accessible description. Pointer hover goes through indexAt into setHover, while clicks and card
 * choices go through pin, and both redraw only the selection. The selection is worked out again
 * from the hovered index, the pinned id and the current lists on every use, so a pin outlasts
 * setData while a list with that id remains.
 */
#include "federation/FISPointsTrendChart.h"

#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "client/TextKey.h"
#include "design/ChoicePicker.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/chart/ChartDetailCard.h"
#include "design/chart/ChartSelection.h"
#include "design/chart/ChartStyle.h"
#include "design/chart/TrendChartView.h"
#include "federation/model/FederationRules.h"
#include "state/AppLanguage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

// Fixed height of the plot view; the empty notice has its own minimum, emptyHeight, because the
// two never show together.
constexpr int chartHeight = 180;
constexpr int emptyHeight = 150;
// One day in milliseconds, used to widen a date axis whose earliest and latest dates coincide.
constexpr qint64 dayMs = 86'400'000;

// These keys are kept as constants because, besides being widget text, they are passed through L()
// where strings are composed by hand: the accessible name and description and the link's name.
const char* const trendTitle = LKey("FIS points trend");
const char* const validityStart = LKey("Validity start");
const char* const publishedList = LKey("Published list");
const char* const fisPoints = LKey("FIS points");
const char* const officialList = LKey("Official list ↗");
const char* const officialListOf = LKey("Official list: %1");

// The soft panel that stands in for a chart with nothing to draw.
class Placeholder : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Only the rounded card-coloured panel is painted; the message is drawn by the placeholderText
    // label laid out inside it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), Metrics::tileRadius, Metrics::tileRadius);
        painter.fillPath(shape, chart::cardFill());
    }
};

// One entry of the count row: its title and the count.
QWidget* countEntry(const QString& title, QLabel** count, QWidget* parent) {
    // The count label is handed back through the out parameter, so render can set the number while
    // the returned entry is shown or hidden as a whole.
    auto* entry = new QWidget(parent);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::lineSpacing);
    row->addWidget(styled(new LText(title, entry), TextRole::caption));
    *count = styled(new QLabel(entry), TextRole::caption);
    row->addWidget(*count);
    return entry;
}

} // namespace

// Every child widget is created here before the final render(), which then only sets texts and
// toggles visibility; the language signal is connected so a switch reruns retranslate.
FISPointsTrendChart::FISPointsTrendChart(FISPointsTrendData data, QString discipline,
                                         QWidget* parent)
    : QWidget(parent), trend(std::move(data)), code(std::move(discipline)) {
    setObjectName(QStringLiteral("fis-points-trend"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Shown instead of the whole content column when there are no observations; render toggles the
    // two as a pair.
    emptyNotice = styled(new LText("No points lists returned.", this), TextRole::secondary);
    emptyNotice->setAlignment(Qt::AlignCenter);
    emptyNotice->setMinimumHeight(emptyHeight);
    outer->addWidget(emptyNotice);

    content = new QWidget(this);
    outer->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::controlSpacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(Metrics::captionSpacing);
    header->addWidget(styled(new LText(trendTitle, content), TextRole::heading), 0,
                      Qt::AlignBaseline);
    header->addStretch(1);
    header->addWidget(styled(new LText("Published values", content), TextRole::caption), 0,
                      Qt::AlignBaseline);
    countLabel = styled(new QLabel(content), TextRole::message);
    countLabel->setObjectName(QStringLiteral("fis-points-published-count"));
    header->addWidget(countLabel, 0, Qt::AlignBaseline);
    column->addLayout(header);

    view = new chart::TrendChartView(content);
    view->setObjectName(QStringLiteral("fis-points-trend-chart"));
    view->setFixedHeight(chartHeight);
    column->addWidget(view);
    // Hover maps the pointer to the nearest observation; setHover returns early on the same index,
    // so moving within one point's reach does not redraw.
    connect(view, &chart::TrendChartView::hovered, this,
            [this](QPointF location) { setHover(indexAt(location)); });
    connect(view, &chart::TrendChartView::hoverEnded, this, [this] { setHover(std::nullopt); });
    // A click pins by list id, not index, so the pin still finds its list after setData brings a
    // reordered or longer list.
    connect(view, &chart::TrendChartView::clicked, this, [this](QPointF location) {
        if (const auto index = indexAt(location))
            pin(trend.observations.at(*index).id);
    });

    placeholder = new Placeholder(content);
    placeholder->setMinimumHeight(chart::placeholderHeight);
    auto* placeholderLayout = new QVBoxLayout(placeholder);
    placeholderText = styled(new LText({}, placeholder), TextRole::secondary);
    placeholderText->setAlignment(Qt::AlignCenter);
    placeholderText->setWordWrap(true);
    placeholderLayout->addWidget(placeholderText);
    column->addWidget(placeholder);

    axisNote = styled(new LText({}, content), TextRole::caption);
    axisNote->setWordWrap(true);
    column->addWidget(axisNote);

    countRow = new QWidget(content);
    auto* counts = new QHBoxLayout(countRow);
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setSpacing(Metrics::groupSpacing);
    missingEntry = countEntry(LKey("Unpublished values"), &missingCount, countRow);
    undatedEntry = countEntry(LKey("Undated lists"), &undatedCount, countRow);
    counts->addWidget(missingEntry);
    counts->addWidget(undatedEntry);
    counts->addStretch(1);
    column->addWidget(countRow);

    // Choosing in the card's picker clears the hover first; otherwise the list under the pointer
    // would still be the one shown.
    card = new chart::ChartDetailCard(LKey("Selected list"), QString::fromUtf8(publishedList),
                                      content);
    card->setObjectName(QStringLiteral("fis-points-selected-details"));
    card->picker()->setObjectName(QStringLiteral("fis-points-selection"));
    card->link()->setObjectName(QStringLiteral("fis-points-official-list"));
    connect(card, &chart::ChartDetailCard::chosen, this, [this](const QString& id) {
        hovered.reset();
        pin(id);
    });
    column->addWidget(card);

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &FISPointsTrendChart::retranslate);
    render();
}

void FISPointsTrendChart::setData(FISPointsTrendData data) {
    trend = std::move(data);
    render();
}

// The pinned id is looked up in the current observations on each call; an id no longer present
// leaves pinned empty, and chart::selectedIndex picks from the count, the hover and the pin.
std::optional<FISPointsObservation> FISPointsTrendChart::selected() const {
    std::optional<int> pinned;
    if (pinnedID) {
        const auto& all = trend.observations;
        const auto found = std::find_if(all.cbegin(), all.cend(),
                                        [this](const auto& o) { return o.id == *pinnedID; });
        if (found != all.cend())
            pinned = int(found - all.cbegin());
    }
    const auto index = chart::selectedIndex(int(trend.observations.size()), hovered, pinned);
    if (!index)
        return std::nullopt;
    return trend.observations.at(*index);
}

// Only the horizontal value of the location is used: on a date axis it is turned back into a date,
// otherwise it is a list position, and nearestIndex finds the closest observation.
std::optional<int> FISPointsTrendChart::indexAt(const QPointF& plotLocation) const {
    if (trend.observations.isEmpty() || trend.plotted().isEmpty())
        return std::nullopt;
    const double x = view->valueAt(plotLocation).x();
    if (trend.usesDates)
        return trend.nearestIndex(chart::dateAt(x));
    return trend.nearestIndex(x);
}

void FISPointsTrendChart::setHover(std::optional<int> index) {
    if (index == hovered)
        return;
    hovered = index;
    renderSelection();
}

void FISPointsTrendChart::pin(const QString& id) {
    pinnedID = id;
    renderSelection();
}

void FISPointsTrendChart::render() {
    const auto& observations = trend.observations;
    const bool empty = observations.isEmpty();
    emptyNotice->setVisible(empty);
    content->setVisible(!empty);
    if (empty)
        return;

    const auto plotted = trend.plotted();
    // The header reads valued/total; for example, 10 lists with 2 missing values show "8/10".
    const int withValue = int(observations.size()) - trend.missingValues();
    countLabel->setText(QString::number(withValue) + u'/' + QString::number(observations.size()));
    // The view and the placeholder swap: with observations but none plottable, the placeholder's
    // text says why for the axis in use.
    view->setVisible(!plotted.isEmpty());
    placeholder->setVisible(plotted.isEmpty());
    placeholderText->setValue(
        trend.usesDates ? LKey("No dated points for this discipline in this selection.")
                        : LKey("No published points for this discipline in this selection."));
    axisNote->setValue(
        trend.usesDates
            ? LKey("Validity start date. Undated reference lists remain available below.")
            : LKey("Official list order, oldest to newest. Spacing does not represent elapsed "
                   "time."));

    const int missing = trend.missingValues();
    const int undated = trend.undatedLists();
    // Unpublished values always count; undated lists are counted only on a date axis, where they
    // cannot be placed. The row hides when neither entry shows.
    missingEntry->setVisible(missing >= 1);
    missingCount->setText(QString::number(missing));
    undatedEntry->setVisible(trend.usesDates && undated > 0);
    undatedCount->setText(QString::number(undated));
    countRow->setVisible(missing > 0 || (trend.usesDates && undated > 0));

    if (!plotted.isEmpty()) {
        QList<QList<QPointF>> segments;
        QList<QPointF> marks;
        QList<double> values;
        // A new line starts whenever an observation's segment differs from the previous one, so
        // lines break between segments while every plotted point still gets a mark; segments 0, 0,
        // 1 give a two-point line and a one-point line.
        int segment = -1;
        for (const auto& o : plotted) {
            const QPointF mark(trend.usesDates ? chart::dateValue(*o.validFrom) : o.index,
                               *o.value);
            if (segments.isEmpty() || o.segment != segment)
                segments.append(QList<QPointF>{});
            segment = o.segment;
            segments.last().append(mark);
            marks.append(mark);
            values.append(*o.value);
        }
        view->setVerticalValues(values);
        // The date range covers every dated observation, including those without a value, so a
        // dated list without a value still lies inside the axis.
        if (trend.usesDates) {
            QDateTime earliest;
            QDateTime latest;
            for (const auto& o : observations) {
                if (!o.validFrom)
                    continue;
                if (!earliest.isValid() || *o.validFrom < earliest)
                    earliest = *o.validFrom;
                if (!latest.isValid() || *o.validFrom > latest)
                    latest = *o.validFrom;
            }
            // A single date would give a zero-width axis, so it is widened by one day on each
            // side.
            if (earliest == latest) {
                earliest = earliest.addMSecs(-dayMs);
                latest = latest.addMSecs(dayMs);
            }
            view->setHorizontalAxis(chart::dateValue(earliest), chart::dateValue(latest),
                                    chart::utcDateAxis(earliest, latest, locale()));
        } else {
            const int n = int(observations.size());
            // List positions run from 0 to n−1, and the axis adds half a slot on each side; 3
            // lists span −0.5 to 2.5, and 1 list spans −0.5 to 0.5.
            view->setHorizontalAxis(-0.5, std::max(n - 0.5, 0.5), chart::listOrderAxis(n));
        }
        view->setSegments(segments);
        view->setPoints(marks);
    }
    renderSelection();
    // Sets the accessible name and, when something is selected, runs the selection once more.
    retranslate();
}

void FISPointsTrendChart::renderSelection() {
    const auto chosen = selected();
    // With nothing selected the card keeps what it last showed.
    if (!chosen)
        return;
    // A point needs a value and, on a date axis, a date; the rule needs only a position. On the
    // list-order axis a list at index 4 without a value gets a rule at x = 4 and no point.
    const bool drawn = chosen->value && (!trend.usesDates || chosen->validFrom);
    const double x = trend.usesDates && chosen->validFrom ? chart::dateValue(*chosen->validFrom)
                                                          : double(chosen->index);
    view->setSelectedPoint(drawn ? std::optional<QPointF>(QPointF(x, *chosen->value))
                                 : std::nullopt);
    view->setRule(!trend.usesDates || chosen->validFrom ? std::optional<double>(x) : std::nullopt);

    card->setTitle(chosen->label);
    // A missing value shows as a dash beside the discipline code, and the note below explains the
    // dash.
    card->setValue(chosen->value ? pointsFigure(*chosen->value, interfaceLocale())
                                 : QStringLiteral("—"),
                   code);
    QList<chart::CardText> facts;
    // Validity reads "Valid from", the start date, and, only when an end date exists, a dash and
    // that date.
    if (chosen->validFrom) {
        facts.append({LKey("Valid from"), true, true});
        facts.append({chart::utcDateLabel(*chosen->validFrom, locale(), chart::YearDigits::full)});
        if (chosen->validTo) {
            facts.append({QStringLiteral("–")});
            facts.append(
                {chart::utcDateLabel(*chosen->validTo, locale(), chart::YearDigits::full)});
        }
    } else {
        facts.append({LKey("No validity date supplied."), true, true});
    }
    card->setDetails(facts);
    card->setLink(officialRaceURL(chosen->url), QString::fromUtf8(officialList));
    // Named for the list it opens.
    card->link()->setAccessibleName(L(QString::fromUtf8(officialListOf)).arg(chosen->label));
    // The picker follows the pin rather than the hover: it shows the pinned list while that list
    // is present, otherwise the newest one, the last in the list.
    QList<chart::CardChoice> rows;
    bool pinnedShown = false;
    for (const auto& o : trend.observations) {
        rows.append({o.id, o.label});
        pinnedShown = pinnedShown || (pinnedID && o.id == *pinnedID);
    }
    card->setChoices(rows, pinnedShown ? *pinnedID : trend.observations.last().id);
    card->setNote(chosen->value ? QString() : LKey("A dash means no published value, not zero."));

    // What a screen reader hears for the chart: its title and the selected list's values.
    const QString horizontal =
        trend.usesDates ? L(QString::fromUtf8(validityStart)) : L(QString::fromUtf8(publishedList));
    // On the list-order axis the position is read as 1-based, so index 0 is heard as "1".
    const QString where =
        trend.usesDates
            ? (chosen->validFrom
                   ? chart::utcDateLabel(*chosen->validFrom, locale(), chart::YearDigits::full)
                   : QStringLiteral("—"))
            : QString::number(chosen->index + 1);
    view->setAccessibleDescription(
        chosen->label + QStringLiteral(" \u00B7 ") + horizontal + QStringLiteral(": ") + where +
        QStringLiteral(", ") + L(QString::fromUtf8(fisPoints)) + QStringLiteral(": ") +
        (chosen->value ? pointsFigure(*chosen->value, interfaceLocale()) : QStringLiteral("—")));
}

// The accessible name joins the translated title with the discipline code; the selection is redone
// so the card's labels and formatted numbers follow the new language.
void FISPointsTrendChart::retranslate() {
    view->setAccessibleName(L(QString::fromUtf8(trendTitle)) + QStringLiteral(" \u00B7 ") + code);
    if (selected())
        renderSelection();
}

// With no observations, render would only toggle the notice, so it is skipped.
void FISPointsTrendChart::changeEvent(QEvent* event) {
    // Dates are written in the words of the locale.
    if (event->type() == QEvent::LocaleChange && !trend.observations.isEmpty())
        render();
    QWidget::changeEvent(event);
}

} // namespace kestrin
