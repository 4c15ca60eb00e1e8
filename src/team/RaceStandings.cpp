#include "team/RaceStandings.h"

#include "design/Divider.h"
#include "design/LText.h"
#include "design/TextRole.h"
#include "insights/RankingCards.h"
#include "state/AppLanguage.h"
#include "team/DashboardMenu.h"
#include "team/PointsBoard.h"
#include "team/TeamFocus.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

const QStringList raceStandingsCodes = {QStringLiteral("SL"), QStringLiteral("GS"),
                                        QStringLiteral("SG"), QStringLiteral("DH")};

// "Classified results: 4", as it reads on a class or athlete row.
QString raceStandingsCount(qsizetype count) {
    return L("Classified results") + QStringLiteral(": ") + QString::number(count);
}

} // namespace

RaceStandings::RaceStandings(AppStore* store, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("race-standings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* heading = new QHBoxLayout;
    auto* title = styled(new LText(QStringLiteral("Race standings"), this), TextRole::cardTitle);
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

    column->addWidget(
        styled(new LText(QStringLiteral("Average classified placing"), this), TextRole::heading));
    auto* description = styled(
        new LText(QStringLiteral("Descriptive averages from each athlete’s available races. Race "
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
    raceData = data;
    followRows();
    boards->setInputs(members, year, raceData);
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

RaceStandings::View RaceStandings::view() const {
    View wanted;
    wanted.language = AppLanguage::selection().code();
    const QList<Profile> eligible = standingsAthletes(members, year, discipline);
    for (const QString& ageClass : standingsClasses(eligible, year)) {
        QList<double> placings;
        for (const auto& athlete : eligible) {
            if (teamCategory(athlete, year) != ageClass)
                continue;
            const auto entry = raceData.constFind(athlete.user_id);
            placings.append(
                teamPlacings(entry == raceData.constEnd() ? nullptr : &*entry, year, discipline));
        }
        wanted.classes.append({L(ageClass), raceStandingsCount(placings.size()),
                               placingMean(placings), std::nullopt});
    }
    for (const auto& athlete : standingsByName(eligible)) {
        const auto entry = raceData.constFind(athlete.user_id);
        const QList<double> placings =
            teamPlacings(entry == raceData.constEnd() ? nullptr : &*entry, year, discipline);
        wanted.athletes.append(
            {athlete.name, raceStandingsCount(placings.size()), placingMean(placings), athlete});
    }
    return wanted;
}

// The rows are built anew only when what they show changed (most pages of a federation load
// change nothing here).
void RaceStandings::followRows() {
    View wanted = view();
    if (rowBody && wanted == shown)
        return;
    shown = std::move(wanted);
    rowBody = replaceContent(rowHost, rowBody, [this] { return buildRows(); });
}

QWidget* RaceStandings::buildRows() {
    auto* host = new QWidget(rowHost);
    rowHost->layout()->addWidget(host);
    auto* rows = new QVBoxLayout(host);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(18);

    // One row: a title (text or the athlete's name button) over the count line, then the mean.
    const auto addRow = [&](QWidget* title, const Line& shownLine, const QString& name) {
        auto* row = new QWidget(host);
        row->setObjectName(name);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        title->setParent(row);
        texts->addWidget(title, 0, Qt::AlignLeft);
        auto* count = textLabel(shownLine.count, TextRole::caption, row);
        count->setObjectName(QStringLiteral("standings-count"));
        texts->addWidget(count);
        line->addLayout(texts, 1);
        auto* mean = styled(new QLabel(shownLine.mean, row), TextRole::figure);
        mean->setObjectName(QStringLiteral("standings-mean"));
        line->addWidget(mean, 0, Qt::AlignVCenter);
        rows->addWidget(row);
    };

    if (shown.athletes.isEmpty()) {
        auto* none =
            textLabel(L("No eligible athletes for this discipline."), TextRole::secondary, host);
        none->setObjectName(QStringLiteral("standings-none"));
        rows->addWidget(none);
        return host;
    }

    for (const Line& classLine : std::as_const(shown.classes)) {
        auto* title = textLabel(classLine.title, TextRole::body);
        title->setObjectName(QStringLiteral("standings-class-name"));
        addRow(title, classLine, QStringLiteral("standings-class"));
    }

    rows->addWidget(new Divider(host));

    for (const Line& athleteLine : std::as_const(shown.athletes)) {
        const Profile athlete = *athleteLine.athlete;
        auto* name = new RankingNameButton(athlete.name);
        name->setObjectName(QStringLiteral("standings-name"));
        connect(name, &QAbstractButton::clicked, this,
                [this, athlete] { Q_EMIT athletePicked(athlete); });
        addRow(name, athleteLine, QStringLiteral("standings-athlete"));
    }
    return host;
}

} // namespace kestrin
