// The season report section and the questionnaire editor, offscreen against the stand-in.
#include "SessionMain.h"
#include "ShellHost.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "client/Questionnaire.h"
#include "design/Eyebrow.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "report/ReportEditor.h"
#include "report/ReportView.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <mutex>

using namespace kestrin;
using test::Reply;

namespace {

// Builds the onboarding reply body: the role and a name, plus the report with the same role, the
// given answers and a fixed updatedAt.
QJsonObject reportAnswer(const QString& role, const QJsonObject& answers) {
    return {{"role", role},
            {"name", "Someone"},
            {"report", QJsonObject{{"role", role}, {"answers", answers}, {"updatedAt", 1.0}}}};
}

// A full, valid athlete report.
QJsonObject athleteAnswers() {
    // Every value here must survive loading unchanged, since the save test expects exactly these
    // answers to be posted back.
    return {{"nation", "ITA"},
            {"trainingBase", "Tarvisio"},
            {"experience", "4–7 years"},
            {"discipline", "Slalom"},
            {"weeklyTraining", "3–4 sessions a week"},
            {"trainingFocus", "Technique"},
            {"seasonGoal", "Top ten at the regional finals"},
            {"support", "Video review"}};
}

// The report the stand-in gives now; the test changes it between loads.
class ReportAnswer {
public:
    // The mutex serialises this write with the handler's read, so a load sees either the old
    // answer or the new one whole.
    void set(const QJsonObject& answer) {
        std::lock_guard lock(mutex);
        current = answer;
    }
    test::Handler handler() {
        // The lambda captures this, so the ReportAnswer must outlive every request answered
        // through it. Each request gets the answer as it is at that moment, which lets one test
        // change it between loads.
        return [this](const test::RecordedRequest&) {
            std::lock_guard lock(mutex);
            return std::optional<Reply>(Reply::json(current));
        };
    }

private:
    std::mutex mutex;
    QJsonObject current;
};

// Chooses an option with the keyboard, as a user does.
void choose(QComboBox* picker, const QString& option) {
    // findData matches item data, not the shown text; the tests pass "" to reach the entry with
    // empty data that reads "Choose an answer".
    const int index = picker->findData(option);
    // An option the picker lacks fails the test with the option as its message.
    QVERIFY2(index >= 0, qPrintable(option));
    picker->setFocus(Qt::TabFocusReason);
    // Arrow keys move one entry per press, so the two loops step down or up until the index
    // matches, whichever way it lies.
    while (picker->currentIndex() < index)
        QTest::keyClick(picker, Qt::Key_Down);
    while (picker->currentIndex() > index)
        QTest::keyClick(picker, Qt::Key_Up);
}

} // namespace

// Each test signs in as a role, then drives the editor sheet or the report section by mouse and
// keyboard, finding widgets by object name. init and cleanup give every test its own store and
// host.
class ReportScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StoreFixture> fixture;
    std::unique_ptr<test::ShellHost> host;

    AppStore& store() { return *fixture->store; }
    test::StandIn& service() { return fixture->service; }
    QWidget* sheetContent() { return host->sheet(); }
    template <class T> T* find(const QString& name) {
        QPointer<Sheet> sheet = host->sheet();
        // Searches the open sheet when there is one, else the host window. A control absent from
        // it comes back null, which the tests use to check that a button is gone.
        return sheet ? sheet->findChild<T*>(name) : host->find<T>(name);
    }
    // The key must be on the current page, since the Field found for it is dereferenced here.
    QLineEdit* input(const QString& key) { return find<Field>("answer-" + key)->input(); }
    QComboBox* picker(const QString& key) { return find<QComboBox>("answer-" + key); }
    LiquidButton* mainButton() { return find<LiquidButton>("report-main"); }

    // The editor as the root view shows it: a sheet while the store asks for onboarding.
    ReportEditor* openEditor() {
        // An empty widget is shown first so the editor has a window to be presented over.
        host->show(new QWidget);
        store().setShowOnboarding(true);
        ReportEditor::present(&store(), host->window.get());
        // present places the editor in the host's sheet. If the report never loads, qFatal ends
        // the whole run, not just this test.
        auto* editor = host->sheet()->findChild<ReportEditor*>();
        if (!test::waitUntil([editor] { return editor->isLoaded(); }))
            qFatal("the editor did not load the report");
        return editor;
    }
    // Reads the shown answer of every review row, page by page in question order, so one list
    // comparison checks the whole review.
    QStringList reviewAnswers() {
        QStringList shown;
        // Every athlete question needs a review-<key> row with a review-answer label, since both
        // lookups are dereferenced.
        for (const auto& page : questions(Role::athlete)) {
            for (const auto& question : page)
                shown.append(find<QWidget>("review-" + question.key)
                                 ->findChild<QLabel*>("review-answer")
                                 ->text());
        }
        return shown;
    }

private Q_SLOTS:
    void init() {
        // English is chosen before each fixture so the expected texts match; tests that switch
        // language leave it for the next init to reset.
        AppLanguage::selection().setCode("en");
        fixture = std::make_unique<test::StoreFixture>();
        host = std::make_unique<test::ShellHost>();
    }
    void cleanup() {
        // The host goes first, so the views made with &store() are gone before the store is
        // destroyed.
        host.reset();
        fixture.reset();
    }

    void everyPageIsCheckedBeforeTheNext() {
        fixture->signIn(test::athlete);
        auto* editor = openEditor();
        // The first page is step 0, has no Back and starts with Continue disabled until its
        // required fields are answered.
        QCOMPARE(editor->step(), 0);
        QVERIFY(!find<QAbstractButton>("report-back"));
        QCOMPARE(find<Eyebrow>("report-step")->text(), QString("ATHLETE REPORT · 1 OF 4"));
        QCOMPARE(mainButton()->label(), QString("Continue"));
        QVERIFY(!mainButton()->isEnabled());

        test::type(input("nation"), "ITA");
        test::type(input("trainingBase"), "   ");
        QVERIFY2(!mainButton()->isEnabled(), "blanks only do not answer a required question");
        input("trainingBase")->clear();
        // 101 characters is one past the limit; the Backspace below leaves 100, the length the
        // review later shows.
        test::type(input("trainingBase"), QString(101, u'a'));
        QVERIFY2(!mainButton()->isEnabled(), "one character over the limit");
        QTest::keyClick(input("trainingBase"), Qt::Key_Backspace);
        QVERIFY(mainButton()->isEnabled());
        QTest::mouseClick(mainButton(), Qt::LeftButton);

        QCOMPARE(editor->step(), 1);
        QCOMPARE(find<QLabel>("report-title")->text(), QString("Your training."));
        QVERIFY(find<QAbstractButton>("report-back"));
        QCOMPARE(picker("experience")->currentText(), QString("Choose an answer"));
        // experience is optional and stays unanswered otherwise; only the discipline still blocks
        // Continue on this page.
        choose(picker("experience"), "4–7 years");
        QVERIFY2(!mainButton()->isEnabled(), "the discipline is required");
        choose(picker("discipline"), "Giant slalom");
        // The optional choices may stay at "Choose an answer".
        QVERIFY(mainButton()->isEnabled());
        // Choosing an option and then the empty entry leaves weeklyTraining answered with an empty
        // string, which the review shows as an empty line rather than "Not provided".
        choose(picker("weeklyTraining"), "5+ sessions a week");
        choose(picker("weeklyTraining"), "");
        QVERIFY(mainButton()->isEnabled());
        // answers() holds the chosen option's data.
        QCOMPARE(editor->answers().value("experience"), QString("4–7 years"));

        // Back keeps the answers.
        QTest::mouseClick(find<QAbstractButton>("report-back"), Qt::LeftButton);
        QCOMPARE(editor->step(), 0);
        QCOMPARE(input("nation")->text(), QString("ITA"));
        QTest::mouseClick(mainButton(), Qt::LeftButton);
        // Two clicks go from page one to page three without stopping, because page two's answers
        // were kept and it is already valid.
        QTest::mouseClick(mainButton(), Qt::LeftButton);
        QCOMPARE(editor->step(), 2);
        QVERIFY(!mainButton()->isEnabled());
        test::type(input("seasonGoal"), "Podium at the regional finals");
        // support is typed and then erased, so it counts as answered with empty text and later
        // shows as an empty line.
        test::type(input("support"), "x");
        QTest::keyClick(input("support"), Qt::Key_Backspace);
        QVERIFY(mainButton()->isEnabled());
        QTest::mouseClick(mainButton(), Qt::LeftButton);

        QCOMPARE(editor->step(), 3);
        QCOMPARE(find<QLabel>("report-title")->text(), QString("Your season. Your report."));
        QCOMPARE(mainButton()->label(), QString("Save report"));
        // Never answered: "Not provided"; typed and emptied, or chosen back: an empty line.
        QCOMPARE(reviewAnswers(),
                 (QStringList{"ITA", QString(100, u'a'), "4–7 years", "Giant slalom", "",
                              "Not provided", "Podium at the regional finals", ""}));
    }

    // Tab walks the page's controls from the top, then "Close", "Back" and the main button, in
    // the language chosen while the questionnaire is open.
    void theKeyboardWalksThePageThenTheButtons() {
        fixture->signIn(test::athlete);
        openEditor();
        // The first page's fields too, rebuilt once the report came ("Continue" waits for them).
        input("nation")->setFocus(Qt::TabFocusReason);
        QList<QWidget*> first;
        // Four Tabs from nation visit both fields and Close, then wrap back to nation: on the
        // first page there is no Back, and the disabled Continue takes no focus.
        for (int i = 0; i < 4; ++i) {
            first.append(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(first, (QList<QWidget*>{input("nation"), input("trainingBase"),
                                         find<QWidget>("report-close"), input("nation")}));
        test::type(input("nation"), "ITA");
        test::type(input("trainingBase"), "Tarvisio");
        // Return in the last field of a complete page opens the next page.
        QTest::keyClick(input("trainingBase"), Qt::Key_Return);
        choose(picker("experience"), "4–7 years");
        choose(picker("discipline"), "Slalom");
        // Switching to German while page two is open must relabel its buttons and title. The
        // comparison with the English "Close" confirms that the language really changed.
        AppLanguage::selection().setCode("de");
        QCOMPARE(find<LiquidButton>("report-close")->label(), L("Close"));
        QCOMPARE(find<LiquidButton>("report-back")->label(), L("Back"));
        QCOMPARE(mainButton()->label(), L("Continue"));
        QCOMPARE(find<QLabel>("report-title")->text(), L("Your training."));
        QVERIFY(L("Close") != QString("Close"));

        picker("experience")->setFocus(Qt::TabFocusReason);
        QStringList walked;
        // Eight Tabs from experience cover the four pickers, then Close, Back and the now enabled
        // main button, and wrap to experience.
        for (int i = 0; i < 8; ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            walked.append(focused->objectName());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(walked,
                 (QStringList{"answer-experience", "answer-discipline", "answer-weeklyTraining",
                              "answer-trainingFocus", "report-close", "report-back", "report-main",
                              "answer-experience"}));
    }

    // The keyboard stays in the questionnaire as its pages are made anew: another language keeps
    // the field, Return in a page's last field opens the next page at its first question, and
    // "Back" pressed on the second page (which takes the button away) the first page at its
    // first field.
    void theKeyboardStaysInTheQuestionnaire() {
        fixture->signIn(test::athlete);
        auto* editor = openEditor();
        test::type(input("nation"), "ITA");
        test::type(input("trainingBase"), "Tarvisio");
        // Besides focus, the text typed into trainingBase must survive the language change.
        AppLanguage::selection().setCode("de");
        QCOMPARE(QApplication::focusWidget(), input("trainingBase"));
        QCOMPARE(input("trainingBase")->text(), QString("Tarvisio"));
        AppLanguage::selection().setCode("en");

        // Return in the last field of page one opens page two with focus on its first picker.
        QTest::keyClick(input("trainingBase"), Qt::Key_Return);
        QCOMPARE(editor->step(), 1);
        QCOMPARE(QApplication::focusWidget(), picker("experience"));

        auto* back = find<LiquidButton>("report-back");
        // Back is reached by keyboard, so the Space press below is a keyboard activation of it.
        QVERIFY(test::tabTo(picker("experience"), back, 10));
        QTest::keyClick(back, Qt::Key_Space);
        QCOMPARE(editor->step(), 0);
        // Back has no button on page one, so focus must move to the first field instead of being
        // lost, and the earlier answer stays.
        QCOMPARE(QApplication::focusWidget(), input("nation"));
        QCOMPARE(input("nation")->text(), QString("ITA"));
    }

    void aRefreshDoesNotDisturbTheUserTyping() {
        fixture->signIn(test::athlete);
        openEditor();
        QPointer<QLineEdit> nation = input("nation");
        test::type(nation, "IT");
        // The refresh must publish workspaceChanged at least once, yet the field must stay the
        // same live, visible and focused widget with its partial text.
        QSignalSpy published(&store(), &AppStore::workspaceChanged);
        test::await(store().refresh());
        QVERIFY(published.count() > 0);
        QVERIFY(nation);
        QVERIFY(nation->isVisible());
        QVERIFY(nation->hasFocus());
        QCOMPARE(nation->text(), QString("IT"));
    }

    void theEditorClosesOnlyWhenTheSaveSucceeded() {
        fixture->signIn(test::athlete);
        // This reply serves every GET, so the editor opens filled in with athleteAnswers.
        service().on("GET", "/api/onboarding",
                     Reply::json(reportAnswer("athlete", athleteAnswers())));
        auto* editor = openEditor();
        QPointer<Sheet> sheet = host->sheet();
        // An existing report opens pre-filled on the first page.
        QCOMPARE(input("nation")->text(), QString("ITA"));
        // Three clicks reach the review page, which works only because every loaded page is
        // already valid.
        for (int step = 0; step < 3; ++step)
            QTest::mouseClick(mainButton(), Qt::LeftButton);
        QCOMPARE(editor->step(), 3);

        // The trailing 1 limits the 500 reply to a single use, so the retry below gets the
        // service's other reply.
        service().on("POST", "/api/onboarding",
                     Reply::json(QJsonObject{{"error", "The report could not be stored."}}, 500),
                     1);
        QTest::mouseClick(mainButton(), Qt::LeftButton);
        // busy turning false marks the end of the failed save. The sheet, the onboarding flag and
        // the review step must all remain, and the notice shows the store's message.
        QVERIFY(test::waitUntil([&] { return !store().busy(); }));
        QVERIFY(!test::closed(sheet));
        QVERIFY(store().showOnboarding());
        QCOMPARE(editor->step(), 3);
        auto* notice = find<Notice>("report-notice");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), store().message());
        QVERIFY(!store().message().isEmpty());

        QTest::mouseClick(mainButton(), Qt::LeftButton);
        // The second save succeeds: the sheet closes, onboarding ends, the message clears and the
        // store holds the saved report.
        QVERIFY(test::waitUntil([&] { return test::closed(sheet); }));
        QVERIFY(!store().showOnboarding());
        QCOMPARE(store().message(), QString());
        QVERIFY(store().report());
        QCOMPARE(store().report()->answers.value("seasonGoal"),
                 QString("Top ten at the regional finals"));
        // Both attempts reached the service. The body carries only the answers, unchanged from the
        // loaded report.
        const auto saves = service().requests("POST", "/api/onboarding");
        QCOMPARE(saves.size(), 2);
        QCOMPARE(saves.last().json().keys(), QStringList{"answers"});
        QCOMPARE(saves.last().json().value("answers").toObject(), athleteAnswers());
    }

    void closingDropsTheAnswersAndTheOnboarding() {
        fixture->signIn(test::athlete);
        openEditor();
        QPointer<Sheet> sheet = host->sheet();
        test::type(input("nation"), "ITA");
        // Close discards the typed answer, so nothing is posted and onboarding ends.
        QTest::mouseClick(find<QAbstractButton>("report-close"), Qt::LeftButton);
        QVERIFY(test::closed(sheet));
        QVERIFY(!store().showOnboarding());
        QCOMPARE(service().requests("POST", "/api/onboarding").size(), 0);
    }

    void anAnswerOutsideTheChoicesIsClearedOnLoad() {
        fixture->signIn(test::athlete);
        QJsonObject answers = athleteAnswers();
        // trainingFocus gets a value outside its options, which loading must turn into an empty
        // string while keeping the key.
        answers.insert("trainingFocus", "Building a routine");
        answers.insert("weeklyTraining", "Whenever it snows");
        service().on("GET", "/api/onboarding", Reply::json(reportAnswer("athlete", answers)));
        auto* editor = openEditor();
        QCOMPARE(editor->answers().value("trainingFocus"), QString(""));
        QVERIFY(editor->answers().contains("trainingFocus"));
        // Any other value stays as it was, and holds its page until the user chooses again.
        QCOMPARE(editor->answers().value("weeklyTraining"), QString("Whenever it snows"));
        // On page two, trainingFocus then reads as unanswered, and the kept weeklyTraining value
        // blocks Continue until a listed option is chosen.
        QTest::mouseClick(mainButton(), Qt::LeftButton);
        QCOMPARE(picker("trainingFocus")->currentText(), QString("Choose an answer"));
        QVERIFY(!mainButton()->isEnabled());
        choose(picker("weeklyTraining"), "1–2 sessions a week");
        QVERIFY(mainButton()->isEnabled());
    }

    void aTeamReviewsItsOwnQuestionnaire() {
        fixture->signIn(test::teamLeader);
        // A team reply loads the team questionnaire, whose privacy note and review page differ
        // from an athlete's.
        service().on("GET", "/api/onboarding",
                     Reply::json(reportAnswer("team", {{"nation", "ITA"},
                                                       {"trainingBase", "Valbruna"},
                                                       {"teamSize", "11–30"},
                                                       {"discipline", "Slalom"},
                                                       {"seasonGoal", "Everyone on a podium"}})));
        auto* editor = openEditor();
        QCOMPARE(editor->role(), Role(Role::team));
        QCOMPARE(find<QLabel>("report-privacy")->text(),
                 QString("Only you can read your season report. Save it to keep your answers; "
                         "drafts are not stored. Please avoid health or other sensitive "
                         "information."));
        for (int step = 0; step < 3; ++step)
            QTest::mouseClick(mainButton(), Qt::LeftButton);
        auto* eyebrow = find<Eyebrow>("report-step");
        // source keeps the mixed-case text, while the eyebrow shows it in capitals.
        QCOMPARE(eyebrow->source(), QString("Ski team report · 4 of 4"));
        QCOMPARE(eyebrow->text(), QString("SKI TEAM REPORT · 4 OF 4"));
        // The team review has a coordination row and no support row.
        QVERIFY(find<QWidget>("review-coordination"));
        QVERIFY(!find<QWidget>("review-support"));
    }

    void anUnavailableReportServiceOnlyLetsTheUserContinue() {
        fixture->signIn(test::athlete);
        // A 404 marks the report as unavailable. The editor then hides saving, closing and the
        // privacy note, and offers only the way on to the workspace.
        service().on("GET", "/api/onboarding",
                     Reply::json(QJsonObject{{"error", "Not here"}}, 404));
        openEditor();
        QPointer<Sheet> sheet = host->sheet();
        QVERIFY(store().reportUnavailable());
        QVERIFY(find<Notice>("report-unavailable"));
        QVERIFY(!mainButton()->isVisible());
        QVERIFY(!find<QAbstractButton>("report-close")->isVisible());
        QVERIFY(!find<QWidget>("report-privacy")->isVisible());
        // Continuing closes the sheet and ends onboarding without a save.
        QTest::mouseClick(find<QAbstractButton>("report-continue-to-workspace"), Qt::LeftButton);
        QVERIFY(test::closed(sheet));
        QVERIFY(!store().showOnboarding());
    }

    void theSectionShowsTheGivenAnswers() {
        fixture->signIn(test::athlete);
        // The reply mixes an empty answer, a key the athlete questionnaire lacks and an unknown
        // key. None of these may get a row.
        service().on("GET", "/api/onboarding",
                     Reply::json(reportAnswer("athlete", {{"nation", "ITA"},
                                                          {"trainingBase", ""},
                                                          {"discipline", "Slalom"},
                                                          {"teamSize", "1–10"},
                                                          {"unknown", "hidden"}})));
        host->show(new ReportView(&store()));
        QVERIFY(test::waitUntil([&] { return store().report().has_value(); }));
        QCOMPARE(find<QLabel>("report-privacy")->text(),
                 QString("You and your approved coaches and team leaders can read this report. "
                         "Other athletes cannot."));
        QStringList rows;
        // Rows are found by name prefix, and mid(11) strips "report-row-", which is eleven
        // characters. The expected list follows the order of the widget tree.
        for (auto* row : host->window->findChildren<QWidget*>()) {
            if (row->objectName().startsWith("report-row-"))
                rows.append(row->objectName().mid(11));
        }
        QCOMPARE(rows, (QStringList{"nation", "discipline"}));
        // Edit asks the store to show onboarding again.
        QTest::mouseClick(find<QAbstractButton>("report-edit"), Qt::LeftButton);
        QVERIFY(store().showOnboarding());
    }

    void anEmptyOrMissingReportInvitesTheUser() {
        fixture->signIn(test::coach);
        // The coach reads Italian; this test reads English.
        AppLanguage::selection().setCode("en");
        // Only the first GET returns the emptied coach report. The test expects later loads to
        // leave no report.
        service().on("GET", "/api/onboarding",
                     Reply::json(reportAnswer("coach", {{"nation", ""}, {"seasonGoal", ""}})), 1);
        // A report whose answers are all empty still counts as a report: Edit is offered, but no
        // rows are shown.
        auto* view = host->show(new ReportView(&store()));
        QVERIFY(test::waitUntil([&] { return store().report().has_value(); }));
        QCOMPARE(find<QLabel>("report-privacy")->text(),
                 QString("Only you can read your season report."));
        QVERIFY(find<QAbstractButton>("report-edit"));
        QVERIFY(!host->window->findChild<QWidget*>("report-row-nation"));

        // Without a report: the invitation.
        view->hide();
        view->show();
        QVERIFY(test::waitUntil([&] { return !store().report().has_value(); }));
        // With no report, the view offers report-complete, which starts onboarding.
        QVERIFY(test::waitUntil([&] { return find<LiquidButton>("report-complete") != nullptr; }));
        QTest::mouseClick(find<LiquidButton>("report-complete"), Qt::LeftButton);
        QVERIFY(store().showOnboarding());
    }

    void anUnavailableReportCanBeRetried() {
        fixture->signIn(test::athlete);
        // A single 404 makes the report unavailable. Retry loads again and gets the service's
        // other reply, which leaves no report, so report-complete appears.
        service().on("GET", "/api/onboarding", Reply::json(QJsonObject{}, 404), 1);
        host->show(new ReportView(&store()));
        QVERIFY(test::waitUntil([&] { return store().reportUnavailable(); }));
        QVERIFY(test::waitUntil([&] { return find<LiquidButton>("report-retry") != nullptr; }));
        QVERIFY(find<Notice>("report-unavailable"));
        QTest::mouseClick(find<LiquidButton>("report-retry"), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !store().reportUnavailable(); }));
        QVERIFY(test::waitUntil([&] { return find<LiquidButton>("report-complete") != nullptr; }));
    }

    // The section loads the report whenever it comes on screen and with every refresh (the
    // window refreshes whenever it becomes active): the same report makes nothing anew, a newer
    // one takes its texts in place, and the keyboard stays on "Edit report" throughout.
    void aNewerReportKeepsTheKeyboardOnItsControl() {
        fixture->signIn(test::athlete);
        // Each load sees the answer set last, because the handler reads it on every request.
        ReportAnswer answer;
        answer.set(reportAnswer("athlete", {{"nation", "ITA"}, {"discipline", "Slalom"}}));
        service().onRequest("GET", "/api/onboarding", answer.handler());
        host->show(new ReportView(&store()));
        // The corner button is where keyboard focus starts, outside the report section.
        QPushButton* corner = test::addCorner(host->window.get());
        QVERIFY(test::waitUntil([&] { return find<LiquidButton>("report-edit") != nullptr; }));
        QPointer<LiquidButton> edit = find<LiquidButton>("report-edit");
        QPointer<QWidget> rows = find<QWidget>("report-rows");
        QPointer<QLabel> nation =
            find<QWidget>("report-row-nation")->findChild<QLabel*>("report-answer");
        // Focus reaches Edit by keyboard, and every later check requires it to stay there.
        QVERIFY(test::tabTo(corner, edit, 10));
        const auto loads = [&] {
            return service().requests("GET", "/api/onboarding").size();
        };

        // The same report with a newer workspace.
        store().setSelection("My report");
        const auto before = loads();
        test::await(store().refresh());
        // One refresh makes exactly one report load. With the report unchanged, the button and the
        // rows must stay the same live widgets.
        QCOMPARE(loads(), before + 1);
        QVERIFY(edit && test::isLive(edit) && rows && test::isLive(rows));
        QCOMPARE(QApplication::focusWidget(), edit.data());

        // A changed answer is taken in place.
        answer.set(reportAnswer("athlete", {{"nation", "AUT"}, {"discipline", "Slalom"}}));
        test::await(store().loadReport());
        QVERIFY(nation && test::isLive(nation));
        QCOMPARE(nation->text(), QString("AUT"));
        QCOMPARE(QApplication::focusWidget(), edit.data());

        // Another question answered: the rows are made anew, the button stays.
        answer.set(reportAnswer(
            "athlete", {{"nation", "AUT"}, {"discipline", "Slalom"}, {"seasonGoal", "Top ten"}}));
        test::await(store().loadReport());
        QVERIFY(find<QWidget>("report-row-seasonGoal"));
        QVERIFY(edit && test::isLive(edit));
        QCOMPARE(QApplication::focusWidget(), edit.data());

        // Another language: the texts in place.
        AppLanguage::selection().setCode("de");
        QVERIFY(edit && test::isLive(edit));
        QCOMPARE(edit->label(), L("Edit report"));
        QVERIFY(edit->label() != QString("Edit report"));
        QCOMPARE(QApplication::focusWidget(), edit.data());

        // Space on the focused Edit asks for onboarding.
        QTest::keyClick(edit, Qt::Key_Space);
        QVERIFY(store().showOnboarding());
    }

    // "Retry report" pressed with the keyboard: once the report comes, the keyboard is on what
    // the section offers now, not on a control elsewhere in the window.
    void aRetryByKeyboardLandsOnTheReport_data() {
        // written chooses whether the retried load returns a report; lands names the control that
        // should then hold focus.
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("lands");
        QTest::newRow("a written report") << true << "report-edit";
        QTest::newRow("no report yet") << false << "report-complete";
    }
    void aRetryByKeyboardLandsOnTheReport() {
        QFETCH(bool, written);
        QFETCH(QString, lands);
        fixture->signIn(test::athlete);
        // The first GET fails. When written is set, the later GETs return the full athlete report.
        service().on("GET", "/api/onboarding", Reply::json(QJsonObject{}, 404), 1);
        if (written)
            service().on("GET", "/api/onboarding",
                         Reply::json(reportAnswer("athlete", athleteAnswers())));
        host->show(new ReportView(&store()));
        QPushButton* corner = test::addCorner(host->window.get());
        QVERIFY(test::waitUntil([&] { return find<LiquidButton>("report-retry") != nullptr; }));
        auto* retry = find<LiquidButton>("report-retry");
        // Focus reaches Retry by Tab from the corner, so pressing it is a keyboard activation.
        QVERIFY(test::tabTo(corner, retry, 10));

        QTest::keyClick(retry, Qt::Key_Space);
        // Retry gives way to the loaded content, so focus must land on report-edit or
        // report-complete within the same view.
        QVERIFY(test::waitUntil([&] { return !store().reportUnavailable(); }));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), lands);
        // Comparing pointers as well rules out an old widget that merely shares the name.
        QCOMPARE(focused, find<QWidget>(lands));
        // Given back as the keyboard had it: the focus ring shows.
        QVERIFY(host->window->testAttribute(Qt::WA_KeyboardFocusChange));
        // One more Tab reaches the corner button, so focus was handed over in the section's tab
        // order.
        QTest::keyClick(focused, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), corner);
    }

    void theQuestionnaireIsTranslated() {
        QStringList missing;
        const auto& catalog = AppLanguage::catalog();
        // Collects every text missing in Italian, German or French, so a single failure lists them
        // all.
        const auto check = [&](const QString& text) {
            // Texts without a letter ("1–5", "21+") read the same in every language.
            if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
                return;
            for (const char* language : {"it", "de", "fr"}) {
                // catalogKey finds the catalog entry for a text, which holds one translation per
                // language code; an empty translation counts as missing.
                if (catalog.value(catalogKey(text)).value(language).isEmpty())
                    missing.append(text + " (" + language + ")");
            }
        };
        // Every role's title, question labels and options go through the check.
        for (const Role role : Role::allCases()) {
            check(role.title());
            for (const auto& page : questions(role)) {
                for (const auto& question : page) {
                    check(question.label);
                    for (const auto& option : question.options)
                        check(option);
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(ReportScreensTest)
#include "tst_reportscreens.moc"
