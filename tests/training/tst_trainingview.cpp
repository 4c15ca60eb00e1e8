/*
 * Exercises the training view through a real window: a stage widget hosts the view in a resizable
 * scroll area, as the workspace window does, and each test builds an athlete workspace of
 * recordings, then checks the view through object names, accessibility text and the detail sheet.
 * Every test runs with the clock pinned to 14 December 2026, 10:00, which makes 2026 the current
 * season. Helpers at the top build recordings and workspaces. The tests cover season filtering and
 * ordering, how laps and durations are formatted, the sheet's scrolling, keeping state across
 * snapshots, and building rows lazily.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "platform/Clock.h"
#include "training/RecordingList.h"
#include "training/RecordingSheet.h"
#include "training/TrainingView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Builds a recording named "Session " plus the id, always with the same discipline and venue; date
// stays a raw string so tests can pass unparsable dates such as "unknown".
Recording recording(const QString& id, const QString& date, QList<Lap> laps = {},
                    std::optional<QString> source = std::nullopt, double minutes = 95) {
    Recording r;
    r.id = id;
    r.name = u"Session "_s + id;
    r.date = date;
    r.discipline = u"Slalom"_s;
    r.venue = u"Tarvisio"_s;
    r.minutes = minutes;
    r.laps = std::move(laps);
    r.source = std::move(source);
    return r;
}

// Wraps the recordings in a workspace whose signed-in user is the athlete "u-a", with the
// recordings filed under that same user id, so the view shows them as the user's own.
Workspace athleteWith(const QList<Recording>& records) {
    Workspace workspace;
    workspace.userId = u"u-a"_s;
    Profile profile;
    profile.user_id = u"u-a"_s;
    profile.name = u"Anna"_s;
    profile.requested_role = Role::athlete;
    profile.role = u"athlete"_s;
    workspace.profile = profile;
    workspace.recordings.insert(u"u-a"_s, records);
    return workspace;
}

// The lambda captures the moment by value, so the override keeps returning it after the caller's
// QDateTime is gone.
void setNow(const QDateTime& now) {
    Clock::setNowOverride([now] { return now; });
}

// A window that holds the view as the workspace window does: in a scrolling column.
struct Stage {
    // Top-level widget; the scroll area and view are parented under it, so they are destroyed with
    // the stage.
    QWidget window;
    QScrollArea* scroll;
    TrainingView* view;

    // Zero margins let the scroll area fill the window, so the requested size is the viewport the
    // view gets; the constructor waits for exposure so geometry and lazy building can be observed.
    explicit Stage(const Workspace& workspace, QSize size = {900, 700}) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        layout->addWidget(scroll);
        view = new TrainingView(workspace);
        scroll->setWidget(view);
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // findChildren returns creation order, not screen order, so buttons are sorted by their top
    // edge in window coordinates to match what the user sees.
    QList<QAbstractButton*> rowButtons() const {
        auto buttons = view->findChildren<QAbstractButton*>(QRegularExpression(u"^recording-"_s));
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return buttons;
    }
    QStringList shownIds() const {
        QStringList ids;
        // Strips the ten-character "recording-" prefix, so "recording-e" yields "e".
        for (auto* button : rowButtons())
            ids.append(button->objectName().mid(10));
        return ids;
    }
    void choose(int year) {
        auto* picker = view->findChild<QComboBox*>(u"training-season"_s);
        const int index = picker->findData(year);
        QVERIFY(index >= 0);
        picker->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to drive the view as a click would.
        Q_EMIT picker->activated(index);
        test::spin(20);
    }
};

} // namespace

class TrainingViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { setNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0))); }
    // Clears the override so the pinned clock does not leak past the test.
    void cleanup() { Clock::setNowOverride({}); }

    void seasonsOfferedAndFiltered() {
        Stage stage(athleteWith({
            recording(u"a"_s, u"2026-12-01"_s),
            recording(u"b"_s, u"2026-07-01"_s),
            recording(u"c"_s, u"2026-06-30"_s),
            recording(u"d"_s, u"2024-01-05"_s),
            recording(u"e"_s, u"2026-12-01"_s),
            recording(u"f"_s, u"unknown"_s),
        }));
        auto* picker = stage.view->findChild<QComboBox*>(u"training-season"_s);
        // Seasons start on 1 July: 2026-06-30 falls in 2025 and 2024-01-05 in 2023; both December
        // 2026 dates give a single 2026. The unparsable date becomes -1, listed last.
        QCOMPARE(stage.view->seasons(), QList<int>({2026, 2025, 2023, -1}));
        QStringList labels;
        for (int i = 0; i < picker->count(); ++i)
            labels.append(picker->itemText(i));
        // Labels pair the start year with the next year's last two digits, so -1 reads "-1/0".
        QCOMPARE(labels, QStringList({u"2026/27"_s, u"2025/26"_s, u"2023/24"_s, u"-1/0"_s}));
        QCOMPARE(picker->currentText(), u"2026/27"_s);
        QCOMPARE(picker->width(), 220);

        // Today's season first: newest day first, equal days by id descending.
        QVERIFY(test::waitUntil([&] { return stage.rowButtons().size() == 3; }));
        // a and e share 2026-12-01, so e comes first by id; b (July) follows.
        QCOMPARE(stage.shownIds(), QStringList({u"e"_s, u"a"_s, u"b"_s}));
        QVERIFY(stage.view->findChild<Notice*>(u"training-empty"_s)->isHidden());

        stage.choose(2025);
        QVERIFY(test::waitUntil([&] { return stage.shownIds() == QStringList({u"c"_s}); }));
        stage.choose(-1);
        QVERIFY(test::waitUntil([&] { return stage.shownIds() == QStringList({u"f"_s}); }));
    }

    // Rows straddle the season boundary by minutes, half an hour before and ten minutes after
    // midnight.
    void emptySeasonAndTheTurnOfTheSeason_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("season");
        QTest::newRow("last day of June") << QDateTime(QDate(2026, 6, 30), QTime(23, 30)) << 2025;
        QTest::newRow("first of July") << QDateTime(QDate(2026, 7, 1), QTime(0, 10)) << 2026;
    }

    void emptySeasonAndTheTurnOfTheSeason() {
        QFETCH(QDateTime, now);
        QFETCH(int, season);
        setNow(now);
        Stage stage(athleteWith({}));
        // With no recordings the current season is still offered, so the picker is never empty.
        QCOMPARE(stage.view->seasons(), QList<int>({season}));
        QCOMPARE(stage.view->year(), season);
        auto* notice = stage.view->findChild<Notice*>(u"training-empty"_s);
        QVERIFY(notice->isVisible());
        QVERIFY(notice->text().startsWith(u"No recordings in this season."_s));
        QVERIFY(stage.rowButtons().isEmpty());
    }

    void lapsInTheDetailSheet() {
        const QList<Lap> laps = {
            {6543.0, u"Finished"_s},  {std::nullopt, u"Finished"_s},
            {std::nullopt, u"DNF"_s}, {7000.0, u"finished"_s},
            {1e300, u"Finished"_s},   {std::numeric_limits<double>::infinity(), u"Finished"_s},
        };
        // Source "simulation" in lower case marks a simulation; b's capitalised source and c's
        // missing one do not.
        Stage stage(athleteWith({recording(u"a"_s, u"2026-12-01"_s, laps, u"simulation"_s),
                                 recording(u"b"_s, u"2026-11-01"_s, {}, u"Simulation"_s),
                                 recording(u"c"_s, u"2026-10-01"_s, {})}));
        QVERIFY(test::waitUntil([&] { return stage.rowButtons().size() == 3; }));
        QTest::mouseClick(stage.rowButtons().at(0), Qt::LeftButton);
        Sheet* sheet = stage.view->detail();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->findChild<QLabel*>(u"recording-title"_s)->text(), u"Session a"_s);
        QVERIFY(sheet->findChild<Notice*>(u"recording-simulation"_s));
        QStringList values;
        for (int run = 1; run <= laps.size(); ++run) {
            auto* row = sheet->findChild<QWidget*>(u"lap-"_s + QString::number(run));
            QVERIFY(row);
            // The first label of each lap row is its run caption, numbered from 1.
            QVERIFY(row->findChildren<QLabel*>().first()->text() ==
                    u"Run "_s + QString::number(run));
            values.append(row->findChild<QLabel*>(u"lap-value"_s)->text());
        }
        // 6543 reads as 1:05.43, that is 65.43 seconds; a lap with no time shows "No time" when
        // finished, or its status otherwise; only the exact status "Finished" shows a time, so
        // lower-case "finished" shows the word; 1e300 and infinity show a dash.
        QCOMPARE(values, QStringList({u"1:05.43"_s, u"No time"_s, u"DNF"_s, u"finished"_s, u"—"_s,
                                      u"—"_s}));
        // The list of runs takes the focus, so that the keyboard scrolls it: it has a name.
        auto* runs = sheet->findChild<QWidget*>(u"recording-laps"_s);
        QVERIFY(runs->focusPolicy() & Qt::TabFocus);
        QCOMPARE(QAccessible::queryAccessibleInterface(runs)->text(QAccessible::Name), u"Runs"_s);
        // Escape closes the sheet.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return !stage.view->detail(); }));

        // "Simulation" in another case is no simulation; no laps leave the list empty.
        for (int row : {1, 2}) {
            QTest::mouseClick(stage.rowButtons().at(row), Qt::LeftButton);
            sheet = stage.view->detail();
            QVERIFY(sheet);
            QVERIFY(!sheet->findChild<Notice*>(u"recording-simulation"_s));
            QVERIFY(!sheet->findChild<QWidget*>(u"lap-1"_s));
            QTest::mouseClick(sheet->findChild<QAbstractButton*>(u"recording-done"_s),
                              Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return !stage.view->detail(); }));
        }
    }

    // The runs scroll with the kit's slim bar, shown only when they do not fit: a few runs take
    // the whole width, forty show the bar.
    void theRunsShowABarOnlyWhenTheyOverflow() {
        // Forty laps; the first three, taken with mid(0, 3), give the recording that fits.
        QList<Lap> many;
        for (int run = 0; run < 40; ++run)
            many.append({6000.0 + run, u"Finished"_s});
        Stage stage(athleteWith({recording(u"a"_s, u"2026-12-01"_s, many.mid(0, 3)),
                                 recording(u"b"_s, u"2026-11-01"_s, many)}));
        QVERIFY(test::waitUntil([&] { return stage.rowButtons().size() == 2; }));
        // Row 0 is a (newer, three runs), row 1 is b (forty runs).
        for (const auto& [row, overflows] : {std::pair{0, false}, std::pair{1, true}}) {
            QTest::mouseClick(stage.rowButtons().at(row), Qt::LeftButton);
            Sheet* sheet = stage.view->detail();
            QVERIFY(sheet);
            auto* runs = sheet->findChild<QScrollArea*>(u"recording-laps"_s);
            // Layout and scroll-bar visibility settle through queued events, so they are flushed
            // before measuring.
            test::flushEvents();
            QScrollBar* bar = runs->verticalScrollBar();
            QCOMPARE(bar->isVisible(), overflows);
            // A visible bar takes width from the viewport; without one the runs span the full
            // width.
            QCOMPARE(runs->viewport()->width() < runs->width(), overflows);
            if (overflows)
                QVERIFY2(bar->width() <= 10, qPrintable(QString::number(bar->width())));
            QTest::keyClick(sheet, Qt::Key_Escape);
            QVERIFY(test::waitUntil([&] { return !stage.view->detail(); }));
        }
    }

    // Each row is read as its session and day; two sessions of one name on one day are told
    // apart by where and how long they were.
    void rowsAreToldApart() {
        Recording morning = recording(u"a"_s, u"2026-12-10"_s, {}, std::nullopt, 135);
        Recording afternoon = recording(u"b"_s, u"2026-12-10"_s, {}, std::nullopt, 105);
        // Both rows now read "Session a" on the same day, so only venue and length can tell them
        // apart.
        afternoon.name = morning.name;
        Stage stage(athleteWith({morning, afternoon}));
        QVERIFY(test::waitUntil([&] { return stage.rowButtons().size() == 2; }));
        QStringList names;
        QStringList descriptions;
        for (auto* row : stage.rowButtons()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
            names << face->text(QAccessible::Name);
            descriptions << face->text(QAccessible::Description);
        }
        QCOMPARE(names, QStringList(2, u"Session a, Dec 10, 2026"_s));
        // Row order between a and b depends on id ordering, so descriptions are sorted to compare
        // independently of it.
        descriptions.sort();
        QCOMPARE(descriptions, (QStringList{u"Tarvisio · 1h 45m"_s, u"Tarvisio · 2h 15m"_s}));
    }

    // A duration too large to format shows a dash, while 95 minutes reads "1h 35m".
    void minutesThatCannotBeShown() {
        Stage stage(athleteWith({recording(u"a"_s, u"2026-12-01"_s, {}, {}, 1e300),
                                 recording(u"b"_s, u"2026-11-01"_s, {}, {}, 95)}));
        QVERIFY(test::waitUntil([&] { return stage.rowButtons().size() == 2; }));
        QStringList shown;
        for (auto* button : stage.rowButtons())
            shown.append(
                button->parentWidget()->findChild<QLabel*>(u"recording-duration"_s)->text());
        QCOMPARE(shown, QStringList({u"—"_s, u"1h 35m"_s}));
    }

    void newerSnapshotKeepsSeasonAndSheet() {
        Stage stage(
            athleteWith({recording(u"a"_s, u"2026-12-01"_s), recording(u"c"_s, u"2025-12-01"_s)}));
        stage.choose(2025);
        QVERIFY(test::waitUntil([&] { return stage.shownIds() == QStringList({u"c"_s}); }));
        QTest::mouseClick(stage.rowButtons().at(0), Qt::LeftButton);
        // QPointer turns null if the sheet is deleted, so the check fails cleanly instead of
        // touching a freed widget.
        QPointer<Sheet> sheet = stage.view->detail();
        QVERIFY(sheet);
        // A fresh snapshot adds d to season 2025; the chosen season and the open sheet must
        // survive it.
        stage.view->setWorkspace(
            athleteWith({recording(u"a"_s, u"2026-12-01"_s), recording(u"c"_s, u"2025-12-01"_s),
                         recording(u"d"_s, u"2025-11-01"_s)}));
        QCOMPARE(stage.view->year(), 2025);
        QVERIFY(sheet && sheet->isVisible());
        QTest::keyClick(sheet, Qt::Key_Escape);
        // d (November) sorts after c (December) because newer days come first.
        QVERIFY(test::waitUntil([&] { return stage.shownIds() == QStringList({u"c"_s, u"d"_s}); }));
    }

    void longSeasonBuildsRowsAsTheyComeIntoView() {
        QList<Recording> many;
        for (int i = 0; i < 300; ++i)
            many.append(recording(u"r%1"_s.arg(i, 3, 10, QChar(u'0')),
                                  QDate(2026, 12, 1).addDays(-(i / 3)).toString(Qt::ISODate)));
        Stage stage(athleteWith(many), {900, 600});
        auto* list = stage.view->findChild<RecordingList*>();
        QVERIFY(test::waitUntil([&] { return list->builtRows() > 0; }));
        test::spin(50);
        // Only rows near the 600-pixel view are built at first, so far fewer than 300 exist.
        QVERIFY2(list->builtRows() < 60, qPrintable(QString::number(list->builtRows())));
        QCOMPARE(list->records().size(), 300);
        // Jumping to the bottom must build the last rows while the top rows stay, yet the middle
        // rows need not all be built.
        stage.scroll->verticalScrollBar()->setValue(stage.scroll->verticalScrollBar()->maximum());
        QVERIFY(test::waitUntil([&] {
            return stage.view->findChild<QAbstractButton*>(u"recording-r000"_s) &&
                   stage.view->findChild<QAbstractButton*>(u"recording-r299"_s);
        }));
        QVERIFY(list->builtRows() < 300);
    }
};

// Expands to the test runner's entry point for this class; the moc include that follows supplies
// the meta-object code for its slots.
KESTRIN_TEST_MAIN(TrainingViewTest)
#include "tst_trainingview.moc"
