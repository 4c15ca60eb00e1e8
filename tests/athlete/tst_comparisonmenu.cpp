/*
 * Tests for the athlete comparison menu, at two levels. ComparisonMenuController (aliased as Menu)
 * is checked directly for its members, class groups, search, ticks, limit, mode and request scope.
 * AthleteComparisonMenu is checked as a shown screen driven by mouse and keyboard: it hosts a
 * PerformanceComparisonView once two athletes are ticked and passes season choices both ways.
 * Every slot runs between init and cleanup, which watch for new top-level windows and fail if any
 * appears beyond those in ownWindows. The zone and fixed clock set in initTestCase make the
 * seasons and default year the same on every run.
 */
#include "AthleteFixtures.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TestMain.h"
#include "athlete/AthleteComparisonMenu.h"
#include "athlete/controller/ComparisonMenuController.h"
#include "design/ChoicePicker.h"
#include "design/Notice.h"
#include "insights/PerformanceComparisonView.h"
#include "insights/controller/PerformanceComparisonController.h"
#include "state/AppLanguage.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QtTest>

#include <algorithm>

using namespace kestrin;
using namespace kestrin::test;
using namespace Qt::StringLiterals;

namespace {

using Menu = ComparisonMenuController;

void settle() {
    QCoreApplication::processEvents(); // rows added to a shown panel appear queued
}

// Clicks a toggle on its box, as a user does.
void tick(QWidget* screen, const QString& name) {
    auto* box = find<QCheckBox>(screen, name);
    // Clicks 8 pixels from the left edge, halfway down, instead of QTest's default centre, so the
    // press lands on the box at the row's left rather than on its label text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Chooses an option with the mouse: opens the picker's list and clicks the option.
void pick(ChoicePicker* picker, const QString& value) {
    QTest::mouseClick(picker, Qt::LeftButton);
    QAbstractItemView* list = picker->view();
    // The picker's list opens as a popup, so the test waits for it before reading positions from
    // it.
    QVERIFY(waitUntil([&] { return list->isVisible(); }));
    // findData gives the row of the option carrying value; an absent value gives -1 and so an
    // invalid index.
    const QModelIndex option = list->model()->index(picker->findData(value), 0);
    list->scrollTo(option);
    // Over the option first, as a pointer moves there: the list follows the pointer.
    const QPoint at = list->visualRect(option).center();
    QTest::mouseMove(list->viewport(), at + QPoint(0, 12));
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // The list closing shows that the click was taken as a choice, not just as a hover.
    QVERIFY(waitUntil([&] { return !list->isVisible(); }));
}

// The same call with "athlete" as its last argument is the unconfirmed coach that whoMayCompare
// expects to be refused.
Profile manager() {
    return staffProfile(u"u-coach"_s, Role::coach, u"coach"_s);
}

// Two Allievi, one Giovani, one with an empty approved class entered as Ragazzi, one without a
// class, one Senior; and two who are not athletes.
QList<Profile> squad() {
    // Both are built as athletes and then changed: one gets the coach role, the other asks for the
    // team role. classesSeasonsAndRows expects members() to leave both out.
    auto notAthlete = athleteProfile(u"n1"_s, u"Role coach"_s, u"Allievi"_s);
    notAthlete.role = u"coach"_s;
    auto asksTeam = athleteProfile(u"n2"_s, u"Asks team"_s, u"Allievi"_s);
    asksTeam.requested_role = Role::team;
    // Bea comes before Ada so that the tests can tell list order (members keep it) from name order
    // (rows use it).
    return {athleteProfile(u"b2"_s, u"Bea"_s, u"Allievi"_s),
            athleteProfile(u"a1"_s, u"Ada"_s, u"Allievi"_s),
            athleteProfile(u"g1"_s, u"Gino"_s, u"Giovani"_s),
            athleteProfile(u"r1"_s, u"Rita"_s, u""_s, u"Ragazzi"_s),
            athleteProfile(u"u1"_s, u"Ugo"_s, u""_s, u""_s),
            athleteProfile(u"s1"_s, u"Sara"_s, u"Senior"_s),
            notAthlete,
            asksTeam};
}

// Keeps the order of people, so a comparison of the ids also checks the order.
QStringList idsOf(const QList<Profile>& people) {
    QStringList ids;
    for (const auto& person : people)
        ids.append(person.user_id);
    return ids;
}

} // namespace

class ComparisonMenuTest : public QObject {
    Q_OBJECT
    std::unique_ptr<RomeZone> zone;
    // Window descriptions, as class name then object name, that strayWindows may report without
    // failing: an unnamed plain QWidget and the menu itself.
    const QStringList ownWindows{u"QWidget "_s,
                                 u"kestrin::AthleteComparisonMenu athlete-comparison-menu"_s};
    // Every part of the screens opens inside them, never as a window of its own.
    std::optional<test::StrayWindows> stray;
    // Starts a fresh watch before each test slot.
    void watchWindows() { stray.emplace(QList<const QWidget*>{}); }
    void noStrayWindows() {
        // Reset after checking so the next init starts from an empty watch.
        QCOMPARE(test::strayWindows(*stray, ownWindows), QStringList());
        stray.reset();
    }

private Q_SLOTS:
    // The zone and the clock are held for the whole run, so the seasons and the default year do
    // not depend on when the tests run.
    void initTestCase() {
        zone = std::make_unique<RomeZone>();
        fixClock(localMoment(2025, 1, 15));
    }
    // Clears the clock override before the zone goes.
    void cleanupTestCase() {
        Clock::setNowOverride({});
        zone.reset();
    }
    void init() { watchWindows(); }
    void cleanup() { noStrayWindows(); }

    // Each row pairs a workspace with whether comparing is offered; the last argument of
    // teamWorkspace is the team's teammate-access flag.
    void whoMayCompare_data() {
        QTest::addColumn<Workspace>("workspace");
        QTest::addColumn<bool>("offered");
        const auto athlete = athleteProfile(u"a1"_s, u"Ada"_s, u"Allievi"_s);
        // For an athlete an unset flag counts as not allowed.
        QTest::newRow("athlete, teammates not allowed")
            << teamWorkspace(athlete, squad(), std::nullopt) << false;
        QTest::newRow("athlete, teammates allowed")
            << teamWorkspace(athlete, squad(), true) << true;
        // A coach is offered comparing even with the flag unset.
        QTest::newRow("coach") << teamWorkspace(manager(), squad(), std::nullopt) << true;
        auto noTeam = teamWorkspace(manager(), squad(), true);
        // Dropping the team refuses comparing even to a coach whose flag is true.
        noTeam.team.reset();
        QTest::newRow("coach without a team") << noTeam << false;
        QTest::newRow("unconfirmed coach")
            << teamWorkspace(staffProfile(u"c"_s, Role::coach, u"athlete"_s), squad(), true)
            << false;
    }
    void whoMayCompare() {
        QFETCH(Workspace, workspace);
        QFETCH(bool, offered);
        StoreFixture fixture;
        AthleteComparisonMenu menu(fixture.store.get(), workspace);
        menu.show();
        QCOMPARE(menu.controller()->offered(), offered);
        // The refusal notice shows exactly when comparing is not offered.
        QCOMPARE(shows(&menu, u"comparison-refused"_s), !offered);
        if (!offered)
            QCOMPARE(find<Notice>(&menu, u"comparison-refused"_s)->text(),
                     u"Your team must allow teammate access before you can compare athletes."_s);
    }

    void classesSeasonsAndRows() {
        Menu menu(teamWorkspace(manager(), squad(), std::nullopt));
        // Members keep the input order and leave out the two non-athletes from squad.
        QCOMPARE(idsOf(menu.members()),
                 (QStringList{u"b2"_s, u"a1"_s, u"g1"_s, u"r1"_s, u"u1"_s, u"s1"_s}));
        // Groups follow the age order of the classes, not the alphabet, with Unspecified last.
        // Rita falls in Ragazzi through her entered class; Ugo, with neither class, falls in
        // Unspecified.
        QCOMPARE(menu.groups(), (QStringList{u"Ragazzi"_s, u"Allievi"_s, u"Giovani"_s, u"Senior"_s,
                                             u"Unspecified"_s}));
        // Rows in a group are sorted by name: Ada (a1) before Bea (b2).
        QCOMPARE(idsOf(menu.rows(u"Allievi"_s)), (QStringList{u"a1"_s, u"b2"_s}));
        // The upper-case query still finds Bea, so the search ignores case.
        menu.setQuery(u"BE"_s);
        QCOMPARE(idsOf(menu.rows(u"Allievi"_s)), QStringList{u"b2"_s});
        // Seasons run newest first, and the default year is the newest season.
        QCOMPARE(menu.seasons().first(), 2024);
        QCOMPARE(menu.seasons().last(), 2019);
        QCOMPARE(menu.year(), 2024);
    }

    // A class the service spells in two Unicode forms is one group, shown as it first came; the
    // search finds a name typed in the other form.
    void oneClassAndOneNameWhateverTheirUnicodeForm() {
        const QString composed = u"\u00c9lite"_s;
        const QString decomposed = u"E\u0301lite"_s;
        Menu menu(teamWorkspace(manager(),
                                {athleteProfile(u"e1"_s, u"Zoe\u0308"_s, composed),
                                 athleteProfile(u"e2"_s, u"Ada"_s, decomposed),
                                 athleteProfile(u"a1"_s, u"No\u00e8"_s, u"Allievi"_s)},
                                std::nullopt));
        // The two spellings make one group, named in the composed form of e1, the first to arrive;
        // the unknown class comes after Allievi.
        QCOMPARE(menu.groups(), (QStringList{u"Allievi"_s, composed}));
        // Asking with the decomposed spelling reaches the same group; rows sort by name, Ada
        // before Zoë.
        QCOMPARE(idsOf(menu.rows(decomposed)), (QStringList{u"e2"_s, u"e1"_s}));
        // An upper-case composed Ë finds the decomposed lower-case name, so the search ignores
        // both case and Unicode form.
        menu.setQuery(u"ZO\u00cb"_s);
        QCOMPARE(idsOf(menu.rows(composed)), QStringList{u"e1"_s});
        menu.setQuery(u"noe\u0300"_s);
        QCOMPARE(idsOf(menu.rows(u"Allievi"_s)), QStringList{u"a1"_s});
    }

    // Ticks hidden by a filter stay chosen; direct mode only within one age class.
    void choosingAndTheComparisonMode() {
        Menu menu(teamWorkspace(manager(), squad(), std::nullopt));
        // a1 and b2 are both Allievi, so the chosen mode is kept.
        menu.setTicked(u"b2"_s, true);
        menu.setTicked(u"a1"_s, true);
        QVERIFY(menu.sameCategory());
        menu.setMode(Menu::shared);
        QCOMPARE(menu.effectiveMode(), Menu::shared);
        // The identity is the sorted ids joined by commas, followed by the mode name.
        QCOMPARE(menu.comparisonIdentity(), u"a1,b2shared"_s);

        // The age filter hides Allievi, but a1 and b2 stay ticked.
        menu.setAge(u"Giovani"_s);
        QCOMPARE(menu.shownGroups(), QStringList{u"Giovani"_s});
        menu.setTicked(u"g1"_s, true);
        // chosen() is sorted by id, whatever the order of ticking.
        QCOMPARE(menu.chosen(), (QStringList{u"a1"_s, u"b2"_s, u"g1"_s}));
        QCOMPARE(menu.chosenNames(), u"Bea · Ada · Gino"_s);
        QVERIFY(!menu.sameCategory());
        // With mixed classes the effective mode falls back to averages, though shared is still the
        // chosen mode.
        QCOMPARE(menu.effectiveMode(), Menu::averages);
        // The request path carries the season, the sorted ids and the effective mode.
        QCOMPARE(menu.scope().path(), u"/api/performance-comparison?season=2024&athletes=a1,b2,g1"
                                      u"&mode=averages"_s);
        menu.setTicked(u"g1"_s, false);
        QCOMPARE(menu.effectiveMode(), Menu::shared); // the choice comes back by itself

        // Two of a class that is not one of the seven compare by averages.
        menu.clearSelection();
        // Ugo has no class and Rita is Ragazzi, so this pair is not one class.
        menu.setTicked(u"u1"_s, true);
        menu.setTicked(u"r1"_s, true);
        QVERIFY(!menu.sameCategory());
    }

    void atMostFiftyAndLeaversDropped() {
        QList<Profile> many;
        // Ids are zero-padded to two digits, x00 to x51, so that they sort by number as text.
        for (int i = 0; i < 52; ++i)
            many.append(
                athleteProfile(u"x%1"_s.arg(i, 2, 10, QChar(u'0')), u"X %1"_s.arg(i), u"Senior"_s));
        Menu menu(teamWorkspace(manager(), many, std::nullopt));
        for (int i = 0; i < 51; ++i)
            menu.setTicked(many.at(i).user_id, true);
        // 51 ticks were tried, but only 50 are kept, so the tick on x50 was refused.
        QCOMPARE(menu.chosen().size(), 50);
        QVERIFY(!menu.canTick(u"x51"_s));
        // An athlete who is already ticked can still be toggled at the limit.
        QVERIFY(menu.canTick(u"x00"_s));
        menu.setTicked(u"x00"_s, false);
        QVERIFY(menu.canTick(u"x51"_s));

        // mid(2) drops x00 and x01. x00 was already unticked and x01 goes with its profile, so 49
        // chosen minus 1 leaves 48.
        auto fewer = teamWorkspace(manager(), many.mid(2), std::nullopt);
        menu.setWorkspace(fewer);
        QVERIFY(!menu.isTicked(u"x01"_s));
        QCOMPARE(menu.chosen().size(), 48);
    }

    void theScreenAsksOnlyForTwoOrMore() {
        StoreFixture fixture;
        AthleteComparisonMenu menu(fixture.store.get(),
                                   teamWorkspace(manager(), squad(), std::nullopt));
        menu.resize(900, 1200);
        menu.show();
        QCOMPARE(menu.objectName(), u"athlete-comparison-menu"_s);
        // With nothing ticked the screen shows the hint and no comparison, and Clear is disabled.
        QVERIFY(shows(&menu, u"comparison-too-few"_s));
        QCOMPARE(find<Notice>(&menu, u"comparison-too-few"_s)->text(),
                 u"Select at least two athletes to compare."_s);
        QVERIFY(!menu.comparison());
        QVERIFY(!find<QAbstractButton>(&menu, u"comparison-clear"_s)->isEnabled());

        // Groups start closed; the toggle opens Allievi so that its rows exist.
        click(&menu, u"comparison-group-Allievi-toggle"_s);
        settle();
        tick(&menu, u"comparison-athlete-a1"_s);
        settle();
        // One tick is not enough for a comparison; the second creates it.
        QVERIFY(!menu.comparison());
        tick(&menu, u"comparison-athlete-b2"_s);
        settle();
        QVERIFY(menu.comparison());
        // Every control says what it is for; the list of athletes leaves the focus to its
        // groups and toggles, and reads as the athletes.
        QCOMPARE(unnamedControls(&menu), QStringList());
        QCOMPARE(menu.athleteList()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(QAccessible::queryAccessibleInterface(menu.athleteList())->text(QAccessible::Name),
                 u"Athletes"_s);
        // Two athletes of one class allow both modes, so the mode picker offers two options and no
        // warning.
        QCOMPARE(find<ChoicePicker>(&menu, u"comparison-mode"_s)->count(), 2);
        QVERIFY(!shows(&menu, u"comparison-mode-warning"_s));
        // Another season, chosen in the menu or in the comparison, goes to the comparison shown,
        // which keeps the discipline picked in it; other athletes start it afresh.
        QPointer<PerformanceComparisonView> first = menu.comparison();
        auto* discipline = find<ChoicePicker>(first, u"comparison-discipline"_s);
        choose(discipline, u"GS"_s);
        // A season chosen in the menu reaches the comparison already shown, with the same view and
        // the same discipline.
        choose(find<ChoicePicker>(&menu, u"comparison-menu-season"_s), u"2022"_s);
        settle();
        QCOMPARE(menu.comparison(), first.data());
        QCOMPARE(first->controller()->filters().year, 2022);
        QCOMPARE(first->controller()->discipline(), u"GS"_s);
        QCOMPARE(discipline->value(), u"GS"_s);
        // pick goes through the open list with the mouse, so the comparison's own season picker is
        // used as a user would use it.
        pick(find<ChoicePicker>(first, u"comparison-season"_s), u"2021"_s);
        settle();
        // A season chosen in the comparison flows back to the menu's controller and to its picker.
        QCOMPARE(menu.controller()->year(), 2021);
        QCOMPARE(find<ChoicePicker>(&menu, u"comparison-menu-season"_s)->value(), u"2021"_s);
        QCOMPARE(menu.comparison(), first.data());
        QCOMPARE(first->controller()->filters().year, 2021);
        QCOMPARE(first->controller()->discipline(), u"GS"_s);
        click(&menu, u"comparison-group-Giovani-toggle"_s);
        settle();
        // Another athlete replaces the comparison with a new view that keeps the year; the mixed
        // classes leave one mode option and show the warning.
        tick(&menu, u"comparison-athlete-g1"_s);
        settle();
        QVERIFY(menu.comparison() != first.data());
        QVERIFY(shows(&menu, u"comparison-mode-warning"_s));
        QCOMPARE(find<ChoicePicker>(&menu, u"comparison-mode"_s)->count(), 1);
        QCOMPARE(menu.comparison()->controller()->filters().year, 2021);
    }

    // Tab goes through the athlete list as it shows, after the age class, also when a newer
    // workspace makes a row and a group late, and the keyboard stays on its group meanwhile.
    void tabFollowsTheListAsRowsArrive() {
        StoreFixture fixture;
        AthleteComparisonMenu menu(fixture.store.get(),
                                   teamWorkspace(manager(), squad(), std::nullopt));
        menu.resize(900, 1200);
        menu.show();
        // The window must be exposed before focus and key events reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        auto* allievi = find<QAbstractButton>(&menu, u"comparison-group-Allievi-toggle"_s);
        allievi->setFocus(Qt::TabFocusReason);
        QTest::keyClick(allievi, Qt::Key_Space);
        settle();
        auto newer = squad();
        // Aldo joins the open Allievi group, and Yuri brings a Baby group that did not exist
        // before.
        newer.append(athleteProfile(u"a0"_s, u"Aldo"_s, u"Allievi"_s));
        newer.append(athleteProfile(u"y1"_s, u"Yuri"_s, u"Baby"_s));
        menu.setWorkspace(teamWorkspace(manager(), newer, std::nullopt));
        settle();
        // Rebuilding rows for the newer workspace must not take the focus off the group toggle.
        QVERIFY(allievi->hasFocus());

        // The list's controls top to bottom, wherever it is scrolled.
        QWidget* content = menu.athleteList()->widget();
        // Expected tab order: visible, tab-focusable controls in the list, sorted top to bottom by
        // their position in the content widget, so the order holds wherever the list is scrolled.
        QList<QWidget*> shown;
        for (auto* control : content->findChildren<QWidget*>()) {
            if (control->isVisibleTo(content) && (control->focusPolicy() & Qt::TabFocus))
                shown.append(control);
        }
        std::sort(shown.begin(), shown.end(), [content](QWidget* one, QWidget* other) {
            return one->mapTo(content, QPoint()).y() < other->mapTo(content, QPoint()).y();
        });
        QVERIFY(shown.contains(find<QWidget>(&menu, u"comparison-athlete-a0"_s)));
        QVERIFY(shown.contains(find<QWidget>(&menu, u"comparison-group-Baby-toggle"_s)));
        // The walk starts on the age picker, so mid(1) skips it and compares the next stops
        // against the list's controls.
        const QList<QWidget*> stops = tabWalkFrom(find<QWidget>(&menu, u"comparison-age"_s), 100);
        QCOMPARE(objectNames(stops.mid(1, shown.size())), objectNames(shown));

        // An athlete who leaves while the keyboard is on their toggle: the focus stays in the
        // list, on the next athlete's toggle (the kit's rule).
        auto* aldo = find<QWidget>(&menu, u"comparison-athlete-a0"_s);
        allievi->setFocus(Qt::TabFocusReason);
        // From the Allievi toggle, Ada then Aldo follow by name order; five steps bound the walk
        // if Aldo is never reached.
        for (int step = 0; step < 5 && QApplication::focusWidget() != aldo; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), aldo);
        menu.setWorkspace(teamWorkspace(manager(), squad(), std::nullopt));
        settle();
        flushEvents();
        QVERIFY(!content->findChild<QWidget*>(u"comparison-athlete-a0"_s));
        QVERIFY(QApplication::focusWidget());
        // Aldo's row is gone; Bea's row, next after Aldo in name order, receives the focus.
        QCOMPARE(QApplication::focusWidget(), find<QWidget>(&menu, u"comparison-athlete-b2"_s));
    }

    // Ticking an athlete, with the keyboard or the mouse, keeps every toggle (and the focus)
    // where it is, and the list keeps the height of its rows; so does a newer workspace.
    void ticksKeepTheToggles_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("mouse") << false;
    }
    void ticksKeepTheToggles() {
        QFETCH(bool, keyboard);
        StoreFixture fixture;
        AthleteComparisonMenu menu(fixture.store.get(),
                                   teamWorkspace(manager(), squad(), std::nullopt));
        menu.resize(900, 1200);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QScrollArea* list = menu.athleteList();
        // The list is meant to be exactly as tall as its content, capped at 280 pixels.
        const auto fits = [list] {
            return list->height() == std::min(280, list->widget()->sizeHint().height());
        };
        // The keyboard path focuses, then presses Space; the mouse path clicks boxes through tick
        // and other buttons at their centre.
        const auto press = [&](QAbstractButton* control) {
            if (keyboard) {
                control->setFocus(Qt::TabFocusReason);
                QTest::keyClick(control, Qt::Key_Space);
            } else if (qobject_cast<QCheckBox*>(control)) {
                tick(&menu, control->objectName());
            } else {
                click(control);
            }
            settle();
        };
        // QPointer turns null if the toggle is destroyed, so QVERIFY(group) catches a rebuilt
        // toggle.
        QPointer<QAbstractButton> group =
            find<QAbstractButton>(&menu, u"comparison-group-Allievi-toggle"_s);
        press(group);
        QVERIFY(group);
        QVERIFY(menu.controller()->isExpanded(u"Allievi"_s));
        QVERIFY(waitUntil(fits));

        QPointer<QCheckBox> ada = find<QCheckBox>(&menu, u"comparison-athlete-a1"_s);
        press(ada);
        QVERIFY(ada);
        QVERIFY(ada->isChecked());
        QVERIFY(menu.controller()->isTicked(u"a1"_s));
        // The same widget is still found under the name, so ticking updated Ada's box rather than
        // rebuilding it.
        QCOMPARE(find<QCheckBox>(&menu, u"comparison-athlete-a1"_s), ada.data());
        if (keyboard)
            QVERIFY(ada->hasFocus());
        QVERIFY(waitUntil(fits));
        // Both open rows must show in full inside the viewport, not in a list squeezed to a
        // sliver.
        QVERIFY(list->height() > 150);
        const QRect inView = list->viewport()->rect();
        for (const auto& name : {u"comparison-athlete-a1"_s, u"comparison-athlete-b2"_s}) {
            auto* row = find<QCheckBox>(&menu, name);
            QVERIFY(inView.contains(QRect(row->mapTo(list->viewport(), QPoint()), row->size())));
        }

        // A newer workspace renames Bea (her toggle stays, with "&" as a character) and brings a
        // class of its own, whose group the list makes room for.
        auto newer = squad();
        newer[0].name = u"Bea & Co"_s;
        newer.append(athleteProfile(u"y1"_s, u"Yuri"_s, u"Baby"_s));
        menu.setWorkspace(teamWorkspace(manager(), newer, std::nullopt));
        settle();
        auto* bea = find<QCheckBox>(&menu, u"comparison-athlete-b2"_s);
        // The label doubles the ampersand so that it is drawn rather than taken as a shortcut
        // mark, while the accessible name keeps the plain text.
        QCOMPARE(bea->text(), u"Bea && Co"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(bea)->text(QAccessible::Name),
                 u"Bea & Co"_s);
        QCOMPARE(find<QCheckBox>(&menu, u"comparison-athlete-a1"_s), ada.data());
        if (keyboard)
            QVERIFY(ada->hasFocus());
        QVERIFY(waitUntil(fits));
        auto* baby = find<QWidget>(&menu, u"comparison-group-Baby"_s);
        // The new Baby group must become visible inside the viewport, showing that the list grew
        // to fit it.
        QVERIFY(waitUntil([&] {
            return baby->isVisible() && list->viewport()->rect().contains(QRect(
                                            baby->mapTo(list->viewport(), QPoint()), baby->size()));
        }));
    }

    void everyTextFollowsTheLanguage() {
        StoreFixture fixture;
        AthleteComparisonMenu menu(fixture.store.get(),
                                   teamWorkspace(manager(), squad(), std::nullopt));
        menu.resize(900, 1200);
        menu.show();
        click(&menu, u"comparison-group-Allievi-toggle"_s);
        settle();
        tick(&menu, u"comparison-athlete-a1"_s);
        tick(&menu, u"comparison-athlete-b2"_s);
        settle();
        // The language is switched after a comparison exists, so the embedded view's texts are
        // present too.
        AppLanguage::selection().setCode(u"de"_s);
        menu.setLocale(QLocale(u"de"_s));
        QCoreApplication::processEvents();
        // The embedded comparison is the insights' own screen.
        QStringList left = untranslated(&menu, u"de"_s);
        // Texts left untranslated by the embedded comparison are removed one by one; they belong
        // to that screen's own test.
        for (const auto& text : untranslated(menu.comparison(), u"de"_s))
            left.removeOne(text);
        QCOMPARE(left, QStringList());
        QCOMPARE(find<ChoicePicker>(&menu, u"comparison-age"_s)->currentText(),
                 localizedText(u"All classes"_s, u"de"_s, AppLanguage::catalog()));
        // Restores English so that later tests read English texts.
        AppLanguage::selection().setCode(u"en"_s);
    }

    // The age picker shows the class that applies, or nothing when no athlete has it any more.
    void theAgePickerShowsTheAppliedClass() {
        StoreFixture fixture;
        AthleteComparisonMenu menu(fixture.store.get(),
                                   teamWorkspace(manager(), squad(), std::nullopt));
        menu.show();
        auto* age = find<ChoicePicker>(&menu, u"comparison-age"_s);
        choose(age, u"Giovani"_s);
        settle();
        QVERIFY(shows(&menu, u"comparison-group-Giovani"_s));
        auto fewer = squad();
        // Index 2 of squad is Gino, the only Giovani.
        fewer.removeAt(2); // Gino, the only Giovani
        menu.setWorkspace(teamWorkspace(manager(), fewer, std::nullopt));
        settle();
        // The controller keeps the applied class while its picker shows no choice (index -1), and
        // no group shows, Allievi included, because the filter still applies.
        QCOMPARE(menu.controller()->age(), u"Giovani"_s);
        QCOMPARE(age->currentIndex(), -1);
        QVERIFY(!shows(&menu, u"comparison-group-Giovani"_s));
        QVERIFY(!shows(&menu, u"comparison-group-Allievi"_s));
        // Choosing All classes lifts the filter and brings the groups back.
        choose(age, u"All classes"_s);
        settle();
        QVERIFY(shows(&menu, u"comparison-group-Allievi"_s));
    }
};

KESTRIN_TEST_MAIN(ComparisonMenuTest)
#include "tst_comparisonmenu.moc"
