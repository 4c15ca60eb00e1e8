/*
 * Shows the three best finished laps of one training session, with a picker listing the season's
 * sessions by key. follow() takes a cached session index, refreshes the picker's options and
 * labels only when the offered keys change, and selects the key the index says is shown. It then
 * rebuilds the rows only when the wanted rank, athlete and time rows differ from those on screen.
 * sessionIndex() keeps up to ten indexes, most recently used first, keyed by year, the shared
 * recordings map and the members. The user's chosen key is kept even while the index shows another
 * session.
 */
#include "team/SessionPodium.h"

#include "client/DateFormats.h"
#include "design/FocusKeeping.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/NameButton.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "team/DashboardMenu.h"
#include "team/TeamLabel.h"
#include "team/model/TeamPodium.h"
#include "team/model/TeamRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// What the picker names a session by: its day and course (its name without a course).
std::pair<QString, QString> sessionPodiumLabel(const Recording& recording) {
    // A course that is present and non-empty wins; otherwise the recording's name stands in as the
    // place.
    const QString place =
        recording.course && !recording.course->isEmpty() ? *recording.course : recording.name;
    return {recording.date, place};
}

} // namespace

SessionPodium::SessionPodium(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("session-podium"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::groupSpacing);
    column->addWidget(
        styled(new TeamLText(QStringLiteral("Session podium"), this), TextRole::cardTitle));
    // The picker stays while the podium changes under it: it keeps the keyboard.
    picker = new DashboardMenu(
        QStringLiteral("Podium session"), {}, QString(),
        [this](const QString& key) {
            // Written when asked, so that the day follows the language.
            const auto found = sessionLabels.constFind(key);
            // A key without a stored label reads as empty text.
            if (found == sessionLabels.cend())
                return QString();
            // The label joins the localized day and the place with " · ", so it follows the
            // current locale each time it is asked.
            return shownDay(found->first, interfaceLocale()) + QStringLiteral(" · ") +
                   found->second;
        },
        this);
    picker->setObjectName(QStringLiteral("podium-session"));
    connect(picker, &DashboardMenu::valueChanged, this, [this](const QString& key) {
        // `chosen` is set before the signal, so a setPodium() echo from the dashboard with the
        // same key returns early.
        chosen = key;
        Q_EMIT podiumChosen(key);
        // The rows follow once the picker's own signal has returned.
        QMetaObject::invokeMethod(this, &SessionPodium::follow, Qt::QueuedConnection);
    });
    column->addWidget(picker);
    rowHost = new QWidget(this);
    auto* rowColumn = new QVBoxLayout(rowHost);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rowHost);
    auto* caption = styled(new TeamLText(QStringLiteral("Team athletes · finished timed runs only. "
                                                        "Separate sessions or course versions are "
                                                        "never ranked together."),
                                         this),
                           TextRole::caption);
    caption->setWordWrap(true);
    caption->setObjectName(QStringLiteral("podium-caption"));
    column->addWidget(caption);
    column->addStretch(1);
    // The first follow builds the picker and the empty rows from the default inputs.
    follow();
}

void SessionPodium::setInputs(const Workspace& value, const QList<Profile>& athletes, int season) {
    workspace = value;
    members = athletes;
    year = season;
    follow();
}

void SessionPodium::setPodium(const QString& key) {
    // An unchanged key does nothing, which also absorbs the dashboard echoing back a picker
    // choice.
    if (key == chosen)
        return;
    chosen = key;
    follow();
}

QList<Recording> SessionPodium::sessions() const {
    // These are the records read fresh from the workspace for each member, not the cached index.
    QList<Recording> records;
    for (const auto& member : members)
        records.append(teamRecords(workspace, member, year));
    return podiumRecords(records);
}

QString SessionPodium::shownKey() const {
    return shownPodiumKey(chosen, sessions());
}

// The athletes of a few classes are kept; other recordings or another season read them all again.
const PodiumIndex& SessionPodium::sessionIndex() {
    // At most ten indexes are kept.
    constexpr qsizetype kept = 10;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const Indexed& entry = indexes.at(i);
        // isSharedWith() is true only while the workspace still holds the very recordings this
        // entry copied. Any change to them gives a miss. Members are compared by value.
        if (entry.year == year && workspace.recordings.isSharedWith(entry.recordings) &&
            entry.members == members) {
            if (i > 0)
                indexes.move(i, 0);
            return indexes.constFirst().index;
        }
    }
    // On a miss, entries for another year or other recordings can never match again and are
    // dropped. Entries that differ only in members stay, so a class chosen again still finds its
    // index.
    indexes.removeIf([this](const Indexed& entry) {
        return entry.year != year || !workspace.recordings.isSharedWith(entry.recordings);
    });
    // When the list is still at ten, the least recently used entry goes to make room.
    if (indexes.size() >= kept)
        indexes.removeLast();
    indexes.prepend({workspace.recordings, members, year, podiumIndex(workspace, members, year)});
    return indexes.constFirst().index;
}

void SessionPodium::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        follow();
}

void SessionPodium::follow() {
    const PodiumIndex& sessions = sessionIndex();
    const QString shown = sessions.shownKey(chosen);
    QStringList keys;
    keys.reserve(sessions.offered.size());
    for (const auto& entry : sessions.offered)
        keys.append(entry.key);
    // Labels and options are rewritten only when the offered keys change, so the picker keeps its
    // state across equal calls.
    if (keys != picker->options()) {
        sessionLabels.clear();
        for (const auto& entry : sessions.offered)
            sessionLabels.insert(entry.key, sessionPodiumLabel(*entry.recording));
        picker->setOptions(keys);
    }
    // The picker shows the key actually on screen, which can differ from `chosen` when that
    // session is not offered.
    picker->setValue(shown);
    // With no sessions the picker is hidden.
    picker->setVisible(!keys.isEmpty());

    Rows wanted;
    wanted.language = AppLanguage::selection().code();
    const QList<TeamStanding> standings = sessions.standings(shown);
    const QList<int> ranks = podiumRanks(standings);
    for (qsizetype i = 0; i < standings.size() && i < 3; ++i)
        wanted.rows.append({QString::number(ranks.value(i)), standings[i].member,
                            podiumTimeText(standings[i], interfaceLocale())});
    // A null body forces the first build; equal rows, including the language, skip the rebuild.
    if (rowBody && wanted == rowsShown)
        return;
    rowsShown = std::move(wanted);
    rowBody = replaceContent(rowHost, rowBody, [this] { return buildRows(); });
}

QWidget* SessionPodium::buildRows() {
    auto* host = new QWidget(rowHost);
    rowHost->layout()->addWidget(host);
    auto* body = new QVBoxLayout(host);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(Metrics::groupSpacing);
    for (const Row& shownRow : std::as_const(rowsShown.rows)) {
        auto* row = new QWidget(host);
        row->setObjectName(QStringLiteral("podium-row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* rank = teamLabel(shownRow.rank, TextRole::secondary, row);
        rank->setObjectName(QStringLiteral("podium-rank"));
        rank->setWordWrap(false);
        line->addWidget(rank, 0, Qt::AlignVCenter);
        auto* name = new NameButton(shownRow.athlete.name, row);
        name->setObjectName(QStringLiteral("podium-name"));
        // The profile is copied out of the row so the lambda does not refer into `rowsShown`,
        // which the next rebuild replaces.
        const Profile athlete = shownRow.athlete;
        connect(name, &QAbstractButton::clicked, this,
                [this, athlete] { Q_EMIT athletePicked(athlete); });
        line->addWidget(name, 1, Qt::AlignVCenter);
        auto* time = styled(new QLabel(shownRow.time, row), TextRole::figure);
        time->setObjectName(QStringLiteral("podium-time"));
        line->addWidget(time, 0, Qt::AlignVCenter);
        body->addWidget(row);
    }
    // The empty text appears only when no standing reached the podium.
    if (rowsShown.rows.isEmpty()) {
        auto* none = teamLabel(L("No comparable completed laps yet."), TextRole::secondary, host);
        none->setObjectName(QStringLiteral("podium-none"));
        body->addWidget(none);
    }
    return host;
}

} // namespace kestrin
