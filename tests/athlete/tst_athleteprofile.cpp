#include "AthleteFixtures.h"
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TestMain.h"
#include "athlete/AthleteWorkspaceProfile.h"
#include "athlete/SessionTable.h"
#include "athlete/WeeklyTrainingChart.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "athlete/controller/AthleteProfileController.h"
#include "client/DateFormats.h"
#include "client/Formats.h"
#include "design/ChoicePicker.h"
#include "design/FocusRing.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "federation/CompleteAthleteDetails.h"
#include "federation/FederationView.h"
#include "federation/controller/CompleteAthleteDetailsController.h"
#include "federation/controller/FederationController.h"
#include "insights/InsightsView.h"
#include "insights/controller/InsightsController.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace kestrin;
using namespace kestrin::test;
using namespace Qt::StringLiterals;

namespace {

using Profiler = AthleteProfileController;

// Today: Wednesday 15 January 2025, season 2024/25.
QDateTime profileToday() {
    return localMoment(2025, 1, 15, 10);
}

QList<Recording> profileRecords() {
    auto gates =
        session(u"a"_s, u"2025-01-14"_s, 60,
                {lapOf(u"Finished"_s, 6543), lapOf(u"Finished"_s, 0), lapOf(u"DNF"_s, 5000)});
    gates.block = u"Winter"_s;
    gates.course = u"Canin"_s;
    auto later = session(u"b"_s, u"2025-01-20"_s, 40, {}, u"Giant Slalom"_s);
    auto autumn =
        session(u"c"_s, u"2024-11-02"_s, 30, {lapOf(u"DNS"_s, std::nullopt)}, u"slalom"_s);
    autumn.block = u"Autumn"_s;
    auto spring = session(u"d"_s, u"2024-03-09"_s, 50);
    spring.source = u"simulation"_s;
    spring.venue.clear();
    auto simulationCase = session(u"e"_s, u"2024-03-09"_s, 10);
    simulationCase.source = u"Simulation"_s;
    return {gates, later, autumn, spring, simulationCase};
}

QStringList profileIds(const QList<Recording>& records) {
    QStringList ids;
    for (const auto& record : records)
        ids.append(record.id);
    return ids;
}

QStringList labelTexts(QWidget* root, const QString& name) {
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>(name)) {
        if (label->isVisibleTo(root))
            texts.append(label->text());
    }
    return texts;
}

// Rows added to a panel that is shown appear at the next turn of the event loop.
void settle() {
    QCoreApplication::processEvents();
}

// Chooses an option with the mouse: opens the picker's list and clicks the option.
void pick(ChoicePicker* picker, const QString& value) {
    QTest::mouseClick(picker, Qt::LeftButton);
    QAbstractItemView* list = picker->view();
    QVERIFY(waitUntil([&] { return list->isVisible(); }));
    const QModelIndex option = list->model()->index(picker->findData(value), 0);
    list->scrollTo(option);
    // Over the option first, as a pointer moves there: the list follows the pointer.
    const QPoint at = list->visualRect(option).center();
    QTest::mouseMove(list->viewport(), at + QPoint(0, 12));
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(waitUntil([&] { return !list->isVisible(); }));
}

// The accessibility interface of a widget's child, by its position.
QAccessibleInterface* accessibleChild(QWidget* widget, int index) {
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(widget);
    return parent ? parent->child(index) : nullptr;
}

// A history long enough to scroll: one session a day from 1 August 2024 back.
QList<Recording> longSeason(int count) {
    QList<Recording> records;
    const QDate first(2024, 12, 31);
    for (int i = 0; i < count; ++i) {
        auto record =
            session(u"s%1"_s.arg(i, 3, 10, QChar(u'0')), first.addDays(-i).toString(Qt::ISODate),
                    30 + i % 60, {lapOf(u"Finished"_s, 5000 + i)});
        record.block = i % 2 ? u"Winter"_s : u"Autumn"_s;
        records.append(record);
    }
    return records;
}

Profile member() {
    auto athlete = athleteProfile(u"u-b"_s, u"Bea Neri"_s, u"Giovani"_s, u"Allievi"_s);
    athlete.nation = u"ITA"_s;
    athlete.bio = u"Gates first."_s;
    return athlete;
}

// A profile in a window of its own, as the teammates list or the dashboard holds it.
struct Stage {
    QWidget window;
    AthleteWorkspaceProfile* screen;
    Stage(AppStore* store, const Profile& athlete, const QList<Recording>& records,
          int season = 2024) {
        auto* layout = new QVBoxLayout(&window);
        screen = new AthleteWorkspaceProfile(store, athlete, records, season, {}, &window);
        layout->addWidget(screen);
        layout->addStretch(1);
        window.resize(1000, 1600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    WorkspaceSectionSwitcher* sections() const {
        return find<WorkspaceSectionSwitcher>(screen, u"embedded-athlete-sections"_s);
    }
    void open(const QString& section) const {
        click(sections()->button(section));
        settle();
    }
};

} // namespace

class AthleteProfileTest : public QObject {
    Q_OBJECT
    std::unique_ptr<RomeZone> zone;
    const QStringList ownWindows{u"QWidget "_s,
                                 u"kestrin::AthleteWorkspaceProfile embedded-athlete-profile"_s,
                                 u"kestrin::WorkspaceSectionSwitcher "_s};
    // Every part of the screens opens inside them, never as a window of its own.
    std::optional<test::StrayWindows> stray;
    void watchWindows() { stray.emplace(QList<const QWidget*>{}); }
    void noStrayWindows() {
        QCOMPARE(test::strayWindows(*stray, ownWindows), QStringList());
        stray.reset();
    }

private Q_SLOTS:
    void initTestCase() { zone = std::make_unique<RomeZone>(); }
    void cleanupTestCase() { zone.reset(); }
    void init() {
        fixClock(profileToday());
        watchWindows();
    }
    void cleanup() {
        Clock::setNowOverride({});
        noStrayWindows();
    }

    void seasonsAndTheWeekTheyOpenOn() {
        Profiler current(member(), profileRecords(), 2024);
        QCOMPARE(current.years(), (QList<int>{2024, 2023}));
        QCOMPARE(current.weekAnchor(), profileToday());
        QVERIFY(!current.seasonView().laterWeekAllowed);

        Profiler past(member(), profileRecords(), 2021);
        QCOMPARE(past.years(), (QList<int>{2024, 2023, 2021}));
        QCOMPARE(past.weekAnchor(), localMoment(2021, 9, 1, 0));
        past.setYear(2023);
        // The week of the season's latest recording: Saturday 9 March 2024.
        QCOMPARE(past.weekAnchor(), localMoment(2024, 3, 9, 0));
        const auto view = past.seasonView();
        QCOMPARE(dayString(view.days.first()), u"2024-03-04"_s);
        QVERIFY(view.laterWeekAllowed);
        QCOMPARE(duration(view.week.totalMinutes()), u"1h 0m"_s);
    }

    // "Next training week" is off on the week that holds today, also on its Sunday.
    void theNextWeekStopsAtToday() {
        fixClock(localMoment(2025, 1, 19, 9));
        Profiler profile(member(), profileRecords(), 2024);
        QVERIFY(!profile.seasonView().laterWeekAllowed);
        profile.showNextWeek();
        QCOMPARE(dayString(profile.seasonView().days.first()), u"2025-01-13"_s);
        profile.showPreviousWeek();
        QVERIFY(profile.seasonView().laterWeekAllowed);
        profile.showNextWeek();
        QVERIFY(!profile.seasonView().laterWeekAllowed);
    }

    // Future sessions are in the season's list but in none of the totals.
    void totalsCountTheCompletedSessions() {
        Profiler profile(member(), profileRecords(), 2024);
        const auto view = profile.seasonView();
        QCOMPARE(profileIds(view.seasonRecords), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
        QCOMPARE(profileIds(view.completed), (QStringList{u"a"_s, u"c"_s}));
        QCOMPARE(view.finishedLaps, 1); // a time of 0 is no finished lap
        QCOMPARE(duration(view.week.totalMinutes()), u"1h 0m"_s);
        // Without a chosen session the newest shows, even one after today.
        QCOMPARE(profile.selected(view.seasonRecords)->id, u"b"_s);
    }

    void historyFiltersAndTheirReset() {
        Profiler profile(member(), profileRecords(), 2024);
        const auto records = profile.seasonView().seasonRecords;
        QCOMPARE(profile.blockOptions(records),
                 (QStringList{u"All training periods"_s, u"Autumn"_s, u"Winter"_s}));
        QCOMPARE(profile.disciplineOptions(records),
                 (QStringList{u"All disciplines"_s, u"Giant Slalom"_s, u"Slalom"_s, u"slalom"_s}));
        profile.setBlock(u"Winter"_s);
        QCOMPARE(profileIds(profile.history(records)), QStringList{u"a"_s});
        profile.setBlock(Profiler::allBlocks);
        profile.setHistoryDiscipline(u"Slalom"_s);
        QCOMPARE(profileIds(profile.history(records)), QStringList{u"a"_s});
        // Managers have no discipline filter.
        profile.setManages(true);
        QCOMPARE(profile.history(records).size(), 3);
        QCOMPARE(profile.sections().last(), Profiler::progress);
        profile.setManages(false);
        QCOMPARE(profile.sections().size(), 4);

        profile.setSessionId(u"c"_s);
        profile.setYear(2024); // the season already chosen: nothing is reset
        QCOMPARE(profile.sessionId(), u"c"_s);
        QCOMPARE(profile.historyDiscipline(), u"Slalom"_s);
        profile.setBlock(u"Autumn"_s);
        profile.setYear(2023);
        QCOMPARE(profile.sessionId(), QString());
        QCOMPARE(profile.block(), Profiler::allBlocks);
        QCOMPARE(profile.historyDiscipline(), Profiler::allDisciplines);
    }

    void aSessionThatIsGoneFallsBackToTheNewest() {
        Profiler profile(member(), profileRecords(), 2024);
        profile.setSessionId(u"c"_s);
        QCOMPARE(profile.selected(profile.seasonView().seasonRecords)->id, u"c"_s);
        auto fewer = profileRecords();
        fewer.removeAt(2);
        profile.setRecords(fewer);
        QCOMPARE(profile.sessionId(), QString());
        QCOMPARE(profile.selected(profile.seasonView().seasonRecords)->id, u"b"_s);

        profile.openSession(fewer.at(2)); // d, of the season before
        QCOMPARE(profile.year(), 2023);
        QCOMPARE(profile.sessionId(), u"d"_s);
        QCOMPARE(profile.section(), Profiler::training);
    }

    void theScreenForATeammate() {
        StoreFixture fixture;
        bool closed = false;
        AthleteWorkspaceProfile screen(fixture.store.get(), member(), profileRecords(), 2024,
                                       [&] { closed = true; });
        screen.resize(1000, 1400);
        screen.show();
        QVERIFY(!shows(&screen, u"CompleteAthleteDetails-slot"_s));
        QCOMPARE(labelTexts(&screen, u"profile-place"_s), QStringList{u"ITA · Giovani"_s});
        QCOMPARE(labelTexts(&screen, u"profile-bio"_s), QStringList{u"Gates first."_s});
        auto* sections = find<WorkspaceSectionSwitcher>(&screen, u"embedded-athlete-sections"_s);
        QCOMPARE(sections->sections().size(), 4);
        QCOMPARE(labelTexts(&screen, u"profile-completed-value"_s), QStringList{u"2"_s});
        // The readout under the pointer: Tuesday's session; Thursday has not begun.
        const auto days = screen.controller()->seasonView().days;
        QTest::mouseMove(screen.chart()->viewport(),
                         screen.chart()->viewportLocationOf(days.at(1), 0.5).toPoint());
        QCOMPARE(labelTexts(&screen, u"profile-readout-value"_s), QStringList{u"1h 0m"_s});
        QTest::mouseMove(screen.chart()->viewport(),
                         screen.chart()->viewportLocationOf(days.at(3), 0.5).toPoint());
        QCOMPARE(labelTexts(&screen, u"profile-readout-value"_s),
                 QStringList{u"Not available yet"_s});
        choose(find<ChoicePicker>(&screen, u"profile-season"_s), u"2023"_s);
        settle();
        QCOMPARE(screen.controller()->year(), 2023);
        QCOMPARE(labelTexts(&screen, u"profile-week-range"_s),
                 QStringList{u"Mar 4 – Mar 10, 2024"_s});
        QCOMPARE(labelTexts(&screen, u"profile-training-time-value"_s), QStringList{u"1h 0m"_s});
        choose(find<ChoicePicker>(&screen, u"profile-season"_s), u"2024"_s);
        settle();

        click(sections->button(u"Training"_s));
        settle();
        QCOMPARE(labelTexts(&screen, u"profile-section"_s), QStringList{u"Training"_s});
        // The newest session of the season (after today) has no laps.
        QVERIFY(shows(&screen, u"profile-no-laps"_s));
        choose(find<ChoicePicker>(&screen, u"profile-session"_s), u"a"_s);
        settle();
        QCOMPARE(labelTexts(&screen, u"profile-lap-value"_s),
                 (QStringList{u"1:05.43"_s, u"No time"_s, u"DNF"_s}));
        QCOMPARE(labelTexts(&screen, u"profile-best-lap"_s), QStringList{u"1:05.43"_s});
        QCOMPARE(labelTexts(&screen, u"profile-session-place"_s),
                 QStringList{u"Tarvisio · Canin · Slalom"_s});
        QVERIFY(!shows(&screen, u"profile-simulation"_s));

        // A simulation of the season before, with no venue and no course.
        screen.controller()->openSession(profileRecords().at(3));
        settle();
        QVERIFY(shows(&screen, u"profile-simulation"_s));
        QCOMPARE(labelTexts(&screen, u"profile-session-place"_s), QStringList{u"Slalom"_s});
        screen.controller()->setSessionId(u"e"_s); // "Simulation" is not "simulation"
        QVERIFY(!shows(&screen, u"profile-simulation"_s));

        click(sections->button(u"Training history"_s));
        settle();
        QVERIFY(shows(&screen, u"profile-discipline"_s));
        QCOMPARE(labelTexts(&screen, u"profile-history-summary"_s),
                 QStringList{u"2 Completed sessions · 1h 0m"_s});

        click(&screen, u"profile-back"_s);
        settle();
        QVERIFY(closed);
    }

    // Each picker stays the control it was when one chooses from it, with the keyboard (which
    // keeps its focus there) or the mouse, also when newer records arrive meanwhile.
    void choosingKeepsThePickers_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("mouse") << false;
    }
    void choosingKeepsThePickers() {
        QFETCH(bool, keyboard);
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), profileRecords());
        auto* screen = stage.screen;
        const auto chooseIn = [&](const QString& name, const QString& value) {
            QPointer<ChoicePicker> picker = find<ChoicePicker>(screen, name);
            if (keyboard) {
                picker->setFocus(Qt::TabFocusReason);
                choose(picker, value);
            } else {
                pick(picker, value);
            }
            settle();
            QVERIFY2(picker, qPrintable(name));
            QVERIFY(picker->isVisible());
            QCOMPARE(picker->value(), value);
            QCOMPARE(find<ChoicePicker>(screen, name), picker.data());
            if (keyboard)
                QVERIFY(picker->hasFocus());
        };

        chooseIn(u"profile-season"_s, u"2023"_s);
        QCOMPARE(screen->controller()->year(), 2023);
        chooseIn(u"profile-season"_s, u"2024"_s);
        QCOMPARE(screen->controller()->year(), 2024);

        stage.open(u"Training"_s);
        chooseIn(u"profile-session"_s, u"c"_s);
        QCOMPARE(screen->controller()->sessionId(), u"c"_s);
        QCOMPARE(labelTexts(screen, u"profile-lap-value"_s), QStringList{u"DNS"_s});
        QPointer<ChoicePicker> sessionPicker = find<ChoicePicker>(screen, u"profile-session"_s);
        auto newer = profileRecords();
        newer[2].laps.append(lapOf(u"Finished"_s, 4200));
        screen->setRecords(newer);
        settle();
        QCOMPARE(find<ChoicePicker>(screen, u"profile-session"_s), sessionPicker.data());
        QCOMPARE(labelTexts(screen, u"profile-lap-value"_s), (QStringList{u"DNS"_s, u"0:42.00"_s}));
        if (keyboard)
            QVERIFY(sessionPicker->hasFocus());

        stage.open(u"Training history"_s);
        chooseIn(u"profile-block"_s, u"Autumn"_s);
        QCOMPARE(labelTexts(screen, u"profile-history-summary"_s),
                 QStringList{u"1 Completed session · 0h 30m"_s});
        chooseIn(u"profile-discipline"_s, u"Slalom"_s);
        QCOMPARE(labelTexts(screen, u"profile-history-summary"_s),
                 QStringList{u"0 Completed sessions · 0h 0m"_s});
        QVERIFY(shows(screen, u"profile-history-empty"_s));
    }

    // A picker whose options no longer hold the applied value shows no choice, not the
    // catch-all, while the filter still applies.
    void pickersShowTheAppliedChoice() {
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), profileRecords());
        stage.open(u"Training history"_s);
        auto* blocks = find<ChoicePicker>(stage.screen, u"profile-block"_s);
        auto* disciplines = find<ChoicePicker>(stage.screen, u"profile-discipline"_s);
        choose(blocks, u"Autumn"_s);
        choose(disciplines, u"slalom"_s);
        settle();
        // The only autumn session, of the only "slalom", is gone in the newer records.
        auto newer = profileRecords();
        newer.removeAt(2);
        stage.screen->setRecords(newer);
        settle();
        QCOMPARE(stage.screen->controller()->block(), u"Autumn"_s);
        QCOMPARE(blocks->currentIndex(), -1);
        QCOMPARE(disciplines->currentIndex(), -1);
        QCOMPARE(labelTexts(stage.screen, u"profile-history-summary"_s),
                 QStringList{u"0 Completed sessions · 0h 0m"_s});
        // Choosing again from the picker works as before.
        choose(blocks, u"All training periods"_s);
        settle();
        QCOMPARE(blocks->value(), u"All training periods"_s);
        QCOMPARE(stage.screen->controller()->block(), Profiler::allBlocks);
    }

    // The section row is a tab list: each tab says whether it is chosen, and a press through
    // the accessibility interface does what a click does, in any language.
    void theSectionsAreATabList() {
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), profileRecords());
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(stage.sections());
        QVERIFY(tabs);
        QCOMPARE(tabs->role(), QAccessible::PageTabList);
        QCOMPARE(tabs->childCount(), 4);
        QAccessibleInterface* training = tabs->child(1);
        QCOMPARE(training->role(), QAccessible::PageTab);
        QCOMPARE(training->text(QAccessible::Name), u"Training"_s);
        QCOMPARE(training->parent(), tabs);
        QCOMPARE(tabs->indexOfChild(training), 1);
        QVERIFY(tabs->child(0)->state().selected);
        QVERIFY(!training->state().selected);
        QVERIFY(training->actionInterface());
        QCOMPARE(training->actionInterface()->actionNames().first(),
                 QAccessibleActionInterface::pressAction());
        QVERIFY(!training->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));

        training->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        QCOMPARE(stage.screen->controller()->section(), Profiler::training);
        QVERIFY(shows(stage.screen, u"profile-training-panel"_s));
        QVERIFY(training->state().selected);
        QVERIFY(!tabs->child(0)->state().selected);

        // The keyboard chooses a tab as a click does, and stays on it.
        auto* race = stage.sections()->button(u"Race results"_s);
        race->setFocus(Qt::TabFocusReason);
        QTest::keyClick(race, Qt::Key_Space);
        settle();
        QCOMPARE(stage.screen->controller()->section(), Profiler::raceResults);
        QVERIFY(race->hasFocus());
        QVERIFY(tabs->child(3)->state().selected);

        AppLanguage::selection().setCode(u"de"_s);
        QAccessibleInterface* history = tabs->child(2);
        QCOMPARE(history->text(QAccessible::Name),
                 localizedText(u"Training history"_s, u"de"_s, AppLanguage::catalog()));
        QVERIFY(history->text(QAccessible::Name) != u"Training history"_s);
        history->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(stage.screen->controller()->section(), Profiler::trainingHistory);
        QVERIFY(history->state().selected);
    }

    // Tab reaches every control of each section once, each showing that it has the focus; the
    // focus stays on its control through a language switch and newer data.
    void aFullTabWalk() {
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), profileRecords());
        auto* back = find<QWidget>(stage.screen, u"profile-back"_s);
        // Tab from the back button round to it again: the controls on the way, and those that
        // look the same with and without the focus.
        const auto walk = [&](QStringList* unmarked) {
            back->setFocus(Qt::OtherFocusReason);
            QStringList names{back->objectName()};
            QHash<QString, QImage> focused;
            QWidget* at = back;
            for (int step = 0; step < 40; ++step) {
                QTest::keyClick(at, Qt::Key_Tab);
                at = QApplication::focusWidget();
                if (!at || at == back)
                    break;
                names.append(at->objectName());
                if (!FocusRing::shows(at))
                    unmarked->append(at->objectName());
                focused.insert(at->objectName(), at->grab().toImage());
            }
            for (auto it = focused.cbegin(); it != focused.cend(); ++it) {
                auto* control = find<QWidget>(stage.screen, it.key());
                if (control != QApplication::focusWidget() && control->grab().toImage() == *it)
                    unmarked->append(it.key());
            }
            return names;
        };
        QStringList unmarked;
        const QStringList head{u"profile-back"_s,         u"section-Overview"_s,
                               u"section-Training"_s,     u"section-Training history"_s,
                               u"section-Race results"_s, u"profile-season"_s};
        QCOMPARE(walk(&unmarked).join(u", "_s),
                 (head + QStringList{u"profile-previous-week"_s, u"profile-exact-toggle"_s,
                                     u"profile-view-history"_s, u"profile-recent-sessions-rows"_s})
                     .join(u", "_s));
        stage.open(u"Training"_s);
        QCOMPARE(walk(&unmarked).join(u", "_s),
                 (head + QStringList{u"profile-session"_s}).join(u", "_s));
        stage.open(u"Training history"_s);
        QCOMPARE(walk(&unmarked).join(u", "_s),
                 (head + QStringList{u"profile-block"_s, u"profile-discipline"_s,
                                     u"profile-history-sessions-rows"_s})
                     .join(u", "_s));
        QCOMPARE(unmarked.join(u", "_s), QString());

        auto* rows = find<QWidget>(stage.screen, u"profile-history-sessions-rows"_s);
        rows->setFocus(Qt::TabFocusReason);
        AppLanguage::selection().setCode(u"de"_s);
        settle();
        QCOMPARE(QApplication::focusWidget(), rows);
        AppLanguage::selection().setCode(u"en"_s);
        auto newer = profileRecords();
        newer[0].minutes = 90;
        auto renamed = member();
        renamed.name = u"Bea Neri Rossi"_s;
        stage.screen->setRecords(newer);
        stage.screen->setMember(renamed);
        settle();
        QCOMPARE(QApplication::focusWidget(), rows);
        QCOMPARE(labelTexts(stage.screen, u"profile-name"_s), QStringList{renamed.name});
    }

    // A coach's Tab goes down the profile as it shows it: the athlete's details at the top come
    // first, also when the details' answer (with the notes' links) arrives after the first paint
    // and newer records arrive while the keyboard is in the details.
    void tabFollowsTheScreenWhenTheDetailsComeLate() {
        StoreFixture fixture;
        fixture.signIn(coach);
        AppLanguage::selection().setCode(u"en"_s); // the coach's own language is Italian
        QJsonArray notes;
        for (int i = 0; i < 2; ++i)
            notes.append(QJsonObject{{"author_id", "u-marco"},
                                     {"athlete_id", "u-b"},
                                     {"session_id", "s"},
                                     {"body", u"Note %1"_s.arg(i)},
                                     {"video_url", u"https://video.example/%1"_s.arg(i)}});
        test::HeldReply gate(
            test::Reply::json(QJsonDocument(QJsonObject{{"report", QJsonValue::Null},
                                                        {"plans", QJsonArray{}},
                                                        {"notes", notes}})
                                  .toJson()));
        fixture.service.onRequest("GET", "/api/athlete-detail?athlete=u-b", gate.handler());
        Stage stage(fixture.store.get(), member(), profileRecords());
        stage.open(u"Training history"_s);
        QVERIFY(waitUntil([&] { return gate.arrivals() == 1; }));
        gate.release();
        auto* details = stage.screen->details();
        QVERIFY(waitUntil([&] { return details->controller()->detail().has_value(); }));
        settle();

        // The notes open from the keyboard; newer records keep it there.
        auto* schedule = find<QAbstractButton>(details, u"athlete-details-schedule-toggle"_s);
        schedule->setFocus(Qt::TabFocusReason);
        QTest::keyClick(schedule, Qt::Key_Space);
        QVERIFY(shows(details, u"athlete-note-video-1"_s));
        auto newer = profileRecords();
        newer.prepend(session(u"n"_s, u"2025-01-15"_s, 20));
        stage.screen->setRecords(newer);
        settle();
        QCOMPARE(QApplication::focusWidget(), schedule);

        const QList<QWidget*> stops =
            tabWalkFrom(find<QWidget>(stage.screen, u"profile-back"_s), 100);
        QCOMPARE(stepsUp(stops), QStringList());
        QCOMPARE(
            objectNames(stops).join(u", "_s),
            QStringList({u"profile-back"_s, u"athlete-details-report-toggle"_s,
                         u"athlete-details-schedule-toggle"_s, u"athlete-note-video-0"_s,
                         u"athlete-note-video-1"_s, u"section-Overview"_s, u"section-Training"_s,
                         u"section-Training history"_s, u"section-Race results"_s,
                         u"section-Your progress"_s, u"profile-season"_s, u"profile-block"_s,
                         u"profile-history-sessions-rows"_s})
                .join(u", "_s));
    }

    // The week's range and the chart's day labels follow a language switch with the card shown,
    // whatever the machine's own language.
    void theWeekFollowsTheLanguage() {
        StoreFixture fixture;
        AppLanguage::selection().setCode(u"en"_s);
        AthleteWorkspaceProfile screen(fixture.store.get(), member(), profileRecords(), 2023,
                                       [] {});
        screen.resize(1000, 1400);
        screen.show();
        settle();
        const auto week = [&] {
            auto* axis = qobject_cast<QCategoryAxis*>(
                screen.chart()->chart()->axes(Qt::Horizontal).value(0));
            return labelTexts(&screen, u"profile-week-range"_s) +
                   (axis ? axis->categoriesLabels().mid(0, 2) : QStringList());
        };
        const QStringList english{u"Mar 4 – Mar 10, 2024"_s, u"Mon 4"_s, u"Tue 5"_s};
        QCOMPARE(week(), english);
        AppLanguage::selection().setCode(u"de"_s);
        settle();
        QCOMPARE(week(), (QStringList{u"4. März – 10. März 2024"_s, u"Mo. 4"_s, u"Di. 5"_s}));
        AppLanguage::selection().setCode(u"en"_s);
        settle();
        QCOMPARE(week(), english);
    }

    // Every text of the athlete's own sections follows a language switch.
    void everyTextFollowsTheLanguage() {
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), profileRecords());
        const Catalog& catalog = AppLanguage::catalog();
        AppLanguage::selection().setCode(u"de"_s);
        stage.window.setLocale(QLocale(u"de"_s));
        for (const auto& section : {u"Overview"_s, u"Training"_s, u"Training history"_s}) {
            stage.open(section);
            QCOMPARE(untranslated(stage.screen, u"de"_s), QStringList());
        }
        auto* table = find<SessionTable>(stage.screen, u"profile-history-sessions"_s);
        QAccessibleInterface* row = accessibleChild(table->rowsWidget(), 0);
        QVERIFY(row->text(QAccessible::Name)
                    .startsWith(localizedText(u"All session details"_s, u"de"_s, catalog)));
        // Each row's day in the language shown, back in English too (the days are written once a
        // language, never kept from another).
        const QString day = table->records().first().date;
        QVERIFY(row->text(QAccessible::Name).endsWith(shownDay(day, QLocale(u"de"_s))));
        AppLanguage::selection().setCode(u"en"_s);
        row = accessibleChild(table->rowsWidget(), 0);
        QVERIFY(row->text(QAccessible::Name).endsWith(shownDay(day, QLocale(u"en"_s))));
        QVERIFY(shownDay(day, QLocale(u"en"_s)) != shownDay(day, QLocale(u"de"_s)));
    }

    // The history table draws only the rows in view; keys, clicks anywhere on a row and
    // assistive technologies open a session; newer records keep the current row on its session.
    void theHistoryTableOpensSessions() {
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), longSeason(200));
        auto* screen = stage.screen;
        stage.open(u"Training history"_s);
        auto* table = find<SessionTable>(screen, u"profile-history-sessions"_s);
        const QList<Recording> history = table->records();
        QCOMPARE(history.size(), 184); // the season 2024/25 starts on 1 July
        auto* rows = table->rowsWidget();
        rows->repaint();
        QVERIFY(table->paintedRows() > 0 && table->paintedRows() <= 13);

        rows->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rows, Qt::Key_End);
        QCOMPARE(table->currentRow(), 183);
        auto* bar = table->scrollArea()->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(rows, Qt::Key_Return);
        settle();
        QCOMPARE(screen->controller()->section(), Profiler::training);
        QCOMPARE(screen->controller()->sessionId(), history.last().id);

        stage.open(u"Training history"_s);
        rows->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rows, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        QTest::mouseClick(rows, Qt::LeftButton, {}, table->openRect(1).center());
        settle();
        QCOMPARE(screen->controller()->sessionId(), history.at(1).id);
        // A click on a row's date opens it as well: the whole row opens.
        stage.open(u"Training history"_s);
        const QRect fourth = table->rowRect(3);
        QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(fourth.left() + 4, fourth.center().y()));
        settle();
        QCOMPARE(screen->controller()->sessionId(), history.at(3).id);

        stage.open(u"Training history"_s);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rows);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 184);
        QAccessibleInterface* third = list->child(2);
        QCOMPARE(third->role(), QAccessible::ListItem);
        QCOMPARE(third->text(QAccessible::Name), u"All session details · Dec 29, 2024"_s);
        QVERIFY(third->text(QAccessible::Description).contains(u"1 Finished lap"_s));
        third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        QCOMPARE(screen->controller()->sessionId(), history.at(2).id);

        stage.open(u"Training history"_s);
        rows->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rows, Qt::Key_Down);
        const QString kept = table->records().at(table->currentRow()).id;
        auto newer = longSeason(200);
        newer.prepend(session(u"new"_s, u"2025-01-02"_s, 45));
        screen->setRecords(newer);
        settle();
        QCOMPARE(table->records().first().id, u"new"_s);
        QCOMPARE(table->records().at(table->currentRow()).id, kept);
        QCOMPARE(QApplication::focusWidget(), rows);

        // Its session leaves: the next session's row is the current one, as the kit's rule for
        // the keyboard's place goes; the last row's session leaves: the one before.
        const QString next = table->records().at(table->currentRow() + 1).id;
        newer.removeIf([&](const Recording& r) { return r.id == kept; });
        screen->setRecords(newer);
        settle();
        QCOMPARE(table->records().at(table->currentRow()).id, next);
        QTest::keyClick(rows, Qt::Key_End);
        const QString before = table->records().at(table->currentRow() - 1).id;
        newer.removeIf([&](const Recording& r) { return r.id == table->records().last().id; });
        screen->setRecords(newer);
        settle();
        QCOMPARE(table->records().at(table->currentRow()).id, before);
        QCOMPARE(QApplication::focusWidget(), rows);
    }

    // The section tabs and the history's rows have interfaces of their own; an open sheet
    // blocks them too, and they act again once it is gone.
    void aSheetBlocksTheTabsAndRowsBeneath() {
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), longSeason(20));
        auto* screen = stage.screen;
        stage.open(u"Training history"_s);
        auto* rows = find<SessionTable>(screen, u"profile-history-sessions"_s)->rowsWidget();
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(rows)->child(0);
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(stage.sections());
        QAccessibleInterface* race = tabs->child(3);
        const QString before = screen->controller()->sessionId();

        auto* sheet = new Sheet(screen->window(), {300, 200}, u"Sheet"_s);
        sheet->present();
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        race->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        QCOMPARE(screen->controller()->section(), Profiler::trainingHistory);
        QCOMPARE(screen->controller()->sessionId(), before);
        QVERIFY(!race->state().selected);

        sheet->dismiss();
        settle();
        race->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        QCOMPARE(screen->controller()->section(), Profiler::raceResults);
    }

    // A coach sees the athlete's linked record as soon as a newer profile says so, and the
    // insights follow the season the profile shows.
    void embeddedPanelsFollowTheHost() {
        StoreFixture fixture;
        fixture.signIn(coach);
        const Profile unlinked = member(); // a FISI class by its entry, no code yet
        Stage stage(fixture.store.get(), unlinked, profileRecords());
        auto* screen = stage.screen;
        QVERIFY(screen->details());
        stage.open(u"Race results"_s);
        QVERIFY(screen->raceResults());
        QVERIFY(shows(screen, u"federation-link-panel"_s));

        Profile linked = unlinked;
        linked.fisi_code = u"FISI0042"_s;
        screen->setMember(linked);
        settle();
        QCOMPARE(screen->raceResults()->controller()->athleteID(), u"FISI0042"_s);
        QVERIFY(!shows(screen, u"federation-link-panel"_s));
        QCOMPARE(screen->details()->member().fisi_code, linked.fisi_code);

        stage.open(u"Overview"_s);
        choose(find<ChoicePicker>(screen, u"profile-season"_s), u"2023"_s);
        stage.open(u"Your progress"_s);
        QVERIFY(screen->insights());
        QPointer<InsightsView> insights = screen->insights();
        QCOMPARE(insights->controller()->selectedRaceSeason(), 2023);
        stage.open(u"Overview"_s);
        choose(find<ChoicePicker>(screen, u"profile-season"_s), u"2024"_s);
        stage.open(u"Your progress"_s);
        QCOMPARE(screen->insights(), insights.data());
        QCOMPARE(insights->controller()->selectedRaceSeason(), 2024);
    }

    // Every control of the profile says what it is for: the charts stay out of the Tab order, the
    // picker's calendar symbol is a decoration, and the name reads as it is now after a rename.
    void everyControlIsNamed() {
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), profileRecords());
        auto* screen = stage.screen;
        for (const QString& section : {u"Overview"_s, u"Training"_s, u"Training history"_s}) {
            stage.open(section);
            QCOMPARE(unnamedControls(screen), QStringList());
        }
        stage.open(u"Overview"_s);
        QVERIFY(!(screen->chart()->viewport()->focusPolicy() & Qt::TabFocus));
        auto* name = find<QLabel>(screen, u"profile-name"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name),
                 u"Bea Neri"_s);
        Profile renamed = member();
        renamed.name = u"Bea Neri-Rossi"_s;
        screen->setMember(renamed);
        QCOMPARE(name->text(), u"Bea Neri-Rossi"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name),
                 u"Bea Neri-Rossi"_s);
    }

    // The history's count reads its noun as each language does (French reads none as one).
    void theHistoryCountReadsAsEachLanguageDoes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("nouns"); // for 0, 1 and 3
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"Completed sessions"_s, u"Completed session"_s,
                                           u"Completed sessions"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"Sessioni completate"_s, u"Sessione completata"_s,
                                           u"Sessioni completate"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"Abgeschlossene Einheiten"_s,
                                           u"Abgeschlossene Einheit"_s,
                                           u"Abgeschlossene Einheiten"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"Séance terminée"_s, u"Séance terminée"_s,
                                           u"Séances terminées"_s};
    }
    void theHistoryCountReadsAsEachLanguageDoes() {
        QFETCH(QString, language);
        QFETCH(QStringList, nouns);
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), profileRecords());
        stage.open(u"Training history"_s);
        AppLanguage::selection().setCode(language);
        settle();
        const auto counted = [&] {
            return labelTexts(stage.screen, u"profile-history-summary"_s)
                .value(0)
                .section(u" · "_s, 0, 0);
        };
        QCOMPARE(counted(), u"3 "_s + nouns[2]);
        choose(find<ChoicePicker>(stage.screen, u"profile-block"_s), u"Autumn"_s);
        settle();
        QCOMPARE(counted(), u"1 "_s + nouns[1]);
        choose(find<ChoicePicker>(stage.screen, u"profile-discipline"_s), u"Slalom"_s);
        settle();
        QCOMPARE(counted(), u"0 "_s + nouns[0]);
        AppLanguage::selection().setCode(u"en"_s);
    }

    // The session tables' headings fit their columns in every language, German included
    // ("Beendete Läufe"), on the overview and in the training history.
    void theSessionHeadingsFitInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        for (const char* code : {"en", "it", "de", "fr"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void theSessionHeadingsFitInEveryLanguage() {
        QFETCH(QString, language);
        AppLanguage::selection().setCode(language);
        StoreFixture fixture;
        Stage stage(fixture.store.get(), member(), profileRecords());
        const QStringList full{L(u"Date"_s), L(u"Discipline"_s), L(u"Training time"_s),
                               L(u"Finished laps"_s)};
        auto* recent = find<SessionTable>(stage.screen, u"profile-recent-sessions"_s);
        QCOMPARE(recent->shownHeadings(), full);
        stage.open(u"Training history"_s);
        auto* history = find<SessionTable>(stage.screen, u"profile-history-sessions"_s);
        QCOMPARE(history->shownHeadings(), full);
        AppLanguage::selection().setCode(u"en"_s);
    }

    void theScreenForACoach() {
        StoreFixture fixture;
        fixture.signIn(coach);
        QVERIFY(fixture.store->workspace() && fixture.store->workspace()->canManage());
        AthleteWorkspaceProfile screen(fixture.store.get(), member(), profileRecords(), 2024, {});
        screen.resize(1000, 1400);
        screen.show();
        QVERIFY(shows(&screen, u"CompleteAthleteDetails-slot"_s));
        QVERIFY(!shows(&screen, u"profile-place"_s));
        QVERIFY(!shows(&screen, u"profile-bio"_s));
        auto* sections = find<WorkspaceSectionSwitcher>(&screen, u"embedded-athlete-sections"_s);
        QCOMPARE(sections->sections().last(), u"Your progress"_s);
        click(sections->button(u"Training history"_s));
        settle();
        QVERIFY(!shows(&screen, u"profile-discipline"_s));
        click(sections->button(u"Your progress"_s));
        settle();
        QVERIFY(shows(&screen, u"InsightsView-slot"_s));
        QVERIFY(!shows(&screen, u"profile-season"_s));
        click(sections->button(u"Race results"_s));
        settle();
        QVERIFY(shows(&screen, u"FederationView-slot"_s));
    }
};

KESTRIN_TEST_MAIN(AthleteProfileTest)
#include "tst_athleteprofile.moc"
