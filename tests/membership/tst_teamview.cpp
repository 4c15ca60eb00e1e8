/*
 * Drives the team section inside a shown window against a StoreFixture, whose service records
 * posted changes and whose demo answers them. Each test builds a Stage from a workspace snapshot,
 * then acts by mouse, keys or accessibility. It checks which blocks show, which applicants are
 * listed, where keyboard focus sits, and which JSON bodies were posted to /api/workspace. Stage
 * keeps the view in step with the store by passing each workspaceChanged snapshot to setWorkspace,
 * so a completed change reaches the view without the test feeding it. Held, delayed or failing
 * replies let tests watch the view while a change waits or is refused.
 */
#include "HeldReply.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/TeammatesView.h"
#include "design/FocusRing.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "frontdoor/TeamSearchView.h"
#include "membership/TeamView.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace kestrin;
using namespace Qt::StringLiterals;

// Registers Workspace with the meta-type system so it can be a column type in the data-driven test
// and be read back with QFETCH.
Q_DECLARE_METATYPE(kestrin::Workspace)

namespace {

// The team section in a window, following the store's snapshots as the workspace window does.
struct Stage {
    // Top-level widget that owns the view as its child; destroying the Stage destroys both.
    QWidget window;
    // Raw pointer owned by window, valid for the Stage's lifetime.
    TeamView* view;

    // Shows the window and waits until it is exposed, so the visibility, focus and geometry checks
    // that follow see a real on-screen widget. If that wait fails, QVERIFY records the failure and
    // returns from this constructor only; the calling test carries on.
    Stage(AppStore* store, const Workspace& workspace) {
        view = new TeamView(store, workspace, &window);
        // The lambda captures this and uses view as the connection's context, so the connection
        // ends when the view dies with the window; the Stage must stay where it was built. A
        // signal with no workspace in the store is ignored, leaving the view on its last snapshot.
        QObject::connect(store, &AppStore::workspaceChanged, view, [store, this] {
            if (store->workspace())
                view->setWorkspace(*store->workspace());
        });
        // Window and view get the same size because the view is a plain child here, with no layout
        // to stretch it.
        window.resize(900, 760);
        view->resize(900, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Searches the view's whole subtree by object name and returns null when nothing matches.
    QWidget* find(const QString& name) const { return view->findChild<QWidget*>(name); }
    // True only when the widget exists and would be visible if the view were shown, so a hidden
    // ancestor inside the view makes it count as hidden, whatever the window's own state.
    bool shows(const QString& name) const {
        auto* widget = find(name);
        return widget && widget->isVisibleTo(view);
    }
    QAbstractButton* button(const QString& name) const {
        return view->findChild<QAbstractButton*>(name);
    }
    // Reads the own-request notice and expects that widget to exist in every state, including
    // while it is hidden.
    QString notice() const { return view->findChild<Notice*>(u"team-own-request"_s)->text(); }
    // Lists applicant ids by cutting the 15-character prefix team-applicant- from each row's
    // object name, so team-applicant-jr-luca gives jr-luca. The order is that of findChildren,
    // which the tests compare with the snapshot's order.
    QStringList applicants() const {
        QStringList ids;
        for (auto* row : view->findChildren<Glass*>(QRegularExpression(u"^team-applicant-"_s)))
            ids.append(row->objectName().mid(15));
        return ids;
    }
};

// Collects the JSON body of every recorded POST to /api/workspace, in the order the service
// returns them. Tests compare whole lists, which proves both what was sent and that nothing else
// was.
QList<QJsonObject> posted(test::StoreFixture& fixture) {
    QList<QJsonObject> bodies;
    for (const auto& request : fixture.service.requests("POST", "/api/workspace"))
        bodies.append(request.json());
    return bodies;
}

// Sets the requested role and the server's role string separately, so rows can pair, for example,
// a team account with the server role pending or leader.
Profile profile(Role role, const QString& serverRole) {
    Profile p;
    p.user_id = u"u-me"_s;
    p.name = u"Me"_s;
    p.requested_role = role;
    p.role = serverRole;
    return p;
}

// Builds a join request whose display name is Applicant plus its id, so request(u"jr-a"_s, ...) is
// announced as Applicant jr-a. Without a team name the notice reads Your team · Pending Giovani;
// with one, the notice starts with that name.
JoinRequest request(const QString& id, const QString& status, std::optional<QString> teamName = {},
                    const QString& category = u"Giovani"_s) {
    JoinRequest r;
    r.id = id;
    r.name = u"Applicant "_s + id;
    r.team_name = std::move(teamName);
    r.role = u"athlete"_s;
    r.category = category;
    r.status = status;
    return r;
}

} // namespace

class TeamViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a snapshot with what should show: the title text, the own-request notice text
    // (empty means hidden), whether the cancel button and the join panel show, the pending
    // applicant ids in order, and whether the teammates list shows.
    void blocksFollowTheSnapshot_data() {
        QTest::addColumn<Workspace>("workspace");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notice"); // empty: no notice
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("join");
        QTest::addColumn<QStringList>("applicants");
        QTest::addColumn<bool>("teammates");

        Workspace athlete;
        athlete.profile = profile(Role::athlete, u"athlete"_s);
        // An athlete with no team and no request sees only the join panel, under the generic
        // title.
        QTest::newRow("athlete without team") << athlete << u"Your ski team"_s << QString() << false
                                              << true << QStringList() << false;

        // A pending request shows its notice and the cancel button, and the join panel is hidden
        // in their place.
        Workspace pending = athlete;
        pending.joinRequest = request(u"jr-1"_s, u"pending"_s);
        QTest::newRow("own request pending")
            << pending << u"Your ski team"_s << u"Your team · Pending Giovani"_s << true << false
            << QStringList() << false;

        // A declined request still shows its notice, now naming the team, but the join panel
        // returns and no cancel is offered.
        Workspace declined = athlete;
        declined.joinRequest = request(u"jr-1"_s, u"declined"_s, u"Livigno Ski Racing"_s);
        QTest::newRow("own request declined")
            << declined << u"Your ski team"_s << u"Livigno Ski Racing · Declined Giovani"_s << false
            << true << QStringList() << false;

        // The status match is case-sensitive: Pending still fills the notice, yet the cancel
        // button stays hidden and the join panel stays visible.
        Workspace capital = athlete;
        capital.joinRequest = request(u"jr-1"_s, u"Pending"_s);
        QTest::newRow("Pending with a capital is not pending")
            << capital << u"Your ski team"_s << u"Your team · Pending Giovani"_s << false << true
            << QStringList() << false;

        // Membership replaces the generic title with the team name, shows the location, and shows
        // teammates because teammatesAllowed is set.
        Workspace member = athlete;
        member.team = Team{u"t"_s, u"Sci Club Valbruna"_s, u"Valbruna, Friuli"_s, std::nullopt};
        member.teammatesAllowed = true;
        QTest::newRow("athlete in a team with teammates")
            << member << u"Sci Club Valbruna"_s << QString() << false << false << QStringList()
            << true;

        // A team account without a team gets neither the join panel nor teammates.
        Workspace teamAccount;
        teamAccount.profile = profile(Role::team, u"pending"_s);
        QTest::newRow("team account without team") << teamAccount << u"Your ski team"_s << QString()
                                                   << false << false << QStringList() << false;

        // A coach without a team is offered the join panel, as an athlete is.
        Workspace coach;
        coach.profile = profile(Role::coach, u"pending"_s);
        coach.teammatesAllowed = true; // only athletes follow the flag
        QTest::newRow("coach without team")
            << coach << u"Your ski team"_s << QString() << false << true << QStringList() << false;

        Workspace leader;
        leader.profile = profile(Role::team, u"leader"_s);
        leader.team = Team{u"t"_s, u"Sci Club Valbruna"_s, u"Valbruna"_s, std::nullopt};
        // Only pending requests are listed, in snapshot order: b is approved and left out, so the
        // expected list is a, then c.
        leader.joinRequests =
            QList<JoinRequest>{request(u"a"_s, u"pending"_s), request(u"b"_s, u"approved"_s),
                               request(u"c"_s, u"pending"_s)};
        QTest::newRow("team leader with applicants")
            << leader << u"Sci Club Valbruna"_s << QString() << false << false
            << QStringList({u"a"_s, u"c"_s}) << true;

        // With no pending request the applicants area is empty, while the leader still sees
        // teammates.
        Workspace none = leader;
        none.joinRequests = QList<JoinRequest>{request(u"b"_s, u"approved"_s)};
        QTest::newRow("team leader, none pending") << none << u"Sci Club Valbruna"_s << QString()
                                                   << false << false << QStringList() << true;

        // Without a profile, the join requests are not listed and the join panel shows; teammates
        // then follow the flag alone, as the next row expects.
        Workspace anonymous;
        anonymous.joinRequests = leader.joinRequests;
        QTest::newRow("no profile") << anonymous << u"Your ski team"_s << QString() << false << true
                                    << QStringList() << false;
        anonymous.teammatesAllowed = true;
        QTest::newRow("no profile with teammates") << anonymous << u"Your ski team"_s << QString()
                                                   << false << true << QStringList() << true;
    }

    // Each row gets a fresh fixture and Stage, so rows share no store state.
    void blocksFollowTheSnapshot() {
        QFETCH(Workspace, workspace);
        QFETCH(QString, title);
        QFETCH(QString, notice);
        QFETCH(bool, cancel);
        QFETCH(bool, join);
        QFETCH(QStringList, applicants);
        QFETCH(bool, teammates);
        test::StoreFixture fixture;
        Stage stage(fixture.store.get(), workspace);
        QCOMPARE(stage.view->findChild<QLabel*>(u"team-title"_s)->text(), title);
        // The location line shows exactly when the snapshot has a team.
        QCOMPARE(stage.shows(u"team-location"_s), workspace.team.has_value());
        QCOMPARE(stage.shows(u"team-own-request"_s), !notice.isEmpty());
        // Text is compared only when a notice is expected, although notice() can read the widget
        // while it is hidden.
        if (!notice.isEmpty())
            QCOMPARE(stage.notice(), notice);
        QCOMPARE(stage.shows(u"team-cancel-join"_s), cancel);
        QCOMPARE(stage.shows(u"team-join-panel"_s), join);
        QCOMPARE(stage.applicants(), applicants);
        QCOMPARE(stage.shows(u"team-teammates"_s), teammates);
    }

    // The section lists the teammates itself; a pick opens the athlete's profile in its place.
    void theTeammatesListIsPartOfTheSection() {
        test::StoreFixture fixture;
        // The coach sign-in yields a snapshot whose teammates include u-giulia; the Stage is built
        // from the store's current snapshot.
        fixture.signIn(test::coach);
        Stage stage(fixture.store.get(), *fixture.store->workspace());
        auto* list = qobject_cast<TeammatesView*>(stage.find(u"team-teammates"_s));
        QVERIFY(list && list->isVisibleTo(stage.view));
        QVERIFY(stage.shows(u"teammate-u-giulia"_s));
        // The click must emit athleteOpened once and embed the profile inside the list. The
        // store's selection staying at Overview shows that no other section was opened.
        QSignalSpy opened(stage.view, &SectionScreen::athleteOpened);
        stage.button(u"teammate-u-giulia"_s)->click(); // as the accessible press does
        QCOMPARE(opened.size(), 1);
        QVERIFY(list->profile());
        QCOMPARE(list->profile()->objectName(), u"embedded-athlete-profile"_s);
        QCOMPARE(fixture.store->selection(), u"Overview"_s); // no other section
    }

    void cancelThenRequestToJoin() {
        test::StoreFixture fixture;
        // The applicant account starts with request jr-luca pending at Sci Club Valbruna, so the
        // notice shows and the join panel is hidden.
        fixture.signIn(test::applicant);
        Stage stage(fixture.store.get(), *fixture.store->workspace());
        QCOMPARE(stage.notice(), u"Sci Club Valbruna · Pending Ragazzi"_s);
        QVERIFY(!stage.shows(u"team-join-panel"_s));

        // Cancelling posts cancelJoin with that request id. The panel appears only after the store
        // publishes the new snapshot, hence the wait.
        QTest::mouseClick(stage.button(u"team-cancel-join"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return stage.shows(u"team-join-panel"_s); }));
        QVERIFY(!stage.shows(u"team-own-request"_s));
        QCOMPARE(posted(fixture),
                 QList<QJsonObject>({{{"action", "cancelJoin"}, {"requestId", "jr-luca"}}}));

        // Nothing to send until a team is chosen.
        auto* request = stage.button(u"team-request-join"_s);
        // The request button stays disabled until the search holds a chosen team; selected() then
        // reports that team's id.
        QVERIFY(!request->isEnabled());
        auto* search = stage.view->findChild<TeamSearchView*>();
        search->setSelected(TeamChoice{u"team-cervinia"_s, u"Sci Club Cervinia Alta"_s,
                                       u"Breuil-Cervinia, Aosta Valley"_s});
        QVERIFY(request->isEnabled());
        QCOMPARE(stage.view->selected()->id, u"team-cervinia"_s);

        // Disabled while the store is busy.
        auto slow = test::Reply::json(QJsonValue(QJsonObject{}));
        // A one-off reply delayed by 300 ms keeps an unrelated noop change in flight long enough
        // to see the button disabled during it and enabled again once it is published.
        slow.delayMs = 300;
        fixture.service.on("POST", "/api/workspace", slow, 1);
        auto other = test::sendChange(fixture.store.get(), {{"action", "noop"}});
        QVERIFY(!request->isEnabled());
        QCOMPARE(test::await(std::move(other)), MutationOutcome::published);
        QVERIFY(request->isEnabled());

        // The new request goes out with the chosen teamId, and the notice then names the new team
        // with the applicant's category, Ragazzi.
        QTest::mouseClick(request, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return stage.shows(u"team-own-request"_s); }));
        QCOMPARE(stage.notice(), u"Sci Club Cervinia Alta · Pending Ragazzi"_s);
        QVERIFY(!stage.shows(u"team-join-panel"_s));
        QCOMPARE(posted(fixture).last(),
                 QJsonObject({{"action", "requestJoin"}, {"teamId", "team-cervinia"}}));
    }

    void reviewApplicants() {
        test::StoreFixture fixture;
        // The team leader sees one pending applicant, jr-luca; its row holds the name, then a role
        // and category line.
        fixture.signIn(test::teamLeader);
        Stage stage(fixture.store.get(), *fixture.store->workspace());
        QCOMPARE(stage.applicants(), QStringList({u"jr-luca"_s}));
        auto* row = stage.find(u"team-applicant-jr-luca"_s);
        QStringList texts;
        for (auto* label : row->findChildren<LText*>())
            texts.append(label->text());
        QCOMPARE(texts, QStringList({u"Luca Ferri"_s, u"Athlete · Ragazzi"_s}));

        // Decline, then Cancel: nothing is sent.
        QTest::mouseClick(stage.button(u"team-decline-jr-luca"_s), Qt::LeftButton);
        // Decline opens a confirmation sheet over the window and records the request under review
        // with declining() set. The sheet's title and accept-button text follow the decision.
        Sheet* dialog = Sheet::current(&stage.window);
        QVERIFY(dialog);
        QVERIFY(stage.view->declining());
        QCOMPARE(stage.view->reviewing()->id, u"jr-luca"_s);
        QCOMPARE(dialog->findChild<QLabel*>(u"confirmation-title"_s)->text(),
                 u"Decline Luca Ferri's request to join?"_s);
        QCOMPARE(dialog->findChild<QAbstractButton*>(u"confirmation-accept"_s)->text(),
                 u"Decline request"_s);
        // Cancel closes the sheet asynchronously, hence the wait, and clears the request under
        // review.
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"confirmation-cancel"_s),
                          Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&stage.window); }));
        QVERIFY(!stage.view->reviewing());
        // Escape closes it the same way.
        QTest::mouseClick(stage.button(u"team-decline-jr-luca"_s), Qt::LeftButton);
        // Escape is sent to the sheet itself and must close it and clear the review the same way
        // Cancel did.
        QTest::keyClick(Sheet::current(&stage.window), Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&stage.window); }));
        QVERIFY(!stage.view->reviewing());
        // Neither dismissal may reach the service.
        QVERIFY(posted(fixture).isEmpty());

        // Approve, then confirm: one accepting review.
        QTest::mouseClick(stage.button(u"team-approve-jr-luca"_s), Qt::LeftButton);
        // Approve opens the same sheet with declining() false and approval wording.
        dialog = Sheet::current(&stage.window);
        QVERIFY(!stage.view->declining());
        QCOMPARE(dialog->findChild<QLabel*>(u"confirmation-title"_s)->text(),
                 u"Approve Luca Ferri's request to join?"_s);
        QCOMPARE(dialog->findChild<QAbstractButton*>(u"confirmation-accept"_s)->text(),
                 u"Approve membership"_s);
        // Accepting closes the sheet and clears the review at once, before the change completes.
        // The row disappears only after the store publishes, and exactly one reviewJoin with
        // accept is sent.
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                          Qt::LeftButton);
        QVERIFY(!Sheet::current(&stage.window));
        QVERIFY(!stage.view->reviewing());
        QVERIFY(test::waitUntil(
            [&] { return stage.applicants().isEmpty() && !fixture.store->busy(); }));
        QCOMPARE(posted(fixture), QList<QJsonObject>({{{"action", "reviewJoin"},
                                                       {"requestId", "jr-luca"},
                                                       {"decision", "accept"}}}));
    }

    // Each request has its two buttons, named for the applicant in the interface's language;
    // Tab reaches them where they stand, above the teammates (made before them).
    void applicantsAreNamedAndReachedInReadingOrder() {
        test::StoreFixture fixture;
        fixture.signIn(test::teamLeader);
        Workspace workspace = *fixture.store->workspace();
        // Two pending requests replace the leader's own list in the snapshot handed to the Stage;
        // the store keeps its own snapshot.
        workspace.joinRequests =
            QList<JoinRequest>{request(u"jr-a"_s, u"pending"_s), request(u"jr-b"_s, u"pending"_s)};
        Stage stage(fixture.store.get(), workspace);
        // Keyboard focus and Tab movement need an active window, not only an exposed one.
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        // Reads the name that assistive technology would announce for a button.
        const auto spoken = [&](const QString& name) {
            return QAccessible::queryAccessibleInterface(stage.button(name))
                ->text(QAccessible::Name);
        };
        QCOMPARE(spoken(u"team-decline-jr-a"_s), u"Decline the request of Applicant jr-a"_s);
        QCOMPARE(spoken(u"team-approve-jr-b"_s), u"Approve the request of Applicant jr-b"_s);

        QVERIFY(stage.shows(u"team-teammates"_s));
        // Tab moves from Decline to Approve within a request, then on to the next request. After
        // the fourth press, focus has left the requests for a widget inside the teammates list.
        stage.button(u"team-decline-jr-a"_s)->setFocus(Qt::TabFocusReason);
        QStringList walked;
        for (int step = 0; step < 4; ++step) {
            walked << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(walked, QStringList({u"team-decline-jr-a"_s, u"team-approve-jr-a"_s,
                                      u"team-decline-jr-b"_s, u"team-approve-jr-b"_s}));
        QVERIFY(stage.find(u"team-teammates"_s)->isAncestorOf(QApplication::focusWidget()));

        // Switching to German renames the buttons. The wait looks the button up afresh each time
        // and checks it exists before reading its name. The language is then set back to English
        // for the rest of the run.
        AppLanguage::selection().setCode(u"de"_s);
        QVERIFY(test::waitUntil([&] {
            return stage.button(u"team-decline-jr-b"_s) &&
                   spoken(u"team-decline-jr-b"_s) == u"Anfrage von Applicant jr-b ablehnen"_s;
        }));
        AppLanguage::selection().setCode(u"en"_s);
    }

    // A keyboard user on a request's button keeps it through a newer list (a request more, in
    // front of it) and a language switch, and Tab reaches the requests as they read; a request
    // answered elsewhere leaves the focus among the requests.
    void theKeyboardStaysOnARequestAsNewerOnesArrive() {
        test::StoreFixture fixture;
        fixture.signIn(test::teamLeader);
        Workspace workspace = *fixture.store->workspace();
        workspace.joinRequests =
            QList<JoinRequest>{request(u"jr-a"_s, u"pending"_s), request(u"jr-b"_s, u"pending"_s)};
        Stage stage(fixture.store.get(), workspace);
        // Name of the focused widget, or empty when nothing has focus, so a comparison fails
        // readably instead of dereferencing null.
        const auto focused = [] {
            const QWidget* now = QApplication::focusWidget();
            return now ? now->objectName() : QString();
        };
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        // Three Tab presses from jr-a's Decline land on jr-b's Approve.
        stage.button(u"team-decline-jr-a"_s)->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), u"team-approve-jr-b"_s);

        // The newer list puts jr-new first and is passed to setWorkspace directly. Focus must stay
        // on the same request's button, not on whatever now sits in its old place, and the focus
        // ring must still show.
        Workspace newer = workspace;
        newer.joinRequests =
            QList<JoinRequest>{request(u"jr-new"_s, u"pending"_s), request(u"jr-a"_s, u"pending"_s),
                               request(u"jr-b"_s, u"pending"_s)};
        stage.view->setWorkspace(newer);
        QCOMPARE(stage.applicants().size(), 3);
        QCOMPARE(focused(), u"team-approve-jr-b"_s);
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
        // Each language switch retranslates the buttons without moving focus.
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(focused(), u"team-approve-jr-b"_s);
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(focused(), u"team-approve-jr-b"_s);

        // Six Shift+Tab presses walk back from jr-b's Approve. Prepending each name turns the walk
        // into reading order, which must match the snapshot's order with jr-new first.
        QStringList walked;
        for (int step = 0; step < 6; ++step) {
            walked.prepend(focused());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        }
        QCOMPARE(walked, QStringList({u"team-decline-jr-new"_s, u"team-approve-jr-new"_s,
                                      u"team-decline-jr-a"_s, u"team-approve-jr-a"_s,
                                      u"team-decline-jr-b"_s, u"team-approve-jr-b"_s}));
        // Tab past the last request's Approve enters the teammates list, and Shift+Tab comes back
        // to that Approve.
        stage.button(u"team-approve-jr-b"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(stage.find(u"team-teammates"_s)->isAncestorOf(QApplication::focusWidget()));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused(), u"team-approve-jr-b"_s);
        // jr-b is answered elsewhere: its status is no longer pending, so its row and the focused
        // button go away. Focus must then land somewhere in the applicants area rather than be
        // lost.
        newer.joinRequests =
            QList<JoinRequest>{request(u"jr-new"_s, u"pending"_s), request(u"jr-a"_s, u"pending"_s),
                               request(u"jr-b"_s, u"accepted"_s)};
        stage.view->setWorkspace(newer);
        QCOMPARE(stage.applicants(), QStringList({u"jr-new"_s, u"jr-a"_s}));
        QVERIFY(QApplication::focusWidget());
        QVERIFY(stage.find(u"team-applicants"_s)->isAncestorOf(QApplication::focusWidget()));
    }

    // A team leader approves the middle one of three requests with the keys alone: Tab to its
    // "Approve", Space, Tab to the confirmation's "Approve membership", Space. Once the newer list
    // is in, the keyboard is on the next request's "Approve", and Space there answers that one.
    void approvingByKeysGoesOnToTheNextRequest() {
        test::StoreFixture fixture;
        fixture.signIn(test::teamLeader);
        // An athlete and a coach of the team ask to join it too: listed after the first request.
        QVERIFY(test::askToJoin(fixture, {test::athlete, test::coach}, u"team-valbruna"_s));
        AppLanguage::selection().setCode(u"en"_s);
        // The refresh loads the snapshot with all three requests before the Stage is built from
        // it.
        test::await(fixture.store->refresh());
        Stage stage(fixture.store.get(), *fixture.store->workspace());
        // Ids are read from the view rather than assumed, so the checks hold whatever ids the new
        // requests get.
        const QStringList listed = stage.applicants();
        QCOMPARE(listed.size(), 3);
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));

        // Tab moves from the first request's Decline to the second request's Approve; 4 is the
        // bound passed to tabTo.
        QVERIFY(test::tabTo(stage.button(u"team-decline-"_s + listed.at(0)),
                            stage.button(u"team-approve-"_s + listed.at(1)), 4));
        // Space on Approve opens the confirmation; Tab then reaches its accept button, and Space
        // confirms.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        Sheet* confirmation = Sheet::current(&stage.window);
        QVERIFY(confirmation);
        QVERIFY(test::tabTo(QApplication::focusWidget(),
                            confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                            4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Once the middle request is gone and the store is idle, pending events are flushed so the
        // view's focus move has run before focus is checked.
        QVERIFY(test::waitUntil([&] {
            return stage.applicants() == QStringList({listed.at(0), listed.at(2)}) &&
                   !fixture.store->busy();
        }));
        test::flushEvents();
        // Focus lands on the Approve of the request that followed the answered one, and its focus
        // ring shows.
        QAbstractButton* next = stage.button(u"team-approve-"_s + listed.at(2));
        QCOMPARE(QApplication::focusWidget(), next);
        QVERIFY(FocusRing::shows(next));

        // Space there opens a review of the third request, not a stale one. Escape dismisses it,
        // so the last post is still the approval of the middle request.
        QTest::keyClick(next, Qt::Key_Space);
        QVERIFY(Sheet::current(&stage.window));
        QCOMPARE(stage.view->reviewing()->id, listed.at(2));
        QVERIFY(!stage.view->declining());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&stage.window); }));
        QCOMPARE(posted(fixture).last(), QJsonObject({{"action", "reviewJoin"},
                                                      {"requestId", listed.at(1)},
                                                      {"decision", "accept"}}));
    }

    // A decision made by keys waits for its answer: meanwhile every request's controls wait
    // with it (Space and a letter there send nothing and open nothing); once the newer list is
    // in, the keyboard is on the next request's "Approve". The next decision made from there
    // waits the same way, and Tab or Shift+Tab meanwhile stay in the section and send nothing.
    void aDecisionByKeysWaitsForItsAnswer() {
        test::StoreFixture fixture;
        fixture.signIn(test::teamLeader);
        QVERIFY(test::askToJoin(fixture, {test::athlete, test::coach}, u"team-valbruna"_s));
        AppLanguage::selection().setCode(u"en"_s);
        test::await(fixture.store->refresh());
        Stage stage(fixture.store.get(), *fixture.store->workspace());
        const QStringList listed = stage.applicants();
        QCOMPARE(listed.size(), 3);
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        // Approves whichever request's Approve has focus: Space opens the sheet, Tab reaches its
        // accept button, and Space confirms.
        const auto approveByKeys = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            Sheet* confirmation = Sheet::current(&stage.window);
            QVERIFY(confirmation);
            QVERIFY(test::tabTo(QApplication::focusWidget(),
                                confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                                4));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        };
        // Body that a keyed approval of the given id is expected to post.
        const auto decided = [&](const QString& id) {
            return QJsonObject{{"action", "reviewJoin"}, {"requestId", id}, {"decision", "accept"}};
        };

        // Earlier recorded requests are cleared so the final comparison sees only the decision
        // made below.
        fixture.service.clearRequests();
        // Passes requests on to the demo but keeps the first one waiting until release(), so the
        // view can be checked while its decision is in flight.
        auto held = std::make_unique<test::HeldReply>(
            [&](const test::RecordedRequest& request) { return fixture.demo.handle(request); }, 1);
        fixture.service.onRequest("POST", "/api/workspace", held->handler());
        QVERIFY(test::tabTo(stage.button(u"team-decline-"_s + listed.at(0)),
                            stage.button(u"team-approve-"_s + listed.at(0)), 2));
        approveByKeys();
        // arrived() confirms the decision reached the service and is being held there.
        QVERIFY(held->arrived());
        test::flushEvents();
        // While it is held, every request's Approve and Decline are disabled. Space, A and Space
        // sent to the focused widget must then neither open a sheet nor post anything.
        for (const QString& id : listed) {
            QVERIFY(!stage.button(u"team-approve-"_s + id)->isEnabled());
            QVERIFY(!stage.button(u"team-decline-"_s + id)->isEnabled());
        }
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_A, Qt::Key_Space})
            QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(!Sheet::current(&stage.window));
        held->release();
        // After release the first request is gone and the store is neither busy nor refreshing.
        // Focus then sits on the Approve of the request now listed first, one decision was posted,
        // and no decision notice shows.
        QVERIFY(test::waitUntil([&] {
            return stage.applicants() == QStringList({listed.at(1), listed.at(2)}) &&
                   !fixture.store->busy() && !fixture.store->refreshing();
        }));
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), stage.button(u"team-approve-"_s + listed.at(1)));
        QCOMPARE(posted(fixture), QList<QJsonObject>({decided(listed.at(0))}));
        QVERIFY(stage.find(u"team-decision-notice"_s)->isHidden());

        // The next one, from where the keyboard is.
        fixture.service.reset();
        // A fresh held reply takes over the POSTs, and the reassignment destroys the old one. The
        // next approval starts from the Approve the keyboard was left on.
        held = std::make_unique<test::HeldReply>(
            [&](const test::RecordedRequest& request) { return fixture.demo.handle(request); }, 1);
        fixture.service.onRequest("POST", "/api/workspace", held->handler());
        approveByKeys();
        QVERIFY(held->arrived());
        // While this decision is held, Tab and Shift+Tab each keep focus inside the view and open
        // no sheet.
        for (const auto modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifier);
            QVERIFY(stage.view->isAncestorOf(QApplication::focusWidget()));
        }
        QVERIFY(!Sheet::current(&stage.window));
        held->release();
        // Only the second request's decision is expected among the posts after the reset.
        QVERIFY(test::waitUntil([&] {
            return stage.applicants() == QStringList({listed.at(2)}) && !fixture.store->busy();
        }));
        QCOMPARE(posted(fixture), QList<QJsonObject>({decided(listed.at(1))}));
    }

    // A decision the store does not carry out (it works on another change when the confirmation
    // is accepted, or the service refuses it) says so above the requests; the request stays, the
    // keyboard is back on its "Approve", and Space there decides it again.
    void aDecisionNotCarriedOutSaysSoAndCanBeMadeAgain_data() {
        // whileBusy chooses how the decision fails: accepted while another change holds the store,
        // or sent and answered with an error.
        QTest::addColumn<bool>("whileBusy");
        QTest::newRow("confirmed while another change is under way") << true;
        QTest::newRow("refused by the service") << false;
    }
    void aDecisionNotCarriedOutSaysSoAndCanBeMadeAgain() {
        QFETCH(bool, whileBusy);
        test::StoreFixture fixture;
        fixture.signIn(test::teamLeader);
        AppLanguage::selection().setCode(u"en"_s);
        Stage stage(fixture.store.get(), *fixture.store->workspace());
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        // jr-luca is the leader's only pending request; its Approve is where focus must return
        // after the failure.
        QAbstractButton* approve = stage.button(u"team-approve-jr-luca"_s);
        // Opens the confirmation with Space and tabs to its accept button without pressing it, so
        // the failing setup can be installed in between.
        const auto confirmByKeys = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            Sheet* confirmation = Sheet::current(&stage.window);
            QVERIFY(confirmation);
            QVERIFY(test::tabTo(QApplication::focusWidget(),
                                confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                                4));
        };
        QVERIFY(test::tabTo(stage.button(u"team-decline-jr-luca"_s), approve, 2));
        confirmByKeys();

        // The other change is held; every later one goes to the demo.
        std::atomic<int> writes = 0;
        test::HeldReply other(
            [&](const test::RecordedRequest& request) -> std::optional<test::Reply> {
                // The first call, the noop below, gets an empty object once released; every later
                // write, including the retried decision, is answered by the demo.
                if (writes++ == 0)
                    return test::Reply::json(QJsonValue(QJsonObject{}));
                return fixture.demo.handle(request);
            },
            1);
        std::optional<QCoro::Task<MutationOutcome>> under;
        // In the busy case the noop is sent, and the test waits until it reaches the held reply,
        // so the store is busy when Space accepts the decision.
        if (whileBusy) {
            fixture.service.onRequest("POST", "/api/workspace", other.handler());
            under.emplace(test::sendChange(fixture.store.get(), {{"action", "noop"}}));
            QVERIFY(other.arrived());
        } else {
            // Otherwise the service answers the next POST with status 500 and an error text, which
            // the notice is then expected to carry.
            fixture.service.on(
                "POST", "/api/workspace",
                test::Reply::json(QJsonObject{{"error", "Reviews are closed for today."}}, 500), 1);
        }
        // Space accepts the confirmation. In the busy case the noop is then released and must
        // still publish.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        if (whileBusy) {
            other.release();
            QCOMPARE(test::await(std::move(*under)), MutationOutcome::published);
        }
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        test::flushEvents();
        // For a refusal the notice shows the store's own message; when nothing was sent it shows a
        // fixed retry text, and only the refusal contains the service's error.
        auto* notice = stage.view->findChild<Notice*>(u"team-decision-notice"_s);
        QVERIFY(notice->isVisibleTo(stage.view));
        QCOMPARE(notice->text(), whileBusy ? u"The change was not sent. Please try again."_s
                                           : fixture.store->message());
        QVERIFY(notice->text().contains(u"Reviews are closed for today."_s) != whileBusy);
        // The request stays listed and focus is back on its Approve.
        QCOMPARE(stage.applicants(), QStringList({u"jr-luca"_s}));
        QCOMPARE(QApplication::focusWidget(), approve);

        // Confirming again from there succeeds: the row goes and the notice hides. The decision is
        // posted once when the first attempt never left, and twice when the service refused the
        // first.
        confirmByKeys();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil(
            [&] { return stage.applicants().isEmpty() && !fixture.store->busy(); }));
        const QJsonObject decision{
            {"action", "reviewJoin"}, {"requestId", "jr-luca"}, {"decision", "accept"}};
        QCOMPARE(posted(fixture).count(decision), whileBusy ? 1 : 2);
        QVERIFY(notice->isHidden());
    }

    void declineSendsTheDecision() {
        test::StoreFixture fixture;
        fixture.signIn(test::teamLeader);
        Stage stage(fixture.store.get(), *fixture.store->workspace());
        // Decline confirmed through the sheet posts reviewJoin with decision decline, and the row
        // goes once the store publishes.
        QTest::mouseClick(stage.button(u"team-decline-jr-luca"_s), Qt::LeftButton);
        QTest::mouseClick(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s),
            Qt::LeftButton);
        QVERIFY(test::waitUntil(
            [&] { return stage.applicants().isEmpty() && !fixture.store->busy(); }));
        QCOMPARE(posted(fixture), QList<QJsonObject>({{{"action", "reviewJoin"},
                                                       {"requestId", "jr-luca"},
                                                       {"decision", "decline"}}}));
        // A team leader finds the teammates in the section itself.
        QVERIFY(qobject_cast<TeammatesView*>(stage.find(u"team-teammates"_s)));
        QVERIFY(stage.shows(u"team-teammates"_s));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(TeamViewTest)
#include "tst_teamview.moc"
