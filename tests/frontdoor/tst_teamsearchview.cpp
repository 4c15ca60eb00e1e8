/*
 * Tests the team search widget on its own. The checks cover how a query is percent-encoded into
 * the `/api/teams` path, when the search button is enabled, and how result rows are built, chosen
 * and checked. Other checks follow where keyboard focus goes while and after answers arrive, and
 * how errors and a view destroyed mid-search are handled. Screen keeps the view in a unique_ptr so
 * a test can destroy it while a request is pending. Two focus tests build their own window with a
 * control after the view, and HeldReply keeps an answer back until `release()` so tests can act
 * while a search is in flight.
 */
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "design/LiquidButton.h"
#include "frontdoor/TeamSearchView.h"
#include "frontdoor/model/TeamSearchQuery.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace kestrin;
using test::click;
using test::find;
using test::shows;
using test::type;

namespace {

// The choice as the fixture's service answers it for the valbruna row; `selected()` is compared
// with it as a whole.
const TeamChoice valbruna{"team-valbruna", "Sci Club Valbruna", "Valbruna, Friuli"};

struct Screen {
    test::StoreFixture fixture;
    std::unique_ptr<TeamSearchView> view;

    // With no `selected` argument, the view starts without a chosen team.
    explicit Screen(std::optional<TeamChoice> selected = {})
        : view(std::make_unique<TeamSearchView>(fixture.store.get(), selected)) {
        view->resize(380, 500);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            qFatal("the team search was not exposed");
    }

    LiquidButton* button() { return find<LiquidButton>(view.get(), "team-search-button"); }
    void search(const QString& query) {
        // Emptying the field first makes the query exactly the given text, whatever an earlier
        // search left in it.
        find<Field>(view.get(), "team-search-query")->setValue({});
        type(view.get(), "team-search-query", query);
        click(button());
    }
    void searchAndWait(const QString& query) {
        search(query);
        QVERIFY(test::waitUntil([this] { return !view->isBusy(); }));
    }
    QList<test::RecordedRequest> searches() {
        QList<test::RecordedRequest> found;
        // Team searches are picked out by path alone, whatever the method; searches are sent as
        // GET (see the handlers installed by the focus tests).
        for (const auto& request : fixture.service.requests())
            if (request.path == "/api/teams")
                found.append(request);
        return found;
    }
    QStringList rows() {
        QStringList ids;
        for (auto* row : view->findChildren<LiquidButton*>()) {
            // `mid(12)` strips the 12-character prefix "team-result-". Rows not visible within the
            // view are skipped, so only the current answer's rows are listed.
            if (row->objectName().startsWith("team-result-") && row->isVisibleTo(view.get()))
                ids.append(row->objectName().mid(12));
        }
        return ids;
    }
    bool checked(const QString& id) {
        auto* row = find<LiquidButton>(view.get(), "team-result-" + id);
        auto* check = row->findChild<QLabel*>("team-result-check");
        // A row counts as chosen only when it is checked and its check label is visible too, so
        // the state and the mark must agree.
        return row->isChecked() && check->isVisibleTo(row);
    }
    QString error() {
        // Hidden error text counts as no error, so a stale label left invisible does not show up
        // here.
        return shows(view.get(), "team-search-error")
                   ? find<QLabel>(view.get(), "team-search-error")->text()
                   : QString();
    }
};

} // namespace

class TeamSearchViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encoding_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("encoded");
        // Letters, digits, accented letters and combining marks pass through unchanged; a blank
        // becomes %20.
        QTest::newRow("letters and digits") << "Valbruna2"
                                            << "Valbruna2";
        QTest::newRow("accented letters stay") << "Tarvisio Sèlla Néveà"
                                               << "Tarvisio%20Sèlla%20Néveà";
        QTest::newRow("combining mark stays") << "Ne\u0301"
                                              << "Ne\u0301";
        // Even the marks a URL may carry unescaped are percent-encoded here; the search test later
        // shows the recorded path carries them as plain characters.
        QTest::newRow("unreserved marks are escaped") << "a-b.c_d~e"
                                                      << "a%2Db%2Ec%5Fd%7Ee";
        QTest::newRow("query syntax is escaped") << "a&b?c=d#e%f+g/h"
                                                 << "a%26b%3Fc%3Dd%23e%25f%2Bg%2Fh";
        // A character outside the basic plane is encoded as its four UTF-8 bytes.
        QTest::newRow("beyond the basic plane") << "ski\U0001F3BF"
                                                << "ski%F0%9F%8E%BF";
        // An unpaired surrogate makes the whole query encode to an empty string, and the path then
        // ends right after `q=`.
        QTest::newRow("lone surrogate") << QString("ab") + QChar(0xD83C) << "";
    }
    void encoding() {
        QFETCH(QString, query);
        QFETCH(QString, encoded);
        QCOMPARE(encodedTeamQuery(query), encoded);
        QCOMPARE(teamSearchPath(query), "/api/teams?q=" + encoded);
    }

    void queryLengthAndWhatIsSent() {
        Screen screen;
        QCOMPARE(screen.button()->label(), QString("Search teams"));
        // The button starts disabled and stays so with one letter, and clicking it then sends
        // nothing.
        QVERIFY(!screen.button()->isEnabled());
        type(screen.view.get(), "team-search-query", "V");
        QVERIFY(!screen.button()->isEnabled());
        click(screen.button());
        QVERIFY(screen.searches().isEmpty());

        // Two characters, a blank and a letter, are enough; the blank is kept and sent as %20, so
        // the length check counts it.
        screen.searchAndWait(" V");
        QCOMPARE(screen.searches().size(), 1);
        QCOMPARE(screen.searches().last().target, QByteArray("/api/teams?q=%20V"));

        // The query cannot add parameters.
        screen.searchAndWait("Sci&role=admin?x");
        QCOMPARE(screen.searches().last().target,
                 QByteArray("/api/teams?q=Sci%26role%3Dadmin%3Fx"));
        // Escapes of unreserved characters mean the same as the characters (RFC 3986, 2.3);
        // the URL layer sends them as characters.
        screen.searchAndWait("St.-Moritz_~");
        QCOMPARE(screen.searches().last().target, QByteArray("/api/teams?q=St.-Moritz_~"));
    }

    void resultsChoiceAndEmptyAnswer() {
        Screen screen;
        // Counts `selectedChanged` emissions, one per change of choice and none when the choice is
        // kept.
        QSignalSpy changed(screen.view.get(), &TeamSearchView::selectedChanged);
        screen.searchAndWait("Sci");
        QCOMPARE(screen.rows(), (QStringList{"team-valbruna", "team-cervinia"}));
        QCOMPARE(screen.error(), QString());
        QVERIFY(!shows(screen.view.get(), "team-search-selected"));

        click(find<LiquidButton>(screen.view.get(), "team-result-team-valbruna"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(screen.view->selected(), std::optional<TeamChoice>(valbruna));
        QVERIFY(screen.checked("team-valbruna"));
        QVERIFY(!screen.checked("team-cervinia"));
        QCOMPARE(find<QLabel>(screen.view.get(), "team-search-selected")->text(),
                 QString("Selected: Sci Club Valbruna"));

        // An assistive technology's toggle on another row chooses that team, as a click does.
        auto* cervinia = QAccessible::queryAccessibleInterface(
            find<LiquidButton>(screen.view.get(), "team-result-team-cervinia"));
        QVERIFY(cervinia && cervinia->actionInterface());
        cervinia->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(screen.view->selected()->id, QString("team-cervinia"));
        QVERIFY(screen.checked("team-cervinia"));
        QVERIFY(!screen.checked("team-valbruna"));
        // Clicking valbruna again after cervinia is a real change, so the count reaches three.
        click(find<LiquidButton>(screen.view.get(), "team-result-team-valbruna"));
        QCOMPARE(changed.size(), 3);
        QCOMPARE(screen.view->selected(), std::optional<TeamChoice>(valbruna));

        // A later search without the chosen team keeps the choice.
        screen.searchAndWait("Livigno");
        QCOMPARE(screen.rows(), QStringList{"team-livigno"});
        QVERIFY(!screen.checked("team-livigno"));
        QVERIFY(shows(screen.view.get(), "team-search-selected"));
        // An empty answer clears the rows and shows the no-match text as an error, without
        // touching the choice or emitting a signal.
        screen.searchAndWait("Nowhere at all");
        QVERIFY(screen.rows().isEmpty());
        QCOMPARE(screen.error(), QString("No matching teams. Try a different name."));
        QCOMPARE(screen.view->selected(), std::optional<TeamChoice>(valbruna));
        QCOMPARE(changed.size(), 3);
    }

    // The results arrive after the rest of the window was made: Tab reaches them right below the
    // search button, before what follows the search on the form.
    void resultsTakeTheirPlaceInTheTabOrder() {
        // A bare window with a button after the view, so Tab past the result rows has a known next
        // stop.
        test::StoreFixture fixture;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* view = new TeamSearchView(fixture.store.get(), std::nullopt, &window);
        column->addWidget(view);
        auto* after = new QPushButton(QStringLiteral("After"), &window);
        after->setObjectName(QStringLiteral("after"));
        column->addWidget(after);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        type(view, "team-search-query", "Sci");
        click(find<LiquidButton>(view, "team-search-button"));
        QVERIFY(test::waitUntil([view] { return !view->isBusy(); }));

        find<LiquidButton>(view, "team-search-button")->setFocus(Qt::TabFocusReason);
        QStringList walked;
        // Three Tabs from the search button meet both rows in answer order and then the following
        // button.
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked,
                 (QStringList{"team-result-team-valbruna", "team-result-team-cervinia", "after"}));

        // A newer answer rebuilds the rows: the keyboard stays on its team's row, and the rows
        // keep their place in the order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QPointer<QWidget> before = QApplication::focusWidget();
        QCOMPARE(before->objectName(), QString("team-result-team-cervinia"));
        // `search()` reruns the query. The old rows are deleted later, so sending DeferredDelete
        // destroys them, and a null `before` proves the focused row is a new widget for the same
        // team.
        view->search();
        QVERIFY(test::waitUntil([view] { return !view->isBusy(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(before.isNull());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("team-result-team-cervinia"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
    }

    // "Search teams" pressed by keys waits for its answer with the keyboard on it (a letter
    // typed meanwhile changes no query) and has it again after. A result row is the item of its
    // team: when a newer answer drops the team the keyboard is on, it goes to the team after it.
    void theKeyboardStaysOnTheSearchAndOnItsTeam() {
        test::StoreFixture fixture;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* view = new TeamSearchView(fixture.store.get(), std::nullopt, &window);
        column->addWidget(view);
        window.show();
        test::activate(&window);
        // Builds a teams answer for the given ids; the names and empty locations only fill the
        // fields a row needs.
        const auto teams = [](const QStringList& ids) {
            QJsonArray list;
            for (const QString& id : ids)
                list.append(QJsonObject{{"id", id}, {"name", "Sci Club " + id}, {"location", ""}});
            return test::Reply::json(QJsonValue(QJsonObject{{"teams", list}}));
        };
        test::HeldReply held(teams({"a", "b", "c"}));
        // The held handler answers this exact target, so the search stays pending until
        // `release()`.
        fixture.service.onRequest("GET", "/api/teams?q=Sci", held.handler());
        type(view, "team-search-query", "Sci");
        auto* button = find<LiquidButton>(view, "team-search-button");
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        // `arrived()` confirms the request reached the service and is now waiting.
        QVERIFY(held.arrived());
        // X and Space go to whatever has focus while the search is pending; the unchanged query
        // and the single request afterwards show that neither edits the query nor starts a second
        // search.
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_Space})
            QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(view->query(), QString("Sci"));
        held.release();
        QVERIFY(test::waitUntil([view] { return !view->isBusy(); }));
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(fixture.service.requests("GET", "/api/teams?q=Sci").size(), 1);

        // Clears recorded requests and handlers, then answers without b while b's row has focus.
        // After the rebuild, focus moves to c, the team that followed b.
        fixture.service.reset();
        fixture.service.on("GET", "/api/teams?q=Sci", teams({"a", "c"}));
        find<LiquidButton>(view, "team-result-b")->setFocus(Qt::TabFocusReason);
        view->search();
        QVERIFY(test::waitUntil([view] { return !view->isBusy(); }));
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), find<LiquidButton>(view, "team-result-c"));
    }

    void failureKeepsRowsAndTheErrorStaysWhileSearching() {
        Screen screen;
        screen.searchAndWait("Sci");
        const QStringList rows = screen.rows();
        // A 503 answer's message becomes the error, while the rows from the previous answer stay
        // on screen.
        screen.fixture.service.on(
            "GET", "/api/teams?q=Broken",
            test::Reply::json(QJsonValue(QJsonObject{{"message", "Search is resting."}}), 503));
        screen.searchAndWait("Broken");
        QCOMPARE(screen.rows(), rows);
        QCOMPARE(screen.error(), QString("Search is resting."));

        test::Reply slow = test::Reply::json(QJsonValue(QJsonObject{{"teams", QJsonArray()}}));
        slow.delayMs = 300;
        screen.fixture.service.on("GET", "/api/teams?q=Slow", slow);
        // `search()` returns without waiting, so the busy state is observed during the 300 ms
        // delay: the relabelled, disabled button and the previous error still shown.
        screen.search("Slow");
        QVERIFY(screen.view->isBusy());
        QCOMPARE(screen.button()->label(), QString("Searching…"));
        QVERIFY(!screen.button()->isEnabled());
        QCOMPARE(screen.error(), QString("Search is resting."));
        QVERIFY(test::waitUntil([&] { return !screen.view->isBusy(); }));
        // The empty answer then replaces the old error with the no-match text, and the button
        // label returns.
        QCOMPARE(screen.error(), QString("No matching teams. Try a different name."));
        QCOMPARE(screen.button()->label(), QString("Search teams"));
    }

    void aViewThatGoesAwayMeanwhileIsLeftAlone() {
        // Starting with a chosen team gives the view state that a late answer could write into.
        Screen screen(valbruna);
        test::HeldReply held(test::Reply::json(QJsonValue(QJsonObject{{"teams", QJsonArray()}})));
        screen.fixture.service.onRequest("GET", "/api/teams?q=Slow", held.handler());
        screen.search("Slow");
        QVERIFY(held.arrived());
        // Destroys the view while its request is held; releasing the answer afterwards must not
        // touch it.
        screen.view.reset();
        // The search ends against a view that is gone (the sanitizer would see any write).
        held.release();
        test::spin(100); // a chance for the answer to reach what is left
        // Only the one request from before the view was destroyed is recorded.
        QCOMPARE(screen.searches().size(), 1);
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(TeamSearchViewTest)
#include "tst_teamsearchview.moc"
