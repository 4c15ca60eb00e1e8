// The athlete workspace with the demo athlete's two seasons of training: the overview (with a
// day picked on the chart, with a session's laps), a teammate's profile by section, the teammates
// list and the comparison menu; in English and German.

#include "Gallery.h"
#include "GalleryStore.h"

#include "athlete/AthleteComparisonMenu.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/TeammatesView.h"
#include "athlete/WeeklyTrainingChart.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "athlete/controller/AthleteProfileController.h"
#include "athlete/controller/ComparisonMenuController.h"
#include "client/Formats.h"
#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "membership/TeamView.h"
#include "platform/Clock.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace kestrin;

namespace {

const QSize tallWindow{Metrics::windowWidth, 2150};
const QSize screenSize{1000, 1500};

// The pictures are taken on Friday 11 December 2026, in the demo athlete's season.
void freezeClock() {
    const QDateTime friday(QDate(2026, 12, 11), QTime(16, 0), Qt::LocalTime);
    Clock::setNowOverride([friday] { return friday; });
}

// Sets the interface language for one picture and gives the previous one back when it closes;
// the clock goes back too.
void speak(QWidget* window, const QString& code) {
    const QString before = AppLanguage::selection().code();
    AppLanguage::selection().setCode(code);
    window->setLocale(QLocale(code));
    QObject::connect(window, &QObject::destroyed, [before] {
        Clock::setNowOverride({});
        QMetaObject::invokeMethod(
            qApp, [before] { AppLanguage::selection().setCode(before); }, Qt::QueuedConnection);
    });
}

// The workspace window of the demo athlete, on the overview.
QWidget* athleteWindow(const QString& code) {
    freezeClock();
    auto* store = gallery::demo(&test::athlete).store.get();
    auto* window = new QWidget;
    speak(window, code);
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WorkspaceView(store, window));
    return window;
}

// A screen on the ambient background in a scrolling column, as the workspace window holds it.
QWidget* hosted(QWidget* screen, const QString& code) {
    auto* window = new QWidget;
    speak(window, code);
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
    screen->setParent(column);
    inner->addWidget(screen);
    scroll->setWidget(column);
    layout->addWidget(scroll);
    return window;
}

AppStore* coachStore() {
    return gallery::demo(&test::coach).store.get();
}

Profile giuliaIn(const Workspace& workspace) {
    for (const auto& member : workspace.members) {
        if (member.user_id == u"u-giulia")
            return member;
    }
    return {};
}

// Giulia's profile as her coach opens it, on `section`.
QWidget* profile(const QString& section, const QString& code, AppStore* store = coachStore()) {
    freezeClock();
    const Workspace& workspace = *store->workspace();
    auto* screen = new AthleteWorkspaceProfile(
        store, giuliaIn(workspace), workspace.recordings.value(QStringLiteral("u-giulia")),
        season(dayString(Clock::now())), [] {});
    screen->controller()->setSection(section);
    return hosted(screen, code);
}

QWidget* comparison(const QString& code) {
    freezeClock();
    auto* store = coachStore();
    auto* menu = new AthleteComparisonMenu(store, *store->workspace());
    auto* state = menu->controller();
    state->setExpanded(QStringLiteral("Allievi"), true);
    state->setExpanded(QStringLiteral("Ragazzi"), true);
    state->setTicked(QStringLiteral("u-giulia"), true);
    state->setTicked(QStringLiteral("u-elena"), true);
    state->setMode(ComparisonMenuController::shared);
    return hosted(menu, code);
}

// The pointer on the week's largest day: its point's reading shows under the chart.
void pickTheLargestDay(QWidget* window) {
    auto* chart = window->findChild<WeeklyTrainingChart*>();
    if (!chart)
        return;
    const QList<QPointF> points = chart->plottedPoints();
    const auto top = std::max_element(points.cbegin(), points.cend(),
                                      [](QPointF a, QPointF b) { return a.y() < b.y(); });
    if (top == points.cend())
        return;
    QTest::qWait(100); // laid out first: the point is where it shows
    const QPoint at =
        chart->viewportLocationOf(QDateTime::fromMSecsSinceEpoch(qint64(top->x())), top->y())
            .toPoint();
    // A move to where the pointer already stands (the screen before) is no move: from beside it.
    QTest::mouseMove(chart->viewport(), at + QPoint(0, 1));
    QTest::mouseMove(chart->viewport(), at);
}

void openFirstSession(QWidget* window) {
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("overview-recent-open-"))) {
            button->click();
            return;
        }
    }
}

const bool registered = gallery::add({
    {QStringLiteral("athlete-overview"), tallWindow,
     [] {
         return athleteWindow(QStringLiteral("en"));
     }},
    {QStringLiteral("athlete-overview-de"), tallWindow,
     [] {
         return athleteWindow(QStringLiteral("de"));
     }},
    {QStringLiteral("athlete-overview-it"), tallWindow,
     [] {
         return athleteWindow(QStringLiteral("it"));
     }},
    {QStringLiteral("athlete-overview-picked"),
     {Metrics::windowWidth, Metrics::windowHeight},
     [] { return athleteWindow(QStringLiteral("en")); },
     800, // the reading's row laid out under the chart
     {},
     {},
     pickTheLargestDay},
    {QStringLiteral("athlete-overview-picked-de"),
     {Metrics::windowWidth, Metrics::windowHeight},
     [] { return athleteWindow(QStringLiteral("de")); },
     800, // the reading's row laid out under the chart
     {},
     {},
     pickTheLargestDay},
    {QStringLiteral("athlete-overview-session"),
     {Metrics::windowWidth, Metrics::windowHeight},
     [] { return athleteWindow(QStringLiteral("en")); },
     300,
     {},
     {},
     openFirstSession},
    {QStringLiteral("athlete-profile"), screenSize,
     [] {
         return profile(AthleteProfileController::overview, QStringLiteral("en"));
     }},
    {QStringLiteral("athlete-profile-de"), screenSize,
     [] {
         return profile(AthleteProfileController::overview, QStringLiteral("de"));
     }},
    {QStringLiteral("athlete-profile-training"), screenSize,
     [] {
         return profile(AthleteProfileController::training, QStringLiteral("en"));
     }},
    {QStringLiteral("athlete-profile-training-de"), screenSize,
     [] {
         return profile(AthleteProfileController::training, QStringLiteral("de"));
     }},
    {QStringLiteral("athlete-profile-history"),
     {1000, 1600},
     [] {
         return profile(AthleteProfileController::trainingHistory, QStringLiteral("en"));
     }},
    {QStringLiteral("athlete-profile-history-de"),
     {1000, 1200},
     [] {
         return profile(AthleteProfileController::trainingHistory, QStringLiteral("de"));
     }},
    {QStringLiteral("athlete-teammates"),
     {1000, 1000},
     [] {
         auto* store = coachStore();
         return hosted(new TeammatesView(store, *store->workspace()), QStringLiteral("en"));
     }},
    {QStringLiteral("athlete-teammates-de"),
     {1000, 1000},
     [] {
         auto* store = coachStore();
         return hosted(new TeammatesView(store, *store->workspace()), QStringLiteral("de"));
     }},
    {QStringLiteral("athlete-comparison"),
     {1000, 1200},
     [] {
         return comparison(QStringLiteral("en"));
     }},
    {QStringLiteral("athlete-comparison-de"),
     {1000, 1200},
     [] {
         return comparison(QStringLiteral("de"));
     }},
    {QStringLiteral("athlete-team-section"),
     {1000, 1300},
     [] {
         freezeClock();
         auto* store = coachStore();
         return hosted(new TeamView(store, *store->workspace()), QStringLiteral("en"));
     }},
    {QStringLiteral("athlete-comparison-refused"),
     {1000, 500},
     [] {
         auto* store = gallery::demo(&test::athlete).store.get();
         return hosted(new AthleteComparisonMenu(store, *store->workspace()), QStringLiteral("en"));
     }},
});

} // namespace
