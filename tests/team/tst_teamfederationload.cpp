#include "HeldReply.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "athlete/WorkspaceSectionSwitcher.h"
#include "client/Formats.h"
#include "federation/model/FederationRules.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/TeamManagementDashboard.h"
#include "team/controller/TeamDashboardController.h"
#include "team/controller/TeamFederationLoader.h"
#include "team/model/TeamFederation.h"
#include "team/model/TeamRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

const QDateTime loadNow(QDate(2026, 12, 14), QTime(9, 0));
const test::DemoAccount teamCoach{u"stefano.zardini@tarvisio.test"_s, u"snowline-team-coach"_s,
                                  u"u-tcoach1"_s};

QStringList federationTargets(const test::StoreFixture& fixture) {
    QStringList targets;
    for (const auto& request : fixture.service.requests()) {
        if (request.path == "/api/fis" || request.path == "/api/fisi")
            targets.append(QString::fromUtf8(request.target));
    }
    return targets;
}

// The demo team signs in with its recordings in a few large pages: the loads are what is tested.
constexpr int loadPageSize = 1000;

bool waitIdle(const TeamDashboardController& controller) {
    return test::waitUntil([&] { return !controller.raceBusy(); }, 60000);
}

// The team cut down to what a test proves: its staff and the athletes named (for the loads: FIS
// with points, FIS without an id, FISI with a history, FISI without a code, in five classes).
Workspace smallTeam(Workspace workspace, const QStringList& athletes) {
    workspace.members.removeIf([&](const Profile& member) {
        return member.requested_role == Role::athlete && !athletes.contains(member.user_id);
    });
    return workspace;
}

const QStringList loadAthletes{u"u-t05"_s, u"u-t09"_s, u"u-t16"_s, u"u-t23"_s, u"u-t24"_s,
                               u"u-t30"_s, u"u-t31"_s, u"u-t32"_s, u"u-t37"_s};

// The team athletes of the season whose age class has a federation.
QStringList federationAthletes(const Workspace& workspace, int year) {
    QStringList ids;
    for (const auto& athlete : teamAthletes(workspace, year, allClasses, allCategories, {})) {
        if (teamFederation(athlete, year))
            ids.append(athlete.user_id);
    }
    return ids;
}

QString memberName(const TeamDashboardController& controller, const QString& id) {
    for (const auto& member : controller.workspace().members) {
        if (member.user_id == id)
            return member.name;
    }
    return QString();
}

// The standings rows and the note lines the dashboard shows, by athlete name.
QHash<QString, QWidget*> shownStandings(QWidget* root) {
    QHash<QString, QWidget*> rows;
    for (auto* row : root->findChildren<QWidget*>(u"standings-athlete"_s)) {
        if (row->isVisibleTo(root))
            rows.insert(row->findChild<QAbstractButton*>(u"standings-name"_s)->text(), row);
    }
    return rows;
}
QHash<QString, QWidget*> shownNotes(QWidget* root) {
    QHash<QString, QWidget*> lines;
    for (auto* line : root->findChildren<QLabel*>(u"points-load-error"_s)) {
        if (line->isVisibleTo(root))
            lines.insert(line->text().section(u':', 0, 0), line);
    }
    return lines;
}

// What the table holds, readable in a failure: per athlete the races' ids, the number of points
// lists and the note.
QMap<QString, QString> tableDigest(const TeamRaceTable& table) {
    QMap<QString, QString> digest;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        QStringList races;
        for (const auto& race : it->races)
            races.append(race.id);
        digest.insert(it.key(), races.join(u',') + u" lists:"_s +
                                    QString::number(it->lists.size()) + u" note:"_s + it->error);
    }
    return digest;
}

// The federation requests that ask for someone else than the athletes with `ids`.
QStringList requestsBeyond(const test::StoreFixture& fixture, const QStringList& ids) {
    QStringList others;
    for (const auto& target : federationTargets(fixture)) {
        const bool theirs = std::any_of(ids.cbegin(), ids.cend(), [&](const QString& id) {
            return target.contains(u"athlete="_s + id + u'&');
        });
        if (!theirs)
            others.append(target);
    }
    return others;
}

// What each shown standings row says (races counted, mean placing), by athlete name.
QMap<QString, QString> shownFigures(QWidget* root) {
    QMap<QString, QString> figures;
    const QHash<QString, QWidget*> rows = shownStandings(root);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        figures.insert(it.key(), it.value()->findChild<QLabel*>(u"standings-count"_s)->text() +
                                     u" / "_s +
                                     it.value()->findChild<QLabel*>(u"standings-mean"_s)->text());
    }
    return figures;
}

Profile* memberOf(Workspace& workspace, const QString& id) {
    for (auto& member : workspace.members) {
        if (member.user_id == id)
            return &member;
    }
    return nullptr;
}

} // namespace

class TeamFederationLoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        Clock::setNowOverride([] { return loadNow; });
        AppLanguage::selection().setCode(u"en"_s);
    }
    void cleanup() { Clock::setNowOverride({}); }

    // Which filters and tabs load: only a chosen age class or the race standings, and then every
    // athlete of the team; the category filter and the search keep what was loaded.
    void whatLoadsAndWhatSendsNothing() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        const Workspace workspace = smallTeam(*fixture.store->workspace(), loadAthletes);
        TeamDashboardController controller(fixture.store.get(), workspace);
        QCOMPARE(controller.year(), 2026);
        controller.start();
        QVERIFY(waitIdle(controller));
        QVERIFY(controller.raceData().isEmpty());
        QCOMPARE(federationTargets(fixture), QStringList());

        // Every athlete of the team with a federation, whatever class is chosen.
        const QStringList expected = federationAthletes(workspace, 2026);
        QCOMPARE(expected.size(), loadAthletes.size());
        struct Step {
            QString age;
            QString tab;
        };
        for (const Step& step :
             {Step{allClasses, u"Race standings"_s}, Step{u"Giovani"_s, u"Race standings"_s},
              Step{u"Giovani"_s, u"Overview"_s}}) {
            fixture.service.clearRequests();
            controller.setAge(step.age);
            controller.setTab(step.tab);
            QVERIFY(waitIdle(controller));
            QStringList loaded = controller.raceData().keys();
            loaded.sort();
            QStringList wanted = expected;
            wanted.sort();
            QCOMPARE(loaded, wanted);
            QVERIFY(!federationTargets(fixture).isEmpty());
        }
        // Never more than four requests at a time (fewer when answers come back quickly).
        QVERIFY(controller.loader()->peakRequests() >= 1);
        QVERIFY(controller.loader()->peakRequests() <= TeamFederationLoader::workers);

        // A FIS athlete with points, a FISI athlete with a history, one without a FIS id.
        const auto& fis = controller.raceData().value(u"u-t30"_s);
        QVERIFY(!fis.lists.isEmpty());
        QVERIFY(fis.error.isEmpty());
        const auto& fisi = controller.raceData().value(u"u-t23"_s);
        QVERIFY(!fisi.races.isEmpty());
        QVERIFY2(fisi.error.startsWith(u"FISI · "_s), qPrintable(fisi.error));
        QCOMPARE(controller.raceData().value(u"u-t31"_s).error, noLinkedFederationProfile);

        // The category and the search start no load (a load marks itself busy at once).
        const TeamRaceTable before = controller.raceData();
        controller.setCategory(u"Women"_s);
        controller.setQuery(u"Giu"_s);
        QVERIFY(!controller.raceBusy());
        QCOMPARE(controller.raceData().size(), before.size());

        // Back to every class on the overview: emptied, nothing sent.
        fixture.service.clearRequests();
        controller.setAge(allClasses);
        QVERIFY(waitIdle(controller));
        QVERIFY(controller.raceData().isEmpty());
        QCOMPARE(federationTargets(fixture), QStringList());
    }

    // Ids full of reserved characters go percent-encoded in the request paths (as stored to the
    // history loader, which encodes its own path); an id without a form that can be sent and an
    // empty id send nothing and read "No linked federation profile.".
    void requestPathsOfOddIds() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        Workspace workspace = smallTeam(*fixture.store->workspace(),
                                        {u"u-t23"_s, u"u-t30"_s, u"u-t32"_s, u"u-t33"_s});
        memberOf(workspace, u"u-t30"_s)->fis_id = u"a b/c?d&e=#%+ü"_s;
        memberOf(workspace, u"u-t23"_s)->fisi_code = u"x/y z&1"_s;
        memberOf(workspace, u"u-t32"_s)->fis_id = QString(QChar(0xD800)) + u"7"_s;
        memberOf(workspace, u"u-t33"_s)->fis_id = QString();
        TeamDashboardController controller(fixture.store.get(), workspace);
        controller.start(); // opens on "Overview"
        controller.setTab(u"Race standings"_s);
        QVERIFY(waitIdle(controller));

        const QStringList targets = federationTargets(fixture);
        QVERIFY(targets.contains(
            u"/api/fis?athlete=a%20b%2Fc%3Fd%26e%3D%23%25%2B%C3%BC&points=true"_s));
        QVERIFY(targets.contains(
            u"/api/fis?athlete=a%20b%2Fc%3Fd%26e%3D%23%25%2B%C3%BC&season=2027"_s));
        QVERIFY(targets.contains(
            u"/api/fisi?athlete=x%2Fy%20z%261&season=2027&history=1&cursor=0&raceCursor=0"_s));
        for (const auto& target : targets)
            QVERIFY2(!target.contains(u"athlete=&"_s) && !target.endsWith(u"athlete="_s),
                     qPrintable(target));
        // The stand-in knows none of the odd ids: the history's failure is the entry's error.
        QCOMPARE(controller.raceData().value(u"u-t30"_s).error,
                 u"No federation record for this athlete."_s);
        QCOMPARE(controller.raceData().value(u"u-t32"_s).error, noLinkedFederationProfile);
        QCOMPARE(controller.raceData().value(u"u-t33"_s).error, noLinkedFederationProfile);
        QVERIFY(controller.raceData().value(u"u-t32"_s).races.isEmpty());
    }

    // "Find FIS record" that fails still reloads (the reload count is in the key), and a newly
    // linked id is loaded at once, alone.
    void findRecordThenReload() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        TeamDashboardController controller(fixture.store.get(),
                                           smallTeam(*fixture.store->workspace(), loadAthletes));
        controller.start();
        controller.setAge(u"Giovani"_s);
        QVERIFY(waitIdle(controller));
        QCOMPARE(controller.raceData().value(u"u-t31"_s).error, noLinkedFederationProfile);

        const auto outcome = QCoro::waitFor(test::sendChange(
            fixture.store.get(), {{"action", "resolveFis"}, {"athleteId", "u-t31"}}));
        Q_UNUSED(outcome);
        QVERIFY(!fixture.store->message().isEmpty());
        fixture.service.clearRequests();
        controller.reload();
        QVERIFY(controller.raceBusy());
        QVERIFY(waitIdle(controller));
        QVERIFY(federationTargets(fixture).size() > 7);
        QCOMPARE(controller.raceData().value(u"u-t31"_s).error, noLinkedFederationProfile);

        // The service found the record: the next snapshot carries the id and loads it.
        Workspace linked = smallTeam(*fixture.store->workspace(), loadAthletes);
        memberOf(linked, u"u-t31"_s)->fis_id = u"6510263"_s;
        fixture.service.clearRequests();
        controller.setWorkspace(linked);
        QVERIFY(waitIdle(controller));
        QVERIFY(federationTargets(fixture).contains(u"/api/fis?athlete=6510263&points=true"_s));
        QCOMPARE(requestsBeyond(fixture, {u"6510263"_s}), QStringList());
        QVERIFY(!controller.raceData().value(u"u-t31"_s).lists.isEmpty());
        QVERIFY(controller.raceData().value(u"u-t31"_s).error.isEmpty());
    }

    // A season chosen while a load runs: the new table holds only the new season's races and no
    // cancellation shows as an athlete's error, also once the old load's held answer comes.
    void seasonChangeWhileLoading() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        // The first history page of the old season waits in the stand-in until it is let go.
        const auto demo = fixture.demo.handler();
        test::HeldReply held(demo, 1);
        fixture.service.onRequest(
            "GET", "/api/fisi", [demo, holding = held.handler()](const test::RecordedRequest& r) {
                return r.target.contains("season=2027") ? holding(r) : demo(r);
            });
        TeamDashboardController controller(fixture.store.get(),
                                           smallTeam(*fixture.store->workspace(), loadAthletes));
        controller.start(); // opens on "Overview"
        controller.setTab(u"Race standings"_s);
        QVERIFY(test::waitUntil([&] { return held.arrivals() > 0; }, 60000));
        QVERIFY(controller.raceBusy());
        controller.setYear(2025);
        // Only what the new load writes before its first request: no races yet.
        for (const auto& entry : controller.raceData())
            QVERIFY(entry.races.isEmpty());
        QVERIFY(waitIdle(controller));
        const TeamRaceTable loaded = controller.raceData();
        held.release();
        QVERIFY(test::waitUntil([&] { return held.served() == held.arrivals(); }, 60000));
        // One more answer through the same client: whatever came back for the old load has been
        // handled by then.
        test::await(fixture.store->api().request<FederationPoints>(
            u"/api/fis?athlete=6509330&points=true"_s));
        QCOMPARE(controller.raceData().size(), loaded.size());
        QVERIFY(!controller.raceData().isEmpty());
        int races = 0;
        for (auto it = controller.raceData().cbegin(); it != controller.raceData().cend(); ++it) {
            QCOMPARE(it->races.size(), loaded.value(it.key()).races.size());
            for (const auto& race : it->races) {
                QVERIFY2(season(race.date) == 2025, qPrintable(it.key() + u' ' + race.date));
                ++races;
            }
            QVERIFY2(!it->error.contains(u"cancel"_s, Qt::CaseInsensitive), qPrintable(it->error));
        }
        QVERIFY(races > 0);
    }

    // A failed points request stays the athlete's error after the race history arrived, on the
    // points board as in the data: "No published points" alone would hide it.
    void failedPointsStayVisible() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        fixture.service.on(
            "GET", "/api/fis?athlete=6509330&points=true",
            test::Reply::json(QJsonValue(QJsonObject{{"message", "Points are being published."}}),
                              503));
        QWidget window;
        window.resize(1180, 900);
        auto* board = new TeamManagementDashboard(
            fixture.store.get(), smallTeam(*fixture.store->workspace(), {u"u-t30"_s, u"u-t32"_s}),
            u"Overview"_s, 0, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        board->tabs()->button(u"Race standings"_s)->click();
        auto* state = board->controller();
        QVERIFY(waitIdle(*state));
        const TeamRaceData failed = state->raceData().value(u"u-t30"_s);
        QVERIFY(!failed.races.isEmpty()); // the history came all the same
        QVERIFY2(failed.error.startsWith(u"Points are being published."_s),
                 qPrintable(failed.error));
        QVERIFY(state->raceData().value(u"u-t32"_s).lists.size() > 0);

        QStringList shown;
        for (auto* line : board->findChildren<QLabel*>(u"points-load-error"_s)) {
            if (line->isVisibleTo(board))
                shown.append(line->text());
        }
        QCOMPARE(shown, QStringList{memberName(*state, u"u-t30"_s) + u": "_s + failed.error});
    }

    // The board keeps what stays. A refresh with the same answers keeps every standings row,
    // note line and "Find FIS record" button (the same widgets) and the keyboard on its athlete's
    // row; a newer workspace without an athlete takes that athlete's row, note line and button
    // away and keeps the rest, the keyboard too.
    void refreshAndTeamChangeKeepTheRows() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        const Workspace team = smallTeam(*fixture.store->workspace(), loadAthletes);
        QWidget window;
        window.resize(1180, 900);
        auto* board =
            new TeamManagementDashboard(fixture.store.get(), team, u"Overview"_s, 0, &window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        board->tabs()->button(u"Race standings"_s)->click();
        auto* state = board->controller();
        QVERIFY(waitIdle(*state));
        test::flushEvents();

        const QHash<QString, QWidget*> rows = shownStandings(board);
        const QHash<QString, QWidget*> notes = shownNotes(board);
        const QString gone = memberName(*state, u"u-t31"_s); // first by name, a note, a button
        const QString kept = memberName(*state, u"u-t16"_s); // last by name
        QCOMPARE(rows.size(), loadAthletes.size());
        QVERIFY(notes.contains(gone));
        auto* find = board->findChild<QAbstractButton*>(u"find-fis-record"_s);
        QVERIFY(find && find->isVisibleTo(board) && find->text().endsWith(gone));
        QStringList names = rows.keys();
        std::sort(names.begin(), names.end());
        QCOMPARE(names.first(), gone);
        QCOMPARE(names.last(), kept);
        auto* name = rows.value(kept)->findChild<QAbstractButton*>(u"standings-name"_s);
        name->setFocus(Qt::TabFocusReason);

        // Pressed by a click of its own, so that the keyboard stays on the row.
        QAbstractButton* refresh = nullptr;
        for (auto* button : board->findChildren<QAbstractButton*>(u"race-refresh"_s)) {
            if (button->isVisibleTo(board))
                refresh = button;
        }
        QVERIFY(refresh);
        refresh->click();
        QVERIFY(state->raceBusy());
        QVERIFY(waitIdle(*state));
        test::flushEvents();
        QCOMPARE(shownStandings(board), rows);
        QCOMPARE(shownNotes(board), notes);
        QCOMPARE(board->findChild<QAbstractButton*>(u"find-fis-record"_s), find);
        QCOMPARE(QApplication::focusWidget(), name);

        const QPointer<QWidget> goneNote = notes.value(gone);
        const QPointer<QAbstractButton> goneFind = find;
        QStringList without = loadAthletes;
        without.removeOne(u"u-t31"_s);
        board->setWorkspace(smallTeam(*fixture.store->workspace(), without));
        QVERIFY(waitIdle(*state));
        test::flushEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QHash<QString, QWidget*> rowsLeft = rows;
        rowsLeft.remove(gone);
        QHash<QString, QWidget*> notesLeft = notes;
        notesLeft.remove(gone);
        QCOMPARE(shownStandings(board), rowsLeft);
        QCOMPARE(shownNotes(board), notesLeft);
        QVERIFY(!goneNote);
        QVERIFY(!goneFind);
        QCOMPARE(QApplication::focusWidget(), name);

        // An athlete with placings leaves and joins again: the board shows what the whole team's
        // load showed, having asked only for them.
        const QMap<QString, QString> figures = shownFigures(board);
        const auto placed = std::find_if(without.cbegin(), without.cend(), [&](const QString& id) {
            return !figures.value(memberName(*state, id), u"—"_s).endsWith(u"—"_s);
        });
        QVERIFY(placed != without.cend());
        const QString racer = memberName(*state, *placed);
        Workspace shown = *fixture.store->workspace();
        const Profile* athlete = memberOf(shown, *placed);
        const QString federationId =
            (teamFederation(*athlete, 2026) == fisCode ? athlete->fis_id : athlete->fisi_code)
                .value_or(QString());
        QStringList shorter = without;
        shorter.removeOne(*placed);
        fixture.service.clearRequests();
        board->setWorkspace(smallTeam(*fixture.store->workspace(), shorter));
        QVERIFY(waitIdle(*state));
        QVERIFY(!shownFigures(board).contains(racer));
        board->setWorkspace(smallTeam(*fixture.store->workspace(), without));
        QVERIFY(waitIdle(*state));
        test::flushEvents();
        QCOMPARE(shownFigures(board), figures);
        QVERIFY(!federationTargets(fixture).isEmpty());
        QCOMPARE(requestsBeyond(fixture, {federationId}), QStringList());
    }

    // A team change fetches what it changed: an athlete who leaves costs no request and only
    // their entry goes; one who joins costs only their own requests, and the table is then the
    // one a load of the whole team gave. A table of an earlier sign-in is not kept.
    void teamChangeFetchesWhatChanged() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        TeamDashboardController controller(fixture.store.get(),
                                           smallTeam(*fixture.store->workspace(), loadAthletes));
        controller.start();
        controller.setTab(u"Race standings"_s);
        QVERIFY(waitIdle(controller));
        const QMap<QString, QString> loaded = tableDigest(controller.raceData());
        QCOMPARE(loaded.size(), loadAthletes.size());
        const auto loadedOf = [&](const QStringList& team) {
            QMap<QString, QString> part;
            for (const auto& id : team)
                part.insert(id, loaded.value(id));
            return part;
        };

        struct Step {
            const char* what;
            QStringList team;
            // The federation ids that may be asked for: the newcomer's.
            QStringList asked;
        };
        QStringList withoutFis = loadAthletes;
        withoutFis.removeOne(u"u-t30"_s);
        QStringList withoutBoth = withoutFis;
        withoutBoth.removeOne(u"u-t23"_s);
        const QList<Step> steps{
            {"a FIS athlete leaves", withoutFis, {}},
            {"a FISI athlete leaves", withoutBoth, {}},
            {"the FIS athlete comes back", withoutBoth + QStringList{u"u-t30"_s}, {u"6509330"_s}},
            {"the FISI athlete comes back", loadAthletes, {u"FVG41851"_s}},
        };
        for (const Step& step : steps) {
            fixture.service.clearRequests();
            controller.setWorkspace(smallTeam(*fixture.store->workspace(), step.team));
            QVERIFY(waitIdle(controller));
            QVERIFY2(
                requestsBeyond(fixture, step.asked).isEmpty(),
                qPrintable(step.what + u": "_s + requestsBeyond(fixture, step.asked).join(u' ')));
            QCOMPARE(federationTargets(fixture).isEmpty(), step.asked.isEmpty());
            QVERIFY2(tableDigest(controller.raceData()) == loadedOf(step.team), step.what);
        }

        // Signed in again: the table was the earlier sign-in's, so a team change loads the team.
        fixture.signIn(teamCoach);
        fixture.service.clearRequests();
        controller.setWorkspace(smallTeam(*fixture.store->workspace(), withoutFis));
        QVERIFY(waitIdle(controller));
        QVERIFY(!requestsBeyond(fixture, {}).filter(u"athlete=FVG41851&"_s).isEmpty());
        QVERIFY(tableDigest(controller.raceData()) == loadedOf(withoutFis));
    }

    // A newer workspace while a newcomer's fetch is under way. Another newcomer joins the load
    // under way, which stays busy until both are in; a newcomer who leaves again before the
    // answer came has no entry, also once the held answer is let go.
    void teamChangeWhileFetching() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        const auto demo = fixture.demo.handler();
        // u-t23's history requests pass, then wait at the first gate, then at the second.
        test::HeldReply first(demo);
        test::HeldReply second(demo);
        std::atomic<int> gate{0};
        fixture.service.onRequest("GET", "/api/fisi", [&](const test::RecordedRequest& request) {
            if (gate == 0 || !request.target.contains("athlete=FVG41851&"))
                return demo(request);
            return (gate == 1 ? first : second).handler()(request);
        });
        TeamDashboardController controller(fixture.store.get(),
                                           smallTeam(*fixture.store->workspace(), loadAthletes));
        controller.start();
        controller.setTab(u"Race standings"_s);
        QVERIFY(waitIdle(controller));
        const QMap<QString, QString> loaded = tableDigest(controller.raceData());
        const auto without = [&](const QStringList& gone) {
            QStringList team = loadAthletes;
            for (const auto& id : gone)
                team.removeOne(id);
            return smallTeam(*fixture.store->workspace(), team);
        };
        controller.setWorkspace(without({u"u-t23"_s, u"u-t30"_s}));
        QCOMPARE(controller.raceData().size(), loaded.size() - 2);

        // u-t23's history is held; u-t30 joins meanwhile and is fetched beside it.
        gate = 1;
        fixture.service.clearRequests();
        controller.setWorkspace(without({u"u-t30"_s}));
        QVERIFY(first.arrived());
        controller.setWorkspace(without({}));
        QVERIFY(test::waitUntil([&] {
            return tableDigest(controller.raceData()).value(u"u-t30"_s) == loaded.value(u"u-t30"_s);
        }));
        QVERIFY(controller.raceBusy());
        QVERIFY(controller.raceData().value(u"u-t23"_s).races.isEmpty());
        first.release();
        QVERIFY(waitIdle(controller));
        QVERIFY(tableDigest(controller.raceData()) == loaded);
        QCOMPARE(requestsBeyond(fixture, {u"FVG41851"_s, u"6509330"_s}), QStringList());

        // u-t23 leaves and joins again, then leaves while held: nothing of that fetch lands.
        gate = 2;
        controller.setWorkspace(without({u"u-t23"_s}));
        controller.setWorkspace(without({}));
        QVERIFY(second.arrived());
        controller.setWorkspace(without({u"u-t23"_s}));
        QVERIFY(!controller.raceData().contains(u"u-t23"_s));
        second.release();
        QVERIFY(waitIdle(controller));
        // One more answer through the same client: whatever came back for the held request has
        // been handled by then.
        test::await(fixture.store->api().request<FederationPoints>(
            u"/api/fis?athlete=6509330&points=true"_s));
        QMap<QString, QString> rest = loaded;
        rest.remove(u"u-t23"_s);
        QVERIFY(tableDigest(controller.raceData()) == rest);
        QVERIFY(!controller.raceBusy());
    }

    // A 401 goes to the store (which signs out) and ends the worker: its later athletes are never
    // asked for.
    void rejectedSessionEndsTheWorker() {
        test::StoreFixture fixture(loadPageSize);
        fixture.signIn(teamCoach);
        const Workspace workspace = *fixture.store->workspace();
        const auto athletes = teamAthletes(workspace, 2026, allClasses, allCategories, {});
        qsizetype first = -1;
        for (qsizetype i = 0; i < athletes.size() && first < 0; ++i) {
            if (teamFederation(athletes[i], 2026) == u"FIS"_s && athletes[i].fis_id)
                first = i;
        }
        QVERIFY(first >= 0);
        fixture.service.on(
            "GET", "/api/fis?athlete=" + athletes[first].fis_id->toUtf8() + "&points=true",
            test::Reply::json(QJsonValue(QJsonObject{{"message", "Signed out."}}), 401));
        TeamDashboardController controller(fixture.store.get(), workspace);
        controller.start(); // opens on "Overview"
        controller.setTab(u"Race standings"_s);
        QVERIFY(waitIdle(controller));
        QVERIFY(!fixture.store->authenticated());
        const QStringList targets = federationTargets(fixture);
        for (qsizetype i = first + TeamFederationLoader::workers; i < athletes.size();
             i += TeamFederationLoader::workers) {
            for (const auto& id : {athletes[i].fis_id, athletes[i].fisi_code}) {
                if (!id || id->isEmpty())
                    continue;
                for (const auto& target : targets)
                    QVERIFY2(!target.contains(u"athlete="_s + *id + u'&'), qPrintable(target));
            }
        }
        QVERIFY(!controller.raceData().contains(athletes[first].user_id));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(TeamFederationLoadTest)
#include "tst_teamfederationload.moc"
