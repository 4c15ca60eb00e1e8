/*
 * Drives the race-season comparison panel against a recording fake service under a pinned clock.
 * It checks which federation result requests the panel sends, how it summarises and charts
 * placings, and how it handles failures, late answers and teardown. Comparison builds a signed-in
 * store fixture and shows the panel. Each test registers canned or held replies per request
 * target, then picks and presses through the panel's own widgets with the mouse. It waits until
 * the controller is no longer busy and reads back summary lines, bar figures, notices and the
 * recorded requests.
 */
#include "ClientSettled.h"
#include "HeldReply.h"
#include "MouseChoice.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "design/ChoicePicker.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "federation/RaceSeasonComparison.h"
#include "federation/controller/RaceSeasonComparisonController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QJsonArray>
#include <QLabel>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;
using test::find;

namespace {

// One race in a canned season answer; the placing is text so unclassified results such as DNF and
// DSQ can be written out.
struct RaceLine {
    const char* date;
    const char* discipline;
    const char* placing;
};

// Serialises the races into a compact JSON page, with ids numbered from race-1 in list order and
// the same venue, category and link on every race. Coverage is added only when non-empty, so the
// default leaves the key out rather than sending an empty string.
QByteArray seasonAnswer(const QList<RaceLine>& races, const QString& coverage = {}) {
    QJsonArray list;
    int n = 0;
    for (const auto& race : races)
        list.append(QJsonObject{{"id", u"race-"_s + QString::number(++n)},
                                {"date", race.date},
                                {"venue", "Sella Nevea"},
                                {"discipline", race.discipline},
                                {"category", "Giovani F"},
                                {"placing", race.placing},
                                {"url", "https://www.fis-ski.com/r"}});
    QJsonObject page{{"races", list}, {"fetchedAt", "2026-12-14T06:30:00Z"}};
    if (!coverage.isEmpty())
        page.insert("coverage", coverage);
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// 2025/26: GS 1 and 4, a DNF written out, SL 7, and a race of the next season the service sent
// along; 2024/25: only unclassified GS results and SL 3.
const QList<RaceLine> season2025{{"2026-01-10", "GS", "1"},
                                 {"2026-01-20", "Slalom", "7"},
                                 {"2026-02-01", "Giant slalom", "4"},
                                 {"2026-02-15", "Giant slalom", "DNF"},
                                 {"2026-08-01", "GS", "2"}};
const QList<RaceLine> season2024{
    {"2024-12-10", "GS", "DNF"}, {"2025-01-10", "GS", "DSQ"}, {"2025-01-11", "SL", "3"}};

// Default profile with a FIS id and no FISI code, so its seasons go to the /api/fis path. Tests
// copy it and change the birth data or codes to steer the federation choice.
Profile sofia() {
    Profile profile;
    profile.user_id = u"u-sofia"_s;
    profile.name = u"Sofia Conti"_s;
    profile.role = u"athlete"_s;
    profile.birth_date = u"2005-01-30"_s;
    profile.birth_year = 2005;
    profile.competition_category = u"Giovani"_s;
    profile.approved_category = u"Giovani"_s;
    profile.fis_id = u"6535871"_s;
    return profile;
}

// Request target for a season's FIS results, keyed by the year the season ends: the season chosen
// as 2025 is asked for with season=2026. The default id matches the default profile's FIS id.
QByteArray fisTarget(int seasonEnd, const char* id = "6535871") {
    return "/api/fis?athlete=" + QByteArray(id) + "&season=" + QByteArray::number(seasonEnd);
}

// One panel under test with its own store fixture. The fixture is declared before the view, so it
// is destroyed after it, and the view is held in a unique_ptr so a test can destroy it mid-load.
struct Comparison {
    test::StoreFixture fixture;
    std::unique_ptr<RaceSeasonComparison> view;

    explicit Comparison(const Profile& profile = sofia()) {
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the coach's own language is Italian
        // Sign-in traffic is cleared so targets() sees only requests the panel itself makes.
        fixture.service.clearRequests();
        // The view is built only after the language is set and the log cleared, so its first
        // labels are English and none of its requests are lost.
        view = std::make_unique<RaceSeasonComparison>(fixture.store.get(), profile);
        view->resize(900, 700);
        view->show();
        // Waits for the window to be exposed so mouse clicks and list popups reach real widgets; a
        // failure aborts the whole run.
        if (!QTest::qWaitForWindowExposed(view.get()))
            qFatal("the comparison did not show");
    }
    RaceSeasonComparisonController* state() const { return view->controller(); }
    LiquidButton* button() const {
        return find<LiquidButton>(view.get(), u"race-season-compare"_s);
    }
    // Chooses an option from the opened list with the mouse, as one choice.
    void pick(const QString& picker, const QString& value) const {
        QVERIFY(test::chooseWithMouse(find<ChoicePicker>(view.get(), picker), value));
    }
    // Keeps only federation requests, in the order sent, so checks see the sequence of seasons
    // requested and nothing else the fixture sends.
    QStringList targets() const {
        QStringList seen;
        for (const auto& request : fixture.service.requests())
            if (request.path == "/api/fis" || request.path == "/api/fisi")
                seen.append(QString::fromUtf8(request.target));
        return seen;
    }
    // Presses the compare button and blocks until the controller reports it is no longer busy.
    void compareAndWait() const {
        test::click(button());
        QVERIFY(test::waitUntil([this] { return !state()->busy(); }));
    }
    // Finds the notice under a season line by its name plus -notice. A hidden notice reads as
    // empty, so comparing with an empty string means no notice is shown.
    QString notice(const char* line) const {
        auto* shown = find<Notice>(view.get(), QString::fromLatin1(line) + u"-notice"_s);
        return shown->isVisibleTo(view.get()) ? shown->text() : QString();
    }
};

} // namespace

class SeasonComparisonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Pins the clock so the offered seasons and the automatic federation choice do not depend
        // on when the tests run; with it the newest season listed is 2026/27.
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC); });
        AppLanguage::selection().setCode(u"en"_s);
    }
    // Removes the override so the pinned time does not outlive this test case.
    void cleanupTestCase() { Clock::setNowOverride({}); }

    void nothingIsRequestedBeforeTheFirstPress() {
        Comparison panel;
        // Waits for the client to settle first, so an empty request list means nothing was sent
        // rather than nothing sent yet.
        QVERIFY(test::clientSettled(*panel.fixture.api));
        QVERIFY(panel.targets().isEmpty());
        QVERIFY(panel.view->summaryLines().isEmpty());
        // The key joins user id, first season, second season, a field that reads 0 before any
        // comparison and 1 after, and the federation mode.
        QCOMPARE(panel.state()->key(), u"u-sofia|2025|2024|0|Automatic"_s);
        QCOMPARE(panel.button()->label(), u"Compare seasons"_s);
        QVERIFY(panel.button()->isEnabled());
        auto* first = find<ChoicePicker>(panel.view.get(), u"race-season-first"_s);
        // Seasons are listed newest first, from the pinned clock's season down to 2019/20, and are
        // chosen by their starting year.
        QCOMPARE(first->itemText(0), u"2026/27"_s);
        QCOMPARE(first->itemText(first->count() - 1), u"2019/20"_s);
        QCOMPARE(first->value(), u"2025"_s);
        // The same season twice cannot be compared.
        panel.pick(u"race-season-second"_s, u"2025"_s);
        QVERIFY(!panel.button()->isEnabled());
        test::click(panel.button());
        // The click on the disabled button must not start a run, so the run count stays 0.
        QCOMPARE(panel.state()->run(), 0);
    }

    void comparesTwoSeasonsOneAfterTheOther() {
        Comparison panel;
        test::Reply first =
            test::Reply::json(seasonAnswer(season2025, u"Available published results loaded."_s));
        first.delayMs = 300;
        panel.fixture.service.on("GET", fisTarget(2026), first);
        panel.fixture.service.on("GET", fisTarget(2025),
                                 test::Reply::json(seasonAnswer(season2024)));
        test::click(panel.button());
        QCOMPARE(panel.button()->label(), u"Loading history…"_s);
        QVERIFY(!panel.button()->isEnabled());
        QVERIFY(test::waitUntil([&] { return !panel.state()->busy(); }));
        // Both seasons are requested, the first one first, each under the year its season ends.
        QCOMPARE(panel.targets(), (QStringList{QString::fromLatin1(fisTarget(2026)),
                                               QString::fromLatin1(fisTarget(2025))}));
        QCOMPARE(panel.state()->key(), u"u-sofia|2025|2024|1|Automatic"_s);
        // GS averages placings 1 and 4 to 2.5. GS and Giant slalom count as one discipline, the
        // DNF is not classified, and the race dated into the next season is left out; with its
        // placing 2, the average would fall to 2.33. The older season has only DNF and DSQ in GS,
        // so it shows a dash and 0.
        QCOMPARE(panel.view->summaryLines(), (QStringList{u"2025/26 · 2.5 · 2 classified races"_s,
                                                          u"2024/25 · — · 0 classified races"_s}));
        QCOMPARE(panel.view->barFigures(), QStringList{u"2.5"_s}); // no bar without placings
        QCOMPARE(find<QLabel>(panel.view.get(), u"race-season-line-first-coverage"_s)->text(),
                 u"Available published results loaded."_s);
        QVERIFY(panel.notice("race-season-line-first").isEmpty());
        QCOMPARE(panel.button()->label(), u"Compare seasons"_s);

        // Another discipline only recomputes.
        panel.pick(u"race-season-discipline"_s, u"SL"_s);
        // Slalom and SL count alike: 7 in the newer season and 3 in the older, one race each, so
        // both seasons get a bar.
        QCOMPARE(panel.view->summaryLines(), (QStringList{u"2025/26 · 7.0 · 1 classified race"_s,
                                                          u"2024/25 · 3.0 · 1 classified race"_s}));
        QCOMPARE(panel.view->barFigures(), (QStringList{u"7.0"_s, u"3.0"_s}));
        QVERIFY(test::clientSettled(*panel.fixture.api));
        // With the client settled the count is still 2, so the discipline change was served from
        // what was already loaded.
        QCOMPARE(panel.targets().size(), 2);

        // Another season loads both again.
        panel.pick(u"race-season-first"_s, u"2022"_s);
        QVERIFY(test::waitUntil([&] { return !panel.state()->busy(); }));
        // Season 2022 ends in 2023; the unchanged second season is fetched again too rather than
        // reused.
        QCOMPARE(panel.targets().mid(2), (QStringList{QString::fromLatin1(fisTarget(2023)),
                                                      QString::fromLatin1(fisTarget(2025))}));
        QCOMPARE(panel.state()->key(), u"u-sofia|2022|2024|1|Automatic"_s);

        // Figures are written with a point in every language.
        panel.pick(u"race-season-first"_s, u"2025"_s);
        QVERIFY(test::waitUntil([&] { return !panel.state()->busy(); }));
        panel.pick(u"race-season-discipline"_s, u"GS"_s);
        // Switching language rerenders the existing summary and button text without a new load,
        // and German shows the decimal comma.
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(panel.view->summaryLines().first(), u"2025/26 · 2,5 · 2 gewertete Rennen"_s);
        QCOMPARE(panel.button()->label(), u"Saisons vergleichen"_s);
        AppLanguage::selection().setCode(u"en"_s);
    }

    // The count of classified races reads its noun as each language does (French reads none
    // as one): GS has two races in 2025/26 and none in 2024/25, SL one in each.
    void countsReadAsEachLanguageDoes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("nouns"); // for 0, 1 and 2
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"classified races"_s, u"classified race"_s,
                                           u"classified races"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"gare classificate"_s, u"gara classificata"_s,
                                           u"gare classificate"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"gewertete Rennen"_s, u"gewertetes Rennen"_s,
                                           u"gewertete Rennen"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"course classée"_s, u"course classée"_s,
                                           u"courses classées"_s};
    }
    void countsReadAsEachLanguageDoes() {
        QFETCH(QString, language);
        QFETCH(QStringList, nouns);
        Comparison panel;
        panel.fixture.service.on("GET", fisTarget(2026),
                                 test::Reply::json(seasonAnswer(season2025)));
        panel.fixture.service.on("GET", fisTarget(2025),
                                 test::Reply::json(seasonAnswer(season2024)));
        panel.compareAndWait();
        // The language is switched only after the load, so the same results are rendered in each
        // row's language.
        AppLanguage::selection().setCode(language);
        // The averages in the language's number form: a decimal comma but in English.
        const QString sign = language == u"en" ? u"."_s : u","_s;
        QCOMPARE(panel.view->summaryLines(),
                 (QStringList{u"2025/26 · 2"_s + sign + u"5 · 2 "_s + nouns[2],
                              u"2024/25 · — · 0 "_s + nouns[0]}));
        panel.pick(u"race-season-discipline"_s, u"SL"_s);
        QCOMPARE(panel.view->summaryLines(),
                 (QStringList{u"2025/26 · 7"_s + sign + u"0 · 1 "_s + nouns[1],
                              u"2024/25 · 3"_s + sign + u"0 · 1 "_s + nouns[1]}));
        // English is restored so later tests, which compare English text, are not affected by this
        // row.
        AppLanguage::selection().setCode(u"en"_s);
    }

    void aSeasonWithoutALinkedProfileIsNotRequested() {
        Profile profile = sofia();
        // Only a FISI code is linked, so forcing FIS below leaves both seasons with no profile to
        // ask for.
        profile.fis_id = u""_s;
        profile.fisi_code = u"FISI-50981"_s;
        Comparison panel(profile);
        panel.pick(u"race-season-federation"_s, u"FIS"_s);
        panel.compareAndWait();
        // Nothing is sent. Each season line shows its own notice instead, and both summaries stay
        // empty with no bars.
        QVERIFY(panel.targets().isEmpty());
        const QString none = u"No linked federation profile for this season."_s;
        QCOMPARE(panel.notice("race-season-line-first"), none);
        QCOMPARE(panel.notice("race-season-line-second"), none);
        QCOMPARE(panel.view->summaryLines(), (QStringList{u"2025/26 · — · 0 classified races"_s,
                                                          u"2024/25 · — · 0 classified races"_s}));
        QVERIFY(panel.view->barFigures().isEmpty());

        // FISI takes the FISI code.
        panel.pick(u"race-season-federation"_s, u"FISI"_s);
        // Changing the federation starts a load by itself, without pressing the button.
        QVERIFY(test::waitUntil([&] { return !panel.state()->busy(); }));
        // The FISI target carries the code as given, the season's end year, history=1 and both
        // cursors at 0 for the first page.
        QCOMPARE(panel.targets().first(),
                 u"/api/fisi?athlete=FISI-50981&season=2026&history=1&cursor=0&raceCursor=0"_s);
        QVERIFY(panel.notice("race-season-line-first").isEmpty());
    }

    void automaticModeChoosesTheFederationPerSeason() {
        Profile profile = sofia();
        // Born in 2008 and linked to both federations, so automatic mode has both to choose from
        // for each season.
        profile.birth_date = u"2008-04-02"_s;
        profile.birth_year = 2008;
        profile.competition_category = u"Allievi"_s;
        profile.approved_category = u"Allievi"_s;
        profile.fisi_code = u"FISI-52214"_s;
        Comparison panel(profile);
        panel.pick(u"race-season-first"_s, u"2024"_s);
        panel.pick(u"race-season-second"_s, u"2023"_s);
        panel.compareAndWait();
        // 17 at the end of 2024/25 (FIS), 16 at the end of 2023/24 (FISI).
        QCOMPARE(
            panel.targets(),
            (QStringList{
                QString::fromLatin1(fisTarget(2025)),
                u"/api/fisi?athlete=FISI-52214&season=2024&history=1&cursor=0&raceCursor=0"_s}));
    }

    void aPagedHistoryShowsPageByPage() {
        Profile profile = sofia();
        profile.fisi_code = u"FISI-52214"_s; // two pages of 2025/26 in the demo's history
        Comparison panel(profile);
        panel.pick(u"race-season-federation"_s, u"FISI"_s);
        QList<qsizetype> seen;
        // Records the newer season's race count at each change signal, to show results growing as
        // pages arrive instead of appearing all at once.
        QObject::connect(panel.state(), &RaceSeasonComparisonController::changed, [&] {
            if (panel.state()->results().contains(2025))
                seen.append(panel.state()->results().value(2025).races.size());
        });
        panel.compareAndWait();
        QVERIFY(seen.size() >= 2);
        QVERIFY(seen.first() < seen.last()); // the first page showed before the second came
        QCOMPARE(seen.last(), 13);
        // The coverage line of a FISI load starts with the federation name and a separator.
        QVERIFY(find<QLabel>(panel.view.get(), u"race-season-line-first-coverage"_s)
                    ->text()
                    .startsWith(u"FISI · "_s));
    }

    void aFailedSeasonShowsItsErrorBesideTheOther() {
        Comparison panel;
        // The newer season fails with 503 and a message body. The message is shown on that
        // season's line, while the older season still loads and is summarised.
        panel.fixture.service.on(
            "GET", fisTarget(2026),
            test::Reply::json(QByteArray(R"({"message":"Results are unavailable right now."})"),
                              503));
        panel.fixture.service.on("GET", fisTarget(2025),
                                 test::Reply::json(seasonAnswer(season2024)));
        panel.compareAndWait();
        QCOMPARE(panel.notice("race-season-line-first"), u"Results are unavailable right now."_s);
        QVERIFY(panel.notice("race-season-line-second").isEmpty());
        QCOMPARE(panel.view->summaryLines().last(), u"2024/25 · — · 0 classified races"_s);
        QVERIFY(panel.fixture.store->message().isEmpty()); // the panel's own, not the status line
    }

    void aSupersededLoadWritesNothing() {
        Comparison panel;
        // The first season's answer is held; meanwhile the first season changes.
        test::Reply held =
            test::Reply::json(seasonAnswer({{"2026-01-10", "GS", "30"}}, u"late coverage"_s));
        test::HeldReply gate(held);
        // The held reply keeps the first request open until release, so the selection can change
        // while it is in flight.
        panel.fixture.service.onRequest("GET", fisTarget(2026), gate.handler());
        // 2026 - 3 is the end year of season 2022, the season picked below.
        panel.fixture.service.on(
            "GET", fisTarget(2026 - 3),
            test::Reply::json(seasonAnswer({{"2023-01-10", "GS", "9"}}, u"fresh coverage"_s)));
        panel.fixture.service.on("GET", fisTarget(2025),
                                 test::Reply::json(seasonAnswer(season2024)));
        test::click(panel.button());
        // Waits until the held request has gone out before changing the season, so the old load
        // really has an answer outstanding.
        QVERIFY(test::waitUntil([&] { return panel.targets().size() == 1; }));
        panel.pick(u"race-season-first"_s, u"2022"_s);
        QVERIFY(test::waitUntil([&] { return !panel.state()->busy(); }));
        // The held answer comes now; its request went with the superseded load.
        gate.release();
        QVERIFY(test::clientSettled(*panel.fixture.api));
        // The released answer for season 2025 writes neither results nor an error, and its late
        // coverage never replaces the fresh one.
        QVERIFY(!panel.state()->results().contains(2025));
        QVERIFY(!panel.state()->errors().contains(2025));
        QVERIFY(!panel.state()->busy());
        QCOMPARE(panel.view->summaryLines().first(), u"2022/23 · 9.0 · 1 classified race"_s);
        QCOMPARE(find<QLabel>(panel.view.get(), u"race-season-line-first-coverage"_s)->text(),
                 u"fresh coverage"_s);
    }

    // The account is forgotten as the first season arrives: nothing more is asked for it or
    // written, and the panel is no longer busy.
    void aLoadOfAnAccountThatLeftWritesNothingMore() {
        Comparison panel;
        panel.fixture.service.on("GET", fisTarget(2026),
                                 test::Reply::json(seasonAnswer(season2025)));
        panel.fixture.service.on("GET", fisTarget(2025),
                                 test::Reply::json(seasonAnswer(season2024)));
        AppStore* store = panel.fixture.store.get();
        // The store is the connection's context, so the handler is dropped if the store is
        // destroyed first. The workspace check stops forget() from running again on later change
        // signals.
        QObject::connect(panel.state(), &RaceSeasonComparisonController::changed, store,
                         [&panel, store] {
                             if (panel.state()->results().contains(2025) && store->workspace())
                                 store->forget();
                         });
        test::click(panel.button());
        QVERIFY(test::waitUntil([&] { return !panel.state()->busy(); }));
        QVERIFY(test::clientSettled(*panel.fixture.api));
        // Only the first season was asked for: forgetting the account stopped the second request
        // and left no error or notice in its place.
        QCOMPARE(panel.targets().size(), 1);
        QVERIFY(!panel.state()->results().contains(2024));
        QVERIFY(panel.state()->errors().isEmpty());
        QVERIFY(panel.notice("race-season-line-second").isEmpty());
    }

    void aPanelClosedDuringALoadLeavesNoTrace() {
        Comparison panel;
        test::HeldReply gate(test::Reply::json(seasonAnswer(season2025)));
        panel.fixture.service.onRequest("GET", fisTarget(2026), gate.handler());
        test::click(panel.button());
        QVERIFY(test::waitUntil([&] { return panel.targets().size() == 1; }));
        // The panel is destroyed while its first request is held, and the answer is released only
        // afterwards.
        panel.view.reset();
        gate.release();
        QVERIFY(test::clientSettled(*panel.fixture.api));
        // The late answer sets no store message.
        QVERIFY(panel.fixture.store->message().isEmpty());
        QCOMPARE(panel.targets().size(), 1); // the second season is never asked for
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(SeasonComparisonTest)
#include "tst_seasoncomparison.moc"
