/*
 * Exercises the team note editor and the team settings editor, mostly as sheets over a shown
 * window, against a store whose service records each request and can be told to answer with errors
 * or to hold a reply. Each test signs in as the coach through StoreFixture and builds or presents
 * an editor. Presented editors are found again through the sheet currently over the window. The
 * tests drive fields by keys, mouse, setText or the accessibility interface. They then check the
 * POST bodies sent to the workspace endpoint, the store's message, the editor's notice and whether
 * the sheet stayed open. Data-driven tests check both editors' validity rules on editors built
 * without a window, and the team name trimming helper on its own.
 */
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "SheetKeyboard.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/Field.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "state/AppLanguage.h"
#include "team/TeamNoteEditor.h"
#include "team/TeamSettingsEditor.h"
#include "team/model/TeamRules.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QtTest>

#include <atomic>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// A real top-level widget, shown and exposed before any sheet is presented over it, so focus and
// visibility checks run on a live window. QVERIFY here returns only from the constructor; a
// failure is still recorded for the running test.
struct Window {
    QWidget widget;
    Window() {
        widget.resize(1000, 800);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }
};

// Returns the first editor of the requested type inside the sheet currently over the window.
// Returns null when no sheet is open, which is how the tests detect that a save or cancel closed
// the sheet.
template <class Editor> Editor* editorOn(QWidget& window) {
    Sheet* sheet = Sheet::current(&window);
    return sheet ? sheet->findChild<Editor*>() : nullptr;
}

// Looks a button up by object name. The result is null when no button has that name, and callers
// pass it straight on to clicks and checks.
QAbstractButton* button(QWidget* root, const QString& name) {
    return root->findChild<QAbstractButton*>(name);
}

// Replaces a line edit's text the way a user would: select all, delete, then key clicks. This
// makes the edit emit textEdited for each key, which setText does not do. QVERIFY2 names the
// missing input in the failure message.
void type(QWidget* root, const QString& input, const QString& text) {
    auto* edit = root->findChild<QLineEdit*>(input);
    QVERIFY2(edit, qPrintable(input));
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
}

// Finds a session plan by id. qFatal never returns, so a fixture lacking the plan aborts the whole
// run instead of reaching the end of the function without a value.
Plan planNamed(const Workspace& workspace, const QString& id) {
    for (const auto& plan : workspace.sessions) {
        if (plan.id == id)
            return plan;
    }
    qFatal("no plan %s", qPrintable(id));
}

// Finds a member profile by user id, aborting the run through qFatal when the fixture has no such
// member.
Profile memberNamed(const Workspace& workspace, const QString& id) {
    for (const auto& member : workspace.members) {
        if (member.user_id == id)
            return member;
    }
    qFatal("no member %s", qPrintable(id));
}

// Collects the JSON bodies of the POSTs to /api/workspace, as the fixture's service lists them.
// Tests call this again after each step, so its size counts sends so far.
QList<QJsonObject> posted(test::StoreFixture& fixture) {
    QList<QJsonObject> bodies;
    for (const auto& request : fixture.service.requests("POST", "/api/workspace"))
        bodies.append(request.json());
    return bodies;
}

// True only when the editor holds a Notice that is visible relative to the editor and whose text
// equals the given string exactly. Using isVisibleTo makes the check independent of whether the
// window itself is shown.
bool noticeShows(QWidget* editor, const QString& text) {
    auto* notice = editor->findChild<Notice*>();
    return notice && notice->isVisibleTo(editor) && notice->text() == text;
}

} // namespace

class TeamEditorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs this before each test function and each data row, so a test that switched to German
    // cannot leave the next one in German.
    void init() { AppLanguage::selection().setCode(u"en"_s); }

    // The other author's note is prepended, so a lookup that matched only athlete and session
    // would hit it first. The editor must still prefill the signed-in coach's own note, and a body
    // of one space must be sent as is, not trimmed to empty.
    void notePrefillsOwnNoteAndSavesUntrimmed() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        Workspace workspace = *fixture.store->workspace();
        // Another coach's note on the same athlete and session is never loaded.
        auto notes = workspace.notes.value_or(QList<TeamNote>{});
        notes.prepend({u"u-other"_s, u"u-giulia"_s, u"plan-gs-1"_s, u"Not mine"_s, QString()});
        workspace.notes = notes;
        TeamNoteEditor::present(&window.widget, fixture.store.get(), workspace,
                                memberNamed(workspace, u"u-giulia"_s),
                                planNamed(workspace, u"plan-gs-1"_s));
        auto* editor = editorOn<TeamNoteEditor>(window.widget);
        QVERIFY(editor);
        // The expected text is the coach's note on this athlete and session in the fixture data.
        QCOMPARE(editor->body(),
                 u"Keep the hands forward through the transition; film runs 3 and 5."_s);
        QCOMPARE(editor->video(), QString());

        auto* body = editor->findChild<QPlainTextEdit*>(u"note-body-input"_s);
        // Select all, then one typed space, replaces the whole prefilled note with a single space.
        body->selectAll();
        QTest::keyClicks(body, u" "_s);
        type(editor, u"note-video"_s, u"https://video.example/run-3"_s);
        QTest::mouseClick(button(editor, u"note-save"_s), Qt::LeftButton);
        // The sheet closing is the sign that the store accepted the save.
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        const QJsonObject expected{{"action", "note"},
                                   {"athleteId", "u-giulia"},
                                   {"sessionId", "plan-gs-1"},
                                   {"body", " "},
                                   {"videoUrl", "https://video.example/run-3"}};
        // Exactly one POST, carrying exactly these five keys.
        QCOMPARE(posted(fixture), QList<QJsonObject>({expected}));
        // The published workspace holds the replaced note, once.
        int mine = 0;
        // Counts the notes matching author u-marco, this athlete and this session. The test takes
        // u-marco to be the coach signed in above. A count of 1 shows the save replaced the note
        // instead of adding a second one.
        for (const auto& note : fixture.store->workspace()->notes.value_or(QList<TeamNote>{})) {
            if (note.author_id == u"u-marco"_s && note.session_id == u"plan-gs-1"_s &&
                note.athlete_id == u"u-giulia"_s) {
                ++mine;
                QCOMPARE(note.body, u" "_s);
            }
        }
        QCOMPARE(mine, 1);
    }

    // The note goes out as it is shown and was typed: a no-break space and a line separator stay
    // what they are, in a note typed anew and in the coach's own note opened again, also when a
    // newer workspace arrives while the sheet is open.
    void noteIsSentAsShown() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        Workspace workspace = *fixture.store->workspace();
        const Profile giulia = memberNamed(workspace, u"u-giulia"_s);
        const Plan plan = planNamed(workspace, u"plan-gs-1"_s);
        TeamNoteEditor::present(&window.widget, fixture.store.get(), workspace, giulia, plan);
        auto* editor = editorOn<TeamNoteEditor>(window.widget);
        auto* body = editor->findChild<QPlainTextEdit*>(u"note-body-input"_s);
        // Ctrl+A selects the prefilled note, so the typing below replaces it.
        QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
        // The no-break spaces and the U+2028 line separator all stay inside one paragraph of the
        // document.
        test::typeInto(body, u"Hands\u00a0forward\u2028film run\u00a03"_s);
        // Return starts a new block. Per the checks below, body() reports that block break as a
        // plain newline.
        QTest::keyClick(body, Qt::Key_Return);
        test::typeInto(body, u"Edges"_s);
        const QString typed = u"Hands\u00a0forward\u2028film run\u00a03\nEdges"_s;
        // What the box holds: the same characters, its two paragraphs apart.
        QCOMPARE(body->document()->toRawText(),
                 u"Hands\u00a0forward\u2028film run\u00a03\u2029Edges"_s);
        // body() turns the document's block separator into a newline and leaves U+00A0 and U+2028
        // untouched.
        QCOMPARE(editor->body(), typed);
        // A refresh of the workspace lands while the sheet is open; the text stays as typed.
        test::await(fixture.store->refresh());
        QCOMPARE(editor->body(), typed);
        QTest::mouseClick(button(editor, u"note-save"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        // posted() reads the recorded requests afresh, so its size is the number of sends so far.
        QCOMPARE(posted(fixture).size(), 1);
        QCOMPARE(posted(fixture).last().value("body").toString(), typed);

        // Opened again, the saved note shows those characters, and goes out unchanged when only
        // the link is edited.
        workspace = *fixture.store->workspace();
        TeamNoteEditor::present(&window.widget, fixture.store.get(), workspace, giulia, plan);
        editor = editorOn<TeamNoteEditor>(window.widget);
        body = editor->findChild<QPlainTextEdit*>(u"note-body-input"_s);
        // The saved characters are loaded back unchanged, not replaced by plain spaces or line
        // breaks.
        QVERIFY(body->document()->toRawText().contains(u"\u00a0forward\u2028"_s));
        QCOMPARE(editor->body(), typed);
        type(editor, u"note-video"_s, u"https://video.example/run-3"_s);
        QTest::mouseClick(button(editor, u"note-save"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        // Two POSTs in all; the second carries the unchanged body next to the new link.
        QCOMPARE(posted(fixture).size(), 2);
        QCOMPARE(posted(fixture).last().value("body").toString(), typed);
        QCOMPARE(posted(fixture).last().value("videoUrl").toString(),
                 u"https://video.example/run-3"_s);
    }

    // A note written elsewhere goes back byte for byte when only its link is edited, whatever
    // ends its lines.
    void untouchedNoteGoesBackAsItCame_data() {
        QTest::addColumn<QString>("written");
        // Worked example for the block count check: this row has two CRs and no paragraph
        // separator, so 2 + 0 + 1 = 3 blocks, the last one empty.
        QTest::newRow("CR LF") << u"Hands forward\r\nFilm runs 3 and 5\r\n"_s;
        // One CR gives 1 + 0 + 1 = 2 blocks.
        QTest::newRow("CR") << u"Hands forward\rFilm runs 3 and 5"_s;
        // One U+2029 gives 0 + 1 + 1 = 2 blocks.
        QTest::newRow("paragraph separator") << u"Hands forward\u2029Film runs 3 and 5"_s;
    }
    void untouchedNoteGoesBackAsItCame() {
        QFETCH(QString, written);
        // With typing off, the link is the only edit, and the body must go back byte for byte.
        sendsTheNote(written, false);
    }

    // Typed into, the note keeps the line ends it came with, and a line typed ends as its
    // first line does.
    void aNoteTypedIntoKeepsItsLineEnds_data() { untouchedNoteGoesBackAsItCame_data(); }
    void aNoteTypedIntoKeepsItsLineEnds() {
        QFETCH(QString, written);
        // With typing on, a line is typed at the start, and the body must keep the note's own line
        // ends.
        sendsTheNote(written, true);
    }

private:
    // Opens the editor on the coach's note, made `written`, types a line at its start when
    // `typing`, and saves with a video link: the body sent is the note as it came, and the
    // typed line before it.
    void sendsTheNote(const QString& written, bool typing) {
        // Each data row gets a fresh fixture and window, so the count of posted bodies starts at
        // zero.
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        Window window;
        Workspace workspace = *fixture.store->workspace();
        auto notes = workspace.notes.value_or(QList<TeamNote>{});
        // Rewrites only the signed-in coach's note on this athlete and session. QVERIFY(mine)
        // fails the row if the fixture has no such note, since otherwise the row would check
        // nothing.
        bool mine = false;
        for (auto& note : notes) {
            if (note.author_id == workspace.userId && note.athlete_id == u"u-giulia"_s &&
                note.session_id == u"plan-gs-1"_s) {
                note.body = written;
                mine = true;
            }
        }
        QVERIFY(mine);
        workspace.notes = notes;
        TeamNoteEditor::present(&window.widget, fixture.store.get(), workspace,
                                memberNamed(workspace, u"u-giulia"_s),
                                planNamed(workspace, u"plan-gs-1"_s));
        auto* editor = editorOn<TeamNoteEditor>(window.widget);
        auto* body = editor->findChild<QPlainTextEdit*>(u"note-body-input"_s);
        // The document must split at each CR and each paragraph separator; a CR LF counts once,
        // through its CR.
        QCOMPARE(body->document()->blockCount(),
                 int(written.count(u'\r') + written.count(QChar::ParagraphSeparator)) + 1);
        QString sent = written;
        if (typing) {
            body->setFocus(Qt::OtherFocusReason);
            // Ctrl+Home moves the cursor to the start of the document, so the typed line lands
            // before the note.
            QTest::keyClick(body, Qt::Key_Home, Qt::ControlModifier);
            test::typeInto(body, u"Warm up"_s);
            QTest::keyClick(body, Qt::Key_Return);
            // The expected line end follows the note's own line ends. CR LF must be tested before
            // a lone CR, because CR LF contains one. Example: for the CR LF row, sent is "Warm
            // up\r\nHands forward\r\nFilm runs 3 and 5\r\n".
            const QString style = written.contains(u"\r\n"_s) ? u"\r\n"_s
                                  : written.contains(u'\r')   ? u"\r"_s
                                                              : QString(QChar::ParagraphSeparator);
            sent = u"Warm up"_s + style + written;
        }
        // The link is edited in both modes, so in untouched mode it is the only change.
        type(editor, u"note-video"_s, u"https://video.example/run-3"_s);
        QTest::mouseClick(button(editor, u"note-save"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        QCOMPARE(posted(fixture).size(), 1);
        QCOMPARE(posted(fixture).last().value("body").toString(), sent);
        QCOMPARE(posted(fixture).last().value("videoUrl").toString(),
                 u"https://video.example/run-3"_s);
    }

private Q_SLOTS:

    void noteLimitsAndVideoRules_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("video");
        QTest::addColumn<bool>("valid");
        // An empty body with no link is valid; an empty link is allowed in every body row.
        QTest::newRow("empty") << 0 << QString() << true;
        // The body limit counts characters, not code units. 4000 repeats of "e" plus a combining
        // accent are 8000 code units and still valid, while 4001 repeats are not.
        QTest::newRow("4000") << 4000 << QString() << true;
        QTest::newRow("4001") << 4001 << QString() << false;
        QTest::newRow("https") << 10 << u"https://v.example/a"_s << true;
        // Only a lowercase https scheme passes. The link must also carry no user part and must
        // have a host, as the rows below show.
        QTest::newRow("http") << 10 << u"http://v.example/a"_s << false;
        QTest::newRow("capital scheme") << 10 << u"HTTPS://v.example/a"_s << false;
        QTest::newRow("user") << 10 << u"https://me@v.example/a"_s << false;
        QTest::newRow("no host") << 10 << u"https:///a"_s << false;
    }
    void noteLimitsAndVideoRules() {
        QFETCH(int, length);
        QFETCH(QString, video);
        QFETCH(bool, valid);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        const Workspace& workspace = *fixture.store->workspace();
        // The editor is built without a window or sheet. valid() and the Save button's state must
        // still follow the fields.
        TeamNoteEditor editor(fixture.store.get(), workspace, memberNamed(workspace, u"u-elena"_s),
                              planNamed(workspace, u"plan-gs-1"_s));
        // "é" as a letter and a combining accent: one character of two code units.
        editor.findChild<QPlainTextEdit*>(u"note-body-input"_s)
            ->setPlainText(QString(u"e\u0301"_s).repeated(length));
        editor.findChild<QLineEdit*>(u"note-video"_s)->setText(video);
        QCOMPARE(editor.valid(), valid);
        QCOMPARE(button(&editor, u"note-save"_s)->isEnabled(), valid);
        bool warned = false;
        // Finds the warning by its English text. It uses isHidden rather than isVisible because
        // the editor is never shown here, and isVisible would be false for every label.
        for (auto* label : editor.findChildren<QLabel*>()) {
            if (label->text() ==
                u"Use an HTTPS video link and keep the note within 4,000 characters."_s)
                warned = !label->isHidden();
        }
        QCOMPARE(warned, !valid);
    }

    void noteFailureKeepsTheSheetOpen() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        const Workspace workspace = *fixture.store->workspace();
        // The next POST only (count 1) is answered with a 400 and this error. Later requests get
        // the service's normal handling.
        fixture.service.on(
            "POST", "/api/workspace",
            test::Reply::json(QJsonObject{{"error", "Notes are closed for this session."}}, 400),
            1);
        TeamNoteEditor::present(&window.widget, fixture.store.get(), workspace,
                                memberNamed(workspace, u"u-elena"_s),
                                planNamed(workspace, u"plan-gs-1"_s));
        auto* editor = editorOn<TeamNoteEditor>(window.widget);
        editor->findChild<QPlainTextEdit*>(u"note-body-input"_s)->setPlainText(u"Edges"_s);
        QTest::mouseClick(button(editor, u"note-save"_s), Qt::LeftButton);
        // The store's message turning non-empty shows that the refusal reached the store.
        QVERIFY(test::waitUntil([&] { return !fixture.store->message().isEmpty(); }));
        // Save is enabled again once the failed request has finished.
        QVERIFY(test::waitUntil([&] { return button(editor, u"note-save"_s)->isEnabled(); }));
        // The same editor is still open; the sheet was neither closed nor rebuilt.
        QCOMPARE(editorOn<TeamNoteEditor>(window.widget), editor);
        // The notice repeats whatever message the store set, so the check does not hard-code the
        // store's wording.
        QVERIFY(noticeShows(editor, fixture.store->message()));
        QCOMPARE(editor->body(), u"Edges"_s);
    }

    // Save by keys waits while the store works, and the whole sheet with it: Tab finds no field to
    // type into, and neither "Cancel" nor Escape closes the sheet while the change goes on. The
    // refused save leaves the keyboard on Save with the note as typed, and Space sends it again.
    // A save the service took closes the sheet, also when the workspace could not be reloaded
    // after it, and goes once.
    void aSaveByKeysWaitsAndComesBackToSave() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        // Activates the window, since the focus checks below read QApplication::focusWidget, which
        // follows the active window.
        test::activate(&window.widget);
        const Workspace workspace = *fixture.store->workspace();
        // Counts POSTs that reach the handler. The first gets a 500 with this error, and each
        // later one is handled by the demo service as usual.
        std::atomic<int> writes = 0;
        // The reply is held until release(), so the store stays busy while the waiting sheet is
        // checked.
        test::HeldReply held(
            [&](const test::RecordedRequest& request) -> std::optional<test::Reply> {
                if (writes++ == 0)
                    return test::Reply::json(
                        QJsonObject{{"error", "The service could not save the note."}}, 500);
                return fixture.demo.handle(request);
            },
            1);
        fixture.service.onRequest("POST", "/api/workspace", held.handler());
        TeamNoteEditor::present(&window.widget, fixture.store.get(), workspace,
                                memberNamed(workspace, u"u-elena"_s),
                                planNamed(workspace, u"plan-gs-1"_s));
        auto* editor = editorOn<TeamNoteEditor>(window.widget);
        auto* body = editor->findChild<QPlainTextEdit*>(u"note-body-input"_s);
        body->setFocus(Qt::TabFocusReason);
        body->selectAll();
        QTest::keyClicks(body, u"Edges"_s);
        auto* save = button(editor, u"note-save"_s);
        save->setFocus(Qt::TabFocusReason);
        // Space on the focused button triggers it like a click, which is the keyboard path under
        // test.
        QTest::keyClick(save, Qt::Key_Space);
        QVERIFY(held.arrived());
        QVERIFY(fixture.store->busy());
        test::checkSheetWaits(Sheet::current(&window.widget));
        // checkSheetWaits records failures through QTest; the test stops here instead of going on
        // from an unknown state.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(editorOn<TeamNoteEditor>(window.widget), editor);
        QCOMPARE(editor->body(), u"Edges"_s);
        // Lets the held 500 through.
        held.release();
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        // Processes pending events so the focus change after the failure has settled before focus
        // is read.
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), save);
        QVERIFY(noticeShows(editor, u"The service could not save the note."_s));
        QCOMPARE(editor->body(), u"Edges"_s);
        // Only the refused POST has gone so far.
        QCOMPARE(posted(fixture).size(), 1);

        // The retry goes; the service takes it, the reload after it fails.
        fixture.service.on("GET", "/api/workspace?history=1",
                           test::Reply::json(QJsonObject{{"error", "Down for a moment."}}, 503), 1);
        // The focus is still on Save, so Space retries. writes is now past zero, so the demo
        // service takes this POST.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        QCOMPARE(posted(fixture).size(), 2);
        // The store's message joins the saved-but-not-refreshed text with the reload's error.
        QCOMPARE(fixture.store->message(),
                 u"The change was saved, but the workspace could not be refreshed yet: refresh it "
                 u"to see the change. Down for a moment."_s);
        // After pending events run, the count is still two, so the retry went once.
        test::flushEvents();
        QCOMPARE(posted(fixture).size(), 2);
    }

    void settingsPrefillOrderAndPayload() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        Team team = *fixture.store->workspace()->team;
        // Stored out of order, with a period of another name and a second "Winter".
        auto periods = *team.periods;
        periods.append({u"Spring"_s, u"2027-04-16"_s, u"2027-06-30"_s, u"Dryland"_s});
        periods.append({u"Winter"_s, u"2027-11-16"_s, u"2028-04-15"_s, u"Later"_s});
        team.periods = periods;
        TeamSettingsEditor::present(&window.widget, fixture.store.get(), team);
        auto* editor = editorOn<TeamSettingsEditor>(window.widget);
        QVERIFY(editor);
        const auto shown = editor->periods();
        // Exactly three periods are shown, in the fixed order Winter, Summer, Autumn. Spring is
        // dropped, and the Winter shown is the fixture's 2026 one, not the appended 2027 one.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0], (TeamPeriod{u"Winter"_s, u"2026-11-16"_s, u"2027-04-15"_s,
                                       u"Races and tapering"_s}));
        QCOMPARE(shown[1].name, u"Summer"_s);
        QCOMPARE(shown[2].start, u"2026-09-01"_s);
        // The prefilled values are valid, so Save starts enabled.
        QVERIFY(button(editor, u"settings-save"_s)->isEnabled());

        // Leading space, tab and trailing no-break space are trimmed from the name in the payload.
        type(editor, u"settings-name"_s, u" \tSci Club Valbruna Nord\u00a0"_s);
        // The location goes out with its spaces; only the name is trimmed.
        type(editor, u"settings-location"_s, u" Valbruna "_s);
        type(editor, u"autumn-criteria"_s, u"Gates"_s);
        QTest::mouseClick(button(editor, u"settings-save"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        // The payload lists the three shown periods in display order, with only Autumn's criteria
        // changed, and leaves out the extra stored ones.
        const QJsonObject expected{
            {"action", "settings"},
            {"name", "Sci Club Valbruna Nord"},
            {"location", " Valbruna "},
            {"periods", QJsonArray{QJsonObject{{"name", "Winter"},
                                               {"start", "2026-11-16"},
                                               {"end", "2027-04-15"},
                                               {"criteria", "Races and tapering"}},
                                   QJsonObject{{"name", "Summer"},
                                               {"start", "2026-07-01"},
                                               {"end", "2026-08-31"},
                                               {"criteria", "Glacier volume and technique"}},
                                   QJsonObject{{"name", "Autumn"},
                                               {"start", "2026-09-01"},
                                               {"end", "2026-11-15"},
                                               {"criteria", "Gates"}}}}};
        QCOMPARE(posted(fixture), QList<QJsonObject>({expected}));
        // The store's workspace carries the saved name once the sheet has closed.
        QCOMPARE(fixture.store->workspace()->team->name, u"Sci Club Valbruna Nord"_s);
    }

    void settingsValidation_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("periodsMessage");
        // A name of only spaces is blank and invalid. Names run to 80 characters and so do
        // locations, so 81 fails both.
        QTest::newRow("blank name") << u"settings-name"_s << u"   "_s << false << false;
        QTest::newRow("name 80") << u"settings-name"_s << QString(80, u'n') << true << false;
        QTest::newRow("name 81") << u"settings-name"_s << QString(81, u'n') << false << false;
        QTest::newRow("location 81")
            << u"settings-location"_s << QString(81, u'l') << false << false;
        // Dates must be zero-padded YYYY-MM-DD. Only the date rows raise the periods warning.
        QTest::newRow("short date") << u"winter-start"_s << u"2026-1-5"_s << false << true;
        // February 30 has the right shape but is not a real day.
        QTest::newRow("no such day") << u"summer-end"_s << u"2026-02-30"_s << false << true;
        // Autumn starts on 2026-09-01 in the fixture, so an August end comes before its start.
        QTest::newRow("end before start") << u"autumn-end"_s << u"2026-08-01"_s << false << true;
        // Summer would end after Autumn starts on 2026-09-01, so the two periods overlap.
        QTest::newRow("overlap") << u"summer-end"_s << u"2026-09-05"_s << false << true;
    }
    void settingsValidation() {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, periodsMessage);
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        TeamSettingsEditor editor(fixture.store.get(), *fixture.store->workspace()->team);
        // setText emits no textEdited, so this shows that validation follows text set from code
        // too.
        editor.findChild<QLineEdit*>(input)->setText(text);
        QCOMPARE(editor.valid(), valid);
        QCOMPARE(button(&editor, u"settings-save"_s)->isEnabled(), valid);
        bool shown = false;
        // isHidden for the same reason as in the note test: the editor is never shown.
        for (auto* label : editor.findChildren<QLabel*>()) {
            if (label->text() == u"Training periods must have valid, non-overlapping dates."_s)
                shown = !label->isHidden();
        }
        QCOMPARE(shown, periodsMessage);
    }

    void settingsWithoutPeriodsStartEmpty() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        Team team = *fixture.store->workspace()->team;
        // With no stored periods, the editor still shows the three named rows with empty dates and
        // criteria. Empty dates make the form invalid.
        team.periods.reset();
        TeamSettingsEditor editor(fixture.store.get(), team);
        const auto periods = editor.periods();
        QCOMPARE(periods, (QList<TeamPeriod>{{u"Winter"_s, {}, {}, {}},
                                             {u"Summer"_s, {}, {}, {}},
                                             {u"Autumn"_s, {}, {}, {}}}));
        QVERIFY(!editor.valid());
    }

    // Both editors follow a language switch while open, and their fields take text however it
    // was set, also through the accessibility interface.
    void editorsFollowTheLanguageAndTakeTextAnyWay() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        Window window;
        const Workspace workspace = *fixture.store->workspace();
        TeamSettingsEditor::present(&window.widget, fixture.store.get(), *workspace.team);
        auto* settings = editorOn<TeamSettingsEditor>(window.widget);
        // The language and the window's locale both change while the sheet is open. The titles,
        // names and buttons below must follow without reopening.
        AppLanguage::selection().setCode(u"de"_s);
        window.widget.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(settings->findChild<QLabel*>(u"form-sheet-title"_s)->text(),
                 u"Teameinstellungen"_s);
        QCOMPARE(Sheet::current(&window.widget)->accessibleName(), u"Teameinstellungen"_s);
        QCOMPARE(settings->findChild<QLineEdit*>(u"settings-location"_s)->accessibleName(),
                 u"Heimatort"_s);
        // Every period has its dates: each reads with its period.
        QCOMPARE(settings->findChild<QLineEdit*>(u"winter-start"_s)->accessibleName(),
                 u"Startdatum (JJJJ-MM-TT) · Winter"_s);
        QCOMPARE(settings->findChild<QLineEdit*>(u"summer-end"_s)->accessibleName(),
                 u"Enddatum (JJJJ-MM-TT) · Sommer"_s);
        QCOMPARE(button(settings, u"settings-save"_s)->accessibleName(), u"Änderungen speichern"_s);
        QCOMPARE(button(settings, u"settings-cancel"_s)->accessibleName(), u"Abbrechen"_s);
        auto* name = settings->findChild<QLineEdit*>(u"settings-name"_s);
        // Sets the name through the accessibility interface, as assistive tools do. A blank name
        // disables Save just as typing it would.
        QAccessible::queryAccessibleInterface(name)->setText(QAccessible::Value, u"   "_s);
        QVERIFY(!button(settings, u"settings-save"_s)->isEnabled());
        QAccessible::queryAccessibleInterface(name)->setText(QAccessible::Value, u"Valbruna"_s);
        // name() reads the value set through accessibility, and Save comes back on.
        QCOMPARE(settings->name(), u"Valbruna"_s);
        QVERIFY(button(settings, u"settings-save"_s)->isEnabled());
        // Cancel closes the settings sheet, so the note editor can be presented next.
        QTest::mouseClick(button(settings, u"settings-cancel"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));

        TeamNoteEditor::present(&window.widget, fixture.store.get(), workspace,
                                memberNamed(workspace, u"u-giulia"_s),
                                planNamed(workspace, u"plan-gs-1"_s));
        auto* note = editorOn<TeamNoteEditor>(window.widget);
        auto* body = note->findChild<QPlainTextEdit*>(u"note-body-input"_s);
        QCOMPARE(body->accessibleName(), u"Notiz"_s);
        QCOMPARE(note->findChild<QLabel*>(u"form-sheet-title"_s)->text(),
                 u"Trainernotiz schreiben"_s);
        auto* face = QAccessible::queryAccessibleInterface(body);
        // Replaces the whole body through the editable-text interface with one character over
        // noteLimit. This must make the note invalid and disable Save.
        face->editableTextInterface()->replaceText(0, int(body->toPlainText().size()),
                                                   QString(TeamNoteEditor::noteLimit + 1, u'x'));
        QVERIFY(!note->valid());
        QVERIFY(!button(note, u"note-save"_s)->isEnabled());
        face->editableTextInterface()->replaceText(0, int(body->toPlainText().size()), u"Edges"_s);
        QCOMPARE(note->body(), u"Edges"_s);
        QVERIFY(button(note, u"note-save"_s)->isEnabled());

        // Switching back to English renames the open editor's body and buttons.
        AppLanguage::selection().setCode(u"en"_s);
        window.widget.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(body->accessibleName(), u"Note"_s);
        QCOMPARE(button(note, u"note-save"_s)->accessibleName(), u"Save changes"_s);
    }

    void settingsRefusedByTheServiceStayOpen() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        // The next POST only is refused with a 400 and this error.
        fixture.service.on(
            "POST", "/api/workspace",
            test::Reply::json(QJsonObject{{"error", "The team settings are not valid."}}, 400), 1);
        TeamSettingsEditor::present(&window.widget, fixture.store.get(),
                                    *fixture.store->workspace()->team);
        auto* editor = editorOn<TeamSettingsEditor>(window.widget);
        type(editor, u"settings-location"_s, u"Tarvisio"_s);
        QTest::mouseClick(button(editor, u"settings-save"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !fixture.store->message().isEmpty(); }));
        QVERIFY(test::waitUntil([&] { return button(editor, u"settings-save"_s)->isEnabled(); }));
        QCOMPARE(editorOn<TeamSettingsEditor>(window.widget), editor);
        QVERIFY(noticeShows(editor, fixture.store->message()));
        // The typed location survives the refusal.
        QCOMPARE(editor->location(), u"Tarvisio"_s);
    }

    // A save the store will not take (nobody is signed in any more) sends nothing: the sheet
    // stays open with the values as typed and says so, in the language chosen afterwards too.
    void settingsNotTakenByTheStoreSayWhy() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        TeamSettingsEditor::present(&window.widget, fixture.store.get(),
                                    *fixture.store->workspace()->team);
        auto* editor = editorOn<TeamSettingsEditor>(window.widget);
        type(editor, u"settings-location"_s, u"Tarvisio"_s);
        // After this the store will not take a save, and it sets a message that the open sheet's
        // notice follows.
        fixture.store->forget();
        // The notice follows the store's status line while the sheet is open.
        QVERIFY(!fixture.store->message().isEmpty());
        QVERIFY(noticeShows(editor, L(fixture.store->message())));
        // Clears the message, so the notice seen after the click comes from the refused save and
        // not from forget().
        fixture.store->setMessage(QString());
        QTest::mouseClick(button(editor, u"settings-save"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil(
            [&] { return noticeShows(editor, u"The change was not sent. Please try again."_s); }));
        QCOMPARE(editorOn<TeamSettingsEditor>(window.widget), editor);
        QCOMPARE(editor->location(), u"Tarvisio"_s);
        // Nothing was sent to the service.
        QVERIFY(posted(fixture).isEmpty());
        AppLanguage::selection().setCode(u"de"_s);
        QVERIFY(noticeShows(editor, L(u"The change was not sent. Please try again."_s)));
        QVERIFY(L(u"The change was not sent. Please try again."_s) !=
                u"The change was not sent. Please try again."_s);
        // Restores English at the end of the test.
        AppLanguage::selection().setCode(u"en"_s);
    }

    void trimmedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trimmed");
        // Ordinary spaces, tab and the em space U+2003 are trimmed at both ends.
        QTest::newRow("blanks") << u" \t Valbruna \u2003"_s << u"Valbruna"_s;
        // Unlike QString::trimmed, which would drop them, the helper keeps newlines at the ends.
        QTest::newRow("line break kept") << u"\nValbruna\n"_s << u"\nValbruna\n"_s;
        QTest::newRow("inner blanks kept") << u"Sci  Club"_s << u"Sci  Club"_s;
        // A name of only blanks, including a no-break space, trims to an empty string.
        QTest::newRow("only blanks") << u" \u00a0\t"_s << QString();
    }
    void trimmedNames() {
        QFETCH(QString, name);
        QFETCH(QString, trimmed);
        QCOMPARE(trimmedTeamName(name), trimmed);
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(TeamEditorsTest)
#include "tst_teameditors.moc"
