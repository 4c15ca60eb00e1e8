/*
 * Drives the sign-in and sign-up screen through its widgets against the fixture's recording
 * service. The tests check what the form refuses, the exact JSON it posts to the sign-in and
 * sign-up paths, and how it follows the store's busy flag, messages and language. Each test builds
 * a fresh Screen, whose fixture supplies both the store the view reads and the service that
 * records requests. Screen helpers type and click by object name and wait for the store to stop
 * being busy before a test inspects the recorded posts. Data-driven tests pair a `_data` slot of
 * rows with a body that either expects the validation notice and no post, or exactly one post
 * carrying the expected value.
 */
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "SheetKeyboard.h"
#include "StoreFixture.h"
#include "client/BuildSettings.h"
#include "client/Formats.h"
#include "design/ChoicePicker.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/SegmentedPicker.h"
#include "design/Sheet.h"
#include "design/WebPage.h"
#include "frontdoor/AccountRecoveryView.h"
#include "frontdoor/LoginView.h"
#include "frontdoor/TeamSearchView.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QtTest>

using namespace kestrin;
using test::click;
using test::find;
using test::shows;
using test::type;

namespace {

// The service records requests by method and path, so `posts(path)` with these constants tells
// sign-in from sign-up, and an empty list proves the form sent nothing.
const QByteArray signInPath = "/api/auth/sign-in/email";
const QByteArray signUpPath = "/api/auth/sign-up/email";
// The default sign-up password is 22 characters, above the 15-character minimum that the sign-up
// validation notice asks for, so rows that use it fail or pass on other fields only.
const QString longPassword = QStringLiteral("a-long-enough-password");

// A sign-in screen on a store of its own, on screen.
struct Screen {
    // Declared before the view, so the store exists when the view's constructor takes it and is
    // destroyed after the view, because members are destroyed in reverse order.
    test::StoreFixture fixture;
    LoginView view;

    Screen() : view(fixture.store.get()) {
        view.resize(1000, 1400);
        view.show();
        // Aborts the run if the window never appears, because clicks, focus and tab order are only
        // meaningful on an exposed window.
        if (!QTest::qWaitForWindowExposed(&view))
            qFatal("the sign-in screen was not exposed");
    }

    AppStore& store() { return *fixture.store; }
    // Queried afresh on every call, so it includes requests made since the previous call; tests
    // call it again rather than keeping an old list.
    QList<test::RecordedRequest> posts(const QByteArray& path) {
        return fixture.service.requests("POST", path);
    }
    QString noticeText(const char* name) { return find<Notice>(&view, name)->text(); }

    // The result of the wait is not checked here, so each test asserts the outcome it expects (a
    // notice, a post, or authentication) itself.
    void submitAndWait() {
        click(&view, "login-submit");
        test::waitUntil([this] { return !store().busy(); });
    }

    // Sign-up as one of the three account types, with a name, an address and a password.
    void startSignUp(Role role, const QString& email, const QString& password = longPassword,
                     const QString& name = QStringLiteral("Nora Valle")) {
        // Toggles from sign-in into sign-up, so this assumes the screen is still in sign-in mode;
        // calling it twice would toggle back. The segment index is the role's value: the tests
        // treat segment 0 as athlete, 1 as coach and 2 as team.
        click(&view, "login-mode");
        click(find<SegmentedPicker>(&view, "account-type")->segment(int(role.value)));
        type(&view, "login-name", name);
        type(&view, "login-email", email);
        type(&view, "login-password", password);
    }

    // A result row named `team-result-<id>` exists only once the answer has arrived, so the wait
    // for the search view to stop being busy must come before the click. A failing QVERIFY here
    // returns only from this helper, not from the calling test.
    void pickTeam(const QString& query, const QString& teamId) {
        type(&view, "team-search-query", query);
        click(&view, "team-search-button");
        QVERIFY(test::waitUntil(
            [this] { return !find<TeamSearchView>(&view, "TeamSearchView")->isBusy(); }));
        click(&view, "team-result-" + teamId);
    }
};

} // namespace

class LoginViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function; some tests switch the store to Italian, and the label
    // comparisons below expect English.
    void init() { AppLanguage::selection().setCode(QStringLiteral("en")); }

    void signInChecks_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        // An empty `sent` value means the form must refuse locally, show the validation notice and
        // post nothing.
        QTest::addColumn<QString>("sent"); // the address sent, empty when nothing is sent
        QTest::newRow("no at sign") << "giulia.example.com"
                                    << "secret"
                                    << "";
        QTest::newRow("no password") << "giulia@example.com"
                                     << ""
                                     << "";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        // As these rows show, the check accepts an address once it has an at sign anywhere, even
        // with nothing before or after it, and sends it unchanged.
        QTest::newRow("a letter and the at sign") << "a@"
                                                  << "x"
                                                  << "a@";
        QTest::newRow("at sign first") << "@giulia"
                                       << "x"
                                       << "@giulia";
        QTest::newRow("blanks around") << "  \tgiulia@example.com  "
                                       << "x"
                                       << "giulia@example.com";
    }
    void signInChecks() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, sent);
        Screen screen;
        type(&screen.view, "login-email", email);
        type(&screen.view, "login-password", password);
        screen.submitAndWait();
        // Refused branch: one fixed notice covers a missing at sign, an empty password and an
        // entirely empty form.
        if (sent.isEmpty()) {
            QVERIFY(shows(&screen.view, "login-validation"));
            QCOMPARE(screen.noticeText("login-validation"),
                     QString("Enter your email and password."));
            QVERIFY(screen.posts(signInPath).isEmpty());
            return;
        }
        // Accepted branch: no notice, and exactly one sign-in request whose email field equals the
        // trimmed address.
        QVERIFY(!shows(&screen.view, "login-validation"));
        QCOMPARE(screen.posts(signInPath).size(), 1);
        QCOMPARE(screen.posts(signInPath).first().json().value("email").toString(), sent);
    }

    // The body must equal the expected object exactly, so any extra key fails the test.
    // Remember-me is posted as a JSON boolean true after a single click on the checkbox.
    void signInSendsExactlyItsFieldsAndForgetsThePassword() {
        Screen screen;
        type(&screen.view, "login-email", " " + test::athlete.email + " ");
        type(&screen.view, "login-password", test::athlete.password);
        click(find<QCheckBox>(&screen.view, "login-remember"));
        screen.submitAndWait();
        const QJsonObject expected{{"email", test::athlete.email},
                                   {"password", test::athlete.password},
                                   {"rememberMe", true}};
        QCOMPARE(screen.posts(signInPath).size(), 1);
        QCOMPARE(screen.posts(signInPath).first().json(), expected);
        QVERIFY(screen.store().authenticated());
        // After a successful sign-in, the password is cleared from the form state and from the
        // field. The wait allows the clearing to happen after the store reports authentication.
        QVERIFY(test::waitUntil([&] { return screen.view.form().password.isEmpty(); }));
        QCOMPARE(find<Field>(&screen.view, "login-password")->value(), QString());
        // Only the sent value is trimmed; the email field still shows the blanks the user typed.
        QCOMPARE(find<Field>(&screen.view, "login-email")->value(),
                 " " + test::athlete.email + " ");
    }

    // On a refused sign-in, the store's message is shown verbatim in its own notice, not in the
    // validation notice. Both fields keep their values and the form is enabled again for a retry.
    void failedSignInKeepsTheFormAndShowsTheStoreMessage() {
        Screen screen;
        type(&screen.view, "login-email", test::athlete.email);
        type(&screen.view, "login-password", "wrong password");
        screen.submitAndWait();
        QVERIFY(!screen.store().authenticated());
        QVERIFY(!screen.store().message().isEmpty());
        QVERIFY(shows(&screen.view, "login-message"));
        QCOMPARE(screen.noticeText("login-message"), screen.store().message());
        QCOMPARE(find<Field>(&screen.view, "login-email")->value(), test::athlete.email);
        QCOMPARE(find<Field>(&screen.view, "login-password")->value(), QString("wrong password"));
        QVERIFY(!shows(&screen.view, "login-validation"));
        QVERIFY(find<QWidget>(&screen.view, "login-form")->isEnabled());
    }

    void signUpNameAndPassword_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");
        const QString accented = QStringLiteral("e\u0301");
        QTest::newRow("14 characters") << "Nora" << QString(14, u'a') << false;
        QTest::newRow("15 characters") << "Nora" << QString(15, u'a') << true;
        QTest::newRow("15 perceived characters in 30 code units")
            << "Nora" << accented.repeated(15) << true;
        QTest::newRow("14 perceived characters in 28 code units")
            << "Nora" << accented.repeated(14) << false;
        // A name made only of blanks counts as missing, but a real name is sent as typed with its
        // blanks (row below; compared untrimmed at the check on the posted name).
        QTest::newRow("a name of blanks") << "   " << longPassword << false;
        QTest::newRow("blanks around a name are sent") << "  Nora Valle " << longPassword << true;
    }
    void signUpNameAndPassword() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, sent);
        Screen screen;
        // The team role is used because a team sign-up needs no age or team choice, so only the
        // name and password decide the outcome.
        screen.startSignUp(Role::team, "team@example.com", password, name);
        screen.submitAndWait();
        if (!sent) {
            QCOMPARE(screen.noticeText("login-validation"),
                     QString("Enter your name and a password of at least 15 characters."));
            QVERIFY(screen.posts(signUpPath).isEmpty());
            return;
        }
        QCOMPARE(screen.posts(signUpPath).size(), 1);
        const QJsonObject body = screen.posts(signUpPath).first().json();
        QCOMPARE(body.value("name").toString(), name);
        QCOMPARE(body.value("password").toString(), password);
    }

    // A `sent` value of 0 means refused. Accepted rows reach 110 and refused ones include 0 and
    // 111. A leading plus is allowed, but blanks, a minus sign, decimals and non-ASCII digits are
    // not.
    void coachAge_data() {
        QTest::addColumn<QString>("age");
        QTest::addColumn<int>("sent"); // 0: refused
        QTest::newRow("30") << "30" << 30;
        QTest::newRow("+30") << "+30" << 30;
        QTest::newRow("110") << "110" << 110;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("111") << "111" << 0;
        QTest::newRow("-30") << "-30" << 0;
        QTest::newRow("3.5") << "3.5" << 0;
        QTest::newRow("leading blank") << " 30" << 0;
        QTest::newRow("trailing blank") << "30 " << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("arabic-indic digits") << "\u0663\u0660" << 0;
    }
    void coachAge() {
        QFETCH(QString, age);
        QFETCH(int, sent);
        Screen screen;
        screen.startSignUp(Role::coach, "coach@example.com");
        type(&screen.view, "login-age", age);
        // A team is picked in every row, so the age alone decides whether the shared age-and-team
        // notice appears.
        screen.pickTeam("Valbruna", "team-valbruna");
        screen.submitAndWait();
        if (sent == 0) {
            QCOMPARE(screen.noticeText("login-validation"),
                     QString("Enter a valid age and select your team."));
            QVERIFY(screen.posts(signUpPath).isEmpty());
            return;
        }
        QCOMPARE(screen.posts(signUpPath).size(), 1);
        const QJsonValue coachAge = screen.posts(signUpPath).first().json().value("coachAge");
        // The age must go as a JSON number, not as the typed string; "+30" arrives as the integer
        // 30.
        QVERIFY(coachAge.isDouble());
        QCOMPARE(coachAge.toInteger(), sent);
    }

    // Tab goes down the coach's form as it reads, the team search's results (made when the
    // answer arrives) right below the search button, and round from the last control to the
    // first; a search made anew when the coach's form comes back takes the same place.
    void coachFormTabsAsItReads() {
        Screen screen;
        screen.startSignUp(Role::coach, "coach@example.com");
        // Coach, then athlete, then coach again. The athlete pass hides the coach fields, so the
        // second coach pass checks that the returning form and a fresh search rebuild the same tab
        // order.
        for (const Role role : {Role::coach, Role::athlete, Role::coach}) {
            click(find<SegmentedPicker>(&screen.view, "account-type")->segment(int(role.value)));
            if (role == Role::athlete)
                continue;
            type(&screen.view, "team-search-query", "Sci");
            click(&screen.view, "team-search-button");
            QVERIFY(test::waitUntil(
                [&] { return !find<TeamSearchView>(&screen.view, "TeamSearchView")->isBusy(); }));
            // Processes pending events so that focus-chain changes made when the result rows
            // arrive are in place before Tab is walked.
            test::flushEvents();
            auto* form = find<QWidget>(&screen.view, "login-form");
            QWidget* first = find<SegmentedPicker>(&screen.view, "account-type")->segment(0);
            first->setFocus(Qt::TabFocusReason);
            QList<QWidget*> met{first};
            // The 40-step cap ends the walk if Tab never wraps back to the first segment; the
            // QCOMPARE below then reports the failure instead of the test looping forever.
            for (int step = 0; step < 40; ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget() == first)
                    break;
                met << QApplication::focusWidget();
            }
            QCOMPARE(QApplication::focusWidget(), first);
            QRect before;
            QStringList names;
            // Every tab stop must sit inside the form, and its top must never be above the
            // previous stop's top. Equal tops are allowed, so controls side by side still pass.
            for (QWidget* each : std::as_const(met)) {
                QVERIFY2(form->isAncestorOf(each), qPrintable(each->objectName()));
                const QRect place(each->mapTo(form, QPoint(0, 0)), each->size());
                QVERIFY2(before.isNull() || place.top() >= before.top(),
                         qPrintable(each->objectName()));
                before = place;
                names << each->objectName();
            }
            // `button > 0` means the search button is found and is not the first stop. The next
            // four stops then prove the result rows come right after it and before the remember
            // checkbox.
            const qsizetype button = names.indexOf("team-search-button");
            QVERIFY(button > 0);
            QCOMPARE(names.mid(button, 4),
                     (QStringList{"team-search-button", "team-result-team-valbruna",
                                  "team-result-team-cervinia", "login-remember"}));
            QCOMPARE(names.last(), QString("login-mode"));
            // The last forward stop is the mode button, so Backtab from the first segment must
            // wrap to it.
            QTest::keyClick(first, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("login-mode"));
        }
    }

    // A valid age alone is not enough for a coach; without a team the same combined notice appears
    // and nothing is posted.
    void coachWithoutTeamIsRefused() {
        Screen screen;
        screen.startSignUp(Role::coach, "coach@example.com");
        type(&screen.view, "login-age", "30");
        screen.submitAndWait();
        QCOMPARE(screen.noticeText("login-validation"),
                 QString("Enter a valid age and select your team."));
        QVERIFY(screen.posts(signUpPath).isEmpty());
    }

    // The full coach body: "+42" becomes the number 42, the chosen category and the picked row's
    // id are sent, and remember-me defaults to false.
    void coachDictionary() {
        Screen screen;
        screen.startSignUp(Role::coach, "coach@example.com");
        type(&screen.view, "login-age", "+42");
        test::choose(find<ChoicePicker>(&screen.view, "login-coaching-category"), "Allievi");
        screen.pickTeam("Sci", "team-cervinia");
        screen.submitAndWait();
        const QJsonObject expected{{"email", "coach@example.com"},  {"password", longPassword},
                                   {"rememberMe", false},           {"name", "Nora Valle"},
                                   {"accountType", "coach"},        {"coachAge", 42},
                                   {"coachingCategory", "Allievi"}, {"teamId", "team-cervinia"}};
        QCOMPARE(screen.posts(signUpPath).size(), 1);
        QCOMPARE(screen.posts(signUpPath).first().json(), expected);
    }

    void teamDictionary() {
        Screen screen;
        // The team's name is given as the `name` argument, and the name field's label switches to
        // "Team name" for this account type.
        screen.startSignUp(Role::team, "team@example.com", longPassword, "Sci Club Tarvisio");
        QCOMPARE(find<Field>(&screen.view, "login-name")->label(), QString("Team name"));
        // A ski team is not told about the age rule.
        QVERIFY(!shows(&screen.view, "login-age"));
        screen.submitAndWait();
        // No coach or athlete keys appear in a team's body, so fields of other account types are
        // never added.
        const QJsonObject expected{{"email", "team@example.com"},
                                   {"password", longPassword},
                                   {"rememberMe", false},
                                   {"name", "Sci Club Tarvisio"},
                                   {"accountType", "team"}};
        QCOMPARE(screen.posts(signUpPath).size(), 1);
        QCOMPARE(screen.posts(signUpPath).first().json(), expected);
        QVERIFY(screen.store().authenticated());
    }

    void athleteDictionaryKeepsHiddenValues() {
        Screen screen;
        // The test never sets a birth date, so the form's default must be exactly 18 years before
        // the clock's today, formatted by `dayString`.
        const QString birthDate = dayString(Clock::now().addYears(-18));
        // First a coach with a team and an age, then an athlete: only the athlete's fields go.
        screen.startSignUp(Role::coach, "athlete@example.com");
        // Coach age and team are filled before switching, and the expected athlete body below has
        // neither `coachAge` nor `teamId`.
        type(&screen.view, "login-age", "30");
        screen.pickTeam("Valbruna", "team-valbruna");
        click(find<SegmentedPicker>(&screen.view, "account-type")->segment(0));
        QCOMPARE(find<Field>(&screen.view, "login-name")->label(), QString("Full name"));

        // The FISI code is asked for below Giovani, and sent also once it is hidden.
        auto* competition = find<ChoicePicker>(&screen.view, "login-competition");
        QCOMPARE(competition->value(), QString("Giovani"));
        QVERIFY(!shows(&screen.view, "login-fisi"));
        test::choose(competition, "Allievi");
        QVERIFY(shows(&screen.view, "login-fisi"));
        type(&screen.view, "login-fisi", "FISI-52214");
        test::choose(competition, "Senior");
        QVERIFY(!shows(&screen.view, "login-fisi"));
        test::choose(find<ChoicePicker>(&screen.view, "login-category"), "Women");
        auto* birth = find<QDateEdit>(&screen.view, "login-birth");
        // The birth date picker cannot go past today's date on the same clock.
        QCOMPARE(birth->maximumDate(), Clock::now().date());

        // The expected body has `competitionCategory` Senior and still carries the code typed
        // while Allievi was chosen.
        screen.submitAndWait();
        const QJsonObject expected{{"email", "athlete@example.com"},
                                   {"password", longPassword},
                                   {"rememberMe", false},
                                   {"name", "Nora Valle"},
                                   {"accountType", "athlete"},
                                   {"birthDate", birthDate},
                                   {"category", "Women"},
                                   {"competitionCategory", "Senior"},
                                   {"fisiCode", "FISI-52214"}};
        QCOMPARE(screen.posts(signUpPath).size(), 1);
        QCOMPARE(screen.posts(signUpPath).first().json(), expected);

        // Back to coach: the chosen team is still the form's.
        click(find<SegmentedPicker>(&screen.view, "account-type")->segment(1));
        QVERIFY(shows(&screen.view, "team-search-selected"));
        QCOMPARE(find<QLabel>(&screen.view, "team-search-selected")->text(),
                 QString("Selected: Sci Club Valbruna"));
        QCOMPARE(screen.view.form().selectedTeam->id, QString("team-valbruna"));
    }

    void signUpWaitingForVerificationKeepsEverything() {
        Screen screen;
        // With this address, sign-up ends in a verification notice rather than authentication. The
        // form stays in sign-up mode and keeps the password and name for the later sign-in.
        screen.startSignUp(Role::team, "nora+verify@example.com");
        screen.submitAndWait();
        QCOMPARE(screen.noticeText("login-message"),
                 QString("Check your email to verify your account, then sign in."));
        QVERIFY(screen.view.form().signup);
        QCOMPARE(find<Field>(&screen.view, "login-password")->value(), longPassword);
        QCOMPARE(find<Field>(&screen.view, "login-name")->value(), QString("Nora Valle"));
    }

    void modeSwitchClearsBothMessagesAndKeepsValues() {
        Screen screen;
        // Submitting the empty sign-in form raises the validation notice; the store message set
        // next adds the second notice, so both are visible before the switch.
        screen.submitAndWait();
        QVERIFY(shows(&screen.view, "login-validation"));
        screen.store().setMessage("Your session expired. Sign in again.");
        QVERIFY(shows(&screen.view, "login-message"));
        QCOMPARE(find<LiquidButton>(&screen.view, "login-mode")->label(),
                 QString("New to kestrin? Create an account"));
        QVERIFY(shows(&screen.view, "account-recovery"));

        // Switching mode clears both notices and empties the store's message itself. It also hides
        // the recovery link and relabels the mode and submit buttons.
        click(&screen.view, "login-mode");
        QVERIFY(!shows(&screen.view, "login-validation"));
        QVERIFY(!shows(&screen.view, "login-message"));
        QCOMPARE(screen.store().message(), QString());
        QVERIFY(!shows(&screen.view, "account-recovery"));
        QCOMPARE(find<LiquidButton>(&screen.view, "login-mode")->label(),
                 QString("Already have an account? Log in"));
        QCOMPARE(find<LiquidButton>(&screen.view, "login-submit")->accessibleName(),
                 QString("Create account"));
        // Two more toggles return to sign-up, and the name typed earlier is still there, so
        // switching modes never clears field values.
        type(&screen.view, "login-name", "Nora");
        click(&screen.view, "login-mode");
        click(&screen.view, "login-mode");
        QCOMPARE(find<Field>(&screen.view, "login-name")->value(), QString("Nora"));
    }

    void busyStoreDisablesTheForm() {
        Screen screen;
        // A 400 answer delayed by 400 ms keeps the store busy long enough to check the disabled
        // form; its body's message is what the notice shows afterwards.
        test::Reply slow = test::Reply::json(QJsonValue(QJsonObject{{"message", "No."}}), 400);
        slow.delayMs = 400;
        screen.fixture.service.on("POST", signInPath, slow);
        type(&screen.view, "login-email", "a@b");
        type(&screen.view, "login-password", "x");
        // Return is the form's default action.
        QTest::keyClick(find<Field>(&screen.view, "login-password")->input(), Qt::Key_Return);
        // Busy is checked right after the key press, so the store must become busy synchronously
        // when the form submits.
        QVERIFY(screen.store().busy());
        QVERIFY(!find<QWidget>(&screen.view, "login-form")->isEnabled());
        auto* submit = find<LiquidButton>(&screen.view, "login-submit");
        QVERIFY(!submit->isEnabled());
        QCOMPARE(submit->accessibleName(), QString("Connecting…"));
        // A second Return while busy must not submit again; the count of exactly one sign-in post
        // afterwards proves it.
        QTest::keyClick(&screen.view, Qt::Key_Return);
        QVERIFY(test::waitUntil([&] { return !screen.store().busy(); }));
        QCOMPARE(screen.posts(signInPath).size(), 1);
        QVERIFY(find<QWidget>(&screen.view, "login-form")->isEnabled());
        QCOMPARE(submit->accessibleName(), QString("Log in"));
        QCOMPARE(screen.noticeText("login-message"), QString("No."));
    }

    void retryRemovingTheSavedSession() {
        Screen screen;
        QVERIFY(!shows(&screen.view, "login-retry-forget"));
        // The retry button appears once the store holds this exact message, trailing blank
        // included. Clicking it replaces the message with a confirmation and hides the button
        // again.
        screen.store().setMessage(
            "The workspace was closed, but protected storage could not be cleared. "
            "Unlock your keyring and retry removing the saved session. ");
        QVERIFY(shows(&screen.view, "login-retry-forget"));
        click(&screen.view, "login-retry-forget");
        QCOMPARE(
            screen.store().message(),
            QString("The local session was removed. The server session will expire normally."));
        QVERIFY(!shows(&screen.view, "login-retry-forget"));
    }

    void privacyPageAndServerLine() {
        Screen screen;
        QList<QUrl> opened;
        // The opener is replaced to capture the URL instead of opening a browser. It is reset
        // before the comparison, so a failing QCOMPARE does not leave the capturing opener
        // installed for later tests.
        setWebPageOpener([&opened](const QUrl& url) { opened.append(url); });
        click(&screen.view, "login-privacy");
        setWebPageOpener({});
        // The privacy link is `/privacy` resolved against the fixture service's origin.
        QCOMPARE(opened, QList<QUrl>{screen.fixture.service.origin().resolved(QUrl("/privacy"))});

        // By default the server line follows `isLocalDevelopmentBuild()`. `setServerCheck`
        // replaces that check, and the view shows or hides the line at once.
        QCOMPARE(shows(&screen.view, "login-server"), isLocalDevelopmentBuild());
        screen.view.setServerCheck([] { return true; });
        QVERIFY(shows(&screen.view, "login-server"));
        QCOMPARE(find<QLabel>(&screen.view, "login-server")->text(),
                 "LOCAL DEVELOPMENT SERVER\n" + screen.fixture.service.origin().toString());
        screen.view.setServerCheck([] { return false; });
        QVERIFY(!shows(&screen.view, "login-server"));
    }

    void recoverySheetGetsTheAddressAsTyped() {
        Screen screen;
        // Switching the store to Italian checks that the sheet gets the interface locale; English
        // is restored at the end for later tests.
        test::await(screen.store().setLanguage("it"));
        // The leading blank and the incomplete address must reach the recovery view unchanged, so
        // the sheet does its own trimming and validation.
        type(&screen.view, "login-email", " giulia@");
        click(&screen.view, "account-recovery");
        auto* sheet = screen.view.recoverySheet();
        QVERIFY(sheet);
        auto* recovery = find<AccountRecoveryView>(&screen.view, "AccountRecoveryView");
        QCOMPARE(recovery->email(), QString(" giulia@"));
        QCOMPARE(recovery->locale().language(), QLocale::Italian);
        // Return belongs to the sheet now: the sign-in form sends nothing.
        QTest::keyClick(find<QLineEdit>(&screen.view, "recovery-email"), Qt::Key_Return);
        QCOMPARE(recovery->error(), QString("Enter a valid email address."));
        QVERIFY(screen.posts(signInPath).isEmpty());
        // Escape closes the sheet, and the view's recovery sheet pointer becomes null.
        QTest::keyClick(find<QLineEdit>(&screen.view, "recovery-email"), Qt::Key_Escape);
        QVERIFY(!screen.view.recoverySheet());
        test::await(screen.store().setLanguage("en"));
    }

    // The sign-in form beneath the recovery sheet takes neither focus, keys nor clicks, while
    // the sheet's own controls still answer Space.
    void recoverySheetKeepsTheKeyboard() {
        Screen screen;
        // Real credentials are typed so that any key or click leaking to the form would send a
        // sign-in, which the empty post list below would catch.
        type(&screen.view, "login-email", test::athlete.email);
        type(&screen.view, "login-password", test::athlete.password);
        click(&screen.view, "account-recovery");
        QPointer<Sheet> sheet = screen.view.recoverySheet();
        QVERIFY(sheet);
        test::checkSheetKeepsKeyboard(sheet, find<QAbstractButton>(&screen.view, "login-submit"));
        // The later checks are meaningless if the keyboard check already failed, so the test stops
        // there.
        if (QTest::currentTestFailed())
            return;
        // Gives a stray submission time to reach the service before the post list is checked.
        test::spin(50);
        QVERIFY(screen.posts(signInPath).isEmpty());
        QVERIFY(!screen.store().authenticated());

        // Space on the sheet's back button closes the sheet, and still no sign-in is sent.
        auto* back = find<QAbstractButton>(&screen.view, "recovery-back");
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Space);
        QVERIFY(!screen.view.recoverySheet());
        QVERIFY(screen.posts(signInPath).isEmpty());
    }

    // An assistive technology's toggle or press on an account type switches the form as a
    // click does, not only the segment's mark.
    void accountTypeFollowsAccessibleActions() {
        Screen screen;
        click(&screen.view, "login-mode");
        auto* picker = find<SegmentedPicker>(&screen.view, "account-type");
        // The form starts in sign-up mode; the later toggle to coach must be a real change, so
        // either the age field is hidden or coach is not the current segment.
        QVERIFY(!shows(&screen.view, "login-age") || picker->current() != 1);
        const auto act = [picker](int segment, const QString& action) {
            QAccessibleInterface* button =
                QAccessible::queryAccessibleInterface(picker->segment(segment));
            QVERIFY(button && button->actionInterface());
            button->actionInterface()->doAction(action);
        };
        // A segment offers the toggle; a press does what a click does too.
        QVERIFY(QAccessible::queryAccessibleInterface(picker->segment(1))
                    ->actionInterface()
                    ->actionNames()
                    .contains(QAccessibleActionInterface::toggleAction()));
        // A toggle takes effect at once: the coach segment becomes current and the age field and
        // team search appear.
        act(1, QAccessibleActionInterface::toggleAction());
        QCOMPARE(picker->current(), 1);
        QVERIFY(shows(&screen.view, "login-age"));
        QVERIFY(shows(&screen.view, "TeamSearchView"));
        // A press runs as an animated click, so the switch to team is awaited with QTRY_COMPARE.
        act(2, QAccessibleActionInterface::pressAction()); // an animated click
        QTRY_COMPARE(picker->current(), 2);
        QVERIFY(!shows(&screen.view, "login-age"));
        act(0, QAccessibleActionInterface::toggleAction());
        QCOMPARE(picker->current(), 0);
        QVERIFY(!shows(&screen.view, "TeamSearchView"));
    }

    void textsFollowTheInterfaceLanguage() {
        Screen screen;
        test::await(screen.store().setLanguage("it"));
        // The sign-in form's title and labels follow the store's language.
        QCOMPARE(find<QLabel>(&screen.view, "login-title")->text(), QString("Bentornato."));
        QCOMPARE(find<Field>(&screen.view, "login-email")->label(), QString("E-mail"));
        QCOMPARE(find<QCheckBox>(&screen.view, "login-remember")->text(),
                 QString("Ricordami su questo computer"));
        // After this switch the form is in sign-up mode, which is why the English title checked at
        // the end is the sign-up title and not the sign-in one.
        click(&screen.view, "login-mode");
        QCOMPARE(find<SegmentedPicker>(&screen.view, "account-type")->segment(2)->text(),
                 QString("Squadra di sci"));
        test::await(screen.store().setLanguage("en"));
        QCOMPARE(find<QLabel>(&screen.view, "login-title")->text(), QString("Make it yours."));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(LoginViewTest)
#include "tst_loginview.moc"
