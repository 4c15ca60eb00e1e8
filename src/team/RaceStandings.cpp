#include "team/RaceStandings.h"

#include "design/Divider.h"
#include "design/LText.h"
#include "design/TextRole.h"
#include "insights/RankingCards.h"
#include "state/AppLanguage.h"
#include "team/DashboardMenu.h"
#include "team/PointsBoard.h"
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

void raceStandingsClear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            raceStandingsClear(inner);
        }
        delete item;
    }
}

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

    picker = new DashboardMenu(QStringLiteral("Discipline"), raceStandingsCodes, discipline, {},
                               this);
    picker->setObjectName(QStringLiteral("race-standings-discipline"));
    picker->setMaximumWidth(220);
    connect(picker, &DashboardMenu::valueChanged, this, [this](const QString& chosen) {
        discipline = chosen;
        rebuildRows();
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

    auto* rowHost = new QWidget(this);
    rows = new QVBoxLayout(rowHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(18);
    column->addWidget(rowHost);

    boards = new PointsBoard(store, this);
    connect(boards, &PointsBoard::athletePicked, this, &RaceStandings::athletePicked);
    connect(boards, &PointsBoard::retryRequested, this, &RaceStandings::retryRequested);
    column->addWidget(boards);
    rebuildRows();
}

void RaceStandings::setInputs(const QList<Profile>& athletes, int season,
                              const TeamRaceTable& data) {
    members = athletes;
    year = season;
    raceData = data;
    rebuildRows();
    boards->setInputs(members, year, raceData);
}

void RaceStandings::setCode(const QString& code) {
    if (code == discipline)
        return;
    discipline = code;
    picker->setValue(code);
    rebuildRows();
}

void RaceStandings::setRaceBusy(bool busy) {
    refresh->setLoading(busy);
}

void RaceStandings::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        rebuildRows();
}

void RaceStandings::rebuildRows() {
    raceStandingsClear(rows);
    auto* host = rows->parentWidget();

    // One row: a title (text or the athlete's name button) over the count line, then the mean.
    const auto addRow = [&](QWidget* title, const QList<double>& placings, const QString& name) {
        auto* row = new QWidget(host);
        row->setObjectName(name);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        title->setParent(row);
        texts->addWidget(title, 0, Qt::AlignLeft);
        auto* count = textLabel(raceStandingsCount(placings.size()), TextRole::caption, row);
        count->setObjectName(QStringLiteral("standings-count"));
        texts->addWidget(count);
        line->addLayout(texts, 1);
        auto* mean = styled(new QLabel(placingMean(placings), row), TextRole::figure);
        mean->setObjectName(QStringLiteral("standings-mean"));
        line->addWidget(mean, 0, Qt::AlignVCenter);
        rows->addWidget(row);
    };

    const QList<Profile> eligible = standingsAthletes(members, year, discipline);
    if (eligible.isEmpty()) {
        auto* none = textLabel(L("No eligible athletes for this discipline."), TextRole::secondary,
                               host);
        none->setObjectName(QStringLiteral("standings-none"));
        rows->addWidget(none);
        return;
    }

    for (const QString& ageClass : standingsClasses(eligible, year)) {
        QList<double> placings;
        for (const auto& athlete : eligible) {
            if (teamCategory(athlete, year) != ageClass)
                continue;
            const auto entry = raceData.constFind(athlete.user_id);
            placings.append(teamPlacings(entry == raceData.constEnd() ? nullptr : &*entry, year,
                                         discipline));
        }
        auto* title = textLabel(L(ageClass), TextRole::body);
        title->setObjectName(QStringLiteral("standings-class-name"));
        addRow(title, placings, QStringLiteral("standings-class"));
    }

    rows->addWidget(new Divider(host));

    for (const auto& athlete : standingsByName(eligible)) {
        const auto entry = raceData.constFind(athlete.user_id);
        const QList<double> placings =
            teamPlacings(entry == raceData.constEnd() ? nullptr : &*entry, year, discipline);
        auto* name = new RankingNameButton(athlete.name);
        name->setObjectName(QStringLiteral("standings-name"));
        connect(name, &QAbstractButton::clicked, this,
                [this, athlete] { Q_EMIT athletePicked(athlete); });
        addRow(name, placings, QStringLiteral("standings-athlete"));
    }
}

} // namespace kestrin
