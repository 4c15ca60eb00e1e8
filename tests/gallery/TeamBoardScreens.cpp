// The boards of the team dashboard: the session podium, the season leaders, the federation points
// boards and the race standings, with the realistic team of the fixture (about forty athletes
// across the age classes, a season of recordings and their federation data).

#include "Gallery.h"
#include "GalleryStore.h"
#include "TestPaths.h"

#include "client/Json.h"
#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "team/RaceStandings.h"
#include "team/SeasonLeaders.h"
#include "team/SessionPodium.h"
#include "team/model/TeamDashboardState.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamPodium.h"
#include "team/model/TeamRules.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

// The fixture's season: the pictures are taken on Sunday 13 December 2026.
constexpr int boardScreensYear = 2026;

void boardScreensFreeze() {
    const QDateTime sunday(QDate(2026, 12, 13), QTime(18, 0), Qt::LocalTime);
    Clock::setNowOverride([sunday] { return sunday; });
}

// The team decoded from the fixture, plus the two federation objects kept as raw JSON;
// boardScreensRaces looks athletes up in them by federation id.
struct BoardScreensTeam {
    Workspace workspace;
    QJsonObject fis;
    QJsonObject fisi;
};

const BoardScreensTeam& boardScreensTeam() {
    // Built on the first call and kept for the whole run, so every screen shares one decoded team.
    // A fixture that cannot be opened stops the run with qFatal instead of drawing empty boards.
    static const BoardScreensTeam team = [] {
        BoardScreensTeam result;
        QFile file(kestrin::test::sourceDir() +
                   QStringLiteral("/tests/service/fixtures/team.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the team fixture is missing");
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        Workspace& workspace = result.workspace;
        // Every user, the coach included, is appended to members; only the user whose id matches
        // this one also becomes workspace.profile. If none matches, the profile keeps its default.
        workspace.userId = QStringLiteral("u-tcoach1");
        // Only the first team of the fixture's teams array is used.
        workspace.team = json::decode<Team>(root.value("teams").toArray().first());
        for (const auto& user : root.value("users").toArray()) {
            const auto profile = json::decode<Profile>(user.toObject().value("profile"));
            if (profile.user_id == workspace.userId)
                workspace.profile = profile;
            workspace.members.append(profile);
        }
        const auto recordings = root.value("recordings").toObject();
        // Each key's array is decoded in its order and stored under the same key.
        for (auto it = recordings.begin(); it != recordings.end(); ++it) {
            QList<Recording> list;
            for (const auto& recording : it.value().toArray())
                list.append(json::decode<Recording>(recording));
            workspace.recordings.insert(it.key(), list);
        }
        result.fis = root.value("fis").toObject();
        result.fisi = root.value("fisi").toObject();
        return result;
    }();
    return team;
}

// Every athlete's federation data of a season, as the dashboard's load leaves it; one athlete's
// load failed.
TeamRaceTable boardScreensRaces(int year) {
    // Members without a federation for the year are left out of the table entirely. A member with
    // a federation but no id gets an entry holding only the error, which is the failed load. An id
    // missing from the federation object gives an entry with no lists, no races and no error.
    const auto& team = boardScreensTeam();
    TeamRaceTable table;
    for (const auto& member : team.workspace.members) {
        const auto source = teamFederation(member, year);
        if (!source)
            continue;
        const bool fis = *source == QStringLiteral("FIS");
        const QString id =
            fis ? member.fis_id.value_or(QString()) : member.fisi_code.value_or(QString());
        TeamRaceData data;
        if (id.isEmpty()) {
            data.error = L(noLinkedFederationProfile);
        } else {
            const auto entry = (fis ? team.fis : team.fisi).value(id).toObject();
            for (const auto& list : entry.value("lists").toArray())
                data.lists.append(json::decode<FederationPointsList>(list));
            for (const auto& race : entry.value("races").toArray())
                data.races.append(json::decode<FederationRace>(race));
        }
        table.insert(member.user_id, data);
    }
    return table;
}

// Switches the language for the window's lifetime. On destruction it clears the clock override and
// restores the code that was selected before this call. The restore is queued on qApp, so it runs
// from the event loop after the destruction has finished. A maxWidth of 0 leaves the content
// uncapped.
QWidget* boardScreensWindow(QWidget* content, const QString& code, int maxWidth = 0) {
    auto* window = new QWidget;
    const QString before = AppLanguage::selection().code();
    AppLanguage::selection().setCode(code);
    window->setLocale(QLocale(code));
    QObject::connect(window, &QObject::destroyed, [before] {
        Clock::setNowOverride({});
        QMetaObject::invokeMethod(
            qApp, [before] { AppLanguage::selection().setCode(before); }, Qt::QueuedConnection);
    });
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // as the workspace's: Tab goes to the controls
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(36, 32, 36, 32);
    if (maxWidth > 0)
        content->setMaximumWidth(maxWidth);
    // Aligned left and top, the content keeps its own width instead of filling the column. The
    // stretch takes the leftover height below it.
    inner->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
    inner->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false);
    layout->addWidget(scroll);
    return window;
}

// The season's athletes of one age class, in every category, with the last filter left empty.
QList<Profile> boardScreensAthletes(int year, const QString& age) {
    return teamAthletes(boardScreensTeam().workspace, year, age, allCategories, {});
}

QWidget* podium(const QString& code) {
    boardScreensFreeze();
    // The language is set before the panel is built, so its texts are made in it.
    // boardScreensWindow sets it again.
    AppLanguage::selection().setCode(code);
    auto* panel = new SessionPodium;
    panel->setMinimumWidth(440);
    panel->setInputs(boardScreensTeam().workspace,
                     boardScreensAthletes(boardScreensYear, QStringLiteral("Allievi")),
                     boardScreensYear);
    // The newest session where four or more athletes met, so that one is off the podium.
    const auto athletes = boardScreensAthletes(boardScreensYear, QStringLiteral("Allievi"));
    // Sessions are tried in the order sessions() gives them, and the first with at least four
    // standings is shown. For example, three places on the podium plus one athlete below it. If no
    // session qualifies, the panel keeps the podium it chose itself.
    for (const auto& session : panel->sessions()) {
        const QString key = podiumKey(session);
        if (podiumStandings(boardScreensTeam().workspace, athletes, boardScreensYear, key).size() >=
            4) {
            panel->setPodium(key);
            break;
        }
    }
    return boardScreensWindow(panel, code, 480);
}

QWidget* leaders(const QString& code) {
    boardScreensFreeze();
    // The demo store only serves the panel. The team, athletes and race data all come from the
    // fixture.
    auto* store = gallery::demo(&test::coach).store.get();
    AppLanguage::selection().setCode(code);
    const QString age = QStringLiteral("Giovani");
    auto* panel = new SeasonLeaders(store);
    panel->setMinimumWidth(1040);
    const Workspace& workspace = boardScreensTeam().workspace;
    panel->setInputs(workspace, boardScreensAthletes(boardScreensYear, age), boardScreensYear,
                     dashboardYears(workspace), age, allCategories, QString());
    panel->setRaceData(boardScreensRaces(boardScreensYear), false);
    return boardScreensWindow(panel, code);
}

// The standings of last season, whose races are all published, on the Race standings tab.
QWidget* standings(const QString& code, bool loading) {
    boardScreensFreeze();
    auto* store = gallery::demo(&test::coach).store.get();
    AppLanguage::selection().setCode(code);
    // The previous season, whose races are all published.
    const int year = boardScreensYear - 1;
    auto* panel = new RaceStandings(store);
    panel->setMinimumWidth(1040);
    panel->setInputs(boardScreensAthletes(year, allClasses), year, boardScreensRaces(year));
    // The German standings picture is taken with this set to true, showing the busy state.
    panel->setRaceBusy(loading);
    return boardScreensWindow(panel, code);
}

// The end of a long board: the leaders' two small boards, the standings' points boards.
void boardScreensScrollToEnd(QWidget* window) {
    auto* scroll = window->findChild<QScrollArea*>();
    if (!scroll)
        return;
    // The comparison grows as its page arrives: follow the end until the picture is taken.
    auto* follow = new QTimer(window);
    QObject::connect(follow, &QTimer::timeout, scroll, [scroll] {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
    follow->start(50);
    QApplication::processEvents();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
}

const QSize boardScreensPodiumSize{560, 560};
const QSize boardScreensTall{Metrics::windowWidth, 2300};

// Registered at static initialisation. Each entry gives a name, a picture size, a factory and
// optional further fields. The two scrolled entries pass boardScreensScrollToEnd as their last
// field.
const bool registered = gallery::add({
    {QStringLiteral("team-boards-podium"), boardScreensPodiumSize,
     [] {
         return podium(QStringLiteral("en"));
     }},
    {QStringLiteral("team-boards-podium-de"), boardScreensPodiumSize,
     [] {
         return podium(QStringLiteral("de"));
     }},
    {QStringLiteral("team-boards-leaders"), boardScreensTall,
     [] { return leaders(QStringLiteral("en")); }, 600},
    {QStringLiteral("team-boards-leaders-de"), boardScreensTall,
     [] { return leaders(QStringLiteral("de")); }, 600},
    {QStringLiteral("team-boards-leaders-end"),
     {Metrics::windowWidth, Metrics::windowHeight},
     [] { return leaders(QStringLiteral("en")); },
     1500,
     {},
     {},
     boardScreensScrollToEnd},
    {QStringLiteral("team-boards-standings"), boardScreensTall,
     [] {
         // Same panel as the points picture, left at the top.
         return standings(QStringLiteral("en"), false);
     }},
    {QStringLiteral("team-boards-points"),
     boardScreensTall,
     [] { return standings(QStringLiteral("en"), false); },
     300,
     {},
     {},
     boardScreensScrollToEnd},
    {QStringLiteral("team-boards-standings-de"), boardScreensTall,
     [] {
         // German, with the race data shown as still loading.
         return standings(QStringLiteral("de"), true);
     }},
});

} // namespace
