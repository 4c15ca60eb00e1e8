/*
 * Checks the month view's model against fixed cases: which grid cells hold which dates when weeks
 * run from Monday, and whether an event belongs to a day, with bounds at local midnights. It also
 * covers the dots and count a day shows, the order of a day's list, month moves and today.
 * Finally, it checks that a CalendarDayIndex built once returns the same lists as the per-day
 * test. initTestCase sets TZ to Europe/Rome for the run; one test switches the zone per row and
 * restores it before checking, and cleanup clears any Clock override after each test.
 */
#include "calendar/controller/PersonalCalendarController.h"
#include "calendar/model/CalendarMonth.h"
#include "platform/Clock.h"
#include "state/AppStore.h"

#include <QtTest>

#include <ctime>

using namespace kestrin;

namespace {

// The id joins start, end and kind with '|', so events built from different texts get different
// ids and the id lists compared below can tell them apart; the kind doubles as the title.
PersonalEvent makeEvent(const QString& startsAt, const QString& endsAt, bool allDay = false,
                        const QString& kind = QStringLiteral("meeting")) {
    PersonalEvent e;
    e.id = startsAt + u'|' + endsAt + u'|' + kind;
    e.title = kind;
    e.startsAt = startsAt;
    e.endsAt = endsAt;
    e.allDay = allDay;
    e.timeZone = QStringLiteral("Europe/Rome");
    e.kind = kind;
    return e;
}

// The days of a month (as day numbers) that an event belongs to.
QList<int> markedDays(const PersonalEvent& e, const QDate& month) {
    QList<int> days;
    // calendarCellDay gives no date for the blank cells around the month, so only the month's own
    // days can be marked; an event reaching back into February marks nothing outside March.
    for (int index = 0; index < calendarGridCells; ++index) {
        const auto day = calendarCellDay(month, index);
        if (day && eventBelongsToDay(e, *day))
            days.append(day->day());
    }
    return days;
}

} // namespace

class CalendarMonthTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The device's zone for every case below; no test depends on the machine's own.
        qputenv("TZ", "Europe/Rome");
    }
    // Runs after each test function, so the fixed now set in movesAndToday cannot leak into later
    // cases.
    void cleanup() { Clock::setNowOverride({}); }

    // A planned session's mirror sits on its team's day and reads its team's clock wherever this
    // computer is, as the session does on every screen; another event at the same moment reads
    // this computer's day and clock. 00:15 in Rome on 16 December is the 15th in the west.
    void aSessionsMirrorReadsItsTeamsDayAndClock_data() {
        QTest::addColumn<QByteArray>("computer");
        QTest::addColumn<QString>("mirrorLine");
        QTest::addColumn<QDate>("otherDay");
        QTest::addColumn<QString>("otherLine");
        // The event runs 23:15–00:15 UTC. On a UTC computer the other event reads 11:15 PM – 12:15
        // AM on the 15th. The mirror shows the team's 12:15 AM with the abbreviation CET, because
        // the two clocks differ.
        QTest::newRow("on UTC") << QByteArray("UTC") << QStringLiteral("12:15 AM CET")
                                << QDate(2026, 12, 15) << QStringLiteral("11:15 PM – 12:15 AM");
        // Los Angeles is eight hours behind UTC in December, so the other event reads 3:15 PM –
        // 4:15 PM, still on the 15th.
        QTest::newRow("west of the team")
            << QByteArray("America/Los_Angeles") << QStringLiteral("12:15 AM CET")
            << QDate(2026, 12, 15) << QStringLiteral("3:15 PM – 4:15 PM");
        // In Rome the other event also falls on the 16th, and the mirror line drops the zone
        // abbreviation because the computer's clock is the team's.
        QTest::newRow("at the team's clock")
            << QByteArray("Europe/Rome") << QStringLiteral("12:15 AM") << QDate(2026, 12, 16)
            << QStringLiteral("12:15 AM – 1:15 AM");
    }
    void aSessionsMirrorReadsItsTeamsDayAndClock() {
        QFETCH(QByteArray, computer);
        QFETCH(QString, mirrorLine);
        QFETCH(QDate, otherDay);
        QFETCH(QString, otherLine);
        qputenv("TZ", computer);
        // tzset makes the C runtime reread TZ, so the local-time conversions below use the row's
        // zone.
        tzset();
        PersonalEvent mirror = makeEvent(QStringLiteral("2026-12-15T23:15:00.000Z"),
                                         QStringLiteral("2026-12-16T00:15:00.000Z"), false,
                                         QStringLiteral("training"));
        mirror.trainingSessionId = QStringLiteral("plan-gs-1");
        const PersonalEvent other = makeEvent(mirror.startsAt, mirror.endsAt);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QDate sessionDay(2026, 12, 16);
        // The index is built under the row's zone; the ints that of() returns are positions in
        // this list, 0 for the mirror and 1 for the other event.
        const CalendarDayIndex index({mirror, other});
        // Under every zone the mirror must be on the 16th and not on the 15th, both by the day
        // test and by the index.
        const bool mirrorOnItsDay = eventBelongsToDay(mirror, sessionDay) &&
                                    !eventBelongsToDay(mirror, sessionDay.addDays(-1)) &&
                                    index.of(sessionDay).contains(0) &&
                                    !index.of(sessionDay.addDays(-1)).contains(0);
        const QStringList lines{calendarTimeLine(mirror, english),
                                calendarTimeLine(other, english)};
        const bool otherOnItsDay =
            eventBelongsToDay(other, otherDay) && index.of(otherDay).contains(1);
        // The zone is restored before any check because a failing QVERIFY or QCOMPARE returns from
        // the function and would leave the row's zone for every later test; that is why the
        // results are first kept in locals.
        qputenv("TZ", "Europe/Rome");
        tzset();
        QVERIFY(mirrorOnItsDay);
        QVERIFY(otherOnItsDay);
        QCOMPARE(lines, (QStringList{mirrorLine, otherLine}));
    }

    // Each row gives a month, its leading blank cells, and the first and last cells with dates;
    // lastCell is blanks plus the month's length minus one, e.g. March 2026 starts on a Sunday, so
    // 6 blanks and 31 days fill cells 6 to 36.
    void cellsRunFromMonday_data() {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("lastCell");
        QTest::newRow("31 days from a Sunday") << QDate(2026, 3, 1) << 6 << 6 << 36;
        QTest::newRow("28 days from a Monday") << QDate(2027, 2, 1) << 0 << 0 << 27;
        QTest::newRow("30 days from a Wednesday") << QDate(2026, 4, 1) << 2 << 2 << 31;
        QTest::newRow("leap February from a Tuesday") << QDate(2028, 2, 1) << 1 << 1 << 29;
    }
    void cellsRunFromMonday() {
        QFETCH(QDate, month);
        QFETCH(int, blanks);
        QFETCH(int, firstCell);
        QFETCH(int, lastCell);
        QCOMPARE(calendarBlanks(month), blanks);
        // Every cell outside the range must be empty, and every cell inside must hold the first
        // day plus its distance from firstCell.
        for (int index = 0; index < calendarGridCells; ++index) {
            const auto day = calendarCellDay(month, index);
            if (index < firstCell || index > lastCell) {
                QVERIFY2(!day, qPrintable(QString::number(index)));
            } else {
                QVERIFY(day);
                QCOMPARE(*day, month.addDays(index - firstCell));
            }
        }
        // Indices outside the grid give no date instead of extending the sequence.
        QVERIFY(!calendarCellDay(month, -1));
        QVERIFY(!calendarCellDay(month, calendarGridCells));
        // Qt numbers Monday 1 to Sunday 7, so with weeks from Monday the first day's weekday is
        // blanks + 1; Sunday is 6 + 1.
        QCOMPARE(calendarCellDay(month, firstCell)->dayOfWeek(), blanks + 1);
    }

    // The US locale itself starts weeks on Sunday, which the first check pins, so Monday-first
    // headers show that the locale's order is ignored; the German check compares against the
    // locale's own short names rather than fixed strings.
    void weekdayHeadersStartOnMondayInEveryLocale() {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(us.firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(calendarWeekdayHeaders(us),
                 (QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(calendarWeekdayHeaders(german).first(), german.dayName(1, QLocale::ShortFormat));
        QCOMPARE(calendarWeekdayHeaders(german).last(), german.dayName(7, QLocale::ShortFormat));
    }

    // Rome is UTC+1 in early March, so 21:00Z is 22:00 and 23:00Z is the next local midnight.
    // Bounds are strict: an end exactly at midnight leaves the next day unmarked, a start at
    // midnight leaves the previous day unmarked, and an all-day end is exclusive, so 5 to 6 marks
    // only the 5th and 5 to 5 marks nothing.
    void theDayTestHasStrictBoundsAtLocalMidnights_data() {
        QTest::addColumn<PersonalEvent>("e");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QList<int>>("days");
        const QDate march(2026, 3, 1);
        QTest::newRow("all day, one day")
            << makeEvent("2026-03-05", "2026-03-06", true) << march << QList<int>{5};
        QTest::newRow("all day, end on its start day")
            << makeEvent("2026-03-05", "2026-03-05", true) << march << QList<int>{};
        QTest::newRow("22:00 to 02:00")
            << makeEvent("2026-03-05T21:00:00.000Z", "2026-03-06T01:00:00.000Z") << march
            << QList<int>{5, 6};
        QTest::newRow("22:00 to midnight")
            << makeEvent("2026-03-05T21:00:00.000Z", "2026-03-05T23:00:00.000Z") << march
            << QList<int>{5};
        QTest::newRow("starting at midnight")
            << makeEvent("2026-03-05T23:00:00.000Z", "2026-03-06T00:30:00.000Z") << march
            << QList<int>{6};
        // 23:30+01:00 is 23:30 local on the 5th, so this event crosses midnight just as the same
        // moment written in UTC would.
        QTest::newRow("stored with an offset")
            << makeEvent("2026-03-05T23:30:00.000+01:00", "2026-03-06T00:30:00.000+01:00") << march
            << QList<int>{5, 6};
        // An end that does not parse marks no day; a start that does not parse reaches back to the
        // grid's first date, 1 March, since February has no cells here.
        QTest::newRow("unreadable end")
            << makeEvent("2026-03-05T21:00:00.000Z", "later") << march << QList<int>{};
        QTest::newRow("unreadable start: every day before the end")
            << makeEvent("soon", "2026-03-03T12:00:00.000Z") << march << QList<int>{1, 2, 3};
        // 29 March 2026 has 23 hours in Rome: the next day still begins at local midnight.
        QTest::newRow("late on the short day")
            << makeEvent("2026-03-29T20:30:00.000Z", "2026-03-29T21:30:00.000Z") << march
            << QList<int>{29};
        // From 29 March Rome is UTC+2, so 20:30Z is 22:30 on the 29th, and 22:30Z is 00:30 on the
        // 30th, whose midnight falls at 22:00Z.
        QTest::newRow("early after the short day")
            << makeEvent("2026-03-29T22:30:00.000Z", "2026-03-29T23:30:00.000Z") << march
            << QList<int>{30};
    }
    void theDayTestHasStrictBoundsAtLocalMidnights() {
        QFETCH(PersonalEvent, e);
        QFETCH(QDate, month);
        QFETCH(QList<int>, days);
        QCOMPARE(markedDays(e, month), days);
    }

    // 08:00Z is 09:00 in Rome, so every on5 event lies on 5 March. The dots come out deduplicated,
    // in the order race, training, other, with the event count beside them. Only the kind
    // "competition" gives race; "race", "personal" and "meeting" all give other.
    void marksOfADay() {
        const auto on5 = [](const QString& kind) {
            return makeEvent("2026-03-05T08:00:00.000Z", "2026-03-05T09:00:00.000Z", false, kind);
        };
        const auto other = CalendarDot::other;
        const auto race = CalendarDot::race;
        const auto training = CalendarDot::training;
        QCOMPARE(calendarDayMarks({on5("competition"), on5("competition")}),
                 (CalendarDayMarks{{race}, 2}));
        QCOMPARE(calendarDayMarks({on5("meeting"), on5("training"), on5("competition")}),
                 (CalendarDayMarks{{race, training, other}, 3}));
        QCOMPARE(calendarDayMarks({on5("personal")}), (CalendarDayMarks{{other}, 1}));
        QCOMPARE(calendarDayMarks({on5("race")}), (CalendarDayMarks{{other}, 1}));
        QCOMPARE(calendarDayMarks({}), (CalendarDayMarks{{}, 0}));

        // The all-day event on the 6th has its exclusive end on the 7th and does not touch the
        // 5th, so the 5th lists two events.
        const QList<PersonalEvent> events{on5("meeting"), on5("training"),
                                          makeEvent("2026-03-06", "2026-03-07", true)};
        QCOMPARE(eventsOfDay(events, QDate(2026, 3, 5)).size(), 2);
        // The name joins the locale's long date with the count and the word passed in.
        QCOMPARE(calendarCellAccessibleName(QDate(2026, 3, 5), 2,
                                            QLocale(QLocale::English, QLocale::UnitedStates),
                                            QStringLiteral("events")),
                 QStringLiteral("Thursday, March 5, 2026, 2 events"));
    }

    // first and second share a start, so they test for a stable sort: second must follow first as
    // in the input, while the unreadable start sorts ahead of every readable one.
    void theDayListSortsByStartAndKeepsTies() {
        const auto first = makeEvent("2026-03-05T09:00:00.000Z", "2026-03-05T10:00:00.000Z");
        auto second = first;
        second.id = QStringLiteral("second");
        const auto early = makeEvent("2026-03-05T07:00:00.000Z", "2026-03-05T08:00:00.000Z");
        const auto unreadable = makeEvent("soon", "2026-03-05T12:00:00.000Z");
        const auto ids = [](const QList<PersonalEvent>& events) {
            QStringList list;
            for (const auto& e : events)
                list.append(e.id);
            return list;
        };
        QCOMPARE(ids(eventsOfDayByStart({first, second, early, unreadable}, QDate(2026, 3, 5))),
                 (QStringList{unreadable.id, early.id, first.id, QStringLiteral("second")}));
    }

    void movesAndToday() {
        // movedMonth stays on the first of the month and carries into the year in both directions.
        QCOMPARE(movedMonth(QDate(2026, 1, 1), 1), QDate(2026, 2, 1));
        QCOMPARE(movedMonth(QDate(2026, 1, 1), -1), QDate(2025, 12, 1));
        QCOMPARE(movedMonth(QDate(2026, 12, 1), 1), QDate(2027, 1, 1));
        // Local midnight of 5 March in Rome, at UTC+1, is 23:00 UTC on the 4th.
        QCOMPARE(localMidnight(QDate(2026, 3, 5)).toUTC(),
                 QDateTime(QDate(2026, 3, 4), QTime(23, 0), QTimeZone::utc()));

        // 00:30 on 1 February in Rome is still 31 January in UTC.
        const QDateTime now(QDate(2026, 1, 31), QTime(23, 30), QTimeZone::utc());
        Clock::setNowOverride([now] { return now; });
        // calendarToday keeps the instant as day and takes month from the instant's Rome date, so
        // it gives February rather than the UTC January.
        const auto today = calendarToday();
        QCOMPARE(today.day, now);
        QCOMPARE(today.month, QDate(2026, 2, 1));
        QCOMPARE(calendarDay(today.day), QDate(2026, 2, 1));
    }

    // The index made once per load answers every day as the day test does: timed and all-day
    // events, a night across midnight, a week across the change to summer time, end before
    // start, unreadable texts, and events over many years.
    void theDayIndexAnswersAsTheDayTest() {
        // The list includes an end before its start, a start without milliseconds, an end that
        // does not parse, an all-day event spanning eighteen years, an all-day event ending on its
        // start day, and one crossing the local midnight between 27 and 28 March by a millisecond
        // on each side.
        const QList<PersonalEvent> events{
            makeEvent("2026-03-28T21:00:00.000Z", "2026-03-29T01:00:00.000Z"),
            makeEvent("2026-03-25", "2026-04-02", true, "competition"),
            makeEvent("2026-03-29T00:00:00.000Z", "2026-03-29T00:00:00.000Z"),
            makeEvent("2026-03-30T10:00:00.000Z", "2026-03-30T09:00:00.000Z", false, "training"),
            makeEvent("2026-03-31T08:00:00Z", "2026-03-31T09:00:00.000Z"),
            makeEvent("2026-03-31T08:00:00.000Z", "later"),
            makeEvent("2012-01-01", "2030-01-01", true, "personal"),
            makeEvent("2026-04-01", "2026-04-01", true),
            makeEvent("2026-03-27T22:59:59.999Z", "2026-03-27T23:00:00.001Z"),
        };
        const CalendarDayIndex index(events);
        // The days run from 20 March to 5 April, across Rome's switch to summer time on 29 March.
        for (QDate day(2026, 3, 20); day <= QDate(2026, 4, 5); day = day.addDays(1)) {
            QStringList expected;
            for (const auto& e : eventsOfDay(events, day))
                expected.append(e.id);
            QStringList indexed;
            for (const auto& e : index.eventsOf(events, day))
                indexed.append(e.id);
            QCOMPARE(indexed, expected);
            // The sorted lists are compared whole, so order as well as membership must agree, ties
            // included.
            QCOMPARE(index.eventsByStart(events, day), eventsOfDayByStart(events, day));
        }
        // 25 March holds at least the competition and the years-long personal event; a
        // default-built index answers every day with nothing.
        QVERIFY(index.of(QDate(2026, 3, 25)).size() >= 2);
        QVERIFY(CalendarDayIndex().of(QDate(2026, 3, 25)).isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(CalendarMonthTest)
#include "tst_calendarmonth.moc"
