// Every sheet the client shows, as the keyboard meets it: where the keyboard is when the sheet
// opens (a form's first field; a sheet without a field, its first control; a confirmation, its
// safe choice), never on a control that commits at once, and the Tab round from there: through the
// fields as they read, down the sheet, then the buttons.
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StandIn.h"
#include "StoreFixture.h"
#include "TabRound.h"
#include "TestSupport.h"
#include "account/AccountExportView.h"
#include "account/DeleteAccountView.h"
#include "account/PasswordEditor.h"
#include "athlete/AthleteHome.h"
#include "calendar/CalendarImportView.h"
#include "calendar/PersonalEventEditor.h"
#include "calendar/PersonalReminderEditor.h"
#include "client/AccountRecoveryClient.h"
#include "design/Confirmation.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/Sheet.h"
#include "design/Theme.h"
#include "frontdoor/AccountRecoveryView.h"
#include "platform/Clock.h"
#include "report/ReportEditor.h"
#include "state/AppLanguage.h"
#include "team/TeamNoteEditor.h"
#include "team/TeamRequests.h"
#include "team/TeamSettingsEditor.h"
#include "training/PlanEditor.h"
#include "training/RecordingSheet.h"

#include <QPointer>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

// The name a user's control goes by: its own, else its nearest named part's (a field's input is
// its field's).
QString nameOf(const QWidget* control) {
    for (const QWidget* up = control; up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            return up->objectName();
    }
    return QString();
}

// The Tab round from the control that has the keyboard, by real Tab presses, until it comes
// back: each control once (a date takes a Tab per section).
QList<QWidget*> tabRound() {
    QList<QWidget*> stops{QApplication::focusWidget()};
    for (int press = 0; press < 300; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == stops.first())
            break;
        if (now != stops.last())
            stops.append(now);
    }
    return stops;
}

QStringList namesOf(const QList<QWidget*>& controls) {
    QStringList names;
    for (const QWidget* control : controls)
        names.append(nameOf(control));
    return names;
}

PersonalEvent storedEvent() {
    PersonalEvent event;
    event.id = u"EVT-1"_s;
    event.title = u"Slalom"_s;
    event.startsAt = u"2026-12-15T08:00:00.000Z"_s;
    event.endsAt = u"2026-12-15T09:00:00.000Z"_s;
    event.timeZone = u"Europe/Rome"_s;
    event.kind = u"training"_s;
    event.notes = u"Bring the race skis"_s;
    return event;
}

} // namespace

class EverySheetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::StandIn> website;

private Q_SLOTS:
    void initTestCase() {
        applyTheme(*qApp);
        AppLanguage::selection().setCode(u"en"_s);
        // The demo's sessions lie around this day; the real date would leave none upcoming.
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC); });
        website = std::make_unique<test::StandIn>();
    }
    void cleanupTestCase() {
        website.reset();
        Clock::setNowOverride({});
    }

    void opensOnItsFirstFieldAndTabsAsItReads_data() {
        QTest::addColumn<QString>("sheet");
        // The control the keyboard is on when the sheet opens.
        QTest::addColumn<QString>("opens");
        // The buttons that end the Tab round, in order (those that can act now).
        QTest::addColumn<QStringList>("buttons");
        const auto row = [](const char* sheet, const char* opens, QStringList buttons) {
            QTest::newRow(sheet) << QString::fromLatin1(sheet) << QString::fromLatin1(opens)
                                 << buttons;
        };
        row("plan a session", "plan-name", {"plan-cancel"});
        row("edit training session", "plan-name", {"plan-cancel", "plan-save"});
        row("new event", "event-title", {"event-cancel"});
        row("edit event", "event-title", {"event-cancel", "event-save"});
        row("event reminders", "reminders-option-10080", {"reminders-cancel", "reminders-save"});
        row("team settings", "settings-name", {"settings-cancel", "settings-save"});
        row("coach note", "note-body-input", {"note-cancel", "note-save"});
        row("season questionnaire", "", {"report-close", "report-main"});
        row("calendar import", "import-season", {"import-close"});
        row("join requests", "requests-done", {});
        row("password", "password-current", {"password-cancel"});
        row("data export", "export-password", {"export-cancel"});
        row("account deletion", "delete-password", {"delete-cancel"});
        row("account deletion, the last question", "delete-confirmation-cancel",
            {"delete-confirmation-cancel", "delete-permanently"});
        row("account recovery", "recovery-email",
            {"recovery-send", "recovery-back", "recovery-website"});
        row("recording", "recording-laps", {"recording-done"});
        row("overview session", "overview-session-laps", {"overview-session-done"});
        row("confirmation", "confirmation-cancel", {"confirmation-cancel", "confirmation-accept"});
    }
    void opensOnItsFirstFieldAndTabsAsItReads() {
        QFETCH(QString, sheet);
        QFETCH(QString, opens);
        QFETCH(QStringList, buttons);
        const bool coach = sheet.contains(u"plan") || sheet.contains(u"session") ||
                           sheet.startsWith(u"team") || sheet.contains(u"coach") ||
                           sheet.contains(u"requests");
        test::StoreFixture fixture;
        fixture.signIn(coach ? test::coach : test::athlete);
        AppStore* store = fixture.store.get();
        const Workspace workspace = *store->workspace();
        QWidget window;
        window.resize(1000, 900);
        window.show();
        test::activate(&window);

        QPointer<Sheet> shown;
        if (sheet == u"plan a session") {
            shown = PlanEditor::present(&window, store, workspace, std::nullopt, {});
        } else if (sheet == u"edit training session") {
            QVERIFY(!workspace.upcoming().isEmpty());
            shown =
                PlanEditor::present(&window, store, workspace, workspace.upcoming().first(), {});
        } else if (sheet == u"new event") {
            shown = PersonalEventEditor::present(&window, store, std::nullopt,
                                                 Clock::now().toLocalTime(), {});
        } else if (sheet == u"edit event") {
            shown = PersonalEventEditor::present(&window, store, storedEvent(), QDateTime(), {});
        } else if (sheet == u"event reminders") {
            shown = PersonalReminderEditor::present(&window, store, storedEvent(), {});
        } else if (sheet == u"team settings") {
            QVERIFY(workspace.team);
            shown = TeamSettingsEditor::present(&window, store, *workspace.team);
        } else if (sheet == u"coach note") {
            QVERIFY(!workspace.upcoming().isEmpty());
            const Plan plan = workspace.upcoming().first();
            const Profile* member = nullptr;
            for (const auto& each : workspace.members) {
                if (plan.athletes.contains(each.user_id))
                    member = &each;
            }
            QVERIFY(member);
            shown = TeamNoteEditor::present(&window, store, workspace, *member, plan);
        } else if (sheet == u"season questionnaire") {
            shown = ReportEditor::present(store, &window);
            QVERIFY(test::waitUntil([&] { return !store->busy(); }));
        } else if (sheet == u"calendar import") {
            shown = CalendarImportView::present(store, &window);
            QVERIFY(test::waitUntil([&] { return !store->busy(); }));
        } else if (sheet == u"join requests") {
            shown = TeamRequests::present(&window, store, workspace);
        } else if (sheet == u"password") {
            shown = PasswordEditor::present(store, &window);
        } else if (sheet == u"data export") {
            shown = AccountExportView::present(store, &window);
        } else if (sheet.startsWith(u"account deletion")) {
            shown = DeleteAccountView::present(store, &window);
            if (sheet.contains(u"question")) {
                test::typeInto(QApplication::focusWidget(), u"secret"_s);
                test::click(shown, u"delete-account"_s);
                shown = Sheet::current(&window);
            }
        } else if (sheet == u"account recovery") {
            auto* client = new AccountRecoveryClient(website->origin().resolved(QUrl("/")),
                                                     test::StandIn::sessionConfiguration());
            shown = AccountRecoveryView::present(&window, QString(), u"en"_s, client);
        } else if (sheet == u"recording") {
            QVERIFY(!workspace.allRecords().isEmpty());
            shown = presentRecording(&window, workspace.allRecords().first());
        } else if (sheet == u"overview session") {
            auto* home = new AthleteHome(store, workspace, &window);
            home->resize(window.size());
            home->show();
            QWidget* open = nullptr;
            QVERIFY(test::waitUntil([&] {
                for (auto* each : home->findChildren<QAbstractButton*>()) {
                    if (each->objectName().startsWith(u"overview-recent-open-") &&
                        each->isVisible())
                        open = each;
                }
                return open != nullptr;
            }));
            static_cast<QAbstractButton*>(open)->click();
            shown = Sheet::current(&window);
        } else {
            shown = confirm(&window, u"Delete this event?"_s, u"Slalom"_s, u"Delete event"_s, true,
                            [] {});
        }
        QVERIFY(shown);
        test::flushEvents();

        QWidget* opening = QApplication::focusWidget();
        QVERIFY2(opening && shown->isAncestorOf(opening), "the sheet has not the keyboard");
        if (opens.isEmpty()) {
            // The questionnaire's first question, whichever control it takes.
            QVERIFY2(!qobject_cast<QAbstractButton*>(opening) ||
                         qobject_cast<QAbstractButton*>(opening)->isCheckable(),
                     qPrintable(nameOf(opening)));
        } else {
            QCOMPARE(nameOf(opening), opens);
        }
        QVERIFY(!commitsAtOnce(opening));

        // A part that holds other stops (a scroll area whose keys scroll the sheet) reads as the
        // sheet, not as a step of it.
        const QList<QWidget*> stops = tabRound();
        QList<QWidget*> round;
        for (QWidget* stop : stops) {
            if (std::none_of(stops.cbegin(), stops.cend(), [stop](const QWidget* other) {
                    return other != stop && stop->isAncestorOf(other);
                }))
                round.append(stop);
        }
        QStringList ending;
        for (const QString& name : std::as_const(buttons)) {
            if (QWidget* button = test::lookup(shown, name); button && takesTabFocusNow(button))
                ending.append(name);
        }
        const QStringList walked = namesOf(round);
        QCOMPARE(walked.mid(walked.size() - ending.size()), ending);
        // Before the buttons, the round goes down the sheet as it reads.
        const QStringList up = test::stepsUp(round.mid(0, round.size() - ending.size()));
        QVERIFY2(up.isEmpty(), qPrintable(up.join(u", ")));

        shown->dismiss();
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(EverySheetTest)
#include "tst_everysheet.moc"
