/*
 * Tests the paged race-history walk. fetchRaceHistory asks the federation route for one page after
 * another, merges races by id, hands each merged page to a callback, and ends with the last page
 * or an error. A StandIn server records every request and answers either registered targets or a
 * fallback handler, so each test can check the exact request targets as well as the pages handed
 * on. The walk helper gathers the final result, any thrown exception and every page seen, so pages
 * handed on before a failure can be compared too. The FISI source follows cursor and race-cursor
 * pairs and rebuilds its progress line from the page figures. FIS and the lower-case "fisi" make
 * one request and keep the service's own line.
 */
#include "HeldReply.h"
#include "StandIn.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "client/TextKey.h"
#include "federation/model/RaceHistory.h"
#include "routes/FederationRoutes.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <QtTest>

using namespace kestrin;

namespace {

// A complete race object for a reply. Only id, date and placing vary. A repeated id with another
// placing is how the tests show that a later copy replaces an earlier one.
QJsonObject raceJson(const QString& id, const QString& date, const QString& placing = "3") {
    return QJsonObject{{"id", id},
                       {"date", date},
                       {"venue", "Sella Nevea"},
                       {"discipline", "Giant Slalom"},
                       {"category", "Allievi F"},
                       {"placing", placing},
                       {"url", "https://www.fisi.org/r/" + id}};
}

// One page: its races and the members to add.
QJsonObject pageJson(const QJsonArray& races, const QJsonObject& members = {}) {
    // fetchedAt and coverage are always present, since a body with only races is refused as an
    // unexpected response (see errorsReachTheCallerUnchanged). The coverage text is what FIS pages
    // keep unchanged.
    QJsonObject page{{"races", races},
                     {"fetchedAt", "2026-12-14T06:30:00Z"},
                     {"coverage", "the service's own text"}};
    // Members are inserted after the defaults, so a test can override coverage or fetchedAt as
    // well as add cursors and counts.
    for (auto it = members.begin(); it != members.end(); ++it)
        page.insert(it.key(), it.value());
    return page;
}

// The exact target the FISI walk must request. It is compared as a string, so the parameter order
// athlete, season, history, cursor, raceCursor matters. The default season equals walk's default
// seasonEnd. Example: fisiTarget("X1", 3, 2) gives
// "/api/fisi?athlete=X1&season=2027&history=1&cursor=3&raceCursor=2".
QByteArray fisiTarget(const char* id, qint64 cursor, qint64 raceCursor, int season = 2027) {
    return "/api/fisi?athlete=" + QByteArray(id) + "&season=" + QByteArray::number(season) +
           "&history=1&cursor=" + QByteArray::number(cursor) +
           "&raceCursor=" + QByteArray::number(raceCursor);
}

// Each recorded request becomes "METHOD target", in the order given by requests(), so one
// comparison checks both the sequence and the number of requests.
QStringList targets(const test::StandIn& standIn) {
    QStringList result;
    for (const auto& request : standIn.requests())
        result.append(QString::fromUtf8(request.method + ' ' + request.target));
    return result;
}

// Identity translation: with it the walk's lines are the English ones the tests spell out.
QString english(const QString& text) {
    return text;
}

// A stand-in language: each text marked, so that a test sees which parts were translated.
QString marked(const QString& text) {
    // Wrapping each translated piece in angle brackets shows exactly which parts of a line pass
    // through the translation; figures, "FISI" and the separators stay bare.
    return u'<' + text + u'>';
}

// The English noun after a count, as countNoun says it in English.
QString englishCount(qint64 count, const char* one, const char* many) {
    // Uses countKey with "en" to choose between the one and many keys, so a rebuilt line can be
    // compared with the line the walk produced in English.
    return QString::fromUtf8(countKey(count, one, many, u"en"));
}

// The stand-in language's noun after a count: both of its keys marked, the count first.
QString markedCount(qint64 count, const char* one, const char* many) {
    // Keeps the count and both keys visible. For example, count 2 with the page keys becomes
    // "<2|…page…|…pages…>", so a test sees that the count was passed and that choosing a form was
    // left to the counter.
    return u'<' + QString::number(count) + u'|' + QString::fromUtf8(one) + u'|' +
           QString::fromUtf8(many) + u'>';
}

// Everything one walk leaves behind. result is set only when the task finished, failure only when
// it threw, and pages holds every page given to the callback, including those handed on before a
// failure.
struct Walk {
    std::optional<FederationResults> result;
    std::exception_ptr failure;
    QList<FederationResults> pages;
};

// Runs fetchRaceHistory to its end under a watchdog of watchdogMs. The page callback records each
// page first and only then calls also, so a callback that cancels already sees its page counted.
Walk walk(API& api, const QString& source, const QString& id, int seasonEnd = 2027,
          CancelToken token = {}, TextTranslation translate = english,
          std::function<void(const FederationResults&)> also = {}, int watchdogMs = 60000) {
    Walk walk;
    // The callback holds a pointer to the pages list, which stays valid while test::await runs,
    // before walk is returned.
    auto* pages = &walk.pages;
    auto task = fetchRaceHistory(
        api, source, id, seasonEnd,
        [pages, also](const FederationResults& page) {
            pages->append(page);
            if (also)
                also(page);
        },
        std::move(translate), std::move(token));
    // Any exception is caught and kept, so a test can check its type with test::as and still
    // inspect the pages gathered before it.
    try {
        walk.result = test::await(std::move(task), watchdogMs);
    } catch (...) {
        walk.failure = std::current_exception();
    }
    return walk;
}

// The check a walk ends with when its cursors do not move forward, when it would pass 1,000 pages
// or when it would pass 20,000 races: an APIError with status 502 and this fixed message.
void expectStalled(const Walk& walk) {
    const auto error = test::as<APIError>(walk.failure);
    QVERIFY(error);
    QCOMPARE(error->status, 502);
    QCOMPARE(error->message, QStringLiteral("Race history did not advance. Please retry."));
}

} // namespace

// Drives the walk against recorded replies and checks the requests sent, the pages handed on, the
// merged result and the coverage line.
class RaceHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // FIS makes one request even though its page names nextCursor 3, and that cursor stays on the
    // result. The three races collapse to two because id 9 comes twice, and the third entry's DNF
    // placing is the one kept.
    void fisAnswersInOneRequest() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        standIn.on("GET", "/api/fis?athlete=6535871&season=2026",
                   test::Reply::json(pageJson(QJsonArray{raceJson("9", "2026-01-12"),
                                                         raceJson("10", "2026-01-12"),
                                                         raceJson("9", "2026-01-12", "DNF")},
                                              {{"nextCursor", 3}, {"unavailable", 2}})));
        // The FIS path has no history or cursor parameters, and its season is seasonEnd, 2026
        // here.
        const auto result = walk(api, "FIS", "6535871", 2026);
        QVERIFY(!result.failure);
        QCOMPARE(targets(standIn), QStringList{"GET /api/fis?athlete=6535871&season=2026"});
        QCOMPARE(result.pages.size(), 1);
        QCOMPARE(result.result->races.size(), 2);
        QCOMPARE(result.result->races.at(0).id, QStringLiteral("9"));
        QCOMPARE(result.result->races.at(0).placing, QStringLiteral("DNF"));
        QCOMPARE(result.result->coverage.value_or(QString()),
                 QStringLiteral("the service's own text"));
        QVERIFY(result.result->nextCursor == 3);
    }

    // The final FISI line is "FISI · checked/total competitions checked · " followed by a status.
    // With no unavailable pages or unrechecked ids, the status is the "Some saved results…"
    // sentence when complete is false, else "Available published results loaded.". Missing counts
    // show as 0/0, and a missing complete counts as complete.
    void fisiSinglePageCompletes_data() {
        QTest::addColumn<QJsonObject>("members");
        QTest::addColumn<QString>("coverage");
        QTest::newRow("complete") << QJsonObject{{"checked", 40}, {"total", 40}, {"complete", true}}
                                  << "FISI \u00B7 40/40 competitions checked \u00B7 Available "
                                     "published results loaded.";
        QTest::newRow("complete absent, counts absent")
            << QJsonObject{}
            << "FISI \u00B7 0/0 competitions checked \u00B7 Available published "
               "results loaded.";
        QTest::newRow("not confirmed")
            << QJsonObject{{"checked", 40}, {"total", 40}, {"complete", false}}
            << "FISI \u00B7 40/40 competitions checked \u00B7 Some saved results have not been "
               "confirmed current. Retry this season.";
        // complete false is overridden here: two unavailable pages and three unverified ids give
        // the two count sentences, joined by " · ", instead of the "not confirmed" one.
        QTest::newRow("unreadable pages win over completion")
            << QJsonObject{{"checked", 40},
                           {"total", 40},
                           {"complete", false},
                           {"unavailable", 2},
                           {"unverifiedRaceIds", QJsonArray{"a", "b", "c"}}}
            << "FISI \u00B7 40/40 competitions checked \u00B7 2 result pages unavailable; history "
               "may be incomplete. \u00B7 3 saved results have not yet been rechecked and may "
               "have changed.";
        // Counts of one pick the singular forms, "1 result page" and "1 saved result has".
        QTest::newRow("one unreadable page, one race not rechecked")
            << QJsonObject{{"checked", 1},
                           {"total", 1},
                           {"unavailable", 1},
                           {"unverifiedRaceIds", QJsonArray{"a"}}}
            << "FISI \u00B7 1/1 competitions checked \u00B7 1 result page unavailable; history "
               "may be incomplete. \u00B7 1 saved result has not yet been rechecked and may "
               "have changed.";
        // An empty unverifiedRaceIds array counts as zero. Checked 1 of total 2 still ends as
        // loaded, since this is the last page.
        QTest::newRow("empty unverified list adds nothing")
            << QJsonObject{{"checked", 1}, {"total", 2}, {"unverifiedRaceIds", QJsonArray{}}}
            << "FISI \u00B7 1/2 competitions checked \u00B7 Available published results loaded.";
    }
    // With no nextCursor the first page is also the last, so exactly one request is made. The one
    // page handed on carries the same line as the result.
    void fisiSinglePageCompletes() {
        QFETCH(QJsonObject, members);
        QFETCH(QString, coverage);
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        standIn.on("GET", fisiTarget("FISI-52214", 0, 0),
                   test::Reply::json(pageJson({raceJson("a", "2026-12-06")}, members)));
        const auto result = walk(api, "FISI", "FISI-52214");
        QVERIFY(!result.failure);
        QCOMPARE(targets(standIn), QStringList{"GET " + fisiTarget("FISI-52214", 0, 0)});
        QCOMPARE(result.result->coverage.value_or(QString()), coverage);
        QCOMPARE(result.pages.size(), 1);
        QCOMPARE(result.pages.first().coverage, result.result->coverage);
    }

    // Cursors (0,0) -> (0,4) -> (0,7) -> (3,0) -> (3,2) -> end: a page that only advances the
    // race cursor, a next page without race cursor (0), and unreadable pages counted across pages.
    void fisiFollowsTheCursors() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        // step registers each target for a single answer (the trailing 1), so each cursor pair is
        // answered once.
        const auto step = [&](qint64 cursor, qint64 raceCursor, const QJsonObject& page) {
            standIn.on("GET", fisiTarget("FISI-52214", cursor, raceCursor), test::Reply::json(page),
                       1);
        };
        // Page 1 gives nextCursor 0 with nextRaceCursor 4. It moves only the race cursor, from
        // (0,0) to (0,4), and that still counts as progress.
        step(0, 0,
             pageJson({raceJson("r1", "2026-12-06", "4")}, {{"checked", 12},
                                                            {"total", 40},
                                                            {"unavailable", 1},
                                                            {"nextCursor", 0},
                                                            {"nextRaceCursor", 4}}));
        step(0, 4,
             pageJson({raceJson("r2", "2026-12-13")}, {{"checked", 18},
                                                       {"total", 40},
                                                       {"nextCursor", 0},
                                                       {"nextRaceCursor", 7},
                                                       {"complete", false}}));
        // Page 3 sends r1 again with placing 2 and adds two unavailable pages, so the running
        // count becomes 1 + 2 = 3. nextCursor 3 without nextRaceCursor asks for (3,0).
        step(0, 7,
             pageJson({raceJson("r1", "2026-12-06", "2")},
                      {{"checked", 25}, {"total", 40}, {"unavailable", 2}, {"nextCursor", 3}}));
        // An empty page still advances, from (3,0) to (3,2).
        step(3, 0,
             pageJson({},
                      {{"checked", 33}, {"total", 40}, {"nextCursor", 3}, {"nextRaceCursor", 2}}));
        // The last page names no next cursor, which ends the walk. Its one unverified id adds the
        // rechecked sentence.
        step(3, 2,
             pageJson({raceJson("r3", "2027-01-05")},
                      {{"checked", 40}, {"total", 40}, {"unverifiedRaceIds", QJsonArray{"r2"}}}));

        const auto result = walk(api, "FISI", "FISI-52214");
        QVERIFY(!result.failure);
        QCOMPARE(targets(standIn), (QStringList{"GET " + fisiTarget("FISI-52214", 0, 0),
                                                "GET " + fisiTarget("FISI-52214", 0, 4),
                                                "GET " + fisiTarget("FISI-52214", 0, 7),
                                                "GET " + fisiTarget("FISI-52214", 3, 0),
                                                "GET " + fisiTarget("FISI-52214", 3, 2)}));
        QStringList coverages;
        QList<qsizetype> counts;
        for (const auto& page : result.pages) {
            coverages.append(page.coverage.value_or(QString()));
            counts.append(page.races.size());
        }
        // Every line here carries a count sentence because unavailable pages are counted from the
        // first page on. Page 2's complete false does not show, since the unavailable count takes
        // the status place.
        const QString checked = QStringLiteral(" competitions checked \u00B7 ");
        QCOMPARE(coverages,
                 (QStringList{
                     "FISI \u00B7 12/40" + checked +
                         "1 result page unavailable; history may be incomplete.",
                     "FISI \u00B7 18/40" + checked +
                         "1 result page unavailable; history may be incomplete.",
                     "FISI \u00B7 25/40" + checked +
                         "3 result pages unavailable; history may be incomplete.",
                     "FISI \u00B7 33/40" + checked +
                         "3 result pages unavailable; history may be incomplete.",
                     "FISI \u00B7 40/40" + checked +
                         "3 result pages unavailable; history may be incomplete. \u00B7 1 saved "
                         "result has not yet been rechecked and may have changed."}));
        // The merged race count grows with r1, then r2, stays the same when r1 comes again, stays
        // the same with the empty page, then grows with r3.
        QCOMPARE(counts, (QList<qsizetype>{1, 2, 2, 2, 3}));
        // The last page, with every race merged (the later placing of r1 wins) and its own
        // count of unreadable pages.
        const auto& last = *result.result;
        QCOMPARE(last.races.size(), 3);
        // r3, with the latest date, comes first. r1 sits at index 2 with its later placing.
        QCOMPARE(last.races.at(0).id, QStringLiteral("r3"));
        QCOMPARE(last.races.at(2).placing, QStringLiteral("2"));
        // The result's own unavailable field is that of the final page, which named none, while
        // its line still counts all three.
        QVERIFY(!last.unavailable);
        QCOMPARE(last.coverage, result.pages.last().coverage);
    }

    // A page that names a next cursor says "Loading history…" in place of any completion sentence,
    // even with complete false; the last page then says loaded. Under marked, only the phrases are
    // bracketed.
    void intermediatePagesSayLoading() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        standIn.on(
            "GET", fisiTarget("X1", 0, 0),
            test::Reply::json(pageJson(
                {}, {{"checked", 12}, {"total", 40}, {"complete", false}, {"nextCursor", 1}})));
        standIn.on("GET", fisiTarget("X1", 1, 0),
                   test::Reply::json(pageJson({}, {{"checked", 40}, {"total", 40}})));
        const auto result = walk(api, "FISI", "X1", 2027, {}, marked);
        QVERIFY(!result.failure);
        QCOMPARE(result.pages.size(), 2);
        QCOMPARE(
            result.pages.at(0).coverage.value_or(QString()),
            QStringLiteral("FISI \u00B7 12/40 <competitions checked> \u00B7 <Loading history…>"));
        QCOMPARE(result.pages.at(1).coverage.value_or(QString()),
                 QStringLiteral("FISI \u00B7 40/40 <competitions checked> \u00B7 <Available "
                                "published results loaded.>"));
    }

    // A cumulative page replaces the merged history: its races replace the earlier ones, and its
    // unavailable count of 1 replaces the 4 gathered, where adding would have given 5.
    void aCumulativePageReplacesTheHistory() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        standIn.on("GET", fisiTarget("X1", 0, 0),
                   test::Reply::json(pageJson({raceJson("old", "2026-12-06")},
                                              {{"unavailable", 4}, {"nextCursor", 1}})));
        standIn.on("GET", fisiTarget("X1", 1, 0),
                   test::Reply::json(pageJson({raceJson("new", "2026-12-07")},
                                              {{"cumulative", true}, {"unavailable", 1}})));
        const auto result = walk(api, "FISI", "X1");
        QVERIFY(!result.failure);
        QCOMPARE(result.result->races.size(), 1);
        QCOMPARE(result.result->races.first().id, QStringLiteral("new"));
        QVERIFY(result.result->coverage->contains(QStringLiteral(" 1 result page unavailable")));
    }

    // The next pair must be greater than the current one, comparing the cursor first and then the
    // race cursor, and nextCursor may be at most 5000. A missing nextRaceCursor counts as 0, so
    // (2,0) followed by nextCursor 2 alone repeats (2,0) and stalls.
    void stalledCursorsEndWith502_data() {
        QTest::addColumn<qint64>("cursor");     // of the second request
        QTest::addColumn<qint64>("raceCursor"); // of the second request
        QTest::addColumn<QJsonObject>("next");  // the second page's cursors
        QTest::addColumn<bool>("stalls");
        QTest::newRow("same cursor, no race cursor")
            << qint64(2) << qint64(0) << QJsonObject{{"nextCursor", 2}} << true;
        QTest::newRow("same cursor, same race cursor")
            << qint64(2) << qint64(4) << QJsonObject{{"nextCursor", 2}, {"nextRaceCursor", 4}}
            << true;
        QTest::newRow("same cursor, lower race cursor")
            << qint64(2) << qint64(4) << QJsonObject{{"nextCursor", 2}, {"nextRaceCursor", 3}}
            << true;
        // The cursor decides first: 1 is below 2, so a race cursor of 9 does not help.
        QTest::newRow("lower cursor, higher race cursor")
            << qint64(2) << qint64(0) << QJsonObject{{"nextCursor", 1}, {"nextRaceCursor", 9}}
            << true;
        // 5000 is followed, so the walk asks for cursor=5000&raceCursor=0. 5001 fails the check
        // without a request.
        QTest::newRow("5000 is followed")
            << qint64(2) << qint64(0) << QJsonObject{{"nextCursor", 5000}} << false;
        QTest::newRow("5001 is refused")
            << qint64(2) << qint64(0) << QJsonObject{{"nextCursor", 5001}} << true;
        QTest::newRow("same cursor, higher race cursor")
            << qint64(2) << qint64(4) << QJsonObject{{"nextCursor", 2}, {"nextRaceCursor", 7}}
            << false;
    }
    // The first page names the row's cursors and always advances from (0,0). The second page names
    // the row's next pair. The fallback answers any third request with an empty page that ends the
    // walk.
    void stalledCursorsEndWith502() {
        QFETCH(qint64, cursor);
        QFETCH(qint64, raceCursor);
        QFETCH(QJsonObject, next);
        QFETCH(bool, stalls);
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        standIn.on("GET", fisiTarget("X1", 0, 0),
                   test::Reply::json(
                       pageJson({}, {{"nextCursor", cursor}, {"nextRaceCursor", raceCursor}})));
        standIn.on("GET", fisiTarget("X1", cursor, raceCursor),
                   test::Reply::json(pageJson({raceJson("r", "2026-12-06")}, next)));
        // Whatever the second page names next, the third answer ends the walk.
        standIn.setFallback(
            [](const test::RecordedRequest&) { return test::Reply::json(pageJson({})); });
        const auto result = walk(api, "FISI", "X1");
        // A stall fails right after the second page, so no third request is sent.
        if (stalls) {
            expectStalled(result);
            QCOMPARE(standIn.requests().size(), 2);
        } else {
            QVERIFY(!result.failure);
            QCOMPARE(standIn.requests().size(), 3);
            if (next.value("nextCursor").toInteger() == 5000)
                QVERIFY(standIn.requests().last().target.contains("&cursor=5000&raceCursor=0"));
        }
        // The page that failed the check was handed on first.
        QCOMPARE(result.pages.size(), stalls ? 2 : 3);
        // In every row the second page, with its one race, was handed on before the walk failed or
        // went on.
        QCOMPARE(result.pages.at(1).races.size(), 1);
    }

    // A service whose race cursor advances for ever: the history ends after 1,000 pages.
    void aHistoryThatNeverEndsStopsAt1000Pages() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        // The fallback reads raceCursor from the query and names the next one, so cursor stays 0
        // and every page moves forward by one race cursor.
        standIn.setFallback([](const test::RecordedRequest& request) {
            const QUrlQuery query(
                QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)));
            const qint64 race = query.queryItemValue("raceCursor").toLongLong();
            // Each page repeats the same race: the walk is about the cursors, not the merge.
            return test::Reply::json(
                pageJson({raceJson("r", "2026-12-06", QString::number(race % 30 + 1))},
                         {{"nextCursor", 0}, {"nextRaceCursor", race + 1}, {"checked", race}}));
        });
        // A thousand requests take a while on a busy machine: the watchdog is generous.
        const auto result = walk(api, "FISI", "X1", 2027, {}, english, {}, 180000);
        // Requests with race cursors 0 to 999 make 1,000 pages. The 1,000th page is still handed
        // on, then the walk stops with 502 instead of asking for race cursor 1000.
        expectStalled(result);
        QCOMPARE(standIn.requests().size(), 1000);
        QCOMPARE(result.pages.size(), 1000);
        QVERIFY(standIn.requests().last().target.endsWith("&cursor=0&raceCursor=999"));
        QCOMPARE(result.pages.last().races.size(), 1);
        // r keeps the placing of the latest page: 999 % 30 + 1 = 9 + 1 = 10.
        QCOMPARE(result.pages.last().races.first().placing, QStringLiteral("10"));
    }

    // A history holds at most 20,000 races: the page that would pass them ends the walk with
    // 502 and never reaches the screen; races that come again count once.
    void aHistoryOfTooManyRacesEndsWith502() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        // With 4000 races a page, five new pages reach exactly 20,000.
        constexpr int perPage = 4000;
        standIn.setFallback([](const test::RecordedRequest& request) {
            const QUrlQuery query(
                QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)));
            const int cursor = query.queryItemValue("cursor").toInt();
            // Pages 0 to 4 bring 20,000 races; page 5 brings page 0's again, page 6 new ones.
            const int first = cursor == 5 ? 0 : cursor;
            QJsonArray races;
            for (int j = 0; j < perPage; ++j)
                races.append(QJsonObject{{"id", QStringLiteral("%1-%2").arg(first).arg(j)},
                                         {"date", "2026-12-06"},
                                         {"venue", "V"},
                                         {"discipline", "GS"},
                                         {"category", "A"},
                                         {"placing", QString::number(cursor + 1)},
                                         {"url", "u"}});
            return test::Reply::json(pageJson(races, {{"nextCursor", cursor + 1}}));
        });
        const auto result = walk(api, "FISI", "X1", 2027, {}, english, {}, 180000);
        expectStalled(result);
        // Cursors 0 to 6 are requested. Page 6 would make 24,000 races, so it fails the walk and
        // is not handed on, leaving 6 pages.
        QCOMPARE(standIn.requests().size(), 7);
        QCOMPARE(result.pages.size(), 6);
        QCOMPARE(result.pages.at(4).races.size(), 20000);
        // Page 5's repeats leave the count at 20,000, so the limit counts distinct ids, and
        // reaching it exactly is allowed.
        QCOMPARE(result.pages.at(5).races.size(), 20000);
        // The races that came again took the later page's values.
        const auto& last = result.pages.at(5).races;
        // All 4000 of page 0's races now carry page 5's placing.
        const auto again = std::count_if(last.cbegin(), last.cend(),
                                         [](const auto& race) { return race.placing == u"6"; });
        QCOMPARE(again, perPage);
    }

    // A FISI page's progress line is written again in another language from its figures; any
    // other page keeps the service's own line.
    void coverageLinesFollowTheLanguage() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        // The first page's two unavailable pages carry into the result's line, although the last
        // page names none.
        standIn.on("GET", fisiTarget("X1", 0, 0),
                   test::Reply::json(pageJson({}, {{"nextCursor", 1}, {"unavailable", 2}})));
        standIn.on("GET", fisiTarget("X1", 1, 0),
                   test::Reply::json(pageJson({}, {{"checked", 4}, {"total", 4}})));
        standIn.on("GET", "/api/fis?athlete=F1&season=2027", test::Reply::json(pageJson({})));
        const auto fisi = walk(api, "FISI", "X1");
        QVERIFY(!fisi.failure);
        // Rebuilding the line with the English functions gives back the very line the walk
        // produced.
        QCOMPARE(raceHistoryCoverageLine(*fisi.result, english, englishCount),
                 fisi.result->coverage);
        // Under marked, the count is written before the count phrase and the counter gets both
        // keys. "FISI", "4/4" and the " · " separators are not translated.
        QCOMPARE(raceHistoryCoverageLine(*fisi.result, marked, markedCount).value_or(QString()),
                 QStringLiteral("FISI \u00B7 4/4 <competitions checked> \u00B7 2 <2|result page "
                                "unavailable; history may be incomplete.|result pages "
                                "unavailable; history may be incomplete.>"));
        // This FIS page has no figures to rebuild from, so its coverage line stays the service's
        // text whatever the translation.
        const auto fis = walk(api, "FIS", "F1");
        QCOMPARE(raceHistoryCoverageLine(*fis.result, marked, markedCount),
                 std::optional<QString>(QStringLiteral("the service's own text")));
    }

    void fisIgnoresCursorsAndFisiIsCaseSensitive() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        // The fallback offers nextCursor 1 to every request, so a second request would show that
        // cursors were followed.
        standIn.setFallback([](const test::RecordedRequest&) {
            return test::Reply::json(pageJson({}, {{"nextCursor", 1}}));
        });
        // "fisi" in small letters asks the FISI path but is not walked as the FISI history.
        const auto result = walk(api, "fisi", "X1");
        QVERIFY(!result.failure);
        // The path uses the source in lower case. Without the exact "FISI", though, the request
        // has no history or cursor parameters and the line stays the service's own.
        QCOMPARE(targets(standIn), QStringList{"GET /api/fisi?athlete=X1&season=2027"});
        QCOMPARE(result.result->coverage.value_or(QString()),
                 QStringLiteral("the service's own text"));
    }

    // Characters other than letters, digits and -._~ are written as %XX, and text beyond ASCII is
    // first turned into UTF-8 bytes. A slash is encoded too, so "../x" stays part of the athlete
    // value.
    void idsArePercentEncoded_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("letters and digits") << "FISI52214" << QByteArray("FISI52214");
        QTest::newRow("unreserved marks") << "a-b.c_d~e" << QByteArray("a-b.c_d~e");
        QTest::newRow("blank and slash") << "52 14/a" << QByteArray("52%2014%2Fa");
        QTest::newRow("query characters") << "a&b=c+d?e#f" << QByteArray("a%26b%3Dc%2Bd%3Fe%23f");
        QTest::newRow("percent") << "100%" << QByteArray("100%25");
        QTest::newRow("beyond ASCII")
            << QStringLiteral("Z\u00E9\U0001F3BF") << QByteArray("Z%C3%A9%F0%9F%8E%BF");
        QTest::newRow("dot segments stay in the query") << "../x" << QByteArray("..%2Fx");
    }
    void idsArePercentEncoded() {
        QFETCH(QString, id);
        QFETCH(QByteArray, sent);
        // raceHistoryPath gives the path without making a request. For FIS, the cursors 0 and 0
        // add nothing to it.
        QCOMPARE(raceHistoryPath("FIS", id, 2026, 0, 0), QStringLiteral("/api/fis?athlete=") +
                                                             QString::fromLatin1(sent) +
                                                             QStringLiteral("&season=2026"));
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        standIn.setFallback(
            [](const test::RecordedRequest&) { return test::Reply::json(pageJson({})); });
        // The same encoding reaches the request: the recorded target matches byte for byte.
        QVERIFY(!walk(api, "FIS", id, 2026).failure);
        QCOMPARE(standIn.requests().size(), 1);
        QCOMPARE(standIn.requests().first().target, "/api/fis?athlete=" + sent + "&season=2026");
    }

    // A 503 on the second page comes back as an APIError with the service's status and message,
    // and the first page was already handed on. The trailing 1 limits that answer to one use, so
    // the target can be answered differently below.
    void errorsReachTheCallerUnchanged() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        standIn.on("GET", fisiTarget("X1", 0, 0),
                   test::Reply::json(pageJson({}, {{"nextCursor", 1}})));
        standIn.on("GET", fisiTarget("X1", 1, 0),
                   test::Reply::json(QJsonObject{{"message", "Federation site unreachable."}}, 503),
                   1);
        auto result = walk(api, "FISI", "X1");
        auto error = test::as<APIError>(result.failure);
        QVERIFY(error);
        QCOMPARE(error->status, 503);
        QCOMPARE(error->message, QStringLiteral("Federation site unreachable."));
        QCOMPARE(result.pages.size(), 1);

        // This body has only races. The walk refuses it with status 0 and the generic message
        // rather than treating it as an empty page.
        standIn.on("GET", fisiTarget("X1", 1, 0),
                   test::Reply::json(QJsonObject{{"races", QJsonArray{}}}));
        result = walk(api, "FISI", "X1");
        error = test::as<APIError>(result.failure);
        QVERIFY(error);
        QCOMPARE(error->status, 0);
        QCOMPARE(error->message,
                 QStringLiteral("kestrin returned an unexpected response. Please try again."));
    }

    void cancellationStopsBeforeTheNextRequest() {
        test::StandIn standIn;
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        // The fallback keeps the walk going for ever, each page naming the next cursor, so only
        // cancellation can end it.
        standIn.setFallback([](const test::RecordedRequest& request) {
            // Splitting "…&history=1&cursor=4&raceCursor=0" on '=' puts "4&raceCursor" at index 4,
            // and its part before '&' is the cursor, 4.
            const qint64 cursor = request.target.split('=').at(4).split('&').first().toLongLong();
            return test::Reply::json(pageJson({}, {{"nextCursor", cursor + 1}}));
        });

        // A token cancelled before the walk fails it with CancellationError before any request is
        // made.
        CancelToken before;
        before.cancel();
        QVERIFY(test::as<CancellationError>(walk(api, "FISI", "X1", 2027, before).failure));
        QCOMPARE(standIn.requests().size(), 0);

        // Cancelled while the second page is handed on: no third request.
        CancelToken between;
        // seen counts pages in the also callback, which runs after each page is recorded.
        // Cancelling on the second page stops the walk before a third request.
        int seen = 0;
        const auto result =
            walk(api, "FISI", "X1", 2027, between, english, [&](const FederationResults&) {
                if (++seen == 2)
                    between.cancel();
            });
        QVERIFY(test::as<CancellationError>(result.failure));
        QCOMPARE(result.pages.size(), 2);
        QCOMPARE(standIn.requests().size(), 2);

        // Cancelled while a page is on its way (held until the walk is over).
        standIn.clearRequests();
        // HeldReply keeps the first answer back, so that request is still open when the token is
        // cancelled.
        test::HeldReply held(test::Reply::json(pageJson({}, {{"nextCursor", 1}})));
        standIn.setFallback(held.handler());
        CancelToken during;
        // The repeating 1 ms timer polls until the first request has been recorded, then cancels
        // the token.
        QTimer arrived;
        QObject::connect(&arrived, &QTimer::timeout, [&] {
            if (standIn.requests().size() == 1)
                during.cancel();
        });
        arrived.start(1);
        const auto aborted = walk(api, "FISI", "X1", 2027, during);
        // The held answer is released only after the walk returns, so it never arrives while the
        // walk waits.
        held.release();
        const auto transport = test::as<TransportError>(aborted.failure);
        // Depending on when the cancel lands, it surfaces either as a CancellationError or as a
        // TransportError reporting cancellation. Either way, no page was handed on.
        QVERIFY(test::as<CancellationError>(aborted.failure) ||
                (transport && transport->isCancellation()));
        QCOMPARE(aborted.pages.size(), 0);
    }

    // The demo service's federation route walks its fixture history page by page.
    void walksTheDemoHistory() {
        test::StandIn standIn;
        // The routes serve the fixture, so the walk covers a race-cursor step to (0,5), two cursor
        // steps and a duplicated race.
        standIn.setFallback(
            test::federationRoutes(kestrin::test::fixture(QStringLiteral("federation.json"))));
        API api(standIn.origin(), false, test::StandIn::sessionConfiguration());
        const auto result = walk(api, "FISI", "FISI-52214", 2027);
        QVERIFY(!result.failure);
        QCOMPARE(targets(standIn), (QStringList{"GET " + fisiTarget("FISI-52214", 0, 0),
                                                "GET " + fisiTarget("FISI-52214", 0, 5),
                                                "GET " + fisiTarget("FISI-52214", 1, 0),
                                                "GET " + fisiTarget("FISI-52214", 2, 0)}));
        // 18 results, one of them sent again with a corrected placing.
        QCOMPARE(result.result->races.size(), 18);
        QCOMPARE(result.result->coverage.value_or(QString()),
                 QStringLiteral("FISI \u00B7 30/30 competitions checked \u00B7 1 result page "
                                "unavailable; history may be incomplete. \u00B7 1 saved result "
                                "has not yet been rechecked and may have changed."));

        const auto fis = walk(api, "FIS", "6535871", 2026);
        QVERIFY(!fis.failure);
        QCOMPARE(fis.result->races.size(), 12);
        // A points query goes through the same API object, using request<FederationPoints>.
        const auto points = test::await(
            api.request<FederationPoints>(QStringLiteral("/api/fis?athlete=6535871&points=true")));
        QVERIFY(points.lists.size() > 24);
        // An athlete missing from the fixture gets a 404 APIError.
        const auto unknown = walk(api, "FISI", "FISI-00000", 2027);
        QCOMPARE(test::as<APIError>(unknown.failure)->status, 404);
    }
};

QTEST_GUILESS_MAIN(RaceHistoryTest)
#include "tst_racehistory.moc"
