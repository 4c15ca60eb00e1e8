// The team section's entry: the coach panel of a coach waiting for the team, and the management
// dashboard of the demo's Tarvisio team with its tabs (the panels' places are still empty hosts).

#include "Gallery.h"
#include "GalleryStore.h"

#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "state/AppLanguage.h"
#include "team/TeamDashboard.h"
#include "team/TeamManagementDashboard.h"
#include "team/controller/TeamDashboardController.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

// The ordinary window size shared by the smaller pictures; the full-board ones give their own
// taller sizes.
const QSize teamDashboardWindowSize{Metrics::windowWidth, Metrics::windowHeight};
// The coach's user id is the one the board screens use as their workspace user. The leader account
// is a second user of the same team.
const test::DemoAccount teamDashboardCoach{QStringLiteral("stefano.zardini@tarvisio.test"),
                                           QStringLiteral("snowline-team-coach"),
                                           QStringLiteral("u-tcoach1")};
const test::DemoAccount teamDashboardLeader{QStringLiteral("team@tarvisio.test"),
                                            QStringLiteral("snowline-team-leader"),
                                            QStringLiteral("u-tleader")};

// Unlike boardScreensWindow, the content fills the column's width, and the clock is not touched.
// On destruction the language is reset to "en" rather than to the code selected before. The reset
// is queued so it runs after the destruction has finished.
QWidget* teamDashboardWindow(QWidget* content, const QString& language) {
    auto* window = new QWidget;
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // as the workspace's: Tab goes to the controls
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(36, 32, 36, 32);
    content->setParent(column);
    inner->addWidget(content);
    inner->addStretch(1);
    scroll->setWidget(column);
    layout->addWidget(scroll);
    window->setLocale(QLocale(language));
    QObject::connect(window, &QObject::destroyed, [] {
        QMetaObject::invokeMethod(
            qApp, [] { AppLanguage::selection().setCode(QStringLiteral("en")); },
            Qt::QueuedConnection);
    });
    return window;
}

QWidget* teamDashboardCoachPanel(const QString& language) {
    auto& fixture = gallery::demo(&test::coach);
    AppLanguage::selection().setCode(language);
    // A copy, so the store's own workspace is left unchanged. It is then turned into a member
    // waiting for the team: athlete role, no team and a pending coach join request. The next line
    // requires the demo workspace to carry a profile.
    Workspace workspace = *fixture.store->workspace();
    workspace.profile->role = QStringLiteral("athlete");
    workspace.team.reset();
    JoinRequest request;
    request.id = QStringLiteral("jr-gallery");
    request.team_name = QStringLiteral("Sci Club Tarvisio");
    request.role = QStringLiteral("coach");
    request.status = QStringLiteral("pending");
    workspace.joinRequest = request;
    return teamDashboardWindow(new TeamDashboard(fixture.store.get(), workspace), language);
}

QWidget* teamDashboardBoard(const test::DemoAccount& account, const QString& language,
                            const QString& target, const QString& age) {
    auto& fixture = gallery::demo(&account);
    // Set before the board is built, so its texts are made in this language.
    AppLanguage::selection().setCode(language);
    auto* board =
        new TeamManagementDashboard(fixture.store.get(), *fixture.store->workspace(), target, 0);
    auto* window = teamDashboardWindow(board, language);
    // The controller is started only after the board sits in its window. The class and tab are set
    // afterwards, and the tab is set although the same target was given to the constructor.
    board->controller()->start();
    board->controller()->setAge(age);
    board->controller()->setTab(target);
    return window;
}

// The coach and leader pictures differ in account, language, tab and age class. The age is either
// one class or "All classes".
const bool registered = gallery::add({
    {QStringLiteral("team-coach-panel"), teamDashboardWindowSize,
     [] {
         return teamDashboardCoachPanel(QStringLiteral("en"));
     }},
    {QStringLiteral("team-coach-panel-de"), teamDashboardWindowSize,
     [] {
         return teamDashboardCoachPanel(QStringLiteral("de"));
     }},
    {QStringLiteral("team-dashboard-coach"), teamDashboardWindowSize,
     [] {
         return teamDashboardBoard(teamDashboardCoach, QStringLiteral("en"),
                                   QStringLiteral("Overview"), QStringLiteral("Giovani"));
     },
     300},
    // The whole board of a coach with a class chosen: roster, schedule beside the podium, leaders.
    {QStringLiteral("team-dashboard-coach-full"), QSize(1180, 4200),
     [] {
         return teamDashboardBoard(teamDashboardCoach, QStringLiteral("en"),
                                   QStringLiteral("Overview"), QStringLiteral("Giovani"));
     },
     1500},
    // Every class: the schedule alone across the width; and the sessions tab, where it is all.
    {QStringLiteral("team-dashboard-coach-all"), QSize(1180, 3000),
     [] {
         return teamDashboardBoard(teamDashboardCoach, QStringLiteral("en"),
                                   QStringLiteral("Overview"), QStringLiteral("All classes"));
     },
     1500},
    {QStringLiteral("team-dashboard-coach-sessions"), QSize(1180, 3000),
     [] {
         return teamDashboardBoard(teamDashboardCoach, QStringLiteral("en"),
                                   QStringLiteral("Your team Session"), QStringLiteral("Giovani"));
     },
     1500},
    {QStringLiteral("team-dashboard-leader-standings"), QSize(1180, 2600),
     [] {
         return teamDashboardBoard(teamDashboardLeader, QStringLiteral("en"),
                                   QStringLiteral("Race standings"), QStringLiteral("All classes"));
     },
     1500},
    {QStringLiteral("team-dashboard-leader-athletes-de"), teamDashboardWindowSize,
     [] {
         return teamDashboardBoard(teamDashboardLeader, QStringLiteral("de"),
                                   QStringLiteral("Athletes"), QStringLiteral("All classes"));
     },
     300},
});

} // namespace
