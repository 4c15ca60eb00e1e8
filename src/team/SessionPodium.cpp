#include "team/SessionPodium.h"

#include "design/LText.h"
#include "design/TextRole.h"
#include "insights/RankingCards.h"
#include "state/AppLanguage.h"
#include "team/DashboardMenu.h"
#include "team/model/TeamPodium.h"
#include "team/model/TeamRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

void sessionPodiumClear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            sessionPodiumClear(inner);
        }
        delete item;
    }
}

// The picker's text of a session: its day and course (its name without a course).
QString sessionPodiumLabel(const Recording& recording) {
    const QString place =
        recording.course && !recording.course->isEmpty() ? *recording.course : recording.name;
    return recording.date + QStringLiteral(" · ") + place;
}

} // namespace

SessionPodium::SessionPodium(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("session-podium"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(
        styled(new LText(QStringLiteral("Session podium"), this), TextRole::cardTitle));
    auto* host = new QWidget(this);
    body = new QVBoxLayout(host);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    column->addWidget(host);
    auto* caption = styled(new LText(QStringLiteral("Team athletes · finished timed runs only. "
                                                    "Separate sessions or course versions are "
                                                    "never ranked together."),
                                     this),
                           TextRole::caption);
    caption->setWordWrap(true);
    caption->setObjectName(QStringLiteral("podium-caption"));
    column->addWidget(caption);
    column->addStretch(1);
    rebuild();
}

void SessionPodium::setInputs(const Workspace& value, const QList<Profile>& athletes, int season) {
    workspace = value;
    members = athletes;
    year = season;
    rebuild();
}

void SessionPodium::setPodium(const QString& key) {
    if (key == chosen)
        return;
    chosen = key;
    rebuild();
}

QList<Recording> SessionPodium::sessions() const {
    QList<Recording> records;
    for (const auto& member : members)
        records.append(teamRecords(workspace, member, year));
    return podiumRecords(records);
}

QString SessionPodium::shownKey() const {
    return shownPodiumKey(chosen, sessions());
}

void SessionPodium::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        rebuild();
}

void SessionPodium::rebuild() {
    sessionPodiumClear(body);
    auto* host = body->parentWidget();
    const QList<Recording> offered = sessions();
    const QString shown = shownPodiumKey(chosen, offered);

    if (!offered.isEmpty()) {
        QStringList keys;
        QHash<QString, QString> labels;
        for (const auto& recording : offered) {
            const QString key = podiumKey(recording);
            keys.append(key);
            labels.insert(key, sessionPodiumLabel(recording));
        }
        auto* picker = new DashboardMenu(
            QStringLiteral("Podium session"), keys, shown,
            [labels](const QString& key) { return labels.value(key); }, host);
        picker->setObjectName(QStringLiteral("podium-session"));
        connect(picker, &DashboardMenu::valueChanged, this, [this](const QString& key) {
            chosen = key;
            Q_EMIT podiumChosen(key);
            // Rebuilt after the picker's own signal has returned.
            QMetaObject::invokeMethod(this, &SessionPodium::rebuild, Qt::QueuedConnection);
        });
        body->addWidget(picker);
    }

    const QList<TeamStanding> standings =
        shown.isEmpty() ? QList<TeamStanding>() : podiumStandings(workspace, members, year, shown);
    const QList<int> ranks = podiumRanks(standings);
    for (qsizetype i = 0; i < standings.size() && i < 3; ++i) {
        const TeamStanding& standing = standings[i];
        auto* row = new QWidget(host);
        row->setObjectName(QStringLiteral("podium-row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* rank = textLabel(QString::number(ranks.value(i)), TextRole::secondary, row);
        rank->setObjectName(QStringLiteral("podium-rank"));
        rank->setWordWrap(false);
        line->addWidget(rank, 0, Qt::AlignVCenter);
        auto* name = new RankingNameButton(standing.member.name, row);
        name->setObjectName(QStringLiteral("podium-name"));
        const Profile athlete = standing.member;
        connect(name, &QAbstractButton::clicked, this,
                [this, athlete] { Q_EMIT athletePicked(athlete); });
        line->addWidget(name, 1, Qt::AlignVCenter);
        auto* time = styled(new QLabel(podiumTimeText(standing), row), TextRole::figure);
        time->setObjectName(QStringLiteral("podium-time"));
        line->addWidget(time, 0, Qt::AlignVCenter);
        body->addWidget(row);
    }
    if (standings.isEmpty()) {
        auto* none = textLabel(L("No comparable completed laps yet."), TextRole::secondary, host);
        none->setObjectName(QStringLiteral("podium-none"));
        body->addWidget(none);
    }
}

} // namespace kestrin
