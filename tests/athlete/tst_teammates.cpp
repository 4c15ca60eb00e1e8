#include "AthleteFixtures.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TestMain.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/TeammatesView.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "athlete/controller/AthleteProfileController.h"
#include "athlete/controller/TeammatesController.h"
#include "design/ChoicePicker.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

using namespace kestrin;
using namespace kestrin::test;
using namespace Qt::StringLiterals;

namespace {

QStringList namesOf(const QList<Profile>& people) {
    QStringList names;
    for (const auto& person : people)
        names.append(person.name);
    return names;
}

void settle() {
    QCoreApplication::processEvents(); // rows added to a shown panel appear queued
}

Workspace teammatesOf(const Profile& viewer, std::optional<bool> allowed) {
    auto coachOnly = staffProfile(u"u-c2"_s, Role::athlete, u"coach"_s);
    auto asksCoach = athleteProfile(u"u-x"_s, u"Xena"_s, u"Senior"_s);
    asksCoach.requested_role = Role::coach;
    return teamWorkspace(viewer,
                         {athleteProfile(u"u-1"_s, u"Bruno"_s, u"Senior"_s),
                          athleteProfile(u"u-2"_s, u"Anna 10"_s, u"Allievi"_s, u"Ragazzi"_s),
                          athleteProfile(u"u-3"_s, u"anna"_s, std::nullopt, u"Ragazzi"_s),
                          athleteProfile(u"u-4"_s, u"Anna 9"_s, u"Baby"_s), coachOnly, asksCoach,
                          athleteProfile(u"u-5"_s, u"Nobody"_s)},
                         allowed);
}

// Bruno, a Senior athlete, looking at his teammates.
Profile bruno() {
    return athleteProfile(u"u-1"_s, u"Bruno"_s, u"Senior"_s);
}

// The screen on `workspace` (Bruno's team, with leave to see it, unless given), shown as a
// window tall enough for every row.
struct Stage {
    StoreFixture fixture;
    TeammatesView view;

    explicit Stage(const Workspace& workspace = teammatesOf(bruno(), true))
        : view(fixture.store.get(), workspace) {
        view.resize(900, 1200);
        view.show();
    }
};

} // namespace

class TeammatesTest : public QObject {
    Q_OBJECT
    const QStringList ownWindows{u"QWidget "_s, u"kestrin::TeammatesView TeammatesView"_s,
                                 u"kestrin::WorkspaceSectionSwitcher "_s};
    // Every part of the screens opens inside them, never as a window of its own.
    std::optional<test::StrayWindows> stray;
    void watchWindows() { stray.emplace(QList<const QWidget*>{}); }
    void noStrayWindows() {
        QCOMPARE(test::strayWindows(*stray, ownWindows), QStringList());
        stray.reset();
    }

private Q_SLOTS:
    void init() { watchWindows(); }
    void cleanup() { noStrayWindows(); }

    void whoIsListedAndInWhichOrder() {
        const auto viewer = bruno();
        TeammatesController list(teammatesOf(viewer, true));
        QCOMPARE(namesOf(list.shown()),
                 (QStringList{u"anna"_s, u"Anna 9"_s, u"Anna 10"_s, u"Bruno"_s, u"Nobody"_s}));
        QCOMPARE(list.categoryOptions(), (QStringList{u"All categories"_s, u"Allievi"_s, u"Baby"_s,
                                                      u"Ragazzi"_s, u"Senior"_s}));
        // The approved class wins over the entered one; no class passes no filter.
        list.setCategory(u"Ragazzi"_s);
        QCOMPARE(namesOf(list.shown()), QStringList{u"anna"_s});
        list.setCategory(u"Allievi"_s);
        QCOMPARE(namesOf(list.shown()), QStringList{u"Anna 10"_s});

        TeammatesController hidden(teammatesOf(viewer, std::nullopt));
        QVERIFY(hidden.members().isEmpty());
        QCOMPARE(hidden.categoryOptions(), QStringList{u"All categories"_s});
        // A manager sees them whatever the flag says.
        TeammatesController managed(
            teammatesOf(staffProfile(u"u-c"_s, Role::coach, u"coach"_s), false));
        QCOMPARE(managed.members().size(), 5);
    }

    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("three words") << u"anna maria rossi"_s << u"am"_s;
        QTest::newRow("runs of blanks") << u"  Luca   Ferri "_s << u"LF"_s;
        QTest::newRow("one word") << u"Bruno"_s << u"B"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("accent as one character") << u"E\u0301lise Roy"_s << u"E\u0301R"_s;
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(teammateInitials(name), initials);
    }

    // A row's count of sessions reads its noun as each language does (French reads none as
    // one).
    void countsReadAsEachLanguageDoes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("counts"); // of none, one and two sessions
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"0 Completed sessions"_s, u"1 Completed session"_s,
                                           u"2 Completed sessions"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"0 Sessioni completate"_s, u"1 Sessione completata"_s,
                                           u"2 Sessioni completate"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"0 Abgeschlossene Einheiten"_s,
                                           u"1 Abgeschlossene Einheit"_s,
                                           u"2 Abgeschlossene Einheiten"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"0 Séance terminée"_s, u"1 Séance terminée"_s,
                                           u"2 Séances terminées"_s};
    }
    void countsReadAsEachLanguageDoes() {
        QFETCH(QString, language);
        QFETCH(QStringList, counts);
        const auto viewer = bruno();
        auto workspace = teammatesOf(viewer, true);
        workspace.recordings.insert(u"u-2"_s, {session(u"r1"_s, u"2025-01-02"_s, 60)});
        workspace.recordings.insert(u"u-4"_s, {session(u"r2"_s, u"2025-01-02"_s, 60),
                                               session(u"r3"_s, u"2024-03-02"_s, 35)});
        Stage stage(workspace);
        AppLanguage::selection().setCode(language);
        settle();
        QStringList shown;
        for (const QString& id : {u"u-5"_s, u"u-2"_s, u"u-4"_s})
            shown.append(find<QAbstractButton>(&stage.view, u"teammate-"_s + id)
                             ->findChild<QLabel*>(u"teammate-counts"_s)
                             ->text()
                             .section(u" · "_s, 0, 0));
        QCOMPARE(shown, counts);
        AppLanguage::selection().setCode(u"en"_s);
    }

    void rowsOpenAProfileThatARefreshCanClose() {
        const auto viewer = bruno();
        auto workspace = teammatesOf(viewer, true);
        workspace.recordings.insert(u"u-4"_s, {session(u"r1"_s, u"2025-01-02"_s, 60),
                                               session(u"r2"_s, u"2024-03-02"_s, 35)});
        Stage stage(workspace);
        const auto row = [&](const QString& id) {
            return find<QAbstractButton>(&stage.view, u"teammate-"_s + id);
        };
        QCOMPARE(row(u"u-1"_s)->findChild<QLabel*>(u"teammate-name"_s)->text(), u"Bruno · You"_s);
        QCOMPARE(row(u"u-4"_s)->findChild<QLabel*>(u"teammate-counts"_s)->text(),
                 u"2 Completed sessions · 1h 35m"_s);
        QCOMPARE(row(u"u-5"_s)->findChild<QLabel*>(u"teammate-counts"_s)->text(),
                 u"0 Completed sessions · 0h 0m"_s);
        QCOMPARE(row(u"u-4"_s)->accessibleName(), u"View profile · Anna 9"_s);

        choose(find<ChoicePicker>(&stage.view, u"teammates-category"_s), u"Senior"_s);
        settle();
        QVERIFY(!shows(&stage.view, u"teammate-u-4"_s));
        QVERIFY(shows(&stage.view, u"teammate-u-1"_s));
        choose(find<ChoicePicker>(&stage.view, u"teammates-category"_s), u"All categories"_s);
        settle();

        QSignalSpy opened(&stage.view, &SectionScreen::athleteOpened);
        click(row(u"u-4"_s));
        settle();
        QVERIFY(stage.view.profile());
        QCOMPARE(opened.size(), 1);
        QVERIFY(!shows(&stage.view, u"teammates-list"_s));
        QCOMPARE(stage.view.profile()->controller()->records().size(), 2);

        // Back returns to the list; a refresh without the athlete closes an open profile.
        click(&stage.view, u"profile-back"_s);
        settle();
        QVERIFY(!stage.view.profile());
        QVERIFY(shows(&stage.view, u"teammates-list"_s));
        click(row(u"u-4"_s));
        settle();
        QVERIFY(stage.view.profile());
        auto without = workspace;
        without.members.removeIf([](const Profile& p) { return p.user_id == u"u-4"; });
        stage.view.setWorkspace(without);
        settle();
        QVERIFY(!stage.view.profile());
        QVERIFY(!shows(&stage.view, u"teammate-u-4"_s));
    }

    // The filter keeps a class nobody has any more: its picker then shows no choice rather than
    // "All categories" over an empty list. Back from a profile, the keyboard is on its row.
    void theFilterShowsTheAppliedClass() {
        const auto viewer = bruno();
        Stage stage;
        auto* filter = find<ChoicePicker>(&stage.view, u"teammates-category"_s);
        choose(filter, u"Baby"_s);
        settle();
        QVERIFY(shows(&stage.view, u"teammate-u-4"_s));
        auto row = find<QAbstractButton>(&stage.view, u"teammate-u-4"_s);
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Space);
        settle();
        QVERIFY(stage.view.profile());
        find<QWidget>(&stage.view, u"profile-back"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        QVERIFY(!stage.view.profile());
        QVERIFY(waitUntil([&] {
            return QApplication::focusWidget() &&
                   QApplication::focusWidget()->objectName() == u"teammate-u-4"_s;
        }));

        auto without = teammatesOf(viewer, true);
        without.members.removeIf([](const Profile& p) { return p.user_id == u"u-4"; });
        stage.view.setWorkspace(without);
        settle();
        QCOMPARE(stage.view.controller()->category(), u"Baby"_s);
        QCOMPARE(filter->currentIndex(), -1);
        QVERIFY(shows(&stage.view, u"teammates-empty"_s));
        choose(filter, u"Senior"_s);
        settle();
        QCOMPARE(filter->value(), u"Senior"_s);
        QVERIFY(shows(&stage.view, u"teammate-u-1"_s));
    }

    // The keyboard on an athlete's row while a newer workspace arrives (the rows are made anew):
    // it goes to the same athlete's row, else to the next athlete's, else to the one before, and
    // with nobody left to the filter; the ring shows as before.
    void theKeyboardFollowsItsAthleteThroughNewerWorkspaces_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("focused");
        // Listed: anna (u-3), Anna 9 (u-4), Anna 10 (u-2), Bruno (u-1), Nobody (u-5).
        const QString all = u"All categories"_s;
        QTest::newRow("an identical workspace")
            << all << u"u-4"_s << QStringList{} << u"teammate-u-4"_s;
        QTest::newRow("its athlete gone")
            << all << u"u-4"_s << QStringList{u"u-4"_s} << u"teammate-u-2"_s;
        QTest::newRow("its athlete and the next gone")
            << all << u"u-4"_s << QStringList{u"u-4"_s, u"u-2"_s} << u"teammate-u-1"_s;
        QTest::newRow("the last athlete gone")
            << all << u"u-5"_s << QStringList{u"u-5"_s} << u"teammate-u-1"_s;
        QTest::newRow("nobody left")
            << u"Baby"_s << u"u-4"_s << QStringList{u"u-4"_s} << u"teammates-category"_s;
    }
    void theKeyboardFollowsItsAthleteThroughNewerWorkspaces() {
        QFETCH(QString, filter);
        QFETCH(QString, from);
        QFETCH(QStringList, removed);
        QFETCH(QString, focused);
        const auto viewer = bruno();
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.view));
        choose(find<ChoicePicker>(&stage.view, u"teammates-category"_s), filter);
        settle();
        auto* row = find<QWidget>(&stage.view, u"teammate-"_s + from);
        QTest::keyClick(&stage.view, Qt::Key_Tab); // driven by the keyboard: the ring shows
        row->setFocus(Qt::TabFocusReason);
        flushEvents();

        auto newer = teammatesOf(viewer, true);
        newer.members.removeIf([&](const Profile& p) { return removed.contains(p.user_id); });
        stage.view.setWorkspace(newer);
        flushEvents();
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        // The filter's picker, or a row, by its name.
        for (QWidget* up = now; up && up != &stage.view; up = up->parentWidget()) {
            if (up->objectName() == focused) {
                now = up;
                break;
            }
        }
        QCOMPARE(now->objectName(), focused);
        QVERIFY(stage.view.testAttribute(Qt::WA_KeyboardFocusChange));
    }

    // Back from a profile that a newer workspace closed (its athlete left the team), the
    // keyboard in it goes to the next athlete's row.
    void aProfileClosedByARefreshGivesTheKeyboardToTheNextRow() {
        const auto viewer = bruno();
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.view));
        auto* row = find<QAbstractButton>(&stage.view, u"teammate-u-4"_s);
        QTest::keyClick(&stage.view, Qt::Key_Tab);
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Space);
        settle();
        QVERIFY(stage.view.profile());
        flushEvents();
        // The keyboard went into the profile, not elsewhere.
        QVERIFY(stage.view.profile()->isAncestorOf(QApplication::focusWidget()));
        auto without = teammatesOf(viewer, true);
        without.members.removeIf([](const Profile& p) { return p.user_id == u"u-4"; });
        stage.view.setWorkspace(without);
        settle();
        flushEvents();
        QVERIFY(!stage.view.profile());
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), u"teammate-u-2"_s);
    }

    void everyTextFollowsTheLanguage() {
        Stage stage;
        AppLanguage::selection().setCode(u"de"_s);
        stage.view.setLocale(QLocale(u"de"_s));
        QCoreApplication::processEvents();
        QCOMPARE(untranslated(&stage.view, u"de"_s), QStringList());
        click(find<QAbstractButton>(&stage.view, u"teammate-u-4"_s));
        settle();
        QCOMPARE(untranslated(stage.view.profile(), u"de"_s), QStringList());
        AppLanguage::selection().setCode(u"en"_s);
    }

    void nobodyToShow() {
        StoreFixture fixture;
        TeammatesView view(fixture.store.get(),
                           teammatesOf(athleteProfile(u"u-1"_s, u"Bruno"_s), false));
        view.show();
        QVERIFY(shows(&view, u"teammates-empty"_s));
        QCOMPARE(find<ChoicePicker>(&view, u"teammates-category"_s)->count(), 1);
    }

    // The switcher marks only the exact title and writes the untranslated one.
    void theSectionSwitcher() {
        WorkspaceSectionSwitcher switcher({u"Overview"_s, u"Training"_s, u"Race results"_s},
                                          u"Training"_s);
        QVERIFY(!switcher.button(u"Overview"_s)->isChecked());
        QVERIFY(switcher.button(u"Training"_s)->isChecked());
        switcher.setSelection(u"training"_s);
        QVERIFY(!switcher.button(u"Training"_s)->isChecked());
        QSignalSpy chosen(&switcher, &WorkspaceSectionSwitcher::chosen);
        switcher.resize(200, 60); // narrower than the row: it scrolls
        switcher.show();
        QVERIFY(switcher.findChild<QScrollArea*>()->horizontalScrollBar()->maximum() > 0);
        switcher.button(u"Race results"_s)->click();
        QCOMPARE(chosen.value(0).value(0).toString(), u"Race results"_s);
        QVERIFY(!switcher.button(u"Race results"_s)->isChecked()); // until the owner sets it
        switcher.setSelection(u"Race results"_s);
        QVERIFY(switcher.button(u"Race results"_s)->isChecked());
    }

    // A vertical mouse wheel over a row that overflows moves the row sideways; at its end the
    // page around it scrolls on, and over a row that fits the page scrolls at once.
    void aVerticalWheelScrollsAnOverflowingSwitcher() {
        QWidget window;
        auto* page = new QScrollArea(&window);
        page->setGeometry(0, 0, 240, 200);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* switcher = new WorkspaceSectionSwitcher(
            {u"Overview"_s, u"Training"_s, u"Training history"_s, u"Race results"_s},
            u"Overview"_s);
        column->addWidget(switcher);
        column->addSpacing(1000); // a page taller than the window
        page->setWidget(content);
        page->setWidgetResizable(true);
        window.resize(240, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QScrollBar* sideways = switcher->findChild<QScrollArea*>()->horizontalScrollBar();
        QScrollBar* down = page->verticalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        down->setValue(40);
        QCOMPARE(down->value(), 40);

        // As the platform sends it (as QTest sends a mouse's events): to the button under the
        // pointer, passed on to its parents.
        const auto turn = [&](int angle) {
            QWidget* under = switcher->button(switcher->sections().last());
            const QPointF at(under->width() / 2.0, under->height() / 2.0);
            QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            QApplication::instance()->notify(under, &wheel);
        };
        turn(-120); // down: the row moves on to the right
        QVERIFY(sideways->value() > 0);
        QCOMPARE(down->value(), 40);
        for (int step = 0; step < 50 && sideways->value() < sideways->maximum(); ++step)
            turn(-120);
        QCOMPARE(sideways->value(), sideways->maximum());
        turn(-120); // at the row's end the page takes the turn
        QVERIFY(down->value() > 40);
        const int scrolled = down->value();
        turn(120); // up: the row moves back first
        QVERIFY(sideways->value() < sideways->maximum());
        QCOMPARE(down->value(), scrolled);

        // A row that fits leaves every turn to the page.
        switcher->setSections({u"Overview"_s});
        QTRY_COMPARE(sideways->maximum(), 0);
        turn(120);
        QVERIFY(down->value() < scrolled);
    }
};

KESTRIN_TEST_MAIN(TeammatesTest)
#include "tst_teammates.moc"
