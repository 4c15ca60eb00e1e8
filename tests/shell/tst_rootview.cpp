#include "AppHost.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "design/Field.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/SegmentedPicker.h"
#include "design/Sheet.h"
#include "frontdoor/LoginView.h"
#include "platform/SecretStore.h"
#include "report/ReportEditor.h"
#include "shell/AppWindow.h"
#include "shell/LanguageControl.h"
#include "shell/RootView.h"
#include "shell/WorkspaceHeader.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <atomic>

using namespace kestrin;
using test::activate;
using test::click;
using test::find;
using test::type;

namespace {

const QByteArray workspacePath = "/api/workspace?history=1";

// The application's window with its root view, on a store of the fixture.
struct App : test::AppHost {
    using AppHost::AppHost;

    int workspaceLoads() { return int(fixture.service.requests("GET", workspacePath).size()); }
};

// The demo's workspace, with the profile (and team) renamed once `renamed` is set: the user
// edited the profile on the website.
test::Handler renamingWorkspace(test::DemoService& demo, const std::atomic<bool>& renamed) {
    return [&demo, &renamed](const test::RecordedRequest& request) {
        auto reply = demo.handle(request);
        if (!reply || !renamed)
            return reply;
        QJsonObject answer = QJsonDocument::fromJson(reply->body).object();
        for (const char* part : {"profile", "team"}) {
            QJsonObject named = answer.value(part).toObject();
            if (named.isEmpty())
                continue;
            named.insert("name", QStringLiteral("Renamed on the website"));
            answer.insert(part, named);
        }
        reply->body = QJsonDocument(answer).toJson();
        return reply;
    };
}

} // namespace

class RootViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppLanguage::selection().setCode(QStringLiteral("en")); }

    void launchWithoutARememberedSessionSendsNothing() {
        test::StoreFixture fixture;
        App app(fixture);
        QVERIFY(app.screen<LoginView>());
        test::flushEvents(); // what the launch queued
        QVERIFY(!fixture.store->refreshing());
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void rememberedSessionOpensTheWorkspaceWithoutTheForm() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete, true);
        fixture.restart(true);
        fixture.service.clearRequests();
        App app(fixture);
        // The sign-in screen shows until the refresh has loaded the workspace.
        QVERIFY(app.screen<LoginView>());
        QVERIFY(fixture.store->refreshing());
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        QVERIFY(fixture.service.requests("POST", "/api/auth/sign-in/email").isEmpty());
        QCOMPARE(app.workspaceLoads(), 1);
    }

    void rejectedRememberedSessionKeepsTheSignInScreen() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete, true);
        fixture.restart(true);
        fixture.service.on(
            "GET", workspacePath,
            test::Reply::json(QJsonValue(QJsonObject{{"message", "Expired."}}), 401));
        App app(fixture);
        QVERIFY(test::waitUntil([&] { return !fixture.store->refreshing(); }));
        QVERIFY(app.screen<LoginView>());
        QVERIFY(!fixture.store->message().isEmpty());
        QCOMPARE(find<Notice>(app.root(), "login-message")->text(), fixture.store->message());
        QVERIFY(!SecretStore::read(fixture.api->vault.service, fixture.api->vault.account));
        // The next launch has nothing to restore and sends nothing.
        fixture.restart(true);
        QVERIFY(fixture.api->cookies.isEmpty());
    }

    void signInReplacesTheScreenAndSignOutBringsBackAnEmptyForm() {
        test::StoreFixture fixture;
        App app(fixture);
        LoginView* login = app.screen<LoginView>();
        // The first form may be gone and the new one made at its address.
        const QPointer<LoginView> first(login);
        click(login, "login-mode");
        type(login, "login-name", "Nora Valle");
        click(login, "login-mode");
        type(login, "login-email", test::coach.email);
        type(login, "login-password", test::coach.password);
        click(login, "login-submit");
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));

        test::await(fixture.store->logout());
        QVERIFY(!fixture.store->authenticated());
        LoginView* again = app.screen<LoginView>();
        QVERIFY(again);
        QVERIFY(!first || again != first.data());
        QVERIFY(!again->form().signup);
        QCOMPARE(find<Field>(again, "login-email")->value(), QString());
        QCOMPARE(find<Field>(again, "login-password")->value(), QString());
        QCOMPARE(again->form().name, QString());
    }

    void languageOverEveryScreen() {
        test::StoreFixture fixture;
        App app(fixture);
        auto* control = app.root()->languageControl();
        auto* picker = control->picker();
        QStringList names;
        for (int i = 0; i < picker->count(); ++i)
            names.append(picker->itemText(i));
        const QStringList written{"English", "Italiano", "Deutsch", "Français"};
        QCOMPARE(names, written);
        QCOMPARE(picker->accessibleName(), QString("Language"));
        // Bottom trailing corner, 18 points in.
        const QRect area = control->geometry();
        QCOMPARE(app.root()->width() - area.right() - 1, Metrics::formSpacing);
        QCOMPARE(app.root()->height() - area.bottom() - 1, Metrics::formSpacing);

        test::choose(picker, "it");
        QCOMPARE(fixture.store->language(), QString("it"));
        QCOMPARE(AppLanguage::selection().code(), QString("it"));
        QCOMPARE(app.root()->screen()->locale().language(), QLocale::Italian);
        QCOMPARE(picker->accessibleName(), QString("Lingua"));
        QStringList intro;
        for (auto* text : find<QWidget>(app.root(), "login-intro")->findChildren<LText*>())
            intro.append(text->text());
        QVERIFY2(intro.contains("App desktop nativa"), qPrintable(intro.join(" | ")));
        names.clear();
        for (int i = 0; i < picker->count(); ++i)
            names.append(picker->itemText(i));
        QCOMPARE(names, written);

        // Signed in, a choice that the service does not save shows the sync error above.
        fixture.signIn(test::athlete);
        fixture.service.on("POST", "/api/preferences",
                           test::Reply::json(QJsonValue(QJsonObject{{"message", "No."}}), 500));
        test::choose(picker, "de");
        QVERIFY(test::waitUntil([&] { return !fixture.store->languageError().isEmpty(); }));
        auto* error = find<LText>(app.root(), "language-error");
        QVERIFY(error->isVisibleTo(app.root()));
        QCOMPARE(error->text(),
                 localizedText(fixture.store->languageError(), "de", AppLanguage::catalog()));
        test::await(fixture.store->setLanguage("en"));
    }

    // The language picker stands in the band under the page: a wheel turned over it scrolls the
    // page, with the focus on the picker or not, and never switches or saves the language.
    void aWheelOverTheLanguageScrollsThePage() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        App app(fixture);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        auto* page = find<QScrollArea>(app.root(), "workspace-scroll");
        QScrollBar* bar = page->verticalScrollBar();
        QVERIFY(test::waitUntil([&] { return bar->maximum() > 200; }));
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        test::flushEvents();
        fixture.service.clearRequests();
        auto* control = app.root()->languageControl();
        auto* picker = control->picker();
        // The picker stands in the band under the page.
        const QRect pageArea(page->mapTo(app.root(), QPoint()), page->size());
        QVERIFY(!pageArea.intersects(control->geometry()));
        QCOMPARE(control->geometry().bottom() + 1 + Metrics::formSpacing, app.root()->height());

        int scrolled = bar->value();
        for (const bool focused : {false, true}) {
            if (focused)
                picker->setFocus(Qt::TabFocusReason);
            test::turnWheel(picker, picker->rect().center(), -120);
            QVERIFY2(bar->value() > scrolled, qPrintable(QString::number(bar->value())));
            scrolled = bar->value();
        }
        // Over the picker's title, and back up over the picker.
        const QRect capsule = control->rect();
        test::turnWheel(control, QPoint(capsule.left() + 20, capsule.center().y()), -120);
        QVERIFY(bar->value() > scrolled);
        scrolled = bar->value();
        test::turnWheel(picker, picker->rect().center(), 120);
        QVERIFY(bar->value() < scrolled);

        test::flushEvents();
        QCOMPARE(picker->currentData().toString(), QString("en"));
        QCOMPARE(fixture.store->language(), QString("en"));
        QVERIFY(fixture.service.requests("POST", "/api/preferences").isEmpty());
    }

    // Nothing of a screen lies under the language picker, wherever its page is scrolled, its end
    // included: the sign-in page in the smallest window, the workspace in the default one.
    void nothingUnderTheLanguagePicker() {
        test::StoreFixture fixture;
        App app(fixture);
        const auto under = [&] {
            RootView* root = app.root();
            const QRect picker = root->languageControl()->geometry();
            QStringList covered;
            for (QWidget* part : root->screen()->findChildren<QWidget*>()) {
                if (!part->isVisible() || part->visibleRegion().isEmpty())
                    continue;
                const QRect shown = part->visibleRegion().boundingRect();
                if (QRect(part->mapTo(root, shown.topLeft()), shown.size()).intersects(picker))
                    covered << QLatin1String(part->metaObject()->className()) + u' ' +
                                   part->objectName();
            }
            return covered;
        };
        const auto everyPlace = [&](const char* page) {
            auto* area = find<QScrollArea>(app.root(), page);
            QScrollBar* bar = area->verticalScrollBar();
            QVERIFY2(bar->maximum() > 0, page);
            for (const int place : {0, bar->maximum() / 2, bar->maximum()}) {
                bar->setValue(place);
                test::flushEvents();
                QVERIFY2(under().isEmpty(),
                         qPrintable(QStringLiteral("%1 at %2: %3")
                                        .arg(QLatin1String(page))
                                        .arg(place)
                                        .arg(under().join(QStringLiteral(", ")))));
            }
        };
        app.window.resize(RootView::minimumWindowSize);
        QVERIFY(test::waitUntil([&] { return app.screen<LoginView>() != nullptr; }));
        test::flushEvents();
        everyPlace("login-scroll");
        if (QTest::currentTestFailed())
            return;

        app.window.resize(1180, 820);
        fixture.signIn(test::athlete);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        test::flushEvents();
        everyPlace("workspace-scroll");
    }

    // Tab goes down the form as it reads (the account types first when signing up, made after
    // the fields), then to the language picker in the window's corner and round to the top
    // again; the window starts on the form, not on the picker.
    void tabFollowsTheFormThenTheLanguage() {
        test::StoreFixture fixture;
        App app(fixture);
        activate(&app.window);
        auto* picker = app.root()->languageControl()->picker();
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != picker);
        auto* form = find<QWidget>(app.root(), "login-form");
        for (const bool signup : {false, true}) {
            if (signup) {
                click(app.root(), "login-mode");
                test::flushEvents(); // the sign-up rows are laid out
            }
            picker->setFocus(Qt::TabFocusReason);
            QList<QWidget*> met;
            for (int step = 0; step < 40; ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget() == picker)
                    break;
                met << QApplication::focusWidget();
            }
            QVERIFY(met.size() > 5 && met.size() < 40);
            QRect before;
            for (QWidget* each : std::as_const(met)) {
                QVERIFY2(form->isAncestorOf(each), qPrintable(each->objectName()));
                const QRect place(each->mapTo(form, QPoint(0, 0)), each->size());
                // Never back up to a line above.
                QVERIFY2(before.isNull() || place.bottom() >= before.top(),
                         qPrintable(each->objectName()));
                before = place;
            }
            QCOMPARE(met.first(),
                     signup ? static_cast<QWidget*>(
                                  find<SegmentedPicker>(app.root(), "account-type")->segment(0))
                            : find<Field>(app.root(), "login-email")->input());
            QCOMPARE(met.last()->objectName(), QString("login-mode"));
        }
    }

    // Signed in, the language picker stays the window's last stop while the workspace screen
    // makes its parts as answers arrive: Tab from it goes round to the screen's first control
    // and back.
    void theKeyboardGoesRoundTheWorkspace() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        App app(fixture);
        activate(&app.window);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        auto* picker = app.root()->languageControl()->picker();
        for (int answer = 0; answer < 2; ++answer) {
            if (answer == 1)
                test::await(fixture.store->refresh());
            QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
            test::flushEvents();
            picker->setFocus(Qt::TabFocusReason);
            QTest::keyClick(picker, Qt::Key_Tab);
            QWidget* first = QApplication::focusWidget();
            QVERIFY(first && app.root()->screen()->isAncestorOf(first));
            QTest::keyClick(first, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), picker);
        }
    }

    void minimumWindowSize() {
        test::StoreFixture fixture;
        App app(fixture);
        app.window.resize(500, 400);
        QVERIFY(app.window.width() >= 850);
        QVERIFY(app.window.height() >= 650);
        QCOMPARE(app.root()->minimumSize(), QSize(850, 650));
    }

    void seasonReportSheetFollowsTheStore() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        App app(fixture);
        QVERIFY(!app.root()->onboardingSheet());
        fixture.store->setShowOnboarding(true);
        QPointer<Sheet> sheet = app.root()->onboardingSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->content()->findChild<ReportEditor*>());
        QCOMPARE(sheet->content()->size(), QSize(590, 650));
        QCOMPARE(Sheet::current(&app.window), sheet.data());
        test::await(fixture.store->setLanguage("fr"));
        QCOMPARE(sheet->content()->locale().language(), QLocale::French);
        test::await(fixture.store->setLanguage("en"));

        // Closed from inside: the store stops asking.
        sheet->dismiss();
        QVERIFY(!fixture.store->showOnboarding());
        QVERIFY(!app.root()->onboardingSheet());

        // The store stops asking: the sheet closes.
        fixture.store->setShowOnboarding(true);
        sheet = app.root()->onboardingSheet();
        QVERIFY(sheet);
        fixture.store->setShowOnboarding(false);
        QVERIFY(sheet->isDismissed());
        QVERIFY(!app.root()->onboardingSheet());
    }

    // The window refreshes whenever it becomes active: coming back to it (with the profile
    // edited on the website meanwhile) leaves the keyboard on the section's control, not on the
    // language picker in the corner.
    void comingBackKeepsTheKeyboardInTheSection_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("control");
        QTest::newRow("athlete's report") << 0 << "My report"
                                          << "report-edit";
        QTest::newRow("athlete's account") << 0 << "Account"
                                           << "account-profile";
        QTest::newRow("coach's account") << 1 << "Account"
                                         << "account-profile";
        QTest::newRow("team leader's profile") << 2 << "Account"
                                               << "account-profile";
    }
    void comingBackKeepsTheKeyboardInTheSection() {
        QFETCH(int, who);
        QFETCH(QString, section);
        QFETCH(QString, control);
        const test::DemoAccount* accounts[] = {&test::athlete, &test::coach, &test::teamLeader};
        std::atomic<bool> renamed = false;
        test::StoreFixture fixture;
        fixture.service.onRequest("GET", "/api/workspace",
                                  renamingWorkspace(fixture.demo, renamed));
        fixture.service.on("GET", "/api/onboarding",
                           test::Reply::json(QJsonObject{
                               {"role", "athlete"},
                               {"name", "Giulia"},
                               {"report", QJsonObject{{"role", "athlete"},
                                                      {"answers", QJsonObject{{"nation", "ITA"}}},
                                                      {"updatedAt", 1.0}}}}));
        fixture.signIn(*accounts[who]);
        App app(fixture);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        fixture.store->setSelection(section);
        QVERIFY(test::waitUntil([&] {
            return test::lookup(app.root(), control) && !fixture.store->refreshing() &&
                   !fixture.store->busy();
        }));
        test::flushEvents();
        QPointer<QWidget> target = test::lookup(app.root(), control);
        auto* picker = app.root()->languageControl()->picker();
        activate(&app.window);
        picker->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 120 && QApplication::focusWidget() != target; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target.data());

        QWidget other;
        other.show();
        activate(&other);
        renamed = true;
        fixture.service.clearRequests();
        activate(&app.window);
        QVERIFY(test::waitUntil(
            [&] { return app.workspaceLoads() >= 1 && !fixture.store->refreshing(); }));
        test::flushEvents();
        if (section == u"Account")
            QCOMPARE(find<QLabel>(app.root(), "account-name")->text(),
                     QString("Renamed on the website"));
        else
            QVERIFY(!fixture.service.requests("GET", "/api/onboarding").isEmpty());
        QVERIFY(target && test::isLive(target));
        QCOMPARE(QApplication::focusWidget(), target.data());
        QVERIFY(QApplication::focusWidget() != picker);
    }

    void becomingActiveRefreshesOnlyWhileSignedIn() {
        test::StoreFixture fixture;
        App app(fixture);
        QWidget other;
        other.show();
        activate(&app.window);
        activate(&other);
        activate(&app.window);
        test::flushEvents();
        QVERIFY(!fixture.store->refreshing());
        QVERIFY(fixture.service.requests().isEmpty());

        fixture.signIn(test::athlete);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        fixture.service.clearRequests();
        activate(&other);
        QVERIFY(!fixture.store->refreshing());
        QCOMPARE(app.workspaceLoads(), 0);
        activate(&app.window);
        // (The workspace window may ask too; the store runs one refresh at a time.)
        QVERIFY(test::waitUntil(
            [&] { return app.workspaceLoads() >= 1 && !fixture.store->refreshing(); }));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(RootViewTest)
#include "tst_rootview.moc"
