#include "CalendarTestSupport.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/PersonalEventEditor.h"
#include "calendar/PersonalReminderEditor.h"
#include "design/ChoicePicker.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextArea.h"
#include "design/Toggle.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

PersonalEvent storedEvent() {
    PersonalEvent event;
    event.id = u"EVT-1"_s;
    event.title = u"Slalom"_s;
    event.startsAt = u"2026-03-05T08:00:00.000Z"_s;
    event.endsAt = u"2026-03-05T09:00:00.000Z"_s;
    event.timeZone = u"America/New_York"_s;
    event.kind = u"meeting"_s;
    return event;
}

// Counts the runs of the opener's completion action.
QCoro::Task<> countRun(int* runs) {
    ++*runs;
    co_return;
}

struct EditorHost {
    QWidget window;
    int saves = 0;

    EditorHost() {
        window.resize(900, 900);
        window.show();
    }
    std::function<QCoro::Task<>()> saved() {
        return [this] {
            return countRun(&saves);
        };
    }
    Sheet* sheet() { return Sheet::current(&window); }
};

QJsonObject lastPost(test::StoreFixture& fixture) {
    const auto posts = fixture.service.requests("POST", "/api/calendar");
    return posts.isEmpty() ? QJsonObject() : posts.last().json();
}

QJsonObject sentEvent(test::StoreFixture& fixture) {
    const auto body = lastPost(fixture);
    if (body.value("action") != u"save"_s)
        return {};
    return body.value("event").toObject();
}

QList<qint64> switchedOn(QWidget* editor, const QString& prefix) {
    QList<qint64> on;
    for (auto* toggle : editor->findChildren<Toggle*>()) {
        if (toggle->objectName().startsWith(prefix) && toggle->isChecked())
            on.append(toggle->objectName().mid(prefix.size()).toLongLong());
    }
    std::sort(on.begin(), on.end());
    return on;
}

// The input of a field or a text area.
QWidget* inputOf(QWidget* control) {
    if (auto* area = qobject_cast<TextArea*>(control))
        return area->input();
    if (auto* field = qobject_cast<Field*>(control))
        return field->input();
    return control;
}

// The lines an input shows.
int linesIn(const QWidget* input) {
    const auto* text = qobject_cast<const QPlainTextEdit*>(input);
    return text ? text->document()->blockCount() : 1;
}

} // namespace

class CalendarEditorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Rome");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void init() {
        fixture = std::make_unique<test::StoreFixture>();
        fixture->signIn(test::athlete);
        AppLanguage::selection().setCode(u"en"_s);
        fixture->service.clearRequests();
    }
    void cleanup() { fixture.reset(); }

    // A new event on the chosen day, a competition's reminders, the trimmed title rule.
    void newEventOnTheChosenDay() {
        EditorHost host;
        PersonalEventEditor::present(&host.window, fixture->store.get(), std::nullopt,
                                     QDateTime(QDate(2026, 3, 5), QTime(17, 40)), host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        QCOMPARE(editor->draft().start, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        QCOMPARE(editor->draft().end, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        QCOMPARE(test::within<ChoicePicker>(editor, u"event-kind"_s)->value(), u"personal"_s);
        QVERIFY(switchedOn(editor, u"event-reminder-"_s).isEmpty());

        test::clickWithin(editor, u"event-reminder-5"_s);
        auto* kind = test::within<ChoicePicker>(editor, u"event-kind"_s);
        test::choose(kind, u"competition"_s);
        QCOMPARE(switchedOn(editor, u"event-reminder-"_s), (QList<qint64>{1440, 10080}));
        test::choose(kind, u"training"_s);
        QCOMPARE(switchedOn(editor, u"event-reminder-"_s), (QList<qint64>{1440, 10080}));
        test::clickWithin(editor, u"event-reminder-60"_s);

        auto* save = test::within<LiquidButton>(editor, u"event-save"_s);
        QVERIFY(!save->isEnabled());
        test::typeWithin(editor, u"event-title"_s, u" \t "_s);
        QVERIFY(!save->isEnabled());
        test::clearWithin(editor, u"event-title"_s);
        test::typeWithin(editor, u"event-title"_s, u"  Gate training  "_s);
        QVERIFY(save->isEnabled());
        test::typeWithin(editor, u"event-location"_s, u"Sella Nevea"_s);
        test::click(save);
        QVERIFY(test::eventually([&] { return host.saves == 1 && !host.sheet(); }));

        const auto event = sentEvent(*fixture);
        QCOMPARE(event.keys().size(), 11);
        QCOMPARE(event.value("title"), u"  Gate training  "_s);
        QCOMPARE(event.value("kind"), u"training"_s);
        QCOMPARE(event.value("startsAt"), u"2026-03-05T08:00:00.000Z"_s);
        QCOMPARE(event.value("endsAt"), u"2026-03-05T09:00:00.000Z"_s);
        QCOMPARE(event.value("allDay"), false);
        QCOMPARE(event.value("timeZone"), u"Europe/Rome"_s);
        QCOMPARE(event.value("location"), u"Sella Nevea"_s);
        QCOMPARE(event.value("reminders"), (QJsonArray{10080, 1440, 60}));
        QCOMPARE(event.value("reminderMinutes"), 10080);
        const QString id = event.value("id").toString();
        QCOMPARE(id, id.toUpper());
        QVERIFY(!QUuid::fromString(id).isNull());
    }

    // The event types read as labels, as the other pickers write their choices, in every
    // language; the kind chosen is sent as the service's word.
    void eventTypesReadAsLabels_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"Competition"_s, u"Training"_s, u"Meeting"_s,
                                           u"Personal"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"Gara"_s, u"Allenamento"_s, u"Riunione"_s,
                                           u"Personale"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"Wettkampf"_s, u"Training"_s, u"Besprechung"_s,
                                           u"Persönlich"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"Compétition"_s, u"Entraînement"_s, u"Réunion"_s,
                                           u"Personnel"_s};
    }

    void eventTypesReadAsLabels() {
        QFETCH(QString, language);
        QFETCH(QStringList, shown);
        EditorHost host;
        PersonalEventEditor::present(&host.window, fixture->store.get(), std::nullopt,
                                     QDateTime(QDate(2026, 3, 5), QTime(17, 40)), host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        // Switched while the editor is open: the options follow.
        AppLanguage::selection().setCode(language);
        auto* kind = test::within<ChoicePicker>(editor, u"event-kind"_s);
        QStringList options;
        for (int i = 0; i < kind->count(); ++i)
            options.append(kind->itemText(i));
        QCOMPARE(options, shown);
        QCOMPARE(kind->currentText(), shown.last());
        kind->setFocus(Qt::TabFocusReason);
        QTest::keyClick(kind, Qt::Key_Home);
        QCOMPARE(kind->currentText(), shown.first());
        test::typeWithin(editor, u"event-title"_s, u"Regional slalom"_s);
        test::clickWithin(editor, u"event-save"_s);
        QVERIFY(test::eventually([&] { return host.saves == 1 && !host.sheet(); }));
        QCOMPARE(sentEvent(*fixture).value("kind"), u"competition"_s);
        AppLanguage::selection().setCode(u"en"_s);
    }

    // An existing all-day event shows its last day and is sent with the day after; its own kind
    // and zone are not kept, its stored kind is; an empty default list switches every toggle off.
    void existingEventsKeepTheirShape() {
        EditorHost host;
        auto event = storedEvent();
        event.allDay = true;
        event.startsAt = u"2026-03-05"_s;
        event.endsAt = u"2026-03-08"_s;
        event.kind = u"race"_s;
        event.defaultReminders = QList<qint64>{};
        event.reminders = QList<qint64>{30};
        PersonalEventEditor::present(&host.window, fixture->store.get(), event, QDateTime(),
                                     host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        QCOMPARE(editor->draft().end.date(), QDate(2026, 3, 7));
        QCOMPARE(test::within<QDateEdit>(editor, u"event-ends"_s)->date(), QDate(2026, 3, 7));
        QVERIFY(switchedOn(editor, u"event-reminder-"_s).isEmpty());
        QCOMPARE(test::within<ChoicePicker>(editor, u"event-kind"_s)->currentIndex(), -1);
        // A competition chosen on an existing event leaves its reminders alone.
        test::choose(test::within<ChoicePicker>(editor, u"event-kind"_s), u"competition"_s);
        QVERIFY(switchedOn(editor, u"event-reminder-"_s).isEmpty());
        test::choose(test::within<ChoicePicker>(editor, u"event-kind"_s), u"personal"_s);
        test::clickWithin(editor, u"event-save"_s);
        QVERIFY(test::eventually([&] { return host.saves == 1 && !host.sheet(); }));
        auto sent = sentEvent(*fixture);
        QCOMPARE(sent.value("id"), u"EVT-1"_s);
        QCOMPARE(sent.value("startsAt"), u"2026-03-05"_s);
        QCOMPARE(sent.value("endsAt"), u"2026-03-08"_s);
        QCOMPARE(sent.value("allDay"), true);
        QCOMPARE(sent.value("timeZone"), u"Europe/Rome"_s);
        QCOMPARE(sent.value("kind"), u"personal"_s);
        QCOMPARE(sent.value("reminders"), QJsonArray());
        QCOMPARE(sent.value("reminderMinutes"), QJsonValue(QJsonValue::Null));

        // Unknown kinds go back unchanged when none of the four is picked; an end before the
        // start is sent as it is.
        auto odd = storedEvent();
        odd.kind = u"race"_s;
        odd.endsAt = u"2026-03-05T07:00:00.000Z"_s;
        PersonalEventEditor::present(&host.window, fixture->store.get(), odd, QDateTime(),
                                     host.saved());
        auto* second = host.sheet()->findChild<PersonalEventEditor*>();
        // The store may still be finishing the first save's reload: Save waits for it.
        QVERIFY(test::eventually(
            [&] { return test::within<QAbstractButton>(second, u"event-save"_s)->isEnabled(); }));
        test::clickWithin(second, u"event-save"_s);
        QVERIFY(test::eventually([&] { return host.saves == 2; }));
        sent = sentEvent(*fixture);
        QCOMPARE(sent.value("kind"), u"race"_s);
        QCOMPARE(sent.value("endsAt"), u"2026-03-05T07:00:00.000Z"_s);
    }

    // Dates and times as entered; an all-day event is sent as days with the day after its last.
    void datesAsEntered() {
        EditorHost host;
        PersonalEventEditor::present(&host.window, fixture->store.get(), std::nullopt,
                                     QDateTime(QDate(2026, 3, 5), QTime(1, 0)), host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        test::typeWithin(editor, u"event-title"_s, u"Camp"_s);
        test::within<QTimeEdit>(editor, u"event-ends-time"_s)->setTime(QTime(11, 30));
        test::clickWithin(editor, u"event-save"_s);
        QVERIFY(test::eventually([&] { return host.saves == 1 && !host.sheet(); }));
        QCOMPARE(sentEvent(*fixture).value("endsAt"), u"2026-03-05T10:30:00.000Z"_s);

        PersonalEventEditor::present(&host.window, fixture->store.get(), std::nullopt,
                                     QDateTime(QDate(2026, 3, 5), QTime(1, 0)), host.saved());
        editor = host.sheet()->findChild<PersonalEventEditor*>();
        test::typeWithin(editor, u"event-title"_s, u"Camp"_s);
        test::clickWithin(editor, u"event-all-day"_s);
        QVERIFY(!editor->findChild<QWidget*>(u"event-ends-time"_s)->isVisibleTo(editor));
        test::within<QDateEdit>(editor, u"event-ends"_s)->setDate(QDate(2026, 3, 7));
        test::clickWithin(editor, u"event-save"_s);
        QVERIFY(test::eventually([&] { return host.saves == 2; }));
        const auto sent = sentEvent(*fixture);
        QCOMPARE(sent.value("startsAt"), u"2026-03-05"_s);
        QCOMPARE(sent.value("endsAt"), u"2026-03-08"_s);
        QCOMPARE(sent.value("allDay"), true);
    }

    // A refused save keeps the sheet and the input, and the same save can be sent again.
    void failedSavesStayOpen() {
        EditorHost host;
        fixture->service.on("POST", "/api/calendar",
                            test::Reply::json(QJsonObject{{"error", "Not your event."}}, 403), 2);
        fixture->service.on("POST", "/api/calendar", test::Reply::json(QJsonObject{}));
        PersonalEventEditor::present(&host.window, fixture->store.get(), storedEvent(), QDateTime(),
                                     host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        test::clickWithin(editor, u"event-save"_s);
        QVERIFY(test::eventually([&] { return !editor->error().isEmpty(); }));
        QCOMPARE(test::within<Notice>(editor, u"event-notice"_s)->text(), u"Not your event."_s);
        QVERIFY(test::within<Notice>(editor, u"event-notice"_s));
        QVERIFY(host.sheet());
        QCOMPARE(test::within<Field>(editor, u"event-title"_s)->value(), u"Slalom"_s);
        QVERIFY(test::within<LiquidButton>(editor, u"event-save"_s)->isEnabled());
        QCOMPARE(host.saves, 0);

        PersonalReminderEditor::present(&host.window, fixture->store.get(), storedEvent(),
                                        host.saved());
        auto* reminders = Sheet::current(&host.window)->findChild<PersonalReminderEditor*>();
        test::clickWithin(reminders, u"reminders-option-15"_s);
        test::clickWithin(reminders, u"reminders-save"_s);
        QVERIFY(test::eventually([&] { return !reminders->error().isEmpty(); }));
        QCOMPARE(test::within<Notice>(reminders, u"reminders-notice"_s)->text(),
                 u"Not your event."_s);
        QCOMPARE(switchedOn(reminders, u"reminders-option-"_s), QList<qint64>{15});
        test::clickWithin(reminders, u"reminders-save"_s);
        QVERIFY(test::eventually([&] { return host.saves == 1; }));
        QCOMPARE(
            lastPost(*fixture),
            (QJsonObject{{"action", "reminders"}, {"id", "EVT-1"}, {"reminders", QJsonArray{15}}}));
    }

    void reminderChoices_data() {
        QTest::addColumn<std::optional<QList<qint64>>>("reminders");
        QTest::addColumn<std::optional<qint64>>("single");
        QTest::addColumn<QList<qint64>>("opensWith");
        QTest::addColumn<QList<qint64>>("clicked");
        QTest::addColumn<QJsonArray>("sent");
        using Minutes = std::optional<QList<qint64>>;
        QTest::newRow("its own list") << Minutes(QList<qint64>{1440}) << std::optional<qint64>()
                                      << QList<qint64>{1440} << QList<qint64>{} << QJsonArray{1440};
        QTest::newRow("the single reminder")
            << Minutes() << std::optional<qint64>(60) << QList<qint64>{60} << QList<qint64>{}
            << QJsonArray{60};
        QTest::newRow("none, then the start and the week")
            << Minutes() << std::optional<qint64>() << QList<qint64>{} << QList<qint64>{0, 10080}
            << QJsonArray{10080, 0};
        QTest::newRow("everything off")
            << Minutes({1440, 60}) << std::optional<qint64>(30) << QList<qint64>{60, 1440}
            << QList<qint64>{60, 1440} << QJsonArray();
        QTest::newRow("a value not offered stays")
            << Minutes(QList<qint64>{45}) << std::optional<qint64>() << QList<qint64>{}
            << QList<qint64>{} << QJsonArray{45};
        QTest::newRow("and is sent with a new one")
            << Minutes(QList<qint64>{45}) << std::optional<qint64>() << QList<qint64>{}
            << QList<qint64>{5} << QJsonArray{45, 5};
    }
    void reminderChoices() {
        QFETCH(std::optional<QList<qint64>>, reminders);
        QFETCH(std::optional<qint64>, single);
        QFETCH(QList<qint64>, opensWith);
        QFETCH(QList<qint64>, clicked);
        QFETCH(QJsonArray, sent);
        EditorHost host;
        fixture->service.on("POST", "/api/calendar", test::Reply::json(QJsonObject{}));
        auto event = storedEvent();
        event.reminders = reminders;
        event.reminderMinutes = single;
        PersonalReminderEditor::present(&host.window, fixture->store.get(), event, host.saved());
        auto* editor = host.sheet()->findChild<PersonalReminderEditor*>();
        QCOMPARE(switchedOn(editor, u"reminders-option-"_s), opensWith);
        for (const qint64 minutes : clicked)
            test::clickWithin(editor, u"reminders-option-%1"_s.arg(minutes));
        test::clickWithin(editor, u"reminders-save"_s);
        QVERIFY(test::eventually([&] { return host.saves == 1 && !host.sheet(); }));
        QCOMPARE(lastPost(*fixture),
                 (QJsonObject{{"action", "reminders"}, {"id", "EVT-1"}, {"reminders", sent}}));
    }

    // Notes take several lines: Return there is a line break and saves nothing; notes with line
    // breaks from the service show as lines and go back as they came while left alone, and a line
    // typed into them ends as their lines do.
    void notesTakeSeveralLines_data() {
        QTest::addColumn<QString>("stored"); // none: a new event
        QTest::addColumn<QString>("typed");  // at the end, a line feed pressed as Return
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("sent");
        QTest::newRow("a new event, Return between lines")
            << QString() << u"Bring the race skis\nand the gates"_s << 2
            << u"Bring the race skis\nand the gates"_s;
        QTest::newRow("the service's lines, left alone")
            << u"Bring the race skis\r\nand the gates\r\n\r\nWax"_s << QString() << 4
            << u"Bring the race skis\r\nand the gates\r\n\r\nWax"_s;
        QTest::newRow("a line added to them")
            << u"Skis\r\nGates"_s << u"\nWax"_s << 3 << u"Skis\r\nGates\r\nWax"_s;
    }
    void notesTakeSeveralLines() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, lines);
        QFETCH(QString, sent);
        EditorHost host;
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        auto event = storedEvent();
        event.notes = stored;
        if (stored.isEmpty())
            PersonalEventEditor::present(&host.window, fixture->store.get(), std::nullopt,
                                         QDateTime(QDate(2026, 3, 5), QTime(12, 0)), host.saved());
        else
            PersonalEventEditor::present(&host.window, fixture->store.get(), event, QDateTime(),
                                         host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        if (stored.isEmpty())
            test::typeWithin(editor, u"event-title"_s, u"Camp"_s);
        QWidget* notes = inputOf(test::within(editor, u"event-notes"_s));
        notes->setFocus(Qt::TabFocusReason);
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        const QStringList typedLines = typed.split(u'\n');
        for (qsizetype i = 0; i < typedLines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            test::typeInto(QApplication::focusWidget(), typedLines.at(i));
        }
        QVERIFY(host.sheet());
        QCOMPARE(QApplication::focusWidget(), notes);
        QCOMPARE(lastPost(*fixture), QJsonObject());
        QCOMPARE(linesIn(notes), lines);

        test::clickWithin(editor, u"event-save"_s);
        QVERIFY(test::eventually([&] { return host.saves == 1 && !host.sheet(); }));
        QCOMPARE(sentEvent(*fixture).value("notes").toString(), sent);
    }

    // Tab walks the event editor's controls once each, in reading order, round to the first;
    // a time typed into the kit's time field after Tab counts, and Save goes through the
    // accessibility interface.
    void eventEditorTabWalkAndAccessibleSave() {
        EditorHost host;
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        PersonalEventEditor::present(&host.window, fixture->store.get(), std::nullopt,
                                     QDateTime(QDate(2026, 3, 5), QTime(12, 0)), host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        QList<QWidget*> expected{test::within<Field>(editor, u"event-title"_s)->input()};
        for (const auto& name : {u"event-kind"_s, u"event-all-day"_s, u"event-starts"_s,
                                 u"event-starts-time"_s, u"event-ends"_s, u"event-ends-time"_s})
            expected << test::within<QWidget>(editor, name);
        expected << test::within<Field>(editor, u"event-location"_s)->input()
                 << test::within<TextArea>(editor, u"event-notes"_s)->input();
        for (qint64 minutes : eventReminderOptions)
            expected << test::within<QWidget>(editor, u"event-reminder-%1"_s.arg(minutes));
        expected << test::within<QWidget>(editor, u"event-cancel"_s);
        test::typeWithin(editor, u"event-title"_s, u"Camp"_s); // Save takes part once it may act
        expected << test::within<QWidget>(editor, u"event-save"_s);

        // The control that holds the focus, or the one of `expected` that it belongs to.
        const auto focused = [&]() -> QWidget* {
            for (QWidget* at = QApplication::focusWidget(); at; at = at->parentWidget()) {
                if (expected.contains(at))
                    return at;
            }
            return QApplication::focusWidget();
        };
        expected.first()->setFocus(Qt::TabFocusReason);
        // A date or a time takes a Tab per section before the next control: each control once.
        QList<QWidget*> walked{focused()};
        for (int step = 0; step < 4 * expected.size() && walked.size() <= expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (focused() != walked.last())
                walked << focused();
        }
        QCOMPARE(walked, expected + QList<QWidget*>{expected.first()});

        auto* endTime = test::within<QTimeEdit>(editor, u"event-ends-time"_s);
        endTime->setFocus(Qt::TabFocusReason);
        endTime->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(endTime, u"15"_s);
        auto* save =
            QAccessible::queryAccessibleInterface(test::within<QWidget>(editor, u"event-save"_s));
        QVERIFY(save->actionInterface());
        save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(test::eventually([&] { return !host.sheet(); }));
        QCOMPARE(sentEvent(*fixture).value("title").toString(), u"Camp"_s);
        QCOMPARE(QDateTime::fromString(sentEvent(*fixture).value("endsAt").toString(), Qt::ISODate)
                     .toLocalTime()
                     .time()
                     .hour(),
                 15);
    }

    // The date and the time of each moment have names of their own, in the language of now.
    void eventMomentsNameTheirDateAndTime_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names"); // start date, start time, end date, end time
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"Starts · Date"_s, u"Starts · Time"_s, u"Ends · Date"_s,
                                           u"Ends · Time"_s};
        QTest::newRow("it") << u"it"_s
                            << QStringList{u"Inizio · Data"_s, u"Inizio · Ora"_s, u"Fine · Data"_s,
                                           u"Fine · Ora"_s};
        QTest::newRow("de") << u"de"_s
                            << QStringList{u"Beginnt · Datum"_s, u"Beginnt · Uhrzeit"_s,
                                           u"Endet · Datum"_s, u"Endet · Uhrzeit"_s};
        QTest::newRow("fr") << u"fr"_s
                            << QStringList{u"Début · Date"_s, u"Début · Heure"_s, u"Fin · Date"_s,
                                           u"Fin · Heure"_s};
    }
    void eventMomentsNameTheirDateAndTime() {
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        EditorHost host;
        PersonalEventEditor::present(&host.window, fixture->store.get(), storedEvent(), QDateTime(),
                                     host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        AppLanguage::selection().setCode(language); // while the editor is open
        QStringList spoken;
        for (const auto& name :
             {u"event-starts"_s, u"event-starts-time"_s, u"event-ends"_s, u"event-ends-time"_s})
            spoken << QAccessible::queryAccessibleInterface(test::within<QWidget>(editor, name))
                          ->text(QAccessible::Name);
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(spoken, names);
        test::clickWithin(editor, u"event-cancel"_s);
        QVERIFY(test::eventually([&] { return !host.sheet(); }));
    }

    // An open editor follows a language switch: every text, the options and the reminders; a
    // kind written elsewhere stays shown as it is ("&" included) with no option chosen.
    void editorsFollowTheLanguage() {
        EditorHost host;
        auto event = storedEvent();
        event.kind = u"race & run"_s;
        PersonalEventEditor::present(&host.window, fixture->store.get(), event, QDateTime(),
                                     host.saved());
        auto* editor = host.sheet()->findChild<PersonalEventEditor*>();
        auto* kind = test::within<ChoicePicker>(editor, u"event-kind"_s);
        QCOMPARE(kind->currentIndex(), -1);
        QCOMPARE(kind->placeholderText(), u"race & run"_s);
        AppLanguage::selection().setCode(u"de"_s);
        host.window.setLocale(QLocale(QLocale::German));
        QVERIFY2(test::untranslated(host.sheet(), u"de"_s).isEmpty(),
                 qPrintable(test::untranslated(host.sheet(), u"de"_s).join(u", ")));
        QCOMPARE(test::within<Field>(editor, u"event-title"_s)->label(), u"Titel des Termins"_s);
        QCOMPARE(test::within<Toggle>(editor, u"event-reminder-60"_s)->text(),
                 u"60 Minuten vorher"_s);
        // A reminder at the start is called so here too, as in the reminders editor.
        QCOMPARE(test::within<Toggle>(editor, u"event-reminder-0"_s)->text(), u"Zu Beginn"_s);
        QCOMPARE(kind->currentIndex(), -1);
        QCOMPARE(test::within<QLabel>(editor, u"event-heading"_s)->text(), u"Termin bearbeiten"_s);
        test::clickWithin(editor, u"event-cancel"_s);
        QVERIFY(test::eventually([&] { return !host.sheet(); }));

        PersonalReminderEditor::present(&host.window, fixture->store.get(), storedEvent(),
                                        host.saved());
        auto* reminders = host.sheet()->findChild<PersonalReminderEditor*>();
        QVERIFY2(test::untranslated(host.sheet(), u"de"_s).isEmpty(),
                 qPrintable(test::untranslated(host.sheet(), u"de"_s).join(u", ")));
        AppLanguage::selection().setCode(u"fr"_s);
        host.window.setLocale(QLocale(QLocale::French));
        QVERIFY2(test::untranslated(host.sheet(), u"fr"_s).isEmpty(),
                 qPrintable(test::untranslated(host.sheet(), u"fr"_s).join(u", ")));
        QCOMPARE(test::within<Toggle>(reminders, u"reminders-option-0"_s)->text(), u"Au début"_s);
        QCOMPARE(test::within<LiquidButton>(reminders, u"reminders-cancel"_s)->label(),
                 u"Annuler"_s);
        AppLanguage::selection().setCode(u"en"_s);
        host.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(test::within<Toggle>(reminders, u"reminders-option-0"_s)->text(),
                 u"At the start"_s);
    }

    // An event's title, kind, place and notes as long as they come, with and without blanks,
    // keep every control of both editors inside the sheet, in German too.
    void longTextsStayInsideTheEditors() {
        EditorHost host;
        const QString unbroken = QString(300, u'W');
        QString words;
        while (words.size() < 300)
            words += u"Slalom gigante regionale "_s;
        auto event = storedEvent();
        event.title = unbroken;
        event.kind = unbroken;
        event.location = words;
        event.notes = unbroken;
        const auto outside = [&] {
            test::layOut();
            QWidget* panel = host.sheet()->content();
            QStringList found;
            for (auto* widget : panel->findChildren<QWidget*>()) {
                if (!widget->isVisibleTo(panel))
                    continue;
                const QRect at(widget->mapTo(panel, QPoint()), widget->size());
                if (at.left() < 0 || at.right() >= panel->width())
                    found.append(test::describe({widget}));
            }
            return found.join(u", "_s);
        };
        for (const QString& language : {u"en"_s, u"de"_s}) {
            AppLanguage::selection().setCode(language);
            host.window.setLocale(language == u"en"_s
                                      ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                      : QLocale(QLocale::German));
            PersonalEventEditor::present(&host.window, fixture->store.get(), event, QDateTime(),
                                         host.saved());
            QVERIFY2(outside().isEmpty(), qPrintable(outside()));
            test::clickWithin(host.sheet(), u"event-cancel"_s);
            QVERIFY(test::eventually([&] { return !host.sheet(); }));
            PersonalReminderEditor::present(&host.window, fixture->store.get(), event,
                                            host.saved());
            QVERIFY2(outside().isEmpty(), qPrintable(outside()));
            QCOMPARE(QAccessible::queryAccessibleInterface(
                         test::within<QLabel>(host.sheet(), u"reminders-event-title"_s))
                         ->text(QAccessible::Name),
                     unbroken);
            test::clickWithin(host.sheet(), u"reminders-cancel"_s);
            QVERIFY(test::eventually([&] { return !host.sheet(); }));
        }
        AppLanguage::selection().setCode(u"en"_s);
        host.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

private:
    std::unique_ptr<test::StoreFixture> fixture;
};

KESTRIN_TEST_MAIN_WITH_SESSION(CalendarEditorsTest)
#include "tst_calendareditors.moc"
