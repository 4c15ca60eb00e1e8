// Training, schedule, the plan editor and the team section, with the demo service's season.

#include "Gallery.h"
#include "GalleryStore.h"

#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "membership/TeamView.h"
#include "state/AppLanguage.h"
#include "training/PlanEditor.h"
#include "training/ScheduleView.h"
#include "training/TrainingView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

const QSize windowSize{Metrics::windowWidth, Metrics::windowHeight};

// A window whose scrolling content column holds one section, as the workspace window shows it.
QWidget* section(const std::function<QWidget*()>& build) {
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
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(36, 32, 36, 32);
    inner->addWidget(build());
    scroll->setWidget(column);
    column->setAutoFillBackground(false); // set by the scroll area; the window shows through
    layout->addWidget(scroll);
    return window;
}

// Shows the window in `code` until it closes.
void speak(QWidget* window, const QString& code) {
    const QString before = AppLanguage::selection().code();
    AppLanguage::selection().setCode(code);
    window->setLocale(QLocale(code));
    // Once the window is gone entirely, not while its children are still being destroyed.
    QObject::connect(window, &QObject::destroyed, [before] {
        QMetaObject::invokeMethod(
            qApp, [before] { AppLanguage::selection().setCode(before); }, Qt::QueuedConnection);
    });
}

// A signed-in demo store. The pictures are in English unless they speak another language: the
// account's own interface language is not applied.
test::StoreFixture& demoStore(const test::DemoAccount* account) {
    auto& fixture = gallery::demo(account);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    return fixture;
}

Workspace workspaceOf(const test::DemoAccount& account) {
    return *demoStore(&account).store->workspace();
}

QWidget* training() {
    return section([] { return new TrainingView(workspaceOf(test::athlete)); });
}

void openFirstRecording(QWidget* window) {
    auto* view = window->findChild<TrainingView*>();
    QTest::qWait(40);
    const auto rows =
        view->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^recording-")));
    if (!rows.isEmpty())
        rows.first()->click();
}

QWidget* schedule(const test::DemoAccount* account) {
    auto& fixture = demoStore(account);
    return section(
        [&fixture] { return new ScheduleView(fixture.store.get(), *fixture.store->workspace()); });
}

void planNew(QWidget* window) {
    if (auto* plan = window->findChild<QAbstractButton*>(QStringLiteral("schedule-plan-session")))
        plan->click();
}

void planEdit(QWidget* window) {
    if (auto* edit = window->findChild<QAbstractButton*>(QStringLiteral("plan-edit-plan-gs-1")))
        edit->click();
}

// The foot of the edit sheet: the athletes, the status line and the buttons.
void planEditBottom(QWidget* window) {
    planEdit(window);
    window->activateWindow();
    if (auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("form-sheet-scroll"))) {
        QTest::qWait(40);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
}

QWidget* team(const test::DemoAccount* account,
              const std::function<void(Workspace&)>& change = {}) {
    auto& fixture = demoStore(account);
    Workspace workspace = *fixture.store->workspace();
    if (change)
        change(workspace);
    return section([&fixture, workspace] { return new TeamView(fixture.store.get(), workspace); });
}

const bool registered = gallery::add({
    {QStringLiteral("training-season"), windowSize, training},
    {QStringLiteral("training-season-it"), windowSize,
     [] {
         auto* window = training();
         speak(window, QStringLiteral("it"));
         return window;
     }},
    {QStringLiteral("training-laps"), windowSize, training, 300, {}, {}, openFirstRecording},
    {QStringLiteral("schedule-athlete"), windowSize,
     [] {
         return schedule(&test::athlete);
     }},
    {QStringLiteral("schedule-coach"), windowSize,
     [] {
         return schedule(&test::coach);
     }},
    {QStringLiteral("plan-editor-new"),
     windowSize,
     [] { return schedule(&test::coach); },
     300,
     {},
     {},
     planNew},
    {QStringLiteral("plan-editor-edit-de"),
     windowSize,
     [] {
         auto* window = schedule(&test::coach);
         speak(window, QStringLiteral("de"));
         return window;
     },
     300,
     {},
     {},
     planEdit},
    {QStringLiteral("plan-editor-edit-it"),
     windowSize,
     [] {
         auto* window = schedule(&test::coach);
         speak(window, QStringLiteral("it"));
         return window;
     },
     300,
     {},
     {},
     planEdit},
    {QStringLiteral("plan-editor-edit"),
     windowSize,
     [] { return schedule(&test::coach); },
     300,
     {},
     {},
     planEdit},
    {QStringLiteral("plan-editor-edit-bottom"),
     windowSize,
     [] { return schedule(&test::coach); },
     300,
     {},
     {},
     planEditBottom},
    {QStringLiteral("team-without-team"), windowSize,
     [] {
         return team(&test::applicant, [](Workspace& w) { w.joinRequest.reset(); });
     }},
    {QStringLiteral("team-pending-request"), windowSize,
     [] {
         return team(&test::applicant);
     }},
    {QStringLiteral("team-applicants-fr"), windowSize,
     [] {
         auto* window = team(&test::teamLeader);
         speak(window, QStringLiteral("fr"));
         return window;
     }},
    // Last, so that the pictures after these are in English again.
    {QStringLiteral("team-applicants"), windowSize,
     [] {
         return team(&test::teamLeader);
     }},
});

} // namespace
