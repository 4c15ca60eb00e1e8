#include "team/RaceStandings.h"

#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/Metrics.h"
#include "design/NameButton.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "team/DashboardMenu.h"
#include "team/PointsBoard.h"
#include "team/TeamLabel.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrin {

namespace {

const QStringList raceStandingsCodes = {QStringLiteral("SL"), QStringLiteral("GS"),
                                        QStringLiteral("SG"), QStringLiteral("DH")};

void raceStandingsText(QLabel* label, const QString& text) {
    if (label->text() == text)
        return;
    label->setText(text);
    label->setAccessibleName(text);
}

} // namespace

// One row of the standings: an age class, or an athlete's name to click, over the count line,
// and the mean beside them. Rows are kept and take new texts, so that a filter or the data of
// another page changes texts rather than building the rows again.
class RaceStandings::Row : public QWidget {
public:
    Row(bool forAthlete, QWidget* parent) : QWidget(parent) {
        setObjectName(forAthlete ? QStringLiteral("standings-athlete")
                                 : QStringLiteral("standings-class"));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Metrics::lineSpacing);
        if (forAthlete) {
            name = new NameButton(QString(), this);
            name->setObjectName(QStringLiteral("standings-name"));
            texts->addWidget(name, 0, Qt::AlignLeft);
        } else {
            title = teamLabel(QString(), TextRole::body, this);
            title->setObjectName(QStringLiteral("standings-class-name"));
            title->setWordWrap(false);
            texts->addWidget(title, 0, Qt::AlignLeft);
        }
        count = teamLabel(QString(), TextRole::caption, this);
        count->setObjectName(QStringLiteral("standings-count"));
        count->setWordWrap(false);
        texts->addWidget(count);
        line->addLayout(texts, 1);
        mean = styled(new WidthCachedLabel<QLabel>(this), TextRole::figure);
        mean->setObjectName(QStringLiteral("standings-mean"));
        line->addWidget(mean, 0, Qt::AlignVCenter);
    }

    void setLine(const Line& shown) {
        if (name) {
            const bool another =
                !athlete || !shown.athlete || athlete->user_id != shown.athlete->user_id;
            athlete = shown.athlete;
            name->setName(shown.title);
            // The row is its athlete's item: the keyboard on it stays with the athlete when the
            // row shows another one.
            if (athlete && another)
                setFocusItem(this, athlete->user_id);
        } else {
            raceStandingsText(title, shown.title);
        }
        raceStandingsText(count, shown.count);
        raceStandingsText(mean, shown.mean);
    }

    NameButton* name = nullptr;
    QLabel* title = nullptr;
    QLabel* count;
    QLabel* mean;
    std::optional<Profile> athlete;
};

RaceStandings::RaceStandings(AppStore* store, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("race-standings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::formSpacing);

    auto* heading = new QHBoxLayout;
    auto* title =
        styled(new TeamLText(QStringLiteral("Race standings"), this), TextRole::cardTitle);
    heading->addWidget(title);
    heading->addStretch(1);
    refresh = new RaceRefreshButton(this);
    connect(refresh, &RaceRefreshButton::retryRequested, this, &RaceStandings::retryRequested);
    heading->addWidget(refresh);
    column->addLayout(heading);

    picker =
        new DashboardMenu(QStringLiteral("Discipline"), raceStandingsCodes, discipline, {}, this);
    picker->setObjectName(QStringLiteral("race-standings-discipline"));
    picker->setMaximumWidth(220);
    connect(picker, &DashboardMenu::valueChanged, this, [this](const QString& chosen) {
        discipline = chosen;
        followRows();
        Q_EMIT codeChosen(chosen);
    });
    column->addWidget(picker);

    column->addWidget(styled(new TeamLText(QStringLiteral("Average classified placing"), this),
                             TextRole::heading));
    auto* description =
        styled(new TeamLText(
                   QStringLiteral("Descriptive averages from each athlete’s available races. Race "
                                  "fields, conditions and sample sizes differ. Athletes are listed "
                                  "alphabetically; use Training and racing for shared-race "
                                  "comparisons."),
                   this),
               TextRole::caption);
    description->setWordWrap(true);
    column->addWidget(description);

    rowHost = new QWidget(this);
    auto* rowColumn = new QVBoxLayout(rowHost);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(Metrics::formSpacing);
    const auto rowList = [&] {
        auto* list = new QWidget(rowHost);
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(Metrics::formSpacing);
        rowColumn->addWidget(list);
        return list;
    };
    classHost = rowList();
    divider = new Divider(rowHost);
    rowColumn->addWidget(divider);
    athleteHost = rowList();
    reserve = new QWidget(athleteHost);
    reserve->setObjectName(QStringLiteral("standings-reserve"));
    reserve->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    reserve->hide();
    athleteHost->layout()->addWidget(reserve);
    more = new QTimer(this);
    more->setSingleShot(true);
    more->setInterval(0);
    connect(more, &QTimer::timeout, this, &RaceStandings::makeMoreRows);
    none = teamLabel(QString(), TextRole::secondary, rowHost);
    none->setObjectName(QStringLiteral("standings-none"));
    rowColumn->addWidget(none);
    column->addWidget(rowHost);

    boards = new PointsBoard(store, this);
    connect(boards, &PointsBoard::athletePicked, this, &RaceStandings::athletePicked);
    connect(boards, &PointsBoard::retryRequested, this, &RaceStandings::retryRequested);
    column->addWidget(boards);
    followRows();
}

void RaceStandings::setInputs(const QList<Profile>& athletes, int season,
                              const TeamRaceTable& data) {
    members = athletes;
    year = season;
    // The rows read the figures the boards keep: the boards first.
    const auto changed = boards->setInputs(members, year, data);
    if (!changed || !changed->isEmpty())
        followRows();
}

void RaceStandings::setRaceEntry(const QString& userId, const TeamRaceData& entry) {
    if (boards->setRaceEntry(userId, entry))
        followEntry(userId);
}

void RaceStandings::setCode(const QString& code) {
    if (code == discipline)
        return;
    discipline = code;
    picker->setValue(code);
    followRows();
}

void RaceStandings::setRaceBusy(bool busy) {
    refresh->setLoading(busy);
}

void RaceStandings::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        followRows();
}

const RaceStandings::Eligible& RaceStandings::eligibleNow() {
    if (!eligible || eligible->year != year || eligible->discipline != discipline ||
        eligible->members != members) {
        Eligible made;
        made.members = members;
        made.year = year;
        made.discipline = discipline;
        made.athletes = standingsAthletes(members, year, discipline);
        made.classes = standingsClasses(made.athletes, year);
        made.byName = standingsByName(made.athletes);
        for (const auto& athlete : std::as_const(made.athletes)) {
            const QString ageClass = teamCategory(athlete, year);
            made.repeated = made.repeated || made.classOf.contains(athlete.user_id);
            made.classOf.insert(athlete.user_id, ageClass);
            made.ofClass[ageClass].append(athlete);
        }
        for (qsizetype i = 0; i < made.byName.size(); ++i)
            made.rowOf.insert(made.byName.at(i).user_id, i);
        eligible = std::move(made);
    }
    return *eligible;
}

QList<double> RaceStandings::placingsOf(const Profile& athlete) const {
    const TeamRaceRankings& ranked = boards->rankings();
    const qsizetype at = ranked.position(athlete.user_id);
    return at < 0 ? QList<double>() : ranked.figures(at).placingsByCode.value(discipline);
}

RaceStandings::Line RaceStandings::classLine(const QString& ageClass) const {
    QList<double> placings;
    for (const auto& athlete : eligible->ofClass.value(ageClass))
        placings.append(placingsOf(athlete));
    return {L(ageClass),
            L("Classified results") + QStringLiteral(": ") + QString::number(placings.size()),
            placingMean(placings, interfaceLocale()), std::nullopt};
}

RaceStandings::Line RaceStandings::athleteLine(const Profile& athlete) const {
    const QList<double> placings = placingsOf(athlete);
    return {athlete.name,
            L("Classified results") + QStringLiteral(": ") + QString::number(placings.size()),
            placingMean(placings, interfaceLocale()), athlete};
}

RaceStandings::View RaceStandings::view() {
    View wanted;
    wanted.language = AppLanguage::selection().code();
    const Eligible& rows = eligibleNow();
    for (const QString& ageClass : rows.classes)
        wanted.classes.append(classLine(ageClass));
    for (const auto& athlete : rows.byName)
        wanted.athletes.append(athleteLine(athlete));
    return wanted;
}

// The rows follow what they show in place: rows are added or taken away only where their number
// changed, and the keyboard stays with the athlete it was on (the kit's keeper follows the rows'
// items).
void RaceStandings::followRows() {
    View wanted = view();
    if (rowsBuilt && wanted == shown)
        return;
    rowsBuilt = true;
    shown = std::move(wanted);
    const bool added = syncRows(classRows, classHost, shown.classes, false, shown.classes.size()) |
                       syncRows(athleteRows, athleteHost, shown.athletes, true, rowsPerTurn());
    followReserve();
    const bool any = !shown.athletes.isEmpty();
    classHost->setVisible(any);
    divider->setVisible(any);
    athleteHost->setVisible(any);
    raceStandingsText(none, L("No eligible athletes for this discipline."));
    none->setVisible(!any);
    if (added)
        orderFocus(rowHost);
}

// Each answer of the federation load writes one athlete's entry: the athlete's row and its class's
// row take the new texts; the other rows stay as they are.
void RaceStandings::followEntry(const QString& userId) {
    if (!rowsBuilt || shown.language != AppLanguage::selection().code()) {
        followRows();
        return;
    }
    const Eligible& rows = eligibleNow();
    if (rows.repeated) {
        followRows();
        return;
    }
    const auto row = rows.rowOf.constFind(userId);
    if (row == rows.rowOf.cend())
        return;
    showLine(shown.athletes, athleteRows, *row, athleteLine(rows.byName.at(*row)));
    const QString ageClass = rows.classOf.value(userId);
    showLine(shown.classes, classRows, rows.classes.indexOf(ageClass), classLine(ageClass));
}

// A row not made yet takes its line when it is made.
void RaceStandings::showLine(QList<Line>& lines, QList<Row*>& rows, qsizetype at, Line line) {
    if (at < 0 || at >= lines.size() || lines.at(at) == line)
        return;
    lines[at] = std::move(line);
    if (at < rows.size())
        rows.at(at)->setLine(lines.at(at));
}

RaceStandings::Row* RaceStandings::makeRow(bool forAthlete, QWidget* host) {
    auto* row = new Row(forAthlete, host);
    if (row->name)
        connect(row->name, &QAbstractButton::clicked, this, [this, row] {
            if (row->athlete)
                Q_EMIT athletePicked(*row->athlete);
        });
    return row;
}

bool RaceStandings::syncRows(QList<Row*>& rows, QWidget* host, const QList<Line>& lines,
                             bool forAthletes, qsizetype limit) {
    if (forAthletes)
        return syncAthleteRows(limit);
    bool added = false;
    // Each row shown would lay the whole list out again: the list is laid out once, after.
    auto* list = static_cast<QBoxLayout*>(host->layout());
    list->setEnabled(false);
    const qsizetype made = std::min(lines.size(), rows.size() + limit);
    for (qsizetype i = 0; i < made; ++i) {
        if (i == rows.size()) {
            Row* row = makeRow(false, host);
            list->insertWidget(int(i), row);
            rows.append(row);
            added = true;
        }
        rows[i]->setLine(lines[i]);
        if (rows[i]->isHidden())
            rows[i]->show();
    }
    // The rows not needed now wait, hidden and in their place, for a filter that needs them
    // again: showing a row costs less than making one.
    for (qsizetype i = lines.size(); i < rows.size(); ++i) {
        hideWithoutHandingFocus(rows[i]);
    }
    list->setEnabled(true);
    list->invalidate();
    return added;
}

// The athlete rows are kept by athlete: an athlete still listed keeps its row and the keyboard on
// it, a row whose athlete went waits hidden (at the end of the list) for the next athlete, and
// a row is made only when none waits. Only when the order changed is the list put together
// again, in one pass.
bool RaceStandings::syncAthleteRows(qsizetype limit) {
    const QList<Line>& lines = shown.athletes;
    const qsizetype count = std::min(lines.size(), athleteRows.size() + limit);
    QHash<QString, Row*> byAthlete;
    for (Row* row : std::as_const(athleteRows)) {
        if (row->athlete && !byAthlete.contains(row->athlete->user_id))
            byAthlete.insert(row->athlete->user_id, row);
    }
    QSet<QString> listed;
    for (qsizetype i = 0; i < count; ++i)
        listed.insert(lines.at(i).athlete->user_id);
    QList<Row*> free;
    for (Row* row : std::as_const(athleteRows)) {
        if (!row->athlete || !listed.contains(row->athlete->user_id) ||
            byAthlete.value(row->athlete->user_id) != row)
            free.append(row);
    }
    auto* list = static_cast<QBoxLayout*>(athleteHost->layout());
    list->setEnabled(false);
    QList<Row*> ordered;
    ordered.reserve(std::max(count, athleteRows.size()));
    QList<Row*> made;
    qsizetype reused = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // An athlete named twice takes a waiting row the second time.
        Row* row = byAthlete.take(lines.at(i).athlete->user_id);
        if (!row && reused < free.size())
            row = free.at(reused++);
        if (!row) {
            row = makeRow(true, athleteHost);
            made.append(row);
        }
        row->setLine(lines.at(i));
        if (row->isHidden())
            row->show();
        ordered.append(row);
    }
    for (qsizetype i = reused; i < free.size(); ++i) {
        hideWithoutHandingFocus(free.at(i));
        ordered.append(free.at(i));
    }
    // The rows shown keep their order among themselves unless a row came (made, or one that
    // waited) or the athletes changed their order: only then does the Tab order change.
    const QSet<Row*> waited(free.cbegin(), free.cend());
    QList<Row*> stayed;
    for (Row* row : std::as_const(athleteRows)) {
        if (!waited.contains(row))
            stayed.append(row);
    }
    const QList<Row*> shownNow = ordered.first(count);
    const bool cameOrMoved = stayed != shownNow;
    if (ordered != athleteRows) {
        QList<QWidget*> order(ordered.cbegin(), ordered.cend());
        order.append(reserve); // the reserved place stays last
        setLayoutOrder(list, order);
        athleteRows = ordered;
    }
    // The Tab order reads the rows in the order they stand among their siblings.
    if (cameOrMoved)
        stackInOrder(shownNow);
    list->setEnabled(true);
    list->invalidate();
    return cameOrMoved;
}

qsizetype RaceStandings::rowsPerTurn() const {
    // The rows a window can show at once are made at once (a row is some 40 pixels high), so
    // that the first frame is whole wherever the list stands; a team of a hundred or more is
    // made in a few turns.
    const int screenHeight = screen() ? screen()->availableGeometry().height() : 1200;
    return std::max(24, screenHeight / 32);
}

void RaceStandings::followReserve() {
    const qsizetype missing = std::max<qsizetype>(0, shown.athletes.size() - athleteRows.size());
    if (missing == 0 || athleteRows.isEmpty()) {
        reserve->hide();
        return;
    }
    // Rows are all of one height: the rows to come take exactly the place kept for them.
    const int spacing = athleteHost->layout()->spacing();
    const int pitch = athleteRows.first()->sizeHint().height() + spacing;
    reserve->setFixedHeight(int(missing) * pitch - spacing);
    reserve->show();
    if (!morePending) {
        morePending = true;
        more->start();
    }
}

void RaceStandings::makeMoreRows() {
    morePending = false;
    const bool added = syncRows(athleteRows, athleteHost, shown.athletes, true, rowsPerTurn());
    followReserve();
    if (added)
        orderFocus(rowHost);
}

} // namespace kestrin
