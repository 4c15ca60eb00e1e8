#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "account/AccountView.h"
#include "athlete/AthleteHome.h"
#include "design/ActivityIndicator.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Clock.h"
#include "shell/WorkspaceContent.h"
#include "shell/WorkspaceHeader.h"
#include "shell/WorkspaceMenu.h"
#include "shell/WorkspaceMenuLayer.h"
#include "shell/WorkspaceMenuPanel.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "team/TeamDashboard.h"
#include "team/TeamManagementDashboard.h"

#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace kestrin;
using namespace std::chrono_literals;

namespace {

constexpr auto firstPage = "/api/workspace?history=1";

// Rewrites the demo's workspace answers before they leave the stand-in.
using Edit = std::function<void(QJsonObject&)>;
void editWorkspace(test::StoreFixture& fixture, Edit edit) {
    auto* demo = &fixture.demo;
    fixture.service.onRequest(
        "GET", firstPage,
        [demo, edit](const test::RecordedRequest& request) -> std::optional<test::Reply> {
            auto reply = demo->handle(request);
            if (!reply || reply->status != 200)
                return reply;
            auto body = QJsonDocument::fromJson(reply->body).object();
            edit(body);
            return test::Reply::json(QJsonValue(body));
        });
}

int workspaceLoads(test::StoreFixture& fixture) {
    return int(fixture.service.requests("GET", firstPage).size());
}

// A window holding the workspace view, shown and active.
struct Window {
    std::unique_ptr<QWidget> frame;
    WorkspaceView* view;

    explicit Window(AppStore* store, std::chrono::milliseconds interval = 30s)
        : frame(std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new WorkspaceView(store, frame.get(), interval);
        layout->addWidget(view);
        frame->resize(1180, 820);
        frame->show();
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame.get(), test::watchdogMs))
            qWarning("the workspace window did not become active");
    }

    WorkspaceMenu* openMenu() const {
        if (!view->railExpanded())
            QTest::mouseClick(view->header()->menuButton(), Qt::LeftButton);
        return view->menuLayer()->menu();
    }
    QAbstractButton* row(const QString& title) const {
        return openMenu()->findChild<QAbstractButton*>(title);
    }
    QWidget* screen() const { return view->content()->screen(); }
};

QStringList athleteSections() {
    return {"Overview", "Training",  "Schedule",      "Calendar", "Race results",
            "Team",     "My report", "Your progress", "Account"};
}

enum class Case {
    athlete,
    teammates,
    noProfile,
    applicant,
    coach,
    teamLeader,
    coachNoTeam,
    teamNoTeam
};

} // namespace

Q_DECLARE_METATYPE(Case)

class WorkspaceViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Menus and scrolls land at once; one test watches the fade.
        AccessibilitySettings::instance().setOverrides(true, std::nullopt);
    }

    void sectionsPerUser_data() {
        QTest::addColumn<Case>("user");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("overview");
        const QStringList managers = {"Overview",           "Categories", "Athletes",
                                      "Athlete comparison", "Calendar",   "Account"};
        QStringList leaders = managers;
        leaders[2] = "Team tools";
        QStringList withTeammates = athleteSections();
        withTeammates.insert(1, "Athlete comparison");
        withTeammates.append("Teammates");
        const QStringList staff = {"Overview", "Team", "Calendar", "Account"};
        QTest::newRow("athlete") << Case::athlete << athleteSections() << "AthleteHome";
        QTest::newRow("athlete with teammates")
            << Case::teammates << withTeammates << "AthleteHome";
        QTest::newRow("no profile") << Case::noProfile << athleteSections() << "AthleteHome";
        QTest::newRow("athlete without a team")
            << Case::applicant << athleteSections() << "AthleteHome";
        QTest::newRow("coach") << Case::coach << managers << "TeamManagementDashboard";
        QTest::newRow("team leader") << Case::teamLeader << leaders << "TeamManagementDashboard";
        QTest::newRow("coach without a team") << Case::coachNoTeam << staff << "TeamDashboard";
        QTest::newRow("team leader without a team") << Case::teamNoTeam << staff << "TeamDashboard";
    }
    void sectionsPerUser() {
        QFETCH(Case, user);
        QFETCH(QStringList, rows);
        QFETCH(QString, overview);
        test::StoreFixture fixture(1000);
        const test::DemoAccount* account = &test::athlete;
        switch (user) {
        case Case::athlete:
            break;
        case Case::teammates:
            editWorkspace(fixture, [](QJsonObject& w) { w["teammatesAllowed"] = true; });
            break;
        case Case::noProfile:
            editWorkspace(fixture, [](QJsonObject& w) { w.remove("profile"); });
            break;
        case Case::applicant:
            account = &test::applicant;
            break;
        case Case::coach:
            account = &test::coach;
            break;
        case Case::teamLeader:
            account = &test::teamLeader;
            break;
        case Case::coachNoTeam:
            account = &test::coach;
            editWorkspace(fixture, [](QJsonObject& w) { w.remove("team"); });
            break;
        case Case::teamNoTeam:
            account = &test::teamLeader;
            editWorkspace(fixture, [](QJsonObject& w) { w.remove("team"); });
            break;
        }
        fixture.signIn(*account);
        Window window(fixture.store.get());
        QCOMPARE(window.screen()->objectName(), overview);
        auto* menu = window.openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->rowTitles(), rows);
        // The panel is estimated at 52 pt a row and 115 pt more, within the room below it.
        auto* panel = window.view->menuLayer()->panel();
        QCOMPARE(panel->objectName(), QStringLiteral("workspace-bubble-menu"));
        QCOMPARE(panel->estimatedHeight(), 52.0 * rows.size() + 115);
        QVERIFY(panel->height() <= window.view->menuLayer()->placement().availableHeight + 0.5);
        // Whoever can manage sees the account as "My profile" (translated); it still selects
        // "Account".
        auto* last = window.row("Account");
        const bool staff = overview != "AthleteHome";
        QCOMPARE(last->accessibleName(), staff ? L("My profile") : L("Account"));
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(fixture.store->selection(), QStringLiteral("Account"));
        QVERIFY(qobject_cast<AccountView*>(window.screen()));
        // Race results: only for an athlete with a profile; staff see an empty column.
        fixture.store->setSelection("Race results");
        const bool federation =
            user == Case::athlete || user == Case::teammates || user == Case::applicant;
        QCOMPARE(window.screen() != nullptr, federation);
    }

    void contentFollowsTheSelection() {
        test::StoreFixture fixture(1000);
        fixture.signIn(test::athlete);
        Window window(fixture.store.get());
        auto* store = fixture.store.get();
        QVERIFY(qobject_cast<AthleteHome*>(window.screen()));
        // Every overview title shows the athlete's overview, the same screen.
        QPointer<QWidget> home = window.screen();
        store->setSelection("Categories");
        QCOMPARE(window.screen(), home.data());
        store->setSelection("Account");
        QPointer<QWidget> account = window.screen();
        QVERIFY(qobject_cast<AccountView*>(account));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(home.isNull());
        // A title that names no section shows no screen, not another section's.
        store->setSelection("No such section");
        QVERIFY(!window.screen());
        store->setSelection("Account");
        account = window.screen();
        QVERIFY(qobject_cast<AccountView*>(account));
        // A refresh hands the screen the new snapshot instead of building it again.
        test::await(store->refresh());
        QCOMPARE(window.screen(), account.data());
        // The switch ignores what the menu offers: a teammates screen stays selectable.
        store->setSelection("Teammates");
        QCOMPARE(window.screen()->objectName(), QStringLiteral("TeammatesView"));
        store->setSelection("Your progress");
        QCOMPARE(window.screen()->objectName(), QStringLiteral("InsightsView"));
    }

    void headerStatusAndLoading() {
        test::StoreFixture fixture(1000);
        fixture.signIn(test::athlete);
        Window window(fixture.store.get());
        auto* store = fixture.store.get();
        auto* view = window.view;
        auto* status = view->findChild<Notice*>("workspace-status");
        QVERIFY(!status->isVisible());
        store->setMessage("   ");
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("   "));
        store->setMessage({});
        QVERIFY(!status->isVisible());

        // The photo of the demo athlete, and the account button.
        QVERIFY(test::waitUntil([&] { return view->header()->showsPortrait(); }));
        QTest::mouseClick(view->header()->accountButton(), Qt::LeftButton);
        QCOMPARE(store->selection(), QStringLiteral("Account"));
        QCOMPARE(view->navigationRequest(), 0);
        QCOMPARE(view->header()->accountButton()->accessibleName(), QStringLiteral("Your account"));

        // The menu button's icon and the activity indicator.
        QCOMPARE(view->header()->menuIcon(), QStringLiteral("line.3.horizontal"));
        window.openMenu();
        QCOMPARE(view->header()->menuIcon(), QStringLiteral("xmark"));
        view->setRailExpanded(false);
        QVERIFY(!view->header()->activity()->isVisible());
        auto refreshing = store->refresh();
        QVERIFY(view->header()->activity()->isVisible());
        test::await(std::move(refreshing));
        QVERIFY(!view->header()->activity()->isVisible());
    }

    void loadingStateWithoutWorkspace() {
        test::StoreFixture fixture(1000);
        fixture.store->setSelection("Schedule");
        Window window(fixture.store.get());
        auto* loading = window.view->findChild<QWidget*>("workspace-loading");
        QVERIFY(loading->isVisible());
        QVERIFY(!window.screen());
        // Coming on screen without a workspace asks for one (here refused: nobody signed in).
        QVERIFY(test::waitUntil(
            [&] { return workspaceLoads(fixture) == 1 && !fixture.store->refreshing(); }));
        auto* retry = window.view->findChild<LiquidButton*>("workspace-retry");
        QCOMPARE(retry->label(), QStringLiteral("Retry"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return workspaceLoads(fixture) == 2; }));
        // Signed in, the section's screen replaces the loading state.
        fixture.signIn(test::athlete);
        QVERIFY(!loading->isVisible());
        QVERIFY(window.screen());
    }

    void periodicRefreshOnlyWhileActive() {
        test::StoreFixture fixture(1000);
        fixture.signIn(test::athlete);
        fixture.service.clearRequests();
        Window window(fixture.store.get(), 120ms);
        QVERIFY(window.view->isSceneActive());
        QVERIFY(test::waitUntil([&] { return workspaceLoads(fixture) >= 2; }));

        // Another window in front: the loop keeps sleeping and refreshes nothing.
        QWidget other;
        other.resize(200, 200);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, test::watchdogMs));
        QVERIFY(!window.view->isSceneActive());
        QVERIFY(test::waitUntil([&] { return !fixture.store->refreshing(); }));
        fixture.service.clearRequests();
        // The loop is asleep (or about to be): every wake within three intervals has passed.
        test::flushEvents();
        test::passTimers(3 * 120);
        QVERIFY(!fixture.store->refreshing());
        QCOMPARE(workspaceLoads(fixture), 0);

        // Back in front: one refresh at once, then the loop goes on.
        window.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.frame.get(), test::watchdogMs));
        QVERIFY(test::waitUntil([&] { return workspaceLoads(fixture) >= 1; }));
        QVERIFY(test::waitUntil([&] { return workspaceLoads(fixture) >= 3; }));
    }

    void teammatesDisappearWhenTheirVisibilityEnds() {
        test::StoreFixture fixture(1000);
        // The wall clock stands still until the test moves it, so that no end passes unseen on
        // a slow machine.
        QDateTime now = QDateTime::currentDateTimeUtc();
        Clock::setNowOverride([&now] { return now; });
        const auto realClock = qScopeGuard([] { Clock::setNowOverride({}); });
        auto refreshAt = std::make_shared<std::atomic<double>>(nowInMilliseconds() + 3600'000);
        editWorkspace(fixture, [refreshAt](QJsonObject& w) {
            auto members = w["members"].toArray();
            members.append(QJsonObject{{"user_id", "u-elena"},
                                       {"name", "Elena Moretti"},
                                       {"requested_role", "athlete"},
                                       {"role", "athlete"}});
            w["members"] = members;
            auto recordings = w["recordings"].toObject();
            recordings["u-elena"] = QJsonArray();
            w["recordings"] = recordings;
            w["teammatesAllowed"] = true;
            w["visibilityRefreshAt"] = refreshAt->load();
        });
        fixture.signIn(test::athlete);
        auto* store = fixture.store.get();
        Window window(store);
        test::flushEvents();
        QCOMPARE(store->workspace()->teammatesAllowed, std::optional<bool>(true));

        // A refresh brings a nearer end: the long wait gives way to the new one.
        int loadsAtStrip = -1;
        bool refreshingAtStrip = true;
        double strippedAt = 0;
        connect(store, &AppStore::workspaceChanged, this, [&] {
            const auto& workspace = store->workspace();
            if (loadsAtStrip < 0 && workspace && workspace->teammatesAllowed == false) {
                loadsAtStrip = workspaceLoads(fixture);
                refreshingAtStrip = store->refreshing();
                strippedAt = nowInMilliseconds();
            }
        });
        refreshAt->store(nowInMilliseconds() + 400);
        test::await(store->refresh());
        QCOMPARE(store->workspace()->members.size(), 2);
        now = now.addMSecs(400);
        QVERIFY(test::waitUntil([&] { return loadsAtStrip >= 0; }));
        QVERIFY(strippedAt >= refreshAt->load());
        QVERIFY(!refreshingAtStrip);
        // Stripped at once, before the service was asked again.
        QVERIFY(test::waitUntil([&] { return workspaceLoads(fixture) == loadsAtStrip + 1; }));
        QVERIFY(test::waitUntil([&] { return !store->refreshing(); }));
        const auto& workspace = *store->workspace();
        QCOMPARE(workspace.members.size(), 1);
        QCOMPARE(workspace.members.first().user_id, QStringLiteral("u-giulia"));
        QCOMPARE(workspace.recordings.keys(), QStringList{"u-giulia"});
        // The same end time does not start the wait again.
        // (A wait for an end already past would strip and refresh at once.)
        const int loads = workspaceLoads(fixture);
        test::flushEvents();
        QVERIFY(!store->refreshing());
        QCOMPARE(workspaceLoads(fixture), loads);
    }

    void staffAreNeverStripped() {
        test::StoreFixture fixture(1000);
        const double past = nowInMilliseconds() - 1000;
        editWorkspace(fixture, [past](QJsonObject& w) { w["visibilityRefreshAt"] = past; });
        fixture.signIn(test::coach);
        const auto members = fixture.store->workspace()->members.size();
        fixture.service.clearRequests();
        Window window(fixture.store.get());
        test::flushEvents();
        QVERIFY(!fixture.store->refreshing());
        QCOMPARE(workspaceLoads(fixture), 0);
        QCOMPARE(fixture.store->workspace()->members.size(), members);
    }

    void menuButtonsFollowTheStore() {
        test::StoreFixture fixture(1000);
        fixture.signIn(test::athlete);
        auto* store = fixture.store.get();
        Window window(store);
        auto* menu = window.openMenu();
        auto* refresh = menu->findChild<QAbstractButton*>("menu-refresh");
        auto* logout = menu->findChild<QAbstractButton*>("menu-logout");
        QVERIFY(refresh->isEnabled() && logout->isEnabled());

        // A refresh disables only the refresh button.
        auto refreshing = store->refresh();
        QVERIFY(!refresh->isEnabled());
        QVERIFY(logout->isEnabled());
        test::await(std::move(refreshing));
        QVERIFY(refresh->isEnabled());

        // A write disables both; the rows still work.
        test::Reply slow = test::Reply::json(QJsonValue(QJsonObject{}));
        slow.delayMs = 600;
        fixture.service.on("POST", "/api/workspace", slow);
        auto writing = test::sendChange(store, QJsonObject{{"action", "noop"}});
        QVERIFY(store->busy());
        QVERIFY(!refresh->isEnabled());
        QVERIFY(!logout->isEnabled());
        QTest::mouseClick(window.row("Schedule"), Qt::LeftButton);
        QCOMPARE(store->selection(), QStringLiteral("Schedule"));
        QCOMPARE(window.view->navigationRequest(), 1);
        QVERIFY(!window.view->railExpanded());
        test::await(std::move(writing));

        // The section on screen chosen again still counts and closes the menu.
        QTest::mouseClick(window.row("Schedule"), Qt::LeftButton);
        QCOMPARE(window.view->navigationRequest(), 2);
        QVERIFY(!window.view->railExpanded());
        QVERIFY(!window.view->menuLayer()->isVisible());

        // Escape and a click outside close it without choosing anything.
        window.openMenu();
        QVERIFY(window.view->menuLayer()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window.view->railExpanded());
        window.openMenu();
        QCOMPARE(window.view->menuLayer()->backdrop()->accessibleName(),
                 QStringLiteral("Close menu"));
        // The backdrop lies over the header: the menu button's place closes the menu.
        const QPoint onButton =
            window.view->header()->menuButton()->mapTo(window.view, QPoint(5, 5));
        QTest::mouseClick(window.view->menuLayer()->backdrop(), Qt::LeftButton, {}, onButton);
        QVERIFY(!window.view->railExpanded());
        QCOMPARE(store->selection(), QStringLiteral("Schedule"));
        QCOMPARE(window.view->navigationRequest(), 2);

        // Refresh from the menu closes it and refreshes.
        fixture.service.clearRequests();
        QTest::mouseClick(window.openMenu()->findChild<QAbstractButton*>("menu-refresh"),
                          Qt::LeftButton);
        QVERIFY(!window.view->railExpanded());
        QVERIFY(test::waitUntil([&] { return workspaceLoads(fixture) == 1; }));
    }

    // Opened from the keyboard, the menu has the keyboard: Tab goes down its rows, then to
    // "Refresh workspace" and "Log out", and round again, never to the screen beneath its
    // backdrop; Escape closes it and gives the keyboard back to the menu button.
    void menuKeepsTheKeyboard() {
        test::StoreFixture fixture(1000);
        fixture.signIn(test::athlete);
        Window window(fixture.store.get());
        auto* button = window.view->header()->menuButton();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(window.view->railExpanded());
        auto* menu = window.view->menuLayer()->menu();
        QVERIFY(menu);
        QStringList expected = athleteSections();
        expected << QStringLiteral("menu-refresh") << QStringLiteral("menu-logout");
        const auto focused = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QString();
        };
        QCOMPARE(focused(), expected.first());
        QStringList walked{focused()};
        for (qsizetype step = 1; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << focused();
        }
        QCOMPARE(walked, expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), expected.first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused(), expected.last());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window.view->railExpanded());
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // The menu's rows and buttons are chosen by keys as by a click: Space and Return alike (the
    // keypad's Enter too) choose a row's section and close the menu, and "Refresh workspace"
    // refreshes; with Ctrl, Return chooses nothing, and a held Return chooses once.
    void menuRowsChosenByKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("chooses");
        const int none = Qt::NoModifier;
        QTest::newRow("Space") << int(Qt::Key_Space) << none << false << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << none << false << true;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
        QTest::newRow("Return held down") << int(Qt::Key_Return) << none << true << true;
        QTest::newRow("Ctrl+Return")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false;
    }
    void menuRowsChosenByKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, held);
        QFETCH(bool, chooses);
        test::StoreFixture fixture(1000);
        fixture.signIn(test::athlete);
        Window window(fixture.store.get());
        auto* button = window.view->header()->menuButton();
        const auto press = [&] {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyPress(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            for (int repeat = 0; held && repeat < 3; ++repeat) {
                QKeyEvent again(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(),
                                true);
                QApplication::sendEvent(QApplication::focusWidget(), &again);
            }
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key(key),
                              Qt::KeyboardModifiers(modifiers));
        };
        const auto openOn = [&](const QString& name) {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            for (int step = 0; step < 20 && QApplication::focusWidget()->objectName() != name;
                 ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return QApplication::focusWidget()->objectName() == name;
        };

        QVERIFY(openOn(QStringLiteral("Schedule")));
        press();
        QCOMPARE(fixture.store->selection(),
                 chooses ? QStringLiteral("Schedule") : QStringLiteral("Overview"));
        QCOMPARE(window.view->navigationRequest(), chooses ? 1 : 0);
        QCOMPARE(window.view->railExpanded(), !chooses);
        if (!chooses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        QVERIFY(openOn(QStringLiteral("menu-refresh")));
        fixture.service.clearRequests();
        press();
        QCOMPARE(fixture.store->refreshing(), chooses);
        QVERIFY(test::waitUntil([&] { return !fixture.store->refreshing(); }));
        QCOMPARE(workspaceLoads(fixture), chooses ? 1 : 0);
    }

    // A newer workspace with other sections arrives while the menu is open: the rows are made
    // anew, the keyboard stays on its section's row and Tab still goes down them as they read.
    void menuRowsMadeAnewKeepTheKeyboard() {
        test::StoreFixture fixture(1000);
        auto teammates = std::make_shared<std::atomic<bool>>(false);
        editWorkspace(fixture,
                      [teammates](QJsonObject& w) { w["teammatesAllowed"] = teammates->load(); });
        fixture.signIn(test::athlete);
        Window window(fixture.store.get());
        auto* button = window.view->header()->menuButton();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        auto* menu = window.view->menuLayer()->menu();
        QVERIFY(menu);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QPointer<QWidget> schedule = QApplication::focusWidget();
        QCOMPARE(schedule->objectName(), QStringLiteral("Schedule"));

        teammates->store(true);
        test::await(fixture.store->refresh());
        QStringList expected = athleteSections();
        expected.insert(1, "Athlete comparison");
        expected.append("Teammates");
        QCOMPARE(menu->rowTitles(), expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(schedule.isNull());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Schedule"));
        expected << QStringLiteral("menu-refresh") << QStringLiteral("menu-logout");
        QStringList walked;
        for (qsizetype step = 0; step < expected.size(); ++step) {
            walked << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const qsizetype at = expected.indexOf("Schedule");
        QCOMPARE(walked, expected.mid(at) + expected.first(at));
    }

    void menuFadesAndFollowsTheWindow() {
        AccessibilitySettings::instance().setOverrides(false, std::nullopt);
        test::StoreFixture fixture(1000);
        fixture.signIn(test::athlete);
        Window window(fixture.store.get());
        window.openMenu();
        auto* layer = window.view->menuLayer();
        QVERIFY(layer->isVisible());
        // Under the button, its right edges lined up, 10 pt below it.
        const QRect button(window.view->header()->menuButton()->mapTo(window.view, QPoint(0, 0)),
                           window.view->header()->menuButton()->size());
        QCOMPARE(layer->panel()->geometry().right(), button.right());
        QCOMPARE(layer->panel()->y(), button.bottom() + 1 + 10);
        QCOMPARE(layer->panel()->width(), 290);
        // A lower window leaves less room: the panel shrinks and scrolls.
        window.frame->resize(1180, 420);
        QVERIFY(test::waitUntil(
            [&] { return layer->panel()->height() <= 420 - layer->panel()->y() - 16; }));
        QVERIFY(layer->panel()->scrollArea()->verticalScrollBar()->maximum() > 0);
        window.view->setRailExpanded(false);
        QVERIFY(layer->isVisible()); // fading out
        QVERIFY(test::waitUntil([&] { return !layer->isVisible(); }));
        AccessibilitySettings::instance().setOverrides(true, std::nullopt);
    }

    // A section opens at its top, wherever the page was scrolled before: chosen from the menu
    // with the keys, chosen again while shown, and opened with the account button.
    void sectionOpensAtItsTop() {
        test::StoreFixture fixture(1000);
        fixture.signIn(test::athlete);
        Window window(fixture.store.get());
        // Lower than every page below, so that each scrolls.
        window.frame->resize(1180, 360);
        auto* bar = window.view->scrollArea()->verticalScrollBar();
        const auto keys = [](QWidget* control, Qt::Key key) {
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, key);
        };
        const auto chooseByKeys = [&](const QString& title) {
            keys(window.view->header()->menuButton(), Qt::Key_Space);
            QVERIFY(window.view->railExpanded());
            // Down the rows to the section's, then Space.
            for (int row = 0; row < 12 && QApplication::focusWidget()->objectName() != title; ++row)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), title);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        };
        struct Step {
            const char* section;
            const char* screen;
        };
        for (const Step step :
             {Step{"Training", "kestrin::TrainingView"},
              Step{"Calendar", "kestrin::PersonalCalendarView"},
              Step{"Calendar", "kestrin::PersonalCalendarView"},
              Step{"Overview", "kestrin::AthleteHome"}, Step{"Account", "kestrin::AccountView"}}) {
            const QString section = QString::fromLatin1(step.section);
            const QPointer<QWidget> before = window.screen();
            test::flushEvents();
            bar->setValue(bar->maximum());
            QVERIFY2(bar->value() > 0, step.section);
            if (section == u"Account")
                keys(window.view->header()->accountButton(), Qt::Key_Space);
            else
                chooseByKeys(section);
            QCOMPARE(fixture.store->selection(), section);
            QVERIFY(window.screen()->inherits(step.screen));
            // Another screen shows no frame at the old place; the same one goes up once the
            // choice's scroll has run.
            if (window.screen() != before)
                QCOMPARE(bar->value(), 0);
            test::flushEvents();
            QCOMPARE(bar->value(), 0);
        }
    }

    // A page scrolls as far as its content goes and no further: the team account's short
    // Athletes tab once ran on for a window of empty page.
    void pageEndsWithItsContent_data() {
        QTest::addColumn<Case>("user");
        QTest::addColumn<QString>("section");
        QTest::newRow("team leader's tools") << Case::teamLeader << "Team tools";
        QTest::newRow("team leader's overview") << Case::teamLeader << "Overview";
        QTest::newRow("coach's athletes") << Case::coach << "Athletes";
        QTest::newRow("athlete's overview") << Case::athlete << "Overview";
    }
    void pageEndsWithItsContent() {
        QFETCH(Case, user);
        QFETCH(QString, section);
        test::StoreFixture fixture(1000);
        fixture.signIn(user == Case::teamLeader ? test::teamLeader
                       : user == Case::coach    ? test::coach
                                                : test::athlete);
        fixture.store->setSelection(section);
        Window window(fixture.store.get());
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        test::flushEvents();
        QScrollArea* area = window.view->scrollArea();
        QWidget* page = area->widget();
        QWidget* content = window.view->content();
        const int contentEnd =
            content->mapTo(page, QPoint(0, content->height())).y() + Metrics::frameSpacing;
        QVERIFY2(page->height() <= std::max(area->viewport()->height(), contentEnd),
                 qPrintable(
                     QStringLiteral("page %1, content to %2").arg(page->height()).arg(contentEnd)));
    }

    void menuChoiceScrollsToTheRegion() {
        test::StoreFixture fixture(1000);
        fixture.signIn(test::teamLeader);
        Window window(fixture.store.get());
        auto* dashboard = qobject_cast<TeamManagementDashboard*>(window.screen());
        QVERIFY(dashboard);
        // The dashboard's own region of the class cards, below its header; a tall page under it
        // so that the window can scroll it to the top.
        auto* categories = dashboard->findChild<QWidget*>("team-categories");
        QVERIFY(categories && categories->isVisibleTo(dashboard));
        auto* below = new QWidget(dashboard);
        below->setFixedHeight(3000);
        dashboard->layout()->addWidget(below);
        auto* bar = window.view->scrollArea()->verticalScrollBar();
        const auto regionTop = [&] {
            return categories->mapTo(window.view->scrollArea()->widget(), QPoint(0, 0)).y();
        };

        QTest::mouseClick(window.row("Categories"), Qt::LeftButton);
        QCOMPARE(dashboard->navigationTarget(), QStringLiteral("Categories"));
        QCOMPARE(dashboard->navigationRequest(), 1);
        QCOMPARE(qobject_cast<TeamManagementDashboard*>(window.screen()), dashboard);
        QVERIFY(test::waitUntil([&] { return bar->value() > 0 && bar->value() == regionTop(); }));
        // The same choice again scrolls again.
        bar->setValue(0);
        QTest::mouseClick(window.row("Categories"), Qt::LeftButton);
        QCOMPARE(dashboard->navigationRequest(), 2);
        QVERIFY(test::waitUntil([&] { return bar->value() == regionTop(); }));
        // Another region is scrolled to in the same way, once the board it opens is built.
        QTest::mouseClick(window.row("Team tools"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] {
            auto* tools = dashboard->findChild<QWidget*>("team-workspace");
            return tools && tools->isVisibleTo(dashboard) &&
                   bar->value() ==
                       tools->mapTo(window.view->scrollArea()->widget(), QPoint(0, 0)).y();
        }));
        QCOMPARE(dashboard->navigationTarget(), QStringLiteral("Team tools"));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(WorkspaceViewTest)
#include "tst_workspaceview.moc"
