/*
 * Builds the training and racing ranking cards from one comparison page, as a column of
 * self-painting rows per card. PerformanceRankingCards turns each page row that passes the name
 * filter into a RankingRow::Content. When a select handler is given, it also gives the row a
 * NameButton that covers the name. RankingRow works out its height for a width from figures cached
 * in setContent and paints rank, name, measures, bar, lines and divider in the same order it
 * counts them. The fonts and metrics live in one static shared by all rows. replace lets a newer
 * page of the same athletes update the rows it already has.
 */
#include "insights/RankingCards.h"

#include "client/Text.h"
#include "design/Decorative.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/NameButton.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "insights/RankingColumns.h"
#include "insights/model/PerformanceScope.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// Bar thickness, used both when setContent counts a row's height and when paintEvent draws the
// bar, so the two stay in step.
constexpr int rankingBarHeight = 5;
// Smallest visible fill for any positive value: with a 300 px track, value 0.5 and maximum 100,
// the share gives 1.5 px, raised to 3.
constexpr qreal rankingLeastFill = 3;
constexpr int rankingTitleSymbol = 18;

// A wrapped note whose height for a width is worked out once: a layout pass asks many times,
// and a label lays its text out anew for every question.
class RankingNote : public QLabel {
public:
    explicit RankingNote(const QString& text) : QLabel(text) {}
    // The cache is keyed by both the width and the text, so a setText needs no separate reset.
    int heightForWidth(int width) const override {
        if (width != noteWidth || text() != noteText) {
            noteWidth = width;
            noteText = text();
            noteHeight = QLabel::heightForWidth(width);
        }
        return noteHeight;
    }

private:
    mutable int noteWidth = -1;
    mutable QString noteText;
    mutable int noteHeight = 0;
};

// Wrapped caption note whose accessible name is its own text, so a screen reader reads the same
// words that are shown.
QLabel* rankingLine(const QString& text, TextRole role = TextRole::caption) {
    auto* label = styled(new RankingNote(text), role);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

QWidget* rankingTitle(const QString& symbol, const QString& text) {
    auto* title = new QWidget;
    auto* layout = new QHBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Metrics::captionSpacing);
    auto* icon = new QLabel;
    icon->setPixmap(
        SymbolIcon::pixmap(symbol, Palette::ink, rankingTitleSymbol, title->devicePixelRatioF()));
    hideFromAccessibility(icon); // the title says it
    layout->addWidget(icon);
    layout->addWidget(textLabel(text, TextRole::dialogTitle), 1);
    return title;
}

// Returns null below two groups, so buildCard adds nothing; with two or more, rankLabel also
// prefixes each rank with its group.
QWidget* rankingGroupNotice(qint64 groups) {
    if (groups < 2)
        return nullptr;
    auto* notice = rankingLine(L("Separate comparison groups: ranks restart in each group."));
    QFont font = notice->font();
    font.setWeight(QFont::Medium);
    notice->setFont(font);
    notice->setObjectName(QStringLiteral("ranking-groups"));
    return notice;
}

QString rankingCount(qint64 value) {
    return QString::number(value);
}

} // namespace

// Zero for a value that is not positive (NaN included, as it fails value > 0) or for an empty
// track. A maximum below 1 counts as 1. Track 200, value 4, maximum 8 gives share 0.5, so 100;
// value 12 with maximum 8 caps at the full 200. A 2 px track with a tiny value is raised to 3 and
// then cut back to 2, so the fill never passes the track.
qreal RankingBar::fillWidth(qreal track, double value, double maximum) {
    if (!(value > 0) || track <= 0)
        return 0;
    const double share = std::min(value / std::max(maximum, 1.0), 1.0);
    return std::min(track, std::max(track * share, rankingLeastFill));
}

// The pale track is always drawn, and the darker fill from its left edge only when fillWidth is
// positive. A radius of half the height rounds both ends. save and restore hand the caller's
// painter back unchanged.
void RankingBar::paint(QPainter& painter, const QRectF& track, double value, double maximum) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = track.height() / 2;
    painter.setBrush(Palette::alpha(Palette::purple, 0.12));
    painter.drawRoundedRect(track, radius, radius);
    const qreal fill = fillWidth(track.width(), value, maximum);
    if (fill > 0) {
        painter.setBrush(Palette::alpha(Palette::purple, 0.70));
        painter.drawRoundedRect(QRectF(track.left(), track.top(), fill, track.height()), radius,
                                radius);
    }
    painter.restore();
}

namespace {

// The fonts of a row and their metrics, made once: a page lays out many rows, many times.
struct RankingRowFonts {
    QFont rank = Fonts::system(Fonts::sizeOf(Fonts::TextStyle::Caption), QFont::Normal,
                               Fonts::Design::Monospaced);
    QFont name = TextRoles::font(TextRole::heading);
    QFont label = TextRoles::font(TextRole::caption);
    QFont value = TextRoles::font(TextRole::dialogTitle);
    QFont below = TextRoles::font(TextRole::message);
    // Declared after the fonts, since members initialise in declaration order and each metrics
    // object is built from the font above it.
    QFontMetrics rankMetrics{rank};
    QFontMetrics nameMetrics{name};
    QFontMetrics labelMetrics{label};
    QFontMetrics valueMetrics{value};
    QFontMetrics belowMetrics{below};
};

// A function-local static: built on the first call, when a row is first measured or painted, and
// shared after that.
const RankingRowFonts& rankingFonts() {
    static const RankingRowFonts fonts;
    return fonts;
}

QFont rankingRankFont() {
    return rankingFonts().rank;
}

struct RankingMeasureSize {
    int width = 0;
    int height = 0;
};

// Width is the widest of label, value and the optional below text. Height stacks them with
// labelSpacing between, e.g. a 14 px label, 2 px spacing and a 20 px value give 36, and a 16 px
// below line adds 18 more.
RankingMeasureSize rankingMeasureSize(const RankingRow::Measure& measure) {
    const QFontMetrics& label = rankingFonts().labelMetrics;
    const QFontMetrics& value = rankingFonts().valueMetrics;
    const QFontMetrics& below = rankingFonts().belowMetrics;
    RankingMeasureSize size;
    size.width =
        std::max(label.horizontalAdvance(measure.label), value.horizontalAdvance(measure.value));
    size.height = label.height() + Metrics::labelSpacing + value.height();
    if (!measure.below.isEmpty()) {
        size.width = std::max(size.width, below.horizontalAdvance(measure.below));
        size.height += Metrics::labelSpacing + below.height();
    }
    return size;
}

// Leading and trailing sit side by side, so the band is as tall as the taller of the two.
int rankingMeasuresHeight(const RankingRow::Content& content) {
    int height = rankingMeasureSize(content.trailing).height;
    if (content.leading)
        height = std::max(height, rankingMeasureSize(*content.leading).height);
    return height;
}

// y is the top of the measure; each drawText takes a baseline, so every step adds the previous
// line's descent, the spacing and the next ascent. This matches the height() sums in
// rankingMeasureSize.
void rankingPaintMeasure(QPainter& painter, const RankingRow::Measure& measure, int x, int y) {
    const QFont& labelFont = rankingFonts().label;
    const QFont& valueFont = rankingFonts().value;
    const QFont& belowFont = rankingFonts().below;
    painter.setFont(labelFont);
    painter.setPen(TextRoles::colour(TextRole::caption));
    y += rankingFonts().labelMetrics.ascent();
    painter.drawText(x, y, measure.label);
    y += rankingFonts().labelMetrics.descent() + Metrics::labelSpacing +
         rankingFonts().valueMetrics.ascent();
    painter.setFont(valueFont);
    painter.setPen(TextRoles::colour(TextRole::dialogTitle));
    painter.drawText(x, y, measure.value);
    if (!measure.below.isEmpty()) {
        y += rankingFonts().valueMetrics.descent() + Metrics::labelSpacing +
             rankingFonts().belowMetrics.ascent();
        painter.setFont(belowFont);
        painter.setPen(TextRoles::colour(TextRole::message));
        painter.drawText(x, y, measure.below);
    }
}

} // namespace

// With heightForWidth set in the policy, layouts ask the row for its height at each width. A given
// button is made a child of the row and placed over the name area, and the row then leaves the
// name unpainted.
RankingRow::RankingRow(Content content, NameButton* nameButton, QWidget* parent)
    : QWidget(parent), button(nameButton) {
    setObjectName(QStringLiteral("ranking-row"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (button)
        button->setParent(this);
    setContent(std::move(content));
}

// Equal content returns at once, so a page that repeats a row costs no repaint or layout.
void RankingRow::setContent(Content content) {
    if (content == shown)
        return;
    // Height for the current width under the old content, kept to decide below whether the layout
    // must be asked again.
    const int before = heightForWidth(width());
    shown = std::move(content);
    // What the height needs beside the name's wrapping, worked out once for this content.
    const auto& fonts = rankingFonts();
    // Rank column width including its gap; zero when there is no rank, so the name starts at the
    // left edge.
    rankAdvance =
        shown.rank ? fonts.rankMetrics.horizontalAdvance(*shown.rank) + Metrics::rowSpacing : 0;
    nameAdvance = fonts.nameMetrics.horizontalAdvance(shown.name);
    // Everything under the name band: spacing, measures, optional bar, one line height plus
    // spacing per line, then spacing and the 1 px divider.
    bodyHeight = Metrics::rowSpacing + rankingMeasuresHeight(shown);
    if (shown.bar)
        bodyHeight += Metrics::rowSpacing + rankingBarHeight;
    bodyHeight += int(shown.lines.size()) * (Metrics::rowSpacing + fonts.labelMetrics.height());
    bodyHeight += Metrics::rowSpacing + 1; // the divider
    // Drops the one-entry height cache so the next heightForWidth uses the new advances.
    cachedWidth = -1;
    if (button) {
        button->setName(shown.name);
        // The new name may wrap differently, so the button follows the new name rectangle.
        button->setGeometry(nameRect(width()));
    }
    // Most pages change figures, not the lines a row has: no new layout for those.
    if (heightForWidth(width()) != before)
        updateGeometry();
    update();
    setAccessibleName(shown.name);
    // The accessible description gives rank, each measure as label and value, its below text and
    // the lines, joined by commas, so it carries what the row paints.
    QStringList spoken;
    if (shown.rank)
        spoken.append(*shown.rank);
    for (const auto& measure : {shown.leading, std::optional(shown.trailing)}) {
        if (measure) {
            spoken.append(measure->label + u' ' + measure->value);
            if (!measure->below.isEmpty())
                spoken.append(measure->below);
        }
    }
    spoken.append(shown.lines);
    setAccessibleDescription(spoken.join(QStringLiteral(", ")));
}

int RankingRow::rankWidth() const {
    return rankAdvance;
}

// available is kept at least 1 so a row narrower than its rank column still gets a valid box. A
// name too wide for one line is measured wrapped in a very tall box and never gets less than one
// line's height.
QRect RankingRow::nameRect(int width) const {
    const int left = rankWidth();
    const int available = std::max(width - left, 1);
    const QFontMetrics& metrics = rankingFonts().nameMetrics;
    // Most names fit on one line, which needs no wrapped layout to know.
    if (nameAdvance <= available)
        return {left, 0, available, metrics.height()};
    const QRect bounds = metrics.boundingRect(QRect(0, 0, available, 100000),
                                              Qt::AlignLeft | Qt::TextWordWrap, shown.name);
    return {left, 0, available, std::max(bounds.height(), metrics.height())};
}

// One-entry cache by width. The height is the taller of the name block and the rank line, plus the
// precomputed bodyHeight.
int RankingRow::heightForWidth(int width) const {
    if (width == cachedWidth)
        return cachedHeight;
    cachedWidth = width;
    cachedHeight =
        std::max(nameRect(width).height(), rankingFonts().rankMetrics.height()) + bodyHeight;
    return cachedHeight;
}

// Preferred 360 px and minimum 220 px widths, each with the height that width needs.
QSize RankingRow::sizeHint() const {
    return {360, heightForWidth(360)};
}

QSize RankingRow::minimumSizeHint() const {
    return {220, heightForWidth(220)};
}

// The name's wrapping depends on the width, so the button is moved to the new name rectangle on
// every resize.
void RankingRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (button)
        button->setGeometry(nameRect(width()));
}

// Painting follows the order that setContent counts: name band, spacing, measures, bar, lines,
// divider.
void RankingRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int w = width();
    const QRect name = nameRect(w);
    if (shown.rank) {
        painter.setFont(rankingRankFont());
        painter.setPen(TextRoles::colour(TextRole::caption));
        // On the name's first baseline.
        const int baseline = rankingFonts().nameMetrics.ascent();
        painter.drawText(0, baseline, *shown.rank);
    }
    // With a button, the button shows the name; painting it as well would show it twice.
    if (!button) {
        painter.setFont(rankingFonts().name);
        painter.setPen(TextRoles::colour(TextRole::heading));
        painter.drawText(name, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown.name);
    }
    // Same first term as heightForWidth, so painted positions match the height the row asked for.
    int y = std::max(name.height(), rankingFonts().rankMetrics.height()) + Metrics::rowSpacing;

    if (shown.leading)
        rankingPaintMeasure(painter, *shown.leading, 0, y);
    const auto trailing = rankingMeasureSize(shown.trailing);
    // The trailing measure is right-aligned, but never closer to the leading one than the least
    // gap. With w 300 and trailing width 90, x is 210. If a leading width of 220 gives a least of
    // 240, x becomes 240 and the text may run past the edge.
    int trailingX = std::max(0, w - trailing.width);
    if (shown.leading) {
        // The measures' spacing on both sides of a flexible gap of at least 4 pt.
        const int least = rankingMeasureSize(*shown.leading).width + 2 * Metrics::tileSpacing +
                          Metrics::lineSpacing;
        trailingX = std::max(trailingX, least);
    }
    rankingPaintMeasure(painter, shown.trailing, trailingX, y);
    y += rankingMeasuresHeight(shown) + Metrics::rowSpacing;

    if (shown.bar) {
        RankingBar::paint(painter, QRectF(0, y, w, rankingBarHeight), shown.bar->first,
                          shown.bar->second);
        y += rankingBarHeight + Metrics::rowSpacing;
    }
    const QFont& lineFont = rankingFonts().label;
    const QFontMetrics& line = rankingFonts().labelMetrics;
    painter.setFont(lineFont);
    painter.setPen(TextRoles::colour(TextRole::caption));
    for (const QString& text : shown.lines) {
        // Lines are elided to one line at the row's width, as bodyHeight counts each as a single
        // line.
        painter.drawText(0, y + line.ascent(), line.elidedText(text, Qt::ElideRight, w));
        y += line.height() + Metrics::rowSpacing;
    }
    // Under the last line, also when a host's layout gave the row less than it asked for.
    painter.fillRect(QRectF(0, y, w, 1), Palette::alpha(Palette::ink, 0.14));
}

// The page is kept for replace's comparisons, and the averages wording is fixed here from its
// mode. Both cards are built before either is added to the columns widget.
PerformanceRankingCards::PerformanceRankingCards(PerformanceComparison result, QString query,
                                                 std::function<void(const QString&)> onSelect,
                                                 QWidget* parent)
    : QWidget(parent), page(std::move(result)), filter(std::move(query)),
      select(std::move(onSelect)), averages(averagesWording(page)) {
    setObjectName(QStringLiteral("ranking-cards"));
    auto* columns = new PerformanceColumns(this);
    training = buildTraining();
    racing = buildRacing();
    columns->addWidget(training);
    columns->addWidget(racing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Averages wording is chosen when the mode is exactly "averages"; any other mode gets the ranked
// wording with ranks and training bars.
bool PerformanceRankingCards::averagesWording(const PerformanceComparison& result) {
    return result.mode == u"averages";
}

// An empty or blank query matches every name; otherwise the trimmed query must occur in the name
// under text::containsFolded.
bool PerformanceRankingCards::nameMatches(const QString& name, const QString& query) {
    const QString wanted = query.trimmed();
    return wanted.isEmpty() || text::containsFolded(name, wanted);
}

// A dash without a rank; rank 3 in group "B" gives "B · #3", and without a group just "#3".
QString PerformanceRankingCards::rankLabel(std::optional<qint64> rank,
                                           const std::optional<QString>& group) {
    if (!rank)
        return QStringLiteral("—");
    const QString number = u'#' + QString::number(*rank);
    return group ? *group + QStringLiteral(" · ") + number : number;
}

// Delegates to the columns layout, so the cards' height follows their rows' wrapping at that
// width.
int PerformanceRankingCards::heightForWidth(int width) const {
    return layout()->heightForWidth(width);
}

// Without a handler this returns null and the row paints the name itself. The lambda holds the
// athlete's id by value and calls the cards' own select.
NameButton* PerformanceRankingCards::nameButton(const QString& name, const QString& id) {
    if (!select)
        return nullptr;
    // The whole name, wrapped at the row's width.
    auto* button = new NameButton(name);
    button->setObjectName(QStringLiteral("ranking-name"));
    button->setWrapped(true);
    connect(button, &QAbstractButton::clicked, this, [this, id] { select(id); });
    return button;
}

// Each row is appended to rows, the list replace later walks by index. When no content passed the
// filter, a message takes the rows' place. The notes and a stretch follow.
QWidget* PerformanceRankingCards::buildCard(const RankingCardWords& words, qint64 groups,
                                            const QList<RankingRow::Content>& contents,
                                            QList<RankingRow*>& rows) {
    auto* card = new QWidget;
    card->setObjectName(words.objectName);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Metrics::formSpacing);
    layout->addWidget(rankingTitle(words.symbol, words.title));
    layout->addWidget(rankingLine(words.caption));
    if (auto* notice = rankingGroupNotice(groups))
        layout->addWidget(notice);
    for (const auto& content : contents) {
        auto* widget = new RankingRow(content, nameButton(content.name, content.athleteId));
        rows.append(widget);
        layout->addWidget(widget);
    }
    if (contents.isEmpty()) {
        auto* none = rankingLine(L("No athletes match these filters."));
        none->setObjectName(QStringLiteral("ranking-empty"));
        layout->addWidget(none);
    }
    for (const QString& note : words.notes)
        layout->addWidget(rankingLine(note));
    layout->addStretch(1);
    return card;
}

QWidget* PerformanceRankingCards::buildTraining() {
    RankingCardWords words;
    words.objectName = QStringLiteral("ranking-training");
    words.symbol = QStringLiteral("timer");
    words.title = L("Training performance");
    words.caption = averages
                        ? L("Average gap in seconds and percent to the fastest recorded lap in "
                            "each session. Sessions have equal weight; unmatched sessions use "
                            "the athlete’s own fastest lap.")
                        : L("Average time gap from the fastest lap in each shared session and "
                            "course. Lower is better; every session counts equally.");
    words.notes = {L("Consistency is the average within-session standard deviation, using at "
                     "least two valid laps per session. Smaller values mean steadier lap times. "
                     "DNF, DNS and invalid times are excluded.")};
    return buildCard(words, page.training.groups, trainingContents(page), trainingRows);
}

QWidget* PerformanceRankingCards::buildRacing() {
    RankingCardWords words;
    words.objectName = QStringLiteral("ranking-racing");
    words.symbol = QStringLiteral("flag.checkered");
    words.title = L("Race performance");
    words.caption = averages ? L("Each classified finish has equal weight. Opponents, field sizes "
                                 "and categories may differ; these averages are descriptive, not a "
                                 "head-to-head ranking.")
                             : L("Average share of team opponents ahead in the same official race. "
                                 "Lower is better; tied places count as half.");
    if (averages)
        words.notes = {L("DNF, DNS, DSQ, NC and invalid placings are excluded from the average and "
                         "shown as unclassified starts. Missing results are not zero."),
                       L("Season averages summarize available records, not predicted ability. "
                         "Training benchmarks include only recorded laps in your authorized team "
                         "scope. Compare sample sizes and data coverage.")};
    else
        words.notes = {L("Only shared races with classified finishes are ranked. Different "
                         "competitions, categories and disciplines are never directly matched. "
                         "Missing results are not zero."),
                       L("Compare rankings only within connected groups; differing opponents and "
                         "sample sizes can affect the season comparison.")};
    return buildCard(words, page.racing.groups, racingContents(page), racingRows);
}

QList<RankingRow::Content>
PerformanceRankingCards::trainingContents(const PerformanceComparison& result) const {
    // The maximum comes from the whole page, before the name filter in the loop below.
    const double maximum = trainingMaximum(result);
    QList<RankingRow::Content> contents;
    for (const auto& row : result.training.rows) {
        if (nameMatches(row.name, filter))
            contents.append(trainingContent(row, maximum, result.training.groups));
    }
    return contents;
}

QList<RankingRow::Content>
PerformanceRankingCards::racingContents(const PerformanceComparison& result) const {
    QList<RankingRow::Content> contents;
    for (const auto& row : result.racing.rows) {
        if (nameMatches(row.name, filter))
            contents.append(racingContent(row, result.racing.groups));
    }
    return contents;
}

// Largest finite meanGapPct, starting from the first found so that negative gaps count too. Gaps
// 1.2, NaN and 3.4 give 3.4; with none, the result is 1. fillWidth later treats any maximum below
// 1 as 1.
double PerformanceRankingCards::trainingMaximum(const PerformanceComparison& result) {
    // The bars share one scale over the whole page, so the filter leaves their lengths alone.
    double maximum = 0;
    bool anyGap = false;
    for (const auto& row : result.training.rows) {
        if (row.meanGapPct && std::isfinite(*row.meanGapPct)) {
            maximum = anyGap ? std::max(maximum, *row.meanGapPct) : *row.meanGapPct;
            anyGap = true;
        }
    }
    return anyGap ? maximum : 1;
}

RankingRow::Content
PerformanceRankingCards::trainingContent(const PerformanceComparison::TrainingRow& row,
                                         double maximum, qint64 groups) const {
    RankingRow::Content content;
    // Ranks only with ranked wording; the group id joins the rank only when the page has two or
    // more groups.
    if (!averages)
        content.rank = rankLabel(row.rank, groups >= 2 ? row.groupId : std::nullopt);
    content.athleteId = row.athleteId;
    content.name = row.name;
    // Gap percent to two decimals; with averages wording the gap in seconds goes beneath it.
    content.leading = RankingRow::Measure{
        L("Average gap"),
        performanceNumber(row.meanGapPct, QStringLiteral("%"), 2, interfaceLocale()),
        averages ? performanceNumber(row.meanGapSeconds, QStringLiteral(" s"), 2, interfaceLocale())
                 : QString()};
    content.trailing = {L("Lap consistency"),
                        row.consistencySeconds
                            ? QStringLiteral("±") + performanceNumber(row.consistencySeconds,
                                                                      QStringLiteral(" s"), 2,
                                                                      interfaceLocale())
                            : QStringLiteral("—"),
                        {}};
    // The training bar appears only with ranked wording and a gap, scaled to the page's largest
    // gap.
    if (!averages && row.meanGapPct)
        content.bar = std::pair(*row.meanGapPct, maximum);
    content.lines.append((averages ? L("Sessions") : L("Shared sessions")) + u' ' +
                         rankingCount(row.comparableSessions) + QStringLiteral(" · ") +
                         L("Valid laps") + u' ' + rankingCount(row.validLaps));
    if (row.consistencyPct) {
        content.lines.append(
            performanceNumber(row.consistencyPct, QStringLiteral("%"), 2, interfaceLocale()) +
            QStringLiteral(" · ") + L("Within-session variation") + QStringLiteral(" · ") +
            rankingCount(row.consistencySessions) + u' ' +
            countNoun(row.consistencySessions, LKey("Session"), LKey("Sessions")));
    }
    if (row.excludedLaps >= 1)
        content.lines.append(L("Excluded laps") + QStringLiteral(": ") +
                             rankingCount(row.excludedLaps));
    // A row without a gap gets a line that says why it has no figure or bar.
    if (!row.meanGapPct) {
        content.lines.append(averages ? L("No valid training sessions")
                                      : L("No comparable shared session"));
    }
    return content;
}

RankingRow::Content
PerformanceRankingCards::racingContent(const PerformanceComparison::RacingRow& row,
                                       qint64 groups) const {
    RankingRow::Content content;
    if (!averages)
        content.rank = rankLabel(row.rank, groups >= 2 ? row.groupId : std::nullopt);
    content.athleteId = row.athleteId;
    content.name = row.name;
    // Averages rows carry only the trailing placing measure.
    if (!averages) {
        content.leading = RankingRow::Measure{
            L("Opponents ahead"),
            performanceNumber(row.meanPeerLossPct, QStringLiteral("%"), 1, interfaceLocale()),
            {}};
    }
    content.trailing = {L("Average placing"),
                        performanceNumber(row.averagePlace, QString(), 1, interfaceLocale()),
                        {}};
    // A percent, so the scale is fixed at 100. Unlike training, this bar is drawn in both wordings
    // whenever the value exists.
    if (row.meanPeerLossPct)
        content.bar = std::pair(*row.meanPeerLossPct, 100.0);
    content.lines.append((averages ? L("Races") : L("Shared races")) + u' ' +
                         rankingCount(row.sharedRaces) + QStringLiteral(" · ") +
                         L("Classified races") + u' ' + rankingCount(row.classifiedRaces));
    if (row.unclassifiedRaces >= 1)
        content.lines.append(L("Unclassified starts") + QStringLiteral(": ") +
                             rankingCount(row.unclassifiedRaces));
    // Averages wording explains a missing placing, ranked wording a missing opponents-ahead share.
    if (averages && !row.averagePlace)
        content.lines.append(L("No classified race results"));
    else if (!averages && !row.meanPeerLossPct)
        content.lines.append(L("No comparable shared race"));
    return content;
}

// Refuses a page whose wording differs, or whose card crosses the two-group line, as those change
// the rank format and the group notice. It also refuses one whose filtered athletes differ. On
// false nothing has changed and the caller builds new cards.
bool PerformanceRankingCards::replace(const PerformanceComparison& next) {
    if (averagesWording(next) != averages ||
        (next.training.groups >= 2) != (page.training.groups >= 2) ||
        (next.racing.groups >= 2) != (page.racing.groups >= 2))
        return false;
    const auto training = trainingContents(next);
    const auto racing = racingContents(next);
    // The same athletes in the same order in both cards, or the cards are built anew.
    const auto sameAthletes = [](const QList<RankingRow::Content>& contents,
                                 const QList<RankingRow*>& rows) {
        // The four-iterator std::equal also requires equal lengths, so an athlete added or dropped
        // by the new page fails the match.
        return std::equal(contents.cbegin(), contents.cend(), rows.cbegin(), rows.cend(),
                          [](const RankingRow::Content& content, const RankingRow* row) {
                              return content.athleteId == row->athleteId();
                          });
    };
    if (!sameAthletes(training, trainingRows) || !sameAthletes(racing, racingRows))
        return false;
    // Assigned only after both checks pass, so a refused page leaves the cards and their rows as
    // they were.
    page = next;
    for (qsizetype i = 0; i < training.size(); ++i)
        trainingRows[i]->setContent(training[i]);
    for (qsizetype i = 0; i < racing.size(); ++i)
        racingRows[i]->setContent(racing[i]);
    return true;
}

} // namespace kestrin
