#include "AthleteFixtures.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "athlete/AthleteHome.h"
#include "athlete/WeeklyTrainingChart.h"
#include "athlete/controller/AthleteHomeController.h"
#include "client/Formats.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "training/TeamSessionDetails.h"

#include <QAccessible>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>

using namespace kestrin;
using namespace kestrin::test;
using namespace Qt::StringLiterals;

namespace {

// Wednesday of the week 13–19 January 2025, in the season 2024/25.
QDateTime midSeason() {
    return localMoment(2025, 1, 15, 10);
}

// Two sessions on Monday, one today, one tomorrow, one in the week before, two on one earlier
// day, one of the season before.
QList<Recording> homeRecords() {
    auto monday = session(u"m1"_s, u"2025-01-13"_s, 45,
                          {lapOf(u"Finished"_s, 6543), lapOf(u"DNF"_s, 5000),
                           lapOf(u"Finished"_s, std::nullopt), lapOf(u"finished"_s, 4000)});
    auto simulated = session(u"m2"_s, u"2025-01-13"_s, 30);
    simulated.source = u"simulation"_s;
    return {monday,
            simulated,
            session(u"w"_s, u"2025-01-15"_s, 60),
            session(u"t"_s, u"2025-01-16"_s, 90),
            session(u"prev"_s, u"2025-01-08"_s, 150),
            session(u"b10"_s, u"2025-01-10"_s, 20),
            session(u"b2"_s, u"2025-01-10"_s, 20, {lapOf(u"Finished"_s, 0)}),
            session(u"old"_s, u"2024-06-30"_s, 100)};
}

QStringList idsOf(const QList<Recording>& records) {
    QStringList ids;
    for (const auto& record : records)
        ids.append(record.id);
    return ids;
}

QString focusedName() {
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : u"(nothing)"_s;
}

QString labelText(QWidget* screen, const QString& name) {
    return find<QLabel>(screen, name)->text();
}

} // namespace

class AthleteHomeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<RomeZone> zone;
    const QStringList ownWindows{u"QWidget "_s, u"kestrin::AthleteHome AthleteHome"_s};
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
        fixClock(midSeason());
        watchWindows();
    }
    void cleanup() {
        Clock::setNowOverride({});
        noStrayWindows();
    }

    // The week counts every recording on its days, also tomorrow's; the season totals and the
    // recent list stop at today.
    void theWeekAndTheSeason() {
        AthleteHomeController home(athleteWorkspace(homeRecords()));
        const auto overview = home.overview();
        QCOMPARE(dayString(overview.days.first()), u"2025-01-13"_s);
        QCOMPARE(dayString(overview.days.last()), u"2025-01-19"_s);
        QCOMPARE(duration(overview.week.totalMinutes()), u"3h 45m"_s);
        QCOMPARE(overview.chartTop, 1.5);
        QCOMPARE(plottedDays(overview.week, home.now()).size(), 3);
        const auto thursday = overview.week.days().at(3);
        QCOMPARE(thursday.minutes, 90.0);
        QVERIFY(!dayMinutesShown(thursday, home.now()));
        QCOMPARE(dayMinutesShown(overview.week.days().at(2), home.now()), 60.0);

        QCOMPARE(idsOf(overview.seasonRecords),
                 (QStringList{u"w"_s, u"m2"_s, u"m1"_s, u"b2"_s, u"b10"_s, u"prev"_s}));
        QCOMPARE(idsOf(overview.recent), (QStringList{u"w"_s, u"m2"_s, u"m1"_s}));
        // "Finished" with a time, whatever it is; not "finished", not without a time.
        QCOMPARE(overview.finishedLaps, 2);
        QCOMPARE(overview.seasonLabel, u"2024/25"_s);
    }

    void anEarlierWeekKeepsTheSeasonTotals() {
        AthleteHomeController home(athleteWorkspace(homeRecords()));
        QVERIFY(!home.canShowNextWeek());
        home.showNextWeek();
        QCOMPARE(home.weekOffset(), 0);
        home.showPreviousWeek();
        QVERIFY(home.canShowNextWeek());
        const auto before = home.overview();
        QCOMPARE(dayString(before.days.first()), u"2025-01-06"_s);
        QCOMPARE(duration(before.week.totalMinutes()), u"3h 10m"_s);
        QCOMPARE(before.chartTop, 2.5);
        QCOMPARE(before.seasonRecords.size(), 6);
        QCOMPARE(plottedDays(before.week, home.now()).size(), 7);
        home.showNextWeek();
        QCOMPARE(home.weekOffset(), 0);
    }

    void theReadoutPicksTheNearestDay() {
        AthleteHomeController home(athleteWorkspace(homeRecords()));
        const auto days = home.overview().week.days();
        const QDateTime tuesday = days.at(1).date;
        const QDateTime halfway = tuesday.addSecs(12 * 3600);
        QCOMPARE(nearestDay(days, halfway), 1);
        QCOMPARE(nearestDay(days, halfway.addSecs(1)), 2);
    }

    void theWeekRangeFollowsTheInterfaceLanguage() {
        AthleteHomeController home(athleteWorkspace({}));
        QCOMPARE(home.weekRange(u"en"_s), u"Jan 13 – Jan 19, 2025"_s);
        QCOMPARE(home.weekRange(u"it"_s), u"13 gen – 19 gen 2025"_s);
    }

    void theScreenShowsTotalsChartAndRecentSessions() {
        StoreFixture fixture;
        AthleteHome home(fixture.store.get(), athleteWorkspace(homeRecords()));
        home.resize(1000, 1600);
        home.show();
        QCOMPARE(labelText(&home, u"overview-training-time-value"_s), u"3h 45m"_s);
        QCOMPARE(labelText(&home, u"overview-completed-value"_s), u"6"_s);
        QCOMPARE(labelText(&home, u"overview-finished-laps-value"_s), u"2"_s);
        QCOMPARE(labelText(&home, u"overview-season"_s), u"Season 2024/25"_s);
        QCOMPARE(labelText(&home, u"overview-week-total"_s), u"3h 45m this week"_s);
        QCOMPARE(home.chart()->plottedPoints().size(), 3);
        QCOMPARE(home.chart()->hourTop(), 1.5);
        // Each point reads its minutes with a decimal; tomorrow has no point.
        QVERIFY(home.chart()->accessibleDescription().endsWith(u": 60.0 minutes"_s));
        QCOMPARE(home.chart()->accessibleDescription().count(u"minutes"_s), 3);
        QCOMPARE(labelText(&home, u"overview-day-3-value"_s), u"Not available yet"_s);
        QCOMPARE(labelText(&home, u"overview-day-0-value"_s), u"75 minutes"_s);
        QVERIFY(!shows(&home, u"overview-readout"_s));

        auto* next = find<QAbstractButton>(&home, u"overview-next-week"_s);
        QVERIFY(!next->isEnabled());
        click(&home, u"overview-previous-week"_s);
        QVERIFY(next->isEnabled());
        QCOMPARE(labelText(&home, u"overview-training-time-value"_s), u"3h 10m"_s);
        QCOMPARE(labelText(&home, u"overview-completed-value"_s), u"6"_s);

        // Hovering over Thursday of the current week: the day has not begun.
        click(next);
        const auto thursday = home.controller()->overview().week.days().at(3).date;
        QTest::mouseMove(home.chart()->viewport(),
                         home.chart()->viewportLocationOf(thursday, 0.5).toPoint());
        QVERIFY(shows(&home, u"overview-readout"_s));
        QCOMPARE(labelText(&home, u"overview-readout-value"_s), u"Not available yet"_s);

        click(&home, u"overview-view-history"_s);
        QCOMPARE(fixture.store->selection(), u"Training"_s);
    }

    // Every plotted day's point is drawn whole inside the plot, the week's largest day at the
    // top of the scale and a day without training at its bottom included.
    void everyDayShowsItsWholePoint() {
        StoreFixture fixture;
        AthleteHome home(fixture.store.get(), athleteWorkspace(homeRecords()));
        home.resize(1000, 1600);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        // The week before: 2.5 hours on the Thursday, the scale's top, and days without any.
        click(&home, u"overview-previous-week"_s);
        test::flushEvents();
        auto* chart = home.chart();
        const auto points = chart->plottedPoints();
        QCOMPARE(points.size(), 7);
        const auto [lowest, highest] =
            std::minmax_element(points.begin(), points.end(),
                                [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        QCOMPARE(highest->y(), chart->hourTop());
        QCOMPARE(lowest->y(), 0.0);
        const QRectF plot = chart->plotRect();
        const qreal radius = chart->pointSize() / 2;
        for (const QPointF& point : points) {
            const QPointF at = chart->viewportLocationOf(
                QDateTime::fromMSecsSinceEpoch(qint64(point.x())), point.y());
            const QRectF mark(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
            QVERIFY2(plot.contains(mark),
                     qPrintable(u"%1 hours at %2, %3 in a plot from %4 to %5"_s.arg(point.y())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(plot.top())
                                    .arg(plot.bottom())));
        }
        // No more room than the points need.
        const QPointF top = chart->viewportLocationOf(
            QDateTime::fromMSecsSinceEpoch(qint64(highest->x())), highest->y());
        QVERIFY(top.y() - radius - plot.top() < 4);
    }

    // A day's minutes as the interface language writes numbers, in the rows, in the point picked
    // and in what the chart's points say (there with a decimal at least), with the noun the
    // number takes, written as in running text ("240 minutes", "240 Minuten").
    void dayMinutesReadAsTheLanguageWritesThem_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("en one") << u"en"_s << 1.0 << u"1 minute"_s << u"1.0 minutes"_s;
        QTest::newRow("en half") << u"en"_s << 0.5 << u"0.5 minutes"_s << u"0.5 minutes"_s;
        QTest::newRow("en four hours")
            << u"en"_s << 240.0 << u"240 minutes"_s << u"240.0 minutes"_s;
        QTest::newRow("en huge") << u"en"_s << 1234567.0 << u"1,234,567 minutes"_s
                                 << u"1,234,567.0 minutes"_s;
        QTest::newRow("en long fraction")
            << u"en"_s << 12.345678 << u"12.35 minutes"_s << u"12.35 minutes"_s;
        QTest::newRow("de one") << u"de"_s << 1.0 << u"1 Minute"_s << u"1,0 Minuten"_s;
        QTest::newRow("de half") << u"de"_s << 0.5 << u"0,5 Minuten"_s << u"0,5 Minuten"_s;
        QTest::newRow("de huge") << u"de"_s << 1234567.0 << u"1.234.567 Minuten"_s
                                 << u"1.234.567,0 Minuten"_s;
        QTest::newRow("it one") << u"it"_s << 1.0 << u"1 minuto"_s << u"1,0 minuti"_s;
        QTest::newRow("it four hours") << u"it"_s << 240.0 << u"240 minuti"_s << u"240,0 minuti"_s;
        QTest::newRow("fr half") << u"fr"_s << 0.5 << u"0,5 minute"_s << u"0,5 minute"_s;
        QTest::newRow("fr two and a quarter")
            << u"fr"_s << 2.25 << u"2,25 minutes"_s << u"2,25 minutes"_s;
    }
    void dayMinutesReadAsTheLanguageWritesThem() {
        QFETCH(QString, language);
        QFETCH(double, minutes);
        QFETCH(QString, row);
        QFETCH(QString, spoken);
        StoreFixture fixture; // a new store takes its own language
        AppLanguage::selection().setCode(language);
        AthleteHome home(fixture.store.get(),
                         athleteWorkspace({session(u"m"_s, u"2025-01-13"_s, minutes)}));
        home.resize(1000, 1600);
        home.show();
        const QString monday = labelText(&home, u"overview-day-0-value"_s);
        const QString said = home.chart()->accessibleDescription().split(u"; "_s).first();
        // The point picked with the pointer reads as its row.
        const auto day = home.controller()->overview().week.days().at(0).date;
        QTest::mouseMove(home.chart()->viewport(),
                         home.chart()->viewportLocationOf(day, minutes / 60).toPoint());
        const QString picked = labelText(&home, u"overview-readout-value"_s);
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(monday, row);
        QCOMPARE(picked, row);
        QVERIFY2(said.endsWith(u": "_s + spoken), qPrintable(said));
    }

    void theDetailsSheetShowsEveryLap() {
        StoreFixture fixture;
        QWidget window;
        auto* home = new AthleteHome(fixture.store.get(), athleteWorkspace(homeRecords()), &window);
        window.resize(1000, 1600);
        home->resize(1000, 1600);
        window.show();
        click(home, u"overview-recent-open-m1"_s);
        QVERIFY(home->detailSheet());
        QStringList values;
        for (auto* label : home->detailSheet()->findChildren<QLabel*>(u"overview-lap-value"_s))
            values.append(label->text());
        QCOMPARE(values, (QStringList{u"1:05.43"_s, u"DNF"_s, u"No time"_s, u"finished"_s}));
        QVERIFY(!home->detailSheet()->findChild<Notice*>(u"overview-session-simulation"_s));
        // Every control of the overview and the sheet says what it is for (the laps' list, which
        // the keyboard scrolls, too); the chart and the symbols beside texts are no stops.
        QCOMPARE(unnamedControls(home), QStringList());
        QCOMPARE(
            QAccessible::queryAccessibleInterface(find<QWidget>(home, u"overview-session-laps"_s))
                ->text(QAccessible::Name),
            u"Runs"_s);
        click(home, u"overview-session-done"_s);
        QVERIFY(waitUntil([&] { return !home->detailSheet(); }));
        QVERIFY(!home->controller()->selectedRecord());

        QTest::mouseClick(find<QLabel>(home, u"overview-recent-date-m2"_s), Qt::LeftButton);
        QVERIFY(home->detailSheet());
        QVERIFY(home->detailSheet()->findChild<Notice*>(u"overview-session-simulation"_s));
    }

    // A click anywhere on a recent session's line opens that session: on each of its texts and
    // in the room between them; another button opens nothing. The line's one control is its
    // button, which the keyboard and assistive technologies press.
    void theWholeLineOpensItsSession() {
        StoreFixture fixture;
        QWidget window;
        auto* home = new AthleteHome(fixture.store.get(), athleteWorkspace(homeRecords()), &window);
        window.resize(1000, 1600);
        home->resize(1000, 1600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* line = find<QWidget>(home, u"overview-recent-row-m2"_s);
        auto cells = line->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(cells.size(), 4); // the date, the discipline, the duration, the laps
        std::sort(cells.begin(), cells.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        QList<QPoint> places;
        for (QLabel* cell : std::as_const(cells))
            places.append(cell->geometry().center());
        const QRect date = cells.at(0)->geometry();
        const QRect discipline = cells.at(1)->geometry();
        QVERIFY(discipline.left() - date.right() > 2);
        places.append(QPoint((date.right() + discipline.left()) / 2, date.center().y()));
        // Pressed where the pointer is, as the window system sends it.
        const auto clickAt = [line](const QPoint& at, Qt::MouseButton button) {
            QWidget* target = line->childAt(at);
            QTest::mouseClick(target ? target : line, button, {},
                              target ? target->mapFrom(line, at) : at);
        };
        QVERIFY(!line->childAt(places.last()));
        for (const QPoint& at : std::as_const(places)) {
            clickAt(at, Qt::RightButton);
            QVERIFY(!home->detailSheet());
            clickAt(at, Qt::LeftButton);
            QVERIFY2(home->detailSheet(), qPrintable(u"%1,%2"_s.arg(at.x()).arg(at.y())));
            QCOMPARE(home->controller()->selectedRecord()->id, u"m2"_s);
            click(home->detailSheet(), u"overview-session-done"_s);
            QVERIFY(waitUntil([&] { return !home->detailSheet(); }));
        }
        QList<QWidget*> stops;
        for (auto* each : line->findChildren<QWidget*>()) {
            if (each->focusPolicy() & Qt::TabFocus)
                stops.append(each);
        }
        QCOMPARE(stops.size(), 1);
        QCOMPARE(stops.first()->objectName(), u"overview-recent-open-m2"_s);
    }

    // The open sheet follows a switch to German: its button, the simulation notice, the runs
    // and the laps' values composed again from the record.
    void theDetailsSheetFollowsTheLanguage() {
        StoreFixture fixture;
        QWidget window;
        auto records = homeRecords();
        records[0].source = u"simulation"_s;
        auto* home = new AthleteHome(fixture.store.get(), athleteWorkspace(records), &window);
        window.resize(1000, 1600);
        home->resize(1000, 1600);
        window.show();
        AppLanguage::selection().setCode(u"en"_s);
        click(home, u"overview-recent-open-m1"_s);
        Sheet* sheet = home->detailSheet();
        QVERIFY(sheet);
        AppLanguage::selection().setCode(u"de"_s);
        window.setLocale(QLocale(u"de"_s));
        QCOMPARE(untranslated(sheet, u"de"_s), QStringList());
        QStringList values;
        for (auto* label : sheet->findChildren<QLabel*>(u"overview-lap-value"_s))
            values.append(label->text());
        // The time in German's number form.
        QCOMPARE(values, (QStringList{u"1:05,43"_s, u"DNF"_s, L(u"No time"_s), u"finished"_s}));
        QVERIFY(values.at(2) != u"No time"_s);
        QCOMPARE(find<Notice>(sheet, u"overview-session-simulation"_s)->text(),
                 L(u"This is a simulation record."_s));
        AppLanguage::selection().setCode(u"en"_s);
        window.setLocale(QLocale(u"en"_s));
        QCOMPARE(find<QAbstractButton>(sheet, u"overview-session-done"_s)->accessibleName(),
                 u"Done"_s);
    }

    // The keyboard's place comes back when the details sheet closes, also when a newer
    // workspace arrived while it was open.
    void theFocusComesBackFromTheDetails() {
        StoreFixture fixture;
        QWidget window;
        auto* home = new AthleteHome(fixture.store.get(), athleteWorkspace(homeRecords()), &window);
        window.resize(1000, 1600);
        home->resize(1000, 1600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* open = find<QAbstractButton>(home, u"overview-recent-open-m1"_s);
        open->setFocus(Qt::TabFocusReason);
        QTest::keyClick(open, Qt::Key_Space);
        QVERIFY(home->detailSheet());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !home->detailSheet(); }));
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() == open; }));

        QTest::keyClick(open, Qt::Key_Space);
        QVERIFY(home->detailSheet());
        auto newer = homeRecords();
        newer[2].minutes = 65; // today's session, listed above: the rows are made again
        home->setWorkspace(athleteWorkspace(newer));
        QCOMPARE(labelText(home, u"overview-training-time-value"_s), u"3h 50m"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] {
            return !home->detailSheet() && QApplication::focusWidget() &&
                   QApplication::focusWidget()->objectName() == u"overview-recent-open-m1"_s;
        }));
        QVERIFY(home->isAncestorOf(QApplication::focusWidget()));
    }

    // Tab goes down the overview as it shows, also when the planned sessions and then the
    // recordings arrive after the first paint (their rows are made last); a newer workspace
    // keeps the keyboard on its row, or on the row at its place when its session left the list.
    void tabFollowsTheScreenAsDataArrives() {
        StoreFixture fixture;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* home = new AthleteHome(fixture.store.get(), athleteWorkspace({}), &window);
        layout->addWidget(home);
        window.resize(1000, 2400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Workspace planned = athleteWorkspace({});
        for (const QString& id : {u"p1"_s, u"p2"_s}) {
            Plan plan;
            plan.id = id;
            plan.name = u"Gates "_s + id;
            plan.date = id == u"p1" ? u"2025-01-17"_s : u"2025-01-18"_s;
            plan.time = u"09:00"_s;
            plan.venue = u"Canin"_s;
            plan.discipline = u"Slalom"_s;
            plan.athletes = {u"u-me"_s};
            planned.sessions.append(plan);
        }
        home->setWorkspace(planned);
        Workspace recorded = planned;
        recorded.recordings.insert(u"u-me"_s, homeRecords());
        home->setWorkspace(recorded);
        QCoreApplication::processEvents(); // rows added to a shown card show at the next turn

        auto* first = find<QWidget>(home, u"overview-previous-week"_s);
        QList<QWidget*> stops = tabWalkFrom(first, 100);
        const QStringList names = objectNames(stops);
        QCOMPARE(stepsUp(stops), QStringList());
        // One stop a session: its line opens with its button.
        const QStringList rowsThenPlans{u"overview-recent-open-w"_s, u"overview-recent-open-m2"_s,
                                        u"overview-recent-open-m1"_s, u"plan-attend-p1"_s,
                                        u"plan-attend-p2"_s};
        QStringList seen;
        for (const QString& name : names) {
            if (rowsThenPlans.contains(name))
                seen.append(name);
        }
        QCOMPARE(seen, rowsThenPlans);

        // The keyboard on a row; a newer session comes on top, the rows are made again.
        const auto tabTo = [](const QString& name) {
            for (int step = 0; step < 100 && focusedName() != name; ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return focusedName() == name;
        };
        QVERIFY(tabTo(u"overview-recent-open-m2"_s));
        auto newer = homeRecords();
        newer[2].minutes = 65; // today's session, listed above: the rows are made again
        recorded.recordings.insert(u"u-me"_s, newer);
        home->setWorkspace(recorded);
        flushEvents(); // the kit gives the keyboard back once the turn is done
        QCOMPARE(labelText(home, u"overview-training-time-value"_s), u"3h 50m"_s);
        QCOMPARE(focusedName(), u"overview-recent-open-m2"_s);
        // Its session leaves the list: the next row takes the keyboard.
        newer.removeAt(1);
        recorded.recordings.insert(u"u-me"_s, newer);
        home->setWorkspace(recorded);
        flushEvents();
        QVERIFY(!home->findChild<QWidget*>(u"overview-recent-open-m2"_s));
        QCOMPARE(focusedName(), u"overview-recent-open-m1"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(focusedName().startsWith(u"overview-recent-open-"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), u"upcoming-open-calendar"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), u"plan-attend-p1"_s);
        QCOMPARE(stepsUp(tabWalkFrom(first, 100)), QStringList());
    }

    // The keyboard on a recent session's button while a newer workspace arrives: it stays on
    // that button for an identical workspace, goes to the same session's button in the lines
    // made anew, else to the next session's, else to the one before, and with no session left
    // to "View history"; the ring shows as before. The columns of the lines stay in line.
    void theKeyboardFollowsItsSessionThroughNewerWorkspaces_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("remade");
        QTest::addColumn<QString>("focused");
        const QStringList older{u"prev"_s, u"b10"_s, u"b2"_s, u"old"_s};
        QTest::newRow("an identical workspace")
            << u"open"_s << QStringList{} << false << u"overview-recent-open-m2"_s;
        QTest::newRow("its line made anew")
            << u"open"_s << QStringList{} << true << u"overview-recent-open-m2"_s;
        QTest::newRow("its session gone")
            << u"open"_s << QStringList{u"m2"_s} << false << u"overview-recent-open-m1"_s;
        QTest::newRow("its session and every one after gone")
            << u"open"_s << QStringList{u"m2"_s, u"m1"_s} + older << false
            << u"overview-recent-open-w"_s;
        QTest::newRow("every session gone")
            << u"open"_s << QStringList{u"w"_s, u"m2"_s, u"m1"_s} + older << false
            << u"overview-view-history"_s;
    }
    void theKeyboardFollowsItsSessionThroughNewerWorkspaces() {
        QFETCH(QString, control);
        QFETCH(QStringList, removed);
        QFETCH(bool, remade);
        QFETCH(QString, focused);
        StoreFixture fixture;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* home = new AthleteHome(fixture.store.get(), athleteWorkspace(homeRecords()), &window);
        layout->addWidget(home);
        window.resize(1000, 2400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        flushEvents();
        QWidget* first = find<QWidget>(home, u"overview-previous-week"_s);
        first->setFocus(Qt::TabFocusReason);
        const QString start = u"overview-recent-"_s + control + u"-m2"_s;
        for (int step = 0; step < 100 && focusedName() != start; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), start);
        const QPointer<QWidget> before = QApplication::focusWidget();

        auto newer = homeRecords();
        newer.removeIf([&](const Recording& r) { return removed.contains(r.id); });
        if (remade)
            newer[0].minutes += 5; // a listed session: every line is made anew
        home->setWorkspace(athleteWorkspace(newer));
        flushEvents();
        QCOMPARE(focusedName(), focused);
        QVERIFY(window.testAttribute(Qt::WA_KeyboardFocusChange));
        QCOMPARE(QApplication::focusWidget() == before.data(), !remade && removed.isEmpty());

        // Each line's cells stand under the headings.
        const auto lines =
            home->findChildren<QWidget*>(QRegularExpression(u"^overview-recent-(headings|row-)"_s));
        for (QWidget* line : lines) {
            QList<int> lefts;
            for (auto* cell : line->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                lefts.append(cell->x());
            std::sort(lefts.begin(), lefts.end());
            QList<int> heading;
            for (auto* cell : lines.first()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                heading.append(cell->x());
            std::sort(heading.begin(), heading.end());
            QCOMPARE(lefts, heading);
        }
    }

    // The planned sessions card shows a manager who is assigned and who confirmed; an athlete
    // sees no such details.
    void plannedSessionDetailsForManagers() {
        for (const test::DemoAccount* account : {&test::coach, &test::athlete}) {
            StoreFixture fixture;
            fixture.signIn(*account);
            AthleteHome home(fixture.store.get(), *fixture.store->workspace());
            home.resize(1000, 2400);
            home.show();
            auto* details =
                home.findChild<TeamSessionDetails*>(u"team-session-details-plan-gs-1"_s);
            QCOMPARE(details != nullptr, account == &test::coach);
            if (details) {
                QVERIFY(details->isVisible());
                QCOMPARE(details->lines().value(1),
                         u"3 "_s + L(u"assigned"_s) + u" · 1 "_s + L(u"confirmed (one)"_s));
            }
        }
    }

    // One planned session reads one time on the overview, in "Your training sessions" and in
    // "Coming up": its team's clock, with the zone named where this computer's is another.
    void oneSessionReadsOneTime_data() {
        QTest::addColumn<QByteArray>("computer");
        QTest::addColumn<QString>("time");
        QTest::newRow("on UTC") << QByteArray("UTC") << u"8:30 AM CET"_s;
        QTest::newRow("west of the team") << QByteArray("America/New_York") << u"8:30 AM CET"_s;
        QTest::newRow("at the team's clock") << QByteArray("Europe/Rome") << u"8:30 AM"_s;
    }
    void oneSessionReadsOneTime() {
        QFETCH(QByteArray, computer);
        QFETCH(QString, time);
        qputenv("TZ", computer);
        tzset();
        fixClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()));
        StoreFixture fixture;
        fixture.signIn(test::coach);
        const QString before = AppLanguage::selection().code();
        AppLanguage::selection().setCode(u"en"_s);
        QWidget window;
        window.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto* layout = new QVBoxLayout(&window);
        auto* home = new AthleteHome(fixture.store.get(), *fixture.store->workspace(), &window);
        layout->addWidget(home);
        window.resize(1000, 2400);
        window.show();
        auto* mirror = static_cast<QWidget*>(nullptr);
        QVERIFY(test::waitUntil([&] {
            mirror = home->findChild<QWidget*>(u"upcoming-event-EVT-MIRROR-GS1"_s);
            return mirror != nullptr;
        }));
        const QString coming = mirror->findChild<QLabel*>(u"upcoming-event-time"_s)->text();
        const QString planned = find<QWidget>(home, u"plan-plan-gs-1"_s)
                                    ->findChild<QLabel*>(u"plan-row-details"_s)
                                    ->text();
        AppLanguage::selection().setCode(before);
        qputenv("TZ", "Europe/Rome");
        tzset();
        QCOMPARE(coming, u"Dec 16, 2026, "_s + time);
        QCOMPARE(planned, u"Dec 16, 2026 · "_s + time + u" · Sella Nevea"_s);
    }

    // The screen follows the interface language; the week range takes the store's language.
    void inGerman() {
        StoreFixture fixture;
        AthleteHome home(fixture.store.get(), athleteWorkspace(homeRecords()));
        const QString before = AppLanguage::selection().code();
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(labelText(&home, u"overview-season"_s), u"Saison 2024/25"_s);
        QCOMPARE(labelText(&home, u"overview-day-3-value"_s), u"Noch nicht verfügbar"_s);
        AppLanguage::selection().setCode(before);
    }

    // The week's range and the chart's day labels follow a language switch with the card shown,
    // in the interface language whatever the account's saved one or the machine's.
    void theWeekFollowsTheLanguageOnScreen() {
        StoreFixture fixture;
        AppLanguage::selection().setCode(u"en"_s);
        AthleteHome home(fixture.store.get(), athleteWorkspace(homeRecords()));
        home.resize(1000, 1600);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        const auto week = [&] {
            auto* axis =
                qobject_cast<QCategoryAxis*>(home.chart()->chart()->axes(Qt::Horizontal).value(0));
            return QStringList{labelText(&home, u"overview-week-range"_s)} +
                   (axis ? axis->categoriesLabels().mid(0, 2) : QStringList());
        };
        const QStringList english{u"Jan 13 – Jan 19, 2025"_s, u"Mon 13"_s, u"Tue 14"_s};
        QCOMPARE(week(), english);
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(week(), (QStringList{u"13. Jan. – 19. Jan. 2025"_s, u"Mo. 13"_s, u"Di. 14"_s}));
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(week(), english);
    }

    // Every text on the overview follows a switch to German, as the window switches it.
    void everyTextFollowsTheLanguage() {
        StoreFixture fixture;
        fixture.signIn(test::athlete);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* home = new AthleteHome(fixture.store.get(), *fixture.store->workspace(), &window);
        layout->addWidget(home);
        window.resize(1000, 2400);
        window.show();
        const QString before = AppLanguage::selection().code();
        AppLanguage::selection().setCode(u"de"_s);
        window.setLocale(QLocale(u"de"_s));
        QCoreApplication::processEvents();
        QCOMPARE(untranslated(home, u"de"_s), QStringList());
        QCOMPARE(labelText(home, u"schedule-card-title"_s),
                 localizedText(u"Your training sessions"_s, u"de"_s, AppLanguage::catalog()));
        AppLanguage::selection().setCode(before);
    }

    void withoutRecordingsTheTotalsReadZero() {
        StoreFixture fixture;
        AthleteHome home(fixture.store.get(), athleteWorkspace({}));
        QCOMPARE(labelText(&home, u"overview-training-time-value"_s), u"0h 0m"_s);
        QCOMPARE(labelText(&home, u"overview-completed-value"_s), u"0"_s);
        QCOMPARE(labelText(&home, u"overview-finished-laps-value"_s), u"0"_s);
        QVERIFY(home.findChild<QLabel*>(u"overview-recent-empty"_s));
        QCOMPARE(home.chart()->hourTop(), 1.0);
    }
};

KESTRIN_TEST_MAIN(AthleteHomeTest)
#include "tst_athletehome.moc"
