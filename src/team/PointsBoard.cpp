#include "team/PointsBoard.h"

#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "design/ChangeSender.h"
#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/FocusRing.h"
#include "design/Glass.h"
#include "design/Layouts.h"
#include "design/Metrics.h"
#include "design/NameButton.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "federation/model/FederationRules.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardGlass.h"
#include "team/TeamLabel.h"
#include "team/model/TeamFederation.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kestrin {

namespace {

// A load's note in the interface language: each piece between " · " on its own, a count
// before a text kept as it is ("3/10 competitions checked").
QString pointsBoardNote(const QString& note) {
    const QString separator = QStringLiteral(" \u00B7 ");
    QStringList pieces = note.split(separator);
    for (QString& piece : pieces) {
        if (const QString whole = L(piece); whole != piece) {
            piece = whole;
            continue;
        }
        const qsizetype blank = piece.indexOf(u' ');
        if (blank > 0 && piece.at(0).isDigit())
            piece = piece.left(blank + 1) + L(piece.mid(blank + 1));
    }
    return pieces.join(separator);
}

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
        FocusRing::underline(painter, this);
    }
};

// The title of the board of a federation.
QString pointsBoardTitle(const QString& federation) {
    return federation == QStringLiteral("FISI") ? L("FISI points · higher is better")
                                                : L("FIS list points");
}

void pointsBoardText(QLabel* label, const QString& text) {
    if (label->text() == text)
        return;
    label->setText(text);
    label->setAccessibleName(text);
}

// Shows and hides parts of `host`'s list with its layout held, and lays the list out once after,
// in the next turn: a part shown in a shown list lays out at once every layout above it that
// waits for its turn, the window's whole height with them.
template <class Change> void pointsBoardHeld(QWidget* host, Change&& change) {
    QLayout* list = host->layout();
    const bool enabled = list->isEnabled();
    list->setEnabled(false);
    change();
    list->setEnabled(enabled);
    list->invalidate();
}

} // namespace

struct PointsBoardTasks {
    // Asks the service to find the athlete's FIS record through the board's sender, whose notice
    // under the buttons says why it was not done; the federation data reloads whatever came of
    // it.
    static void resolve(PointsBoard* board, const QString& athleteId) {
        board->changes->send({{QStringLiteral("action"), QStringLiteral("resolveFis")},
                              {QStringLiteral("athleteId"), athleteId}},
                             [board](MutationOutcome) { Q_EMIT board->retryRequested(); });
    }
};

RaceRefreshButton::RaceRefreshButton(QWidget* parent) : LiquidButton(QString(), parent) {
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
    // Pressed by keys, the keyboard waits on the button and has it again when the load ends.
    setPartBusy(this, loading);
}

PointsBoard::PointsBoard(AppStore* store, QWidget* parent) : QWidget(parent), store(store) {
    setObjectName(QStringLiteral("points-boards"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::groupSpacing);
    const auto host = [&] {
        auto* made = new QWidget(this);
        auto* inner = new QVBoxLayout(made);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(Metrics::groupSpacing);
        column->addWidget(made);
        return made;
    };
    errorHost = host();
    noteLines.list = static_cast<QBoxLayout*>(errorHost->layout());
    linesLater = new QTimer(this);
    linesLater->setSingleShot(true);
    linesLater->setInterval(0);
    connect(linesLater, &QTimer::timeout, this, &PointsBoard::showWaitingLines);
    findHost = host();
    findButtons.list = static_cast<QBoxLayout*>(findHost->layout());
    // The buttons wait while the store works, the keyboard on one of them with them; what
    // became of a search shows under them.
    changes = new ChangeSender(store, this, findHost);
    changes->notice()->setObjectName(QStringLiteral("points-find-notice"));
    column->addWidget(changes->notice());
    boardHost = host();
    caption = teamLabel(QString(), TextRole::caption, this);
    caption->setObjectName(QStringLiteral("points-caption"));
    column->addWidget(caption);
    follow();
}

std::optional<QStringList> PointsBoard::setInputs(const QList<Profile>& athletes, int season,
                                                  const TeamRaceTable& data) {
    auto changed = ranked.setInputs(athletes, season, data);
    // The same athletes and data again (a load that ended) change nothing but show every line.
    if (!changed || !changed->isEmpty())
        follow();
    else
        showWaitingLines();
    return changed;
}

bool PointsBoard::setRaceEntry(const QString& userId, const TeamRaceData& entry) {
    if (!ranked.setEntry(userId, &entry))
        return false;
    followEntry(userId);
    return true;
}

void PointsBoard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        follow();
}

PointsBoard::View PointsBoard::view() {
    View wanted;
    wanted.language = AppLanguage::selection().code();
    const QList<Profile>& members = ranked.members();
    for (qsizetype i = 0; i < members.size(); ++i) {
        const TeamRaceData* entry = ranked.entry(i);
        if (entry && !entry->error.isEmpty()) {
            wanted.errors.append(members.at(i).name + QStringLiteral(": ") +
                                 pointsBoardNote(entry->error));
            wanted.errorOwners.append(i);
        }
    }
    wanted.missing = missingFISRecords(members, ranked.year());
    for (auto& cells : ranked.boards(3)) {
        Board board{cells.federation, {}};
        for (auto& cell : cells.cells)
            board.cells.append({cell.code, std::move(cell.standings)});
        wanted.boards.append(std::move(board));
    }
    return wanted;
}

// Which boards and cells there are: a change of it builds the boards anew.
QStringList PointsBoard::boardShape(const View& view) {
    QStringList shape{view.language};
    for (const auto& board : view.boards) {
        shape.append(board.federation);
        for (const auto& cell : board.cells)
            shape.append(cell.code);
    }
    return shape;
}

// Every page of the federation load lands here. The note lines and the "Find FIS record" buttons
// are kept by athlete and take the new texts in place, the rows of the cells and their links too;
// only an athlete who leaves the view takes its widgets with it, and the boards are built anew
// only when the boards and cells change.
void PointsBoard::follow() {
    View wanted = view();
    if (built && wanted == shown)
        return;
    const bool newBoards = !built || boardShape(wanted) != boardShape(shown);
    built = true;
    shown = std::move(wanted);
    const FocusPlace focus = FocusPlace::of(this);

    pointsBoardHeld(errorHost, [this] {
        keepInView(noteLines);
        QSet<QWidget*> noted;
        noted.reserve(shown.errors.size());
        for (qsizetype i = 0; i < shown.errors.size(); ++i)
            noted.insert(showNote(shown.errorOwners.at(i), shown.errors.at(i)));
        // The lines of the athletes without a note now wait, hidden, for their next one.
        for (const auto& [userId, line] : std::as_const(noteLines.kept)) {
            if (!noted.contains(line) && !line->isHidden())
                line->hide();
        }
        waitingLines.removeIf([&noted](QLabel* line) { return !noted.contains(line); });
        showWaitingLines();
    });

    if (followFind())
        orderFocus(findHost);
    findHost->setVisible(!shown.missing.isEmpty());
    if (newBoards)
        boardBody = replaceContent(boardHost, boardBody, [this] { return buildBoards(); });
    fillCells();
    pointsBoardText(caption, L("Points stay separate by federation and discipline. Missing "
                               "values are not zero."));
    focus.restore(this);
}

// Each answer of a federation load writes one athlete's entry: the athlete's note line and the
// cells of its federation's board follow it; the other lines, the buttons and the boards stay.
void PointsBoard::followEntry(const QString& userId) {
    const qsizetype at = ranked.position(userId);
    if (at < 0)
        return;
    if (shown.language != AppLanguage::selection().code()) {
        follow();
        return;
    }
    const FocusPlace focus = FocusPlace::of(this);

    const TeamRaceData* entry = ranked.entry(at);
    const qsizetype line =
        std::lower_bound(shown.errorOwners.cbegin(), shown.errorOwners.cend(), at) -
        shown.errorOwners.cbegin();
    const bool had = line < shown.errorOwners.size() && shown.errorOwners.at(line) == at;
    if (entry && !entry->error.isEmpty()) {
        const QString text =
            ranked.members().at(at).name + QStringLiteral(": ") + pointsBoardNote(entry->error);
        if (!had) {
            shown.errorOwners.insert(line, at);
            shown.errors.insert(line, text);
        }
        shown.errors[line] = text;
        showNote(at, text);
    } else if (had) {
        shown.errorOwners.removeAt(line);
        shown.errors.removeAt(line);
        showNote(at, QString());
    }
    // A line shown again shows with the others of this turn; the list shows with its first.
    if (shown.errors.isEmpty())
        errorHost->hide();

    const std::optional<QString>& federation = ranked.figures(at).federation;
    qsizetype cellAt = 0;
    for (Board& board : shown.boards) {
        for (Cell& cell : board.cells) {
            if (board.federation == federation) {
                QList<TeamStanding> rows = ranked.cell(board.federation, cell.code, 3);
                if (rows != cell.rows) {
                    cell.rows = std::move(rows);
                    fillCell(cellAt, cell);
                }
            }
            ++cellAt;
        }
    }
    focus.restore(this);
}

bool PointsBoard::keepInView(AthleteWidgets& widgets) {
    const auto inView = [this](const std::pair<QString, QWidget*>& kept) {
        return ranked.position(kept.first) >= 0;
    };
    const auto before = [this](const std::pair<QString, QWidget*>& a,
                               const std::pair<QString, QWidget*>& b) {
        return ranked.position(a.first) < ranked.position(b.first);
    };
    if (std::all_of(widgets.kept.cbegin(), widgets.kept.cend(), inView) &&
        std::is_sorted(widgets.kept.cbegin(), widgets.kept.cend(), before))
        return false;
    QSet<QWidget*> gone;
    widgets.kept.removeIf([&](const std::pair<QString, QWidget*>& kept) {
        if (inView(kept))
            return false;
        widgets.byAthlete.remove(kept.first);
        gone.insert(kept.second);
        return true;
    });
    std::stable_sort(widgets.kept.begin(), widgets.kept.end(), before);
    // The list is put together again in one pass, without the widgets that go (a held list
    // would keep their items).
    QList<QWidget*> order;
    order.reserve(widgets.kept.size());
    for (const auto& kept : std::as_const(widgets.kept))
        order.append(kept.second);
    setLayoutOrder(widgets.list, order);
    retireWidgets(gone.values());
    waitingLines.removeIf([&gone](QLabel* line) { return gone.contains(line); });
    return true;
}

QWidget* PointsBoard::widgetOf(AthleteWidgets& widgets, const QString& userId,
                               const std::function<QWidget*()>& make) {
    if (QWidget* found = widgets.byAthlete.value(userId))
        return found;
    const qsizetype at = ranked.position(userId);
    const auto place =
        std::lower_bound(widgets.kept.cbegin(), widgets.kept.cend(), at,
                         [this](const std::pair<QString, QWidget*>& kept, qsizetype position) {
                             return ranked.position(kept.first) < position;
                         });
    const qsizetype index = place - widgets.kept.cbegin();
    QWidget* made = make();
    made->hide();
    widgets.list->insertWidget(int(index), made);
    widgets.kept.insert(index, {userId, made});
    widgets.byAthlete.insert(userId, made);
    return made;
}

QLabel* PointsBoard::showNote(qsizetype at, const QString& text) {
    const QString& userId = ranked.members().at(at).user_id;
    if (text.isEmpty()) {
        if (auto* line = static_cast<QLabel*>(noteLines.byAthlete.value(userId))) {
            waitingLines.removeOne(line);
            line->hide();
        }
        return nullptr;
    }
    auto* line = static_cast<QLabel*>(widgetOf(noteLines, userId, [this] {
        auto* made = teamLabel(QString(), TextRole::caption, errorHost);
        made->setObjectName(QStringLiteral("points-load-error"));
        return made;
    }));
    pointsBoardText(line, text);
    if (line->isHidden() && !waitingLines.contains(line)) {
        waitingLines.append(line);
        if (!linesLater->isActive())
            linesLater->start();
    }
    return line;
}

// The new lines of a turn's answers show together, in the next turn, with the list's layout held
// (and the board's, when the list itself shows), and are laid out in the turn after.
void PointsBoard::showWaitingLines() {
    linesLater->stop();
    const QList<QLabel*> waiting = std::exchange(waitingLines, {});
    const bool any = !shown.errors.isEmpty();
    if (waiting.isEmpty() && errorHost->isHidden() != any)
        return;
    pointsBoardHeld(this, [this, &waiting, any] {
        pointsBoardHeld(errorHost, [this, &waiting, any] {
            for (QLabel* line : waiting)
                line->show();
            errorHost->setVisible(any);
        });
    });
}

bool PointsBoard::followFind() {
    bool changed = keepInView(findButtons);
    QSet<QWidget*> listed;
    for (const auto& member : std::as_const(shown.missing)) {
        bool made = false;
        auto* find = static_cast<LiquidButton*>(widgetOf(findButtons, member.user_id, [&] {
            made = true;
            auto* button = new LiquidButton(QString(), findHost);
            button->setObjectName(QStringLiteral("find-fis-record"));
            // One press asks the service at once: not a place the keyboard lands on by itself.
            markCommitsAtOnce(button);
            // The keyboard on the button of an athlete who gets a record goes to a neighbour.
            setFocusItem(button, member.user_id);
            const QString id = member.user_id;
            connect(button, &QAbstractButton::clicked, this,
                    [this, id] { PointsBoardTasks::resolve(this, id); });
            return button;
        }));
        if (made) {
            findButtons.list->setAlignment(find, Qt::AlignLeft);
            // A search the service took waits for the workspace that shows the record found.
            changes->waitWith(find, {}, {QStringLiteral("athleteId"), member.user_id});
        }
        changed = changed || made;
        const QString label = L("Find FIS record") + QStringLiteral(" · ") + member.name;
        if (find->label() != label) {
            find->setLabel(label);
            find->setAccessibleName(label);
        }
        listed.insert(find);
        if (find->isHidden())
            find->show();
    }
    for (const auto& [userId, button] : std::as_const(findButtons.kept)) {
        if (!listed.contains(button) && !button->isHidden())
            hideWithoutHandingFocus(button);
    }
    // The Tab order follows the list: the buttons stand in its order in the tree.
    if (changed) {
        for (const auto& [userId, button] : std::as_const(findButtons.kept))
            button->raise();
    }
    return changed;
}

QWidget* PointsBoard::buildBoards() {
    cells.clear();
    auto* made = new QWidget(boardHost);
    boardHost->layout()->addWidget(made);
    auto* column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::groupSpacing);
    for (const auto& board : std::as_const(shown.boards)) {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("points-board-") + board.federation);
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(Metrics::formSpacing);
        auto* title = teamLabel(pointsBoardTitle(board.federation), TextRole::cardTitle, content);
        title->setObjectName(QStringLiteral("points-board-title"));
        inner->addWidget(title);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(Metrics::tileSpacing);
        if (board.cells.isEmpty())
            grid->setColumnStretch(0, 1);
        for (int i = 0; i < board.cells.size(); ++i) {
            grid->addWidget(buildCell(board.cells[i].code), 0, i, Qt::AlignTop);
            grid->setColumnStretch(i, 1);
        }
        inner->addLayout(grid);
        column->addWidget(dashboardGlass(content, made));
    }
    return made;
}

// A cell with room for its three rows; the rows it does not fill stay hidden. A row's name and
// link read the row as it is shown now, so that the rows keep their place when the data grows.
QWidget* PointsBoard::buildCell(const QString& code) {
    auto* cell = new PointsBoardCell;
    cell->setObjectName(QStringLiteral("points-cell-") + code);
    // Equal columns that may shrink to nothing, whatever the names inside need.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cell->setMinimumWidth(0);
    auto* inner = new QVBoxLayout(cell);
    inner->setContentsMargins(Metrics::groupSpacing, Metrics::groupSpacing, Metrics::groupSpacing,
                              Metrics::groupSpacing);
    inner->setSpacing(Metrics::groupSpacing);
    auto* title = styled(new QLabel(code, cell), TextRole::dialogTitle);
    title->setObjectName(QStringLiteral("points-cell-title"));
    inner->addWidget(title);
    inner->addWidget(new Divider(cell));

    CellWidgets widgets;
    widgets.none = teamLabel(QString(), TextRole::caption, cell);
    widgets.none->setObjectName(QStringLiteral("points-none"));
    inner->addWidget(widgets.none);
    const qsizetype at = cells.size();
    for (qsizetype i = 0; i < qsizetype(widgets.rows.size()); ++i) {
        RowWidgets& row = widgets.rows[size_t(i)];
        row.row = new QWidget(cell);
        row.row->setObjectName(QStringLiteral("points-row"));
        auto* line = new QHBoxLayout(row.row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Metrics::captionSpacing);
        row.name = new NameButton(QString(), row.row);
        row.name->setObjectName(QStringLiteral("points-name"));
        row.name->setFont(TextRoles::font(TextRole::caption));
        const auto shownRow = [this, at, i]() -> const TeamStanding* {
            const qsizetype cellAt = at;
            qsizetype seen = 0;
            for (const auto& board : std::as_const(shown.boards)) {
                for (const auto& cellShown : board.cells) {
                    if (seen++ == cellAt)
                        return i < cellShown.rows.size() ? &cellShown.rows[i] : nullptr;
                }
            }
            return nullptr;
        };
        connect(row.name, &QAbstractButton::clicked, this, [this, shownRow] {
            if (const TeamStanding* standing = shownRow())
                Q_EMIT athletePicked(standing->member);
        });
        line->addWidget(row.name, 1, Qt::AlignVCenter);
        line->addSpacing(Metrics::lineSpacing);
        row.value = styled(new QLabel(row.row), TextRole::message);
        QFont strong = row.value->font();
        strong.setWeight(QFont::DemiBold);
        row.value->setFont(strong);
        row.value->setObjectName(QStringLiteral("points-value"));
        line->addWidget(row.value, 0, Qt::AlignVCenter);
        row.link = new PointsBoardLink(row.row);
        connect(row.link, &QAbstractButton::clicked, this, [shownRow] {
            if (const TeamStanding* standing = shownRow()) {
                if (const auto url = officialRaceURL(standing->url))
                    openWebPage(*url);
            }
        });
        line->addWidget(row.link, 0, Qt::AlignVCenter);
        row.row->setVisible(false);
        inner->addWidget(row.row);
    }
    inner->addStretch(1);
    cells.append(widgets);
    return cell;
}

void PointsBoard::fillCells() {
    qsizetype at = 0;
    for (const auto& board : std::as_const(shown.boards)) {
        for (const auto& cell : board.cells)
            fillCell(at++, cell);
    }
}

void PointsBoard::fillCell(qsizetype at, const Cell& cell) {
    const CellWidgets& widgets = cells.at(at);
    pointsBoardHeld(widgets.none->parentWidget(), [&widgets, &cell] {
        pointsBoardText(widgets.none, L("No published points for this selection."));
        widgets.none->setVisible(cell.rows.isEmpty());
        for (qsizetype i = 0; i < qsizetype(widgets.rows.size()); ++i) {
            const RowWidgets& row = widgets.rows[size_t(i)];
            if (i >= cell.rows.size()) {
                hideWithoutHandingFocus(row.row);
                continue;
            }
            const TeamStanding& standing = cell.rows[i];
            // An athlete stands in a cell of each discipline: the row says which one.
            const QString context =
                QStringLiteral(" · ") + standing.member.name + QStringLiteral(" · ") + cell.code;
            row.name->setName(standing.member.name);
            row.name->setSpokenName(standing.member.name + QStringLiteral(" · ") + cell.code);
            pointsBoardText(row.value, pointsFigure(standing.value, interfaceLocale()));
            if (row.link->accessibleName() != L("Official result") + context) {
                row.link->setAccessibleName(L("Official result") + context);
                row.link->setToolTip(L("Official result"));
            }
            row.link->setVisible(officialRaceURL(standing.url).has_value());
            row.row->setVisible(true);
        }
    });
}

} // namespace kestrin
