#include "insights/RankingCards.h"

#include "design/Divider.h"
#include "design/Fonts.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "insights/RankingColumns.h"
#include "insights/model/PerformanceScope.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

constexpr int rankingCardSpacing = 18;
constexpr int rankingRowSpacing = 10;
constexpr int rankingMeasureSpacing = 14;
constexpr int rankingMeasureInnerSpacing = 5;
constexpr int rankingLeastGap = 4;
constexpr int rankingBarHeight = 5;
constexpr qreal rankingLeastFill = 3;
constexpr int rankingTitleSymbol = 18;
constexpr int rankingTitleSpacing = 8;

QLabel* rankingLine(const QString& text, TextRole role = TextRole::caption) {
    return textLabel(text, role);
}

QWidget* rankingTitle(const QString& symbol, const QString& text) {
    auto* title = new QWidget;
    auto* layout = new QHBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rankingTitleSpacing);
    auto* icon = new QLabel;
    icon->setPixmap(SymbolIcon::pixmap(symbol, Palette::ink, rankingTitleSymbol,
                                       title->devicePixelRatioF()));
    layout->addWidget(icon);
    layout->addWidget(textLabel(text, TextRole::dialogTitle), 1);
    return title;
}

// A label (translated by the caller) over its value, which is shown as it is.
QWidget* rankingMeasure(const QString& label, const QString& value) {
    auto* measure = new QWidget;
    auto* layout = new QVBoxLayout(measure);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rankingMeasureInnerSpacing);
    layout->addWidget(rankingLine(label));
    auto* shown = styled(new QLabel(value), TextRole::dialogTitle);
    shown->setObjectName(QStringLiteral("ranking-value"));
    shown->setAccessibleName(value);
    layout->addWidget(shown);
    return measure;
}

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

QString rankingCount(qint64 value) { return QString::number(value); }

} // namespace

RankingBar::RankingBar(double value, double maximum, QWidget* parent)
    : QWidget(parent), shownValue(value), shownMaximum(maximum) {
    setFixedHeight(rankingBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("ranking-bar"));
}

qreal RankingBar::fillWidth(qreal track, double value, double maximum) {
    if (!(value > 0) || track <= 0)
        return 0;
    const double share = std::min(value / std::max(maximum, 1.0), 1.0);
    return std::min(track, std::max(track * share, rankingLeastFill));
}

QSize RankingBar::sizeHint() const { return {120, rankingBarHeight}; }

void RankingBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.setBrush(Palette::alpha(Palette::purple, 0.12));
    painter.drawRoundedRect(track, radius, radius);
    const qreal fill = fillWidth(track.width(), shownValue, shownMaximum);
    if (fill > 0) {
        painter.setBrush(Palette::alpha(Palette::purple, 0.70));
        painter.drawRoundedRect(QRectF(track.left(), track.top(), fill, track.height()), radius,
                                radius);
    }
}

RankingNameButton::RankingNameButton(const QString& name, QWidget* parent)
    : QAbstractButton(parent) {
    setText(name);
    setAccessibleName(name);
    setFont(TextRoles::font(TextRole::heading));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setObjectName(QStringLiteral("ranking-name"));
}

int RankingNameButton::heightForWidth(int width) const {
    return fontMetrics()
        .boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text())
        .height();
}

QSize RankingNameButton::sizeHint() const {
    const QSize line = fontMetrics().size(Qt::TextSingleLine, text());
    return {line.width() + 2, line.height()};
}

QSize RankingNameButton::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 6, fontMetrics().height()};
}

void RankingNameButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor colour = TextRoles::colour(TextRole::heading);
    if (isDown())
        colour = Palette::alpha(colour, 0.7);
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QPen pen(Palette::alpha(Palette::purple, 0.8));
        pen.setWidthF(1);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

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

bool PerformanceRankingCards::averagesWording(const PerformanceComparison& result) {
    return result.mode == u"averages";
}

bool PerformanceRankingCards::nameMatches(const QString& name, const QString& query) {
    const QString wanted = query.trimmed();
    return wanted.isEmpty() || name.contains(wanted, Qt::CaseInsensitive);
}

QString PerformanceRankingCards::rankLabel(std::optional<qint64> rank,
                                           const std::optional<QString>& group) {
    if (!rank)
        return QStringLiteral("—");
    const QString number = u'#' + QString::number(*rank);
    return group ? *group + QStringLiteral(" · ") + number : number;
}

int PerformanceRankingCards::heightForWidth(int width) const {
    return layout()->heightForWidth(width);
}

QWidget* PerformanceRankingCards::athleteLine(const QString& name, const QString& id,
                                              std::optional<qint64> rank,
                                              const std::optional<QString>& group) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rankingRowSpacing);
    if (!averages) {
        auto* label = styled(new QLabel(rankLabel(rank, group)), TextRole::caption);
        label->setFont(Fonts::system(Fonts::sizeOf(Fonts::TextStyle::Caption), QFont::Normal,
                                     Fonts::Design::Monospaced));
        label->setObjectName(QStringLiteral("ranking-rank"));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setAccessibleName(label->text());
        layout->addWidget(label, 0, Qt::AlignTop);
    }
    if (select) {
        auto* button = new RankingNameButton(name);
        connect(button, &QAbstractButton::clicked, this, [this, id] { select(id); });
        layout->addWidget(button, 1, Qt::AlignTop);
    } else {
        auto* label = textLabel(name, TextRole::heading);
        label->setObjectName(QStringLiteral("ranking-name"));
        layout->addWidget(label, 1, Qt::AlignTop);
    }
    return line;
}

QWidget* PerformanceRankingCards::buildTraining() {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("ranking-training"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rankingCardSpacing);
    layout->addWidget(rankingTitle(QStringLiteral("timer"), L("Training performance")));
    layout->addWidget(rankingLine((averages ? L("Average gap in seconds and percent to the fastest recorded lap "
                                  "in each session. Sessions have equal weight; unmatched "
                                  "sessions use the athlete’s own fastest lap.") : L("Average time gap from the fastest lap in each shared session "
                                  "and course. Lower is better; every session counts equally."))));
    const qint64 groups = page.training.groups;
    if (auto* notice = rankingGroupNotice(groups))
        layout->addWidget(notice);

    // The bars share one scale over the whole page, so the filter leaves their lengths alone.
    double maximum = 0;
    bool anyGap = false;
    for (const auto& row : page.training.rows) {
        if (row.meanGapPct && std::isfinite(*row.meanGapPct)) {
            maximum = anyGap ? std::max(maximum, *row.meanGapPct) : *row.meanGapPct;
            anyGap = true;
        }
    }
    if (!anyGap)
        maximum = 1;
    int shown = 0;
    for (const auto& row : page.training.rows) {
        if (!nameMatches(row.name, filter))
            continue;
        layout->addWidget(trainingRow(row, maximum, groups));
        ++shown;
    }
    if (shown == 0) {
        auto* none = rankingLine(L("No athletes match these filters."));
        none->setObjectName(QStringLiteral("ranking-empty"));
        layout->addWidget(none);
    }
    layout->addWidget(rankingLine(L("Consistency is the average within-session standard deviation, using at least two valid "
        "laps per session. Smaller values mean steadier lap times. DNF, DNS and invalid times are "
        "excluded.")));
    layout->addStretch(1);
    return card;
}

QWidget* PerformanceRankingCards::trainingRow(const PerformanceComparison::TrainingRow& row,
                                              double maximum, qint64 groups) {
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("ranking-row"));
    widget->setAccessibleName(row.name);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rankingRowSpacing);
    layout->addWidget(
        athleteLine(row.name, row.athleteId, row.rank, groups >= 2 ? row.groupId : std::nullopt));

    auto* measures = new QHBoxLayout;
    measures->setSpacing(rankingMeasureSpacing);
    auto* gap = new QVBoxLayout;
    gap->setSpacing(rankingMeasureInnerSpacing);
    gap->addWidget(
        rankingMeasure(L("Average gap"), performanceNumber(row.meanGapPct, QStringLiteral("%"), 2)));
    if (averages) {
        auto* seconds = rankingLine(performanceNumber(row.meanGapSeconds, QStringLiteral(" s"), 2),
                                    TextRole::message);
        seconds->setObjectName(QStringLiteral("ranking-seconds"));
        gap->addWidget(seconds);
    }
    measures->addLayout(gap);
    measures->addSpacing(rankingLeastGap);
    measures->addStretch(1);
    const QString consistency =
        row.consistencySeconds
            ? QStringLiteral("±") + performanceNumber(row.consistencySeconds, QStringLiteral(" s"), 2)
            : QStringLiteral("—");
    measures->addWidget(rankingMeasure(L("Lap consistency"), consistency), 0,
                        Qt::AlignTop);
    layout->addLayout(measures);

    if (!averages && row.meanGapPct)
        layout->addWidget(new RankingBar(*row.meanGapPct, maximum));
    layout->addWidget(rankingLine((averages ? L("Sessions") : L("Shared sessions")) +
                                  u' ' + rankingCount(row.comparableSessions) +
                                  QStringLiteral(" · ") + L("Valid laps") + u' ' +
                                  rankingCount(row.validLaps)));
    if (row.consistencyPct) {
        layout->addWidget(rankingLine(performanceNumber(row.consistencyPct, QStringLiteral("%"), 2) +
                                      QStringLiteral(" · ") +
                                      L("Within-session variation") +
                                      QStringLiteral(" · ") +
                                      rankingCount(row.consistencySessions) + u' ' +
                                      L("Sessions")));
    }
    if (row.excludedLaps >= 1) {
        layout->addWidget(rankingLine(L("Excluded laps") + QStringLiteral(": ") +
                                      rankingCount(row.excludedLaps)));
    }
    if (!row.meanGapPct) {
        layout->addWidget(rankingLine((averages ? L("No valid training sessions") : L("No comparable shared session"))));
    }
    layout->addWidget(new Divider);
    return widget;
}

QWidget* PerformanceRankingCards::buildRacing() {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("ranking-racing"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rankingCardSpacing);
    layout->addWidget(
        rankingTitle(QStringLiteral("flag.checkered"), L("Race performance")));
    layout->addWidget(rankingLine((averages ? L("Each classified finish has equal weight. Opponents, field sizes "
                                  "and categories may differ; these averages are descriptive, not "
                                  "a head-to-head ranking.") : L("Average share of team opponents ahead in the same official "
                                  "race. Lower is better; tied places count as half."))));
    const qint64 groups = page.racing.groups;
    if (auto* notice = rankingGroupNotice(groups))
        layout->addWidget(notice);
    int shown = 0;
    for (const auto& row : page.racing.rows) {
        if (!nameMatches(row.name, filter))
            continue;
        layout->addWidget(racingRow(row, groups));
        ++shown;
    }
    if (shown == 0) {
        auto* none = rankingLine(L("No athletes match these filters."));
        none->setObjectName(QStringLiteral("ranking-empty"));
        layout->addWidget(none);
    }
    layout->addWidget(rankingLine((averages ? L("DNF, DNS, DSQ, NC and invalid placings are excluded from the "
                                  "average and shown as unclassified starts. Missing results are "
                                  "not zero.") : L("Only shared races with classified finishes are ranked. "
                                  "Different competitions, categories and disciplines are never "
                                  "directly matched. Missing results are not zero."))));
    layout->addWidget(rankingLine((averages ? L("Season averages summarize available records, not predicted "
                                  "ability. Training benchmarks include only recorded laps in "
                                  "your authorized team scope. Compare sample sizes and data "
                                  "coverage.") : L("Compare rankings only within connected groups; differing "
                                  "opponents and sample sizes can affect the season "
                                  "comparison."))));
    layout->addStretch(1);
    return card;
}

QWidget* PerformanceRankingCards::racingRow(const PerformanceComparison::RacingRow& row,
                                            qint64 groups) {
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("ranking-row"));
    widget->setAccessibleName(row.name);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rankingRowSpacing);
    layout->addWidget(
        athleteLine(row.name, row.athleteId, row.rank, groups >= 2 ? row.groupId : std::nullopt));

    auto* measures = new QHBoxLayout;
    measures->setSpacing(rankingMeasureSpacing);
    if (!averages) {
        measures->addWidget(rankingMeasure(L("Opponents ahead"),
                                           performanceNumber(row.meanPeerLossPct, QStringLiteral("%"), 1)),
                            0, Qt::AlignTop);
    }
    measures->addSpacing(rankingLeastGap);
    measures->addStretch(1);
    measures->addWidget(rankingMeasure(L("Average placing"),
                                       performanceNumber(row.averagePlace, QString(), 1)),
                        0, Qt::AlignTop);
    layout->addLayout(measures);

    if (row.meanPeerLossPct)
        layout->addWidget(new RankingBar(*row.meanPeerLossPct, 100));
    layout->addWidget(rankingLine(
        (averages ? L("Races") : L("Shared races")) + u' ' +
        rankingCount(row.sharedRaces) + QStringLiteral(" · ") +
        L("Classified races") + u' ' + rankingCount(row.classifiedRaces)));
    if (row.unclassifiedRaces >= 1) {
        layout->addWidget(rankingLine(L("Unclassified starts") +
                                      QStringLiteral(": ") + rankingCount(row.unclassifiedRaces)));
    }
    if (averages && !row.averagePlace)
        layout->addWidget(rankingLine(L("No classified race results")));
    else if (!averages && !row.meanPeerLossPct)
        layout->addWidget(rankingLine(L("No comparable shared race")));
    layout->addWidget(new Divider);
    return widget;
}

} // namespace kestrin
