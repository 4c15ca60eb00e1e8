// The personal calendar with a season of events: the month grid built, shown and painted, a
// click on a day (the grid's selection and the day's list), and a move to the next month, each
// timed from the user's action to the painted frame (what the action marked for repainting, as
// the window paints it), with 500, 1,000 and 4,000 events. Prints min, median and max over the runs
// and how much of the window each frame repainted.
//
//   calendar-bench [runs]   (Release build; offscreen platform)

#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/CalendarMonthPanel.h"
#include "calendar/PersonalCalendarView.h"
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarMonth.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kestrin;

namespace {

// `count` events over the season from July 2026 to June 2027 (about three a day), of every kind,
// timed and all-day, a few over several days, each with reminders.
QJsonArray calendarBenchEvents(int count) {
    static const char* const kinds[] = {"competition", "training", "meeting", "personal"};
    QJsonArray events;
    const QDateTime first(QDate(2026, 7, 1), QTime(6, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 365 * 24 * 3600 / count);
        const bool allDay = i % 5 == 0;
        const int days = i % 23 == 0 ? 3 : 1;
        const QString startsAt = allDay ? start.date().toString(Qt::ISODate)
                                        : start.toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'");
        const QString endsAt =
            allDay ? start.date().addDays(days).toString(Qt::ISODate)
                   : start.addSecs(3600 * (1 + i % 3)).toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'");
        events.append(QJsonObject{{"id", QStringLiteral("BENCH-%1").arg(i)},
                                  {"title", QStringLiteral("Session %1").arg(i)},
                                  {"startsAt", startsAt},
                                  {"endsAt", endsAt},
                                  {"allDay", allDay},
                                  {"timeZone", "Europe/Rome"},
                                  {"kind", kinds[i % 4]},
                                  {"location", "Sella Nevea"},
                                  {"notes", ""},
                                  {"reminders", QJsonArray{1440, 60}},
                                  {"updatedAt", 0}});
    }
    return events;
}

// The share of the window its paint events covered since the last reset: what a frame repainted.
struct CalendarBenchPainted : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// One measure over the runs: to the painted frame, the part before painting (the calendar's
// own work: the action, its deferred deletions and layouts) and the share of the window painted.
struct CalendarBenchFigures {
    QList<double> ms;
    QList<double> beforePaint;
    QList<double> share;

    static QString of(QList<double> values) {
        std::sort(values.begin(), values.end());
        return QStringLiteral("min %1, median %2, max %3 ms")
            .arg(values.first(), 0, 'f', 2)
            .arg(values.at(values.size() / 2), 0, 'f', 2)
            .arg(values.last(), 0, 'f', 2);
    }
    QString line() const {
        std::vector<double> shares(share.cbegin(), share.cend());
        std::sort(shares.begin(), shares.end());
        return of(ms) + QStringLiteral(" (before painting: ") + of(beforePaint) +
               QStringLiteral("; window area repainted: median %1 %)")
                   .arg(shares.empty() ? 0.0 : shares[shares.size() / 2], 0, 'f', 0);
    }
};

// From the action to the painted window: what the action left for the event loop (deferred
// deletions, layouts) done, then the frame painted as the window paints it: every part the
// action marked for repainting, and what lies beneath it (the glass panels and the background).
// `whole` paints the whole window instead.
void calendarBenchTime(CalendarBenchFigures& figures, QWidget* window,
                       const std::function<void()>& action, bool whole = false) {
    // What an earlier step left (a panel deleted) is painted first, untimed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    CalendarBenchPainted painted;
    window->installEventFilter(&painted);
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    figures.beforePaint.append(clock.nsecsElapsed() / 1e6);
    if (whole)
        window->repaint();
    else
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    figures.ms.append(clock.nsecsElapsed() / 1e6);
    window->removeEventFilter(&painted);
    qint64 area = 0;
    for (const QRect& rect : painted.region)
        area += qint64(rect.width()) * rect.height();
    figures.share.append(100.0 * double(area) / (window->width() * window->height()));
}

void runCalendarSize(test::StoreFixture& fixture, int count, int runs) {
    fixture.service.reset();
    fixture.service.on("GET", "/api/calendar",
                       test::Reply::json(QJsonObject{{"events", calendarBenchEvents(count)}}));
    QWidget window;
    window.resize(1180, 1320);
    auto* view = new PersonalCalendarView(fixture.store.get(), &window);
    view->resize(1180, 1320);
    window.show();
    if (!test::waitUntil([view] { return !view->controller()->loading(); }, 120000)) {
        std::printf("%d events: the calendar did not load\n", count);
        return;
    }
    auto* controller = view->controller();
    controller->selectDay(QDate(2026, 12, 17));
    window.repaint();

    CalendarBenchFigures grid;
    CalendarBenchFigures click;
    CalendarBenchFigures month;
    CalendarBenchFigures still;
    CalendarBenchFigures chosen;
    for (int run = 0; run < runs; ++run) {
        // The floor: the same window painted with nothing changed.
        calendarBenchTime(
            still, &window, [] {}, true);
        // A new month grid of the loaded calendar, shown and painted in the window.
        CalendarMonthPanel* panel = nullptr;
        calendarBenchTime(grid, &window, [&] {
            panel = new CalendarMonthPanel(controller, &window);
            panel->setGeometry(0, 0, 820, 740);
            panel->show();
        });
        delete panel;
        // A day of the shown month pressed: its cell selected, its events listed.
        const QString cell = QStringLiteral("calendar-cell-%1").arg(run % 2 == 0 ? 10 : 17);
        auto* button = view->findChild<QAbstractButton*>(cell);
        calendarBenchTime(click, &window, [&] {
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        });
        // The same as the click without the mouse (whose delivery paints at once): the
        // calendar's own work for a chosen day, then the painting.
        calendarBenchTime(chosen, &window,
                          [&] { controller->selectDay(QDate(2026, 12, run % 2 == 0 ? 18 : 9)); });
        // The next month and back, each painted.
        auto* next = view->findChild<QAbstractButton*>(QStringLiteral("calendar-next-month"));
        auto* previous =
            view->findChild<QAbstractButton*>(QStringLiteral("calendar-previous-month"));
        calendarBenchTime(month, &window, [&] {
            QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        });
        calendarBenchTime(month, &window, [&] {
            QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
        });
    }
    // The grid's reading of its 42 days alone: every event tested for every cell (as the grid
    // did before it had the index) against the index made once per load.
    QList<double> scanned;
    QList<double> indexed;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        int found = 0;
        for (int cell = 0; cell < calendarGridCells; ++cell) {
            if (const auto day = calendarCellDay(controller->month(), cell))
                found += int(eventsOfDay(controller->events(), *day).size());
        }
        scanned.append(clock.nsecsElapsed() / 1e6);
        clock.restart();
        for (int cell = 0; cell < calendarGridCells; ++cell) {
            if (const auto day = calendarCellDay(controller->month(), cell))
                found -= int(controller->eventsOn(*day).size());
        }
        indexed.append(clock.nsecsElapsed() / 1e6);
        if (found != 0)
            std::printf("the index and the day test disagree\n");
    }
    std::printf("%d events, %d runs\n", count, runs);
    std::printf("  the 42 days read, every event tested: %s\n",
                qPrintable(CalendarBenchFigures::of(scanned)));
    std::printf("  the 42 days read from the index:      %s\n",
                qPrintable(CalendarBenchFigures::of(indexed)));
    std::printf("  month grid built, shown and painted: %s\n", qPrintable(grid.line()));
    std::printf("  a click on a day, painted:           %s\n", qPrintable(click.line()));
    std::printf("  next or previous month, painted:     %s\n", qPrintable(month.line()));
    std::printf("  a day chosen, painted:               %s\n", qPrintable(chosen.line()));
    std::printf("  (the whole window painted, nothing changed: %s)\n", qPrintable(still.line()));
}

int runCalendarBench(int runs) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); });
    test::StoreFixture fixture;
    fixture.signIn(test::coach);
    AppLanguage::selection().setCode(QStringLiteral("en"));
    for (const int count : {500, 1000, 4000})
        runCalendarSize(fixture, count, runs);
    Clock::setNowOverride({});
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    return test::runWithPrivateSession(argc, argv, [runs] { return runCalendarBench(runs); });
}
