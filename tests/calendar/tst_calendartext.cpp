/*
 * Checks the iCalendar text that eventCalendarText writes for one event by splitting it into its
 * CR LF lines and comparing them with expected lines. The cases cover escaping of commas,
 * semicolons, backslashes and line breaks, and folding long lines by UTF-8 octets without
 * splitting a character. They also cover the compaction of stored date texts, the DTSTAMP taken
 * from updatedAt (out-of-range values included), alarms from reminders, training mirrors that
 * carry a start only, and control characters removed from ids and dates.
 */
#include "calendar/model/EventCalendarText.h"
#include "client/Formats.h"

#include <QtTest>

using namespace kestrin;

namespace {

// updatedAt is in milliseconds; the expected DTSTAMP shows it in UTC with the 250 ms dropped.
PersonalEvent baseEvent() {
    PersonalEvent event;
    event.id = QStringLiteral("EVT-42");
    event.title = QStringLiteral("Slalom");
    event.startsAt = QStringLiteral("2026-03-05T08:00:00.000Z");
    event.endsAt = QStringLiteral("2026-03-05T09:00:00.000Z");
    event.timeZone = QStringLiteral("Europe/Rome");
    event.kind = QStringLiteral("competition");
    event.updatedAt = 1741162530250; // 2025-03-05T08:15:30.250Z
    return event;
}

// The physical lines of a document, which must end with CR LF.
QStringList physicalLines(const QString& document) {
    // A document that does not end in CR LF after END:VCALENDAR yields one marker line, so every
    // comparison fails and prints the reason.
    if (!document.endsWith(QStringLiteral("END:VCALENDAR\r\n")))
        return {QStringLiteral("<no CR LF after END:VCALENDAR>")};
    // Splitting on CR LF leaves an empty string after the final break, which removeLast drops; a
    // lone CR or LF stays inside a line and shows up as a mismatch.
    auto lines = document.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

QString uid(const QString& id) {
    // The expected UID joins the event id and the host of productionOrigin with '@'.
    return QStringLiteral("UID:") + id + u'@' + productionOrigin().host();
}

QStringList linesStartingWith(const QStringList& lines, const QString& prefix) {
    QStringList found;
    for (const auto& line : lines) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

} // namespace

class CalendarTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aTrickyEventLineByLine() {
        auto event = baseEvent();
        // The title exercises each escape: ',' becomes '\,', ';' becomes '\;', '\' becomes '\\'
        // and a newline becomes '\n'; both alarms repeat the escaped title as their DESCRIPTION.
        event.title = QStringLiteral("Coppa Friuli, SL; GS \\ final\nRun 2");
        // The line reaches 72 octets just before "é" (2 octets): the fold goes before it.
        event.notes = QStringLiteral(
            "Piste «Canin» — wax the skis tonight; meet at 07:30 café\r\nthen inspection");
        // 68 octets before the flag, one character of 8 octets: it moves whole.
        event.location = QStringLiteral(
            "Sella Nevea, Pista Canin; Friuli-Venezia Giulia; at the 🇮🇹 Tarvisio, Italia");
        // All day from the 5th to the 8th; the expected lines carry these stored dates as
        // VALUE=DATE values.
        event.allDay = true;
        event.startsAt = QStringLiteral("2026-03-05");
        event.endsAt = QStringLiteral("2026-03-08");
        // With both the list and reminderMinutes set, the expected text holds one alarm per list
        // entry, in list order, and none extra for reminderMinutes.
        event.reminders = QList<qint64>{10080, 1440};
        event.reminderMinutes = 10080;

        // In the notes, a CR LF pair also becomes a single \n escape, as the expected DESCRIPTION
        // shows.
        const QString summary = QStringLiteral("Coppa Friuli\\, SL\\; GS \\\\ final\\nRun 2");
        const QStringList expected{
            QStringLiteral("BEGIN:VCALENDAR"),
            QStringLiteral("VERSION:2.0"),
            QStringLiteral("PRODID:-//kestrin//Personal Calendar//EN"),
            QStringLiteral("BEGIN:VEVENT"),
            uid(QStringLiteral("EVT-42")),
            QStringLiteral("DTSTAMP:20250305T081530Z"),
            QStringLiteral("SUMMARY:") + summary,
            QStringLiteral("DESCRIPTION:Piste «Canin» — wax the skis tonight\\; meet at 07:30 caf"),
            QStringLiteral(" é\\nthen inspection"),
            QStringLiteral(
                "LOCATION:Sella Nevea\\, Pista Canin\\; Friuli-Venezia Giulia\\; at the "),
            QStringLiteral(" 🇮🇹 Tarvisio\\, Italia"),
            QStringLiteral("DTSTART;VALUE=DATE:20260305"),
            QStringLiteral("DTEND;VALUE=DATE:20260308"),
            QStringLiteral("BEGIN:VALARM"),
            QStringLiteral("ACTION:DISPLAY"),
            QStringLiteral("DESCRIPTION:") + summary,
            QStringLiteral("TRIGGER:-PT10080M"),
            QStringLiteral("END:VALARM"),
            QStringLiteral("BEGIN:VALARM"),
            QStringLiteral("ACTION:DISPLAY"),
            QStringLiteral("DESCRIPTION:") + summary,
            QStringLiteral("TRIGGER:-PT1440M"),
            QStringLiteral("END:VALARM"),
            QStringLiteral("END:VEVENT"),
            QStringLiteral("END:VCALENDAR"),
        };
        const auto lines = physicalLines(eventCalendarText(event));
        // Lines are compared one by one before the count, so a failure points at the first line
        // that differs.
        for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        QCOMPARE(lines.size(), expected.size());
        // No physical line may exceed 73 UTF-8 octets, so a line with its CR LF stays within 75.
        for (const auto& line : lines)
            QVERIFY2(line.toUtf8().size() <= 73, qPrintable(line));
    }

    void foldingCountsOctetsByCharacter_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        // 8 octets of "SUMMARY:" plus 65 letters fill the first line to 73; the other 27 follow
        // after the space that marks a continuation.
        const QString ascii(92, u'a'); // "SUMMARY:" and 92 letters: 100 octets
        QTest::newRow("100 ASCII octets")
            << ascii
            << QStringList{QStringLiteral("SUMMARY:") + ascii.left(65), u' ' + ascii.mid(65)};
        // With two-octet letters, 8 + 32 × 2 = 72 octets and one more letter would make 74, so the
        // first line holds 32. A continuation line holds 36 letters after its space, 73 octets in
        // all, which leaves 12 for the last line.
        const QString accented(80, u'é');
        QTest::newRow("two-octet letters")
            << accented
            << QStringList{QStringLiteral("SUMMARY:") + accented.left(32),
                           u' ' + accented.mid(32, 36), u' ' + accented.mid(68)};
        // An empty title still gives a SUMMARY line with no value and no continuation.
        QTest::newRow("empty") << QString() << QStringList{QStringLiteral("SUMMARY:")};
    }
    void foldingCountsOctetsByCharacter() {
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        auto event = baseEvent();
        event.title = title;
        const auto lines = physicalLines(eventCalendarText(event));
        // The block is found by its first line and must be followed directly by DESCRIPTION, so an
        // extra continuation line would fail the check.
        const auto at = lines.indexOf(expected.first());
        QVERIFY(at > 0);
        QCOMPARE(lines.mid(at, expected.size()), expected);
        QVERIFY(lines.at(at + expected.size()).startsWith(QStringLiteral("DESCRIPTION:")));
    }

    void datesAreCompactedAsStored_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // UTC text loses its dashes, colons and millisecond part and keeps its Z, giving the same
        // value as the row without a fraction.
        QTest::newRow("UTC with milliseconds") << "2026-03-05T08:00:00.000Z"
                                               << "20260305T080000Z";
        QTest::newRow("offset east") << "2026-03-05T08:00:00.000+01:00"
                                     << "20260305T080000+0100";
        QTest::newRow("offset west: the minus goes too") << "2026-03-05T08:00:00.000-05:30"
                                                         << "20260305T0800000530";
        // The value type comes from allDay, not from the text: the base event is timed, so a
        // date-only text also goes out as a plain DTSTART.
        QTest::newRow("a day") << "2026-03-05"
                               << "20260305";
        QTest::newRow("only the first three fraction digits") << "2026-03-05T08:00:00.123456Z"
                                                              << "20260305T080000456Z";
        QTest::newRow("no fraction") << "2026-03-05T08:00:00Z"
                                     << "20260305T080000Z";
    }
    void datesAreCompactedAsStored() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        auto event = baseEvent();
        event.startsAt = text;
        const auto lines = physicalLines(eventCalendarText(event));
        // Exactly one DTSTART line must come out, and it must carry no parameters.
        QCOMPARE(linesStartingWith(lines, QStringLiteral("DTSTART")),
                 QStringList{QStringLiteral("DTSTART:") + expected});
    }

    void stampsAlarmsAndTrainingMirrors() {
        auto event = baseEvent();
        // An updatedAt of zero gives the epoch stamp, and a reminderMinutes of zero still gives
        // one alarm, triggered at the start.
        event.updatedAt = 0;
        event.reminderMinutes = 0;
        auto lines = physicalLines(eventCalendarText(event));
        QVERIFY(lines.contains(QStringLiteral("DTSTAMP:19700101T000000Z")));
        QCOMPARE(linesStartingWith(lines, QStringLiteral("TRIGGER")),
                 QStringList{QStringLiteral("TRIGGER:-PT0M")});
        // A timed event with a readable end gets a DTEND alongside its start.
        QCOMPARE(linesStartingWith(lines, QStringLiteral("DTEND")),
                 QStringList{QStringLiteral("DTEND:20260305T090000Z")});

        // Not a number or far beyond the years a stamp can hold: still a document.
        event.updatedAt = std::numeric_limits<double>::quiet_NaN();
        // NaN falls back to the epoch stamp, while 1e300 is held at the last second a stamp can
        // show.
        QVERIFY(physicalLines(eventCalendarText(event))
                    .contains(QStringLiteral("DTSTAMP:19700101T000000Z")));
        event.updatedAt = 1e300;
        QVERIFY(physicalLines(eventCalendarText(event))
                    .contains(QStringLiteral("DTSTAMP:99991231T235959Z")));

        // A mirrored training session has a start only, timed or all day, whatever its id.
        event.reminderMinutes.reset();
        for (const bool allDay : {false, true}) {
            event.allDay = allDay;
            // Assigning even a null QString makes the event a mirror whose DTEND disappears, so
            // the presence of a session id counts, not its text.
            event.trainingSessionId = QString();
            lines = physicalLines(eventCalendarText(event));
            QVERIFY(linesStartingWith(lines, QStringLiteral("DTEND")).isEmpty());
            QCOMPARE(linesStartingWith(lines, QStringLiteral("DTSTART")).size(), 1);
            QVERIFY(linesStartingWith(lines, QStringLiteral("BEGIN:VALARM")).isEmpty());
        }
    }

    // Ids and date texts come from other people's events: a line break or another control
    // character in them must not start a line of its own.
    void controlCharactersCannotAddLines() {
        auto event = baseEvent();
        // The CR LF is removed from the id but the rest stays, colons included, so everything ends
        // up inside the UID value.
        event.id = QStringLiteral("EVT-7\r\nATTENDEE:mailto:all@example.com");
        // Date texts lose their control characters and, as in compaction, their colons and dashes,
        // so the injected words fuse into the DTSTART value.
        event.startsAt = QStringLiteral("2026-03-05T08:00:00.000Z\nBEGIN:VALARM\nTRIGGER:-PT0M");
        event.endsAt = QStringLiteral("2026-03-05T09:00:00.000Z\r");
        // NEL, tab, NUL, DEL and vertical tab are removed from the end text just as CR is.
        event.endsAt += QChar(0x0085);
        event.endsAt += QStringLiteral("END:VEVENT\t");
        event.endsAt += QChar(0);
        event.endsAt += QChar(0x7f);
        event.endsAt += QChar(0x0b);
        // Empty notes and location still produce their DESCRIPTION and LOCATION lines.
        const QStringList expected{
            QStringLiteral("BEGIN:VCALENDAR"),
            QStringLiteral("VERSION:2.0"),
            QStringLiteral("PRODID:-//kestrin//Personal Calendar//EN"),
            QStringLiteral("BEGIN:VEVENT"),
            uid(QStringLiteral("EVT-7ATTENDEE:mailto:all@example.com")),
            QStringLiteral("DTSTAMP:20250305T081530Z"),
            QStringLiteral("SUMMARY:Slalom"),
            QStringLiteral("DESCRIPTION:"),
            QStringLiteral("LOCATION:"),
            QStringLiteral("DTSTART:20260305T080000ZBEGINVALARMTRIGGERPT0M"),
            QStringLiteral("DTEND:20260305T090000ZENDVEVENT"),
            QStringLiteral("END:VEVENT"),
            QStringLiteral("END:VCALENDAR"),
        };
        const QString document = eventCalendarText(event);
        QCOMPARE(physicalLines(document), expected);
        // Counting CR and LF separately shows exactly one of each per line, so no bare CR or LF
        // survives, even where a split on CR LF would miss it.
        QCOMPARE(document.count(u'\r'), expected.size());
        QCOMPARE(document.count(u'\n'), expected.size());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(CalendarTextTest)
#include "tst_calendartext.moc"
