/*
 * Tests the federation screen end to end against a scripted service. FederationController picks
 * the federation and athlete ID from profile, mode and season, then loads FIS results and points
 * or the paged FISI history. FederationView shows these as cards with pickers, a link panel and an
 * embedded season comparison. StoreFixture signs in and records requests; HeldReply holds chosen
 * answers so that loads can be made to overlap. Stage hosts the view in a scrolled window that
 * follows workspace snapshots. initTestCase fixes the language and the clock, so every season
 * below is counted from 14 December 2026.
 */
#include "ClientSettled.h"
#include "HeldReply.h"
#include "MouseChoice.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/Field.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Notice.h"
#include "design/WebPage.h"
#include "federation/FederationRaceList.h"
#include "federation/FederationView.h"
#include "federation/RaceSeasonComparison.h"
#include "federation/controller/FederationController.h"
#include "federation/controller/RaceSeasonComparisonController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace kestrin;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(kestrin::Profile)
Q_DECLARE_METATYPE(kestrin::test::DemoAccount)

namespace {

// Athletes of the federation fixture with nothing linked yet.
const test::DemoAccount nina{u"nina.zanier@kestrin.test"_s, u"snowline-link-2026"_s, u"u-nina"_s};
// Both demo accounts start without the link their test adds. Finding the first account's FIS
// record resolves to 6541207, and the second is linked by typing FISI-63310, as the linking rows
// below expect.
const test::DemoAccount pietro{u"pietro.candussi@kestrin.test"_s, u"snowline-link-2026"_s,
                               u"u-pietro"_s};

// A race of a scripted history, with an official page unless another address is given.
QJsonObject scriptedRace(const QString& id, const QString& date, const QString& placing,
                         const QString& url = QString()) {
    // The venue is built from the id, so each card can be told apart. The default address under
    // fisi.org counts as an official link; passing another address, such as one on example.org,
    // makes the race lose its link button.
    return QJsonObject{{"id", id},
                       {"date", date},
                       {"venue", u"Venue "_s + id},
                       {"discipline", "Giant Slalom"},
                       {"category", "Allievi F"},
                       {"placing", placing},
                       {"url", url.isEmpty() ? u"https://www.fisi.org/r/"_s + id : url}};
}

// A page of a scripted history: its races and the members to add.
test::Reply scriptedPage(const QJsonArray& races, const QJsonObject& members = {}) {
    // fetchedAt is fixed. Members such as nextCursor (which leads the controller to ask for a
    // further page) or cumulative are inserted afterwards, so a member with the same key as races
    // or fetchedAt overwrites it.
    QJsonObject page{{"races", races}, {"fetchedAt", "2026-12-14T06:30:00Z"}};
    for (auto it = members.begin(); it != members.end(); ++it)
        page.insert(it.key(), it.value());
    return test::Reply::json(QJsonDocument(page).toJson());
}

// The race whose card holds the focus, or nothing.
QString focusedRace() {
    // Walks up from the focused widget to the first ancestor named federation-race-<id> and
    // returns the id. mid(16) drops the 16 characters of that prefix, so federation-race-r2 gives
    // r2. Focus outside any card gives an empty string.
    for (QWidget* at = QApplication::focusWidget(); at; at = at->parentWidget()) {
        if (at->objectName().startsWith(u"federation-race-"_s))
            return at->objectName().mid(16);
    }
    return {};
}

// Builds the request line in the form federationRequests reports: method, a space, then the
// target. Tests that register handlers drop the first four characters, "GET ", to get the target
// alone.
QString fisi(const QString& code, int season, int cursor, int raceCursor) {
    return u"GET /api/fisi?athlete=%1&season=%2&history=1&cursor=%3&raceCursor=%4"_s.arg(code)
        .arg(season)
        .arg(cursor)
        .arg(raceCursor);
}

QString fis(const QString& id, int season) {
    return u"GET /api/fis?athlete=%1&season=%2"_s.arg(id).arg(season);
}

QString fisPoints(const QString& id) {
    return u"GET /api/fis?athlete=%1&points=true"_s.arg(id);
}

// The federation requests the stand-in received, sorted (the two loads run side by side).
QStringList federationRequests(test::StoreFixture& fixture) {
    // Only /api/fis and /api/fisi requests count, so workspace posts never enter the comparison.
    // Sorting makes the list independent of which of the two parallel loads reached the service
    // first; expected lists are sorted the same way.
    QStringList seen;
    for (const auto& request : fixture.service.requests()) {
        if (request.path == "/api/fis" || request.path == "/api/fisi")
            seen.append(QString::fromUtf8(request.method + ' ' + request.target));
    }
    seen.sort();
    return seen;
}

// The bodies of every POST to /api/workspace, in the order received. The linking tests compare the
// whole list, so a second post would fail them.
QList<QJsonObject> posted(test::StoreFixture& fixture) {
    QList<QJsonObject> bodies;
    for (const auto& request : fixture.service.requests("POST", "/api/workspace"))
        bodies.append(request.json());
    return bodies;
}

// Both loads have come to rest: the results are in (or failed) and, for FIS, so are the points.
bool settled(const FederationController& state) {
    // Points load only for FIS with a known athlete ID, so any other case is at rest once loading
    // ends. For FIS the points must also have arrived or failed; otherwise a test could compare
    // while the second load is still in flight.
    if (state.loading())
        return false;
    if (state.source() != u"FIS"_s || state.athleteID().isEmpty())
        return true;
    return state.points() || !state.pointsError().isEmpty();
}

// Keeps only the ids in list order, so race lists can be compared without comparing whole records.
QStringList raceIds(const QList<FederationRace>& races) {
    QStringList ids;
    for (const auto& race : races)
        ids.append(race.id);
    return ids;
}

// Builds an athlete with the fields the federation choice reads: category, birth year, FIS id and
// FISI code. user_id also forms the display name.
Profile athleteProfile(const QString& id, std::optional<QString> category,
                       std::optional<qint64> born, std::optional<QString> fisId,
                       std::optional<QString> fisiCode) {
    Profile p;
    p.user_id = id;
    p.name = u"Athlete "_s + id;
    p.role = u"athlete"_s;
    p.competition_category = std::move(category);
    p.birth_year = born;
    p.fis_id = std::move(fisId);
    p.fisi_code = std::move(fisiCode);
    return p;
}

// Giulia Rossi of the demo: Allievi by her category this season, 17 (Giovani) in 2025/26, 16 in
// 2024/25; linked to both federations.
Profile giulia() {
    return athleteProfile(u"u-giulia"_s, u"Allievi"_s, 2009, u"6536112"_s, u"FISI-52214"_s);
}

// Born in 2005 and Giovani, so FIS decides every season used here. With no FISI code, choosing
// FISI by hand leaves the athlete ID empty.
Profile sofia() {
    return athleteProfile(u"u-sofia"_s, u"Giovani"_s, 2005, u"6535871"_s, std::nullopt);
}

// The screen in a window, following the store's snapshots as the workspace window does.
struct Stage {
    QWidget window;
    FederationView* view;

    // The view is created as a child of the window and then moved into the scroll area, which the
    // window also owns. The connection uses the view as context and the lambda captures this, so a
    // Stage must not move while its view lives. Snapshots without a workspace are ignored.
    Stage(AppStore* store, const Profile& profile, bool allowLink) {
        view = new FederationView(store, profile, allowLink, &window);
        QObject::connect(store, &AppStore::workspaceChanged, view, [store, this] {
            if (store->workspace())
                view->setWorkspace(*store->workspace());
        });
        // Scrolled as in the workspace window, so that every block keeps its own height.
        auto* scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        scroll->setWidget(view);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(scroll);
        window.setLocale(QLocale(u"en"_s));
        window.resize(980, 900);
        window.show();
        // The window must be exposed before any focus, geometry or visibility check means
        // anything. On failure QVERIFY returns from the constructor, and the test is already
        // marked failed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    FederationController* state() const { return view->controller(); }
    bool shows(const QString& name) const { return test::shows(view, name); }
    // The races listed, in their order (only those near the visible part have a card).
    QStringList rows() const {
        QStringList ids;
        // races() lists every race of the current filter, not only the cards that are built. A
        // hidden list counts as no rows, so error and empty states read as zero rows.
        if (view->raceList()->isVisibleTo(view)) {
            for (const auto& race : view->raceList()->races())
                ids.append(race.id);
        }
        return ids;
    }
    // The card of a race, scrolled into view.
    Glass* row(const QString& id) const { return view->raceList()->showRace(id); }
    // The texts of the visible labels inside a widget.
    QStringList texts(QWidget* inside) const {
        QStringList found;
        // Only labels that are visible relative to the view and have text count, so hidden parts
        // of a card never match.
        for (auto* label : inside->findChildren<QLabel*>()) {
            if (label->isVisibleTo(view) && !label->text().isEmpty())
                found.append(label->text());
        }
        return found;
    }
};

} // namespace

class FederationViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both settings are global and last for the whole run. English is the language the expected
    // texts and formats are written in, and the fixed clock makes 2026/27 the current season.
    void initTestCase() {
        AppLanguage::selection().setCode(u"en"_s);
        // Mid-December 2026: the current season is 2026/27, named 2027 by the federations.
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); });
    }

    // Restores the real clock so later code in the process is not pinned to the fixed date.
    void cleanupTestCase() { Clock::setNowOverride({}); }

    // Each row states how mode and selected season decide the federation, the athlete ID and
    // whether the season comparison shows. In 2027, the current season, the Allievi category of
    // giulia() applies; earlier seasons go by age.
    void federationFollowsModeAndSeason_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("season");
        QTest::addColumn<QString>("source"); // empty: none
        QTest::addColumn<QString>("athleteID");
        QTest::addColumn<bool>("comparison");

        QTest::newRow("category decides this season")
            << giulia() << u"Automatic"_s << u"2027"_s << u"FISI"_s << u"FISI-52214"_s << false;
        QTest::newRow("age 17 decides an earlier season")
            << giulia() << u"Automatic"_s << u"2026"_s << u"FIS"_s << u"6536112"_s << false;
        QTest::newRow("age 16 the season before")
            << giulia() << u"Automatic"_s << u"2025"_s << u"FISI"_s << u"FISI-52214"_s << false;
        QTest::newRow("no season reads as this one")
            << giulia() << u"Automatic"_s << u"all"_s << u"FISI"_s << u"FISI-52214"_s << false;
        QTest::newRow("FIS chosen for a young athlete: no comparison")
            << giulia() << u"FIS"_s << u"2027"_s << u"FIS"_s << u"6536112"_s << false;
        QTest::newRow("FIS athlete with the comparison")
            << sofia() << u"Automatic"_s << u"2027"_s << u"FIS"_s << u"6535871"_s << true;
        QTest::newRow("FISI chosen without a FISI code")
            << sofia() << u"FISI"_s << u"2027"_s << u"FISI"_s << QString() << false;
        // With neither category nor birth year no federation is chosen, yet the athlete ID still
        // reads the FIS id 1, and the request key carries an empty source.
        QTest::newRow("nothing tells the federation")
            << athleteProfile(u"u-x"_s, std::nullopt, std::nullopt, u"1"_s, u"2"_s)
            << u"Automatic"_s << u"2027"_s << QString() << u"1"_s << false;
    }

    void federationFollowsModeAndSeason() {
        QFETCH(Profile, profile);
        QFETCH(QString, mode);
        QFETCH(QString, season);
        QFETCH(QString, source);
        QFETCH(QString, athleteID);
        QFETCH(bool, comparison);
        // Not started: nothing is asked of anyone.
        FederationController state(nullptr, profile, true);
        state.setFederationMode(mode);
        state.setSelectedSeason(season);
        QCOMPARE(state.source().value_or(QString()), source);
        QCOMPARE(state.athleteID(), athleteID);
        QCOMPARE(state.showsSeasonComparison(), comparison);
        // The request key joins user, source, athlete ID, selected season and a trailing 0 with
        // '|'. For the first row it is u-giulia|FISI|FISI-52214|2027|0; the "all" row keeps "all"
        // as its season.
        QCOMPARE(state.requestKey(),
                 QStringList({profile.user_id, source, athleteID, season, u"0"_s}).join(u'|'));
        // The points key starts with two empty fields before the user and ends with the same 0. It
        // also carries the source, so a FISI row gives a different key from a FIS row for the same
        // athlete.
        QCOMPARE(state.pointsRequestKey(),
                 QStringList({QString(), QString(), profile.user_id, source, athleteID, u"0"_s})
                     .join(u'|'));
    }

    // A selected season outside the usual range is placed first: 2031, then the current 2027 and
    // the seven seasons before it, down to 2020.
    void seasonsOffered() {
        FederationController state(nullptr, giulia(), true);
        state.setSelectedSeason(u"2031"_s);
        QCOMPARE(state.years(), (QStringList{u"2031"_s, u"2027"_s, u"2026"_s, u"2025"_s, u"2024"_s,
                                             u"2023"_s, u"2022"_s, u"2021"_s, u"2020"_s}));
    }

    // Seasons come from the service as text and may be any number: labels and the federation
    // of such a season never overflow.
    void seasonsLabelledWhateverTheirSize_data() {
        // A label is the entry minus one, a slash, and the entry's last two characters: 2026 gives
        // 2025/26 and 2000 gives 1999/00. The subtraction does not overflow even below the least
        // 64-bit value. An entry that is not a 64-bit number, such as next or twenty nines, gives
        // 0 as its first part.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("label");
        // Later seasons follow the stored Allievi category and earlier ones the age, which is
        // negative for seasons before 2009. So only 2026, where the age is 17, gives FIS.
        QTest::addColumn<QString>("source"); // of Giulia (born 2009) in that season
        QTest::newRow("a season") << u"2026"_s << u"2025/26"_s << u"FIS"_s;
        QTest::newRow("a new century") << u"2000"_s << u"1999/00"_s << u"FISI"_s;
        QTest::newRow("not a number") << u"next"_s << u"0/xt"_s << u"FISI"_s;
        QTest::newRow("the least 32-bit number")
            << u"-2147483648"_s << u"-2147483649/48"_s << u"FISI"_s;
        QTest::newRow("past 32 bits") << u"2147483648"_s << u"2147483647/48"_s << u"FISI"_s;
        QTest::newRow("the least 64-bit number")
            << u"-9223372036854775808"_s << u"-9223372036854775809/08"_s << u"FISI"_s;
        QTest::newRow("the greatest 64-bit number")
            << u"9223372036854775807"_s << u"9223372036854775806/07"_s << u"FISI"_s;
        QTest::newRow("past 64 bits") << u"99999999999999999999"_s << u"0/99"_s << u"FISI"_s;
    }
    void seasonsLabelledWhateverTheirSize() {
        QFETCH(QString, entry);
        QFETCH(QString, label);
        QFETCH(QString, source);
        QCOMPARE(FederationController::seasonLabel(entry), label);
        FederationController state(nullptr, giulia(), true);
        state.setSelectedSeason(entry);
        QCOMPARE(state.source().value_or(QString()), source);
        // A selected entry must appear among the offered seasons, even one that no arithmetic
        // turns into a real season.
        QVERIFY(state.years().contains(entry));
    }

    // Which changes reload what: each step and the requests it sends.
    void requestKeys() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        FederationController state(fixture.store.get(), giulia(), true);
        const QString code = u"FISI-52214"_s;
        const QString id = u"6536112"_s;

        struct Step {
            const char* what;
            std::function<void()> act;
            QStringList sent;
        };
        // The first load of 2027 walks the FISI history page by page: cursor 0 with race cursors 0
        // and 5, then cursors 1 and 2. A discipline change never asks the service. Any step that
        // lands on FIS asks for that season's results and the points together, and repeating a
        // mode choice sends nothing.
        const std::vector<Step> steps{
            {"first shown: this season's FISI history, page by page, no points",
             [&] { state.start(); },
             {fisi(code, 2027, 0, 0), fisi(code, 2027, 0, 5), fisi(code, 2027, 1, 0),
              fisi(code, 2027, 2, 0)}},
            {"a discipline filters what is loaded", [&] { state.setDiscipline(u"Slalom"_s); }, {}},
            {"an earlier season whose federation is FIS: both loads",
             [&] { state.setSelectedSeason(u"2026"_s); },
             {fis(id, 2026), fisPoints(id)}},
            {"back to every discipline", [&] { state.setDiscipline(u"All disciplines"_s); }, {}},
            {"a season of FISI again: the points stop without a request",
             [&] { state.setSelectedSeason(u"2025"_s); },
             {fisi(code, 2025, 0, 0)}},
            {"FIS chosen by hand",
             [&] { state.setFederationMode(u"FIS"_s); },
             {fis(id, 2025), fisPoints(id)}},
            {"the same choice again", [&] { state.setFederationMode(u"FIS"_s); }, {}},
            {"refresh", [&] { state.reload(); }, {fis(id, 2025), fisPoints(id)}},
        };
        for (const auto& step : steps) {
            // Clearing first limits the comparison to what this step sent.
            fixture.service.clearRequests();
            step.act();
            // Each step waits until both loads rest and the HTTP client is idle, so a late request
            // from one step cannot leak into the next.
            QVERIFY2(test::waitUntil([&] { return settled(state); }), step.what);
            QVERIFY(test::clientSettled(*fixture.api));
            QStringList expected = step.sent;
            expected.sort();
            QVERIFY2(federationRequests(fixture) == expected,
                     qPrintable(QString::fromUtf8(step.what) + u": "_s +
                                federationRequests(fixture).join(u", "_s)));
            QVERIFY2(state.error().isEmpty(), qPrintable(state.error()));
        }
        // FIS results of another season are listed whatever the season chosen.
        QCOMPARE(state.source(), u"FIS"_s);
        QVERIFY(state.points());
    }

    void filtersOfTheLoadedRaces() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        FederationController state(fixture.store.get(), giulia(), true);
        state.start();
        // start() is called by hand because no view calls it here. data() appears once the history
        // has loaded.
        QVERIFY(test::waitUntil([&] { return settled(state) && state.data(); }));
        // The FISI history of the season, merged without its repeated race, newest first.
        const auto all = state.races();
        // 18 is the number of races in the demo's 2027 history after its pages are merged, with
        // the race repeated across pages kept once.
        QCOMPARE(all.size(), 18);
        QVERIFY(std::is_sorted(all.begin(), all.end(),
                               [](const auto& a, const auto& b) { return a.date > b.date; }));
        // Each season once, though the answer's seasons and races name them again.
        QCOMPARE(state.years(), (QStringList{u"2027"_s, u"2026"_s, u"2025"_s, u"2024"_s, u"2023"_s,
                                             u"2022"_s, u"2021"_s, u"2020"_s}));
        // The first option lets every race through; the others are the distinct disciplines of the
        // loaded races.
        QCOMPARE(state.disciplines(),
                 (QStringList{u"All disciplines"_s, u"Giant Slalom"_s, u"Slalom"_s, u"Super-G"_s}));
        // Filtering is local: every race left has the chosen discipline, and at least one remains.
        state.setDiscipline(u"Super-G"_s);
        for (const auto& race : state.races())
            QCOMPARE(race.discipline, u"Super-G"_s);
        QVERIFY(!state.races().isEmpty());
    }

    // Answers held in the stand-in until the screen has moved on are dropped.
    void staleAnswersAreDropped_data() {
        // Each row holds back one answer of the first load and then changes what the screen asks
        // for. The cases are a FISI page left behind by a season change, FIS results before a
        // refresh, and points after a switch to FISI, where no points load at all.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<QString>("change"); // "season:<end>" or "mode:<mode>"

        QTest::newRow("a history page after a season change")
            << u"Automatic"_s
            << QByteArray(
                   "/api/fisi?athlete=FISI-52214&season=2027&history=1&cursor=0&raceCursor=5")
            << u"season:2026"_s;
        QTest::newRow("results after a refresh")
            << u"FIS"_s << QByteArray("/api/fis?athlete=6536112&season=2027") << u"refresh"_s;
        QTest::newRow("points after a switch to FISI")
            << u"FIS"_s << QByteArray("/api/fis?athlete=6536112&points=true") << u"mode:FISI"_s;
    }

    void staleAnswersAreDropped() {
        QFETCH(QString, mode);
        QFETCH(QByteArray, held);
        QFETCH(QString, change);
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        // Holds the first request for the path; later ones are answered at once.
        test::HeldReply gate(fixture.demo.handler(), 1);
        // Requests for the held path go through the gate; every other request is answered by the
        // demo fixture.
        fixture.service.onRequest("GET", held, gate.handler());
        FederationController state(fixture.store.get(), giulia(), true);
        state.setFederationMode(mode);
        state.start();
        // Waits until the held request has reached the service, so the change below happens while
        // its answer is still outstanding.
        QVERIFY(test::waitUntil([&] { return gate.arrivals() == 1; }));

        if (change.startsWith(u"season:"_s))
            state.setSelectedSeason(change.mid(7));
        else if (change.startsWith(u"mode:"_s))
            state.setFederationMode(change.mid(5));
        else
            state.reload();
        // The key after the change; releasing the old answer must not move it.
        const QString key = state.requestKey();
        // After a switch to FISI no points arrive. After a refresh, the second request for the
        // held path must also have passed the gate before the state counts as new.
        QVERIFY(test::waitUntil([&] {
            return settled(state) && state.data() &&
                   (change == u"mode:FISI"_s || state.points() || state.source() != u"FIS"_s) &&
                   (change != u"refresh"_s || gate.arrivals() == 2);
        }));
        // Records what the current load produced, so the checks below can show that the released
        // answer adds or replaces nothing.
        const auto before = state.data()->races;
        const auto points = state.points().has_value();

        // The held answer's request was aborted with its load: nothing of it arrives.
        gate.release();
        QVERIFY(test::clientSettled(*fixture.api));
        QCOMPARE(state.requestKey(), key);
        QCOMPARE(raceIds(state.data()->races), raceIds(before));
        QCOMPARE(state.points().has_value(), points);
        QVERIFY(state.error().isEmpty());
        QVERIFY(state.pointsError().isEmpty());
        QVERIFY(!state.loading());
        // By age, season 2026 goes to FIS: 14 races of the FIS demo season. Any race id starting
        // with fisi- would have come from the dropped history page.
        if (change == u"season:2026"_s) {
            // The FIS season of that year, not the FISI pages of the one before.
            QCOMPARE(state.data()->races.size(), 14);
            for (const auto& race : state.data()->races)
                QVERIFY(!race.id.startsWith(u"fisi-"_s));
        }
        if (change == u"mode:FISI"_s)
            QVERIFY(!state.points());
    }

    // A load that is cancelled (the athlete changes) writes nothing afterwards.
    void anotherAthleteStartsAfresh() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        FederationController state(fixture.store.get(), giulia(), true);
        state.start();
        state.setSelectedSeason(u"2026"_s);
        state.setDiscipline(u"Slalom"_s);
        state.setFederationMode(u"FIS"_s);
        // The profile changes after every choice has moved. The next three checks show that mode,
        // season and discipline are back at their defaults; the load restarts for the new athlete.
        state.setProfile(sofia());
        QCOMPARE(state.federationMode(), u"Automatic"_s);
        QCOMPARE(state.selectedSeason(), u"2027"_s);
        QCOMPARE(state.discipline(), u"All disciplines"_s);
        QVERIFY(test::waitUntil([&] { return settled(state) && state.data(); }));
        QVERIFY(test::clientSettled(*fixture.api));
        QCOMPARE(state.data()->races.size(), 5); // Sofia's season, none of Giulia's
        // Every race carries the new athlete's FIS id, so nothing from the cancelled load for the
        // earlier profile got through.
        for (const auto& race : state.data()->races)
            QCOMPARE(race.athleteCode, std::optional<QString>(u"6535871"_s));
    }

    // With no store, setWorkspace alone feeds the view. It takes the member whose user_id matches
    // the athlete shown, here the second member, not the workspace's own user or profile.
    void newerSnapshotsOfTheAthleteShown() {
        FederationView view(nullptr, sofia(), false);
        Workspace workspace;
        workspace.userId = u"u-giulia"_s;
        workspace.profile = giulia();
        Profile newer = sofia();
        newer.fis_id = u"6535872"_s;
        workspace.members = {giulia(), newer};
        view.setWorkspace(workspace);
        QCOMPARE(view.controller()->profile(), newer);
        // A snapshot without the athlete shown leaves the profile as it is.
        workspace.members.clear();
        view.setWorkspace(workspace);
        QCOMPARE(view.controller()->profile(), newer);
    }

    // Each row lists object names the screen must show and names it must hide. The profile and
    // allowLink decide whether linking controls, a hint or the results appear.
    void screenCases_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<bool>("allowLink");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");

        QTest::newRow("no federation: the hint")
            << athleteProfile(u"u-x"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt)
            << true << u"Automatic"_s << QStringList{u"federation-hint"_s}
            << QStringList{u"federation-link-panel"_s, u"federation-points-panel"_s,
                           u"federation-season"_s};
        // Senior points to FIS and no FIS id is stored, so the link panel offers to find the
        // record and to manage the profile, not the FISI code form.
        QTest::newRow("FIS without an id: find the record")
            << athleteProfile(u"u-x"_s, u"Senior"_s, std::nullopt, std::nullopt, std::nullopt)
            << true << u"Automatic"_s
            << QStringList{u"federation-link-panel"_s, u"federation-find-fis"_s,
                           u"federation-manage-profile"_s}
            << QStringList{u"federation-hint"_s, u"federation-fisi-code"_s, u"federation-season"_s};
        // Ragazzi points to FISI, so without a code the form appears. The FIS id the profile holds
        // does not bring up the find button.
        QTest::newRow("FISI without a code: the code form")
            << athleteProfile(u"u-x"_s, u"Ragazzi"_s, std::nullopt, u"6536112"_s, std::nullopt)
            << true << u"Automatic"_s
            << QStringList{u"federation-fisi-code"_s, u"federation-save-fisi"_s}
            << QStringList{u"federation-find-fis"_s};
        // With allowLink false the link panel still shows, but it offers no control for changing
        // the link.
        QTest::newRow("another athlete's profile: no way to link")
            << athleteProfile(u"u-x"_s, u"Ragazzi"_s, std::nullopt, std::nullopt, std::nullopt)
            << false << u"Automatic"_s << QStringList{u"federation-link-panel"_s}
            << QStringList{u"federation-fisi-code"_s, u"federation-save-fisi"_s,
                           u"federation-manage-profile"_s, u"federation-find-fis"_s};
        QTest::newRow("FISI athlete: no points, no comparison")
            << giulia() << true << u"Automatic"_s
            << QStringList{u"federation-season"_s, u"federation-discipline"_s, u"federation-rows"_s,
                           u"federation-profile-link"_s}
            << QStringList{u"federation-points-panel"_s, u"RaceSeasonComparison-slot"_s,
                           u"federation-link-panel"_s,   u"federation-empty"_s,
                           u"federation-error-panel"_s,  u"federation-loading"_s};
        // Giovani means FIS, so the points panel and the comparison slot show once the points have
        // loaded, with no loading or error part left.
        QTest::newRow("FIS athlete: points and the comparison")
            << sofia() << true << u"Automatic"_s
            << QStringList{u"fis-points-panel"_s, u"RaceSeasonComparison-slot"_s,
                           u"federation-rows"_s}
            << QStringList{u"federation-points-loading"_s, u"federation-points-error"_s};
        QTest::newRow("FIS chosen for a young athlete: points, no comparison")
            << giulia() << true << u"FIS"_s << QStringList{u"fis-points-panel"_s}
            << QStringList{u"RaceSeasonComparison-slot"_s};
    }

    void screenCases() {
        QFETCH(Profile, profile);
        QFETCH(bool, allowLink);
        QFETCH(QString, mode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        Stage stage(fixture.store.get(), profile, allowLink);
        // What the season comparison brings into its host.
        auto* comparison = new QWidget(stage.view->seasonComparisonHost());
        comparison->setMinimumHeight(40);
        stage.view->seasonComparisonHost()->layout()->addWidget(comparison);
        // The mode is set after the view is built, so the wait below covers whichever loads that
        // choice starts.
        stage.state()->setFederationMode(mode);
        QVERIFY(test::waitUntil([&] { return settled(*stage.state()); }));
        QVERIFY(test::clientSettled(*fixture.api));
        for (const auto& name : shown)
            QVERIFY2(stage.shows(name), qPrintable(name));
        for (const auto& name : hidden)
            QVERIFY2(!stage.shows(name), qPrintable(name));
        // Without a federation or a code nothing is asked, although another code may exist.
        if (!stage.shows(u"federation-rows"_s))
            QVERIFY(federationRequests(fixture).isEmpty());
    }

    void raceRows() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        QList<QUrl> opened;
        // The opener is swapped for one that records URLs instead of opening them. The previous
        // opener it returns is put back at the end.
        const auto previous = setWebPageOpener([&](const QUrl& url) { opened.append(url); });
        Stage stage(fixture.store.get(), giulia(), true);
        auto* state = stage.state();
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        QVERIFY(test::clientSettled(*fixture.api));

        // FISI rows carry their points, each with two decimals or a dash.
        auto* first = stage.row(state->races()[0].id);
        QVERIFY(first);
        const QStringList firstTexts = stage.texts(first);
        QVERIFY2(std::any_of(firstTexts.begin(), firstTexts.end(),
                             [](const QString& t) { return t.startsWith(u"Race points  "_s); }),
                 qPrintable(firstTexts.join(u" | "_s)));
        QVERIFY(std::any_of(firstTexts.begin(), firstTexts.end(),
                            [](const QString& t) { return t.startsWith(u"Ranking points  "_s); }));
        QCOMPARE(stage.rows().size(), 18);

        // The FIS season before: status words as published, a dash for an empty placing.
        test::choose(test::find<QComboBox>(stage.view, u"federation-season"_s), u"2026"_s);
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        QVERIFY(test::clientSettled(*fixture.api));
        QCOMPARE(stage.rows().size(), 14);
        // Returns the text of a card's placing label, or an empty string when no card exists for
        // the id.
        const auto placing = [&](const QString& id) {
            auto* row = stage.row(id);
            return row ? row->findChild<QLabel*>(u"federation-placing"_s)->text() : QString();
        };
        QCOMPARE(placing(u"129902"_s), u"DNF"_s);
        QCOMPARE(placing(u"129733"_s), u"—"_s);
        QCOMPARE(placing(u"129842"_s), u"7"_s);
        const QStringList fisTexts = stage.texts(stage.row(u"129842"_s));
        // FIS rows show the race time with two decimals in English format; race points appear only
        // on FISI rows.
        QVERIFY(fisTexts.contains(u"Time  1:35.20"_s));
        QVERIFY(std::none_of(fisTexts.begin(), fisTexts.end(),
                             [](const QString& t) { return t.startsWith(u"Race points"_s); }));
        // The source line names FIS and the time the answer was retrieved, in English date and
        // time format.
        QCOMPARE(stage.view->findChild<QLabel*>(u"federation-source-line"_s)->text(),
                 u"Source: FIS · Retrieved Dec 14, 2026, 6:30 AM"_s);
        auto* official =
            stage.row(u"129842"_s)->findChild<QAbstractButton*>(u"federation-official-result"_s);
        // Waits until the link button is laid out with a height, so the click lands on it.
        QVERIFY(test::waitUntil([&] { return official->isVisible() && official->height() > 0; }));
        test::click(official);
        QCOMPARE(opened.size(), 1);
        // The click hands exactly one URL to the opener, on the FIS host.
        QCOMPARE(opened[0].host(), u"www.fis-ski.com"_s);

        // A discipline kept into a season without it: no rows, and the text says so.
        fixture.service.clearRequests();
        test::choose(test::find<QComboBox>(stage.view, u"federation-discipline"_s), u"Super-G"_s);
        QVERIFY(test::clientSettled(*fixture.api));
        QCOMPARE(stage.rows().size(), 2);
        QVERIFY(federationRequests(fixture).isEmpty());
        // The discipline is kept across the season change, and 2025 has no Super-G race, so the
        // empty notice shows instead of rows.
        test::choose(test::find<QComboBox>(stage.view, u"federation-season"_s), u"2025"_s);
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        QVERIFY(test::clientSettled(*fixture.api));
        QVERIFY(stage.rows().isEmpty());
        QVERIFY(stage.shows(u"federation-empty"_s));
        setWebPageOpener(previous);
    }

    void failureShowsWithRetry() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        // The first request for the 2027 results gets a 503 whose message becomes the error text.
        // The trailing 1 limits this scripted answer to one use, so the retry reaches the demo
        // data.
        fixture.service.on("GET", "/api/fis?athlete=6535871&season=2027",
                           test::Reply::json(QJsonValue(QJsonObject{{"message", "Results are "
                                                                                "unavailable."}}),
                                             503),
                           1);
        // In this points answer, lists is a number, so the client reports its generic
        // unexpected-response message.
        fixture.service.on("GET", "/api/fis?athlete=6535871&points=true",
                           test::Reply::json(QByteArray("{\"lists\": 3}")), 1);
        Stage stage(fixture.store.get(), sofia(), true);
        auto* state = stage.state();
        QVERIFY(test::waitUntil([&] { return settled(*state); }));
        QVERIFY(test::clientSettled(*fixture.api));
        QCOMPARE(state->error(), u"Results are unavailable."_s);
        QVERIFY(stage.shows(u"federation-error-panel"_s));
        QVERIFY(stage.shows(u"federation-points-error"_s));
        QCOMPARE(state->pointsError(),
                 u"kestrin returned an unexpected response. Please try again."_s);
        QVERIFY(stage.rows().isEmpty());

        // Retry raises the retry counter to 1 and reloads both loads. With the scripted answers
        // used up, the season's 5 races and the points panel appear.
        test::click(stage.view, u"federation-retry"_s);
        QCOMPARE(state->retry(), 1);
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        QVERIFY(test::clientSettled(*fixture.api));
        QVERIFY(!stage.shows(u"federation-error-panel"_s));
        QVERIFY(stage.shows(u"fis-points-panel"_s));
        QCOMPARE(stage.rows().size(), 5);
    }

    // The linking changes go through the store; afterwards both loads run again.
    void linkingRestartsBothLoads_data() {
        // Each row signs in an account without the link and presses the button, typing a code
        // first in the FISI case. It expects one workspace post, the loads of the new record, and
        // that record's row count in the current season.
        QTest::addColumn<test::DemoAccount>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<int>("rows");

        QTest::newRow("find my FIS record")
            << nina << QString() << u"federation-find-fis"_s
            << QJsonObject{{"action", "resolveFis"}}
            << QStringList{fis(u"6541207"_s, 2027), fisPoints(u"6541207"_s)} << 4;
        QTest::newRow("save a FISI code")
            << pietro << u"FISI-63310"_s << u"federation-save-fisi"_s
            << QJsonObject{{"action", "linkFisi"}, {"fisiCode", "FISI-63310"}}
            << QStringList{fisi(u"FISI-63310"_s, 2027, 0, 0)} << 2;
    }

    void linkingRestartsBothLoads() {
        QFETCH(test::DemoAccount, account);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QJsonObject, change);
        QFETCH(QStringList, loads);
        QFETCH(int, rows);
        test::StoreFixture fixture;
        fixture.signIn(account);
        // The profile comes from the signed-in workspace, so the view shows the account's own
        // unlinked athlete.
        Stage stage(fixture.store.get(), *fixture.store->workspace()->profile, true);
        auto* state = stage.state();
        QVERIFY(stage.shows(u"federation-link-panel"_s));
        auto* press = test::find<QAbstractButton>(stage.view, button);
        // The save button stays disabled until a code is typed; the find button needs nothing
        // typed.
        if (!typed.isEmpty()) {
            QVERIFY(!press->isEnabled());
            test::type(stage.view, u"federation-fisi-code"_s, typed);
        }
        QVERIFY(press->isEnabled());
        QVERIFY(test::clientSettled(*fixture.api));
        // Before linking there is nothing to load for this athlete, so no federation request has
        // gone out.
        QVERIFY(federationRequests(fixture).isEmpty());

        test::click(press);
        // No second change while the store is busy with this one.
        QVERIFY(fixture.store->busy());
        QVERIFY(!press->isEnabled());
        // retry() reaching 1 marks the reload that follows the link. Both loads and the store must
        // be at rest before anything is compared.
        QVERIFY(test::waitUntil([&] {
            return state->retry() == 1 && settled(*state) && state->data() &&
                   !fixture.store->busy();
        }));
        QVERIFY(test::clientSettled(*fixture.api));
        QCOMPARE(posted(fixture), QList<QJsonObject>({change}));
        QVERIFY(!stage.shows(u"federation-link-panel"_s));
        QCOMPARE(stage.rows().size(), rows);
        // The last requests of both loads are those of the linked record (an earlier one may
        // have been cancelled when the newer profile arrived).
        const QStringList sent = federationRequests(fixture);
        for (const auto& load : loads)
            QVERIFY2(sent.contains(load), qPrintable(sent.join(u", "_s)));
        // The typed code stays in the field after a successful link; the find row typed nothing,
        // so it stays empty.
        QCOMPARE(state->linkCode(), typed);
        QVERIFY(fixture.store->message().isEmpty());
    }

    // A link the service refuses says why under the buttons, keeps the code typed for another
    // try, and the results load again all the same.
    void aRefusedLinkSaysWhyUnderTheButtons() {
        test::StoreFixture fixture;
        fixture.signIn(pietro);
        AppLanguage::selection().setCode(u"en"_s);
        Stage stage(fixture.store.get(), *fixture.store->workspace()->profile, true);
        test::type(stage.view, u"federation-fisi-code"_s, u"FISI-0"_s);
        // The next workspace post is refused once with 422. Its error text reaches the store's
        // message and the notice under the buttons.
        fixture.service.on(
            "POST", "/api/workspace",
            test::Reply::json(QJsonObject{{"error", "No athlete has this code."}}, 422), 1);
        test::click(test::find<QAbstractButton>(stage.view, u"federation-save-fisi"_s));
        // The retry counter reaching 1 shows that the results reloaded even though the link
        // failed.
        QVERIFY(
            test::waitUntil([&] { return stage.state()->retry() == 1 && !fixture.store->busy(); }));
        auto* notice = test::find<Notice>(stage.view, u"federation-link-notice"_s);
        QVERIFY(notice->isVisibleTo(stage.view));
        QCOMPARE(notice->text(), fixture.store->message());
        QVERIFY(notice->text().contains(u"No athlete has this code."_s));
        QCOMPARE(stage.state()->linkCode(), u"FISI-0"_s);
        QVERIFY(stage.shows(u"federation-link-panel"_s));
    }

    // Assistive technologies type the code and press the button as a user would.
    void linkingThroughAccessibility() {
        test::StoreFixture fixture;
        fixture.signIn(pietro);
        Stage stage(fixture.store.get(), *fixture.store->workspace()->profile, true);
        auto* input = test::find<Field>(stage.view, u"federation-fisi-code"_s)->input();
        // Sets the field's value through its accessible interface, not through key events; the
        // button must become enabled from that alone.
        QAccessible::queryAccessibleInterface(input)->setText(QAccessible::Value, u"FISI-63310"_s);
        auto* save = QAccessible::queryAccessibleInterface(
            test::find<QAbstractButton>(stage.view, u"federation-save-fisi"_s));
        QVERIFY(save->state().disabled == false);
        // Pressing through the accessible action must post the same change as a click.
        save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(test::waitUntil([&] {
            return stage.state()->retry() == 1 && settled(*stage.state()) &&
                   stage.state()->data() && !fixture.store->busy();
        }));
        QCOMPARE(posted(fixture),
                 QList<QJsonObject>({{{"action", "linkFisi"}, {"fisiCode", "FISI-63310"}}}));
    }

    // After "Find my FIS record" the embedded comparison has the linked record: a comparison
    // shown before loads again with it, and "Compare seasons" asks for the linked id.
    void theComparisonFollowsTheLinkedRecord() {
        test::StoreFixture fixture;
        fixture.signIn(nina);
        Stage stage(fixture.store.get(), *fixture.store->workspace()->profile, true);
        // anotherAthleteInTheSameScreen checks that this widget stays the same object when the
        // athlete changes, so the pointer can be used throughout.
        auto* comparison = stage.view->seasonComparison();
        // Without a FIS id the comparison slot stays hidden.
        QVERIFY(!stage.shows(u"RaceSeasonComparison-slot"_s));
        test::click(stage.view, u"federation-find-fis"_s);
        // The comparison's own profile must carry the resolved FIS id before the test goes on.
        QVERIFY(test::waitUntil([&] {
            return comparison->controller()->profile().fis_id == u"6541207"_s &&
                   settled(*stage.state()) && stage.state()->data();
        }));
        QVERIFY(stage.shows(u"RaceSeasonComparison-slot"_s));

        fixture.service.clearRequests();
        test::click(stage.view, u"race-season-compare"_s);
        QVERIFY(test::waitUntil([&] { return !comparison->controller()->busy(); }));
        QVERIFY(test::clientSettled(*fixture.api));
        QVERIFY(comparison->controller()->errors().isEmpty());
        // Compare seasons asks only for the linked id's results of 2025 and 2026.
        QCOMPARE(federationRequests(fixture),
                 (QStringList{fis(u"6541207"_s, 2025), fis(u"6541207"_s, 2026)}));

        // A newer record of the same athlete (the service links another id): the comparison on
        // screen loads again with it. (Later snapshots of the store stay out of this.)
        QObject::disconnect(fixture.store.get(), &AppStore::workspaceChanged, stage.view, nullptr);
        fixture.service.clearRequests();
        Profile relinked = comparison->controller()->profile();
        relinked.fis_id = u"6535871"_s;
        // Giving the view a profile with another FIS id makes the comparison on screen reload both
        // its seasons with that id.
        stage.view->setProfile(relinked);
        QVERIFY(test::waitUntil([&] { return !comparison->controller()->busy(); }));
        QVERIFY(test::clientSettled(*fixture.api));
        QVERIFY(federationRequests(fixture).contains(fis(u"6535871"_s, 2026)));
        QVERIFY(federationRequests(fixture).contains(fis(u"6535871"_s, 2025)));

        fixture.service.clearRequests();
        // Passing the same profile again sends nothing, as the exact list compared below shows;
        // only the season picked next causes requests.
        stage.view->setProfile(comparison->controller()->profile());
        test::choose(test::find<QComboBox>(stage.view, u"race-season-second"_s), u"2023"_s);
        QVERIFY(test::waitUntil([&] { return !comparison->controller()->busy(); }));
        QVERIFY(test::clientSettled(*fixture.api));
        QCOMPARE(federationRequests(fixture),
                 (QStringList{fis(u"6535871"_s, 2024), fis(u"6535871"_s, 2026)}));
    }

    // A host passes another athlete to the screen it has: the screen and its comparison stay,
    // their state starts afresh.
    void anotherAthleteInTheSameScreen() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        Stage stage(fixture.store.get(), sofia(), false);
        auto* comparison = stage.view->seasonComparison();
        test::click(stage.view, u"race-season-compare"_s);
        QVERIFY(test::waitUntil([&] { return !comparison->controller()->busy(); }));
        // run() counts the comparisons made, so it is 1 after the click.
        QCOMPARE(comparison->controller()->run(), 1);
        // A new athlete keeps the same comparison widget but resets its run counter and results,
        // and the screen then loads the new athlete's 18 races.
        stage.view->setProfile(giulia());
        QCOMPARE(stage.view->seasonComparison(), comparison);
        QCOMPARE(comparison->controller()->profile(), giulia());
        QCOMPARE(comparison->controller()->run(), 0);
        QVERIFY(comparison->controller()->results().isEmpty());
        QVERIFY(test::waitUntil([&] { return settled(*stage.state()) && stage.state()->data(); }));
        QCOMPARE(stage.rows().size(), 18);
    }

    // Another athlete's points start afresh in a trend made anew: the keyboard in the old trend
    // stays on the screen, and the new points arriving do not take it.
    void anotherAthletesTrendKeepsTheKeyboard() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        Stage stage(fixture.store.get(), sofia(), false);
        auto* state = stage.state();
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->points(); }));
        // QPointer clears itself if the old range picker is deleted when the trend is made anew,
        // so the checks below never use a dangling address.
        QPointer<QWidget> range = test::find<QWidget>(stage.view, u"fis-points-range"_s);
        range->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), range.data());

        // Another athlete with a FIS id makes the trend anew. Focus must move to another visible
        // widget inside the view rather than leave the screen.
        stage.view->setProfile(
            athleteProfile(u"u-other"_s, u"Giovani"_s, 2005, u"6536112"_s, std::nullopt));
        test::flushEvents(); // the kit gives the keyboard on once the turn is done
        QWidget* kept = QApplication::focusWidget();
        QVERIFY(kept && kept != range && stage.view->isAncestorOf(kept) && kept->isVisible());
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->points(); }));
        QVERIFY(stage.shows(u"fis-points-panel"_s));
        QVERIFY(test::find<QWidget>(stage.view, u"fis-points-range"_s) != range.data());
        // The arriving points bring a new range picker, yet the focus stays on the widget it moved
        // to.
        QCOMPARE(QApplication::focusWidget(), kept);
    }

    // Choosing with the keyboard and with the mouse in each picker of the screen: every choice
    // changes what the screen shows and frees nothing that is still in use.
    void choosingWithKeyboardAndMouse() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        Stage stage(fixture.store.get(), giulia(), true);
        auto* state = stage.state();
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        auto* season = test::find<QComboBox>(stage.view, u"federation-season"_s);
        auto* discipline = test::find<QComboBox>(stage.view, u"federation-discipline"_s);
        auto* mode = test::find<QComboBox>(stage.view, u"federation-mode"_s);

        test::choose(season, u"2026"_s);
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        QCOMPARE(stage.rows().size(), 14);
        // chooseWithMouse reports whether the pick through the popup worked. Going back to 2027
        // restores the 18 FISI races.
        QVERIFY(test::chooseWithMouse(season, u"2027"_s));
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        QCOMPARE(stage.rows().size(), 18);
        QVERIFY(test::chooseWithMouse(discipline, u"Slalom"_s));
        QCOMPARE(state->discipline(), u"Slalom"_s);
        test::choose(discipline, u"All disciplines"_s);
        // The discipline filter is local, so All disciplines brings back all 18 rows without
        // waiting.
        QCOMPARE(stage.rows().size(), 18);
        // Choosing FIS by hand turns this young athlete into a FIS case with the points panel;
        // Automatic then returns to FISI through the category.
        QVERIFY(test::chooseWithMouse(mode, u"FIS"_s));
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        QVERIFY(stage.shows(u"fis-points-panel"_s));
        test::choose(mode, u"Automatic"_s);
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        QCOMPARE(state->source(), u"FISI"_s);

        // The points range of the trend, both ways.
        QVERIFY(test::chooseWithMouse(mode, u"FIS"_s));
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->points(); }));
        auto* range = test::find<QComboBox>(stage.view, u"fis-points-range"_s);
        // The range picker's item data, not its text, carries recent and all.
        test::choose(range, u"recent"_s);
        QCOMPARE(range->currentData().toString(), u"recent"_s);
        QVERIFY(test::chooseWithMouse(range, u"all"_s));
        QCOMPARE(range->currentData().toString(), u"all"_s);
    }

    // A discipline that the service spells in two Unicode forms is one option, which lists the
    // races of both; a later page in the other form keeps the one option chosen.
    void oneDisciplineWhateverItsUnicodeForm() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        // The same word spelled two ways: once with a precomposed accented character, once as o
        // followed by a combining acute accent.
        const QString composed = u"Slal\u00f3m"_s;
        const QString decomposed = u"Slalo\u0301m"_s;
        const auto race = [](const QString& id, const QString& date, const QString& discipline) {
            QJsonObject race = scriptedRace(id, date, u"1"_s);
            race["discipline"] = discipline;
            return race;
        };
        // mid(4) drops "GET " from the request line, leaving the target the service matches on.
        // nextCursor 1 leads the controller to ask for the held second page.
        fixture.service.on("GET", fisi(u"FISI-T"_s, 2027, 0, 0).mid(4).toUtf8(),
                           scriptedPage({race(u"r1"_s, u"2026-12-10"_s, composed),
                                         race(u"r2"_s, u"2026-12-09"_s, u"Giant Slalom"_s),
                                         race(u"r3"_s, u"2026-12-08"_s, decomposed)},
                                        {{"nextCursor", 1}}));
        // The second page adds one more race in the decomposed form; it waits in the gate until
        // released.
        test::HeldReply gate(scriptedPage({race(u"r4"_s, u"2026-12-07"_s, decomposed)}));
        fixture.service.onRequest("GET", fisi(u"FISI-T"_s, 2027, 1, 0).mid(4).toUtf8(),
                                  gate.handler());
        Stage stage(fixture.store.get(),
                    athleteProfile(u"u-t"_s, u"Allievi"_s, 2010, std::nullopt, u"FISI-T"_s), true);
        auto* state = stage.state();
        QVERIFY(test::waitUntil([&] { return gate.arrivals() == 1 && state->data(); }));
        auto* picker = test::find<QComboBox>(stage.view, u"federation-discipline"_s);
        const auto options = [&] {
            QStringList shown;
            for (int i = 0; i < picker->count(); ++i)
                shown.append(picker->itemText(i));
            return shown;
        };
        // Both forms count as one option, shown in the form met first, and choosing it lists r1
        // and r3.
        const QStringList offered{u"All disciplines"_s, u"Giant Slalom"_s, composed};
        QCOMPARE(options(), offered);
        QVERIFY(test::chooseWithMouse(picker, composed));
        QCOMPARE(stage.rows(), (QStringList{u"r1"_s, u"r3"_s}));

        // Once the held page arrives, its race joins the filtered rows, while the options and the
        // choice stay as they were.
        gate.release();
        QVERIFY(test::waitUntil([&] { return !state->loading(); }));
        QCOMPARE(stage.rows(), (QStringList{u"r1"_s, u"r3"_s, u"r4"_s}));
        QCOMPARE(options(), offered);
        QCOMPARE(picker->currentText(), composed);
    }

    // After a switch to German the rows and the history's progress line follow; a race's time
    // is the time of the race, not a clock time.
    void textsFollowALanguageSwitch() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        AppLanguage::selection().setCode(u"en"_s);
        Stage stage(fixture.store.get(), giulia(), true);
        auto* state = stage.state();
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        // federation-coverage holds the history's progress line; its English wording is checked
        // before the switch.
        auto* coverage = stage.view->findChild<Glass*>(u"federation-coverage"_s);
        QVERIFY(stage.texts(coverage).join(u'\n').contains(u"competitions checked"_s));
        const QString first = state->races().first().id;
        QVERIFY(stage.texts(stage.row(first)).join(u'\n').contains(u"Race points  "_s));

        // The language switch updates the texts already shown, without choosing anything again.
        AppLanguage::selection().setCode(u"de"_s);
        QVERIFY(stage.texts(coverage).join(u'\n').contains(u"Wettkämpfe geprüft"_s));
        QVERIFY(stage.texts(stage.row(first)).join(u'\n').contains(u"Rennpunkte  "_s));

        test::choose(test::find<QComboBox>(stage.view, u"federation-season"_s), u"2026"_s);
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        // In German the race time uses a decimal comma; switching back to English restores the
        // point.
        QVERIFY(stage.texts(stage.row(u"129842"_s)).contains(u"Zeit  1:35,20"_s));
        AppLanguage::selection().setCode(u"en"_s);
        QVERIFY(stage.texts(stage.row(u"129842"_s)).contains(u"Time  1:35.20"_s));
    }

    // A later page changes the race whose link has the keyboard's focus: a new placing keeps the
    // card and the focus where they are; a race that loses its link, or leaves the history,
    // hands the focus to the nearest race with a link.
    void focusSurvivesALaterPage_data() {
        // Each row holds the body of the held second page, the race expected to hold the focus
        // after it arrives, and whether the same link widget still holds it.
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<QString>("focusedAfter");
        QTest::addColumn<bool>("sameControl");
        // Keeps only the body of the scripted reply, because the gate below wraps it in a reply
        // again.
        const auto page = [](const QJsonArray& races, const QJsonObject& members = {}) {
            return scriptedPage(races, members).body;
        };
        // A newer race r0 is added and r2's placing changes from 5 to 2. r2 keeps its card and
        // link, so the focus stays on the same widget.
        QTest::newRow("a new placing") << page({scriptedRace(u"r0"_s, u"2026-12-11"_s, u"4"_s),
                                                scriptedRace(u"r2"_s, u"2026-12-09"_s, u"2"_s)})
                                       << u"r2"_s << true;
        // r2 now points to example.org, so its official link goes away and the focus moves to r3,
        // the next race with a link.
        QTest::newRow("its link goes")
            << page({scriptedRace(u"r2"_s, u"2026-12-09"_s, u"2"_s, u"https://example.org/r2"_s)})
            << u"r3"_s << false;
        // With cumulative set, a page without r2 drops it from the history, and r3 takes the
        // focus.
        QTest::newRow("its race goes") << page({scriptedRace(u"r1"_s, u"2026-12-10"_s, u"1"_s),
                                                scriptedRace(u"r3"_s, u"2026-12-08"_s, u"3"_s)},
                                               {{"cumulative", true}})
                                       << u"r3"_s << false;
        // Only r1 is left, so the focus moves back up to it.
        QTest::newRow("every race after it goes")
            << page({scriptedRace(u"r1"_s, u"2026-12-10"_s, u"1"_s)}, {{"cumulative", true}})
            << u"r1"_s << false;
    }
    void focusSurvivesALaterPage() {
        QFETCH(QByteArray, later);
        QFETCH(QString, focusedAfter);
        QFETCH(bool, sameControl);
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        fixture.service.on("GET", fisi(u"FISI-T"_s, 2027, 0, 0).mid(4).toUtf8(),
                           scriptedPage({scriptedRace(u"r1"_s, u"2026-12-10"_s, u"1"_s),
                                         scriptedRace(u"r2"_s, u"2026-12-09"_s, u"5"_s),
                                         scriptedRace(u"r3"_s, u"2026-12-08"_s, u"3"_s)},
                                        {{"nextCursor", 1}}));
        test::HeldReply gate(test::Reply::json(later));
        fixture.service.onRequest("GET", fisi(u"FISI-T"_s, 2027, 1, 0).mid(4).toUtf8(),
                                  gate.handler());
        Stage stage(fixture.store.get(),
                    athleteProfile(u"u-t"_s, u"Allievi"_s, 2010, std::nullopt, u"FISI-T"_s), true);
        auto* state = stage.state();
        QVERIFY(test::waitUntil([&] { return gate.arrivals() == 1 && state->data(); }));
        QCOMPARE(state->races().size(), 3);

        // From the discipline filter, Tab by Tab to the second race's link.
        test::find<QWidget>(stage.view, u"federation-discipline"_s)->setFocus(Qt::TabFocusReason);
        QStringList visited;
        // Presses Tab at most six times, stopping once the focus is inside r2's card. Each press
        // lands on the next card, so r1 and then r2 are visited.
        for (int step = 0; step < 6 && focusedRace() != u"r2"_s; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(focusedRace());
        }
        QCOMPARE(visited, (QStringList{u"r1"_s, u"r2"_s}));
        QWidget* link = QApplication::focusWidget();
        QCOMPARE(link->objectName(), u"federation-official-result"_s);

        gate.release();
        QVERIFY(test::waitUntil([&] { return !state->loading(); }));
        QVERIFY(state->error().isEmpty());
        // After the page arrives, the expected card's official link holds the focus and is
        // visible.
        QCOMPARE(focusedRace(), focusedAfter);
        QCOMPARE(QApplication::focusWidget() == link, sameControl);
        QVERIFY(QApplication::focusWidget()->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), u"federation-official-result"_s);
        if (sameControl) {
            QCOMPARE(stage.row(u"r2"_s)->findChild<QLabel*>(u"federation-placing"_s)->text(),
                     u"2"_s);
            // The keyboard goes on from where it is, in the list's new order.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // In the new order r0, r1, r2, r3: Tab from r2 reaches r3, two Backtabs reach r1, and
            // one more reaches r0, the race the page added.
            QCOMPARE(focusedRace(), u"r3"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(focusedRace(), u"r1"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(focusedRace(), u"r0"_s);
        }
    }

    // The FIS points panel stands at the top of the results: though its lists come after the
    // races, Tab reaches its controls before the race links, and every Tab moves down the
    // screen (or right along a row).
    void tabOrderFollowsTheScreenWhenPartsComeLate() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        const QJsonArray lists{QJsonObject{{"label", "FIS list 2 2026/27"},
                                           {"url", "https://www.fis-ski.com/points/2"},
                                           {"points", QJsonObject{{"SL", 44.5}, {"GS", 51.2}}},
                                           {"validFrom", "2026-11-01"}},
                               QJsonObject{{"label", "FIS list 1 2026/27"},
                                           {"url", "https://www.fis-ski.com/points/1"},
                                           {"points", QJsonObject{{"SL", 46.1}, {"GS", 52.0}}},
                                           {"validFrom", "2026-10-01"}}};
        // The points answer is held until the race list has loaded, so the points panel is built
        // after the race cards and the tab order cannot rest on creation order.
        test::HeldReply gate(
            test::Reply::json(QJsonDocument(QJsonObject{{"lists", lists}}).toJson()));
        fixture.service.onRequest("GET", "/api/fis?athlete=6535871&points=true", gate.handler());
        Stage stage(fixture.store.get(), sofia(), true);
        auto* state = stage.state();
        QVERIFY(test::waitUntil(
            [&] { return gate.arrivals() == 1 && state->data() && !state->loading(); }));
        QVERIFY(!state->races().isEmpty());
        gate.release();
        QVERIFY(test::waitUntil([&] { return state->points().has_value(); }));
        QVERIFY(stage.shows(u"fis-points-panel"_s));

        auto* refresh = test::find<QWidget>(stage.view, u"federation-refresh"_s);
        refresh->setFocus(Qt::TabFocusReason);
        QList<QWidget*> stops{refresh};
        // Walks up to 80 Tab stops from the refresh button and stops when the focus wraps back to
        // it or leaves the view; stops keeps them in order.
        for (int step = 0; step < 80; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == refresh || !stage.view->isAncestorOf(now))
                break;
            stops.append(now);
        }
        auto* points = test::find<QWidget>(stage.view, u"fis-points-panel"_s);
        auto* rows = stage.view->raceList();
        // Returns the index of the first stop inside a part, or −1. The refresh button is index 0,
        // so the points must start after it and before the first race.
        const auto firstIn = [&](QWidget* part) {
            for (qsizetype i = 0; i < stops.size(); ++i) {
                if (part->isAncestorOf(stops[i]))
                    return i;
            }
            return qsizetype(-1);
        };
        const qsizetype firstPoint = firstIn(points);
        const qsizetype firstRace = firstIn(rows);
        QVERIFY2(firstPoint > 0 && firstRace > firstPoint,
                 qPrintable(u"%1 %2"_s.arg(firstPoint).arg(firstRace)));
        // Down the screen, or right along one row.
        for (qsizetype i = 1; i < stops.size(); ++i) {
            const QRect a(stops[i - 1]->mapTo(stage.view, QPoint(0, 0)), stops[i - 1]->size());
            const QRect b(stops[i]->mapTo(stage.view, QPoint(0, 0)), stops[i]->size());
            // Two stops share a row when their centres differ vertically by at most half the
            // taller height; heights 30 and 20 allow 15 pixels. In the same row the next stop must
            // start further right, otherwise its centre must lie lower.
            const bool sameRow =
                std::abs(a.center().y() - b.center().y()) <= std::max(a.height(), b.height()) / 2;
            const bool inOrder = sameRow ? b.left() > a.left() : b.center().y() > a.center().y();
            QVERIFY2(inOrder,
                     qPrintable(stops[i - 1]->objectName() + u" then "_s + stops[i]->objectName()));
        }
    }

    // Every race link names the race it opens, in the interface language.
    void raceLinksSayWhichRace() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        Stage stage(fixture.store.get(), giulia(), true);
        auto* state = stage.state();
        QVERIFY(test::waitUntil([&] { return settled(*state) && state->data(); }));
        // Collects the accessible names of the link buttons on built cards only, skipping cards
        // whose link is hidden.
        const auto names = [&] {
            QStringList found;
            for (auto* card : stage.view->raceList()->builtRows()) {
                auto* link = card->findChild<QAbstractButton*>(u"federation-official-result"_s);
                if (!link || link->isHidden())
                    continue;
                found.append(QAccessible::queryAccessibleInterface(link)->text(QAccessible::Name));
            }
            return found;
        };
        const QStringList english = names();
        QVERIFY(english.size() >= 3);
        // No two names are equal, so each link names its own race.
        QCOMPARE(QSet<QString>(english.cbegin(), english.cend()).size(), english.size());
        // A copy: races() hands back a list of its own, gone at the end of this line.
        const FederationRace first = state->races().first();
        // The name reads "Official result:" followed by venue, date and discipline, with the date
        // in English format. In German the date takes the German form and the discipline is
        // translated.
        QCOMPARE(english.first(),
                 u"Official result: "_s + first.venue + u", Dec 9, 2026, "_s + first.discipline);
        AppLanguage::selection().setCode(u"de"_s);
        const QStringList german = names();
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(german.first(),
                 u"Offizielles Ergebnis: "_s + first.venue + u", 9. Dez. 2026, Riesenslalom"_s);
        // The link still shows its short label.
        auto* link = stage.view->raceList()->builtRows().first()->findChild<QAbstractButton*>(
            u"federation-official-result"_s);
        // The accessible name is longer than the visible text, which stays the short label with an
        // arrow.
        QCOMPARE(link->text(), u"Official result ↗"_s);
    }

    void findingNothingStillReloads() {
        test::StoreFixture fixture;
        fixture.signIn(pietro);
        Stage stage(fixture.store.get(), *fixture.store->workspace()->profile, true);
        auto* state = stage.state();
        // Choosing FIS by hand puts the find button on screen for an athlete who has no FIS record
        // in the fixture.
        stage.state()->setFederationMode(u"FIS"_s);
        test::click(stage.view, u"federation-find-fis"_s);
        QVERIFY(test::waitUntil([&] { return state->retry() == 1 && !fixture.store->busy(); }));
        // The one post found no match. The message says so, the link panel stays, and retry()
        // reaching 1 showed that the results reloaded.
        QCOMPARE(fixture.store->message(), u"No FIS record matches this profile."_s);
        QVERIFY(stage.shows(u"federation-link-panel"_s));
        QCOMPARE(posted(fixture), QList<QJsonObject>({QJsonObject{{"action", "resolveFis"}}}));

        // The profile itself is kept on the service's website.
        QList<QUrl> opened;
        const auto previous = setWebPageOpener([&](const QUrl& url) { opened.append(url); });
        // Manage profile opens the service's own /profile page, resolved against its origin,
        // through the web page opener.
        test::click(stage.view, u"federation-manage-profile"_s);
        setWebPageOpener(previous);
        QCOMPARE(opened, QList<QUrl>{fixture.service.origin().resolved(QUrl(u"/profile"_s))});
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(FederationViewTest)
#include "tst_federationview.moc"
