/*
 * Builds the season leaders section and keeps its panels in step with the dashboard's inputs. The
 * constructor lays out the heading, the season menu, the points boards, a host for the comparison
 * view and two leader panels. Each setter stores what it is given, hands the points boards their
 * inputs, and then asks the panels to follow. followSessions() and followResults() build the rows
 * they want and rebuild a panel only when those rows differ from the ones shown. The best results
 * are read from the points boards' rankings, so the boards must get their inputs before
 * followResults() runs.
 */
#include "team/SeasonLeaders.h"

#include "client/Formats.h"
#include "design/Eyebrow.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/NameButton.h"
#include "design/TextRole.h"
#include "insights/PerformanceComparisonView.h"
#include "state/AppLanguage.h"
#include "team/DashboardColumns.h"
#include "team/DashboardGlass.h"
#include "team/DashboardMenu.h"
#include "team/PointsBoard.h"
#include "team/TeamLabel.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamPodium.h"
#include "team/model/TeamRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The season menu's frame: 14 points around the menu, on the thin material of the glass panels.
class SeasonLeadersMenuBox : public QWidget {
public:
    // The menu box keeps a width of 220 whatever the season labels are.
    explicit SeasonLeadersMenuBox(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedWidth(220);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Glass::paintPanel(painter, QRectF(rect()), Metrics::cardRadius, false);
    }
};

// A leader panel's rows under its title, in the dashboard's glass.
QWidget* seasonLeadersPanel(const QString& title, const QString& name, QWidget*& rows,
                            QLabel* caption = nullptr) {
    // The title, the optional caption and the rows widget stack in one column. `rows` is an
    // out-parameter so the caller keeps the widget whose bodies it swaps later. The widget
    // returned is the glass wrapped around `content`, not `content` itself.
    auto* content = new QWidget;
    content->setObjectName(name);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::groupSpacing);
    column->addWidget(styled(new TeamLText(title, content), TextRole::cardTitle));
    if (caption) {
        // The caption arrives without a parent (see the results caption below), so reparenting it
        // makes the panel its owner.
        caption->setParent(content);
        column->addWidget(caption);
    }
    rows = new QWidget(content);
    // The rows widget gets a layout even though it starts empty, because replaceRows() adds each
    // new body through `host->layout()`.
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rows);
    return dashboardGlass(content);
}

// The muted text of a leader panel without rows.
QLabel* seasonLeadersEmpty(const QString& text, const QString& name, QWidget* parent) {
    auto* label = teamLabel(text, TextRole::secondary, parent);
    label->setObjectName(name);
    // The vertical margins give the empty text the same breathing room as a row would have.
    label->setContentsMargins(0, Metrics::frameSpacing, 0, Metrics::frameSpacing);
    return label;
}

} // namespace

SeasonLeaders::SeasonLeaders(AppStore* store, QWidget* parent) : QWidget(parent), store(store) {
    setObjectName(QStringLiteral("season-leaders"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(Metrics::rowSpacing);
    eyebrow = new Eyebrow(QString(), this);
    eyebrow->setObjectName(QStringLiteral("leaders-season"));
    titles->addWidget(eyebrow);
    titles->addWidget(
        styled(new TeamLText(QStringLiteral("Season leaders"), this), TextRole::cardTitle));
    auto* lead = styled(
        new TeamLText(QStringLiteral("Standings based on available data for the selected category"),
                      this),
        TextRole::detail);
    lead->setWordWrap(true);
    titles->addWidget(lead);
    header->addLayout(titles, 1);
    refresh = new RaceRefreshButton(this);
    connect(refresh, &RaceRefreshButton::retryRequested, this, &SeasonLeaders::retryRequested);
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* menuBox = new SeasonLeadersMenuBox(this);
    auto* menuPadding = new QVBoxLayout(menuBox);
    menuPadding->setContentsMargins(Metrics::tileSpacing, Metrics::tileSpacing,
                                    Metrics::tileSpacing, Metrics::tileSpacing);
    // Menu options are season start years as text, for example "2024" is labelled
    // teamSeasonLabel(2024). An option that is not a number falls back to the current year's
    // label.
    seasonMenu = new DashboardMenu(
        QStringLiteral("Select season"), {}, QString(),
        [this](const QString& option) {
            bool number = false;
            const int value = option.toInt(&number);
            return teamSeasonLabel(number ? value : year);
        },
        menuBox);
    seasonMenu->setObjectName(QStringLiteral("leaders-season-menu"));
    connect(seasonMenu, &DashboardMenu::valueChanged, this, [this](const QString& option) {
        bool number = false;
        const int value = option.toInt(&number);
        // A non-numeric option announces nothing. The year itself changes only when the dashboard
        // calls setInputs() back with it.
        if (number)
            Q_EMIT yearChosen(value);
    });
    menuPadding->addWidget(seasonMenu);
    column->addWidget(menuBox, 0, Qt::AlignLeft);

    boards = new PointsBoard(store, this);
    // The boards' picks and retries leave through this widget's own signals, so the dashboard
    // connects to one object.
    connect(boards, &PointsBoard::athletePicked, this, &SeasonLeaders::athletePicked);
    connect(boards, &PointsBoard::retryRequested, this, &SeasonLeaders::retryRequested);
    column->addWidget(boards);

    comparisonHost = new QWidget(this);
    comparisonHost->setObjectName(QStringLiteral("leaders-comparison"));
    auto* comparisonColumn = new QVBoxLayout(comparisonHost);
    comparisonColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(comparisonHost);

    auto* panels = new QWidget(this);
    auto* pair = new DashboardColumns(0.5, 20, panels);
    pair->addWidget(seasonLeadersPanel(QStringLiteral("Most training sessions"),
                                       QStringLiteral("leaders-sessions"), sessionRows));
    auto* resultsCaption =
        styled(new TeamLText(QStringLiteral("Best season placing · alphabetical order for ties")),
               TextRole::caption);
    resultsCaption->setWordWrap(true);
    pair->addWidget(seasonLeadersPanel(QStringLiteral("Best available results"),
                                       QStringLiteral("leaders-results"), resultRows,
                                       resultsCaption));
    column->addWidget(panels);

    // The follow calls run once with the default inputs. The bodies are still null, so both panels
    // are built before any setter runs.
    refreshHeading();
    followSessions();
    followResults();
}

void SeasonLeaders::setInputs(const Workspace& value, const QList<Profile>& athletes, int season,
                              const QList<int>& seasons, const QString& ageClass,
                              const QString& categoryFilter, const QString& search) {
    workspace = value;
    members = athletes;
    year = season;
    years = seasons;
    age = ageClass;
    category = categoryFilter;
    query = search;
    refreshHeading();
    // The boards get the stored race data with the new members and year, and they do so before
    // followResults() reads their rankings.
    boards->setInputs(members, year, raceData);
    // The comparison is rebuilt or merely re-queried before the panels follow.
    rebuildComparison();
    followSessions();
    followResults();
}

void SeasonLeaders::setRaceData(const TeamRaceTable& data, bool raceBusy) {
    raceData = data;
    refresh->setLoading(raceBusy);
    // Members and year stay as set by setInputs(); only the race data changes.
    boards->setInputs(members, year, raceData);
    // Every page of the federation load lands here: the training sessions stay as they are.
    followResults();
}

void SeasonLeaders::setRaceEntry(const QString& userId, const TeamRaceData& entry) {
    // The entry also goes into the stored table, so a later setInputs() hands the boards a table
    // that already holds it.
    raceData.insert(userId, entry);
    // The boards report whether the entry changed anything they rank. Only then is the results
    // panel rebuilt; the sessions panel never reads race data.
    if (boards->setRaceEntry(userId, entry))
        followResults();
}

void SeasonLeaders::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A language change alters each Leaders' `language` field, so both follow calls rebuild even
    // when the rows are otherwise equal.
    if (event->type() == QEvent::LocaleChange) {
        refreshHeading();
        followSessions();
        followResults();
    }
}

void SeasonLeaders::refreshHeading() {
    eyebrow->setSource(L("Season") + u' ' + teamSeasonLabel(year));
    // The options are rebuilt from `years` on every call, and the value is set to the current year
    // afterwards.
    QStringList options;
    options.reserve(years.size());
    for (int season : std::as_const(years))
        options.append(QString::number(season));
    seasonMenu->setOptions(options);
    seasonMenu->setValue(QString::number(year));
}

void SeasonLeaders::rebuildComparison() {
    // The comparison's filters are fixed when it is made: another season, class or category makes
    // it anew; the name search goes into the one there.
    const QString scope = QString::number(year) + u'|' + age + u'|' + category;
    if (compared && scope == comparisonScope) {
        compared->setQuery(query);
        return;
    }
    // The scope is recorded before the store check. Because the early return above also needs
    // `compared`, a call after a missing store tries to build again.
    comparisonScope = scope;
    retireWidget(compared);
    compared = nullptr;
    if (!store)
        return;
    PerformanceScope filters;
    filters.season = year;
    filters.ageClass = age;
    filters.category = category;
    filters.discipline = PerformanceScope::allDisciplines;
    compared = new PerformanceComparisonView(store, filters, comparisonHost);
    compared->setQuery(query);
    // The view reports only a user id; selectFromComparison() turns it back into a profile.
    compared->setOnSelect([this](const QString& userId) { selectFromComparison(userId); });
    comparisonHost->layout()->addWidget(compared);
}

void SeasonLeaders::selectFromComparison(const QString& userId) {
    // The first member with that id is announced. An id that is not among the members in view
    // clears the pick instead.
    for (const auto& member : std::as_const(members)) {
        if (member.user_id == userId) {
            Q_EMIT athletePicked(member);
            return;
        }
    }
    Q_EMIT pickCleared();
}

QWidget* SeasonLeaders::leaderRow(QVBoxLayout* rows, const Profile& athlete, const QString& figure,
                                  const QString& name) {
    // The row is parented to the widget that owns the layout, then added to that layout at the
    // end.
    auto* row = new QWidget(rows->parentWidget());
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* button = new NameButton(athlete.name, row);
    button->setObjectName(QStringLiteral("leaders-name"));
    // The lambda holds its own copy of the profile, so a click announces the athlete as they were
    // when the row was built.
    connect(button, &QAbstractButton::clicked, this,
            [this, athlete] { Q_EMIT athletePicked(athlete); });
    line->addWidget(button, 1, Qt::AlignVCenter);
    auto* value = styled(new QLabel(figure, row), TextRole::figure);
    value->setObjectName(QStringLiteral("leaders-figure"));
    line->addWidget(value, 0, Qt::AlignVCenter);
    rows->addWidget(row);
    return row;
}

// A leader panel's rows, built anew only when they show something else: most pages of a
// federation load change neither panel.
QWidget* SeasonLeaders::replaceRows(QWidget* host, QWidget* old, const Leaders& leaders,
                                    const QString& rowName, const QString& empty,
                                    const QString& emptyName) {
    // The factory builds the new body inside `host`. With no leaders it shows the muted empty text
    // in place of rows.
    return replaceContent(host, old, [&] {
        auto* made = new QWidget(host);
        host->layout()->addWidget(made);
        auto* rows = new QVBoxLayout(made);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(Metrics::controlSpacing);
        for (const auto& [athlete, figure] : leaders.rows)
            leaderRow(rows, athlete, figure, rowName);
        if (leaders.rows.isEmpty())
            rows->addWidget(seasonLeadersEmpty(empty, emptyName, made));
        return made;
    });
}

void SeasonLeaders::followSessions() {
    Leaders wanted;
    wanted.language = AppLanguage::selection().code();
    // Only the first three ranked athletes are kept; the figure is that athlete's record count for
    // the year.
    const QList<Profile> ranked = sessionRanking(workspace, members, year);
    for (qsizetype i = 0; i < ranked.size() && i < 3; ++i)
        wanted.rows.append(
            {ranked[i], QString::number(teamRecordCount(workspace, ranked[i], year))});
    // The null check forces the first build; after that, equal rows (language included) leave the
    // panel untouched.
    if (sessionBody && wanted == sessionsShown)
        return;
    sessionsShown = std::move(wanted);
    sessionBody = replaceRows(
        sessionRows, sessionBody, sessionsShown, QStringLiteral("leaders-sessions-row"),
        L("No completed training records yet."), QStringLiteral("leaders-sessions-none"));
}

void SeasonLeaders::followResults() {
    Leaders wanted;
    wanted.language = AppLanguage::selection().code();
    // The points boards rank the athletes in view: their best placings are theirs.
    for (const auto& best : boards->rankings().best(3))
        wanted.rows.append({best.member, u'#' + QString::number(qint64(best.value))});
    // Most pages of a federation load leave the top three unchanged, so this returns without
    // rebuilding.
    if (resultBody && wanted == resultsShown)
        return;
    resultsShown = std::move(wanted);
    resultBody = replaceRows(
        resultRows, resultBody, resultsShown, QStringLiteral("leaders-results-row"),
        L("No race results available for this selection."), QStringLiteral("leaders-results-none"));
}

} // namespace kestrin
