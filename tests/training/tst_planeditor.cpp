#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "design/ChoicePicker.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "training/PlanEditor.h"
#include "training/ScheduleView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest>

#include <ctime>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

const QDateTime fixedNow(QDate(2026, 12, 14), QTime(10, 7, 42));

Plan planNamed(const Workspace& workspace, const QString& id) {
    for (const auto& plan : workspace.sessions) {
        if (plan.id == id)
            return plan;
    }
    qFatal("no plan %s", qPrintable(id));
}

struct Window {
    QWidget widget;
    Window() {
        widget.resize(1000, 760);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }
};

PlanEditor* editorOn(QWidget& window) {
    Sheet* sheet = Sheet::current(&window);
    return sheet ? sheet->findChild<PlanEditor*>() : nullptr;
}

void type(PlanEditor* editor, const char* field, const QString& text) {
    auto* input = editor->findChild<Field*>(QString::fromLatin1(field))->input();
    input->selectAll();
    QTest::keyClicks(input, text);
}

QAbstractButton* button(QWidget* root, const QString& name) {
    return root->findChild<QAbstractButton*>(name);
}

// The bodies of the changes the stand-in received.
QList<QJsonObject> posted(test::StoreFixture& fixture) {
    QList<QJsonObject> bodies;
    for (const auto& request : fixture.service.requests("POST", "/api/workspace"))
        bodies.append(request.json());
    return bodies;
}

} // namespace

class PlanEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        Clock::setNowOverride([] { return fixedNow; });
    }
    void cleanup() {
        Clock::setNowOverride({});
        QLocale::setDefault(QLocale::c());
    }

    void newPlanFromTheSchedule() {
        // Digits of another script in the user's locale never reach the "time" text.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the demo coach reads Italian
        Window window;
        auto* schedule =
            new ScheduleView(fixture.store.get(), *fixture.store->workspace(), &window.widget);
        schedule->resize(900, 700);
        schedule->show();
        auto* plan = button(schedule, u"schedule-plan-session"_s);
        QVERIFY(plan && plan->isVisible());
        QTest::mouseClick(plan, Qt::LeftButton);
        QVERIFY(schedule->creating());
        PlanEditor* editor = editorOn(window.widget);
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLabel*>(u"plan-title"_s)->text(), u"Plan a session"_s);
        QCOMPARE(editor->findChild<QLabel*>(u"plan-time-zone"_s)->text(),
                 u"Times are shown in Central European Standard Time"_s);
        QCOMPARE(editor->findChild<QComboBox*>(u"plan-discipline"_s)->currentData().toString(),
                 u"Giant slalom"_s);
        QCOMPARE(editor->findChild<QComboBox*>(u"plan-block"_s)->currentData().toString(),
                 u"Winter"_s);

        // Only members whose role is athlete are offered, none switched on.
        QStringList offered;
        for (auto* toggle :
             editor->findChildren<QAbstractButton*>(QRegularExpression(u"^plan-athlete-"_s))) {
            offered.append(toggle->objectName().mid(13));
            QVERIFY(!toggle->isChecked());
        }
        offered.sort();
        QCOMPARE(offered, QStringList({u"u-andrea"_s, u"u-elena"_s, u"u-giulia"_s, u"u-sofia"_s,
                                       u"u-tommaso"_s}));

        auto* save = button(editor, u"plan-save"_s);
        QVERIFY(!save->isEnabled());
        type(editor, "plan-name", u"  "_s); // blanks count as a name
        type(editor, "plan-venue", u"Tarvisio"_s);
        QVERIFY(!save->isEnabled());
        type(editor, "plan-course", u"Di Prampero"_s);
        QVERIFY(!save->isEnabled()); // no athlete yet
        QTest::mouseClick(button(editor, u"plan-athlete-u-giulia"_s), Qt::LeftButton);
        QVERIFY(save->isEnabled());
        QTest::mouseClick(button(editor, u"plan-athlete-u-elena"_s), Qt::LeftButton);
        QTest::mouseClick(button(editor, u"plan-athlete-u-elena"_s), Qt::LeftButton);

        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !schedule->creating(); }));
        const QJsonObject expected{
            {"action", "createSession"},
            {"id", ""},
            {"expectedUpdatedAt", 0},
            {"timeZone", "Europe/Rome"},
            {"name", "  "},
            {"venue", "Tarvisio"},
            {"course", "Di Prampero"},
            {"focus", ""},
            // Now on the plan's clock, the clock the editor says its times are in.
            {"date", fixedNow.toTimeZone(QTimeZone("Europe/Rome")).date().toString(Qt::ISODate)},
            {"time", fixedNow.toTimeZone(QTimeZone("Europe/Rome")).time().toString(u"HH:mm"_s)},
            {"discipline", "Giant slalom"},
            {"block", "Winter"},
            {"athletes", QJsonArray{"u-giulia"}},
        };
        QCOMPARE(posted(fixture), QList<QJsonObject>({expected}));
        QCOMPARE(expected.size(), 13);
        // The new plan is in the published workspace.
        QVERIFY(std::any_of(fixture.store->workspace()->sessions.cbegin(),
                            fixture.store->workspace()->sessions.cend(), [](const Plan& p) {
                                return p.name == u"  "_s && p.venue == u"Tarvisio"_s;
                            }));
    }

    void existingPlanPrefilledAndUpdated() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the demo coach reads Italian
        Window window;
        const Workspace workspace = *fixture.store->workspace();
        PlanEditor::present(&window.widget, fixture.store.get(), workspace,
                            planNamed(workspace, u"plan-gs-1"_s));
        PlanEditor* editor = editorOn(window.widget);
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLabel*>(u"plan-title"_s)->text(), u"Edit training session"_s);
        QCOMPARE(editor->findChild<Field*>(u"plan-name"_s)->value(), u"Giant slalom gates"_s);
        QCOMPARE(editor->findChild<Field*>(u"plan-course"_s)->value(), u"Canin"_s);
        QCOMPARE(editor->findChild<QDateEdit*>(u"plan-date"_s)->date(), QDate(2026, 12, 16));
        QCOMPARE(editor->findChild<QTimeEdit*>(u"plan-time"_s)->time(), QTime(8, 30));
        // "Giant Slalom" was written elsewhere: no option is shown, and it is sent unchanged.
        QCOMPARE(editor->findChild<QComboBox*>(u"plan-discipline"_s)->currentIndex(), -1);
        QVERIFY(button(editor, u"plan-athlete-u-tommaso"_s)->isChecked());
        QVERIFY(!button(editor, u"plan-athlete-u-sofia"_s)->isChecked());

        type(editor, "plan-venue", u"Tarvisio"_s);
        auto* block = editor->findChild<QComboBox*>(u"plan-block"_s);
        block->setCurrentIndex(1);
        Q_EMIT block->activated(1);
        QTest::mouseClick(button(editor, u"plan-save"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        const QJsonObject expected{
            {"action", "updateSession"},
            {"id", "plan-gs-1"},
            {"expectedUpdatedAt", 1796200000000.0},
            {"timeZone", "Europe/Rome"},
            {"name", "Giant slalom gates"},
            {"venue", "Tarvisio"},
            {"course", "Canin"},
            {"focus", "Early edge angle on the steep pitch"},
            {"date", "2026-12-16"},
            {"time", "08:30"},
            {"discipline", "Giant Slalom"},
            {"block", "Summer"},
            {"athletes", QJsonArray{"u-elena", "u-giulia", "u-tommaso"}},
        };
        QCOMPARE(posted(fixture), QList<QJsonObject>({expected}));
    }

    // On a computer in another zone than the team's, the editor shows and sends the plan's own
    // clock, which its caption names, not the computer's.
    void theTeamsClockOnAnotherComputer_data() {
        QTest::addColumn<QByteArray>("computer");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("west of the team") << QByteArray("America/New_York");
    }
    void theTeamsClockOnAnotherComputer() {
        QFETCH(QByteArray, computer);
        const QByteArray saved = qgetenv("TZ");
        const bool had = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", computer);
        tzset();
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s);
        Window window;
        const Workspace workspace = *fixture.store->workspace();
        PlanEditor::present(&window.widget, fixture.store.get(), workspace,
                            planNamed(workspace, u"plan-gs-1"_s));
        PlanEditor* editor = editorOn(window.widget);
        QVERIFY(editor);
        const QDate day = editor->findChild<QDateEdit*>(u"plan-date"_s)->date();
        const QTime clock = editor->findChild<QTimeEdit*>(u"plan-time"_s)->time();
        const QString caption = editor->findChild<QLabel*>(u"plan-time-zone"_s)->text();
        const QJsonObject payload = editor->payload();
        had ? qputenv("TZ", saved) : qunsetenv("TZ");
        tzset();
        QCOMPARE(day, QDate(2026, 12, 16));
        QCOMPARE(clock, QTime(8, 30));
        QCOMPARE(caption, u"Times are shown in Central European Standard Time"_s);
        QCOMPARE(payload.value("date"), QJsonValue("2026-12-16"));
        QCOMPARE(payload.value("time"), QJsonValue("08:30"));
    }

    void sparsePlanKeepsAthletesNotOffered() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the demo coach reads Italian
        Window window;
        Workspace workspace = *fixture.store->workspace();
        Plan sparse;
        sparse.id = u"plan-sparse"_s;
        sparse.name = u"Freeski"_s;
        sparse.date = u"2026-12-20"_s;
        sparse.time = QString(); // with the date it does not parse: the editor starts at now
        sparse.venue = u"Stelvio"_s;
        sparse.discipline = u"Free skiing"_s;
        sparse.athletes = {u"u-marco"_s, u"u-ghost"_s, u"u-elena"_s};
        PlanEditor::present(&window.widget, fixture.store.get(), workspace, sparse);
        PlanEditor* editor = editorOn(window.widget);
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLabel*>(u"plan-time-zone"_s)->text(),
                 u"Times are shown in Central European Standard Time"_s);
        QCOMPARE(editor->findChild<QComboBox*>(u"plan-block"_s)->currentData().toString(),
                 u"Winter"_s);
        QVERIFY(!button(editor, u"plan-athlete-u-marco"_s)); // a coach is never offered
        QVERIFY(button(editor, u"plan-athlete-u-elena"_s)->isChecked());
        QVERIFY(!button(editor, u"plan-save"_s)->isEnabled()); // no course
        type(editor, "plan-course", u"Livrio"_s);
        QVERIFY(button(editor, u"plan-save"_s)->isEnabled());

        // The service no longer has this plan: the sheet stays, with the error and the input.
        QTest::mouseClick(button(editor, u"plan-save"_s), Qt::LeftButton);
        QVERIFY(
            test::waitUntil([&] { return !fixture.store->busy() && !posted(fixture).isEmpty(); }));
        test::spin(50);
        QCOMPARE(editorOn(window.widget), editor);
        auto* notice = editor->findChild<Notice*>(u"plan-notice"_s);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), u"This session no longer exists."_s);
        QCOMPARE(editor->findChild<Field*>(u"plan-course"_s)->value(), u"Livrio"_s);
        const QJsonObject expected{
            {"action", "updateSession"},
            {"id", "plan-sparse"},
            {"expectedUpdatedAt", 0},
            {"timeZone", "Europe/Rome"},
            {"name", "Freeski"},
            {"venue", "Stelvio"},
            {"course", "Livrio"},
            {"focus", ""},
            // Now on the plan's clock, the clock the editor says its times are in.
            {"date", fixedNow.toTimeZone(QTimeZone("Europe/Rome")).date().toString(Qt::ISODate)},
            {"time", fixedNow.toTimeZone(QTimeZone("Europe/Rome")).time().toString(u"HH:mm"_s)},
            {"discipline", "Free skiing"},
            {"block", "Winter"},
            {"athletes", QJsonArray{"u-elena", "u-ghost", "u-marco"}},
        };
        QCOMPARE(posted(fixture), QList<QJsonObject>({expected}));

        // Cancel closes it and sends nothing.
        QTest::mouseClick(button(editor, u"plan-cancel"_s), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        QCOMPARE(posted(fixture).size(), 1);
    }

    // A member's name is shown as written: an "&" in it is no keyboard shortcut, so no Alt+key
    // adds that athlete to the plan; a click still does.
    void aNameIsNoShortcut() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the demo coach reads Italian
        Window window;
        Workspace workspace = *fixture.store->workspace();
        Profile named;
        named.user_id = u"u-amp"_s;
        named.name = u"Anna & Marco"_s;
        named.role = u"athlete"_s;
        workspace.members.append(named);
        PlanEditor::present(&window.widget, fixture.store.get(), workspace, std::nullopt);
        PlanEditor* editor = editorOn(window.widget);
        QVERIFY(editor);
        auto* toggle = button(editor, u"plan-athlete-u-amp"_s);
        QVERIFY(toggle && !toggle->isChecked());
        QCOMPARE(QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name),
                 u"Anna & Marco"_s);
        window.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        auto* focus = editor->findChild<Field*>(u"plan-focus"_s)->input();
        focus->setFocus();
        QVERIFY(focus->hasFocus());
        QList<int> keys = {Qt::Key_Space};
        for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
            keys.append(key);
        for (int key : keys)
            QTest::keyClick(focus, Qt::Key(key), Qt::AltModifier);
        test::spin(150); // longer than an animated click
        for (auto* athlete :
             editor->findChildren<QAbstractButton*>(QRegularExpression(u"^plan-athlete-"_s)))
            QVERIFY2(!athlete->isChecked(), qPrintable(athlete->objectName()));
        QVERIFY(focus->hasFocus());

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isChecked());
    }

    void busyThenRefusedThenSaved() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the demo coach reads Italian
        Window window;
        const Workspace workspace = *fixture.store->workspace();
        PlanEditor::present(&window.widget, fixture.store.get(), workspace,
                            planNamed(workspace, u"plan-sl-1"_s));
        PlanEditor* editor = editorOn(window.widget);
        auto* save = button(editor, u"plan-save"_s);
        QVERIFY(save->isEnabled());

        // A slow conflict: Save, and the form with it, wait while the store works (Cancel would
        // close a sheet whose change goes on); the sheet stays afterwards.
        auto conflict = test::Reply::json(
            QJsonValue(QJsonObject{
                {"message", "This session was changed meanwhile. Refresh and try again."}}),
            409);
        conflict.delayMs = 300;
        fixture.service.on("POST", "/api/workspace", conflict, 1);
        type(editor, "plan-focus", u"Rhythm"_s);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(fixture.store->busy());
        QVERIFY(!save->isEnabled());
        QVERIFY(!button(editor, u"plan-cancel"_s)->isEnabled());
        QVERIFY(test::waitUntil([&] { return !fixture.store->busy(); }));
        QCOMPARE(editorOn(window.widget), editor);
        QVERIFY(save->isEnabled());
        QCOMPARE(editor->findChild<Notice*>(u"plan-notice"_s)->text(),
                 u"This session was changed meanwhile. Refresh and try again."_s);
        QCOMPARE(editor->findChild<Field*>(u"plan-focus"_s)->value(), u"Rhythm"_s);

        // Saved the second time: the sheet closes.
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return !Sheet::current(&window.widget); }));
        const auto bodies = posted(fixture);
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies.at(0), bodies.at(1));
        QCOMPARE(bodies.at(1).value("focus").toString(), u"Rhythm"_s);
        QCOMPARE(bodies.at(1).value("expectedUpdatedAt").toDouble(), 1796200500000.0);
    }

    void refusedWhileBusyKeepsTheSheet() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the demo coach reads Italian
        Window window;
        const Workspace workspace = *fixture.store->workspace();
        PlanEditor::present(&window.widget, fixture.store.get(), workspace,
                            planNamed(workspace, u"plan-sl-1"_s));
        PlanEditor* editor = editorOn(window.widget);
        auto* save = button(editor, u"plan-save"_s);
        type(editor, "plan-focus", u"Rhythm"_s);
        // Another change holds the store: Save is disabled, and pressing it sends nothing.
        auto slow = test::Reply::json(QJsonValue(QJsonObject{}));
        slow.delayMs = 300;
        fixture.service.on("POST", "/api/workspace", slow, 1);
        auto other = test::sendChange(fixture.store.get(),
                                      {{"action", "applySession"}, {"id", "plan-sl-1"}});
        QVERIFY(fixture.store->busy());
        QVERIFY(!save->isEnabled());
        QVERIFY(!editor->canSave());
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(test::await(std::move(other)), MutationOutcome::published);
        QVERIFY(save->isEnabled());
        QCOMPARE(editorOn(window.widget), editor);
        QCOMPARE(posted(fixture).size(), 1);

        // Signed out meanwhile, the store refuses the save that Save sends: the sheet stays
        // open with everything entered, and nothing reaches the service.
        fixture.store->forget();
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        test::spin(50);
        QCOMPARE(editorOn(window.widget), editor);
        QCOMPARE(editor->findChild<Field*>(u"plan-focus"_s)->value(), u"Rhythm"_s);
        QCOMPARE(posted(fixture).size(), 1);
    }
    // An open editor follows a language switch, and takes a date, a time and a choice however
    // they were set: through the accessibility interface or by the program, not only typed.
    void followsTheLanguageAndTakesValuesHoweverSet() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        AppLanguage::selection().setCode(u"en"_s); // the demo coach reads Italian
        Window window;
        const Workspace workspace = *fixture.store->workspace();
        PlanEditor::present(&window.widget, fixture.store.get(), workspace,
                            planNamed(workspace, u"plan-gs-1"_s));
        PlanEditor* editor = editorOn(window.widget);
        auto* discipline = editor->findChild<ChoicePicker*>(u"plan-discipline"_s);

        AppLanguage::selection().setCode(u"de"_s);
        window.widget.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(editor->findChild<QLabel*>(u"plan-title"_s)->text(),
                 u"Trainingseinheit bearbeiten"_s);
        QCOMPARE(button(editor, u"plan-save"_s)->accessibleName(), u"Einheit speichern"_s);
        QCOMPARE(button(editor, u"plan-cancel"_s)->accessibleName(), u"Abbrechen"_s);
        QCOMPARE(editor->findChild<Field*>(u"plan-name"_s)->label(), u"Name der Einheit"_s);
        QCOMPARE(editor->findChild<QLabel*>(u"plan-time-zone"_s)->text(),
                 u"Zeitangaben in der Zeitzone Mitteleuropäische Normalzeit"_s);
        QCOMPARE(discipline->accessibleName(), u"Disziplin"_s);
        QCOMPARE(discipline->itemText(1), u"Riesenslalom"_s);
        // "Giant Slalom" was written elsewhere: still no option chosen, its text shown in German.
        QCOMPARE(discipline->currentIndex(), -1);
        QCOMPARE(discipline->placeholderText(), u"Riesenslalom"_s);

        auto* date = editor->findChild<QDateEdit*>(u"plan-date"_s);
        auto* time = editor->findChild<QTimeEdit*>(u"plan-time"_s);
        QAccessible::queryAccessibleInterface(date)->valueInterface()->setCurrentValue(
            QDate(2026, 12, 20));
        QAccessible::queryAccessibleInterface(time)->valueInterface()->setCurrentValue(
            QTime(14, 15));
        editor->findChild<ChoicePicker*>(u"plan-block"_s)->setCurrentIndex(2);
        discipline->setCurrentIndex(0);
        QCOMPARE(editor->payload().value("date").toString(), u"2026-12-20"_s);
        QCOMPARE(editor->payload().value("time").toString(), u"14:15"_s);
        QCOMPARE(editor->payload().value("block").toString(), u"Autumn"_s);
        QCOMPARE(editor->payload().value("discipline").toString(), u"Slalom"_s);

        AppLanguage::selection().setCode(u"en"_s);
        window.widget.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(discipline->itemText(0), u"Slalom"_s);
        QCOMPARE(discipline->currentIndex(), 0);
        QCOMPARE(button(editor, u"plan-save"_s)->accessibleName(), u"Save session"_s);
    }

    // The date, the time, the discipline and the training block line up under each other in
    // every language, also when one title is longer than the rest ("Blocco di allenamento"),
    // and after a switch while the editor is open.
    void theTitledRowsLineUpInEveryLanguage() {
        test::StoreFixture fixture;
        fixture.signIn(test::coach);
        Window window;
        const Workspace workspace = *fixture.store->workspace();
        PlanEditor::present(&window.widget, fixture.store.get(), workspace, std::nullopt);
        PlanEditor* editor = editorOn(window.widget);
        for (const auto* language : {"it", "de", "fr", "en"}) {
            AppLanguage::selection().setCode(QString::fromLatin1(language));
            test::flushEvents();
            QStringList lefts;
            for (const auto* name : {"plan-date", "plan-time", "plan-discipline", "plan-block"}) {
                auto* control = editor->findChild<QWidget*>(QString::fromLatin1(name));
                lefts.append(QString::number(control->mapTo(editor, QPoint()).x()));
            }
            QVERIFY2(lefts.count(lefts.first()) == lefts.size(),
                     qPrintable(QString::fromLatin1(language) + u": "_s + lefts.join(u' ')));
        }
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(PlanEditorTest)
#include "tst_planeditor.moc"
