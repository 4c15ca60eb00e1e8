#include "HeldReply.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StandIn.h"
#include "TabRound.h"
#include "client/Formats.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/WebPage.h"
#include "frontdoor/AccountRecoveryView.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QApplication>
#include <QTcpServer>
#include <QtTest>

using namespace kestrin;
using test::click;
using test::find;
using test::shows;

namespace {

// The one endpoint the sheet posts to; requests() and every canned reply are keyed on it.
const QByteArray endpoint = "/api/auth/request-password-reset";

// A window with a recovery sheet over it, its client on the stand-in (or on `origin`).
struct Screen {
    test::StandIn website;
    QWidget window;
    // Held by QPointer so a test can tell when a dismissed sheet has been deleted.
    QPointer<Sheet> sheet;

    explicit Screen(const QString& email = {}, std::optional<QUrl> origin = {},
                    SessionConfiguration configuration = test::StandIn::sessionConfiguration()) {
        window.resize(900, 700);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window was not exposed");
        // The client goes to present() as a raw pointer; the test keeps no reference to it.
        auto* client = new AccountRecoveryClient(
            origin.value_or(website.origin().resolved(QUrl("/"))), configuration);
        sheet = AccountRecoveryView::present(&window, email, "en", client);
    }

    // Looked up as a child of the window on each call, so it yields null once the view is gone.
    AccountRecoveryView* view() { return window.findChild<AccountRecoveryView*>(); }
    QLineEdit* input() { return find<QLineEdit>(&window, "recovery-email"); }
    LiquidButton* send() { return find<LiquidButton>(&window, "recovery-send"); }
    QList<test::RecordedRequest> requests() { return website.requests("POST", endpoint); }
    // A hidden notice reads as an empty string, so an empty result means no notice is shown.
    QString notice() {
        return shows(&window, "recovery-notice") ? find<Notice>(&window, "recovery-notice")->text()
                                                 : QString();
    }
    QString title() { return find<LText>(&window, "recovery-title")->text(); }
    // Waits for any state other than sending, so it returns after acceptance and after failure
    // alike.
    void waitUntilSent() {
        QVERIFY(test::waitUntil(
            [this] { return view()->state() != AccountRecoveryView::State::sending; }));
    }
};

// JSON reply with the given status. The default body is the one the view accepts, and delayMs
// keeps the view in sending long enough to inspect it.
test::Reply answer(int status, const char* body = R"({"status":true})", int delayMs = 0) {
    test::Reply reply = test::Reply::json(QByteArray(body), status);
    reply.delayMs = delayMs;
    return reply;
}

} // namespace

class AccountRecoveryViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test starts in English, since the texts it checks are English.
    void init() { AppLanguage::selection().setCode(QStringLiteral("en")); }

    void opensWithTheAddressAndFocus() {
        Screen typed("giulia@example.com");
        QCOMPARE(typed.input()->text(), QString("giulia@example.com"));
        QCOMPARE(typed.window.focusWidget(), typed.input());
        QCOMPARE(typed.title(), QString("Request a recovery link"));
        QVERIFY(!shows(&typed.window, "recovery-notice"));
        Screen empty;
        QCOMPARE(empty.input()->text(), QString());
    }

    void returnSendsTheTrimmedAddressOnce() {
        Screen screen;
        // The 300 ms delay keeps the request under way while the test presses Return and clicks
        // again.
        screen.website.on("POST", endpoint, answer(200, R"({"status":true})", 300));
        test::typeInto(screen.input(), "  Giulia.Rossi@Example.com ");
        QTest::keyClick(screen.input(), Qt::Key_Return);
        // While it runs: the address without blanks, input and button disabled.
        QCOMPARE(screen.view()->state(), AccountRecoveryView::State::sending);
        QCOMPARE(screen.input()->text(), QString("Giulia.Rossi@Example.com"));
        QVERIFY(!screen.input()->isEnabled());
        QVERIFY(!screen.send()->isEnabled());
        QCOMPARE(screen.send()->accessibleName(), QString("Please wait…"));
        // A second Return and a click during sending must not post again; exactly one request
        // arrives.
        QTest::keyClick(screen.view(), Qt::Key_Return);
        click(screen.send());
        screen.waitUntilSent();
        QCOMPARE(screen.requests().size(), 1);
        QCOMPARE(screen.requests().first().json().value("email").toString(),
                 QString("Giulia.Rossi@Example.com"));

        // Accepted: the address is gone, and Return does nothing more.
        QCOMPARE(screen.view()->state(), AccountRecoveryView::State::accepted);
        QCOMPARE(screen.title(), QString("Request accepted"));
        QCOMPARE(screen.view()->email(), QString());
        QVERIFY(shows(&screen.window, "recovery-another"));
        QVERIFY(!shows(&screen.window, "recovery-email"));
        // Once accepted, the input is hidden and Return posts nothing.
        QTest::keyClick(screen.view(), Qt::Key_Return);
        QCOMPARE(screen.requests().size(), 1);

        // Asking for another link returns to entering with an empty, focused input and no notice.
        click(&screen.window, "recovery-another");
        QCOMPARE(screen.view()->state(), AccountRecoveryView::State::entering);
        QCOMPARE(screen.input()->text(), QString());
        QCOMPARE(screen.window.focusWidget(), screen.input());
        QCOMPARE(screen.notice(), QString());
    }

    // An address set through the accessibility interface is the address sent, as if typed.
    void anAddressSetThroughAccessibilityIsSent() {
        Screen screen;
        screen.website.on("POST", endpoint, answer(200));
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(screen.input());
        QVERIFY(field);
        field->setText(QAccessible::Value, "giulia@example.com");
        QAccessibleInterface* send = QAccessible::queryAccessibleInterface(screen.send());
        QVERIFY(send && send->actionInterface());
        // The press is animated: it clicks a moment later.
        send->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Waits for the request itself, since the press lands only after its animation.
        QVERIFY(test::waitUntil([&] { return screen.requests().size() == 1; }));
        screen.waitUntilSent();
        QCOMPARE(screen.notice(), QString());
        QCOMPARE(screen.requests().size(), 1);
        QCOMPARE(screen.requests().first().json().value("email").toString(),
                 QString("giulia@example.com"));
    }

    void refusedAddressSendsNothing() {
        // The address is refused before any request is made.
        Screen screen("giulia@example");
        click(screen.send());
        QCOMPARE(screen.notice(), QString("Enter a valid email address."));
        QCOMPARE(screen.view()->state(), AccountRecoveryView::State::entering);
        // The keyboard stays on the action, the address as typed.
        QCOMPARE(screen.window.focusWidget(), screen.send());
        QCOMPARE(screen.input()->text(), QString("giulia@example"));
        // Gives the event loop 50 ms so that a request sent late would still be recorded before
        // checking that there is none.
        test::spin(50);
        QVERIFY(screen.requests().isEmpty());
    }

    void failures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        const QString unavailable =
            "Account recovery by email is temporarily unavailable. Please try again later.";
        // 429 keeps the accepted body, so the status alone selects the rate-limit notice.
        QTest::newRow("429") << 429 << QByteArray(R"({"status":true})")
                             << "Too many attempts. Please wait a few minutes before trying again.";
        // A 200 whose body reports status false counts as a failure and shows the same notice as a
        // server error.
        QTest::newRow("success without acceptance")
            << 200 << QByteArray(R"({"status":false})") << unavailable;
        QTest::newRow("500") << 500 << QByteArray("{}") << unavailable;
    }
    void failures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        // Blanks around the address are trimmed before sending and stay trimmed in the input after
        // the failure.
        Screen screen(" giulia@example.com ");
        screen.website.on("POST", endpoint, answer(status, body.constData()));
        click(screen.send());
        screen.waitUntilSent();
        QCOMPARE(screen.view()->state(), AccountRecoveryView::State::entering);
        QCOMPARE(screen.notice(), shown);
        // The address stays, normalised, for another try.
        QCOMPARE(screen.input()->text(), QString("giulia@example.com"));

        // Sending again clears the notice as the request starts.
        screen.website.on("POST", endpoint, answer(status, body.constData(), 200));
        // The 200 ms delay lets the notice be read while the second request is still running.
        click(screen.send());
        QCOMPARE(screen.notice(), QString());
        screen.waitUntilSent();
        QCOMPARE(screen.notice(), shown);
    }

    // The address and the send button wait while the request is under way: the keyboard waits
    // with the one the request was sent from (a letter, Space and Return meanwhile send and type
    // nothing) and is back there after a failure, with the address as typed.
    void theKeyboardWaitsWhereTheRequestWasSent_data() {
        QTest::addColumn<bool>("fromButton");
        QTest::newRow("Return in the address") << false;
        QTest::newRow("Space on the send button") << true;
    }
    void theKeyboardWaitsWhereTheRequestWasSent() {
        QFETCH(bool, fromButton);
        Screen screen;
        test::activate(&screen.window);
        // Held until release, the 429 keeps the view in sending while keys are pressed.
        test::HeldReply held(answer(429));
        screen.website.onRequest("POST", endpoint, held.handler());
        screen.input()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(screen.input(), "giulia@example.com");
        QWidget* pressed = fromButton ? static_cast<QWidget*>(screen.send()) : screen.input();
        if (fromButton) {
            // Tabs from the input to the send button in at most 3 presses.
            QVERIFY(test::tabTo(screen.input(), screen.send(), 3));
            QTest::keyClick(screen.send(), Qt::Key_Space);
        } else {
            QTest::keyClick(screen.input(), Qt::Key_Return);
        }
        QVERIFY(held.arrived());
        // Keys go to whatever holds focus, so they reach the widget that is waiting.
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_Space, Qt::Key_Return})
            QTest::keyClick(QApplication::focusWidget(), key);
        // None of those keys dismisses the sheet.
        QVERIFY(screen.sheet && !screen.sheet->isDismissed());
        held.release();
        screen.waitUntilSent();
        // Pending events are flushed before focus is read, so focus restored after the failure is
        // seen.
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), pressed);
        QCOMPARE(screen.input()->text(), QString("giulia@example.com"));
        QCOMPARE(screen.notice(),
                 QString("Too many attempts. Please wait a few minutes before trying again."));
        QCOMPARE(screen.requests().size(), 1);
    }

    // A website that stalls is a connection failure the sheet shows, never a silent return to
    // the input.
    void aStalledWebsiteShowsTheConnectionNotice() {
        // A 1 s idle timeout plus a reply that stops after its headers makes the client give up
        // quickly; the wait below allows up to 10 s.
        SessionConfiguration quick = test::StandIn::sessionConfiguration();
        quick.idleTimeoutSeconds = 1;
        Screen screen("giulia@example.com", {}, quick);
        auto stalled = answer(200);
        stalled.hangAfterHead = true;
        screen.website.on("POST", endpoint, stalled);
        click(screen.send());
        QCOMPARE(screen.view()->state(), AccountRecoveryView::State::sending);
        QVERIFY(test::waitUntil(
            [&] { return screen.view()->state() != AccountRecoveryView::State::sending; }, 10000));
        QCOMPARE(screen.view()->state(), AccountRecoveryView::State::entering);
        QCOMPARE(
            screen.notice(),
            QString("Your request could not be confirmed. Check your connection and try again."));
    }

    void noConnection() {
        // Listening and then closing yields a local port with nothing accepting on it, so the
        // connection fails.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Screen screen("giulia@example.com", QUrl(QString("https://127.0.0.1:%1/").arg(port)));
        click(screen.send());
        screen.waitUntilSent();
        QCOMPARE(
            screen.notice(),
            QString("Your request could not be confirmed. Check your connection and try again."));
    }

    void closingWhileSendingShowsNothing() {
        Screen screen("giulia@example.com");
        test::Reply hanging = answer(200);
        // The 600 ms delay keeps the sheet sending when back is clicked.
        hanging.delayMs = 600;
        screen.website.on("POST", endpoint, hanging);
        QPointer<AccountRecoveryView> view = screen.view();
        click(screen.send());
        QCOMPARE(view->state(), AccountRecoveryView::State::sending);
        click(&screen.window, "recovery-back");
        QVERIFY(screen.sheet->isDismissed());
        // Dismissing clears the address at once; it is read through the QPointer in case the view
        // is already gone.
        QCOMPARE(view ? view->email() : QString(), QString());
        // Deferred deletes are run so the view's deletion can be checked; afterwards no sheet is
        // current on the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!view);
        QVERIFY(!Sheet::current(&screen.window));
        // A new sheet starts again from what it is given.
        Screen again("giulia@example.com");
        QCOMPARE(again.view()->state(), AccountRecoveryView::State::entering);
        QCOMPARE(again.input()->text(), QString("giulia@example.com"));
    }

    void escapeClosesAndTheWebsiteLinkOpens() {
        Screen screen("giulia@example.com");
        QList<QUrl> opened;
        // The page opener is swapped for a recorder and restored straight after the click, so
        // later code opens pages normally.
        setWebPageOpener([&opened](const QUrl& url) { opened.append(url); });
        click(&screen.window, "recovery-website");
        setWebPageOpener({});
        QCOMPARE(opened, QList<QUrl>{accountRecoveryURL()});
        QTest::keyClick(screen.input(), Qt::Key_Escape);
        QVERIFY(screen.sheet->isDismissed());
    }

    void sheetFollowsItsContent() {
        // An invalid address produces a notice, which makes the content taller, while its width
        // stays at sheetWidth.
        Screen screen("nothing");
        const int entering = screen.sheet->content()->height();
        click(screen.send());
        QVERIFY(screen.sheet->content()->height() > entering);
        QCOMPARE(screen.sheet->content()->width(), AccountRecoveryView::sheetWidth);
    }

    void ownClientGoesToTheWebsite() {
        // Built without a client, the view makes its own, aimed at the website origin derived from
        // the recovery URL and parented to the view.
        AccountRecoveryView view("");
        QCOMPARE(view.client()->origin, AccountRecoveryClient::websiteOrigin(accountRecoveryURL()));
        QCOMPARE(view.client()->parent(), &view);
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(AccountRecoveryViewTest)
#include "tst_accountrecoveryview.moc"
