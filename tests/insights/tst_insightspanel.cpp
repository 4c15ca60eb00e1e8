// What the insights panel picks out of a document: the recommended tab, the sessions, the current
// session and lap, the series, and the race tab's keys and season list.
#include "InsightDocuments.h"
#include "client/Json.h"
#include "insights/model/InsightsPanel.h"

#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

// Registers the optional list type for the seasons column of raceYears_data.
Q_DECLARE_METATYPE(std::optional<QList<QString>>)

namespace {

AthleteInsightData documentOf(const QJsonObject& object) {
    // Decodes a JSON object into the document type through the client's JSON decoder.
    return json::decode<AthleteInsightData>(object);
}

// Sessions A, B, C: A and C of GS, B of SL; C's laps are 1 to 5.
AthleteInsightData threeSessions(const QString& focus = u"Speed"_s) {
    QJsonArray laps;
    for (int lap = 1; lap <= 5; ++lap)
        laps.append(test::insightLapJson(lap));
    return documentOf(test::insightDocumentJson(
        focus, {test::insightSessionJson("A-01", "GS"), test::insightSessionJson("B-02", "SL"),
                test::insightSessionJson("C-03", "GS", laps)}));
}

} // namespace

class InsightsPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The focus must match a tab name exactly. Speed in lower case, an empty focus or any other
    // focus gives Training trend, and Race preparation maps to Race trend.
    void recommendedTab_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("tab");
        QTest::newRow("speed") << u"Speed"_s << u"Speed"_s;
        QTest::newRow("speed in lower case") << u"speed"_s << u"Training trend"_s;
        QTest::newRow("consistency") << u"Consistency"_s << u"Consistency"_s;
        QTest::newRow("race preparation") << u"Race preparation"_s << u"Race trend"_s;
        QTest::newRow("empty") << QString() << u"Training trend"_s;
        QTest::newRow("other") << u"Recovery"_s << u"Training trend"_s;
    }
    void recommendedTab() {
        QFETCH(QString, focus);
        QFETCH(QString, tab);
        const auto data = threeSessions(focus);
        QCOMPARE(insights::recommendedTab(&data), tab);
    }

    // With no document there is nothing to recommend or list, so the result is the default tab and
    // no sessions.
    void withoutDocumentTheTrainingTrend() {
        QCOMPARE(insights::recommendedTab(nullptr), u"Training trend"_s);
        QVERIFY(insights::sessionsOf(nullptr, {}).isEmpty());
    }

    // Sessions come in the order A-01, B-02, C-03. With none picked, the last, C-03, is current. A
    // pick hidden by the SL filter falls back to the last visible session, B-02. Lap 7 of C-03's
    // five gives lap 1, and DH matches no session, so there is neither a session nor a lap.
    void currentSessionAndLap_data() {
        QTest::addColumn<QString>("discipline");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<qint64>("lapNumber");
        QTest::addColumn<QString>("session");
        QTest::addColumn<qint64>("lap");
        QTest::newRow("nothing picked: the last")
            << QString() << QString() << 1LL << u"C-03"_s << 1LL;
        QTest::newRow("picked") << QString() << u"B-02"_s << 2LL << u"B-02"_s << 2LL;
        QTest::newRow("picked and hidden: last visible")
            << u"SL"_s << u"C-03"_s << 1LL << u"B-02"_s << 1LL;
        QTest::newRow("lap 7 of five: the first")
            << QString() << u"C-03"_s << 7LL << u"C-03"_s << 1LL;
        QTest::newRow("unknown discipline: none")
            << u"DH"_s << QString() << 1LL << QString() << 0LL;
    }
    void currentSessionAndLap() {
        QFETCH(QString, discipline);
        QFETCH(QString, picked);
        QFETCH(qint64, lapNumber);
        QFETCH(QString, session);
        QFETCH(qint64, lap);
        const auto data = threeSessions();
        const auto current =
            insights::currentSession(insights::sessionsOf(&data, discipline), picked);
        // An absent session compares as an empty id, and an absent lap as 0.
        QCOMPARE(current ? current->id : QString(), session);
        const auto shownLap = insights::currentLap(current, lapNumber);
        QCOMPARE(shownLap ? shownLap->lap : 0, lap);
    }

    // Disciplines appear once each and sorted, GS before SL.
    void disciplinesOfEverySessionSorted() {
        const auto data = threeSessions();
        QCOMPARE(insights::sessionDisciplines(&data), (QStringList{u"GS"_s, u"SL"_s}));
        // One discipline in two Unicode forms is listed once, as it first came, and picks the
        // sessions of both.
        const auto spelt = documentOf(test::insightDocumentJson(
            u"Speed"_s, {test::insightSessionJson("A-01", "Slal\u00f3m"),
                         test::insightSessionJson("B-02", "GS"),
                         test::insightSessionJson("C-03", "Slalo\u0301m")}));
        QCOMPARE(insights::sessionDisciplines(&spelt), (QStringList{u"GS"_s, u"Slal\u00f3m"_s}));
        QCOMPARE(insights::sessionsOf(&spelt, u"Slalo\u0301m"_s).size(), 2);
    }

    // Lap 2 has no speed and no gap, so the gap series skips it. Each lap point carries the lap
    // number as both label and category, and each session point carries its id and date.
    void seriesKeepOnlyPresentValues() {
        const auto data = documentOf(test::insightDocumentJson(
            u"Speed"_s,
            {test::insightSessionJson("A-01", "GS",
                                      {test::insightLapJson(1, 40.0, 0.0),
                                       test::insightLapJson(2, std::nullopt, std::nullopt),
                                       test::insightLapJson(3, 41.0, -1.5)})}));
        const auto series = insights::lapSeries(data.sessions[0].laps, &InsightLap::gapPct);
        QCOMPARE(series,
                 (QList<insights::ChartPoint>{{u"1"_s, u"1"_s, 0.0}, {u"3"_s, u"3"_s, -1.5}}));
        const auto sessions = insights::sessionSeries(data.sessions, &InsightSession::meanGapPct);
        QCOMPARE(sessions, (QList<insights::ChartPoint>{{u"A-01"_s, u"2026-11-01"_s, 1.5}}));
        QCOMPARE(insights::monthDaysSeries(data.months),
                 (QList<insights::ChartPoint>{{u"2026-11"_s, u"2026-11"_s, 3.0}}));
    }

    // The key is seconds since the epoch with the milliseconds as a fraction, so 1765737600125 ms
    // gives 1765737600.125. Whole seconds end in .0, and an absent time is written like the epoch,
    // 0.0.
    void refreshKeyText_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole seconds") << 1765737600000LL << u"1765737600.0"_s;
        QTest::newRow("fraction") << 1765737600125LL << u"1765737600.125"_s;
        QTest::newRow("epoch") << 0LL << u"0.0"_s;
    }
    void refreshKeyText() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(insights::refreshKeyText(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())),
                 text);
        QCOMPARE(insights::refreshKeyText(std::nullopt), u"0.0"_s);
    }

    // The key joins owner key, birth year, category, source, code and season with bars. A missing
    // birth year is 0 and missing parts are empty, so no profile at all gives o|u|self|0||||2025.
    void scopeKeyWithoutBirthYear() {
        InsightRaceProfile profile;
        profile.competitionCategory = u"Allievi"_s;
        QCOMPARE(insights::raceScopeKey(u"o|u|self"_s, profile, u"FISI"_s, u"F-1"_s, 2025),
                 u"o|u|self|0|Allievi|FISI|F-1|2025"_s);
        QCOMPARE(
            insights::raceScopeKey(u"o|u|self"_s, std::nullopt, std::nullopt, std::nullopt, 2025),
            u"o|u|self|0||||2025"_s);
    }

    // raceYears takes the result's seasons, the current season 2025 and the selected season. The
    // base is 2025 and the six years before it, newest first, and a selected season outside it is
    // appended, as 2012 is.
    void raceYears_data() {
        QTest::addColumn<std::optional<QList<QString>>>("seasons");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("years");
        const QList<int> base{2025, 2024, 2023, 2022, 2021, 2020, 2019};
        QTest::newRow("no result") << std::optional<QList<QString>>() << 2025 << base;
        QTest::newRow("an older initial season")
            << std::optional<QList<QString>>() << 2012 << base + QList<int>{2012};
        // Each readable result season adds the year before it. Here 2027 gives 2026, which is
        // after the current season, 1899 gives 1898, which is before 1900, and 2020 gives 2019,
        // which is already listed, so none of them adds a year.
        QTest::newRow("later, unreadable and too early seasons add nothing")
            << std::optional(QList<QString>{u"2027"_s, u"x"_s, u"1899"_s, u"2020"_s}) << 2025
            << base;
        // 2015, +2012 and 1901 add 2014, 2011 and 1900, so a leading plus is accepted. A minus
        // sign, an overflowing number and a leading blank are not read.
        QTest::newRow("older seasons of the result, signs and overflow")
            << std::optional(QList<QString>{u"2015"_s, u"+2012"_s, u"-5"_s,
                                            u"99999999999999999999"_s, u" 2010"_s, u"1901"_s})
            << 2025 << base + QList<int>{2014, 2011, 1900};
    }
    void raceYears() {
        QFETCH(std::optional<QList<QString>>, seasons);
        QFETCH(int, selected);
        QFETCH(QList<int>, years);
        QCOMPARE(insights::raceYears(seasons, 2025, selected), years);
    }

    // A pick the season lists is kept; otherwise the first entry is used, and an empty list gives
    // an empty group. A match across Unicode forms returns the list's own spelling.
    void raceGroupKeepsThePickWhileTheSeasonHasIt() {
        const QStringList slgs{u"GS"_s, u"SL"_s};
        QCOMPARE(insights::raceGroup(slgs, u"DH"_s), u"GS"_s);
        QCOMPARE(insights::raceGroup(slgs, u"SL"_s), u"SL"_s);
        QCOMPARE(insights::raceGroup({}, u"SL"_s), QString());
        // The pick in another Unicode form than the season's is the season's entry.
        QCOMPARE(insights::raceGroup({u"GS"_s, u"Slalo\u0301m"_s}, u"Slal\u00f3m"_s),
                 u"Slalo\u0301m"_s);
    }
};

QTEST_GUILESS_MAIN(InsightsPanelTest)
#include "tst_insightspanel.moc"
