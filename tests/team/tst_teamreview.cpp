/*
 * Qt Test suite for three team features: the join-request review sheet (TeamRequests), the lines
 * TeamSessionDetails builds for a plan, and the temporary teammate-visibility panel
 * (TeammateAccessManagement) together with grantMillis, which clamps grant times. Each slot builds
 * a Workspace by hand or takes one from a signed-in StoreFixture, whose fake service records every
 * request and can be told to fail. The slot then finds widgets by object name, drives them with
 * mouse and key clicks, and checks visible label texts, accessible names, keyboard focus and the
 * JSON bodies posted. The helpers in the anonymous namespace do the shared lookups. init selects
 * English before every slot and cleanup clears any clock override, so a slot that switches
 * language or pins the clock does not affect the next one.
 */
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "team/TeamRequests.h"
#include "team/TeammateAccessManagement.h"
#include "team/model/VisibilityGrants.h"
#include "training/TeamSessionDetails.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// A real, shown top-level window that sheets are presented over. Tests that check focus or sheet
// stacking need one, because an unshown widget gets neither. The QVERIFY in the constructor
// records a failure if the window is never exposed.
struct Window {
    QWidget widget;
    Window() {
        widget.resize(1000, 800);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }
};

// Returns null when no button has that object name. Several tests rely on this to check that a
// row's button is gone.
QAbstractButton* button(QWidget* root, const QString& name) {
    return root->findChild<QAbstractButton*>(name);
}

// The confirming button of the confirmation sheet over `window`.
QAbstractButton* confirmationButton(QWidget& window, const QString& title) {
    // With no sheet over the window there is no confirmation to search, so the result is null,
    // just as when no button matches.
    Sheet* sheet = Sheet::current(&window);
    if (!sheet)
        return nullptr;
    // Matches the visible label, not the object name. The title passed in must therefore be in the
    // current interface language, for example "Approve membership" only while English is selected.
    for (auto* candidate : sheet->findChildren<LiquidButton*>()) {
        if (candidate->label() == title)
            return candidate;
    }
    return nullptr;
}

// Bodies of the POSTs to /api/workspace that the fake service recorded, in the order they were
// sent. StoreFixture::service.clearRequests empties this record, which lets a test compare only
// the calls made after a given point.
QList<QJsonObject> posted(test::StoreFixture& fixture) {
    QList<QJsonObject> bodies;
    for (const auto& request : fixture.service.requests("POST", "/api/workspace"))
        bodies.append(request.json());
    return bodies;
}

// isHidden reads only the label's own hidden flag. A label that was not hidden itself therefore
// counts even while its parent is not shown.
QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>()) {
        if (!label->isHidden())
            texts.append(label->text());
    }
    return texts;
}

// The third member is always left empty here. The status defaults to the lowercase "pending", so a
// test must pass a status only to build a request that is not pending. A nullopt name exercises
// the "Applicant" fallback.
JoinRequest request(const QString& id, std::optional<QString> name, const QString& role,
                    const QString& category, const QString& status = u"pending"_s) {
    return {id, std::move(name), std::nullopt, role, category, status};
}

TeammateVisibilityCandidate candidate(const QString& id, const QString& name,
                                      const QString& category) {
    // The last member is left empty, so a candidate is defined by id, name and category alone.
    return {id, name, category, std::nullopt};
}

// Presses Tab until the keyboard is on `target` (once round the sheet at most).
void tabTo(QWidget* target) {
    // The cap of 20 keeps a Tab cycle that never reaches the target from looping forever. The
    // QCOMPARE below then fails instead.
    for (int step = 0; step < 20 && QApplication::focusWidget() != target; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
}

// A fixed instant in UTC. Slots that pin Clock to it get the same Active, Scheduled and ended
// states and the same time checks whatever the real clock says.
const QDateTime fixedNow(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC);

} // namespace

class TeamReviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Several slots compare English wording and some switch language partway through. Setting
    // English here means a slot that fails before restoring English does not break the next one.
    void init() { AppLanguage::selection().setCode(u"en"_s); }
    // An empty override goes back to the real clock, undoing the slots that pin it to fixedNow.
    void cleanup() { Clock::setNowOverride({}); }

    void pendingRequestsAndTheirLines() {
        Workspace workspace;
        // An empty workspace has no join requests at all, so the pending list is empty.
        QCOMPARE(TeamRequests::pending(workspace).size(), 0);
        workspace.joinRequests =
            QList<JoinRequest>{request(u"a"_s, std::nullopt, u"coach"_s, u"Allievi"_s),
                               request(u"b"_s, u"Bea"_s, u"athlete"_s, u"Unspecified"_s),
                               request(u"c"_s, u"Cleo"_s, u"athlete"_s, u"allievi"_s),
                               request(u"d"_s, u"Dan"_s, u"athlete"_s, u"Senior"_s, u"Pending"_s),
                               request(u"e"_s, u"Eva"_s, u"athlete"_s, u"Senior"_s, u"declined"_s)};
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        TeamRequests review(fixture.store.get(), workspace);
        // Only a, b and c carry the lowercase status "pending". Request d's "Pending" and request
        // e's "declined" are both left out, so 3 of the 5 count, which shows the status match is
        // case-sensitive.
        QCOMPARE(TeamRequests::pending(workspace).size(), 3);
        const QStringList texts = labelTexts(&review);
        // Request a has no name, so its card shows "Applicant". Its role "coach" is capitalised
        // and joined to its category with " · ".
        QVERIFY(texts.contains(u"Applicant"_s));
        QVERIFY(texts.contains(u"Coach · Allievi"_s));
        // Request d's status is not the exact "pending", so d gets no card.
        QVERIFY(!texts.contains(u"Dan"_s));
        // Only an age class written exactly can be approved; any request can be declined.
        QVERIFY(button(&review, u"requests-approve-a"_s)->isEnabled());
        // The category "Unspecified" (b) and the lowercase "allievi" (c) are not exact age
        // classes, so their approve buttons stay disabled.
        QVERIFY(!button(&review, u"requests-approve-b"_s)->isEnabled());
        QVERIFY(!button(&review, u"requests-approve-c"_s)->isEnabled());
        // Declining does not depend on the category, so c can still be declined.
        QVERIFY(button(&review, u"requests-decline-c"_s)->isEnabled());

        workspace.joinRequests =
            QList<JoinRequest>{request(u"d"_s, u"Dan"_s, u"athlete"_s, u"Senior"_s, u"Pending"_s)};
        // setWorkspace replaces the whole list. The only request left, d, is not pending, so the
        // review shows its empty-state line.
        review.setWorkspace(workspace);
        QVERIFY(labelTexts(&review).contains(u"No pending join requests."_s));
    }

    // The two decisions of a card read as on the team screen: the action and whose request it
    // answers, in the interface language.
    void decisionsSayWhoseRequestTheyAnswer() {
        Workspace workspace;
        workspace.joinRequests =
            QList<JoinRequest>{request(u"a"_s, std::nullopt, u"coach"_s, u"Allievi"_s),
                               request(u"b"_s, u"Bea"_s, u"athlete"_s, u"Ragazzi"_s)};
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        TeamRequests review(fixture.store.get(), workspace);
        // Reads what a screen reader would announce for a button, through its QAccessible
        // interface rather than its label.
        const auto spoken = [&](const QString& name) {
            return QAccessible::queryAccessibleInterface(button(&review, name))
                ->text(QAccessible::Name);
        };
        QCOMPARE(spoken(u"requests-approve-b"_s), u"Approve the request of Bea"_s);
        QCOMPARE(spoken(u"requests-decline-a"_s), u"Decline the request of Applicant"_s);
        // Switching language relabels the buttons without rebuilding them: the same lookups now
        // return German names. The unnamed request also gets the translated fallback word.
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(spoken(u"requests-approve-b"_s), u"Anfrage von Bea genehmigen"_s);
        QCOMPARE(spoken(u"requests-decline-a"_s), u"Anfrage von Bewerber ablehnen"_s);
        // Restores English for the following slots. cleanup does not reset the language.
        AppLanguage::selection().setCode(u"en"_s);
    }

    void decisionsAreConfirmedThenSent_data() {
        // One row per decision, so approve and decline both go through the same
        // cancel-then-confirm path.
        QTest::addColumn<bool>("decline");
        QTest::newRow("approve") << false;
        QTest::newRow("decline") << true;
    }
    void decisionsAreConfirmedThenSent() {
        QFETCH(bool, decline);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        // The fixture workspace holds a single pending request. Both button names below refer to
        // it.
        TeamRequests::present(&window.widget, fixture.store.get(), *fixture.store->workspace());
        Sheet* sheet = Sheet::current(&window.widget);
        auto* review = sheet->findChild<TeamRequests*>();
        const QString name =
            decline ? u"requests-decline-jr-luca"_s : u"requests-approve-jr-luca"_s;

        // Cancel sends nothing.
        QTest::mouseClick(button(review, name), Qt::LeftButton);
        // A press does not send anything yet. It stacks a confirmation sheet, so the current sheet
        // is no longer the review.
        QVERIFY(Sheet::current(&window.widget) != sheet);
        // Dismissing the confirmation is the cancel path.
        Sheet::current(&window.widget)->dismiss();
        // The review becomes current again only after the confirmation has gone, which happens
        // later, so the test polls.
        QVERIFY(test::waitUntil([&] { return Sheet::current(&window.widget) == sheet; }));
        QVERIFY(posted(fixture).isEmpty());

        QTest::mouseClick(button(review, name), Qt::LeftButton);
        auto* confirming = confirmationButton(window.widget, decline ? u"Decline request"_s
                                                                     : u"Approve membership"_s);
        QVERIFY(confirming);
        // The confirming button is looked up by its English label, which depends on the language
        // init selected.
        QTest::mouseClick(confirming, Qt::LeftButton);
        // The dialog goes at once; the review stays open and follows the new workspace.
        QVERIFY(test::waitUntil([&] { return Sheet::current(&window.widget) == sheet; }));
        QVERIFY(test::waitUntil(
            [&] { return labelTexts(review).contains(u"No pending join requests."_s); }));
        // Exactly one body is posted. Approve maps to the decision "accept", not "approve", and
        // the request id is the seeded one.
        QCOMPARE(posted(fixture),
                 QList<QJsonObject>({QJsonObject{{"action", "reviewJoin"},
                                                 {"requestId", "jr-luca"},
                                                 {"decision", decline ? "decline" : "accept"}}}));
    }

    // The confirmation names whose request it decides, in the interface language, the name as
    // it came (plain text, never markup).
    void theConfirmationNamesTheApplicant_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("decline");
        QTest::addColumn<QString>("title");
        QTest::newRow("approve") << u"en"_s << u"Bruno Ceschia"_s << false
                                 << u"Approve Bruno Ceschia's request to join?"_s;
        QTest::newRow("decline") << u"en"_s << u"Bruno Ceschia"_s << true
                                 << u"Decline Bruno Ceschia's request to join?"_s;
        // A name containing tags, an ampersand and "%2" must appear exactly as given, so it is
        // neither treated as rich text nor filled in as an argument a second time.
        QTest::newRow("a name that looks like markup")
            << u"en"_s << u"<b>Bea</b> & %2"_s << false
            << u"Approve <b>Bea</b> & %2's request to join?"_s;
        // An empty name becomes a nullopt name below, so this row gets the generic title without
        // any name.
        QTest::newRow("no name") << u"en"_s << QString() << true
                                 << u"Decline this request to join?"_s;
        QTest::newRow("German") << u"de"_s << u"Bruno Ceschia"_s << false
                                << u"Beitrittsanfrage von Bruno Ceschia genehmigen?"_s;
        QTest::newRow("French") << u"fr"_s << u"Bruno Ceschia"_s << true
                                << u"Refuser la demande d'adhésion de Bruno Ceschia ?"_s;
        QTest::newRow("Italian") << u"it"_s << u"Bruno Ceschia"_s << false
                                 << u"Approvare la richiesta di adesione di Bruno Ceschia?"_s;
    }
    void theConfirmationNamesTheApplicant() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(bool, decline);
        QFETCH(QString, title);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(language);
        Workspace workspace = *fixture.store->workspace();
        // The request is built over the fixture workspace, so everything except the join requests
        // stays as the fixture provides it.
        workspace.joinRequests = QList<JoinRequest>{
            request(u"jr-b"_s, name.isEmpty() ? std::nullopt : std::optional<QString>(name),
                    u"athlete"_s, u"Allievi"_s)};
        Window window;
        TeamRequests::present(&window.widget, fixture.store.get(), workspace);
        Sheet* sheet = Sheet::current(&window.widget);
        auto* review = sheet->findChild<TeamRequests*>();
        // The object name is the decision prefix followed by the request id, for example
        // "requests-decline-jr-b".
        QTest::mouseClick(
            button(review, (decline ? u"requests-decline-"_s : u"requests-approve-"_s) + u"jr-b"_s),
            Qt::LeftButton);
        Sheet* confirmation = Sheet::current(&window.widget);
        QVERIFY(confirmation && confirmation != sheet);
        auto* heading = confirmation->findChild<QLabel*>(u"confirmation-title"_s);
        QCOMPARE(heading->text(), title);
        // Plain-text format is what keeps the markup-like name literal on screen, not just in
        // text().
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        // Closes the confirmation so that nothing is decided and English is back before the next
        // row.
        confirmation->dismiss();
        AppLanguage::selection().setCode(u"en"_s);
    }

    void aFailedReviewKeepsTheRequest() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        // The fake service answers the POST with status 500 and an error body, so the review
        // decision fails.
        fixture.service.on("POST", "/api/workspace",
                           test::Reply::json(QJsonObject{{"error", "Reviews are closed."}}, 500),
                           1);
        TeamRequests::present(&window.widget, fixture.store.get(), *fixture.store->workspace());
        auto* review = Sheet::current(&window.widget)->findChild<TeamRequests*>();
        QTest::mouseClick(button(review, u"requests-approve-jr-luca"_s), Qt::LeftButton);
        QTest::mouseClick(confirmationButton(window.widget, u"Approve membership"_s),
                          Qt::LeftButton);
        // The failure first surfaces as the store's message, which the test waits for before
        // looking at the sheet.
        QVERIFY(test::waitUntil([&] { return !fixture.store->message().isEmpty(); }));
        auto* notice = review->findChild<Notice*>();
        // The Notice inside the review shows the same text once it is no longer hidden.
        QVERIFY(test::waitUntil([&] { return !notice->isHidden(); }));
        QCOMPARE(notice->text(), fixture.store->message());
        // The approve button still exists after the failure, so the request is still listed and
        // can be tried again.
        QVERIFY(button(review, u"requests-approve-jr-luca"_s));
    }

    // A switch to German while the review is open: every word of the sheet follows, the keyboard
    // stays on the button it was on, and a newer workspace then comes in German too.
    void theReviewFollowsALanguageSwitch() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        // Focus checks need an active window. Without activation QApplication::focusWidget stays
        // null.
        window.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        Workspace workspace = *fixture.store->workspace();
        workspace.joinRequests =
            QList<JoinRequest>{request(u"a"_s, std::nullopt, u"coach"_s, u"Allievi"_s),
                               request(u"b"_s, u"Bea"_s, u"athlete"_s, u"Ragazzi"_s)};
        TeamRequests::present(&window.widget, fixture.store.get(), workspace);
        Sheet* sheet = Sheet::current(&window.widget);
        auto* review = sheet->findChild<TeamRequests*>();
        auto* approve = button(review, u"requests-approve-b"_s);
        // Focus is set directly, with a tab reason, on request b's approve button.
        approve->setFocus(Qt::TabFocusReason);

        // Both the app language and the window locale switch while the sheet is open.
        AppLanguage::selection().setCode(u"de"_s);
        window.widget.setLocale(QLocale(QLocale::German));
        // Expected German texts are built from the English wording after German has been selected,
        // instead of being written out.
        const auto german = [](const char* text) {
            return L(QString::fromUtf8(text));
        };
        // The focused button is the same object as before the switch, so the switch relabels
        // widgets in place rather than recreating them.
        QCOMPARE(QApplication::focusWidget(), approve);
        QCOMPARE(qobject_cast<LiquidButton*>(approve)->label(), german("Approve"));
        QCOMPARE(qobject_cast<LiquidButton*>(button(review, u"requests-decline-a"_s))->label(),
                 german("Decline"));
        QCOMPARE(qobject_cast<LiquidButton*>(button(review, u"requests-done"_s))->label(),
                 german("Done"));
        const QStringList texts = labelTexts(review);
        for (const QString& expected :
             {german("Join requests"), german("Applicant"), german("Coach") + u" · Allievi"_s,
              german("Athlete") + u" · Ragazzi"_s})
            QVERIFY2(texts.contains(expected), qPrintable(texts.join(u", ")));
        // The English title must be gone, not just joined by a German copy.
        QVERIFY(!texts.contains(u"Join requests"_s));
        // The sheet's accessible name follows its translated title.
        QCOMPARE(sheet->accessibleName(), german("Join requests"));
        auto* title = review->findChild<QLabel*>(u"requests-title"_s);
        QCOMPARE(title->accessibleName(), title->text());

        workspace.joinRequests = QList<JoinRequest>{};
        // A newer, empty workspace arrives after the switch, and its empty-state line must also be
        // in German.
        review->setWorkspace(workspace);
        // The new line shows once the layout got to it.
        QVERIFY(test::waitUntil(
            [&] { return labelTexts(review).contains(german("No pending join requests.")); }));
        AppLanguage::selection().setCode(u"en"_s);
        // Switching back to English updates the existing line at once, with no wait.
        QVERIFY(labelTexts(review).contains(u"No pending join requests."_s));
    }

    // Newer workspaces arrive while the keyboard is on a decision: the button keeps the focus
    // while its request is listed (a request added behind it comes next in the Tab order), and
    // when its request is gone the keyboard goes to the same button of the request beside it.
    // A press then decides that request.
    void theKeyboardKeepsItsRequestAcrossNewerWorkspaces() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        Window window;
        window.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        TeamRequests::present(&window.widget, fixture.store.get(), *fixture.store->workspace());
        Sheet* sheet = Sheet::current(&window.widget);
        auto* review = sheet->findChild<TeamRequests*>();
        // The keyboard reaches the seeded request's approve button by tabbing, as a keyboard user
        // would.
        QAbstractButton* luca = button(review, u"requests-approve-jr-luca"_s);
        tabTo(luca);

        // A second signed-in user acting against the same fake service. requestJoin adds a pending
        // request to the team.
        test::OtherUser giulia(fixture, test::athlete);
        QVERIFY(giulia.change({{"action", "requestJoin"}, {"teamId", "team-valbruna"}}));
        // The refresh delivers a newer workspace, and the open review follows it.
        test::await(fixture.store->refresh());
        const auto requests = TeamRequests::pending(*fixture.store->workspace());
        QCOMPARE(requests.size(), 2);
        // The new request comes last in the pending list, and its buttons take their names from
        // its id.
        const QString added = requests.last().id;
        QCOMPARE(Sheet::current(&window.widget), sheet);
        // Refreshing keeps the existing row's button object rather than rebuilding it. This is
        // what lets focus stay put.
        QCOMPARE(button(review, u"requests-approve-jr-luca"_s), luca);
        QCOMPARE(QApplication::focusWidget(), luca);
        QTest::keyClick(luca, Qt::Key_Tab);
        // One Tab from the seeded approve button lands on the new request's decline button, so the
        // new row follows the old one in Tab order.
        QCOMPARE(QApplication::focusWidget(), button(review, u"requests-decline-"_s + added));
        QAbstractButton* giuliaApprove = button(review, u"requests-approve-"_s + added);
        tabTo(giuliaApprove);

        // The request is cancelled while the keyboard is on its own approve button.
        QVERIFY(giulia.change({{"action", "cancelJoin"}, {"requestId", added}}));
        test::await(fixture.store->refresh());
        QCOMPARE(TeamRequests::pending(*fixture.store->workspace()).size(), 1);
        // The kit's keeper takes the keyboard on once the list has settled.
        test::flushEvents();
        // Focus moves to the approve button of the request that is still listed.
        QCOMPARE(QApplication::focusWidget(), luca);
        // The cancelled request's buttons are removed only after a delay, so the test polls for
        // them to disappear.
        QVERIFY(test::waitUntil([&] { return !button(review, u"requests-approve-"_s + added); }));

        // Decided by the keyboard, the request goes and the keyboard goes on to the next one,
        // whose press decides that one.
        QVERIFY(giulia.change({{"action", "requestJoin"}, {"teamId", "team-valbruna"}}));
        test::await(fixture.store->refresh());
        const QString again = TeamRequests::pending(*fixture.store->workspace()).last().id;
        // A request added behind the focused row does not move the keyboard.
        QCOMPARE(QApplication::focusWidget(), luca);
        // Clears the service's record so posted() holds only the two decisions made below.
        fixture.service.clearRequests();
        // Space presses the focused button, which opens the confirmation. The accept button is
        // then found by object name, so this does not depend on the language.
        const auto decide = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            Sheet* confirmation = Sheet::current(&window.widget);
            QVERIFY(confirmation != sheet);
            QTest::mouseClick(confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                              Qt::LeftButton);
        };
        decide();
        QAbstractButton* next = button(review, u"requests-approve-"_s + again);
        // Once the decided request is removed, focus goes to the approve button of the remaining
        // request.
        QVERIFY(test::waitUntil([&] { return QApplication::focusWidget() == next; }));
        QCOMPARE(TeamRequests::pending(*fixture.store->workspace()).size(), 1);
        decide();
        QVERIFY(test::waitUntil(
            [&] { return TeamRequests::pending(*fixture.store->workspace()).isEmpty(); }));
        // Two reviewJoin bodies, in the order decided: first the seeded request, then the one
        // added last.
        QCOMPARE(posted(fixture), QList<QJsonObject>({QJsonObject{{"action", "reviewJoin"},
                                                                  {"requestId", "jr-luca"},
                                                                  {"decision", "accept"}},
                                                      QJsonObject{{"action", "reviewJoin"},
                                                                  {"requestId", again},
                                                                  {"decision", "accept"}}}));
        // None left: the keyboard is on "Done".
        QVERIFY(test::waitUntil(
            [&] { return QApplication::focusWidget() == button(review, u"requests-done"_s); }));
    }

    void sessionDetailsLines_data() {
        QTest::addColumn<QStringList>("categories");
        // A value of -1 leaves the plan's assigned count unset, so the count comes from the plan's
        // own lists.
        QTest::addColumn<qint64>("assigned"); // -1: absent
        QTest::addColumn<QString>("course");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QStringList>("lines");
        // Without categories the first line is empty. Three athletes and one applied give "3
        // assigned · 1 confirmed", and with no course or block no further lines follow.
        QTest::newRow("counted from the lists")
            << QStringList() << qint64(-1) << QString() << QString()
            << QStringList({QString(), u"3 assigned · 1 confirmed"_s});
        // Categories are joined with " · ". The given count of 5 replaces the 3 athletes in the
        // list, while "confirmed" still counts the one applied athlete.
        QTest::newRow("count given, translated pieces")
            << QStringList({u"Ragazzi"_s, u"Allievi"_s}) << qint64(5) << u"Canin"_s << u"Winter"_s
            << QStringList({u"Ragazzi · Allievi"_s, u"5 assigned · 1 confirmed"_s, u"Canin"_s,
                            u"Winter"_s});
    }
    void sessionDetailsLines() {
        QFETCH(QStringList, categories);
        QFETCH(qint64, assigned);
        QFETCH(QString, course);
        QFETCH(QString, block);
        QFETCH(QStringList, lines);
        Plan plan;
        plan.id = u"p"_s;
        plan.athletes = {u"a"_s, u"b"_s, u"c"_s};
        plan.applied = {u"a"_s};
        // A field is set only when the row gives a value, so the first row leaves categories and
        // the assigned count unset rather than empty or zero.
        if (!categories.isEmpty())
            plan.categories = categories;
        if (assigned >= 0)
            plan.assignedCount = assigned;
        plan.course = course;
        plan.block = block;
        QCOMPARE(TeamSessionDetails(plan).lines(), lines);
    }

    void visibilityCategoryRule_data() {
        // Each row lists the classes of the chosen athletes, the selected count the panel holds,
        // and whether the choice crosses classes.
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<int>("selectedCount");
        QTest::addColumn<bool>("crosses");
        QTest::newRow("one class") << QStringList({u"Giovani"_s, u"Giovani"_s}) << 2 << false;
        QTest::newRow("two classes") << QStringList({u"Giovani"_s, u"Allievi"_s}) << 2 << true;
        QTest::newRow("unknown class")
            << QStringList({u"Giovani"_s, u"Allievi"_s, u"Unspecified"_s}) << 3 << false;
        // Class names must match exactly: "allievi" in lowercase is not taken as Allievi.
        QTest::newRow("lower case") << QStringList({u"Giovani"_s, u"allievi"_s}) << 2 << false;
        // Three are selected but only two participants are found, for example when a tick's
        // athlete has left the list. The answer is then false.
        QTest::newRow("tick gone") << QStringList({u"Giovani"_s, u"Allievi"_s}) << 3 << false;
        QTest::newRow("alone") << QStringList({u"Giovani"_s}) << 1 << false;
    }
    void visibilityCategoryRule() {
        QFETCH(QStringList, classes);
        QFETCH(int, selectedCount);
        QFETCH(bool, crosses);
        QList<TeammateAccessManagement::Participant> chosen;
        for (const auto& category : classes)
            chosen.append({category + QString::number(chosen.size()), u"n"_s, category});
        QCOMPARE(TeammateAccessManagement::crossesCategories(chosen, selectedCount), crosses);
    }

    void visibilityFormAgainstTheStandIn() {
        // Pinning the clock lets the later start and end times be measured against a known
        // instant.
        Clock::setNowOverride([] { return fixedNow; });
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        auto* panel = new TeammateAccessManagement(fixture.store.get(), *fixture.store->workspace(),
                                                   &window.widget);
        panel->resize(800, 700);
        panel->show();
        QVERIFY(panel->isVisibleTo(&window.widget));
        // The panel opens collapsed: the toggle shows "plus" and the create button is hidden.
        QVERIFY(!panel->isExpanded());
        auto* toggle = static_cast<LiquidButton*>(button(panel, u"visibility-toggle"_s));
        QCOMPARE(toggle->symbol(), u"plus"_s);
        QVERIFY(!button(panel, u"visibility-create"_s)->isVisible());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(panel->isExpanded());
        QCOMPARE(toggle->accessibleName(), u"Close sharing options"_s);
        QCOMPARE(toggle->symbol(), u"chevron.up"_s);
        // The expanded state is also reported to accessibility, not only by the symbol.
        QVERIFY(QAccessible::queryAccessibleInterface(toggle)->state().expanded);
        // A newer workspace keeps the form open.
        panel->setWorkspace(*fixture.store->workspace());
        QVERIFY(panel->isExpanded());
        QVERIFY(button(panel, u"visibility-create"_s)->isVisible());
        // Candidates in name order.
        QStringList names;
        // Checkboxes are read in the order findChildren returns them, and that order must match a
        // case-insensitive sort.
        for (auto* box : panel->findChildren<QCheckBox*>())
            names.append(box->text());
        QStringList sorted = names;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(names, sorted);
        QVERIFY(names.size() >= 3);

        auto* create = button(panel, u"visibility-create"_s);
        const auto athletes = TeammateAccessManagement::participants(*fixture.store->workspace());
        // Two of one class: refused with the warning.
        QList<TeammateAccessManagement::Participant> byClass[2];
        QString firstClass = athletes.first().category;
        for (const auto& a : athletes)
            byClass[a.category == firstClass ? 0 : 1].append(a);
        // The fixture must contain at least two classes, otherwise no crossing choice can be made.
        QVERIFY(!byClass[1].isEmpty());
        panel->findChild<QCheckBox*>(u"visibility-candidate-"_s + byClass[0].first().id)
            ->setChecked(true);
        // A single tick is not enough to enable create.
        QVERIFY(!create->isEnabled());
        panel->findChild<QCheckBox*>(u"visibility-candidate-"_s + byClass[1].first().id)
            ->setChecked(true);
        // One athlete from each class crosses classes, which enables create.
        QVERIFY(create->isEnabled());
        // The counter shows the number of ticks against the cap of 50.
        QCOMPARE(panel->findChild<QLabel*>(u"visibility-count"_s)->text(),
                 u"2/50 Selected athletes"_s);

        // Equal start and end: the time warning, no creation.
        const QDateTime starts = fixedNow.addSecs(3600).addMSecs(999);
        // The start is an hour and 999 ms after the pinned instant, and the end is set equal to
        // it.
        panel->setStarts(starts);
        panel->setEnds(starts);
        QVERIFY(labelTexts(panel).contains(u"The end time must be after the start time."_s));
        QVERIFY(!create->isEnabled());
        // The stand-in refuses a group that ended by its own (real) clock: an end far ahead.
        panel->setEnds(starts.addYears(30));
        QVERIFY(create->isEnabled());
        // The expected ids follow the participant order filtered to the selection, not the order
        // in which boxes were ticked.
        QStringList expectedIds;
        for (const auto& a : athletes) {
            if (panel->selectedIds().contains(a.id))
                expectedIds.append(a.id);
        }
        QTest::mouseClick(create, Qt::LeftButton);
        // The submission completes asynchronously, so the test waits for wasSubmitted.
        QVERIFY(test::waitUntil([&] { return panel->wasSubmitted(); }));
        const QJsonObject body = posted(fixture).value(0);
        QCOMPARE(body.value("action").toString(), u"createTeammateVisibility"_s);
        QCOMPARE(body.value("athleteIds").toArray(), QJsonArray::fromStringList(expectedIds));
        QCOMPARE(body.value("startsAt").toInteger(), starts.toMSecsSinceEpoch());
        // startsAt keeps the milliseconds: a remainder of 999 shows the time is not rounded to
        // whole seconds.
        QCOMPARE(body.value("startsAt").toInteger() % 1000, 999);
        QVERIFY(!panel->isExpanded());
        // Closed once the group is saved, and reads so.
        QVERIFY(!button(panel, u"visibility-create"_s)->isVisible());
        QCOMPARE(toggle->accessibleName(), u"Create temporary sharing group"_s);
        QVERIFY(QAccessible::queryAccessibleInterface(toggle)->state().collapsed);
        QVERIFY(panel->selectedIds().isEmpty());
        // Clearing the form after a save drops the ticks but keeps the chosen start.
        QCOMPARE(panel->starts(), starts); // the dates stay

        // The new grant is listed as scheduled, and its grantor may revoke it after confirming.
        panel->setWorkspace(*fixture.store->workspace());
        // After the save the workspace holds the groups list, so dereferencing it is expected to
        // succeed, and it has exactly one group.
        const auto groups = *fixture.store->workspace()->teammateVisibilityGroups;
        QCOMPARE(groups.size(), 1);
        // The group starts after the pinned instant, so it is listed as Scheduled.
        QVERIFY(labelTexts(panel).contains(u"Scheduled"_s));
        auto* revoke = button(panel, u"visibility-revoke-"_s + groups.first().id);
        QVERIFY(revoke);
        QTest::mouseClick(revoke, Qt::LeftButton);
        auto* confirming = confirmationButton(window.widget, u"Revoke"_s);
        QVERIFY(confirming);
        QTest::mouseClick(confirming, Qt::LeftButton);
        // The fallback list passed to value_or is not empty, so a workspace with no groups list at
        // all does not end the wait. Only an explicitly empty list does.
        QVERIFY(test::waitUntil([&] {
            return fixture.store->workspace()
                ->teammateVisibilityGroups.value_or(QList<TeammateVisibilityGroup>{1})
                .isEmpty();
        }));
        // The last POST is the revoke, naming the group by its id.
        QCOMPARE(posted(fixture).last(), (QJsonObject{{"action", "revokeTeammateVisibility"},
                                                      {"groupId", groups.first().id}}));
    }

    // The service takes a new group but the reload after it fails: the group is made (the form
    // clears and closes, and says it was saved), the status line says the view could not be
    // refreshed yet, and nothing is left to send again: one request.
    void aGroupTheServiceTookIsDoneThoughTheReloadFailed() {
        Clock::setNowOverride([] { return fixedNow; });
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        auto* panel = new TeammateAccessManagement(fixture.store.get(), *fixture.store->workspace(),
                                                   &window.widget);
        panel->resize(800, 700);
        panel->show();
        // setExpanded opens the form directly, without clicking the toggle.
        panel->setExpanded(true);
        const auto athletes = TeammateAccessManagement::participants(*fixture.store->workspace());
        // Finds an athlete whose class differs from the first one's, so the pair crosses classes
        // and create is enabled.
        const auto other = std::find_if(athletes.cbegin(), athletes.cend(), [&](const auto& each) {
            return each.category != athletes.first().category;
        });
        QVERIFY(other != athletes.cend());
        panel->setSelected(athletes.first().id, true);
        panel->setSelected(other->id, true);
        panel->setStarts(fixedNow.addSecs(3600));
        panel->setEnds(fixedNow.addYears(30));
        auto* create = button(panel, u"visibility-create"_s);
        QVERIFY(create->isEnabled());
        // The service fails the reload that follows the save with status 503.
        fixture.service.on("GET", "/api/workspace?history=1",
                           test::Reply::json(QJsonObject{{"error", "Down for a moment."}}, 503), 1);
        QTest::mouseClick(create, Qt::LeftButton);
        // The store stays busy through the save and the failed reload, so the checks wait until it
        // is done.
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        QVERIFY(panel->wasSubmitted());
        QVERIFY(panel->selectedIds().isEmpty());
        QVERIFY(!panel->isExpanded());
        // The panel's own notice stays hidden, because the save itself succeeded. The reload
        // failure is reported through the store's message instead.
        QVERIFY(panel->findChild<Notice*>(u"visibility-notice"_s)->isHidden());
        QCOMPARE(fixture.store->message(),
                 u"The change was saved, but the workspace could not be refreshed yet: refresh it "
                 u"to see the change. Down for a moment."_s);
        // After pending events are processed there is still only one POST, so the failed reload
        // does not resend the group.
        test::flushEvents();
        QCOMPARE(posted(fixture).size(), 1);
    }

    void visibilityRowsAndRights() {
        Clock::setNowOverride([] { return fixedNow; });
        // The same pinned instant as a double, which is how the group times below are given.
        const double now = double(fixedNow.toMSecsSinceEpoch());
        Workspace workspace;
        workspace.userId = u"u-marco"_s;
        Profile coach;
        coach.user_id = u"u-marco"_s;
        coach.requested_role = Role::coach;
        coach.role = u"coach"_s;
        workspace.profile = coach;
        workspace.teammateVisibilityCandidates =
            QList<TeammateVisibilityCandidate>{candidate(u"b"_s, u"athlete 10"_s, u"Giovani"_s),
                                               candidate(u"a"_s, u"Athlete 2"_s, u"Allievi"_s)};
        // "ended" ends exactly at the pinned instant, "mine" spans it, and "other" starts later
        // and belongs to another user.
        workspace.teammateVisibilityGroups = QList<TeammateVisibilityGroup>{
            {u"ended"_s, {}, u"u-marco"_s, now - 7200000, now, {u"a"_s}, true},
            {u"mine"_s, {}, u"u-marco"_s, now - 1000, now + 1000, {u"b"_s, u"a"_s, u"x"_s}, true},
            {u"other"_s, {}, u"u-anna"_s, now + 1000, now + 9000, {u"a"_s}, false}};
        // The panel is built without a store. Reading the workspace is enough to draw its rows and
        // rights.
        TeammateAccessManagement panel(nullptr, workspace);
        // A plain case-insensitive sort would put "athlete 10" before "Athlete 2", because '1'
        // sorts before '2'. Listing "Athlete 2" first shows that numbers are compared by value.
        QCOMPARE(TeammateAccessManagement::participants(workspace).first().name, u"Athlete 2"_s);
        // A group whose end equals now gets no row, so it counts as ended.
        QVERIFY(!panel.findChild<QWidget*>(u"visibility-group-ended"_s));
        // Members are shown in participant order, joined with " · ". The id "x" has no candidate
        // and adds nothing to the text.
        QVERIFY(labelTexts(&panel).contains(u"Athlete 2 · athlete 10"_s));
        // The user may revoke their own grant, but not one granted by another user.
        QVERIFY(button(&panel, u"visibility-revoke-mine"_s));
        QVERIFY(!button(&panel, u"visibility-revoke-other"_s));

        // A team account may revoke every grant; someone who cannot manage sees nothing.
        coach.requested_role = Role::team;
        coach.role = u"leader"_s;
        workspace.profile = coach;
        panel.setWorkspace(workspace);
        QVERIFY(button(&panel, u"visibility-revoke-other"_s));
        coach.role = u"athlete"_s;
        workspace.profile = coach;
        panel.setWorkspace(workspace);
        // With the role "athlete" the whole panel is hidden.
        QVERIFY(panel.isHidden());
    }

    // Grant times from the service beyond any calendar, or no number at all, never overflow.
    void grantTimes_data() {
        QTest::addColumn<double>("millis");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<bool>("known");
        // Infinite values and NaN stand for times the service could send that fit no calendar.
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << qint64(0) << true;
        // The fraction is dropped: a value ending in .9 keeps only its whole milliseconds.
        QTest::newRow("fraction, truncated") << 1796200000999.9 << qint64(1796200000999) << true;
        // Truncation goes toward zero, so -1.9 becomes -1, not -2.
        QTest::newRow("negative fraction, toward zero") << -1.9 << qint64(-1) << true;
        QTest::newRow("last millisecond of 9999")
            << double(latestGrantMillis) << latestGrantMillis << true;
        // Values past latestGrantMillis are clamped to it, as are values beyond qint64 and
        // infinity.
        QTest::newRow("beyond 9999") << 1e15 << latestGrantMillis << true;
        QTest::newRow("beyond qint64") << 1e300 << latestGrantMillis << true;
        QTest::newRow("infinite") << infinity << latestGrantMillis << true;
        // Values before earliestGrantMillis are clamped to it, including minus infinity.
        QTest::newRow("before year 1") << -1e15 << earliestGrantMillis << true;
        QTest::newRow("below qint64") << -1e300 << earliestGrantMillis << true;
        QTest::newRow("minus infinite") << -infinity << earliestGrantMillis << true;
        // NaN is the only input that gives no value.
        QTest::newRow("no number")
            << std::numeric_limits<double>::quiet_NaN() << qint64(0) << false;
    }
    void grantTimes() {
        QFETCH(double, millis);
        QFETCH(qint64, whole);
        QFETCH(bool, known);
        // grantMillis returns an optional: empty for NaN, otherwise a clamped whole number of
        // milliseconds.
        const std::optional<qint64> held = grantMillis(millis);
        QCOMPARE(held.has_value(), known);
        if (held)
            QCOMPARE(*held, whole);
    }

    // Rows of grants with such times show, with the calendar's last day or a dash.
    void visibilityRowsWithExtremeTimes() {
        Clock::setNowOverride([] { return fixedNow; });
        const double now = double(fixedNow.toMSecsSinceEpoch());
        const double infinity = std::numeric_limits<double>::infinity();
        Workspace workspace;
        workspace.userId = u"u-marco"_s;
        Profile coach;
        coach.user_id = u"u-marco"_s;
        coach.requested_role = Role::coach;
        coach.role = u"coach"_s;
        workspace.profile = coach;
        // "huge" is clamped at both ends, "infinite" has no real end, and "unknown-start" has a
        // NaN start.
        workspace.teammateVisibilityGroups = QList<TeammateVisibilityGroup>{
            {u"huge"_s, {}, u"u-marco"_s, -1e300, 1e300, {}, true},
            {u"infinite"_s, {}, u"u-marco"_s, now + 1000, infinity, {}, false},
            {u"unknown-start"_s,
             {},
             u"u-marco"_s,
             std::numeric_limits<double>::quiet_NaN(),
             now + 1000,
             {},
             false}};
        Window window;
        auto* panel = new TeammateAccessManagement(nullptr, workspace, &window.widget);
        panel->show();
        // Each of the three grants still gets a row, despite its odd times.
        for (const auto& id : {u"huge"_s, u"infinite"_s, u"unknown-start"_s})
            QVERIFY2(panel->findChild<QWidget*>(u"visibility-group-"_s + id), qPrintable(id));
        const QStringList texts = labelTexts(panel);
        // The clamped "huge" row shows both the first and the last year of the calendar in one
        // text.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
            return text.contains(u"9999"_s) && text.contains(u"0001"_s);
        }));
        QVERIFY(std::any_of(texts.begin(), texts.end(),
                            [](const QString& text) { return text.startsWith(u"— – "_s); }));
        // "huge" spans the pinned instant and counts as active. The other two start after it and
        // are scheduled.
        QVERIFY(texts.contains(u"Active"_s));
        QVERIFY(texts.contains(u"Scheduled"_s));
    }

    void fiftyTicksDisableTheRest() {
        Workspace workspace;
        Profile coach;
        coach.requested_role = Role::coach;
        coach.role = u"coach"_s;
        workspace.profile = coach;
        QList<TeammateVisibilityCandidate> candidates;
        // 52 candidates alternate between two classes, so two of them are left over beyond the cap
        // of 50.
        for (int i = 0; i < 52; ++i)
            candidates.append(candidate(u"id%1"_s.arg(i), u"Name %1"_s.arg(i),
                                        i % 2 ? u"Giovani"_s : u"Allievi"_s));
        workspace.teammateVisibilityCandidates = candidates;
        test::StoreFixture fixture;
        TeammateAccessManagement panel(fixture.store.get(), workspace);
        // Ticks the first 50 by id directly through setSelected, without clicking.
        for (int i = 0; i < 50; ++i)
            panel.setSelected(u"id%1"_s.arg(i), true);
        QVERIFY(panel.findChild<QLabel*>(u"visibility-count"_s)->text().startsWith(u"50/50"_s));
        // At the cap, an unticked box is disabled.
        QVERIFY(!panel.findChild<QCheckBox*>(u"visibility-candidate-id51"_s)->isEnabled());
        // A ticked box stays enabled, so it can still be unticked.
        QVERIFY(panel.findChild<QCheckBox*>(u"visibility-candidate-id0"_s)->isEnabled());
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(TeamReviewTest)
#include "tst_teamreview.moc"
