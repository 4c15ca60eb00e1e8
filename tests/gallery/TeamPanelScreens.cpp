// The team dashboard's panels with the realistic team of the fixtures (about forty athletes):
// header, metric tiles and coach cards, filters, class cards and roster, for a coach and for the
// team's own account.

#include "Gallery.h"
#include "GalleryStore.h"
#include "TestPaths.h"

#include "client/Json.h"
#include "design/Atmosphere.h"
#include "design/Glass.h"
#include "design/Metrics.h"
#include "state/AppLanguage.h"
#include "team/CategoryCards.h"
#include "team/CoachCards.h"
#include "team/DashboardColumns.h"
#include "team/DashboardFilters.h"
#include "team/DashboardGlass.h"
#include "team/DashboardHeader.h"
#include "team/DashboardMetrics.h"
#include "team/TeamRoster.h"
#include "team/model/TeamDashboardState.h"
#include "team/model/TeamRules.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

constexpr int panelYear = 2026;

// The fixture's team as its member `userId` sees it.
Workspace panelTeam(const QString& userId) {
    QFile file(kestrin::test::fixture(QStringLiteral("team.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    Workspace workspace;
    workspace.userId = userId;
    workspace.team = json::decode<Team>(root.value(QStringLiteral("teams")).toArray().first());
    for (const auto& user : root.value(QStringLiteral("users")).toArray()) {
        const auto profile =
            json::decode<Profile>(user.toObject().value(QStringLiteral("profile")));
        if (profile.user_id == userId)
            workspace.profile = profile;
        workspace.members.append(profile);
    }
    QList<JoinRequest> requests;
    for (const auto& request : root.value(QStringLiteral("joinRequests")).toArray())
        requests.append(json::decode<JoinRequest>(request));
    workspace.joinRequests = requests;
    const auto recordings = root.value(QStringLiteral("recordings")).toObject();
    for (auto it = recordings.begin(); it != recordings.end(); ++it) {
        QList<Recording> list;
        for (const auto& recording : it.value().toArray())
            list.append(json::decode<Recording>(recording));
        workspace.recordings.insert(it.key(), list);
    }
    return workspace;
}

QWidget* panelWindow(const QString& language, const std::function<void(QVBoxLayout*)>& fill) {
    AppLanguage::selection().setCode(language.isEmpty() ? QStringLiteral("en") : language);
    auto* window = new QWidget;
    new Atmosphere(window);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(36, 32, 36, 32);
    column->setSpacing(24);
    fill(column);
    column->addStretch(1);
    if (!language.isEmpty()) {
        window->setLocale(QLocale(language));
        QObject::connect(window, &QObject::destroyed, [] {
            QMetaObject::invokeMethod(
                qApp, [] { AppLanguage::selection().setCode(QStringLiteral("en")); },
                Qt::QueuedConnection);
        });
    }
    return window;
}

// A coach: header, category and profile cards, class cards and tiles.
QWidget* coachTop(const QString& language = {}) {
    auto& fixture = gallery::demo(&test::coach);
    return panelWindow(language, [&](QVBoxLayout* column) {
        const Workspace workspace = panelTeam(QStringLiteral("u-tcoach1"));
        const QList<Profile> members =
            teamAthletes(workspace, panelYear, allClasses, allCategories, {});
        column->addWidget(new DashboardHeader(workspace, panelYear));
        column->addWidget(new CoachCategoryCard(workspace));
        column->addWidget(new CoachProfileCard(fixture.store.get(), workspace));
        column->addWidget(new CategoryCards(workspace, panelYear, QStringLiteral("Allievi")));
        column->addWidget(
            new DashboardMetrics(4, workspace, panelYear, members, allClasses, allCategories));
    });
}

// A coach choosing athletes of one class on the "Athletes" tab.
QWidget* coachRoster(const QString& language = {}) {
    auto& fixture = gallery::demo(&test::coach);
    return panelWindow(language, [&](QVBoxLayout* column) {
        const Workspace workspace = panelTeam(QStringLiteral("u-tcoach1"));
        const QString age = QStringLiteral("Giovani");
        const QList<Profile> members = teamAthletes(workspace, panelYear, age, allCategories, {});
        column->addWidget(
            new DashboardFilters(dashboardYears(workspace), panelYear, age, allCategories, {}));
        QSet<QString> picked;
        for (qsizetype i = 0; i < std::min<qsizetype>(3, members.size()); ++i)
            picked.insert(members.at(i).user_id);
        column->addWidget(new TeamRoster(fixture.store.get(), workspace, panelYear, members,
                                         QStringLiteral("Athletes"), picked));
    });
}

// The team's own account: the header in glass beside the tiles in two columns, the class cards
// and the whole roster.
QWidget* leaderOverview(const QString& language = {}) {
    auto& fixture = gallery::demo(&test::teamLeader);
    return panelWindow(language, [&](QVBoxLayout* column) {
        const Workspace workspace = panelTeam(QStringLiteral("u-tleader"));
        const QString age = QStringLiteral("Ragazzi");
        const QList<Profile> members = teamAthletes(workspace, panelYear, age, allCategories, {});
        auto* top = new QWidget;
        auto* columns = new DashboardColumns(0.56, 20, top);
        auto* header = new DashboardHeader(workspace, panelYear);
        header->setMinimumHeight(250);
        columns->addWidget(dashboardGlass(header));
        columns->addWidget(
            new DashboardMetrics(2, workspace, panelYear, members, age, allCategories));
        column->addWidget(top);
        column->addWidget(new CategoryCards(workspace, panelYear, age));
        column->addWidget(
            new DashboardFilters(dashboardYears(workspace), panelYear, age, allCategories, {}));
        column->addWidget(new TeamRoster(fixture.store.get(), workspace, panelYear, members,
                                         QStringLiteral("Overview"), {}));
    });
}

const QSize panelTall{Metrics::windowWidth, 1400};

const bool registered = gallery::add({
    {QStringLiteral("team-panels-coach"), panelTall,
     [] {
         return coachTop();
     }},
    {QStringLiteral("team-panels-coach-de"), panelTall,
     [] {
         return coachTop(QStringLiteral("de"));
     }},
    {QStringLiteral("team-panels-coach-narrow"),
     {700, 1600},
     [] {
         return coachTop();
     }},
    {QStringLiteral("team-panels-roster"), panelTall,
     [] {
         return coachRoster();
     }},
    {QStringLiteral("team-panels-roster-narrow"),
     {700, 1400},
     [] {
         return coachRoster();
     }},
    {QStringLiteral("team-panels-leader"),
     {Metrics::windowWidth, 1900},
     [] {
         return leaderOverview();
     }},
    {QStringLiteral("team-panels-leader-de"),
     {Metrics::windowWidth, 1900},
     [] {
         return leaderOverview(QStringLiteral("de"));
     }},
});

} // namespace
