#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/Disclosure.h"
#include "design/Sheet.h"
#include "design/WebPage.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeamNoteEditor.h"
#include "team/TeamScheduleCard.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

const QDateTime fixedNow(QDate(2026, 12, 14), QTime(9, 0));

QStringList shownTexts(QWidget* root) {
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root))
            texts.append(label->text());
    }
    return texts;
}

QWidget* athleteRow(QWidget* card, const QString& plan, const QString& athlete) {
    return card->findChild<QWidget*>(u"schedule-athlete-"_s + plan + u'-' + athlete);
}

} // namespace

class TeamScheduleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        Clock::setNowOverride([] { return fixedNow; });
        AppLanguage::selection().setCode(u"en"_s);
    }
    void cleanup() {
        Clock::setNowOverride({});
        setWebPageOpener({});
    }

    void sessionsAthletesAndNotes() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Workspace workspace = *fixture.store->workspace();
        auto notes = workspace.notes.value_or(QList<TeamNote>{});
        notes.append({u"u-gone"_s, u"u-giulia"_s, u"plan-gs-1"_s, u"From someone gone"_s,
                      u"https://video.example/a"_s});
        notes.append({u"u-marco"_s, u"u-giulia"_s, u"plan-gs-1"_s, u"Plain http"_s,
                      u"http://video.example/b"_s});
        notes.append({u"u-marco"_s, u"u-giulia"_s, u"plan-gs-1"_s, u"With user"_s,
                      u"https://me@video.example/c"_s});
        notes.append({u"u-marco"_s, u"u-giulia"_s, u"plan-other"_s, u"Another session"_s, {}});
        workspace.notes = notes;

        QWidget window;
        window.resize(1000, 900);
        auto* card = new TeamScheduleCard(fixture.store.get(), workspace, 2026, &window);
        card->resize(900, 2000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!shownTexts(card).contains(u"No upcoming team sessions."_s));
        QSignalSpy planning(card, &TeamScheduleCard::planningRequested);
        QTest::mouseClick(card->findChild<QAbstractButton*>(u"schedule-new-session"_s),
                          Qt::LeftButton);
        QCOMPARE(planning.count(), 1);

        // plan-gs-1: Giulia and Elena confirmed? Only Elena applied.
        QWidget* giulia = athleteRow(card, u"plan-gs-1"_s, u"u-giulia"_s);
        QWidget* elena = athleteRow(card, u"plan-gs-1"_s, u"u-elena"_s);
        QVERIFY(giulia && elena);
        QVERIFY(!giulia->findChild<QWidget*>(u"schedule-athlete-content"_s)->isVisibleTo(card));
        qobject_cast<Disclosure*>(giulia)->header()->click();
        qobject_cast<Disclosure*>(elena)->header()->click();
        QVERIFY(shownTexts(elena).contains(u"Confirmed"_s));
        const QStringList texts = shownTexts(giulia);
        QVERIFY(texts.contains(u"Awaiting confirmation"_s));
        QVERIFY(texts.contains(u"Marco Bianchi"_s));
        QVERIFY(texts.contains(u"Team member"_s));
        QVERIFY(texts.contains(u"Plain http"_s));
        QVERIFY(!texts.contains(u"Another session"_s));
        // Only the https link without user information opens.
        const auto links = giulia->findChildren<QAbstractButton*>(u"schedule-video"_s);
        QCOMPARE(links.size(), 1);
        QList<QUrl> opened;
        setWebPageOpener([&](const QUrl& url) { opened.append(url); });
        links.first()->click();
        QCOMPARE(opened, QList<QUrl>({QUrl(u"https://video.example/a"_s)}));

        // "Write coach note" opens the editor for that athlete and session.
        giulia->findChild<QAbstractButton*>(u"schedule-write-note"_s)->click();
        QVERIFY(card->noteSheet());
        auto* editor = card->noteSheet()->findChild<TeamNoteEditor*>();
        QVERIFY(editor);
        QCOMPARE(editor->payload().value("athleteId").toString(), u"u-giulia"_s);
        QCOMPARE(editor->payload().value("sessionId").toString(), u"plan-gs-1"_s);
    }

    // A member who became a coach on the website leaves the card as it was (no session
    // changed); its "Edit session" no longer offers them.
    void editingOffersTheMembersAsTheyAreNow() {
        test::StoreFixture fixture;
        // English on the next refresh too: another language makes the card anew.
        fixture.signInReading(test::coach, u"en"_s);
        QWidget window;
        window.resize(1000, 900);
        auto* card =
            new TeamScheduleCard(fixture.store.get(), *fixture.store->workspace(), 2026, &window);
        AppStore* store = fixture.store.get();
        connect(store, &AppStore::workspaceChanged, card, [store, card] {
            if (store->workspace())
                card->setWorkspace(*store->workspace());
        });
        card->resize(900, 2000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QAbstractButton> edit =
            card->findChild<QAbstractButton*>(u"plan-edit-plan-gs-1"_s);
        QVERIFY(edit);

        fixture.demo.editElsewhere([](test::DemoState& state) {
            QJsonObject elena = state.profiles.value(u"u-elena"_s);
            elena.insert("role", "coach");
            elena.insert("requested_role", "coach");
            state.profiles.insert(u"u-elena"_s, elena);
        });
        test::await(fixture.store->refresh());
        QVERIFY(fixture.store->message().isEmpty());
        QCOMPARE(card->findChild<QAbstractButton*>(u"plan-edit-plan-gs-1"_s), edit.data());
        QTest::mouseClick(edit, Qt::LeftButton);
        QPointer<Sheet> editor = Sheet::current(&window);
        QVERIFY(editor);
        QVERIFY(editor->findChild<QAbstractButton*>(u"plan-athlete-u-giulia"_s));
        QVERIFY(!editor->findChild<QAbstractButton*>(u"plan-athlete-u-elena"_s));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return !editor || editor->isDismissed(); }));
    }

    void emptyAndWithoutRights() {
        Workspace workspace;
        workspace.userId = u"u-x"_s;
        Profile coach;
        coach.user_id = u"u-x"_s;
        coach.requested_role = Role::coach;
        coach.role = u"athlete"_s; // not confirmed as a coach
        workspace.profile = coach;
        TeamScheduleCard card(nullptr, workspace, 2026);
        QVERIFY(shownTexts(&card).contains(u"No upcoming team sessions."_s) ||
                card.findChild<QLabel*>(u"schedule-empty"_s));
        QVERIFY(!card.findChild<QAbstractButton*>(u"schedule-new-session"_s));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(TeamScheduleTest)
#include "tst_teamschedule.moc"
