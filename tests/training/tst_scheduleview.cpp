#include "HeldReply.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/FocusRing.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "training/PlanEditor.h"
#include "training/ScheduleView.h"
#include "training/TeamSessionDetails.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <QtTest>

#include <ctime>

#include <algorithm>
#include <atomic>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

struct Stage {
    QWidget window;
    ScheduleView* view;

    Stage(AppStore* store) {
        view = new ScheduleView(store, *store->workspace(), &window);
        QObject::connect(store, &AppStore::workspaceChanged, view, [store, this] {
            if (store->workspace())
                view->setWorkspace(*store->workspace());
        });
        window.resize(1000, 1400);
        view->resize(1000, 1400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QAbstractButton* button(const QString& name) const {
        return view->findChild<QAbstractButton*>(name);
    }
    QString text(const QString& name) const { return view->findChild<QLabel*>(name)->text(); }
    // The plans listed, in their order on screen.
    QStringList plans() const {
        auto entries = view->findChildren<QWidget*>(QRegularExpression(u"^plan-plan-"_s));
        std::stable_sort(entries.begin(), entries.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(view, QPoint()).y() < b->mapTo(view, QPoint()).y();
        });
        QStringList ids;
        for (auto* entry : std::as_const(entries))
            ids.append(entry->objectName().mid(5));
        return ids;
    }
};

// What assistive technologies call a control.
QString spokenName(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

// The athletes the plan editor in `sheet` offers, by user id.
QStringList offeredAthletes(const Sheet* sheet) {
    QStringList ids;
    for (auto* toggle :
         sheet->findChildren<QAbstractButton*>(QRegularExpression(u"^plan-athlete-"_s)))
        ids.append(toggle->objectName().mid(13));
    ids.sort();
    return ids;
}

// On the website meanwhile: the team approves Luca's request, Elena becomes a coach and Andrea
// leaves the team. No planned session changes.
void changeTheTeamElsewhere(test::StoreFixture& fixture) {
    const auto answer = fixture.demo.changeElsewhere(
        u"u-valbruna"_s,
        {{"action", "reviewJoin"}, {"requestId", "jr-luca"}, {"decision", "accept"}});
    QCOMPARE(answer.status, 200);
    fixture.demo.editElsewhere([](test::DemoState& state) {
        QJsonObject elena = state.profiles.value(u"u-elena"_s);
        elena.insert("role", "coach");
        elena.insert("requested_role", "coach");
        state.profiles.insert(u"u-elena"_s, elena);
        state.memberships.remove(u"u-andrea"_s);
    });
}

// On the website meanwhile: `edit` changes the demo's planned sessions (the array as stored).
void editSessionsElsewhere(test::StoreFixture& fixture,
                           const std::function<void(QJsonArray&)>& edit) {
    fixture.demo.editElsewhere([&edit](test::DemoState& state) { edit(state.sessions); });
}

// The stored session `id` as `change` leaves it.
void changeSession(QJsonArray& sessions, const QString& id,
                   const std::function<void(QJsonObject&)>& change) {
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        QJsonObject plan = sessions.at(i).toObject();
        if (plan.value("id").toString() == id) {
            change(plan);
            sessions.replace(i, plan);
        }
    }
}

// Tab from "Plan session" until the keyboard is on `name`.
bool tabTo(ScheduleView* view, const QString& name) {
    view->findChild<QAbstractButton*>(u"schedule-plan-session"_s)->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 40; ++step) {
        QWidget* at = QApplication::focusWidget();
        if (!at)
            return false;
        if (at->objectName() == name)
            return true;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return false;
}

QString focusedName() {
    QWidget* at = QApplication::focusWidget();
    return at ? at->objectName() : u"(nothing)"_s;
}

// Every widget of the screen, by its address: what a rebuild would replace. Compared with ==
// (QCOMPARE would print them, the deleted ones included).
QSet<QWidget*> everyWidget(QWidget* screen) {
    const auto all = screen->findChildren<QWidget*>();
    return QSet<QWidget*>(all.cbegin(), all.cend());
}

QList<QJsonObject> posted(test::StoreFixture& fixture) {
    QList<QJsonObject> bodies;
    for (const auto& request : fixture.service.requests("POST", "/api/workspace"))
        bodies.append(request.json());
    return bodies;
}

} // namespace

class ScheduleViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The computer at the team's clock: a session's time reads without its zone.
        qputenv("TZ", "Europe/Rome");
        tzset();
    }
    void init() {
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
    }
    void cleanup() { Clock::setNowOverride({}); }

    void athleteConfirmsAttendance() {
        test::StoreFixture fixture;
        fixture.signIn(test::athlete);
        Stage stage(fixture.store.get());
        QVERIFY(!stage.button(u"schedule-plan-session"_s)->isVisible());
        QCOMPARE(stage.text(u"schedule-card-title"_s), u"Your training sessions"_s);
        // Upcoming sessions only, grouped by age class: Allievi · Ragazzi before Allievi · Giovani
        // · Senior.
        QCOMPARE(stage.plans(), QStringList({u"plan-gs-1"_s, u"plan-sl-1"_s}));
        auto* row = stage.view->findChild<QWidget*>(u"plan-plan-gs-1"_s);
        QCOMPARE(row->findChild<QLabel*>(u"plan-row-name"_s)->text(), u"Giant slalom gates"_s);
        QCOMPARE(row->findChild<QLabel*>(u"plan-row-details"_s)->text(),
                 u"Dec 16, 2026 · 8:30 AM · Sella Nevea"_s);
        QCOMPARE(row->findChild<QLabel*>(u"plan-row-discipline"_s)->text(), u"Giant Slalom"_s);
        QVERIFY(!stage.button(u"plan-edit-plan-gs-1"_s)); // only for plans the user may manage
        QVERIFY(!stage.view->findChild<TeamSessionDetails*>()); // the details are for managers

        auto* attend = stage.button(u"plan-attend-plan-gs-1"_s);
        QCOMPARE(attend->text(), u"Confirm attendance"_s);
        // Every session has the button: its name says which session it confirms.
        QCOMPARE(spokenName(attend), u"Confirm attendance at Giant slalom gates"_s);
        QCOMPARE(spokenName(stage.button(u"plan-attend-plan-sl-1"_s)),
                 u"Confirm attendance at Slalom stubbies"_s);
        QVERIFY(attend->isEnabled());
        QTest::mouseClick(attend, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] {
            auto* confirmed = stage.button(u"plan-attend-plan-gs-1"_s);
            return confirmed && confirmed->text() == u"Confirmed"_s && !confirmed->isEnabled();
        }));
        QCOMPARE(spokenName(stage.button(u"plan-attend-plan-gs-1"_s)),
                 u"Attendance confirmed at Giant slalom gates"_s);
        QCOMPARE(posted(fixture),
                 QList<QJsonObject>({{{"action", "applySession"}, {"id", "plan-gs-1"}}}));
    }

    // A deletion confirmed while the store works on another change is not sent: the session
    // stays and says so under its buttons. Confirmed again once the store is free, it goes.
    // A newer list changes another session while a deletion waits for its confirmation: the
    // sheet and the session's row stay, and the deletion confirmed then goes once, through the
    // row that shows the session.
    void aDeletionConfirmedAfterANewerListGoesOnce() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        Stage stage(fixture.store.get());
        QTest::mouseClick(stage.button(u"plan-delete-plan-sl-1"_s), Qt::LeftButton);
        QPointer<Sheet> confirmation = Sheet::current(&stage.window);
        QVERIFY(confirmation);
        QPointer<QWidget> before = stage.view->findChild<QWidget*>(u"plan-plan-sl-1"_s);
        fixture.demo.editElsewhere([](test::DemoState& state) {
            for (qsizetype i = 0; i < state.sessions.size(); ++i) {
                QJsonObject plan = state.sessions.at(i).toObject();
                if (plan.value("id").toString() == u"plan-gs-1"_s) {
                    plan.insert("name", "Giant slalom gates, long");
                    state.sessions.replace(i, plan);
                }
            }
        });
        test::await(fixture.store->refresh());
        test::flushEvents();
        QCOMPARE(stage.view->findChild<QWidget*>(u"plan-plan-sl-1"_s), before.data());
        QVERIFY(confirmation);
        QCOMPARE(Sheet::current(&stage.window), confirmation.data());
        QTest::mouseClick(confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                          Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !stage.plans().contains(u"plan-sl-1"_s); }));
        QCOMPARE(posted(fixture).size(), 1);
        QCOMPARE(posted(fixture).first().value("action").toString(), u"deleteSession"_s);
    }

    void aDeletionConfirmedWhileTheStoreWorksSaysItWasNotSent() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Stage stage(fixture.store.get());
        std::atomic<int> writes = 0;
        test::HeldReply other(
            [&](const test::RecordedRequest& request) -> std::optional<test::Reply> {
                if (writes++ == 0)
                    return test::Reply::json(QJsonValue(QJsonObject{}));
                return fixture.demo.handle(request);
            },
            1);
        fixture.service.onRequest("POST", "/api/workspace", other.handler());
        const auto confirmDeletion = [&] {
            QTest::mouseClick(stage.button(u"plan-delete-plan-sl-1"_s), Qt::LeftButton);
            Sheet* confirmation = Sheet::current(&stage.window);
            QVERIFY(confirmation);
            QTest::mouseClick(confirmation->findChild<QAbstractButton*>(u"confirmation-accept"_s),
                              Qt::LeftButton);
        };
        QTest::mouseClick(stage.button(u"plan-delete-plan-sl-1"_s), Qt::LeftButton);
        auto* accept =
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s);
        auto change = test::sendChange(fixture.store.get(), {{"action", "noop"}});
        QVERIFY(other.arrived());
        QTest::mouseClick(accept, Qt::LeftButton);
        auto* notice = stage.view->findChild<QWidget*>(u"plan-plan-sl-1"_s)
                           ->findChild<Notice*>(u"plan-notice"_s);
        QVERIFY(notice->isVisibleTo(stage.view));
        QCOMPARE(notice->text(), u"The change was not sent. Please try again."_s);
        other.release();
        QCOMPARE(test::await(std::move(change)), MutationOutcome::published);
        QVERIFY(stage.plans().contains(u"plan-sl-1"_s));
        QCOMPARE(posted(fixture).size(), 1);

        confirmDeletion();
        QVERIFY(test::waitUntil([&] { return !stage.plans().contains(u"plan-sl-1"_s); }));
        QCOMPARE(posted(fixture).last().value("action").toString(), u"deleteSession"_s);
        QCOMPARE(posted(fixture).size(), 2);
    }

    // Every session has the two buttons: their names say which session they act on, in the
    // interface's language.
    void actionsNameTheirSession() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Stage stage(fixture.store.get());
        QCOMPARE(spokenName(stage.button(u"plan-edit-plan-gs-1"_s)),
                 u"Edit session Giant slalom gates"_s);
        QCOMPARE(spokenName(stage.button(u"plan-delete-plan-sl-1"_s)),
                 u"Delete session Slalom stubbies"_s);
        AppLanguage::selection().setCode(u"de"_s);
        QVERIFY(test::waitUntil([&] {
            auto* edit = stage.button(u"plan-edit-plan-sl-1"_s);
            return edit && spokenName(edit) == u"Einheit Slalom stubbies bearbeiten"_s;
        }));
        AppLanguage::selection().setCode(u"en"_s);
    }

    // A session's counts read as each language does: Italian and French put one assigned or
    // confirmed athlete in the singular (French none as well).
    void sessionCountsReadAsEachLanguageDoes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("counts"); // of none, one and two athletes
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"0 assigned · 0 confirmed"_s,
                                           u"1 assigned · 1 confirmed"_s,
                                           u"2 assigned · 2 confirmed"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"0 assegnati · 0 confermati"_s,
                                           u"1 assegnato · 1 confermato"_s,
                                           u"2 assegnati · 2 confermati"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"0 zugeteilt · 0 bestätigt"_s,
                                           u"1 zugeteilt · 1 bestätigt"_s,
                                           u"2 zugeteilt · 2 bestätigt"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"0 assigné · 0 confirmé"_s, u"1 assigné · 1 confirmé"_s,
                                           u"2 assignés · 2 confirmés"_s};
    }
    void sessionCountsReadAsEachLanguageDoes() {
        QFETCH(QString, language);
        QFETCH(QStringList, counts);
        AppLanguage::selection().setCode(language);
        QStringList shown;
        for (const qint64 count : {0, 1, 2}) {
            Plan plan;
            plan.assignedCount = count;
            plan.confirmedCount = count;
            TeamSessionDetails details(plan);
            shown.append(details.lines().value(1));
        }
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(shown, counts);
    }

    // A keyboard user on a session's control keeps it as a newer snapshot brings a session more;
    // the card's controls keep their place in the Tab order, before what follows the card,
    // however often it is built anew.
    void theKeyboardStaysOnASessionAsNewerPlansArrive() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* view = new ScheduleView(fixture.store.get(), *fixture.store->workspace());
        column->addWidget(view);
        auto* after = new QPushButton(u"After the schedule"_s);
        after->setObjectName(u"after-the-schedule"_s);
        column->addWidget(after);
        window.resize(1000, 1400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The stops Tab reaches from "Plan session" to the button after the card.
        auto* plan = view->findChild<QAbstractButton*>(u"schedule-plan-session"_s);
        const auto walk = [&](const QString& until) {
            QStringList names;
            plan->setFocus(Qt::TabFocusReason);
            QWidget* at = plan;
            for (int step = 0; step < 80 && at && at != after; ++step) {
                names.append(at->objectName());
                if (at->objectName() == until)
                    break;
                QTest::keyClick(at, Qt::Key_Tab);
                at = QApplication::focusWidget();
            }
            return names;
        };
        const QStringList before = walk({});
        QVERIFY2(before.contains(u"plan-edit-plan-sl-1"_s), qPrintable(before.join(u", "_s)));
        QCOMPARE(walk(u"plan-edit-plan-sl-1"_s).last(), u"plan-edit-plan-sl-1"_s);
        QPointer<QWidget> edit = QApplication::focusWidget();

        Workspace newer = *fixture.store->workspace();
        Plan extra = newer.upcoming().first();
        extra.id = u"plan-extra"_s;
        extra.name = u"Extra gates"_s;
        newer.sessions.prepend(extra);
        view->setWorkspace(newer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(view->findChild<QWidget*>(u"plan-plan-extra"_s));
        // The same control: the row of the session stayed.
        QCOMPARE(QApplication::focusWidget(), edit.data());
        QVERIFY(FocusRing::shows(edit));

        QStringList now = walk({});
        now.removeIf([](const QString& name) { return name.endsWith(u"plan-extra"_s); });
        QCOMPARE(now, before);
    }

    // A newer workspace keeps the row of every session it still holds, with its widgets and
    // the keyboard in it: a changed session shows the change in place, an identical workspace
    // changes nothing, a session added gets a row in its place in the list and the Tab order,
    // and a removed session's row goes, the keyboard on to the same control of the next one.
    void newerWorkspacesKeepTheRowsOfSessions() {
        test::StoreFixture fixture;
        fixture.signInReading(test::coach, u"en"_s);
        Stage stage(fixture.store.get());
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        QVERIFY(tabTo(stage.view, u"plan-edit-plan-sl-1"_s));
        QPointer<QWidget> edit = QApplication::focusWidget();
        const auto row = [&](const QString& id) {
            return stage.view->findChild<QWidget*>(u"plan-"_s + id);
        };
        const QHash<QString, QPointer<QWidget>> rows{{u"plan-gs-1"_s, row(u"plan-gs-1"_s)},
                                                     {u"plan-sl-1"_s, row(u"plan-sl-1"_s)},
                                                     {u"plan-sg-1"_s, row(u"plan-sg-1"_s)}};

        // The same workspace again builds and sets nothing.
        const QSet<QWidget*> before = everyWidget(stage.view);
        const Workspace same = *fixture.store->workspace();
        stage.view->setWorkspace(same);
        test::flushEvents();
        QVERIFY(everyWidget(stage.view) == before);
        QCOMPARE(QApplication::focusWidget(), edit.data());

        // Another name and focus for one session, read on a refresh.
        editSessionsElsewhere(fixture, [](QJsonArray& sessions) {
            changeSession(sessions, u"plan-gs-1"_s, [](QJsonObject& plan) {
                plan.insert("name", "Giant slalom gates, long");
                plan.insert("focus", "Late edge angle");
                plan.insert("updatedAt", 1796200900000.0);
            });
        });
        test::await(fixture.store->refresh());
        test::flushEvents();
        for (auto kept = rows.cbegin(); kept != rows.cend(); ++kept)
            QCOMPARE(row(kept.key()), kept.value().data());
        QCOMPARE(QApplication::focusWidget(), edit.data());
        auto* changed = rows.value(u"plan-gs-1"_s).data();
        QCOMPARE(changed->findChild<QLabel*>(u"plan-row-name"_s)->text(),
                 u"Giant slalom gates, long"_s);
        QCOMPARE(changed->findChild<QLabel*>(u"plan-focus"_s)->text(), u"Late edge angle"_s);
        QCOMPARE(spokenName(stage.button(u"plan-edit-plan-gs-1"_s)),
                 u"Edit session Giant slalom gates, long"_s);

        // A session more, in the group of the keyboard's session and before it: a row of its
        // own in its place, the others kept. Shift+Tab reaches it from the keyboard's place.
        editSessionsElsewhere(fixture, [](QJsonArray& sessions) {
            for (const auto& each : std::as_const(sessions)) {
                QJsonObject plan = each.toObject();
                if (plan.value("id").toString() == u"plan-sl-1"_s) {
                    plan.insert("id", "plan-early");
                    plan.insert("name", "Early slalom");
                    plan.insert("time", "07:45");
                    sessions.append(plan);
                    break;
                }
            }
        });
        test::await(fixture.store->refresh());
        test::flushEvents();
        QCOMPARE(stage.plans(),
                 QStringList({u"plan-gs-1"_s, u"plan-early"_s, u"plan-sl-1"_s, u"plan-sg-1"_s}));
        for (auto kept = rows.cbegin(); kept != rows.cend(); ++kept)
            QCOMPARE(row(kept.key()), kept.value().data());
        QCOMPARE(QApplication::focusWidget(), edit.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusedName(), u"plan-delete-plan-early"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit.data());

        // The keyboard's session removed: its row goes, and the keyboard goes on to the same
        // control of the next session; Tab goes on from there.
        editSessionsElsewhere(fixture, [](QJsonArray& sessions) {
            for (qsizetype i = 0; i < sessions.size(); ++i) {
                if (sessions.at(i).toObject().value("id").toString() == u"plan-sl-1"_s)
                    sessions.removeAt(i--);
            }
        });
        test::await(fixture.store->refresh());
        test::flushEvents();
        QCOMPARE(stage.plans(), QStringList({u"plan-gs-1"_s, u"plan-early"_s, u"plan-sg-1"_s}));
        QVERIFY(!rows.value(u"plan-sl-1"_s));
        QCOMPARE(focusedName(), u"plan-edit-plan-sg-1"_s);
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), u"plan-delete-plan-sg-1"_s);

        // A session the coach may no longer manage keeps its row without the buttons; the
        // keyboard on them goes on to the session before (there is none after).
        Workspace unmanaged = *fixture.store->workspace();
        for (auto& plan : unmanaged.sessions) {
            if (plan.id == u"plan-sg-1"_s)
                plan.canManage = false;
        }
        stage.view->setWorkspace(unmanaged);
        test::flushEvents();
        QCOMPARE(row(u"plan-sg-1"_s), rows.value(u"plan-sg-1"_s).data());
        QVERIFY(!stage.button(u"plan-edit-plan-sg-1"_s));
        QCOMPARE(focusedName(), u"plan-delete-plan-early"_s);
        QVERIFY(posted(fixture).isEmpty());
    }

    // A refresh held back while the keyboard moves on, then one that fails: the rows stay, the
    // keyboard stays where the user put it, and the failure is said on the status line.
    void aHeldAndAFailingRefreshLeaveTheRowsAndTheKeyboard() {
        test::StoreFixture fixture;
        fixture.signInReading(test::coach, u"en"_s);
        test::HeldReply loads(
            [&](const test::RecordedRequest& request) { return fixture.demo.handle(request); }, 1);
        fixture.service.onRequest("GET", "/api/workspace", loads.handler());
        Stage stage(fixture.store.get());
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        QVERIFY(tabTo(stage.view, u"plan-edit-plan-gs-1"_s));
        const QSet<QWidget*> before = everyWidget(stage.view);

        editSessionsElsewhere(fixture, [](QJsonArray& sessions) {
            changeSession(sessions, u"plan-sg-1"_s,
                          [](QJsonObject& plan) { plan.insert("venue", "Tarvisio"); });
        });
        auto refresh = fixture.store->refresh();
        QVERIFY(loads.arrived());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QPointer<QWidget> moved = QApplication::focusWidget();
        QCOMPARE(focusedName(), u"plan-delete-plan-gs-1"_s);
        loads.release();
        test::await(std::move(refresh));
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), moved.data());
        QVERIFY(everyWidget(stage.view) == before);
        QVERIFY(stage.view->findChild<QWidget*>(u"plan-plan-sg-1"_s)
                    ->findChild<QLabel*>(u"plan-row-details"_s)
                    ->text()
                    .endsWith(u" · Tarvisio"_s));

        loads.failNext(test::Reply::json(QJsonObject{{"error", "Maintenance"}}, 503));
        test::await(fixture.store->refresh());
        test::flushEvents();
        QVERIFY(!fixture.store->message().isEmpty());
        QVERIFY(everyWidget(stage.view) == before);
        QCOMPARE(QApplication::focusWidget(), moved.data());
        QCOMPARE(stage.plans(), QStringList({u"plan-gs-1"_s, u"plan-sl-1"_s, u"plan-sg-1"_s}));
    }

    // The card keeps its rows through a refresh that changes only the team; "Edit session" and
    // "Plan session" still offer the athletes of the team as it is now.
    void editingOffersTheTeamAsItIsNow() {
        test::StoreFixture fixture;
        // The coach reads English on the next refresh too: another language makes the rows anew.
        fixture.signInReading(test::coach, u"en"_s);
        Stage stage(fixture.store.get());
        QPointer<QAbstractButton> edit = stage.button(u"plan-edit-plan-gs-1"_s);
        QTest::mouseClick(edit, Qt::LeftButton);
        QPointer<Sheet> editor = Sheet::current(&stage.window);
        QVERIFY(editor);
        const QStringList before{u"u-andrea"_s, u"u-elena"_s, u"u-giulia"_s, u"u-sofia"_s,
                                 u"u-tommaso"_s};
        QCOMPARE(offeredAthletes(editor), before);
        // Opened before the change, an editor keeps what it offered.
        changeTheTeamElsewhere(fixture);
        test::await(fixture.store->refresh());
        QVERIFY(fixture.store->message().isEmpty());
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(offeredAthletes(editor), before);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return !editor || editor->isDismissed(); }));

        QCOMPARE(stage.button(u"plan-edit-plan-gs-1"_s), edit.data()); // the same row
        const QStringList now{u"u-giulia"_s, u"u-luca"_s, u"u-sofia"_s, u"u-tommaso"_s};
        QTest::mouseClick(edit, Qt::LeftButton);
        editor = Sheet::current(&stage.window);
        QVERIFY(editor);
        QCOMPARE(offeredAthletes(editor), now);
        // Elena stays assigned to the session, and is sent along, unseen.
        auto* plan = editor->findChild<PlanEditor*>();
        QVERIFY(plan->athletes().contains(u"u-elena"_s));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return !editor || editor->isDismissed(); }));

        QTest::mouseClick(stage.button(u"schedule-plan-session"_s), Qt::LeftButton);
        editor = Sheet::current(&stage.window);
        QVERIFY(editor);
        QCOMPARE(offeredAthletes(editor), now);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return !editor || editor->isDismissed(); }));
        QVERIFY(posted(fixture).isEmpty());
    }

    void coachPlansAndDeletes() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the demo coach reads Italian
        Stage stage(fixture.store.get());
        QVERIFY(stage.button(u"schedule-plan-session"_s)->isVisible());
        QCOMPARE(stage.text(u"schedule-card-title"_s), u"Team training sessions"_s);
        QCOMPARE(stage.plans(), QStringList({u"plan-gs-1"_s, u"plan-sl-1"_s, u"plan-sg-1"_s}));
        QVERIFY(!stage.button(u"plan-attend-plan-gs-1"_s)); // a coach confirms nothing
        // A manager sees each session's details under its focus.
        const auto details = [&](const QString& plan) {
            auto* shown =
                stage.view->findChild<TeamSessionDetails*>(u"team-session-details-"_s + plan);
            return shown && shown->isVisible() ? shown->lines() : QStringList();
        };
        QCOMPARE(details(u"plan-gs-1"_s),
                 (QStringList{u"Allievi · Ragazzi"_s, u"3 assigned · 1 confirmed"_s, u"Canin"_s,
                              u"Winter"_s}));

        // Cancel in the confirmation sends nothing.
        QTest::mouseClick(stage.button(u"plan-delete-plan-sl-1"_s), Qt::LeftButton);
        Sheet* dialog = Sheet::current(&stage.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(u"confirmation-title"_s)->text(),
                 u"Delete this training session?"_s);
        QCOMPARE(
            dialog->findChild<QLabel*>(u"confirmation-message"_s)->text(),
            u"Slalom stubbies\nThe session is removed for all assigned athletes. Recorded runs are preserved."_s);
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"confirmation-cancel"_s),
                          Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&stage.window); }));
        QVERIFY(posted(fixture).isEmpty());

        QTest::mouseClick(stage.button(u"plan-delete-plan-sl-1"_s), Qt::LeftButton);
        QTest::mouseClick(
            Sheet::current(&stage.window)->findChild<QAbstractButton*>(u"confirmation-accept"_s),
            Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return stage.plans().size() == 2; }));
        QCOMPARE(posted(fixture), QList<QJsonObject>({{{"action", "deleteSession"},
                                                       {"id", "plan-sl-1"},
                                                       {"expectedUpdatedAt", 1796200500000.0}}}));

        // "Edit session" opens the editor for that plan; a newer snapshot leaves it open.
        QTest::mouseClick(stage.button(u"plan-edit-plan-gs-1"_s), Qt::LeftButton);
        QPointer<Sheet> editor = Sheet::current(&stage.window);
        QVERIFY(editor);
        test::await(fixture.store->refresh());
        QVERIFY(editor && editor->isVisible());
        // The refresh brings the coach's own language back; the details follow it.
        QCOMPARE(AppLanguage::selection().code(), u"it"_s);
        QCOMPARE(details(u"plan-gs-1"_s).value(1), u"3 assegnati · 1 confermato"_s);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(test::waitUntil([&] { return !editor || editor->isDismissed(); }));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(ScheduleViewTest)
#include "tst_scheduleview.moc"
