#include "athlete/model/TrainingWeek.h"
#include "client/FinishedLaps.h"
#include "client/Formats.h"
#include "platform/Clock.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Local wall-clock moments in the test's zone (Europe/Rome, with daylight-saving time).
QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

void fixNow(const QDateTime& now) {
    Clock::setNowOverride([now] { return now; });
}

Recording recording(const QString& id, const QString& date, double minutes,
                    std::optional<QString> source = std::nullopt) {
    Recording r;
    r.id = id;
    r.name = u"Gates"_s;
    r.date = date;
    r.minutes = minutes;
    r.source = std::move(source);
    return r;
}

Lap lap(const QString& status, std::optional<double> time) {
    return {time, status};
}

QStringList keys(const QList<QDateTime>& days) {
    QStringList result;
    for (const auto& day : days)
        result.append(dayString(day));
    return result;
}

QStringList ids(const QList<Recording>& records) {
    QStringList result;
    for (const auto& record : records)
        result.append(record.id);
    return result;
}

QList<double> minutes(const TrainingWeek& week) {
    QList<double> result;
    for (const auto& day : week.days())
        result.append(day.minutes);
    return result;
}

} // namespace

class TrainingWeekTest : public QObject {
    Q_OBJECT
    QByteArray savedZone;
    bool hadZone = false;

private Q_SLOTS:
    void initTestCase() {
        savedZone = qgetenv("TZ");
        hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Rome");
    }
    void cleanupTestCase() { hadZone ? qputenv("TZ", savedZone) : qunsetenv("TZ"); }
    void cleanup() { Clock::setNowOverride({}); }

    void recordingsOfTheDisplayedDays() {
        fixNow(local(2025, 1, 15));
        const QList<Recording> records = {
            recording(u"a"_s, u"2025-01-14"_s, 45),
            recording(u"before"_s, u"2025-01-12"_s, 50),
            recording(u"b"_s, u"2025-01-14"_s, 30),
            recording(u"sim"_s, u"2025-01-19"_s, 20, u"simulation"_s),
            recording(u"after"_s, u"2025-01-20"_s, 60),
            recording(u"short"_s, u"2025-1-15"_s, 10),
            recording(u"timed"_s, u"2025-01-15T08:00"_s, 10),
            recording(u"future"_s, u"2025-01-17"_s, 90),
        };
        const TrainingWeek week(weekDays(0), records);
        QCOMPARE(ids(week.records()), (QStringList{u"a"_s, u"b"_s, u"sim"_s, u"future"_s}));
        QCOMPARE(minutes(week), (QList<double>{0, 75, 0, 0, 90, 0, 20}));
        QCOMPARE(week.maximumMinutes(), 90.0);
        QCOMPARE(week.totalMinutes(), 185.0);

        // The future recording counts in the week but gets no mark: its day has not begun.
        const auto plotted = plottedDays(week);
        QCOMPARE(plotted.size(), qsizetype(3));
        QCOMPARE(plotted.last().date, local(2025, 1, 15, 0));
        QVERIFY(dayHasBegun(week.days().at(2).date));
        QVERIFY(!dayHasBegun(week.days().at(3).date));
        QVERIFY(!dayHasBegun(week.days().at(4).date));

        // It is not one of the season's completed recordings either.
        QCOMPARE(ids(completedRecords(seasonRecords(records, 2024))),
                 (QStringList{u"b"_s, u"a"_s, u"before"_s}));
    }

    void emptyAndRepeatedDays() {
        fixNow(local(2025, 1, 15));
        const TrainingWeek empty(weekDays(0), {});
        QCOMPARE(minutes(empty), QList<double>(7, 0));
        QVERIFY(empty.records().isEmpty());
        QCOMPARE(empty.maximumMinutes(), 0.0);

        const TrainingWeek none({}, {recording(u"a"_s, u"2025-01-14"_s, 45)});
        QVERIFY(none.records().isEmpty());
        QVERIFY(none.days().isEmpty());
        QCOMPARE(none.maximumMinutes(), 0.0);

        const QDateTime tuesday = local(2025, 1, 14, 0);
        const TrainingWeek twice({tuesday, tuesday}, {recording(u"a"_s, u"2025-01-14"_s, 45)});
        QCOMPARE(minutes(twice), (QList<double>{45, 45}));
        QCOMPARE(twice.records().size(), qsizetype(1));
    }

    void mondayStartsTheWeek_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("monday");
        QTest::newRow("wednesday") << local(2025, 1, 15) << 0 << u"2025-01-13"_s;
        QTest::newRow("monday at midnight") << local(2025, 1, 13, 0) << 0 << u"2025-01-13"_s;
        QTest::newRow("sunday night") << local(2025, 1, 19, 23, 59) << 0 << u"2025-01-13"_s;
        QTest::newRow("week before") << local(2025, 1, 15) << -1 << u"2025-01-06"_s;
        QTest::newRow("across the new year") << local(2025, 1, 2) << -1 << u"2024-12-23"_s;
        QTest::newRow("back across spring forward") << local(2025, 4, 2) << -1 << u"2025-03-24"_s;
        QTest::newRow("back across fall back") << local(2025, 10, 29) << -2 << u"2025-10-13"_s;
        QTest::newRow("a utc moment still on sunday in Rome")
            << QDateTime(QDate(2025, 1, 19), QTime(22, 30), Qt::UTC) << 0 << u"2025-01-13"_s;
    }

    void mondayStartsTheWeek() {
        QFETCH(QDateTime, now);
        QFETCH(int, offset);
        QFETCH(QString, monday);
        fixNow(now);
        const QDateTime start = weekStart(offset);
        QCOMPARE(dayString(start), monday);
        QCOMPARE(start.toLocalTime().time(), QTime(0, 0));
        QCOMPARE(weekDays(offset).first(), start);
        QCOMPARE(weekDays(offset - 1).last().daysTo(start), 1);
    }

    void aWeekAcrossAClockChangeHasSevenDays_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("spring forward on sunday")
            << local(2025, 3, 30, 18)
            << QStringList{u"2025-03-24"_s, u"2025-03-25"_s, u"2025-03-26"_s, u"2025-03-27"_s,
                           u"2025-03-28"_s, u"2025-03-29"_s, u"2025-03-30"_s};
        QTest::newRow("fall back on sunday")
            << local(2025, 10, 22)
            << QStringList{u"2025-10-20"_s, u"2025-10-21"_s, u"2025-10-22"_s, u"2025-10-23"_s,
                           u"2025-10-24"_s, u"2025-10-25"_s, u"2025-10-26"_s};
    }

    void aWeekAcrossAClockChangeHasSevenDays() {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, days);
        fixNow(now);
        const auto week = weekDays(0);
        QCOMPARE(keys(week), days);
        for (const auto& day : week)
            QCOMPARE(day.toLocalTime().time(), QTime(0, 0));
        const TrainingWeek built(week, {recording(u"sunday"_s, days.last(), 30)});
        QCOMPARE(built.days().last().minutes, 30.0);
        QCOMPARE(keys(weekAround(local(2025, 3, 26))), keys(weekAround(local(2025, 3, 30, 23))));
    }

    void seasonLabelOfToday_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        QTest::newRow("march") << local(2025, 3, 15) << u"2024/25"_s;
        QTest::newRow("30 june, late") << local(2025, 6, 30, 23, 59) << u"2024/25"_s;
        QTest::newRow("1 july, early") << local(2025, 7, 1, 0, 1) << u"2025/26"_s;
        QTest::newRow("1 july in Rome, 30 june in UTC")
            << QDateTime(QDate(2025, 6, 30), QTime(22, 30), Qt::UTC) << u"2025/26"_s;
        QTest::newRow("end of the century") << local(2099, 8, 1) << u"2099/00"_s;
    }

    void seasonLabelOfToday() {
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        fixNow(now);
        QCOMPARE(currentSeasonLabel(), label);
    }

    void nearestDayTiesToTheEarlier() {
        fixNow(local(2025, 1, 15));
        const TrainingWeek week(weekDays(0), {});
        const QDateTime tuesday = week.days().at(1).date;
        const auto nearest = [&](const QDateTime& at) {
            return nearestDay(week.days(), at).value_or(-1);
        };
        QCOMPARE(nearest(tuesday.addSecs(12 * 3600)), qsizetype(1));
        QCOMPARE(nearest(tuesday.addSecs(12 * 3600 + 1)), qsizetype(2));
        QCOMPARE(nearest(local(2025, 1, 1)), qsizetype(0));
        QCOMPARE(nearest(local(2025, 2, 1)), qsizetype(6));
        QVERIFY(!nearestDay({}, tuesday));
    }

    void laterWeekOnlyBeforeToday() {
        fixNow(local(2025, 1, 15));
        QVERIFY(!laterWeekAllowed(weekDays(0)));
        QVERIFY(laterWeekAllowed(weekDays(-1)));
        fixNow(local(2025, 1, 20, 0));
        QVERIFY(laterWeekAllowed(weekAround(local(2025, 1, 19))));
        fixNow(local(2025, 1, 19, 23, 59));
        QVERIFY(!laterWeekAllowed(weekAround(local(2025, 1, 19))));
        QVERIFY(!laterWeekAllowed({}));
    }

    void lapValues_data() {
        QTest::addColumn<Lap>("lap");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("finished");
        QTest::newRow("finished") << lap(u"Finished"_s, 6543) << u"1:05.43"_s << true;
        QTest::newRow("no time") << lap(u"Finished"_s, std::nullopt) << u"No time"_s << false;
        QTest::newRow("zero") << lap(u"Finished"_s, 0) << u"No time"_s << false;
        QTest::newRow("negative") << lap(u"Finished"_s, -4) << u"No time"_s << false;
        QTest::newRow("infinite") << lap(u"Finished"_s, qInf()) << u"No time"_s << false;
        QTest::newRow("DNF with a time") << lap(u"DNF"_s, 6543) << u"DNF"_s << false;
        QTest::newRow("other case") << lap(u"finished"_s, 6543) << u"finished"_s << false;
    }

    void lapValues() {
        QFETCH(Lap, lap);
        QFETCH(QString, value);
        QFETCH(bool, finished);
        QCOMPARE(sessionLapValue(lap, QLocale(QLocale::English)), value);
        QCOMPARE(isFinishedLap(lap), finished);
        // A time in the language's number form.
        if (finished)
            QCOMPARE(sessionLapValue(lap, QLocale(QLocale::Italian)),
                     QString(value).replace(u'.', u','));
    }

    void finishedLapsOfARecording() {
        Recording r = recording(u"a"_s, u"2025-01-14"_s, 45);
        r.laps = {lap(u"Finished"_s, 6100), lap(u"DNF"_s, 10), lap(u"Finished"_s, 0),
                  lap(u"Finished"_s, 5900), lap(u"Finished"_s, std::nullopt)};
        QCOMPARE(finishedLaps(r), qsizetype(2));
        QCOMPARE(bestFinishedLap(r).value_or(-1), 5900.0);
        r.laps = {lap(u"DNF"_s, 10)};
        QVERIFY(!bestFinishedLap(r));
    }

    void seasonOrderAndSeasons() {
        fixNow(local(2025, 1, 15));
        const QList<Recording> records = {
            recording(u"b10"_s, u"2025-01-10"_s, 1),  recording(u"b2"_s, u"2025-01-10"_s, 1),
            recording(u"june"_s, u"2024-06-30"_s, 1), recording(u"july"_s, u"2024-07-01"_s, 1),
            recording(u"odd"_s, u"xxxx-01-01"_s, 1),  recording(u"next"_s, u"2025-02-01"_s, 1)};
        QCOMPARE(ids(seasonRecords(records, 2024)),
                 (QStringList{u"next"_s, u"b2"_s, u"b10"_s, u"july"_s}));
        QCOMPARE(profileSeasons(records, 2021), (QList<int>{2024, 2023, 2021, -1}));
        QCOMPARE(profileSeasons({}, 2024), (QList<int>{2024}));
    }

    void theWeekAProfileOpensOn() {
        const QDateTime now = local(2025, 1, 15);
        fixNow(now);
        const QList<Recording> records = {
            recording(u"a"_s, u"2023-03-02"_s, 1), recording(u"b"_s, u"2023-03-09"_s, 1),
            recording(u"c"_s, u"2023-03-09"_s, 1), recording(u"bad"_s, u"2022-02-30"_s, 1)};
        QCOMPARE(seasonWeekAnchor(records, 2024), now);
        QCOMPARE(seasonWeekAnchor(records, 2022), local(2023, 3, 9, 0));
        QCOMPARE(seasonWeekAnchor(records, 2020), local(2020, 9, 1, 0));
        // The latest recording's day does not read: 1 September.
        QCOMPARE(seasonWeekAnchor(records, 2021), local(2021, 9, 1, 0));
        // A recording after today anchors no week.
        QCOMPARE(seasonWeekAnchor({recording(u"f"_s, u"2026-01-10"_s, 1)}, 2025),
                 local(2025, 9, 1, 0));
    }
};

QTEST_GUILESS_MAIN(TrainingWeekTest)
#include "tst_trainingweek.moc"
