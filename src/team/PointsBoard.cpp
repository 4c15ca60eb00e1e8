#include "team/PointsBoard.h"

#include "design/Divider.h"
#include "design/Glass.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "federation/model/FederationRules.h"
#include "insights/RankingCards.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardGlass.h"
#include "team/TeamFocus.h"
#include "team/model/TeamFederation.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace kestrin {

namespace {

// One discipline's cell of a board: a faint ink fill in a rounded outline.
class PointsBoardCell : public QWidget {
public:
    explicit PointsBoardCell(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(area, 16, 16);
        painter.fillPath(shape, Palette::alpha(Palette::ink, 0.035));
        QPen edge(Palette::alpha(Palette::ink, 0.18));
        edge.setWidthF(1);
        painter.setPen(edge);
        painter.drawPath(shape);
    }
};

// The official page of a row's points: the "arrow.up.right" symbol alone, named for screen readers.
class PointsBoardLink : public QAbstractButton {
public:
    explicit PointsBoardLink(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("points-official-result"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(L("Official result"));
        setToolTip(L("Official result"));
    }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor colour = isDown() ? Palette::alpha(Palette::purple, 0.7) : Palette::purple;
        const QPixmap symbol =
            SymbolIcon::pixmap(QStringLiteral("arrow.up.right"), colour, 13, devicePixelRatioF());
        const QSizeF side = QSizeF(symbol.size()) / symbol.devicePixelRatio();
        painter.drawPixmap(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2),
                           symbol);
        if (hasFocus()) {
            QPen pen(Palette::alpha(Palette::purple, 0.8));
            pen.setWidthF(1);
            painter.setPen(pen);
            painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
        }
    }
};

// The title of the board of a federation.
QString pointsBoardTitle(const QString& federation) {
    return federation == QStringLiteral("FISI") ? L("FISI points · higher is better")
                                                : L("FIS list points");
}

} // namespace

struct PointsBoardTasks {
    // Asks the service to find the athlete's FIS record; the federation data reloads whatever
    // came of it.
    static QCoro::Task<> resolve(QPointer<PointsBoard> board, QPointer<AppStore> store,
                                 QString athleteId) {
        if (!store)
            co_return;
        QJsonObject change;
        change.insert(QStringLiteral("action"), QStringLiteral("resolveFis"));
        change.insert(QStringLiteral("athleteId"), athleteId);
        co_await store->mutate(change);
        if (board)
            Q_EMIT board->retryRequested();
    }
};

RaceRefreshButton::RaceRefreshButton(QWidget* parent)
    : LiquidButton(QString(), false, false, parent) {
    setObjectName(QStringLiteral("race-refresh"));
    setSymbol(QStringLiteral("arrow.clockwise"));
    refreshTitle();
    connect(this, &QAbstractButton::clicked, this, &RaceRefreshButton::retryRequested);
}

void RaceRefreshButton::setLoading(bool value) {
    if (value == loading)
        return;
    loading = value;
    refreshTitle();
}

void RaceRefreshButton::changeEvent(QEvent* event) {
    LiquidButton::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refreshTitle();
}

void RaceRefreshButton::refreshTitle() {
    setLabel(loading ? L("Loading…") : L("Refresh federation results"));
    setAccessibleName(label());
    setEnabled(!loading);
}

PointsBoard::PointsBoard(AppStore* store, QWidget* parent) : QWidget(parent), store(store) {
    setObjectName(QStringLiteral("points-boards"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (store)
        connect(store, &AppStore::busyChanged, this, &PointsBoard::applyBusy);
    follow();
}

void PointsBoard::setInputs(const QList<Profile>& athletes, int season, const TeamRaceTable& data) {
    members = athletes;
    year = season;
    raceData = data;
    follow();
}

void PointsBoard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        follow();
}

PointsBoard::View PointsBoard::view() const {
    View wanted;
    wanted.language = AppLanguage::selection().code();
    for (const auto& member : std::as_const(members)) {
        const auto entry = raceData.constFind(member.user_id);
        if (entry != raceData.constEnd() && !entry->error.isEmpty())
            wanted.errors.append(member.name + QStringLiteral(": ") + entry->error);
    }
    wanted.missing = missingFISRecords(members, year);
    for (const auto& federation : boardFederations(members, year)) {
        Board board{federation, {}};
        for (const auto& code : boardDisciplines(members, year, federation)) {
            QList<TeamStanding> standings =
                boardStandings(members, raceData, year, federation, code);
            if (standings.size() > 3)
                standings.resize(3);
            board.cells.append({code, std::move(standings)});
        }
        wanted.boards.append(std::move(board));
    }
    return wanted;
}

// Every page of the federation load lands here: the boards are built anew only when what they
// show changed.
void PointsBoard::follow() {
    View wanted = view();
    if (body && wanted == shown)
        return;
    shown = std::move(wanted);
    body = replaceContent(this, body, [this] { return build(); });
}

void PointsBoard::applyBusy() {
    const bool busy = store && store->busy();
    for (const auto& button : std::as_const(findButtons)) {
        if (button)
            button->setEnabled(!busy);
    }
}

QWidget* PointsBoard::build() {
    findButtons.clear();
    auto* made = new QWidget(this);
    layout()->addWidget(made);
    auto* column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    for (const auto& error : std::as_const(shown.errors)) {
        auto* line = textLabel(error, TextRole::caption, made);
        line->setObjectName(QStringLiteral("points-load-error"));
        column->addWidget(line);
    }

    for (const auto& member : std::as_const(shown.missing)) {
        auto* find = new LiquidButton(L("Find FIS record") + QStringLiteral(" · ") + member.name,
                                      false, false, made);
        find->setObjectName(QStringLiteral("find-fis-record"));
        find->setAccessibleName(find->label());
        const QString id = member.user_id;
        connect(find, &QAbstractButton::clicked, this, [this, id] {
            if (store && store->busy())
                return;
            PointsBoardTasks::resolve(this, store, id);
        });
        findButtons.append(find);
        column->addWidget(find, 0, Qt::AlignLeft);
    }
    applyBusy();

    for (const auto& board : std::as_const(shown.boards))
        column->addWidget(buildBoard(board, made));

    auto* caption = textLabel(
        L("Points stay separate by federation and discipline. Missing values are not zero."),
        TextRole::caption, made);
    caption->setObjectName(QStringLiteral("points-caption"));
    column->addWidget(caption);
    return made;
}

QWidget* PointsBoard::buildBoard(const Board& board, QWidget* parent) {
    const QString& federation = board.federation;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("points-board-") + federation);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(18);
    auto* title = textLabel(pointsBoardTitle(federation), TextRole::cardTitle, content);
    title->setObjectName(QStringLiteral("points-board-title"));
    inner->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    if (board.cells.isEmpty())
        grid->setColumnStretch(0, 1);
    for (int i = 0; i < board.cells.size(); ++i) {
        grid->addWidget(buildCell(board.cells[i]), 0, i, Qt::AlignTop);
        grid->setColumnStretch(i, 1);
    }
    inner->addLayout(grid);
    return dashboardGlass(content, parent);
}

QWidget* PointsBoard::buildCell(const Cell& shownCell) {
    const QString& code = shownCell.code;
    auto* cell = new PointsBoardCell;
    cell->setObjectName(QStringLiteral("points-cell-") + code);
    // Equal columns that may shrink to nothing, whatever the names inside need.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cell->setMinimumWidth(0);
    auto* inner = new QVBoxLayout(cell);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(16);
    auto* title = styled(new QLabel(code, cell), TextRole::dialogTitle);
    title->setObjectName(QStringLiteral("points-cell-title"));
    inner->addWidget(title);
    inner->addWidget(new Divider(cell));

    const QList<TeamStanding>& standings = shownCell.rows;
    if (standings.isEmpty()) {
        auto* none =
            textLabel(L("No published points for this selection."), TextRole::caption, cell);
        none->setObjectName(QStringLiteral("points-none"));
        inner->addWidget(none);
    }
    for (qsizetype i = 0; i < standings.size() && i < 3; ++i) {
        const TeamStanding& standing = standings[i];
        auto* row = new QWidget(cell);
        row->setObjectName(QStringLiteral("points-row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* name = new RankingNameButton(standing.member.name, row);
        name->setObjectName(QStringLiteral("points-name"));
        name->setFont(TextRoles::font(TextRole::caption));
        const Profile athlete = standing.member;
        connect(name, &QAbstractButton::clicked, this,
                [this, athlete] { Q_EMIT athletePicked(athlete); });
        line->addWidget(name, 1, Qt::AlignVCenter);
        line->addSpacing(4);
        auto* value =
            styled(new QLabel(QString::asprintf("%.2f", standing.value), row), TextRole::message);
        QFont strong = value->font();
        strong.setWeight(QFont::DemiBold);
        value->setFont(strong);
        value->setObjectName(QStringLiteral("points-value"));
        line->addWidget(value, 0, Qt::AlignVCenter);
        if (const auto url = officialRaceURL(standing.url)) {
            auto* link = new PointsBoardLink(row);
            connect(link, &QAbstractButton::clicked, link,
                    [target = *url] { openWebPage(target); });
            line->addWidget(link, 0, Qt::AlignVCenter);
        }
        inner->addWidget(row);
    }
    inner->addStretch(1);
    return cell;
}

} // namespace kestrin
