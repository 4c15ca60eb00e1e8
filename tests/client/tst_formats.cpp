#include "client/API.h"
#include "client/DateFormats.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// Runs with the TZ environment variable set, then restores it.
template <class F> auto inZone(const char* zone, F&& body) {
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    auto result = body();
    had ? qputenv("TZ", saved) : qunsetenv("TZ");
    return result;
}

QDateTime utc(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

} // namespace

class FormatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void constants() {
        QVERIFY(API::permits(productionOrigin()));
        QVERIFY(!productionOrigin().toString().endsWith(u'/'));
        QCOMPARE(accountRecoveryURL().scheme(), u"https"_s);
        QCOMPARE(accountRecoveryURL().path(), u"/reset-password"_s);
        QVERIFY(accountRecoveryURL().host() != productionOrigin().host());
        QCOMPARE(categories, QStringList({u"Super Baby"_s, u"Baby"_s, u"Cuccioli"_s, u"Ragazzi"_s,
                                          u"Allievi"_s, u"Giovani"_s, u"Senior"_s}));
    }

    void dayString_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("day");
        QTest::newRow("UTC") << QByteArray("UTC") << utc(2025, 1, 9, 23, 30) << u"2025-01-09"_s;
        QTest::newRow("after local midnight east")
            << QByteArray("Europe/Rome") << utc(2025, 1, 9, 23, 30) << u"2025-01-10"_s;
        QTest::newRow("before local midnight west")
            << QByteArray("America/New_York") << utc(2025, 1, 10, 3, 0) << u"2025-01-09"_s;
        QTest::newRow("far east new year")
            << QByteArray("Pacific/Kiritimati") << utc(2024, 12, 31, 10, 0) << u"2025-01-01"_s;
        QTest::newRow("summer time")
            << QByteArray("Europe/Rome") << utc(2024, 6, 30, 22, 30) << u"2024-07-01"_s;
        QTest::newRow("early year") << QByteArray("UTC") << utc(812, 3, 4) << u"0812-03-04"_s;
    }

    void dayString() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, instant);
        QFETCH(QString, day);
        QCOMPARE(inZone(zone.constData(), [&] { return kestrin::dayString(instant); }), day);
    }

    void dayStringIgnoresTheLocale() {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const QString day = inZone("UTC", [] { return kestrin::dayString(utc(2025, 3, 4, 12)); });
        QLocale::setDefault(saved);
        QCOMPARE(day, u"2025-03-04"_s);
    }

    // The forms in which a person reads a date, in each interface language: Thursday,
    // 17 December 2026, 17:30.
    void dateFormats_data() {
        QTest::addColumn<QString>("language");
        // short, medium, medium with two digits, day and month, weekday with day and month,
        // complete, month and year, weekday and day, clock, date and time, Rome's zone, UTC
        QTest::addColumn<QStringList>("forms");
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"12/17/2026"_s,
                                           u"Dec 17, 2026"_s,
                                           u"Dec 17, 26"_s,
                                           u"Dec 17"_s,
                                           u"Thursday, Dec 17"_s,
                                           u"Thursday, December 17, 2026"_s,
                                           u"December 2026"_s,
                                           u"Thu 17"_s,
                                           u"5:30 PM"_s,
                                           u"Dec 17, 2026, 5:30 PM"_s,
                                           u"Central European Standard Time"_s,
                                           u"UTC"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"17.12.2026"_s,
                                           u"17. Dez. 2026"_s,
                                           u"17. Dez. 26"_s,
                                           u"17. Dez."_s,
                                           u"Donnerstag, 17. Dez."_s,
                                           u"Donnerstag, 17. Dezember 2026"_s,
                                           u"Dezember 2026"_s,
                                           u"Do. 17"_s,
                                           u"17:30"_s,
                                           u"17. Dez. 2026, 17:30"_s,
                                           u"Mitteleuropäische Normalzeit"_s,
                                           u"UTC"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"17/12/2026"_s,
                                           u"17 dic 2026"_s,
                                           u"17 dic 26"_s,
                                           u"17 dic"_s,
                                           u"giovedì 17 dic"_s,
                                           u"giovedì 17 dicembre 2026"_s,
                                           u"dicembre 2026"_s,
                                           u"gio 17"_s,
                                           u"17:30"_s,
                                           u"17 dic 2026, 17:30"_s,
                                           u"Ora standard dell’Europa centrale"_s,
                                           u"UTC"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"17/12/2026"_s,
                                           u"17 déc. 2026"_s,
                                           u"17 déc. 26"_s,
                                           u"17 déc."_s,
                                           u"jeudi 17 déc."_s,
                                           u"jeudi 17 décembre 2026"_s,
                                           u"décembre 2026"_s,
                                           u"jeu. 17"_s,
                                           u"17:30"_s,
                                           u"17 déc. 2026, 17:30"_s,
                                           u"heure normale d’Europe centrale"_s,
                                           u"UTC"_s};
    }
    void dateFormats() {
        QFETCH(QString, language);
        QFETCH(QStringList, forms);
        const QLocale locale(language);
        const QDate day(2026, 12, 17);
        const QTime clock(17, 30);
        const QStringList written = inZone("UTC", [&] {
            return QStringList{
                shortDate(day, locale),
                mediumDate(day, locale),
                mediumDate(day, locale, YearDigits::two),
                dayAndMonth(day, locale),
                weekdayDayAndMonth(day, locale),
                completeDate(day, locale),
                monthAndYear(day, locale),
                weekdayAndDay(day, locale),
                shortTime(clock, locale),
                dateAndTime(QDateTime(day, clock, Qt::UTC), locale),
                timeZoneName(u"Europe/Rome"_s, QDateTime(day, clock, Qt::UTC), locale),
                timeZoneName(QTimeZone("Etc/UTC"), QDateTime(day, clock, Qt::UTC), locale)};
        });
        QCOMPARE(written, forms);
        // The pickers show the short forms.
        QCOMPARE(locale.toString(day, shortDatePattern(locale)), forms.at(0));
        QCOMPARE(locale.toString(clock, shortTimePattern(locale)), forms.at(8));
    }

    // The service's day keys, clock times and timestamps are written for reading; any other text
    // shows as it came, and so does a zone this computer does not know.
    void serviceDatesForReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("day");     // shownDay
        QTest::addColumn<QString>("clock");   // shownTime
        QTest::addColumn<QString>("instant"); // shownInstant
        QTest::newRow("a day key")
            << u"2026-12-17"_s << u"Dec 17, 2026"_s << u"2026-12-17"_s << u"Dec 17, 2026"_s;
        QTest::newRow("no real day")
            << u"2026-02-30"_s << u"2026-02-30"_s << u"2026-02-30"_s << u"2026-02-30"_s;
        QTest::newRow("the service's words")
            << u"13 Dec 2026"_s << u"13 Dec 2026"_s << u"13 Dec 2026"_s << u"13 Dec 2026"_s;
        QTest::newRow("a clock") << u"09:05"_s << u"09:05"_s << u"9:05 AM"_s << u"09:05"_s;
        QTest::newRow("a clock without its zero")
            << u"9:05"_s << u"9:05"_s << u"9:05"_s << u"9:05"_s;
        QTest::newRow("a timestamp") << u"2026-12-14T06:30:00Z"_s << u"2026-12-14T06:30:00Z"_s
                                     << u"2026-12-14T06:30:00Z"_s << u"Dec 14, 2026, 6:30 AM"_s;
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
    }
    void serviceDatesForReading() {
        QFETCH(QString, text);
        QFETCH(QString, day);
        QFETCH(QString, clock);
        QFETCH(QString, instant);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QStringList written = inZone("UTC", [&] {
            return QStringList{shownDay(text, english),
                               shownTime(text, u"2026-12-17"_s, QString(), english),
                               shownInstant(text, english)};
        });
        QCOMPARE(written, (QStringList{day, clock, instant}));
        QCOMPARE(timeZoneName(u"Mars/Olympus"_s, QDateTime::currentDateTimeUtc(), english),
                 u"Mars/Olympus"_s);
    }

    // One planned session reads its team's clock on every screen, whatever this computer's
    // zone; where that zone's clock is not the computer's, the zone is named. "Giant slalom
    // gates" at 08:30 in Rome, read on computers in several zones and languages.
    void sessionTimesReadTheTeamsClock_data() {
        QTest::addColumn<QByteArray>("computer");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("zone");
        // en, de, it, fr
        QTest::addColumn<QStringList>("written");
        const QString winter = u"2026-12-16"_s;
        QTest::newRow("on UTC") << QByteArray("UTC") << winter << u"08:30"_s << u"Europe/Rome"_s
                                << QStringList{u"8:30 AM CET"_s, u"08:30 MEZ"_s, u"08:30 CET"_s,
                                               u"08:30 CET"_s};
        QTest::newRow("west of it")
            << QByteArray("America/New_York") << winter << u"08:30"_s << u"Europe/Rome"_s
            << QStringList{u"8:30 AM CET"_s, u"08:30 MEZ"_s, u"08:30 CET"_s, u"08:30 CET"_s};
        QTest::newRow("in summer")
            << QByteArray("UTC") << u"2026-07-16"_s << u"08:30"_s << u"Europe/Rome"_s
            << QStringList{u"8:30 AM CEST"_s, u"08:30 MESZ"_s, u"08:30 CEST"_s, u"08:30 CEST"_s};
        QTest::newRow("at the team's clock")
            << QByteArray("Europe/Rome") << winter << u"08:30"_s << u"Europe/Rome"_s
            << QStringList{u"8:30 AM"_s, u"08:30"_s, u"08:30"_s, u"08:30"_s};
        QTest::newRow("another zone, the same clock")
            << QByteArray("Europe/Berlin") << winter << u"08:30"_s << u"Europe/Rome"_s
            << QStringList{u"8:30 AM"_s, u"08:30"_s, u"08:30"_s, u"08:30"_s};
        QTest::newRow("a camp abroad, read at home")
            << QByteArray("Europe/Rome") << winter << u"09:00"_s << u"America/Denver"_s
            << QStringList{u"9:00 AM MST"_s, u"09:00 MST"_s, u"09:00 MST"_s, u"09:00 MST"_s};
        QTest::newRow("a zone known by its offset only")
            << QByteArray("UTC") << winter << u"09:00"_s << u"Asia/Dubai"_s
            << QStringList{u"9:00 AM UTC+4"_s, u"09:00 UTC+4"_s, u"09:00 UTC+4"_s,
                           u"09:00 UTC+4"_s};
        QTest::newRow("a zone not known here")
            << QByteArray("UTC") << winter << u"09:00"_s << u"Mars/Olympus"_s
            << QStringList{u"9:00 AM Mars/Olympus"_s, u"09:00 Mars/Olympus"_s,
                           u"09:00 Mars/Olympus"_s, u"09:00 Mars/Olympus"_s};
        QTest::newRow("no time") << QByteArray("UTC") << winter << u"soon"_s << u"Europe/Rome"_s
                                 << QStringList{u"soon"_s, u"soon"_s, u"soon"_s, u"soon"_s};
    }
    void sessionTimesReadTheTeamsClock() {
        QFETCH(QByteArray, computer);
        QFETCH(QString, day);
        QFETCH(QString, clock);
        QFETCH(QString, zone);
        QFETCH(QStringList, written);
        const QStringList texts = inZone(computer.constData(), [&] {
            tzset();
            QStringList all;
            for (const char* language : {"en", "de", "it", "fr"})
                all.append(shownTime(clock, day, zone, QLocale(QString::fromLatin1(language))));
            return all;
        });
        tzset();
        QCOMPARE(texts, written);
    }

    // A zone's mark is made once and kept: it stays right on either side of the zone's change of
    // the clocks (the night of the change too), in each language in turn and back, and on a
    // computer whose clock agrees with the zone's, where there is none.
    void zoneMarksFollowTheClockChangeAndTheLanguage() {
        const QString rome = u"Europe/Rome"_s;
        const QLocale english(u"en"_s);
        const QLocale german(u"de"_s);
        struct Read {
            const char* computer;
            QString day;
            QString clock;
            QLocale locale;
            QString written;
        };
        const QList<Read> reads{
            {"America/New_York", u"2027-03-27"_s, u"08:30"_s, english, u"8:30 AM CET"_s},
            {"America/New_York", u"2027-03-29"_s, u"08:30"_s, english, u"8:30 AM CEST"_s},
            {"America/New_York", u"2027-03-28"_s, u"01:30"_s, english, u"1:30 AM CET"_s},
            {"America/New_York", u"2027-03-28"_s, u"03:30"_s, english, u"3:30 AM CEST"_s},
            {"America/New_York", u"2027-03-29"_s, u"08:30"_s, german, u"08:30 MESZ"_s},
            {"America/New_York", u"2027-03-27"_s, u"08:30"_s, german, u"08:30 MEZ"_s},
            {"America/New_York", u"2027-03-27"_s, u"08:30"_s, english, u"8:30 AM CET"_s},
            {"America/New_York", u"2027-10-31"_s, u"08:30"_s, english, u"8:30 AM CET"_s},
            {"Europe/Berlin", u"2027-03-29"_s, u"08:30"_s, english, u"8:30 AM"_s},
            {"America/New_York", u"2027-03-29"_s, u"08:30"_s, english, u"8:30 AM CEST"_s},
            {"Europe/Berlin", u"2027-03-27"_s, u"08:30"_s, german, u"08:30"_s},
        };
        QStringList written;
        QStringList expected;
        for (const Read& read : reads) {
            written.append(inZone(read.computer, [&] {
                tzset();
                return shownTime(read.clock, read.day, rome, read.locale);
            }));
            expected.append(read.written);
        }
        tzset();
        QCOMPARE(written, expected);
    }

    // The calendar's mirror of that session (an instant and the team's zone) reads the same
    // clock on the same day; on the team's clock nothing is added.
    void momentsReadInTheirZone() {
        const QDateTime start = utc(2026, 12, 16, 7, 30);
        const QTimeZone rome("Europe/Rome");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German);
        const QStringList west = inZone("America/New_York", [&] {
            tzset();
            return QStringList{shortTimeIn(start, rome, english),
                               dateAndTimeIn(start, rome, english),
                               dateAndTimeIn(start, rome, german), dateAndTime(start, english)};
        });
        QCOMPARE(west, (QStringList{u"8:30 AM CET"_s, u"Dec 16, 2026, 8:30 AM CET"_s,
                                    u"16. Dez. 2026, 08:30 MEZ"_s, u"Dec 16, 2026, 2:30 AM"_s}));
        // Late in Rome is the evening before in the west: the session's own day.
        const QString late = inZone("America/Los_Angeles", [&] {
            tzset();
            return dateAndTimeIn(utc(2026, 12, 16, 0, 15), rome, english);
        });
        QCOMPARE(late, u"Dec 16, 2026, 1:15 AM CET"_s);
        const QString home = inZone("Europe/Rome", [&] {
            tzset();
            return dateAndTimeIn(start, rome, english);
        });
        tzset();
        QCOMPARE(home, u"Dec 16, 2026, 8:30 AM"_s);
        // A zone known by its offset alone is named by it.
        const QTimeZone plusFour(4 * 3600);
        QCOMPARE(timeZoneName(plusFour, start, english), u"UTC+04:00"_s);
        QCOMPARE(inZone("UTC", [&] { return shortTimeIn(start, plusFour, english); }),
                 u"11:30 AM UTC+4"_s);
    }

    // A month key, and a day the service writes for reading, in the interface language.
    void monthsAndWrittenDays_data() {
        QTest::addColumn<QString>("language");
        // "2026-07", "13 Dec 2026", "Dec 13, 2026", "2026-12-13", "yesterday", "2026-13"
        QTest::addColumn<QStringList>("written");
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"Jul 2026"_s,     u"Dec 13, 2026"_s, u"Dec 13, 2026"_s,
                                           u"Dec 13, 2026"_s, u"yesterday"_s,    u"2026-13"_s};
        QTest::newRow("de") << u"de"_s << QStringList{u"Jul 2026"_s,      u"13. Dez. 2026"_s,
                                                      u"13. Dez. 2026"_s, u"13. Dez. 2026"_s,
                                                      u"yesterday"_s,     u"2026-13"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"lug 2026"_s,    u"13 dic 2026"_s, u"13 dic 2026"_s,
                                           u"13 dic 2026"_s, u"yesterday"_s,   u"2026-13"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"juil. 2026"_s,   u"13 déc. 2026"_s, u"13 déc. 2026"_s,
                                           u"13 déc. 2026"_s, u"yesterday"_s,    u"2026-13"_s};
    }
    void monthsAndWrittenDays() {
        QFETCH(QString, language);
        QFETCH(QStringList, written);
        const QLocale locale(language);
        QCOMPARE((QStringList{
                     shownMonth(u"2026-07"_s, locale), shownWrittenDay(u"13 Dec 2026"_s, locale),
                     shownWrittenDay(u"Dec 13, 2026"_s, locale),
                     shownWrittenDay(u"2026-12-13"_s, locale),
                     shownWrittenDay(u"yesterday"_s, locale), shownMonth(u"2026-13"_s, locale)}),
                 written);
        // Only a whole, real day: a day that rolls over or has words around it stays as it came.
        QCOMPARE(shownWrittenDay(u"31 Feb 2026"_s, locale), u"31 Feb 2026"_s);
        QCOMPARE(shownWrittenDay(u"13 Dec 2026 (partial)"_s, locale), u"13 Dec 2026 (partial)"_s);
    }

    void season_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("season");
        QTest::newRow("July") << u"2024-07-01"_s << 2024;
        QTest::newRow("December") << u"2024-12-31"_s << 2024;
        QTest::newRow("June") << u"2024-06-30"_s << 2023;
        QTest::newRow("January") << u"2025-01-15"_s << 2024;
        QTest::newRow("month 7-") << u"2024-7-01"_s << 2023;
        QTest::newRow("year not a number") << u"abcd-09-01"_s << 0;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("year only") << u"2024"_s << 2023;
        QTest::newRow("signed year") << u"-202-09-01"_s << -202;
        QTest::newRow("combining mark on the month") << u"2024-07\u0301-01"_s << 2023;
        QTest::newRow("accented year digit") << u"2\u0301024-09-01"_s << 0;
        QTest::newRow("Arabic-Indic digits") << u"\u0662\u0660\u0662\u0664-09-01"_s << 0;
    }

    void season() {
        QFETCH(QString, text);
        QFETCH(int, season);
        QCOMPARE(kestrin::season(text), season);
    }

    void lapTime_data() {
        QTest::addColumn<double>("hundredths");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"0:00.00"_s;
        QTest::newRow("6543") << 6543.0 << u"1:05.43"_s;
        QTest::newRow("truncated") << 6543.9 << u"1:05.43"_s;
        QTest::newRow("59") << 59.0 << u"0:00.59"_s;
        QTest::newRow("9999") << 9999.0 << u"1:39.99"_s;
        QTest::newRow("6000") << 6000.0 << u"1:00.00"_s;
        QTest::newRow("61 minutes") << 366000.0 << u"61:00.00"_s;
        QTest::newRow("negative") << -6543.0 << u"-1:-5.-43"_s;
        QTest::newRow("largest that fits") << 9223372036854774784.0 << u"1537228672809129:07.84"_s;
        QTest::newRow("2^63") << 9223372036854775808.0 << u"—"_s;
        QTest::newRow("-2^63") << -9223372036854775808.0 << u"-1537228672809129:-18.-8"_s;
        QTest::newRow("below -2^63") << -1e19 << u"—"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"—"_s;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"—"_s;
    }

    void lapTime() {
        QFETCH(double, hundredths);
        QFETCH(QString, text);
        QCOMPARE(kestrin::lapTime(hundredths, QLocale(QLocale::English)), text);
        // The decimal sign is the language's; the minutes' colon stays.
        QCOMPARE(kestrin::lapTime(hundredths, QLocale(QLocale::German)),
                 QString(text).replace(u'.', u','));
    }

    // A number with a fraction in each interface language: its decimal sign and its grouping,
    // whatever the process's default locale; "—" for what is not a number.
    void numbersInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        // 23.576 to two decimals, -1.5 to one, 1234.5 to one, points of 48.37 and 1.8e308
        QTest::addColumn<QStringList>("written");
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"23.58"_s, u"-1.5"_s, u"1,234.5"_s, u"48.37"_s,
                                           u"1.80E+308"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"23,58"_s, u"-1,5"_s, u"1.234,5"_s, u"48,37"_s,
                                           u"1,80E+308"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"23,58"_s, u"-1,5"_s, u"1\u202F234,5"_s, u"48,37"_s,
                                           u"1,80E+308"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"23,58"_s, u"-1,5"_s, u"1.234,5"_s, u"48,37"_s,
                                           u"1,80E+308"_s};
    }
    void numbersInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, written);
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Japanese));
        const QLocale locale(language);
        const QStringList texts{decimal(23.576, 2, locale), decimal(-1.5, 1, locale),
                                decimal(1234.5, 1, locale), pointsFigure(48.37, locale),
                                pointsFigure(std::numeric_limits<double>::max(), locale)};
        QLocale::setDefault(saved);
        QCOMPARE(texts, written);
        QCOMPARE(decimal(qQNaN(), 2, locale), u"—"_s);
        QCOMPARE(decimal(-qInf(), 1, locale), u"—"_s);
        // A figure the service writes as text takes the language's decimal sign; words stay.
        const QString sign = written.first().mid(2, 1);
        QCOMPARE(shownFigure(u"1:06.82"_s, locale), u"1:06"_s + sign + u"82"_s);
        QCOMPARE(shownFigure(u"48.37"_s, locale), u"48"_s + sign + u"37"_s);
        QCOMPARE(shownFigure(u"DNF"_s, locale), u"DNF"_s);
        QCOMPARE(shownFigure(u"1.2.3"_s, locale), u"1.2.3"_s);
    }

    void duration_data() {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("95") << 95.0 << u"1h 35m"_s;
        QTest::newRow("45") << 45.0 << u"0h 45m"_s;
        QTest::newRow("120") << 120.0 << u"2h 0m"_s;
        QTest::newRow("0") << 0.0 << u"0h 0m"_s;
        QTest::newRow("59.9") << 59.9 << u"0h 59m"_s;
        QTest::newRow("-95") << -95.0 << u"-1h -35m"_s;
        QTest::newRow("-0.5") << -0.5 << u"0h 0m"_s;
        QTest::newRow("1e300") << 1e300 << u"—"_s;
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << u"—"_s;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"—"_s;
    }

    void duration() {
        QFETCH(double, minutes);
        QFETCH(QString, text);
        QCOMPARE(kestrin::duration(minutes), text);
    }

    void teamSeasonLabel_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("label");
        QTest::newRow("2024") << 2024 << u"2024/25"_s;
        QTest::newRow("1999 wraps the century") << 1999 << u"1999/00"_s;
        QTest::newRow("2099") << 2099 << u"2099/00"_s;
        QTest::newRow("one-digit following year") << 7 << u"7/8"_s;
        QTest::newRow("two-digit following year") << 9 << u"9/10"_s;
        QTest::newRow("zero") << 0 << u"0/1"_s;
        QTest::newRow("negative") << -5 << u"-5/-4"_s;
        QTest::newRow("largest int") << std::numeric_limits<int>::max() << u"2147483647/48"_s;
    }

    void teamSeasonLabel() {
        QFETCH(int, year);
        QFETCH(QString, label);
        QCOMPARE(kestrin::teamSeasonLabel(year), label);
    }

    void raceCode_data() {
        QTest::addColumn<QString>("discipline");
        QTest::addColumn<QString>("code");
        QTest::newRow("sl") << u"sl"_s << u"SL"_s;
        QTest::newRow("Slalom") << u"Slalom"_s << u"SL"_s;
        QTest::newRow("GS") << u"GS"_s << u"GS"_s;
        QTest::newRow("Giant Slalom") << u"Giant Slalom"_s << u"GS"_s;
        QTest::newRow("giant slalom") << u"giant slalom"_s << u"GS"_s;
        QTest::newRow("sg") << u"sg"_s << u"SG"_s;
        QTest::newRow("Super-G") << u"Super-G"_s << u"SG"_s;
        QTest::newRow("SUPER G") << u"SUPER G"_s << u"SG"_s;
        QTest::newRow("dh") << u"dh"_s << u"DH"_s;
        QTest::newRow("Downhill") << u"Downhill"_s << u"DH"_s;
        QTest::newRow("other upper-cased") << u"Combined"_s << u"COMBINED"_s;
        QTest::newRow("ac") << u"ac"_s << u"AC"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("leading blank kept") << u" sl"_s << u" SL"_s;
        QTest::newRow("trailing blank kept") << u"slalom "_s << u"SLALOM "_s;
        QTest::newRow("two blanks are no match") << u"giant  slalom"_s << u"GIANT  SLALOM"_s;
        QTest::newRow("full upper-casing") << u"Straße"_s << u"STRASSE"_s;
    }

    void raceCode() {
        QFETCH(QString, discipline);
        QFETCH(QString, code);
        QCOMPARE(kestrin::raceCode(discipline), code);
    }

    void signupAge_data() {
        const QString date = u"Enter a valid date of birth."_s;
        const QString age = u"Enter a valid age."_s;
        const QString under10 = u"kestrin is intended for ages 10 and older. Registration is not "
                                u"available for children under 10."_s;
        const QString guardian = u"For ages 10–12, registration requires verified parent or "
                                 u"guardian consent. Guardian registration is not available yet."_s;
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("error"); // empty: none
        const auto coach = [](QJsonValue value) {
            return QJsonObject{{u"accountType"_s, u"coach"_s}, {u"coachAge"_s, value}};
        };
        const auto born = [](const QString& day) {
            return QJsonObject{{u"birthDate"_s, day}};
        };
        // Today is 2025-03-10 (UTC).
        QTest::newRow("nothing") << QJsonObject() << date;
        QTest::newRow("coach 0") << coach(0) << age;
        QTest::newRow("coach 111") << coach(111) << age;
        QTest::newRow("coach 9") << coach(9) << under10;
        QTest::newRow("coach 12") << coach(12) << guardian;
        QTest::newRow("coach 13") << coach(13) << QString();
        QTest::newRow("coach 110") << coach(110) << QString();
        QTest::newRow("coach 13.5") << coach(13.5) << age;
        QTest::newRow("coach age as text") << coach(u"13"_s) << age;
        QTest::newRow("coach without age") << QJsonObject{{u"accountType"_s, u"coach"_s}} << age;
        QTest::newRow("exactly 13") << born(u"2012-03-10"_s) << QString();
        QTest::newRow("13 tomorrow") << born(u"2012-03-11"_s) << guardian;
        QTest::newRow("13 next month") << born(u"2012-04-01"_s) << guardian;
        QTest::newRow("9 years old") << born(u"2015-06-01"_s) << under10;
        QTest::newRow("born today") << born(u"2025-03-10"_s) << under10;
        QTest::newRow("born tomorrow") << born(u"2025-03-11"_s) << date;
        QTest::newRow("unpadded month") << born(u"2010-1-05"_s) << date;
        QTest::newRow("rolled-over day") << born(u"2012-02-30"_s) << date;
        QTest::newRow("leap day") << born(u"2012-02-29"_s) << QString();
        QTest::newRow("other digits") << born(u"٢٠١٠-01-05"_s) << date;
        QTest::newRow("birth date a number") << QJsonObject{{u"birthDate"_s, 2010}} << date;
        QTest::newRow("111 years") << born(u"1914-03-09"_s) << date;
        QTest::newRow("110 years") << born(u"1915-03-10"_s) << QString();
        QTest::newRow("type not text")
            << QJsonObject{{u"accountType"_s, 3}, {u"birthDate"_s, u"2020-01-01"_s}} << under10;
        QTest::newRow("team") << QJsonObject{{u"accountType"_s, u"team"_s}, {u"coachAge"_s, 1}}
                              << QString();
    }

    void signupAge() {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, error);
        // Late evening in UTC: a zone east of it would already be on the 11th.
        const QDateTime now = utc(2025, 3, 10, 23, 0);
        const auto result = inZone("Asia/Tokyo", [&] { return signupAgeError(fields, now); });
        QCOMPARE(result.value_or(QString()), error);
    }

    void accountExport_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("accepted");
        const auto document = [](const QJsonValue& format, const QJsonValue& account) {
            const QJsonObject object{
                {u"format"_s, format}, {u"account"_s, account}, {u"x"_s, QJsonArray()}};
            return QJsonDocument(object).toJson(QJsonDocument::Compact);
        };
        const QString v1 = u"lirmane-account-export-v1"_s;
        const QJsonObject own{{u"id"_s, u"u1"_s}, {u"email"_s, u"a@b.c"_s}};
        const QByteArray good = document(v1, own);
        QTest::newRow("own export") << good << u"u1"_s << true;
        QTest::newRow("another user") << good << u"u2"_s << false;
        QTest::newRow("no owner") << good << QString() << false;
        QTest::newRow("array") << QByteArray("[]") << u"u1"_s << false;
        QTest::newRow("not JSON") << QByteArray("{") << u"u1"_s << false;
        QTest::newRow("wrong format")
            << document(u"lirmane-account-export-v2"_s, own) << u"u1"_s << false;
        QTest::newRow("numeric id") << document(v1, QJsonObject{{u"id"_s, 1}}) << u"1"_s << false;
        QTest::newRow("account not an object") << document(v1, u"u1"_s) << u"u1"_s << false;
        QByteArray full = good;
        full.insert(full.size() - 1, ",\"p\":\"\"");
        full.insert(full.size() - 2, QByteArray(16 * 1024 * 1024 - full.size(), 'x'));
        QTest::newRow("exactly 16 MiB") << full << u"u1"_s << true;
        full.insert(full.size() - 2, 'x');
        QTest::newRow("above 16 MiB") << full << u"u1"_s << false;
    }

    void accountExport() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, owner);
        QFETCH(bool, accepted);
        try {
            QCOMPARE(validatedAccountExport(bytes, owner), bytes);
            QVERIFY(accepted);
        } catch (const APIError& error) {
            QVERIFY(!accepted);
            QCOMPARE(error.status, 0);
            QCOMPARE(error.message, u"Your account export could not be verified. Please retry."_s);
        }
    }
};

QTEST_GUILESS_MAIN(FormatsTest)
#include "tst_formats.moc"
