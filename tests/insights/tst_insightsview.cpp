// The insights panel on screen, offscreen against the stand-in: its states, tabs, pickers and the
// race tab's messages.
#include "../federation/ClientSettled.h"
#include "../federation/MouseChoice.h"
#include "HeldReply.h"
#include "InsightDocuments.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "client/DateFormats.h"
#include "design/ChoicePicker.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "insights/InsightCharts.h"
#include "insights/InsightsRaceTrend.h"
#include "insights/InsightsView.h"
#include "insights/LapRouteView.h"
#include "insights/controller/InsightsController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QXYSeries>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;
using test::Reply;

namespace {

// `count` GPS samples of one lap, half a second apart.
QJsonArray lapSamples(int count) {
    // Builds `count` samples spaced 0.5 s apart; speed cycles through 40–49 km/h by `i % 10`, and
    // latitude climbs 0.0001 per sample while longitude stays fixed. For example, count 3 gives
    // seconds 0, 0.5, 1.0 at 40, 41, 42 km/h. Count 0 gives an empty array, which the tests use
    // for a lap with no samples.
    QJsonArray samples;
    for (int i = 0; i < count; ++i)
        samples.append(QJsonObject{{"seconds", i * 0.5},
                                   {"kmh", 40 + i % 10},
                                   {"latitude", 46.5 + i * 0.0001},
                                   {"longitude", 10.4},
                                   {"accuracyM", 4}});
    // Each sample becomes one route point and one trace mark, so callers compare point and mark
    // counts against `count`.
    return samples;
}

// The marks the speed trace draws.
int traceMarks(QWidget* panel) {
    // Looks the trace up by object name under the panel, so the speed tab must already have built
    // it.
    auto* trace = test::find<InsightSpeedTrace>(panel, u"insights-speed-trace"_s);
    // The marks are a named series on the trace's chart. If no series of that name exists, the
    // count below is 0 instead of a null dereference.
    auto* marks = trace->chart()->findChild<QXYSeries*>(u"speed-trace-marks"_s);
    // Qt returns the series count as qsizetype; it is narrowed to int to compare with the tests'
    // int sample counts.
    return marks ? int(marks->count()) : 0;
}

// Wraps a document as a compact JSON reply. `delayMs` holds the reply back so the panel's loading
// state stays visible; the loading test uses 300 ms.
Reply documentReply(const QJsonObject& document, int delayMs = 0) {
    // Compact serialisation keeps the body free of whitespace; only the JSON content matters to
    // the panel.
    auto reply = Reply::json(QJsonDocument(document).toJson(QJsonDocument::Compact));
    reply.delayMs = delayMs;
    return reply;
}

// One race of a FISI history page.
QJsonObject raceJson(const QString& id, const QString& date, const QString& placing,
                     const QString& url = {}) {
    // The venue gets the id appended, e.g. "Tarvisio r2", so each race's link name differs. An
    // empty `url` becomes the official results address with the id at its end, e.g. ".../gara/r1".
    return QJsonObject{
        {"id", id},
        {"date", date},
        {"venue", "Tarvisio " + id},
        {"discipline", "Giant Slalom"},
        {"category", "Allievi F"},
        {"placing", placing},
        {"url", url.isEmpty() ? u"https://www.fisi.org/risultati/gara/"_s + id : url}};
}

// The race history's page at `cursor` of the current season (2026/27).
QByteArray racePagePath(int cursor) {
    // Must match the controller's request path byte for byte, or the handler registered for it
    // never answers. Season 2027 is the 2026/27 season, and only `cursor` varies; cursor 1 gives
    // "...&cursor=1&raceCursor=0".
    return "/api/fisi?athlete=FISI-52214&season=2027&history=1&cursor=" +
           QByteArray::number(cursor) + "&raceCursor=0";
}

// The official link of the race of that day (its name says which race it opens, the day as the
// interface language writes it), or null.
QAbstractButton* raceLink(QWidget* panel, const QString& date) {
    // The day is formatted with the interface locale, as the link's name writes it. In English,
    // "2026-12-06" becomes "Dec 6, 2026", matching the names asserted further down.
    const QString day = shownDay(date, interfaceLocale());
    // Every official link in the panel is checked, because the rows' order and count change as
    // pages arrive.
    for (auto* link : panel->findChildren<QAbstractButton*>(u"race-official-link"_s)) {
        // Wrapping the day in ", " on both sides matches it only as a whole field of "Official
        // result: venue, day, discipline".
        if (link->accessibleName().contains(u", "_s + day + u", "_s))
            return link;
    }
    // Null when no row carries that day, as after a page that drops the race. Callers wait for a
    // non-null link before using it.
    return nullptr;
}

// Whether the picker draws its choice whole: as it draws it, in the room beside its chevron.
bool shownWhole(const ChoicePicker* picker) {
    // Mirrors the picker's own text room: its width less three field paddings and the chevron.
    // With width 200, padding 8 and chevron 16 this leaves 200 − 24 − 16 = 160 px.
    const int room = picker->width() - 3 * Metrics::fieldPadding - ChoicePicker::chevronSide;
    const QString text = picker->currentText();
    // `elidedText` returns the string unchanged only when it fits in `room`, so any cut-off choice
    // makes this false.
    return QFontMetrics(picker->font()).elidedText(text, Qt::ElideRight, room) == text;
}

// A document recommending "Race preparation" with a single GS session. `profile` is passed through
// as given, and std::nullopt yields a document without a race profile.
QJsonObject raceDocument(std::optional<QJsonObject> profile) {
    return test::insightDocumentJson(u"Race preparation"_s,
                                     {test::insightSessionJson("A-01", "GS")}, profile);
}

} // namespace

// Lets QTest data columns hold std::optional<QJsonObject>, which the race-message rows use for
// their profile.
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

class InsightsViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StoreFixture> fixture;
    // Built on `fixture->store`, so it must be destroyed before the fixture; `cleanup` resets it
    // first.
    std::unique_ptr<InsightsView> view;

    // Gives access to the fixture's service, where replies are registered and requests are read
    // back.
    test::StandIn& service() { return fixture->service; }
    // Replaces any previous view with one for the signed-in athlete (no athlete id), sized `width`
    // × 900 and shown. The returned pointer stays owned by `view`.
    InsightsView* open(bool expanded, std::optional<int> season = std::nullopt, int width = 1000) {
        view = std::make_unique<InsightsView>(std::nullopt, expanded, season, fixture->store.get());
        view->resize(width, 900);
        view->show();
        return view.get();
    }
    // The panel counts as loaded once its controller holds a document, whatever tab or state is on
    // screen.
    bool loaded() { return view->controller()->data() != nullptr; }

private Q_SLOTS:
    // English is set first so every test starts from the same texts. Later tests switch language
    // and set it back.
    void init() {
        AppLanguage::selection().setCode(u"en"_s);
        // Pins "now" to 14 Dec 2026 12:00 UTC while still advancing with real elapsed time, so
        // delays and timers progress. Two real seconds after `init`, the clock reads 12:00:02.
        Clock::setNowOverride([started = QDateTime::currentDateTimeUtc()] {
            return QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc())
                .addMSecs(started.msecsTo(QDateTime::currentDateTimeUtc()));
        });
        // Each test gets a new store and service, signed in as the athlete, so replies registered
        // in one test never reach another.
        fixture = std::make_unique<test::StoreFixture>();
        fixture->signIn(test::athlete);
        // Clearing the log means request assertions count only what the panel asks in this test.
        service().clearRequests();
    }
    // The view goes before the fixture because it was built on the fixture's store.
    void cleanup() {
        view.reset();
        fixture.reset();
        // Clears the pinned clock so nothing after this test reads the fixed date.
        Clock::setNowOverride({});
    }

    // Starts collapsed and checks the toggle's name, symbol and accessible state in both
    // positions, and that expanding is what first fetches the document.
    void collapsedShowsTheHeaderAlone() {
        auto* panel = open(false);
        view->activateWindow();
        // Keyboard focus checks further down need an active window.
        QVERIFY(QTest::qWaitForWindowActive(panel));
        // Waits for the client to settle before asserting that a collapsed panel has made no
        // insights request.
        QVERIFY(test::clientSettled(*fixture->api));
        QVERIFY(!test::shows(panel, u"insights-expanded"_s));
        auto* toggle = test::find<LiquidButton>(panel, u"insights-toggle"_s);
        QCOMPARE(toggle->accessibleName(), u"Expand insights"_s);
        QCOMPARE(toggle->symbol(), u"chevron.down"_s);
        QVERIFY(QAccessible::queryAccessibleInterface(toggle)->state().collapsed);
        QVERIFY(service().requests("GET", "/api/insights").isEmpty());

        // Expanding the panel is what starts the load; the wait for `loaded()` below depends on
        // it.
        test::click(toggle);
        QCOMPARE(toggle->accessibleName(), u"Collapse insights"_s);
        QCOMPARE(toggle->symbol(), u"chevron.up"_s);
        QVERIFY(QAccessible::queryAccessibleInterface(toggle)->state().expanded);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        QVERIFY(test::shows(panel, u"insights-data"_s));
        // The footer shows 13 Dec 2026, the day before the pinned "now", as carried by the default
        // document.
        QCOMPARE(test::find<LText>(panel, u"insights-footer"_s)->text(),
                 u"Recorded data through Dec 13, 2026"_s);

        // Closed and opened again from the keyboard; a newer document keeps it open with the
        // focus on the toggle, and Tab goes on to the refresh beside it.
        toggle->setFocus(Qt::TabFocusReason);
        // Space on the focused toggle collapses the panel, and a second Space expands it again,
        // checked through the controller's state.
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(view->controller()->collapsed());
        QVERIFY(!test::shows(panel, u"insights-expanded"_s));
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(!view->controller()->collapsed());
        // The request count is taken before refreshing, so the wait below sees a new request
        // rather than the earlier one.
        const auto asked = service().requests("GET", "/api/insights").size();
        view->controller()->refresh();
        QVERIFY(test::waitUntil(
            [&] { return service().requests("GET", "/api/insights").size() > asked; }));
        QVERIFY(test::clientSettled(*fixture->api));
        QVERIFY(test::shows(panel, u"insights-data"_s));
        // After the newer document is applied, the focus must still be on the toggle and not lost
        // to a rebuilt widget.
        QCOMPARE(QApplication::focusWidget(), toggle);
        QTest::keyClick(toggle, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(),
                 test::find<QAbstractButton>(panel, u"insights-refresh"_s));
    }

    // Checks the loading state during a delayed reply, then that the recommended tab opens first
    // and marks itself.
    void loadingThenTheRecommendedTab() {
        // The 300 ms delay keeps the loading state on screen long enough to observe.
        service().on("GET", "/api/insights", documentReply(raceDocument(std::nullopt), 300));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return test::shows(panel, u"insights-loading"_s); }));
        QVERIFY(!test::shows(panel, u"insights-data"_s));
        QVERIFY(!test::shows(panel, u"insights-error"_s));
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        QVERIFY(!test::shows(panel, u"insights-loading"_s));

        // "Race preparation": the race tab is current, prominent and starred; no session pickers.
        const auto buttons = panel->tabButtons();
        // Four tabs; index 1 is the race trend, the one the "Race preparation" document
        // recommends.
        QCOMPARE(buttons.size(), 4);
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            // Only the recommended tab is prominent and shows the star on first load.
            const bool race = i == 1;
            QCOMPARE(buttons[i]->isProminent(), race);
            QCOMPARE(buttons[i]->findChild<LText*>(u"insights-star"_s)->isVisibleTo(panel), race);
        }
        // The recommended tab's accessible name ends in "· For you", so screen readers hear the
        // recommendation the star draws.
        QCOMPARE(buttons[1]->accessibleName(), u"Race trend · For you"_s);
        QVERIFY(test::shows(panel, u"insights-race-trend"_s));
        QVERIFY(!test::shows(panel, u"insights-pickers"_s));

        // Choosing a tab keeps the star where the focus put it.
        test::click(buttons[2]);
        // After clicking tab 2, prominence follows the current tab, while the star stays on tab 1,
        // where the recommendation put it.
        QVERIFY(buttons[2]->isProminent());
        QVERIFY(!buttons[1]->isProminent());
        QVERIFY(buttons[1]->findChild<LText*>(u"insights-star"_s)->isVisibleTo(panel));
        QVERIFY(test::shows(panel, u"insights-pickers"_s));
        QVERIFY(test::shows(panel, u"insights-speed"_s));
    }

    // A failure with no data shows alone; a later failure with data already loaded shows above the
    // kept tabs.
    void aFailureStandsAloneThenAboveTheTabs() {
        // The 500 reply is registered with a count of 1; the refresh below then loads normally, so
        // later requests no longer receive it.
        service().on(
            "GET", "/api/insights",
            Reply::json(QJsonValue(QJsonObject{{"message", "Insights are resting."}}), 500), 1);
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return test::shows(panel, u"insights-error"_s); }));
        // The notice shows the service's own "message" field from the error body.
        QCOMPARE(test::find<Notice>(panel, u"insights-error"_s)->text(),
                 u"Insights are resting."_s);
        QVERIFY(!test::shows(panel, u"insights-loading"_s));
        QVERIFY(!test::shows(panel, u"insights-data"_s));

        test::click(panel, u"insights-refresh"_s);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        QVERIFY(!test::shows(panel, u"insights-error"_s));
        // Registered without a count, this failure answers the next refresh as well.
        service().on(
            "GET", "/api/insights",
            Reply::json(QJsonValue(QJsonObject{{"message", "Insights are resting."}}), 500));
        test::click(panel, u"insights-refresh"_s);
        QVERIFY(test::waitUntil([&] { return test::shows(panel, u"insights-error"_s); }));
        // The earlier document stays on screen beneath the error instead of being cleared.
        QVERIFY(test::shows(panel, u"insights-data"_s));
    }

    // The panel sits inside a host window and is resized narrow and wide again; its tab row stacks
    // and unstacks each time.
    void aNarrowPanelStacksTheTabs() {
        // Inside a window the panel may be narrower than its own wishes.
        QWidget window;
        window.resize(1000, 900);
        // Parented to `window`, so the window destroys it; `view` stays empty in this test.
        auto* panel =
            new InsightsView(std::nullopt, true, std::nullopt, fixture->store.get(), &window);
        panel->resize(1000, 900);
        window.show();
        // `loaded()` reads `view`, which is empty here, so the controller is reached through
        // `panel`.
        QVERIFY(test::waitUntil([&] { return panel->controller()->data() != nullptr; }));
        // The layout settles asynchronously, so each stacking state is awaited instead of read at
        // once.
        QVERIFY(test::waitUntil([&] { return !panel->tabsStacked(); }));
        // At 300 px the tabs must stack, and at 1000 px they must go back to one row.
        panel->resize(300, 900);
        QVERIFY(test::waitUntil([&] { return panel->tabsStacked(); }));
        panel->resize(1000, 900);
        QVERIFY(test::waitUntil([&] { return !panel->tabsStacked(); }));
    }

    // Three profiles that each stop the race tab before any federation fetch, with the message
    // each must show.
    void raceTabMessages_data() {
        QTest::addColumn<std::optional<QJsonObject>>("profile");
        QTest::addColumn<QString>("message");
        // No profile at all: the panel asks for a refresh to load the linked profile.
        QTest::newRow("no race profile")
            << std::optional<QJsonObject>()
            << u"Refresh insights to load the athlete’s linked federation profile."_s;
        // A profile built with std::nullopt and an empty category; the expected message asks for
        // date of birth and category.
        QTest::newRow("no federation")
            << std::optional(test::raceProfileJson(std::nullopt, QString(), u"FISI-1"_s))
            << u"Set your date of birth and competition category on your website profile to show "
               "the appropriate federation."_s;
        // The code is only spaces, so no usable code exists for the season.
        QTest::newRow("no code for the season")
            << std::optional(test::raceProfileJson(2011, u"Allievi"_s, u"  "_s, u"6536112"_s))
            << u"No linked federation profile for this season."_s;
    }
    // Each row opens on season 2025 and waits for the message label to become visible.
    void raceTabMessages() {
        QFETCH(std::optional<QJsonObject>, profile);
        QFETCH(QString, message);
        service().on("GET", "/api/insights", documentReply(raceDocument(profile)));
        auto* panel = open(true, 2025);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        auto* text = test::find<LText>(panel, u"race-message"_s);
        QVERIFY(test::waitUntil([&] { return text->isVisibleTo(panel); }));
        QCOMPARE(text->value(), message);
        // The placing chart's slot stays hidden whenever a message stands in its place.
        QVERIFY(!test::shows(panel, u"RacePlacingTrendView-slot"_s));
        QVERIFY(test::clientSettled(*fixture->api));
        // Settling first lets any pending request show up; none may go to /api/fisi for these
        // profiles.
        QVERIFY(service().requests("GET", "/api/fisi").isEmpty());
    }

    // Uses the fixture's own federation replies for season 2025 and checks the pickers, links and
    // chart identity.
    void raceTabShowsTheSeasonWithItsRowsAndLinks() {
        service().on("GET", "/api/insights",
                     documentReply(
                         raceDocument(test::raceProfileJson(2011, u"Allievi"_s, u"FISI-52214"_s))));
        auto* panel = open(true, 2025);
        auto* race = panel->raceTrend();
        // Allows up to 60 seconds for the race result to arrive and loading to end.
        QVERIFY(test::waitUntil(
            [&] {
                return view->controller()->currentRaceResult() &&
                       !view->controller()->raceLoading();
            },
            60000));
        // The picker's value is the starting year, "2025", and its text is the season "2025/26".
        QCOMPARE(race->seasonPicker()->value(), u"2025"_s);
        QCOMPARE(race->seasonPicker()->currentText(), u"2025/26"_s);
        QVERIFY(race->disciplinePicker()->isEnabled());
        const auto links = panel->findChildren<QAbstractButton*>(u"race-official-link"_s);
        const auto points = view->controller()->racePoints();
        QVERIFY(!points.isEmpty());
        // A row gets an official link only for some races, so there can be fewer links than points
        // but never more.
        QVERIFY(links.size() <= points.size());
        // The chart slot's "identity" property is the race scope key and the discipline group
        // joined by '|'.
        QCOMPARE(race->chartSlot()->property("identity").toString(),
                 view->controller()->raceScopeKey() + u'|' + view->controller()->raceGroup());
        QVERIFY(test::shows(panel, u"race-retrieved"_s));
    }

    // Two placing sets: one with a classified placing (chart shown), one with DNF and DSQ only
    // (empty message, no chart).
    void raceRowsOfferOnlyOfficialLinks_data() {
        QTest::addColumn<QStringList>("placings");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<bool>("chart");
        // "12" is classified and the empty placing is not, which is enough for the chart.
        QTest::newRow("one classified") << QStringList{u"12"_s, QString()} << QString() << true;
        QTest::newRow("none classified")
            << QStringList{u"DNF"_s, u"DSQ"_s}
            << u"No classified placings for this discipline and season."_s << false;
    }
    // Two races: one with an https results address and one with an http address. Only the https
    // one may become a link.
    void raceRowsOfferOnlyOfficialLinks() {
        QFETCH(QStringList, placings);
        QFETCH(QString, empty);
        QFETCH(bool, chart);
        service().on("GET", "/api/insights",
                     documentReply(
                         raceDocument(test::raceProfileJson(2011, u"Allievi"_s, u"FISI-52214"_s))));
        // Same race shape as `raceJson`, but with one fixed venue and an explicit url for each
        // race.
        const auto race = [](const QString& id, const QString& date, const QString& placing,
                             const QString& url) {
            return QJsonObject{{"id", id},
                               {"date", date},
                               {"venue", "Tarvisio"},
                               {"discipline", "Giant Slalom"},
                               {"category", "Allievi F"},
                               {"placing", placing},
                               {"url", url}};
        };
        // "complete" false is what makes the incomplete note show further down.
        const QJsonObject page{
            {"races", QJsonArray{race(u"r1"_s, u"2026-12-06"_s, placings[0],
                                      u"https://www.fisi.org/risultati/gara/1"_s),
                                 race(u"r2"_s, u"2026-12-09"_s, placings[1],
                                      u"http://www.fisi.org/risultati/gara/2"_s)}},
            {"fetchedAt", "2026-12-14T06:30:00Z"},
            {"coverage", "Official results checked for 9 competitions."},
            {"complete", false}};
        // The current season, 2026/27: the stored category applies, so the Italian federation.
        service().on("GET",
                     "/api/fisi?athlete=FISI-52214&season=2027&history=1&cursor=0&raceCursor=0",
                     Reply::json(QJsonValue(page)));
        // Opened without a season, the panel uses the current one, 2026/27, matching the
        // season=2027 path above.
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] {
            return view->controller()->currentRaceResult() && !view->controller()->raceLoading();
        }));
        const auto links = panel->findChildren<QAbstractButton*>(u"race-official-link"_s);
        // Only r1's https address becomes a link, whichever placings the row uses.
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0]->toolTip(), u"https://www.fisi.org/risultati/gara/1"_s);
        // The link says which race it opens, in the language of now.
        const auto spoken = [&] {
            return QAccessible::queryAccessibleInterface(links[0])->text(QAccessible::Name);
        };
        // The name is read again after each language switch. German writes the day "6. Dez. 2026"
        // and the discipline "Riesenslalom".
        QCOMPARE(spoken(), u"Official result: Tarvisio, Dec 6, 2026, Giant Slalom"_s);
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(spoken(), u"Offizielles Ergebnis: Tarvisio, 6. Dez. 2026, Riesenslalom"_s);
        // English is restored before the checks below, which compare English texts.
        AppLanguage::selection().setCode(u"en"_s);
        // The chart shows only when at least one placing is classified, as the data row states.
        QCOMPARE(test::shows(panel, u"RacePlacingTrendView-slot"_s), chart);
        auto* emptyText = test::find<LText>(panel, u"race-empty"_s);
        // The empty-state text shows exactly when the row expects one, and then with that wording.
        QCOMPARE(emptyText->isVisibleTo(panel), !empty.isEmpty());
        if (!empty.isEmpty())
            QCOMPARE(emptyText->value(), empty);
        QVERIFY(test::shows(panel, u"race-exact-values"_s));
        QVERIFY(test::shows(panel, u"race-incomplete"_s));
        // The pager writes the coverage line of a paged history.
        QVERIFY(test::find<LText>(panel, u"race-coverage"_s)->value().startsWith(u"FISI · "_s));
        // The retrieved line is built from the page's "fetchedAt".
        QCOMPARE(test::find<QLabel>(panel, u"race-retrieved"_s)->text(),
                 u"FISI · Retrieved Dec 14, 2026, 6:30 AM"_s);
    }

    // The lap picked in one session stays the controller's lap when switching to a session that
    // lacks it.
    void speedTabFollowsTheLapAndKeepsItAcrossSessions() {
        // Ten samples rising 40 to 49 km/h over 4.5 s, given only to lap 3 of A-01.
        QJsonArray samples;
        for (int i = 0; i < 10; ++i)
            samples.append(QJsonObject{{"seconds", i * 0.5},
                                       {"kmh", 40 + i},
                                       {"latitude", 46.5 + i * 0.0001},
                                       {"longitude", 10.4},
                                       {"accuracyM", 4}});
        // Lap 3 of A-01 carries the samples; B-02's laps have none.
        const auto document = test::insightDocumentJson(
            u"Speed"_s, {test::insightSessionJson("A-01", "GS",
                                                  {test::insightLapJson(1), test::insightLapJson(2),
                                                   test::insightLapJson(3, 40.0, 0.5, samples)}),
                         test::insightSessionJson(
                             "B-02", "SL", {test::insightLapJson(1), test::insightLapJson(2)})});
        service().on("GET", "/api/insights", documentReply(document));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        // The last session, its first lap, no samples.
        QCOMPARE(panel->controller()->current()->id, u"B-02"_s);
        QVERIFY(test::shows(panel, u"insights-no-trace"_s));
        QVERIFY(test::shows(panel, u"lap-route-none"_s));

        test::choose(test::find<ChoicePicker>(panel, u"insights-session"_s), u"A-01"_s);
        test::choose(test::find<ChoicePicker>(panel, u"insights-lap"_s), u"3"_s);
        QCOMPARE(panel->controller()->lapNumber(), 3);
        QVERIFY(test::shows(panel, u"insights-speed-trace"_s));
        QVERIFY(test::shows(panel, u"lap-route-canvas"_s));
        // One route point per sample: 10.
        QCOMPARE(panel->lapRoute()->points().size(), 10);
        QCOMPARE(test::find<InsightMetricTile>(panel, u"tile-max-speed"_s)->valueText(),
                 u"70.0 km/h"_s);
        // The route distance shows "— m" for this lap.
        QCOMPARE(test::find<InsightMetricTile>(panel, u"tile-route-distance"_s)->valueText(),
                 u"— m"_s);

        // Back to B: no lap 3 there, so its first lap shows and the picker says so.
        test::choose(test::find<ChoicePicker>(panel, u"insights-session"_s), u"B-02"_s);
        // B-02 has no lap 3: the controller still holds 3 while the picker shows lap 1, the one
        // drawn.
        QCOMPARE(panel->controller()->lapNumber(), 3);
        QCOMPARE(test::find<ChoicePicker>(panel, u"insights-lap"_s)->value(), u"1"_s);
    }

    // A newer document with other samples for the session and lap on screen: the route and the
    // trace are drawn again from them.
    void aNewerDocumentRedrawsTheRouteAndTrace() {
        // One session, one lap, with `samples` samples, so each refresh can change only the sample
        // count.
        const auto document = [](int samples) {
            return test::insightDocumentJson(
                u"Speed"_s,
                {test::insightSessionJson(
                    "A-01", "GS", {test::insightLapJson(1, 41.0, 1.0, lapSamples(samples))})});
        };
        // Replies are served in order: 0 samples once, 10 samples once, then 20 for every later
        // request.
        service().on("GET", "/api/insights", documentReply(document(0)), 1);
        service().on("GET", "/api/insights", documentReply(document(10)), 1);
        service().on("GET", "/api/insights", documentReply(document(20)));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        QVERIFY(test::shows(panel, u"lap-route-none"_s));
        QVERIFY(test::shows(panel, u"insights-no-trace"_s));

        // Each refresh takes the next queued document: first 10 samples, then 20.
        for (const int samples : {10, 20}) {
            // `documentRevision` grows with each applied document, so waiting on it ensures the
            // new document is on screen, not just requested.
            const qint64 before = panel->controller()->documentRevision();
            test::click(panel, u"insights-refresh"_s);
            QVERIFY(
                test::waitUntil([&] { return panel->controller()->documentRevision() > before; }));
            QCOMPARE(panel->lapRoute()->points().size(), samples);
            QVERIFY(test::shows(panel, u"lap-route-canvas"_s));
            QVERIFY(test::shows(panel, u"insights-speed-trace"_s));
            // The trace draws one mark per sample, like the route's points.
            QCOMPARE(traceMarks(panel), samples);
        }
        // The same samples again keep the route view (and its replay) as it is.
        auto* route = panel->lapRoute();
        const qint64 before = panel->controller()->documentRevision();
        test::click(panel, u"insights-refresh"_s);
        QVERIFY(test::waitUntil([&] { return panel->controller()->documentRevision() > before; }));
        // Same pointer: identical samples do not rebuild the route view.
        QCOMPARE(panel->lapRoute(), route);
    }

    // Tab takes the speed tab as it shows: the lap route, made when its samples arrive, after the
    // lap picker above it and before the charts beneath it, again once a newer document replaces
    // it while the tab is open; the route's control that had the focus hands it to the new one.
    void tabReachesTheRouteWhereItShows() {
        // Same document shape as the previous test: one lap whose sample count varies.
        const auto document = [](int samples) {
            return test::insightDocumentJson(
                u"Speed"_s,
                {test::insightSessionJson(
                    "A-01", "GS", {test::insightLapJson(1, 41.0, 1.0, lapSamples(samples))})});
        };
        // 10 samples on first load, then 20 for the refresh.
        service().on("GET", "/api/insights", documentReply(document(10)), 1);
        service().on("GET", "/api/insights", documentReply(document(20)));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        // Switches to the speed tab by its tab button's object name.
        test::click(panel, u"insights-tab-Speed"_s);
        auto* speed = test::find<QWidget>(panel, u"insights-speed"_s);
        QVERIFY(speed->isVisible());
        auto* lap = test::find<ChoicePicker>(panel, u"insights-lap"_s);

        // Walks the tab chain from the lap picker and keeps only stops inside the speed section.
        // The route's play button must come right after the picker, and the chart toggle after
        // that.
        const auto checkRound = [&] {
            QList<QWidget*> stops;
            for (QWidget* stop : test::tabWalkFrom(lap)) {
                if (speed->isAncestorOf(stop))
                    stops.append(stop);
            }
            // Names are used for the messages, so a failure lists the actual order.
            const QStringList names = test::objectNames(stops);
            QCOMPARE(test::stepsUpAColumn(stops), QStringList());
            QVERIFY2(names.indexOf(u"lap-route-play"_s) == 1, qPrintable(names.join(u", ")));
            QVERIFY2(names.indexOf(u"chart-speed-variation-toggle"_s) > 1,
                     qPrintable(names.join(u", ")));
        };
        checkRound();
        // The later steps depend on this order, so the test stops at the first failure.
        if (QTest::currentTestFailed())
            return;

        // Focus is put on the play button to see whether it survives the route's replacement.
        auto* play = test::find<QWidget>(panel->lapRoute(), u"lap-route-play"_s);
        play->setFocus(Qt::TabFocusReason);
        const qint64 before = panel->controller()->documentRevision();
        auto* refresh = QAccessible::queryAccessibleInterface(
            test::find<QWidget>(panel, u"insights-refresh"_s));
        // Pressing refresh through accessibility leaves the keyboard focus on the play button,
        // which a mouse click on refresh would move.
        refresh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(test::waitUntil([&] { return panel->controller()->documentRevision() > before; }));
        test::flushEvents(); // the kit gives the keyboard back once the turn is done
        // The replaced route has the 20 samples, and its own play button now holds the focus.
        QCOMPARE(panel->lapRoute()->points().size(), 20);
        QCOMPARE(QApplication::focusWidget(),
                 test::find<QWidget>(panel->lapRoute(), u"lap-route-play"_s));
        // The order is checked again on the new route.
        checkRound();
    }

    // A newer document without the discipline chosen: the filter still applies, and the picker
    // shows no choice rather than "All disciplines".
    void thePickerShowsTheAppliedDiscipline() {
        // The first document has GS and SL sessions once; later ones have only GS.
        service().on("GET", "/api/insights",
                     documentReply(test::insightDocumentJson(
                         u"Speed"_s, {test::insightSessionJson("A-01", "GS"),
                                      test::insightSessionJson("B-02", "SL")})),
                     1);
        service().on("GET", "/api/insights",
                     documentReply(test::insightDocumentJson(
                         u"Speed"_s, {test::insightSessionJson("A-01", "GS")})));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        auto* discipline = test::find<ChoicePicker>(panel, u"insights-discipline"_s);
        // SL is chosen while it still exists in the document.
        QVERIFY(test::chooseWithMouse(discipline, u"SL"_s));
        QCOMPARE(panel->controller()->discipline(), u"SL"_s);
        const qint64 before = panel->controller()->documentRevision();
        test::click(panel, u"insights-refresh"_s);
        QVERIFY(test::waitUntil([&] { return panel->controller()->documentRevision() > before; }));
        // After the newer document, SL still filters: no session matches, and the picker shows no
        // current entry.
        QCOMPARE(panel->controller()->discipline(), u"SL"_s);
        QVERIFY(panel->controller()->sessions().isEmpty());
        QCOMPARE(discipline->currentIndex(), -1);
        // Choosing GS from the picker replaces the filter and brings back its one session.
        test::choose(discipline, u"GS"_s);
        QCOMPARE(discipline->currentText(), u"GS"_s);
        QCOMPARE(panel->controller()->sessions().size(), 1);
    }

    // The discipline picker shows its choice whole in every language ("Tutte le discipline",
    // "Alle Disziplinen"), beside the session picker where both fit.
    void theDisciplinePickerShowsItsChoiceWhole_data() {
        // One row per interface language.
        QTest::addColumn<QString>("language");
        for (const auto* language : {"en", "it", "de", "fr"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }

    void theDisciplinePickerShowsItsChoiceWhole() {
        QFETCH(QString, language);
        // The language is set before the panel is built, so its first texts are already in that
        // language.
        AppLanguage::selection().setCode(language);
        service().on("GET", "/api/insights",
                     documentReply(test::insightDocumentJson(
                         u"Speed"_s, {test::insightSessionJson("A-01", "GS"),
                                      test::insightSessionJson("B-02", "SL")})));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        // Events are flushed so the picker row has its final layout before positions and widths
        // are read.
        test::flushEvents();
        auto* discipline = test::find<ChoicePicker>(panel, u"insights-discipline"_s);
        auto* session = test::find<ChoicePicker>(panel, u"insights-session"_s);
        auto* row = test::find(panel, u"insights-pickers"_s);
        // Equal y within the picker row means the two pickers sit side by side.
        QCOMPARE(discipline->mapTo(row, QPoint()).y(), session->mapTo(row, QPoint()).y());
        // On failure, the message shows the text that did not fit.
        QVERIFY2(shownWhole(discipline), qPrintable(discipline->currentText()));
    }

    // A newer document that spells the chosen discipline in the other Unicode form: the picker
    // shows it chosen, as the document spells it, and the filter keeps its sessions.
    void theChoiceHoldsInEitherUnicodeForm_data() {
        // The same discipline spelled with a precomposed "ó" and with "o" plus a combining acute
        // accent.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("newer");
        QTest::newRow("composed, then decomposed") << u"Slal\u00f3m"_s << u"Slalo\u0301m"_s;
        QTest::newRow("decomposed, then composed") << u"Slalo\u0301m"_s << u"Slal\u00f3m"_s;
    }
    void theChoiceHoldsInEitherUnicodeForm() {
        QFETCH(QString, first);
        QFETCH(QString, newer);
        // First document: GS and B-02 in the first spelling, served once. Newer document: B-02 in
        // the other spelling and C-03 in the first.
        service().on("GET", "/api/insights",
                     documentReply(test::insightDocumentJson(
                         u"Speed"_s, {test::insightSessionJson("A-01", "GS"),
                                      test::insightSessionJson("B-02", first)})),
                     1);
        service().on("GET", "/api/insights",
                     documentReply(test::insightDocumentJson(
                         u"Speed"_s, {test::insightSessionJson("A-01", "GS"),
                                      test::insightSessionJson("B-02", newer),
                                      test::insightSessionJson("C-03", first)})));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        auto* discipline = test::find<ChoicePicker>(panel, u"insights-discipline"_s);
        // The first spelling is chosen with the mouse before the refresh.
        QVERIFY(test::chooseWithMouse(discipline, first));
        const qint64 before = panel->controller()->documentRevision();
        test::click(panel, u"insights-refresh"_s);
        QVERIFY(test::waitUntil([&] { return panel->controller()->documentRevision() > before; }));
        // The two spellings fold into one entry: three entries in all, the third spelled as the
        // newer document's B-02.
        QCOMPARE(discipline->count(), 3);
        QCOMPARE(discipline->itemData(2).toString(), newer);
        // That entry stays chosen and becomes the controller's discipline.
        QCOMPARE(discipline->currentIndex(), 2);
        QCOMPARE(panel->controller()->discipline(), newer);
        // Both B-02 and C-03 match the filter whatever their spelling.
        QCOMPARE(panel->controller()->sessions().size(), 2);
    }

    // Every picker of the panel, with the keyboard and with the mouse: each choice rebuilds
    // the views it feeds (route, rows, chart) and frees nothing still in use.
    void choosingWithKeyboardAndMouse() {
        // Two sessions with 12, 8 and 6 sample laps, plus a race profile, so every picker changes
        // something visible.
        const auto document = test::insightDocumentJson(
            u"Speed"_s,
            {test::insightSessionJson("A-01", "GS",
                                      {test::insightLapJson(1, 41.0, 1.0, lapSamples(12)),
                                       test::insightLapJson(2, 40.0, 0.5, lapSamples(8))}),
             test::insightSessionJson("B-02", "SL",
                                      {test::insightLapJson(1, 39.0, 0.0, lapSamples(6))})},
            test::raceProfileJson(2011, u"Allievi"_s, u"FISI-52214"_s));
        service().on("GET", "/api/insights", documentReply(document));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        auto* session = test::find<ChoicePicker>(panel, u"insights-session"_s);
        auto* lap = test::find<ChoicePicker>(panel, u"insights-lap"_s);
        auto* discipline = test::find<ChoicePicker>(panel, u"insights-discipline"_s);

        // Traced: A-01 lap 1 gives 12 points, lap 2 gives 8, lap 1 again 12, then B-02's only lap
        // 6.
        QVERIFY(test::chooseWithMouse(session, u"A-01"_s));
        QCOMPARE(panel->lapRoute()->points().size(), 12);
        test::choose(lap, u"2"_s);
        QCOMPARE(panel->lapRoute()->points().size(), 8);
        QVERIFY(test::chooseWithMouse(lap, u"1"_s));
        QCOMPARE(panel->lapRoute()->points().size(), 12);
        test::choose(session, u"B-02"_s);
        QCOMPARE(panel->lapRoute()->points().size(), 6);
        // Filtering to GS leaves A-01 as the current session.
        QVERIFY(test::chooseWithMouse(discipline, u"GS"_s));
        QCOMPARE(panel->controller()->current()->id, u"A-01"_s);
        // An empty value clears the filter, and both sessions return.
        test::choose(discipline, QString());
        QCOMPARE(panel->controller()->sessions().size(), 2);

        // The race tab's two pickers.
        test::click(panel->tabButtons()[1]);
        QVERIFY(test::waitUntil([&] {
            return view->controller()->currentRaceResult() && !view->controller()->raceLoading();
        }));
        auto* race = panel->raceTrend();
        QVERIFY(test::chooseWithMouse(race->seasonPicker(), u"2025"_s));
        QCOMPARE(view->controller()->selectedRaceSeason(), 2025);
        // Switching season starts a new race load, awaited before the discipline picker is used.
        test::choose(race->seasonPicker(), u"2026"_s);
        QCOMPARE(view->controller()->selectedRaceSeason(), 2026);
        QVERIFY(test::waitUntil([&] {
            return view->controller()->currentRaceResult() && !view->controller()->raceLoading();
        }));
        const auto codes = view->controller()->raceDisciplines();
        // At least two disciplines are needed to switch between a first and a last.
        QVERIFY(codes.size() >= 2);
        QVERIFY(test::chooseWithMouse(race->disciplinePicker(), codes.last()));
        QCOMPARE(view->controller()->raceGroup(), codes.last());
        test::choose(race->disciplinePicker(), codes.first());
        QCOMPARE(view->controller()->raceGroup(), codes.first());
    }

    // A keyboard user on a race's link while the history's pages arrive: a page that changes the
    // race keeps the focus where it is; a page without the race hands it to the next race's
    // link; Tab follows the rows as they stand.
    void raceRowsKeepTheFocusWhilePagesArrive() {
        // Three history pages: the first answered at once, the second and third held until
        // released.
        service().on("GET", "/api/insights",
                     documentReply(
                         raceDocument(test::raceProfileJson(2011, u"Allievi"_s, u"FISI-52214"_s))));
        // Page 0 has three races and points on to cursor 1.
        service().on("GET", racePagePath(0),
                     Reply::json(QJsonValue(QJsonObject{
                         {"races", QJsonArray{raceJson(u"r1"_s, u"2026-12-06"_s, u"12"_s),
                                              raceJson(u"r2"_s, u"2026-12-09"_s, u"5"_s),
                                              raceJson(u"r3"_s, u"2026-12-12"_s, u"8"_s)}},
                         {"fetchedAt", "2026-12-14T06:30:00Z"},
                         {"nextCursor", 1}})));
        // Page 1 changes r2's placing from 5 to 3 and points on to cursor 2; it is held until
        // `release()`.
        test::HeldReply second(Reply::json(QJsonValue(
            QJsonObject{{"races", QJsonArray{raceJson(u"r2"_s, u"2026-12-09"_s, u"3"_s)}},
                        {"fetchedAt", "2026-12-14T06:31:00Z"},
                        {"nextCursor", 2}})));
        service().onRequest("GET", racePagePath(1), second.handler());
        // Page 2 is cumulative, holding only r1 and r3, so r2's row must go away.
        test::HeldReply third(Reply::json(QJsonValue(QJsonObject{
            {"races", QJsonArray{raceJson(u"r1"_s, u"2026-12-06"_s, u"12"_s),
                                 raceJson(u"r3"_s, u"2026-12-12"_s, u"8"_s)}},
            {"cumulative", true},
            {"fetchedAt",
             "2026-12-14T06:32:00Z"}}))); // the whole history again, without the second race
        service().onRequest("GET", racePagePath(2), third.handler());
        auto* panel = open(true);
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        // Once page 1 has been asked for, page 0 is applied and loading is still under way.
        QVERIFY(test::waitUntil([&] { return second.arrivals() == 1; }));
        QVERIFY(test::waitUntil([&] { return raceLink(panel, u"2026-12-06"_s) != nullptr; }));
        QVERIFY(view->controller()->raceLoading());

        // Open the exact values with the keyboard and go to the second race's link.
        auto* header = test::find<QAbstractButton>(panel, u"race-exact-values-toggle"_s);
        header->setFocus(Qt::TabFocusReason);
        QTest::keyClick(header, Qt::Key_Space);
        QVERIFY(header->isChecked());
        // The rows run in the points' order, the oldest race first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), raceLink(panel, u"2026-12-06"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QPointer<QAbstractButton> onSecond = raceLink(panel, u"2026-12-09"_s);
        QCOMPARE(QApplication::focusWidget(), onSecond.data());
        // The name carries the venue with its id, telling r2 apart from the other rows.
        QCOMPARE(QAccessible::queryAccessibleInterface(onSecond)->text(QAccessible::Name),
                 u"Official result: Tarvisio r2, Dec 9, 2026, Giant Slalom"_s);

        // A new placing for that race: the same row and link, still focused.
        second.release();
        QVERIFY(test::waitUntil([&] {
            const auto points = view->controller()->racePoints();
            return std::any_of(points.begin(), points.end(),
                               [](const auto& point) { return point.race.placing == u"3"; });
        }));
        // The QPointer is non-null, so r2's link widget was kept, not destroyed and rebuilt.
        QVERIFY(onSecond);
        QCOMPARE(QApplication::focusWidget(), onSecond.data());
        // The row's labels now include the new placing "3".
        QVERIFY(onSecond->parentWidget()->findChild<QLabel*>() != nullptr);
        QStringList shown;
        for (auto* label : onSecond->parentWidget()->findChildren<QLabel*>())
            shown.append(label->text());
        QVERIFY2(shown.contains(u"3"_s), qPrintable(shown.join(u", "_s)));
        // Tab goes down the rows and back up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), raceLink(panel, u"2026-12-12"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), onSecond.data());

        // The last page no longer holds the race: the next race's link takes the focus.
        third.release();
        QVERIFY(test::waitUntil([&] { return !view->controller()->raceLoading(); }));
        test::flushEvents();
        // Two links remain, for r1 and r3.
        QCOMPARE(panel->findChildren<QAbstractButton*>(u"race-official-link"_s).size(), 2);
        auto* next = raceLink(panel, u"2026-12-12"_s);
        QVERIFY(next);
        // The focus goes to r3's link, the race after the dropped one, and Backtab still reaches
        // r1.
        QCOMPARE(QApplication::focusWidget(), next);
        QTest::keyClick(next, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), raceLink(panel, u"2026-12-06"_s));
    }

    // The lap replay runs only while it is on screen: another tab or a hidden panel holds it
    // where it is, and it goes on from there when shown again.
    void theReplayWaitsWhileItsTabIsHidden() {
        // 400 samples give a long lap, so the replay is still running when the panel is hidden.
        const QJsonObject session = test::insightSessionJson(
            "A-01", "GS", {test::insightLapJson(1, 40.0, 0.5, lapSamples(400))});
        service().on("GET", "/api/insights",
                     documentReply(test::insightDocumentJson(u"Speed"_s, {session})));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded() && panel->lapRoute(); }));
        auto* route = panel->lapRoute();
        // Clicking play starts the replay, and the cursor must move before hiding.
        test::click(route->playButton());
        QVERIFY(route->playing());
        QVERIFY(route->replaying());
        QVERIFY(test::waitUntil([&] { return route->cursor() > 0; }));

        // The panel hidden with its host, then shown again.
        panel->hide();
        QVERIFY(!route->replaying());
        QVERIFY(route->playing()); // it waits, it is not stopped
        panel->show();
        QVERIFY(route->replaying());

        // Another tab hides the route the same way.
        test::click(panel->tabButtons()[0]); // "Training trend"
        QVERIFY(!route->isVisible());
        QVERIFY(!route->replaying());
        QVERIFY(route->playing());
        // Events are processed while hidden; the cursor must stay where it was.
        const double held = route->cursor();
        QCoreApplication::processEvents();
        QCOMPARE(route->cursor(), held);

        // Back on the speed tab, the same route object resumes from the held cursor.
        test::click(panel->tabButtons()[2]); // "Speed" again: the same replay goes on
        QCOMPARE(panel->lapRoute(), route);
        QVERIFY(route->replaying());
        // The wait also ends if the replay finishes first; the next line still requires progress.
        QVERIFY(test::waitUntil([&] { return route->cursor() > held || !route->playing(); }));
        QVERIFY(route->cursor() > held);
        // A still-running replay is stopped with its button, after which it no longer replays.
        if (route->playing())
            test::click(route->playButton());
        QVERIFY(!route->replaying());
    }

    // The race tab's progress line is written again in German after a switch.
    void theRaceCoverageFollowsALanguageSwitch() {
        // The coverage line is read in English, German and English again, without reloading.
        service().on("GET", "/api/insights",
                     documentReply(
                         raceDocument(test::raceProfileJson(2011, u"Allievi"_s, u"FISI-52214"_s))));
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] {
            return view->controller()->currentRaceResult() && !view->controller()->raceLoading();
        }));
        // The same widget is read after each switch, so its text must be rewritten in place.
        auto* coverage = test::find<LText>(panel, u"race-coverage"_s);
        QVERIFY(coverage->text().contains(u"competitions checked"_s));
        AppLanguage::selection().setCode(u"de"_s);
        QVERIFY2(coverage->text().contains(u"Wettkämpfe geprüft"_s), qPrintable(coverage->text()));
        AppLanguage::selection().setCode(u"en"_s);
        QVERIFY(coverage->text().contains(u"competitions checked"_s));
    }

    // A host shows another athlete in the panel it has: the document loads for them.
    void anotherAthleteInTheSamePanel() {
        // The view is destroyed before replacing the fixture it was built on.
        view.reset();
        fixture = std::make_unique<test::StoreFixture>();
        // Signed in as the coach, who opens the panel for an athlete by id.
        fixture->signIn(test::coach);
        // English is set after sign-in, because signing in as the coach changes the language.
        AppLanguage::selection().setCode(u"en"_s); // the coach's own choice is Italian
        service().clearRequests();
        view =
            std::make_unique<InsightsView>(u"u-giulia"_s, true, std::nullopt, fixture->store.get());
        view->resize(1000, 900);
        view->show();
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        // A discipline is set for the first athlete; the switch below must clear it.
        view->controller()->setDiscipline(u"GS"_s);
        // Switching athletes drops the document and the filter at once, before the new load.
        view->setAthleteId(u"u-sofia"_s);
        QVERIFY(!loaded());
        QVERIFY(view->controller()->discipline().isEmpty());
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        QVERIFY(test::clientSettled(*fixture->api));
        QStringList asked;
        for (const auto& request : service().requests("GET", "/api/insights"))
            asked.append(QString::fromUtf8(request.target));
        // Exactly two requests, one per athlete, each naming the athlete in the query.
        QCOMPARE(asked, (QStringList{u"/api/insights?athlete=u-giulia"_s,
                                     u"/api/insights?athlete=u-sofia"_s}));
    }

    // The service's day and the months of the consistency chart read in the interface
    // language, and follow a switch of it.
    void theRecordedDayAndTheMonthsReadInTheLanguage() {
        // Uses the fixture's default document.
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        // Tab 3 holds the monthly consistency bars.
        test::click(panel->tabButtons()[3]);
        auto* months = panel->findChild<InsightMonthlyBars*>();
        QVERIFY(months);
        // Reads the footer, the first and sixth month labels, and the first entry of the bars'
        // description before ';'.
        const auto shown = [&] {
            return QStringList{test::find<LText>(panel, u"insights-footer"_s)->text(),
                               months->monthLabels().value(0), months->monthLabels().value(5),
                               months->accessibleDescription().section(u';', 0, 0)};
        };
        // Six months, July to December 2026, ending in the pinned month.
        QCOMPARE(shown(), (QStringList{u"Recorded data through Dec 13, 2026"_s, u"Jul 2026"_s,
                                       u"Dec 2026"_s, u"Jul 2026: 2"_s}));
        // As the window switches it: the selection and the window's locale.
        const QString before = AppLanguage::selection().code();
        // A switch sets both the language selection and the window's locale, so both sources
        // change together.
        const auto speak = [&](const QString& language) {
            AppLanguage::selection().setCode(language);
            panel->window()->setLocale(QLocale(language));
        };
        speak(u"it"_s);
        QCOMPARE(shown(), (QStringList{u"Dati registrati fino al 13 dic 2026"_s, u"lug 2026"_s,
                                       u"dic 2026"_s, u"lug 2026: 2"_s}));
        speak(u"de"_s);
        QCOMPARE(shown().value(0), u"Aufgezeichnete Daten bis 13. Dez. 2026"_s);
        // The language in use before the switches is restored.
        speak(before);
    }

    // The consistency chart ignores the discipline filter, while the speed chart follows it.
    void consistencyUsesEverySessionWhateverTheDiscipline() {
        auto* panel = open(true);
        QVERIFY(test::waitUntil([&] { return loaded(); }));
        // Filtering to SL must leave out at least one session, which the last check confirms.
        panel->controller()->setDiscipline(u"SL"_s);
        test::click(panel->tabButtons()[3]);
        auto* section = test::find<InsightChartSection>(panel, u"chart-lap-variation"_s);
        // One lap-variation series per session in the whole document.
        QCOMPARE(section->chart()->series().size(), panel->controller()->data()->sessions.size());
        test::click(panel->tabButtons()[2]);
        auto* speed = test::find<InsightChartSection>(panel, u"chart-speed-variation"_s);
        // One speed-variation series per session left by the filter.
        QCOMPARE(speed->chart()->series().size(), panel->controller()->sessions().size());
        QVERIFY(panel->controller()->sessions().size() <
                panel->controller()->data()->sessions.size());
    }
};

// Generates `main` for this test class.
KESTRIN_TEST_MAIN_WITH_SESSION(InsightsViewTest)
#include "tst_insightsview.moc"
