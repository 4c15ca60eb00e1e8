#include "ClientSettled.h"
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "client/Urls.h"
#include "design/Notice.h"
#include "design/TextLink.h"
#include "design/WebPage.h"
#include "federation/CompleteAthleteDetails.h"
#include "federation/controller/CompleteAthleteDetailsController.h"
#include "state/AppLanguage.h"
#include "team/model/TeamRules.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <ctime>

using namespace kestrin;
using namespace Qt::StringLiterals;
using test::find;

namespace {

// The visible texts under a widget, in the order they were made (the order on screen).
QStringList textsIn(QWidget* root) {
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

struct Details {
    test::StoreFixture fixture;
    std::unique_ptr<CompleteAthleteDetails> view;

    Details() {
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the coach's own language is Italian
        fixture.service.clearRequests();
    }
    void open(const QString& athleteId, int width = 900) {
        view = std::make_unique<CompleteAthleteDetails>(fixture.store.get(), athleteId);
        view->resize(width, 900);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            qFatal("the details did not show");
    }
    CompleteAthleteDetailsController* state() const { return view->controller(); }
    void waitForAnswer() const {
        QVERIFY(test::waitUntil([this] { return !state()->loading(); }));
    }
    bool showing(const QString& name) const { return test::shows(view.get(), name); }
    QString error() const {
        auto* notice = find<Notice>(view.get(), u"athlete-details-error"_s);
        return notice->isVisibleTo(view.get()) ? notice->text() : QString();
    }
    QStringList requests() const {
        QStringList targets;
        for (const auto& request : fixture.service.requests("GET", "/api/athlete-detail"))
            targets.append(QString::fromUtf8(request.target));
        return targets;
    }
};

// Links as coaches write them (or as a spoofer does) and the host each opens; none for a link
// that never opens.
struct NoteLink {
    const char* name;
    QString link;
    QString host;
};
QList<NoteLink> noteLinkTable() {
    return {
        {"video", u"https://video.kestrin.example/v/1"_s, u"video.kestrin.example"_s},
        {"at sign in the path", u"https://www.youtube.com/@coach/videos"_s, u"www.youtube.com"_s},
        {"at sign in the query", u"https://video.example/?by=@coach"_s, u"video.example"_s},
        {"at sign in the fragment", u"https://video.example/#@t=10"_s, u"video.example"_s},
        {"port", u"https://video.example:8443/v"_s, u"video.example"_s},
        {"spoofed host", u"https://www.youtube.com@evil.example/watch?v=1"_s, QString()},
        {"user and password", u"https://coach:secret@video.example/1"_s, QString()},
        {"empty user", u"https://@video.example/1"_s, QString()},
        {"spoofed host without a path", u"https://www.youtube.com@evil.example"_s, QString()},
        {"encoded at sign in the host", u"https://www.youtube.com%40evil.example/"_s, QString()},
        {"backslash", u"https://www.youtube.com\\@evil.example/"_s, QString()},
        {"http", u"http://video.example/1"_s, QString()},
        {"scheme in capitals", u"HTTPS://video.example/1"_s, QString()},
        {"no host", u"https:///watch"_s, QString()},
        {"no authority", u"https:video.example"_s, QString()},
        {"blank inside", u"https://video.example/a b"_s, QString()},
        {"leading blank", u" https://video.example/1"_s, QString()},
        {"script", u"javascript:alert(1)"_s, QString()},
        {"not a link", u"not a link"_s, QString()},
        {"empty", QString(), QString()},
    };
}

Profile memberWith(std::optional<QString> approved, std::optional<QString> competing) {
    Profile member;
    member.user_id = u"u-x"_s;
    member.name = u"X"_s;
    member.nation = u""_s;
    member.approved_category = std::move(approved);
    member.competition_category = std::move(competing);
    member.fis_id = u"6190432"_s;
    return member;
}

} // namespace

class AthleteDetailsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        AppLanguage::selection().setCode(u"en"_s);
        // The computer at the team's clock: a session's time reads without its zone.
        qputenv("TZ", "Europe/Rome");
        tzset();
    }

    void requestPathEncodesEverythingButLettersAndDigits_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("query");
        QTest::newRow("plain") << u"u1"_s << u"u1"_s;
        QTest::newRow("slash and plus") << u"a/b+c"_s << u"a%2Fb%2Bc"_s;
        QTest::newRow("query and fragment") << u"x?y=1&z#w"_s << u"x%3Fy%3D1%26z%23w"_s;
        QTest::newRow("percent and blank") << u"50% off"_s << u"50%25%20off"_s;
        QTest::newRow("hyphen and dot") << u"u-giulia.2"_s << u"u%2Dgiulia%2E2"_s;
        QTest::newRow("letters and marks of any script")
            << u"Zoë e\u0301 Ωμέγα ٣"_s << u"Zoë%20e\u0301%20Ωμέγα%20٣"_s;
        QTest::newRow("a symbol outside the BMP") << u"a😀"_s << u"a%F0%9F%98%80"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void requestPathEncodesEverythingButLettersAndDigits() {
        QFETCH(QString, id);
        QFETCH(QString, query);
        QCOMPARE(athleteDetailPath(id), u"/api/athlete-detail?athlete="_s + query);
    }

    void factsOfTheMember() {
        const auto values = [](const Profile& member) {
            QStringList shown;
            for (const auto& fact : athleteFacts(member, QLocale(QLocale::English)))
                shown.append(fact.value);
            return shown;
        };
        // Absent and empty texts both show a dash; the approved category wins.
        QCOMPARE(values(memberWith(u"Allievi"_s, u"Giovani"_s)),
                 (QStringList{u"—"_s, u"—"_s, u"—"_s, u"Allievi"_s, u"—"_s, u"6190432"_s}));
        QCOMPARE(values(memberWith({}, u"Giovani"_s)).at(3), u"Giovani"_s);
        QCOMPARE(values(memberWith({}, {})).at(3), u"—"_s);
    }

    void answerLabelsComeFromTheAthleteQuestionnaire() {
        // The athlete's question, also for a key every role's questionnaire has.
        QCOMPARE(athleteAnswerLabel(u"seasonGoal"_s), u"What is your main goal this season?"_s);
        QCOMPARE(athleteAnswerLabel(u"trainingBase"_s), u"Where do you usually train?"_s);
        QCOMPARE(athleteAnswerLabel(u"groupSize"_s), u"groupSize"_s); // a coach's question
        QCOMPARE(athleteAnswerLabel(u"Equipment"_s), u"Equipment"_s);
    }

    void sessionLinesConfirmationsAndVideoLinks() {
        Plan plan;
        plan.date = u"2026-01-10"_s;
        plan.time = u"09:00"_s;
        plan.discipline = u"GS"_s;
        plan.athletes = {u"u-x"_s};
        const auto same = [](const QString& text) {
            return text;
        };
        // The day and the time as the language writes them.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(plannedSessionLine(plan, same, english), u"Jan 10, 2026 · 9:00 AM · GS"_s);
        plan.venue = u"Tarvisio"_s;
        plan.focus = u"Edges"_s;
        QCOMPARE(plannedSessionLine(plan, same, QLocale(QLocale::German, QLocale::Germany)),
                 u"10. Jan. 2026 · 09:00 · Tarvisio · GS · Edges"_s);
        QVERIFY(!plannedSessionConfirmed(plan, u"u-x"_s)); // assigned, not confirmed
        plan.applied = {u"u-x"_s};
        QVERIFY(plannedSessionConfirmed(plan, u"u-x"_s));
    }

    // One check for every place a note's link opens: the details panel and the team's own.
    void noteLinks_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("host"); // the host it opens; empty: it never opens
        for (const auto& [name, link, host] : noteLinkTable())
            QTest::newRow(name) << link << host;
    }
    void noteLinks() {
        QFETCH(QString, link);
        QFETCH(QString, host);
        const auto url = noteLinkURL(link);
        QCOMPARE(url ? url->host() : QString(), host);
        // The note editor also takes no link at all.
        QCOMPARE(validTeamVideo(link), !host.isEmpty() || link.isEmpty());
    }

    // The panel offers exactly the links of the table that open, each to its own host.
    void theDetailsOpenOnlyCheckedLinks() {
        Details details;
        QJsonArray notes;
        for (const auto& [name, link, host] : noteLinkTable())
            notes.append(QJsonObject{{"author_id", "u-marco"},
                                     {"athlete_id", "u-elena"},
                                     {"session_id", "s"},
                                     {"body", QString::fromUtf8(name)},
                                     {"video_url", link}});
        details.fixture.service.on(
            "GET", "/api/athlete-detail?athlete=u-elena",
            test::Reply::json(QJsonDocument(QJsonObject{{"report", QJsonValue::Null},
                                                        {"plans", QJsonArray{}},
                                                        {"notes", notes}})
                                  .toJson()));
        QList<QUrl> opened;
        const auto previous = setWebPageOpener([&](const QUrl& url) { opened.append(url); });
        details.open(u"u-elena"_s);
        details.waitForAnswer();
        test::click(details.view.get(), u"athlete-details-schedule-toggle"_s);
        int i = 0;
        for (const auto& [name, link, host] : noteLinkTable()) {
            const QString video = u"athlete-note-video-"_s + QString::number(i++);
            QCOMPARE(test::shows(details.view.get(), video), !host.isEmpty());
            if (host.isEmpty())
                continue;
            opened.clear();
            test::click(details.view.get(), video);
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().host(), host);
            QCOMPARE(opened.first(), QUrl(link, QUrl::StrictMode));
        }
        setWebPageOpener(previous);
    }

    void showsTheMembersReportSessionsAndNotes() {
        Details details;
        QList<QUrl> opened;
        const auto previous = setWebPageOpener([&](const QUrl& url) { opened.append(url); });
        details.open(u"u-giulia"_s);
        QVERIFY(details.showing(u"athlete-details-loading"_s));
        details.waitForAnswer();
        // "-" is sent as itself: an unreserved character means the same encoded or not.
        QCOMPARE(details.requests(), QStringList{u"/api/athlete-detail?athlete=u-giulia"_s});
        QVERIFY(!details.showing(u"athlete-details-loading"_s));
        QCOMPARE(find<QLabel>(details.view.get(), u"athlete-details-name"_s)->text(),
                 u"Giulia Rossi"_s);
        QCOMPARE(details.view->facts(),
                 (QList<std::pair<QString, QString>>{{u"Nation"_s, u"ITA"_s},
                                                     {u"Date of birth"_s, u"Mar 14, 2009"_s},
                                                     {u"Category"_s, u"Women"_s},
                                                     {u"Competing category"_s, u"Allievi"_s},
                                                     {u"FISI athlete code"_s, u"FISI-52214"_s},
                                                     {u"FIS competitor ID"_s, u"6536112"_s}}));

        // Both groups start closed.
        QVERIFY(!details.showing(u"athlete-details-report"_s));
        QVERIFY(!details.showing(u"athlete-details-schedule"_s));
        test::click(details.view.get(), u"athlete-details-report-toggle"_s);
        auto* report = find<QWidget>(details.view.get(), u"athlete-details-report"_s);
        const QStringList rows = textsIn(report);
        // By answer key; a key the questionnaire does not know is its own label.
        QCOMPARE(rows.mid(0, 4),
                 (QStringList{u"Which discipline is your main focus?"_s, u"Giant slalom"_s,
                              u"equipment"_s, u"Two pairs of GS skis, 188 cm"_s}));
        QCOMPARE(rows.size(), 18);
        QCOMPARE(rows.at(16), u"How often do you plan to train?"_s);

        test::click(details.view.get(), u"athlete-details-schedule-toggle"_s);
        auto* schedule = find<QWidget>(details.view.get(), u"athlete-details-schedule"_s);
        QCOMPARE(textsIn(find<QWidget>(schedule, u"athlete-plan-plan-gs-0"_s)),
                 (QStringList{u"Glacier freeski"_s,
                              u"Dec 2, 2026 · 8:00 AM · Stelvio · Free skiing"_s, u"Confirmed"_s}));
        QCOMPARE(textsIn(find<QWidget>(schedule, u"athlete-plan-plan-gs-1"_s)),
                 (QStringList{u"Giant slalom gates"_s,
                              u"Dec 16, 2026 · 8:30 AM · Sella Nevea · Giant Slalom · Early edge "
                              "angle on the steep pitch"_s,
                              u"Awaiting confirmation"_s}));
        // Notes in the order received; only an https video is offered.
        QVERIFY(!test::shows(details.view.get(), u"athlete-note-video-0"_s));
        QVERIFY(test::shows(details.view.get(), u"athlete-note-video-1"_s));
        QVERIFY(!test::shows(details.view.get(), u"athlete-note-video-2"_s));
        test::click(details.view.get(), u"athlete-note-video-1"_s);
        QCOMPARE(opened,
                 QList<QUrl>{QUrl(u"https://video.kestrin.example/sessions/plan-gs-0/u-giulia"_s)});
        setWebPageOpener(previous);
    }

    void emptyAnswerTexts() {
        Details details;
        details.fixture.service.on(
            "GET", "/api/athlete-detail?athlete=u-elena",
            test::Reply::json(QByteArray(R"({"report":null,"plans":[],"notes":[]})")));
        details.open(u"u-elena"_s);
        details.waitForAnswer();
        test::click(details.view.get(), u"athlete-details-report-toggle"_s);
        test::click(details.view.get(), u"athlete-details-schedule-toggle"_s);
        QCOMPARE(textsIn(find<QWidget>(details.view.get(), u"athlete-details-report"_s)),
                 QStringList{u"This athlete has not completed a season report."_s});
        QCOMPARE(textsIn(find<QWidget>(details.view.get(), u"athlete-details-schedule"_s)),
                 (QStringList{u"No assigned sessions."_s, u"No coaching notes yet."_s}));
    }

    void anAnswerWithoutARequiredListFailsAsAWhole() {
        Details details;
        details.fixture.service.on("GET", "/api/athlete-detail?athlete=u-elena",
                                   test::Reply::json(QByteArray(R"({"report":null,"notes":[]})")));
        details.open(u"u-elena"_s);
        details.waitForAnswer();
        QCOMPARE(details.error(), u"kestrin returned an unexpected response. Please try again."_s);
        QVERIFY(!details.showing(u"athlete-details-report-toggle"_s));
        QVERIFY(!details.showing(u"athlete-details-loading"_s));
        QVERIFY(details.fixture.store->message().isEmpty());
    }

    void reservedCharactersTravelEncoded() {
        Details details;
        details.open(u"u/1+2?role=coach#x"_s);
        details.waitForAnswer();
        QCOMPARE(details.requests(),
                 QStringList{u"/api/athlete-detail?athlete=u%2F1%2B2%3Frole%3Dcoach%23x"_s});
        QCOMPARE(details.error(), u"This athlete is not in your team."_s);
    }

    void anotherMemberLoadsAgainAndTheOldAnswerIsDropped() {
        Details details;
        test::Reply held = test::Reply::json(QByteArray(
            R"({"report":null,"plans":[],"notes":[{"author_id":"u-marco","athlete_id":"u-elena",)"
            R"("session_id":"s","body":"A note for Elena","video_url":""}]})"));
        test::HeldReply gate(held);
        details.fixture.service.onRequest("GET", "/api/athlete-detail?athlete=u-elena",
                                          gate.handler());
        details.open(u"u-elena"_s);
        QVERIFY(test::waitUntil([&] { return gate.arrivals() == 1; }));
        details.view->setAthlete(u"u-tommaso"_s);
        QVERIFY(details.showing(u"athlete-details-loading"_s));
        QCOMPARE(find<QLabel>(details.view.get(), u"athlete-details-name"_s)->text(),
                 u"Tommaso Gallo"_s);
        details.waitForAnswer();
        // Elena's answer comes now; her load was cancelled with its request.
        gate.release();
        QVERIFY(test::clientSettled(*details.fixture.api));
        QCOMPARE(details.state()->athleteId(), u"u-tommaso"_s);
        QCOMPARE(details.state()->detail()->notes.size(), 1);
        QCOMPARE(details.state()->detail()->notes.first().athlete_id, u"u-tommaso"_s);
        QVERIFY(details.error().isEmpty());

        // The same member again (newer facts) loads nothing.
        details.view->setAthlete(u"u-tommaso"_s);
        QVERIFY(test::clientSettled(*details.fixture.api));
        QCOMPARE(details.requests().size(), 2);
    }

    // The rows come with the answer, after the panel and what follows it were made: Tab still
    // goes from a group's header through its links, then on past the panel.
    void tabReachesTheRowsBeforeWhatFollowsThePanel() {
        Details details;
        QJsonArray notes;
        for (int i = 0; i < 2; ++i)
            notes.append(QJsonObject{{"author_id", "u-marco"},
                                     {"athlete_id", "u-elena"},
                                     {"session_id", "s"},
                                     {"body", u"Note %1"_s.arg(i)},
                                     {"video_url", u"https://video.example/%1"_s.arg(i)}});
        test::HeldReply gate(
            test::Reply::json(QJsonDocument(QJsonObject{{"report", QJsonValue::Null},
                                                        {"plans", QJsonArray{}},
                                                        {"notes", notes}})
                                  .toJson()));
        details.fixture.service.onRequest("GET", "/api/athlete-detail?athlete=u-elena",
                                          gate.handler());
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* panel = new CompleteAthleteDetails(details.fixture.store.get(), u"u-elena"_s);
        column->addWidget(panel);
        auto* after = new QLineEdit(&window);
        after->setObjectName(u"after"_s);
        column->addWidget(after);
        window.resize(900, 1100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(test::waitUntil([&] { return gate.arrivals() == 1; }));
        gate.release();
        QVERIFY(test::waitUntil([&] { return panel->controller()->detail().has_value(); }));

        auto* toggle = find<QAbstractButton>(panel, u"athlete-details-schedule-toggle"_s);
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(test::shows(panel, u"athlete-details-schedule"_s));
        QStringList stops;
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(stops,
                 (QStringList{u"athlete-note-video-0"_s, u"athlete-note-video-1"_s, u"after"_s}));
        QCOMPARE(QApplication::focusWidget(), after);
    }

    // The plan lines name the discipline in the interface language: after a switch to German
    // they follow, as do the groups' titles and the answers chosen from the options (a written
    // answer stays as written).
    void planLinesFollowALanguageSwitch() {
        Details details;
        details.open(u"u-giulia"_s);
        details.waitForAnswer();
        test::click(details.view.get(), u"athlete-details-report-toggle"_s);
        const auto answers = [&] {
            QStringList texts;
            for (auto* answer : details.view->findChildren<QLabel*>(u"athlete-details-answer"_s))
                texts.append(answer->text());
            return texts;
        };
        QVERIFY(answers().contains(u"Giant slalom"_s));
        QVERIFY(answers().contains(u"Two pairs of GS skis, 188 cm"_s));
        test::click(details.view.get(), u"athlete-details-schedule-toggle"_s);
        const auto lines = [&] {
            QStringList texts;
            for (auto* line : details.view->findChildren<QLabel*>(u"athlete-plan-line"_s))
                texts.append(line->text());
            return texts.join(u'\n');
        };
        QVERIFY2(lines().contains(u"Giant Slalom"_s), qPrintable(lines()));
        AppLanguage::selection().setCode(u"de"_s);
        QVERIFY2(lines().contains(u"Riesenslalom"_s), qPrintable(lines()));
        QVERIFY(!lines().contains(u"Giant Slalom"_s));
        QVERIFY2(answers().contains(L(u"Giant slalom"_s)), qPrintable(answers().join(u", ")));
        QVERIFY(!answers().contains(u"Giant slalom"_s));
        QVERIFY(answers().contains(u"Two pairs of GS skis, 188 cm"_s));
        QCOMPARE(find<QLabel>(details.view.get(), u"athlete-details-answer"_s)->accessibleName(),
                 find<QLabel>(details.view.get(), u"athlete-details-answer"_s)->text());
        QCOMPARE(
            find<QAbstractButton>(details.view.get(), u"athlete-details-schedule-toggle"_s)->text(),
            u"Plan und Trainingsnotizen"_s);
        AppLanguage::selection().setCode(u"en"_s);
        QVERIFY(lines().contains(u"Giant Slalom"_s));
    }

    void theFactsReflowByWidth() {
        Details details;
        details.open(u"u-giulia"_s, 1100);
        QCOMPARE(details.view->factColumns(), 4);
        details.view->resize(560, 900);
        QCoreApplication::processEvents();
        QCOMPARE(details.view->factColumns(), 2);
        details.view->resize(300, 900);
        QCoreApplication::processEvents();
        QCOMPARE(details.view->factColumns(), 1);
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(AthleteDetailsTest)
#include "tst_athletedetails.moc"
