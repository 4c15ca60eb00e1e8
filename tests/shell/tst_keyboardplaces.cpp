#include "AppHost.h"
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "client/Endpoints.h"
#include "design/ChoicePicker.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/Sheet.h"
#include "frontdoor/LoginView.h"
#include "platform/Clock.h"
#include "shell/LanguageControl.h"
#include "shell/RootView.h"
#include "shell/WorkspaceContent.h"
#include "shell/WorkspaceMenu.h"
#include "shell/WorkspaceMenuLayer.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <atomic>

using namespace kestrin;
using test::activate;
using test::find;

namespace {

QString describe(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
             widget->accessibleName());
}

// The keyboard is on a control a user can use, inside `part`.
bool keyboardIn(const QWidget* part) {
    QWidget* focused = QApplication::focusWidget();
    return focused && takesTabFocusNow(focused) && part->isAncestorOf(focused);
}

// Presses Tab until the keyboard is on the control named `name`, at most `presses` times.
bool tabTo(QWidget* root, const QString& name, int presses = 150) {
    for (int i = 0; i < presses; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && root->isAncestorOf(focused) && test::focusIsOn(name))
            return true;
        QTest::keyClick(focused ? focused : root->window(), Qt::Key_Tab);
    }
    return false;
}

// Presses Tab until the keyboard is on `control`, at most `presses` times.
bool tabOnto(QWidget* control, int presses = 150) {
    for (int i = 0; i < presses && QApplication::focusWidget() != control; ++i) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : control->window(), Qt::Key_Tab);
    }
    return QApplication::focusWidget() == control;
}

// The scroll bar of the page `control` lies on: of the nearest scroll area around it that has
// something to scroll.
// The workspace neither loading nor refreshing.
bool atRest(const test::StoreFixture& fixture) {
    return !fixture.store->busy() && !fixture.store->refreshing();
}

// The window shown with its workspace at rest, and the navigation menu opened with the keys.
bool openMenuByKeys(const test::StoreFixture& fixture, test::AppHost& app) {
    activate(&app.window);
    if (!test::waitUntil([&] { return app.screen<WorkspaceView>() && atRest(fixture); }))
        return false;
    test::flushEvents();
    auto* workspace = app.screen<WorkspaceView>();
    if (!tabTo(workspace, "menu-button"))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (!test::waitUntil([&] { return workspace->menuLayer()->menu() != nullptr; }))
        return false;
    test::flushEvents();
    return true;
}

// Then `section` chosen in the menu with Tab and Space, and the workspace at rest again.
bool chooseByKeys(const test::StoreFixture& fixture, test::AppHost& app, const QString& section) {
    if (!openMenuByKeys(fixture, app))
        return false;
    if (!tabTo(app.screen<WorkspaceView>()->menuLayer(), section, 40))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (!test::waitUntil([&] { return atRest(fixture); }))
        return false;
    test::flushEvents();
    return fixture.store->selection() == section;
}

QScrollBar* pageBarOf(const QWidget* control) {
    for (QWidget* at = control->parentWidget(); at; at = at->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(at);
        if (area && area->verticalScrollBar()->maximum() > 0)
            return area->verticalScrollBar();
    }
    return nullptr;
}

void typeKeys(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// By keys on the sign-in form: the athlete's e-mail, a wrong password, and Space on "Sign in".
bool submitAWrongPassword(QWidget* login) {
    if (!tabTo(login, "login-email"))
        return false;
    typeKeys(test::athlete.email);
    if (!tabTo(login, "login-password"))
        return false;
    typeKeys(QStringLiteral("not-the-password"));
    if (!tabTo(login, "login-submit"))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    return true;
}

// The demo's workspace with the athlete's own recordings changed while the window was away: one
// more (recorded now), or the one named `gone` taken out.
test::Handler changingRecordings(test::DemoService& demo, const std::atomic<int>& change,
                                 const QString& gone) {
    return [&demo, &change, gone](const test::RecordedRequest& request) {
        auto reply = demo.handle(request);
        if (!reply || change == 0)
            return reply;
        QJsonObject answer = QJsonDocument::fromJson(reply->body).object();
        const QString user = answer.value("userId").toString();
        QJsonObject byUser = answer.value("recordings").toObject();
        QJsonArray own = byUser.value(user).toArray();
        const bool firstPage = !request.target.contains("historyCursor");
        if (change == 1 && firstPage && !own.isEmpty()) {
            QJsonObject fresh = own.first().toObject();
            fresh.insert("id", QStringLiteral("rec-new-one"));
            fresh.insert("name", QStringLiteral("Fresh gates"));
            own.prepend(fresh);
        } else if (change == 2) {
            for (qsizetype i = 0; i < own.size(); ++i) {
                if (own.at(i).toObject().value("id").toString() == gone) {
                    own.removeAt(i);
                    break;
                }
            }
        }
        byUser.insert(user, own);
        answer.insert("recordings", byUser);
        reply->body = QJsonDocument(answer).toJson();
        return reply;
    };
}

} // namespace

class KeyboardPlacesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The demo's sessions lie around this day; the real date would leave none upcoming.
    void initTestCase() {
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); });
    }
    void cleanupTestCase() { Clock::setNowOverride({}); }
    void init() { AppLanguage::selection().setCode(QStringLiteral("en")); }

    // Signing in by keys: a refused sign-in leaves the keyboard in the form (on the control
    // that was pressed), an accepted one puts it in the workspace; signing out by keys (from the
    // account screen or the menu) puts it on the sign-in form's first field, where the next
    // e-mail typed goes, not on the language picker.
    void signingInAndOutByKeys_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("log out on the account screen") << false;
        QTest::newRow("log out from the menu") << true;
    }
    void signingInAndOutByKeys() {
        QFETCH(bool, fromMenu);
        test::StoreFixture fixture;
        test::AppHost app(fixture);
        activate(&app.window);
        auto* login = app.screen<LoginView>();
        QVERIFY(login);
        QVERIFY(submitAWrongPassword(login));
        QVERIFY(fixture.store->busy());
        QVERIFY2(QApplication::focusWidget() != app.root()->languageControl()->picker(),
                 qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        test::flushEvents();
        QVERIFY(!fixture.store->message().isEmpty());
        QVERIFY2(test::focusIsOn(QStringLiteral("login-submit")),
                 qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(keyboardIn(login));

        // Nothing to refresh on the sign-in form: the command sends nothing and leaves the
        // form's message as it is.
        const QString refused = fixture.store->message();
        const int loads = fixture.service.requests("GET", "/api/workspace?history=1").size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        test::flushEvents();
        QCOMPARE(fixture.store->message(), refused);
        QCOMPARE(fixture.service.requests("GET", "/api/workspace?history=1").size(), loads);
        QVERIFY(!fixture.store->refreshing());

        QVERIFY(tabTo(login, "login-password"));
        find<Field>(login, "login-password")->setValue(QString());
        typeKeys(test::athlete.password);
        QVERIFY(tabTo(login, "login-submit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil([&] {
            return app.screen<WorkspaceView>() && !fixture.store->busy() &&
                   !fixture.store->refreshing();
        }));
        test::flushEvents();
        auto* workspace = app.screen<WorkspaceView>();
        QVERIFY2(keyboardIn(workspace), qPrintable(describe(QApplication::focusWidget())));

        if (fromMenu) {
            QVERIFY(tabTo(workspace, "menu-button"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(test::waitUntil([&] { return test::lookup(app.root(), "menu-logout"); }));
            test::flushEvents();
            QVERIFY(tabTo(app.root(), "menu-logout", 40));
        } else {
            fixture.store->setSelection(QStringLiteral("Account"));
            QVERIFY(test::waitUntil([&] { return test::lookup(workspace, "account-logout"); }));
            test::flushEvents();
            QVERIFY(tabTo(workspace, "account-logout"));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY2(QApplication::focusWidget() != app.root()->languageControl()->picker(),
                 qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(test::waitUntil([&] { return app.screen<LoginView>() && !fixture.store->busy(); }));
        test::flushEvents();
        auto* again = app.screen<LoginView>();
        QVERIFY2(test::focusIsOn(QStringLiteral("login-email")),
                 qPrintable(describe(QApplication::focusWidget())));
        typeKeys(QStringLiteral("i"));
        QCOMPARE(find<Field>(again, "login-email")->value(), QStringLiteral("i"));
        QCOMPARE(fixture.store->language(), QStringLiteral("en"));
    }

    // A section chosen in the menu with the keys takes the keyboard in, as the page goes there:
    // onto the first control of the region the choice brought to the top (the dashboard's
    // athletes or categories), else of the section's screen. Shift+Tab goes back out of it, Tab
    // on inside it, never to the language picker.
    void aMenuChoiceTakesTheKeyboardIntoTheSection_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("region");
        QTest::newRow("athlete, training") << 0 << "Training"
                                           << "";
        QTest::newRow("athlete, calendar") << 0 << "Calendar"
                                           << "";
        QTest::newRow("athlete, account") << 0 << "Account"
                                          << "";
        QTest::newRow("coach, athletes") << 1 << "Athletes"
                                         << "team-workspace";
        QTest::newRow("coach, categories") << 1 << "Categories"
                                           << "team-categories";
        QTest::newRow("team leader, team tools") << 2 << "Team tools"
                                                 << "team-workspace";
    }
    void aMenuChoiceTakesTheKeyboardIntoTheSection() {
        QFETCH(int, who);
        QFETCH(QString, section);
        QFETCH(QString, region);
        const test::DemoAccount* accounts[] = {&test::athlete, &test::coach, &test::teamLeader};
        test::StoreFixture fixture;
        fixture.signIn(*accounts[who]);
        test::AppHost app(fixture);
        QVERIFY(chooseByKeys(fixture, app, section));
        auto* workspace = app.screen<WorkspaceView>();
        QWidget* screen = workspace->content()->screen();
        QVERIFY(screen);
        QWidget* part = region.isEmpty() ? screen : find(screen, region);
        QVERIFY(part->isVisibleTo(screen));
        QWidget* entered = QApplication::focusWidget();
        QVERIFY2(keyboardIn(part), qPrintable(describe(entered)));
        QTest::keyClick(entered, Qt::Key_Backtab);
        QVERIFY2(!keyboardIn(part), qPrintable(describe(QApplication::focusWidget())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), entered);
        QTest::keyClick(entered, Qt::Key_Tab);
        QVERIFY2(keyboardIn(screen), qPrintable(describe(QApplication::focusWidget())));
    }

    // A section whose first controls commit at once (the athlete's schedule: "Confirm
    // attendance"; an applicant's team: "Cancel join request") is entered on its first control
    // that commits nothing; these hold none, so the keyboard stays on "Menu", and the Space
    // pressed next sends nothing.
    void aMenuChoiceNeverLandsOnACommit_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("commit");
        QTest::newRow("athlete, schedule") << 0 << "Schedule"
                                           << "plan-attend-";
        QTest::newRow("applicant, team") << 1 << "Team"
                                         << "team-cancel-join";
    }
    void aMenuChoiceNeverLandsOnACommit() {
        QFETCH(int, who);
        QFETCH(QString, section);
        QFETCH(QString, commit);
        const test::DemoAccount* accounts[] = {&test::athlete, &test::applicant};
        test::StoreFixture fixture;
        fixture.signIn(*accounts[who]);
        test::AppHost app(fixture);
        QVERIFY(chooseByKeys(fixture, app, section));
        auto* workspace = app.screen<WorkspaceView>();
        // The section offers the commit, first among its controls.
        QWidget* screen = workspace->content()->screen();
        const auto offered = screen->findChildren<QWidget*>();
        QVERIFY(std::any_of(offered.cbegin(), offered.cend(), [&](const QWidget* each) {
            return each->objectName().startsWith(commit) && takesTabFocusNow(each) &&
                   commitsAtOnce(each);
        }));
        QWidget* entered = QApplication::focusWidget();
        QVERIFY2(entered && !commitsAtOnce(entered) &&
                     test::focusIsOn(QStringLiteral("menu-button")),
                 qPrintable(describe(entered)));
        const auto writes = [&fixture] {
            const auto all = fixture.service.requests();
            return std::count_if(all.cbegin(), all.cend(), [](const test::RecordedRequest& each) {
                return each.method != "GET";
            });
        };
        const auto sent = writes();
        QTest::keyClick(entered, Qt::Key_Space);
        test::flushEvents();
        QVERIFY(!fixture.store->busy());
        QVERIFY(test::waitUntil([&] { return atRest(fixture); }));
        QCOMPARE(writes(), sent);
    }

    // Down pressed again and again through the window, from a control of a page, scrolls the
    // page as in a document and leaves the keyboard where it is: it never walks on from button
    // to button onto the language picker (which the next Down would switch, stored on the
    // account), nor turns a picker the program put the keyboard on (the Season filter, the
    // language picker after a rebuild). Up scrolls back.
    void downScrollsThePageAndKeepsTheKeyboard_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("start"); // by Tab; "" the screen's first control
        QTest::addColumn<bool>("placedByProgram");
        QTest::newRow("athlete, schedule, from Confirm attendance") << 0 << "Schedule"
                                                                    << "plan-attend-" << false;
        QTest::newRow("athlete, calendar") << 0 << "Calendar"
                                           << "" << false;
        QTest::newRow("coach, dashboard") << 1 << "Overview"
                                          << "" << false;
        QTest::newRow("coach, dashboard, the Season filter put there") << 1 << "Overview"
                                                                       << "filter-season" << true;
        QTest::newRow("athlete, schedule, the language picker put there")
            << 0 << "Schedule"
            << "language-picker" << true;
    }
    void downScrollsThePageAndKeepsTheKeyboard() {
        QFETCH(int, who);
        QFETCH(QString, section);
        QFETCH(QString, start);
        QFETCH(bool, placedByProgram);
        const test::DemoAccount* accounts[] = {&test::athlete, &test::coach};
        test::StoreFixture fixture;
        fixture.signIn(*accounts[who]);
        test::AppHost app(fixture);
        app.window.resize(1000, 640);
        activate(&app.window);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() && atRest(fixture); }));
        fixture.store->setSelection(section);
        QWidget* control = nullptr;
        QVERIFY(test::waitUntil([&] {
            QWidget* screen = app.screen<WorkspaceView>()->content()->screen();
            if (!screen || !atRest(fixture))
                return false;
            if (start == u"plan-attend-") {
                for (const auto& plan : fixture.store->workspace()->upcoming()) {
                    control = test::lookup(screen, start + plan.id);
                    if (control && control->isEnabled())
                        break;
                    control = nullptr;
                }
            } else if (start == u"filter-season") {
                control = test::lookup<DashboardMenu>(screen, start)->picker();
            } else if (start == u"language-picker") {
                control = app.root()->languageControl()->picker();
            } else {
                control = firstTabStopIn(screen);
            }
            return control && control->isVisible();
        }));
        test::flushEvents();
        const QString language = fixture.store->language(); // the coach's own is Italian
        if (placedByProgram)
            control->setFocus(Qt::OtherFocusReason);
        else
            QVERIFY(tabOnto(control));
        auto* season = start == u"filter-season" ? static_cast<QComboBox*>(control) : nullptr;
        const QString seasonShown = season ? season->currentText() : QString();
        QScrollBar* bar = start == u"language-picker" ? nullptr : pageBarOf(control);
        QVERIFY2(bar || start == u"language-picker", "the page has nothing to scroll");
        const int top = bar ? bar->value() : 0;

        const test::WindowKeys keys(&app.window);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            for (int press = 0; press < 40; ++press) {
                keys.send(key, test::WindowKeys::now());
                test::flushEvents();
                QVERIFY2(QApplication::focusWidget() == control,
                         qPrintable(QString::number(press) +
                                    " presses: " + describe(QApplication::focusWidget())));
                if (season)
                    QCOMPARE(season->currentText(), seasonShown);
            }
            if (bar && key == Qt::Key_Down)
                QVERIFY2(bar->value() > top, qPrintable(QString::number(bar->value())));
        }
        if (bar)
            QCOMPARE(bar->value(), top);
        if (season) {
            // Once the user puts the keyboard there (away with Tab and back), Down turns it.
            keys.send(Qt::Key_Tab, test::WindowKeys::now());
            keys.send(Qt::Key_Backtab, test::WindowKeys::now());
            QCOMPARE(QApplication::focusWidget(), control);
            keys.send(Qt::Key_Down, test::WindowKeys::now());
            QVERIFY(season->currentText() != seasonShown);
        }
        QCOMPARE(fixture.store->language(), language);
        QCOMPARE(AppLanguage::selection().code(), language);
        QVERIFY(fixture.service.requests("POST", endpoints::preferences.toUtf8()).isEmpty());
        QVERIFY(fixture.service.requests("POST", "/api/workspace").isEmpty());
    }

    // In the open navigation menu Down and Up go from row to row, as in a list, and stop at its
    // ends: never out of the menu, never onto the language picker.
    void arrowsGoThroughTheMenu() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        test::AppHost app(fixture);
        QVERIFY(openMenuByKeys(fixture, app));
        auto* workspace = app.screen<WorkspaceView>();
        const QList<QWidget*> controls = workspace->menuLayer()->menu()->controls();
        QVERIFY(controls.size() > 3);
        QCOMPARE(QApplication::focusWidget(), controls.first());
        const test::WindowKeys keys(&app.window);
        for (qsizetype i = 1; i < controls.size() + 3; ++i) {
            keys.send(Qt::Key_Down, test::WindowKeys::now());
            QCOMPARE(QApplication::focusWidget(), controls.at(std::min(i, controls.size() - 1)));
        }
        for (qsizetype i = controls.size() - 2; i > -3; --i) {
            keys.send(Qt::Key_Up, test::WindowKeys::now());
            QCOMPARE(QApplication::focusWidget(), controls.at(std::max<qsizetype>(i, 0)));
        }
        QCOMPARE(fixture.store->language(), QStringLiteral("en"));
    }

    // Keys pressed while the sign-in waits for the service ("Connecting…"): Tab and Shift+Tab
    // stay with the form, never on the language picker, and a second Space sends nothing. After
    // the refusal the keyboard is back in the form: the characters typed next go to it, and the
    // language stays as it was.
    void keysWhileSigningIn() {
        test::StoreFixture fixture;
        test::HeldReply held([&fixture](const test::RecordedRequest& request) {
            return fixture.demo.handle(request);
        });
        fixture.service.onRequest("POST", endpoints::signIn.toUtf8(), held.handler());
        test::AppHost app(fixture);
        activate(&app.window);
        auto* login = app.screen<LoginView>();
        QVERIFY(login);
        QVERIFY(submitAWrongPassword(login));
        QVERIFY(held.arrived());
        QVERIFY(fixture.store->busy());
        const QWidget* picker = app.root()->languageControl()->picker();
        const auto offThePicker = [picker] {
            const QWidget* focused = QApplication::focusWidget();
            return focused && focused != picker && !picker->isAncestorOf(focused);
        };
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ShiftModifier)},
              std::pair{Qt::Key_Space, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_I, Qt::KeyboardModifiers()}}) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            test::flushEvents();
            QVERIFY2(offThePicker(), qPrintable(describe(QApplication::focusWidget())));
        }
        QCOMPARE(held.arrivals(), 1);
        held.release();
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        test::flushEvents();
        QVERIFY(!fixture.store->message().isEmpty());
        QVERIFY2(keyboardIn(login), qPrintable(describe(QApplication::focusWidget())));
        typeKeys(QStringLiteral("italiano"));
        QVERIFY(tabTo(login, "login-password"));
        typeKeys(QStringLiteral("x"));
        QVERIFY(find<Field>(login, "login-password")->value().endsWith(u'x'));
        QCOMPARE(fixture.store->language(), QStringLiteral("en"));
        QCOMPARE(held.arrivals(), 1);
    }

    // A change made with the keys on a planned session leaves the keyboard on the same session's
    // control, else on the same control of the next session (the deleted session), through the
    // sheet that confirms it too. A confirmed attendance is spent, and the next session's
    // "Confirm attendance" would confirm that one with one more key: the keyboard goes to a
    // control that commits nothing.
    void aSessionActionKeepsTheKeyboard_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("staysOnItsSession");
        QTest::newRow("confirm attendance, overview") << 0 << "Overview"
                                                      << "plan-attend-"
                                                      << "" << false;
        QTest::newRow("confirm attendance, schedule") << 0 << "Schedule"
                                                      << "plan-attend-"
                                                      << "" << false;
        QTest::newRow("delete session, schedule") << 1 << "Schedule"
                                                  << "plan-delete-"
                                                  << "confirmation-accept" << false;
        QTest::newRow("edit and save session, schedule") << 1 << "Schedule"
                                                         << "plan-edit-"
                                                         << "plan-save" << true;
    }
    void aSessionActionKeepsTheKeyboard() {
        QFETCH(int, who);
        QFETCH(QString, section);
        QFETCH(QString, action);
        QFETCH(QString, confirm);
        QFETCH(bool, staysOnItsSession);
        const test::DemoAccount* accounts[] = {&test::athlete, &test::coach};
        test::StoreFixture fixture;
        fixture.signIn(*accounts[who]);
        test::AppHost app(fixture);
        activate(&app.window);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        fixture.store->setSelection(section);
        // The first two sessions that offer the action, in the order the card shows them.
        const auto sessions = fixture.store->workspace()->upcoming();
        QStringList offering;
        QVERIFY(test::waitUntil([&] {
            offering.clear();
            for (const auto& plan : sessions) {
                auto* control = test::lookup(app.root(), action + plan.id);
                if (control && control->isEnabled())
                    offering.append(plan.id);
            }
            return offering.size() >= 2 && !fixture.store->refreshing() && !fixture.store->busy();
        }));
        test::flushEvents();
        auto* workspace = app.screen<WorkspaceView>();
        QVERIFY(tabTo(workspace, action + offering.at(0)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        if (!confirm.isEmpty()) {
            // A sheet stands over the whole window.
            QVERIFY(test::waitUntil([&] { return test::lookup(&app.window, confirm); }));
            test::flushEvents();
            QVERIFY(tabTo(&app.window, confirm, 40));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        QVERIFY2(QApplication::focusWidget() != app.root()->languageControl()->picker(),
                 qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(test::waitUntil(
            [&] { return !fixture.store->busy() && !fixture.store->refreshing(); }));
        test::flushEvents();
        QVERIFY2(confirm.isEmpty() || !test::lookup(&app.window, confirm),
                 qPrintable(QStringLiteral("the sheet stayed open: ") + fixture.store->message()));
        if (action == QStringLiteral("plan-attend-")) {
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now && !commitsAtOnce(now) && keyboardIn(workspace) &&
                         now != app.root()->languageControl()->picker(),
                     qPrintable(describe(now)));
            return;
        }
        const QString expected = action + offering.at(staysOnItsSession ? 0 : 1);
        QVERIFY2(test::focusIsOn(expected) && keyboardIn(workspace),
                 qPrintable(describe(QApplication::focusWidget())));
    }

    // Return in the real sheets, pressed by keys in the window. In a one-line field of the plan
    // editor it saves once, and pressed again while the change is under way it sends nothing; the
    // sheet closes on the change and the keyboard is back on the session's "Edit". In a
    // confirmation it presses the button it is on: "Cancel" deletes nothing, the action deletes.
    void returnInThePlanEditorAndItsConfirmation() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        test::HeldReply held([&fixture](const test::RecordedRequest& request) {
            return fixture.demo.handle(request);
        });
        fixture.service.onRequest("POST", "/api/workspace", held.handler());
        test::AppHost app(fixture);
        activate(&app.window);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        fixture.store->setSelection(QStringLiteral("Schedule"));
        QString id;
        QVERIFY(test::waitUntil([&] {
            for (const auto& plan : fixture.store->workspace()->upcoming()) {
                auto* edit = test::lookup(app.root(), QStringLiteral("plan-edit-") + plan.id);
                auto* remove = test::lookup(app.root(), QStringLiteral("plan-delete-") + plan.id);
                if (edit && edit->isEnabled() && remove && remove->isEnabled()) {
                    id = plan.id;
                    return atRest(fixture);
                }
            }
            return false;
        }));
        test::flushEvents();
        auto* workspace = app.screen<WorkspaceView>();
        const auto planNamed = [&](const QString& planId) -> std::optional<QString> {
            for (const auto& plan : fixture.store->workspace()->upcoming()) {
                if (plan.id == planId)
                    return plan.name;
            }
            return std::nullopt;
        };

        QVERIFY(tabTo(workspace, QStringLiteral("plan-edit-") + id));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return test::lookup(&app.window, "plan-name"); }));
        test::flushEvents();
        QVERIFY(tabTo(&app.window, "plan-name", 40));
        typeKeys(QStringLiteral("Evening gates"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(held.arrived());
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            test::flushEvents();
        }
        QCOMPARE(held.arrivals(), 1);
        QVERIFY(test::lookup(&app.window, "plan-name"));
        held.release();
        QVERIFY(test::waitUntil([&] { return atRest(fixture); }));
        test::flushEvents();
        QVERIFY2(!test::lookup(&app.window, "plan-name"),
                 qPrintable(QStringLiteral("the editor stayed open: ") + fixture.store->message()));
        QCOMPARE(planNamed(id), std::optional<QString>(QStringLiteral("Evening gates")));
        QVERIFY2(test::focusIsOn(QStringLiteral("plan-edit-") + id),
                 qPrintable(describe(QApplication::focusWidget())));

        // The confirmation opens on "Cancel": Return there deletes nothing.
        const QString remove = QStringLiteral("plan-delete-") + id;
        QVERIFY(tabTo(workspace, remove));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return test::lookup(&app.window, "confirmation-cancel"); }));
        test::flushEvents();
        QVERIFY(test::focusIsOn(QStringLiteral("confirmation-cancel")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        test::flushEvents();
        QVERIFY(!test::lookup(&app.window, "confirmation-cancel"));
        QCOMPARE(held.arrivals(), 1);
        QVERIFY2(test::focusIsOn(remove), qPrintable(describe(QApplication::focusWidget())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return test::lookup(&app.window, "confirmation-accept"); }));
        test::flushEvents();
        QVERIFY(tabTo(&app.window, "confirmation-accept", 5));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(held.arrived(2));
        QVERIFY(test::waitUntil([&] { return atRest(fixture); }));
        test::flushEvents();
        QCOMPARE(held.arrivals(), 2);
        QCOMPARE(planNamed(id), std::nullopt);
        QVERIFY2(keyboardIn(workspace), qPrintable(describe(QApplication::focusWidget())));
    }

    // Return in the two sheets that show a recorded session (the training history's and the
    // overview's) presses their "Done", from the runs where they open: the sheet closes and the
    // keyboard is back on the control that opened it.
    void returnClosesTheSessionSheets_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("runs");
        QTest::newRow("training history") << "Training"
                                          << "recording-"
                                          << "recording-laps";
        QTest::newRow("overview") << "Overview"
                                  << "overview-recent-open-"
                                  << "overview-session-laps";
    }
    void returnClosesTheSessionSheets() {
        QFETCH(QString, section);
        QFETCH(QString, opener);
        QFETCH(QString, runs);
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        test::AppHost app(fixture);
        activate(&app.window);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        fixture.store->setSelection(section);
        const QString id = fixture.store->workspace()->allRecords().first().id;
        QVERIFY(test::waitUntil([&] {
            return test::lookup(app.root(), opener + id) && !fixture.store->refreshing() &&
                   !fixture.store->busy();
        }));
        test::flushEvents();
        QVERIFY(tabTo(app.screen<WorkspaceView>(), opener + id));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return Sheet::current(&app.window) != nullptr; }));
        test::flushEvents();
        QPointer<Sheet> sheet = Sheet::current(&app.window);
        QVERIFY2(test::focusIsOn(runs), qPrintable(describe(QApplication::focusWidget())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!sheet || sheet->isDismissed());
        test::flushEvents();
        QVERIFY2(test::focusIsOn(opener + id), qPrintable(describe(QApplication::focusWidget())));
    }

    // Return in the password sheet's field sends the change once; pressed again while it is under
    // way it sends nothing. After the refusal the sheet is open with the keyboard back in the
    // field and both passwords as typed.
    void returnInThePasswordSheet() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        test::HeldReply held(
            test::Reply::json(QByteArray(R"({"error":"Current password is incorrect."})"), 400));
        fixture.service.onRequest("POST", endpoints::changePassword.toUtf8(), held.handler());
        test::AppHost app(fixture);
        activate(&app.window);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        fixture.store->setSelection(QStringLiteral("Account"));
        QVERIFY(test::waitUntil([&] {
            return test::lookup(app.root(), "account-change-password") && atRest(fixture);
        }));
        test::flushEvents();
        QVERIFY(tabTo(app.screen<WorkspaceView>(), "account-change-password"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return test::lookup(&app.window, "password-new"); }));
        test::flushEvents();
        QVERIFY(tabTo(&app.window, "password-current", 10));
        typeKeys(test::athlete.password);
        QVERIFY(tabTo(&app.window, "password-new", 10));
        const QString fresh = QStringLiteral("snow-on-the-gates-again");
        typeKeys(fresh);
        QWidget* input = QApplication::focusWidget();
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(held.arrived());
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            test::flushEvents();
        }
        QCOMPARE(held.arrivals(), 1);
        held.release();
        QVERIFY(test::waitUntil([&] { return held.served() == 1; }));
        QVERIFY(test::waitUntil([&] { return test::shows(&app.window, "password-error"); }));
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), input);
        QCOMPARE(find<Field>(&app.window, "password-new")->value(), fresh);
        QCOMPARE(find<Field>(&app.window, "password-current")->value(), test::athlete.password);
        QCOMPARE(held.arrivals(), 1);
    }

    // The training history follows a newer answer with the keyboard on the same recording, or
    // on its neighbour when the recording went, as the window comes back.
    void theHistoryKeepsTheKeyboardOnItsRecording() {
        std::atomic<int> change = 0;
        test::StoreFixture fixture;
        QString focusedId;
        QString nextId;
        fixture.signIn(test::athlete);
        const auto own = fixture.store->workspace()->allRecords();
        QVERIFY(own.size() >= 3);
        focusedId = own.at(1).id;
        nextId = own.at(2).id;
        fixture.service.onRequest("GET", "/api/workspace",
                                  changingRecordings(fixture.demo, change, focusedId));
        test::AppHost app(fixture);
        activate(&app.window);
        QVERIFY(test::waitUntil([&] { return app.screen<WorkspaceView>() != nullptr; }));
        fixture.store->setSelection(QStringLiteral("Training"));
        QVERIFY(test::waitUntil([&] {
            return test::lookup(app.root(), QStringLiteral("recording-") + focusedId) &&
                   !fixture.store->refreshing() && !fixture.store->busy();
        }));
        test::flushEvents();
        auto* workspace = app.screen<WorkspaceView>();
        QVERIFY(tabTo(workspace, QStringLiteral("recording-") + focusedId));

        QWidget other;
        for (const int step : {1, 2}) {
            other.show();
            activate(&other);
            change = step;
            activate(&app.window);
            QVERIFY(test::waitUntil([&] { return !fixture.store->refreshing(); }));
            test::flushEvents();
            const QString expected =
                QStringLiteral("recording-") + (step == 1 ? focusedId : nextId);
            QVERIFY2(test::focusIsOn(expected), qPrintable(describe(QApplication::focusWidget()) +
                                                           " in step " + QString::number(step)));
            QVERIFY(app.window.testAttribute(Qt::WA_KeyboardFocusChange));
        }
    }
};

KESTRIN_TEST_MAIN(KeyboardPlacesTest)
#include "tst_keyboardplaces.moc"
