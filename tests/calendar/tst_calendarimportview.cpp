#include "CalendarTestSupport.h"
#include "HeldReply.h"
#include "ScreenDriver.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/CalendarImportRowEditor.h"
#include "calendar/CalendarImportView.h"
#include "calendar/controller/CalendarImportController.h"
#include "design/ChoicePicker.h"
#include "design/Field.h"
#include "design/FocusOrder.h"
#include "design/FocusRing.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TimeZonePicker.h"
#include "platform/Clock.h"
#include "platform/OneShot.h"
#include "routes/CalendarImportRoutes.h"
#include "state/AppLanguage.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QJsonArray>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

const QByteArray importPath = "/api/calendar/import";

QJsonObject race(int number) {
    return QJsonObject{{"key", u"row-%1"_s.arg(number)},
                       {"title", u"Race %1"_s.arg(number)},
                       {"date", QDate(2026, 12, 1).addDays(number).toString(Qt::ISODate)},
                       {"endDate", ""},
                       {"time", "09:30"},
                       {"location", "Sella Nevea"},
                       {"notes", ""},
                       {"source", u"Page 1, row %1"_s.arg(number)},
                       {"warnings", QJsonArray{}}};
}

test::Reply previewOf(const QJsonArray& list) {
    return test::Reply::json(QJsonValue(QJsonObject{{"rows", list},
                                                    {"warnings", QJsonArray{}},
                                                    {"sourceName", "calendar.csv"},
                                                    {"season", 2026},
                                                    {"timeZone", "Europe/Rome"}}));
}

test::Reply scriptedPreview(int rows) {
    QJsonArray list;
    for (int i = 1; i <= rows; ++i)
        list.append(race(i));
    return test::Reply::json(QJsonValue(QJsonObject{{"rows", list},
                                                    {"warnings", QJsonArray{}},
                                                    {"sourceName", "calendar.csv"},
                                                    {"season", 2026},
                                                    {"timeZone", "Europe/Rome"}}));
}

// The window of the calendar screen with the import sheet over it, signed in to the demo.
struct Harness {
    test::StoreFixture fixture;
    QWidget window;
    QTemporaryDir folder;
    QString chosen;
    int reloads = 0;
    int sheetsClosed = 0;
    // While set, the calendar screen's reload lasts until it fires.
    std::optional<OneShot> reloadGate;
    Sheet* sheet = nullptr;
    CalendarImportView* view = nullptr;

    // `script`: answers set up before the sheet opens; the sheet then need not get a context.
    explicit Harness(const test::DemoAccount& account,
                     const std::function<void(test::StandIn&)>& script = {}) {
        Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
        fixture.signIn(account);
        if (script)
            script(fixture.service);
        AppLanguage::selection().setCode(u"en"_s); // the demo accounts read Italian
        window.resize(1180, 820);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("no window");
        CalendarImportView::setDocumentChooser([this](QWidget*) { return chosen; });
        sheet = CalendarImportView::present(fixture.store.get(), &window,
                                            [this] { return reload(this); });
        QObject::connect(sheet, &Sheet::dismissed, [this] { ++sheetsClosed; });
        view = sheet->findChild<CalendarImportView*>();
        if (!script && !test::eventually([this] { return model()->context().has_value(); }))
            qFatal("no context");
    }
    ~Harness() {
        CalendarImportView::setDocumentChooser({});
        Clock::setNowOverride({});
    }

    // The calendar screen's reload, as slow as the test makes it.
    static QCoro::Task<> reload(Harness* self) {
        ++self->reloads;
        if (self->reloadGate)
            co_await *self->reloadGate;
    }

    CalendarImportController* model() const { return view->model(); }

    QString file(const QString& name, qint64 size) {
        const QString path = folder.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !out.resize(size))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Chooses a document in the sheet and waits until the sheet is done with it.
    void choose(const QString& path) {
        chosen = path;
        test::click(view, u"import-choose"_s);
        QVERIFY(test::eventually([this] { return !model()->busy(); }));
        test::layOut();
    }

    QList<QJsonObject> posted() const {
        QList<QJsonObject> bodies;
        for (const auto& request : fixture.service.requests("POST", importPath))
            bodies.append(request.json());
        return bodies;
    }

    QString text(const QString& name) const { return test::find<QLabel>(view, name)->text(); }
    QAbstractButton* button(const QString& name) const {
        return test::find<QAbstractButton>(view, name);
    }
    QWidget* card(const QString& key) const {
        return view->findChild<QWidget*>(u"import-row-"_s + key);
    }
    // The shown cards whose check box reads `label`.
    QList<QWidget*> cardsNamed(const QString& label) const {
        QList<QWidget*> found;
        for (auto* card : cards()) {
            if (card->findChild<QCheckBox*>(u"import-row-check"_s)->accessibleName() == label)
                found.append(card);
        }
        return found;
    }
    QList<QWidget*> cards() const {
        QList<QWidget*> shown;
        for (auto* card : view->findChildren<QWidget*>(
                 QRegularExpression(u"^import-row-row-|^import-row-[0-9A-F]{8}-"_s))) {
            if (card->isVisibleTo(view))
                shown.append(card);
        }
        return shown;
    }
};

} // namespace

class CalendarImportViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetCalendarImports(); }

    // Bad sizes are refused before anything is read or sent; 5 MiB itself is sent whole.
    void documentSizeLimits() {
        Harness h(test::athlete);
        QVERIFY(test::shows(h.view, u"import-document-stage"_s));
        QVERIFY(!test::shows(h.view, u"import-error"_s));
        for (const qint64 size : {qint64(0), calendarDocumentLimit + 1}) {
            h.choose(h.file(u"calendar.pdf"_s, size));
            QVERIFY(test::shows(h.view, u"import-error"_s));
            QCOMPARE(test::find<Notice>(h.view, u"import-error"_s)->text(),
                     u"Choose a file up to 5 MB."_s);
            QVERIFY(h.posted().isEmpty());
        }
        h.choose(h.file(u"Calendario FVG.xlsx"_s, calendarDocumentLimit));
        QCOMPARE(h.posted().size(), 1);
        QCOMPARE(h.posted().first().value("name"), QJsonValue("Calendario FVG.xlsx"));
        QCOMPARE(
            QByteArray::fromBase64(h.posted().first().value("data").toString().toLatin1()).size(),
            calendarDocumentLimit);
        QVERIFY(!test::shows(h.view, u"import-error"_s)); // cleared when the reading started
        QVERIFY(test::shows(h.view, u"import-review-stage"_s));
        QVERIFY(!test::shows(h.view, u"import-document-stage"_s));
        QCOMPARE(h.text(u"import-source-name"_s), u"Calendario FVG.xlsx"_s);
    }

    // The season and zone typed on the sheet are sent; rows with warnings start unselected.
    void thePreviewOfTheDemoCalendar() {
        Harness h(test::coach);
        QCOMPARE(test::find<Field>(h.view, u"import-season"_s)->value(), u"2026"_s);
        test::clearWithin(h.view, u"import-season"_s);
        test::typeWithin(h.view, u"import-season"_s, u"2025"_s);
        // The zone is chosen by its name; its identifier is what is sent.
        auto* zone = test::find<TimeZonePicker>(h.view, u"import-zone"_s);
        QCOMPARE(zone->zone(), u"Europe/Rome"_s);
        QCOMPARE(zone->currentText(), u"Central European Standard Time · Rome"_s);
        for (int i = 0; i < zone->count(); ++i)
            QVERIFY2(!zone->itemText(i).contains(u'/'), qPrintable(zone->itemText(i)));
        test::choose(zone, u"Europe/Vienna"_s);
        h.choose(h.file(u"FISI FVG.pdf"_s, 2048));
        const auto body = h.posted().last();
        QCOMPARE(body.value("season"), QJsonValue(2025));
        QCOMPARE(body.value("timeZone"), QJsonValue("Europe/Vienna"));
        auto* reviewZone = test::find<TimeZonePicker>(h.view, u"import-review-zone"_s);
        QCOMPARE(reviewZone->zone(), u"Europe/Vienna"_s);
        QCOMPARE(reviewZone->currentText(), u"Central European Standard Time · Vienna"_s);

        QCOMPARE(h.text(u"import-selection-count"_s), u"36 / 46"_s);
        QCOMPARE(h.text(u"import-paging"_s), u"1 / 3 · 46 matching events"_s);
        QCOMPARE(h.cards().size(), 20);
        QCOMPARE(test::find<QWidget>(h.view, u"import-warnings"_s)->findChildren<Notice*>().size(),
                 2);
        auto* first = h.card(u"row-01"_s);
        auto* check = first->findChild<QCheckBox*>(u"import-row-check"_s);
        QCOMPARE(check->text(), u"Trofeo Canin · Slalom Giovani"_s);
        QVERIFY(check->isChecked());
        QCOMPARE(first->findChild<QLabel*>(u"import-row-subtitle"_s)->text(),
                 u"Nov 28, 2025 · Sella Nevea"_s);
        QVERIFY(!h.card(u"row-06"_s)->findChild<QCheckBox*>(u"import-row-check"_s)->isChecked());
        QCOMPARE(h.card(u"row-06"_s)->findChildren<Notice*>().size(), 1);

        // Team choice and members come from the context; the member without a category shows
        // the role.
        auto* scope = test::find<ChoicePicker>(h.view, u"import-scope"_s);
        QCOMPARE(scope->count(), 2);
        QCOMPARE(scope->itemText(1), u"Team · Sci Club Valbruna"_s);
        QVERIFY(!test::shows(h.view, u"import-recipients"_s));
        test::choose(scope, u"team"_s);
        QVERIFY(test::shows(h.view, u"import-recipients"_s));
        QCOMPARE(h.view->findChildren<QCheckBox*>(QRegularExpression(u"^import-member-"_s)).size(),
                 5);
        QCOMPARE(test::find<QCheckBox>(h.view, u"import-member-u-giulia"_s)->text(),
                 u"Giulia Rossi · Allievi"_s);

        // The reminders start at a week and a day before.
        QVERIFY(test::find<QCheckBox>(h.view, u"import-reminder-10080"_s)->isChecked());
        QVERIFY(test::find<QCheckBox>(h.view, u"import-reminder-1440"_s)->isChecked());
        QVERIFY(!test::find<QCheckBox>(h.view, u"import-reminder-60"_s)->isChecked());
    }

    void pagesOf41MatchesAndAnAddedRow() {
        Harness h(test::athlete);
        h.fixture.service.on("POST", importPath, scriptedPreview(41), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        QCOMPARE(h.text(u"import-paging"_s), u"1 / 3 · 41 matching events"_s);
        QVERIFY(!h.button(u"import-previous"_s)->isEnabled());
        test::click(h.view, u"import-next"_s);
        test::click(h.view, u"import-next"_s);
        QCOMPARE(h.text(u"import-paging"_s), u"3 / 3 · 41 matching events"_s);
        QCOMPARE(h.cards().size(), 1);
        QVERIFY(h.card(u"row-41"_s)->isVisibleTo(h.view));
        QVERIFY(!h.button(u"import-next"_s)->isEnabled());
        QVERIFY(h.button(u"import-previous"_s)->isEnabled());
        // Typing a search returns to the first page; the count covers every row.
        test::typeWithin(h.view, u"import-search"_s, u"race"_s);
        QCOMPARE(h.text(u"import-paging"_s), u"1 / 3 · 41 matching events"_s);
        test::typeWithin(h.view, u"import-search"_s, u" 4"_s); // a 4 anywhere, the source included
        QCOMPARE(h.text(u"import-paging"_s), u"1 / 1 · 6 matching events"_s);
        QCOMPARE(h.text(u"import-selection-count"_s), u"41 / 41"_s);
        test::typeWithin(h.view, u"import-search"_s, u"x"_s);
        QCOMPARE(h.text(u"import-paging"_s), u"1 / 1 · 0 matching events"_s);
        QVERIFY(h.cards().isEmpty());
        QVERIFY(!h.button(u"import-previous"_s)->isEnabled());
        QVERIFY(!h.button(u"import-next"_s)->isEnabled());

        // A new race clears the filters and shows the page that holds it.
        h.fixture.service.on("POST", importPath, scriptedPreview(40), 1);
        test::click(h.view, u"import-discard"_s);
        QVERIFY(test::shows(h.view, u"import-document-stage"_s));
        h.choose(h.file(u"calendar.csv"_s, 10));
        test::typeWithin(h.view, u"import-to"_s, u"2026-12-05"_s);
        test::click(h.view, u"import-reviewed"_s);
        QVERIFY(h.model()->reviewed());
        test::click(h.view, u"import-add-row"_s);
        QCOMPARE(test::find<Field>(h.view, u"import-to"_s)->value(), QString());
        QCOMPARE(h.text(u"import-paging"_s), u"3 / 3 · 41 matching events"_s);
        QCOMPARE(h.text(u"import-selection-count"_s), u"40 / 41"_s);
        QCOMPARE(h.cards().size(), 1);
        auto* added = h.cards().first();
        auto* check = added->findChild<QCheckBox*>(u"import-row-check"_s);
        QCOMPARE(check->text(), u"Competition"_s);
        QVERIFY(!check->isChecked());
        QVERIFY(!test::find<QCheckBox>(h.view, u"import-reviewed"_s)->isChecked());
        QCOMPARE(added->findChild<QLabel*>(u"import-row-source"_s)->text(),
                 u"Manually added during review"_s);
        QCOMPARE(added->findChild<QLabel*>(u"import-row-subtitle"_s)->text(), u" · "_s);
        for (auto* field : added->findChildren<Field*>())
            QVERIFY(field->value().isEmpty());
    }

    // The editor writes into the row at once: the card follows, the confirmation is withdrawn,
    // and a title that leaves the search takes the card away once the keyboard leaves it.
    void theRowEditorEditsInPlace() {
        Harness h(test::athlete);
        h.fixture.service.on("POST", importPath, scriptedPreview(3), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        test::typeWithin(h.view, u"import-search"_s, u"race"_s);
        test::click(h.view, u"import-reviewed"_s);
        auto* card = h.card(u"row-2"_s);
        auto* editor = card->findChild<CalendarImportRowEditor*>();
        QVERIFY(!editor->isVisibleTo(card));
        test::click(card->findChild<QAbstractButton*>(u"import-row-details-toggle"_s));
        QVERIFY(editor->isVisibleTo(card));
        QCOMPARE(editor->findChild<Field*>(u"import-row-time"_s)->value(), u"09:30"_s);

        const auto retype = [editor](const QString& field, const QString& text) {
            auto* input = editor->findChild<Field*>(field)->input();
            input->setFocus();
            input->selectAll();
            QTest::keyClick(input, Qt::Key_Backspace);
            test::typeInto(input, text);
        };
        retype(u"import-row-time"_s, QString());
        QCOMPARE(h.model()->rows().at(1).time, QString());
        QVERIFY(!h.model()->reviewed());
        QVERIFY(!test::find<QCheckBox>(h.view, u"import-reviewed"_s)->isChecked());
        retype(u"import-row-date"_s, u"3 March"_s);
        QCOMPARE(card->findChild<QLabel*>(u"import-row-subtitle"_s)->text(),
                 u"3 March · Sella Nevea"_s);

        // The new title arrives whole, as an input method commits it: the card stays while the
        // keyboard is in it, and leaves the search once the keyboard goes elsewhere.
        const auto commit = [editor](const QString& field, const QString& text) {
            auto* input = editor->findChild<Field*>(field)->input();
            input->setFocus();
            input->selectAll();
            QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, text, Qt::NoModifier);
        };
        commit(u"import-row-title"_s, u"Slalom"_s);
        test::flushEvents();
        QCOMPARE(h.cards().size(), 3);
        QCOMPARE(h.model()->rows().at(1).title, u"Slalom"_s);
        test::click(h.view, u"import-reviewed"_s); // takes the keyboard
        test::flushEvents();
        QCOMPARE(h.cards().size(), 2);
        QVERIFY(!h.card(u"row-2"_s) || !h.card(u"row-2"_s)->isVisibleTo(h.view));

        test::click(h.view, u"import-commit"_s);
        QVERIFY(test::eventually([&] { return h.posted().size() == 2; }));
        const auto rows = h.posted().last().value("rows").toArray();
        QCOMPARE(rows.size(), 3); // the hidden row is still selected and sent
        QCOMPARE(rows.at(1).toObject().value("time"), QJsonValue(""));
        QCOMPARE(rows.at(1).toObject().value("date"), QJsonValue("3 March"));
    }

    // A race's notes take several lines in its editor: the document's line breaks show as lines
    // and stay as they came while left alone; Return in them is a line break, written into the
    // row as the notes' own line end, and the keyboard and the card stay where they are.
    void theRowNotesTakeSeveralLines() {
        Harness h(test::athlete);
        QJsonObject noted = race(2);
        noted.insert("notes", u"Bib 12\r\nStart list at 8:00"_s);
        h.fixture.service.on("POST", importPath, previewOf({race(1), noted, race(3)}), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        auto* card = h.card(u"row-2"_s);
        test::click(card->findChild<QAbstractButton*>(u"import-row-details-toggle"_s));
        // The notes' input, a field's or a text area's.
        auto* notes = card->findChild<QWidget*>(u"import-row-notes"_s);
        QVERIFY(notes && notes->isVisibleTo(card));
        QWidget* input = notes->findChild<QPlainTextEdit*>();
        if (auto* field = qobject_cast<Field*>(notes))
            input = field->input();
        const auto lines = [input] {
            const auto* text = qobject_cast<const QPlainTextEdit*>(input);
            return text ? text->document()->blockCount() : 1;
        };
        QCOMPARE(lines(), 2);

        // Visited and left alone, they stay as they came.
        input->setFocus(Qt::TabFocusReason);
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(h.model()->rows().at(1).notes, u"Bib 12\r\nStart list at 8:00"_s);

        QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Return);
        test::typeInto(input, u"Lift pass"_s);
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), input);
        QCOMPARE(lines(), 3);
        QCOMPARE(h.model()->rows().at(1).notes, u"Bib 12\r\nStart list at 8:00\r\nLift pass"_s);
        QCOMPARE(h.cards().size(), 3);
    }

    // Only changes withdraw the confirmation: choosing what is already chosen does not, and
    // neither do the search and the pages.
    void theReviewConfirmationAndTheImportButton() {
        Harness h(test::coach);
        h.fixture.service.on("POST", importPath, scriptedPreview(25), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        auto* reviewed = test::find<QCheckBox>(h.view, u"import-reviewed"_s);
        auto* commit = h.button(u"import-commit"_s);
        QVERIFY(!commit->isEnabled());
        test::click(reviewed);
        QVERIFY(commit->isEnabled());
        auto* scope = test::find<ChoicePicker>(h.view, u"import-scope"_s);
        Q_EMIT scope->activated(0); // "My personal calendar" again
        test::typeWithin(h.view, u"import-search"_s, u"race"_s);
        test::click(h.view, u"import-next"_s);
        QVERIFY(reviewed->isChecked());

        test::choose(scope, u"team"_s);
        QVERIFY(!reviewed->isChecked());
        test::click(reviewed);
        QVERIFY(!commit->isEnabled()); // a team import needs recipients
        test::click(h.view, u"import-all-members"_s);
        QVERIFY(!reviewed->isChecked());
        test::click(reviewed);
        QVERIFY(commit->isEnabled());
        test::click(h.view, u"import-all-members"_s); // all of them already
        QVERIFY(reviewed->isChecked());
        test::click(h.view, u"import-reminder-60"_s);
        QVERIFY(!reviewed->isChecked());
        QVERIFY(!commit->isEnabled());
        test::click(reviewed);
        test::click(h.view, u"import-clear-selection"_s);
        QCOMPARE(h.text(u"import-selection-count"_s), u"0 / 25"_s);
        test::click(reviewed);
        QVERIFY(!commit->isEnabled()); // nothing selected
        test::click(h.view, u"import-all-matching"_s);
        QCOMPARE(h.text(u"import-selection-count"_s), u"25 / 25"_s);
        QVERIFY(!reviewed->isChecked());
    }

    // A count reads its noun in the singular or the plural as each language does (French reads
    // none as one): an earlier import's events, the matching events, the import's outcome.
    void countsReadAsEachLanguageDoes_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("search");
        // English, Italian, German, French.
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QStringList>("matching");
        QTest::addColumn<QStringList>("outcome");
        QTest::newRow("none") << 0 << u"zzz"_s
                              << QStringList{u"0 events"_s, u"0 eventi"_s, u"0 Termine"_s,
                                             u"0 événement"_s}
                              << QStringList{u"0 matching events"_s, u"0 eventi corrispondenti"_s,
                                             u"0 passende Termine"_s,
                                             u"0 événement correspondant"_s}
                              << QStringList{u"0 events added · 0 duplicates skipped"_s,
                                             u"0 eventi aggiunti · 0 duplicati ignorati"_s,
                                             u"0 Termine hinzugefügt · 0 Duplikate übersprungen"_s,
                                             u"0 événement ajouté · 0 doublon ignoré"_s};
        QTest::newRow("one") << 1 << u"race 2"_s
                             << QStringList{u"1 event"_s, u"1 evento"_s, u"1 Termin"_s,
                                            u"1 événement"_s}
                             << QStringList{u"1 matching event"_s, u"1 evento corrispondente"_s,
                                            u"1 passender Termin"_s, u"1 événement correspondant"_s}
                             << QStringList{u"1 event added · 1 duplicate skipped"_s,
                                            u"1 evento aggiunto · 1 duplicato ignorato"_s,
                                            u"1 Termin hinzugefügt · 1 Duplikat übersprungen"_s,
                                            u"1 événement ajouté · 1 doublon ignoré"_s};
        QTest::newRow("two") << 2 << u"race"_s
                             << QStringList{u"2 events"_s, u"2 eventi"_s, u"2 Termine"_s,
                                            u"2 événements"_s}
                             << QStringList{u"2 matching events"_s, u"2 eventi corrispondenti"_s,
                                            u"2 passende Termine"_s,
                                            u"2 événements correspondants"_s}
                             << QStringList{u"2 events added · 2 duplicates skipped"_s,
                                            u"2 eventi aggiunti · 2 duplicati ignorati"_s,
                                            u"2 Termine hinzugefügt · 2 Duplikate übersprungen"_s,
                                            u"2 événements ajoutés · 2 doublons ignorés"_s};
    }
    void countsReadAsEachLanguageDoes() {
        QFETCH(int, count);
        QFETCH(QString, search);
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, matching);
        QFETCH(QStringList, outcome);
        const QJsonObject import{
            {"id", "imp-1"}, {"sourceName", "Coppa.pdf"}, {"eventCount", count}, {"createdAt", 1}};
        Harness h(test::athlete, [&](test::StandIn& service) {
            service.on("GET", importPath,
                       test::Reply::json(QJsonValue(QJsonObject{{"members", QJsonArray{}},
                                                                {"imports", QJsonArray{import}}})));
        });
        QVERIFY(test::eventually([&] { return h.model()->context().has_value(); }));
        const QStringList languages{u"en"_s, u"it"_s, u"de"_s, u"fr"_s};
        // The texts of a label in each language, back in English at the end.
        const auto inEachLanguage = [&](const QString& label) {
            QStringList texts;
            for (const QString& language : languages) {
                AppLanguage::selection().setCode(language);
                texts.append(h.text(label));
            }
            AppLanguage::selection().setCode(u"en"_s);
            return texts;
        };
        QCOMPARE(inEachLanguage(u"import-entry-count"_s), earlier);

        h.fixture.service.on("POST", importPath, scriptedPreview(2), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        test::typeWithin(h.view, u"import-search"_s, search);
        QStringList pages;
        for (const QString& each : matching)
            pages.append(u"1 / 1 · "_s + each);
        QCOMPARE(inEachLanguage(u"import-paging"_s), pages);

        test::clearWithin(h.view, u"import-search"_s);
        test::click(h.view, u"import-reviewed"_s);
        h.fixture.service.on(
            "POST", importPath,
            test::Reply::json(QJsonValue(QJsonObject{{"added", count}, {"skipped", count}})), 1);
        test::click(h.view, u"import-commit"_s);
        QVERIFY(test::eventually(
            [&] { return !h.model()->busy() && !h.model()->message().isEmpty(); }));
        QCOMPARE(inEachLanguage(u"import-status"_s), outcome);
    }

    // An import against the demo: the status line is read out, the calendar screen reloads
    // before the earlier imports are listed again, and the import can be removed.
    void commitAndUndo() {
        Harness h(test::athlete);
        const auto earlier = h.view->findChildren<QAbstractButton*>(u"import-remove"_s).size();
        QCOMPARE(earlier, 1);

        h.choose(h.file(u"FISI FVG.pdf"_s, 2048));
        test::click(h.view, u"import-reviewed"_s);
        test::click(h.view, u"import-commit"_s);
        QVERIFY(test::eventually([&] { return !h.model()->busy(); }));
        QCOMPARE(h.text(u"import-status"_s), u"33 events added · 3 duplicates skipped"_s);
        QVERIFY(test::shows(h.view, u"import-status"_s));
        // What assistive technology reads out.
        auto* status =
            QAccessible::queryAccessibleInterface(test::find<QLabel>(h.view, u"import-status"_s));
        QCOMPARE(status->text(QAccessible::Name), u"33 events added · 3 duplicates skipped"_s);
        QCOMPARE(h.reloads, 1);
        QVERIFY(test::shows(h.view, u"import-document-stage"_s));
        const auto body = h.posted().last();
        QCOMPARE(body.value("rows").toArray().size(), 36);
        QCOMPARE(body.value("reminders"), QJsonValue(QJsonArray{10080, 1440}));
        QCOMPARE(body.value("recipients"), QJsonValue(QJsonArray{}));

        // The new import is listed first; removing it asks first.
        QVERIFY(test::eventually([&] {
            return h.view->findChildren<QAbstractButton*>(u"import-remove"_s).size() == 2;
        }));
        const auto entries =
            h.view->findChildren<QWidget*>(QRegularExpression(u"^import-entry-imp-[0-9a-f]{8}-"_s));
        QCOMPARE(entries.size(), 1);
        QWidget* entry = entries.first();
        QCOMPARE(entry->findChild<QLabel*>(u"import-entry-count"_s)->text(), u"33 events"_s);
        const auto sent = h.posted().size();
        test::click(entry->findChild<QAbstractButton*>(u"import-remove"_s));
        Sheet* alert = Sheet::current(&h.window);
        QVERIFY(alert && alert != h.sheet);
        QCOMPARE(alert->findChild<QLabel*>(u"confirmation-title"_s)->text(),
                 u"Remove all events from this import?"_s);
        test::click(alert->findChild<QAbstractButton*>(u"confirmation-cancel"_s));
        QVERIFY(test::eventually([&] { return Sheet::current(&h.window) == h.sheet; }));
        QVERIFY(!h.model()->undoId());
        QCOMPARE(h.posted().size(), sent);

        test::click(entry->findChild<QAbstractButton*>(u"import-remove"_s));
        alert = Sheet::current(&h.window);
        const QString id = *h.model()->undoId();
        test::click(alert->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(!h.model()->undoId());
        QVERIFY(
            test::eventually([&] { return h.text(u"import-status"_s) == u"Import removed."_s; }));
        QVERIFY(test::eventually([&] { return !h.model()->busy(); }));
        QCOMPARE(h.posted().last(), (QJsonObject{{"action", "undo"}, {"importId", id}}));
        QCOMPARE(h.reloads, 2);
        QCOMPARE(h.view->findChildren<QAbstractButton*>(u"import-remove"_s).size(), 1);
    }

    // Without a context only a personal import is offered, and it still works.
    void withoutAContext() {
        Harness h(test::coach, [](test::StandIn& service) {
            service.on("GET", importPath,
                       test::Reply::json(QJsonValue(QJsonObject{{"message", "Try later."}}), 503),
                       1);
        });
        QVERIFY(test::eventually([&] { return test::shows(h.view, u"import-error"_s); }));
        QCOMPARE(test::find<Notice>(h.view, u"import-error"_s)->text(), u"Try later."_s);
        QVERIFY(!test::shows(h.view, u"import-earlier"_s));
        h.choose(h.file(u"FISI FVG.pdf"_s, 2048));
        QVERIFY(!test::shows(h.view, u"import-error"_s));
        auto* scope = test::find<ChoicePicker>(h.view, u"import-scope"_s);
        QCOMPARE(scope->count(), 1);
        QCOMPARE(scope->itemText(0), u"My personal calendar"_s);
        h.model()->setScope(u"team"_s); // set before: still no recipients to show
        QVERIFY(!test::shows(h.view, u"import-recipients"_s));

        // An athlete's context has no team.
        Harness athlete(test::athlete);
        athlete.choose(athlete.file(u"FISI FVG.pdf"_s, 2048));
        QCOMPARE(test::find<ChoicePicker>(athlete.view, u"import-scope"_s)->count(), 1);
    }

    // A sheet left open follows a change of the interface language, the lists built once too.
    void followsTheInterfaceLanguage() {
        Harness h(test::athlete);
        AppLanguage::selection().setCode(u"de"_s);
        QCOMPARE(test::find<LiquidButton>(h.view, u"import-close"_s)->label(), u"Schließen"_s);
        QCOMPARE(test::find<LiquidButton>(h.view, u"import-remove"_s)->label(),
                 u"Import entfernen"_s);
        QCOMPARE(h.text(u"import-entry-count"_s), u"3 Termine"_s);
        QCOMPARE(test::find<Field>(h.view, u"import-season"_s)->label(),
                 u"Saison beginnt im Jahr"_s);
        AppLanguage::selection().setCode(u"en"_s);
        QCOMPARE(h.text(u"import-entry-count"_s), u"3 events"_s);
    }

    // While a request runs, neither "Close", Escape nor closing the window closes the sheet; the
    // calendar screen's reload is awaited before it can be closed.
    void theSheetStaysWhileBusy() {
        Harness h(test::athlete);
        test::HeldReply held([](int n, const test::RecordedRequest&) {
            return n == 1
                       ? scriptedPreview(3)
                       : test::Reply::json(QJsonValue(QJsonObject{{"added", 3}, {"skipped", 0}}));
        });
        h.fixture.service.onRequest("POST", importPath, held.handler());
        h.chosen = h.file(u"calendar.csv"_s, 10);
        test::click(h.view, u"import-choose"_s);
        QVERIFY(h.model()->busy());
        auto* close = h.button(u"import-close"_s);
        auto* choose = test::find<LiquidButton>(h.view, u"import-choose"_s);
        QVERIFY(!close->isEnabled());
        QVERIFY(!choose->isEnabled());
        QCOMPARE(choose->label(), u"Reading document…"_s);
        QVERIFY(h.button(u"import-remove"_s)->isEnabled());
        QVERIFY(held.arrived(1));
        QTest::keyClick(test::find<TimeZonePicker>(h.view, u"import-zone"_s), Qt::Key_Escape);
        QVERIFY(!h.window.close());
        QCOMPARE(h.sheetsClosed, 0);
        QVERIFY(h.window.isVisible());
        held.release(1);
        QVERIFY(test::eventually([&] { return !h.model()->busy(); }));
        QCOMPARE(h.model()->rows().size(), 3);

        test::click(h.view, u"import-reviewed"_s);
        h.reloadGate.emplace();
        test::click(h.view, u"import-commit"_s);
        QCOMPARE(test::find<LiquidButton>(h.view, u"import-commit"_s)->label(), u"Importing…"_s);
        QVERIFY(held.arrived(2));
        held.release(2);
        QVERIFY(test::eventually([&] { return h.reloads == 1; }));
        QVERIFY(h.model()->busy()); // the reload is still running
        QVERIFY(!close->isEnabled());
        test::click(close);
        QTest::keyClick(h.view, Qt::Key_Escape);
        QVERIFY(!h.window.close());
        QCOMPARE(h.sheetsClosed, 0);
        h.reloadGate->fire();
        QVERIFY(test::eventually([&] { return !h.model()->busy(); }));
        QVERIFY(close->isEnabled());
        QCOMPARE(h.reloads, 1);
        QTest::keyClick(test::find<TimeZonePicker>(h.view, u"import-zone"_s), Qt::Key_Escape);
        QVERIFY(test::eventually([&] { return h.sheetsClosed == 1; }));
        QCOMPARE(h.reloads, 1); // closing sends nothing and reloads nothing more
    }

    // A document that lists the same races twice: the rows keep the service's keys, and each
    // shows as a card of its own through a search that hides rows, a tick, the commit, another
    // file and Close (run with freed memory overwritten).
    void rowsWithTheSameKeyShowAsTwoCards() {
        Harness h(test::athlete);
        QJsonArray list{race(1), race(2), race(3), race(4)};
        auto twin = race(1);
        twin["location"] = "Tarvisio";
        list[1] = twin;    // the key of race 1 twice
        list[3] = race(3); // and the whole of race 3 twice
        h.fixture.service.on("POST", importPath, previewOf(list), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        QCOMPARE(h.cards().size(), 4);
        QCOMPARE(h.cardsNamed(u"Race 1"_s).size(), 2);
        QCOMPARE(h.text(u"import-selection-count"_s), u"4 / 4"_s);

        // A search that hides rows, then back.
        test::typeWithin(h.view, u"import-search"_s, u"tarvisio"_s);
        QCOMPARE(h.cards().size(), 1);
        QCOMPARE(h.cards().first()->findChild<QLabel*>(u"import-row-subtitle"_s)->text(),
                 u"Dec 2, 2026 · Tarvisio"_s);
        test::clearWithin(h.view, u"import-search"_s);
        test::typeWithin(h.view, u"import-search"_s, u"race 3"_s);
        QCOMPARE(h.cards().size(), 2);
        test::clearWithin(h.view, u"import-search"_s);
        QCOMPARE(h.cards().size(), 4);
        test::layOut();

        // One tick takes one card.
        auto* second = h.cardsNamed(u"Race 3"_s).last();
        test::click(second->findChild<QCheckBox*>(u"import-row-check"_s));
        QCOMPARE(h.text(u"import-selection-count"_s), u"3 / 4"_s);
        QVERIFY(h.cardsNamed(u"Race 3"_s)
                    .first()
                    ->findChild<QCheckBox*>(u"import-row-check"_s)
                    ->isChecked());

        test::click(h.view, u"import-reviewed"_s);
        test::click(h.view, u"import-commit"_s);
        QVERIFY(test::eventually([&] { return !h.model()->busy() && !h.model()->preview(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto sent = h.posted().last().value("rows").toArray();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(1).toObject().value("location"), QJsonValue("Tarvisio"));
        QVERIFY(h.cards().isEmpty());

        // Another reading, another file, then Close.
        h.fixture.service.on("POST", importPath, previewOf(list), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        QCOMPARE(h.cards().size(), 4);
        test::click(h.view, u"import-discard"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(h.cards().isEmpty());
        test::click(h.view, u"import-close"_s);
        QVERIFY(test::eventually([&] { return h.sheetsClosed == 1; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Names from the service with "&" show as they are on every check box and in the picker, and
    // give no control a keyboard shortcut.
    void ampersandsInNamesStayCharacters() {
        Harness h(test::coach, [](test::StandIn& service) {
            service.on("GET", importPath,
                       test::Reply::json(QJsonValue(QJsonObject{
                           {"team", QJsonObject{{"id", "team-1"}, {"name", "Slalom & GS Club"}}},
                           {"members", QJsonArray{QJsonObject{{"id", "u-anna"},
                                                              {"name", "Anna & Marco"},
                                                              {"category", "Allievi"},
                                                              {"role", "athlete"}}}},
                           {"imports", QJsonArray{QJsonObject{{"id", "imp-1"},
                                                              {"sourceName", "R&D calendar.pdf"},
                                                              {"eventCount", 2},
                                                              {"createdAt", 0}}}}})));
        });
        QVERIFY(test::eventually([&] { return h.model()->context().has_value(); }));
        auto named = race(1);
        named["title"] = "Slalom & GS";
        h.fixture.service.on("POST", importPath, previewOf(QJsonArray{named, race(2)}), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));

        auto* check = h.cards().first()->findChild<QCheckBox*>(u"import-row-check"_s);
        QCOMPARE(check->accessibleName(), u"Slalom & GS"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(check)->text(QAccessible::Name),
                 u"Slalom & GS"_s);
        QCOMPARE(QKeySequence::mnemonic(check->text()), QKeySequence());
        auto* scope = test::find<ChoicePicker>(h.view, u"import-scope"_s);
        QCOMPARE(scope->itemText(1), u"Team · Slalom & GS Club"_s);
        // Chosen with the mouse in the open list (the picker's own signal rebuilds the stage).
        scope->showPopup();
        QAbstractItemView* list = scope->view();
        QVERIFY(test::eventually([&] { return list->isVisible(); }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(scope->model()->index(1, 0)).center());
        QVERIFY(test::eventually([&] { return h.model()->scope() == u"team"_s; }));
        test::layOut();
        auto* member = test::find<QCheckBox>(h.view, u"import-member-u-anna"_s);
        QCOMPARE(member->accessibleName(), u"Anna & Marco · Allievi"_s);
        QCOMPARE(QKeySequence::mnemonic(member->text()), QKeySequence());

        // Alt with the letters after each "&" presses nothing.
        QVERIFY(check->isChecked());
        QVERIFY(!member->isChecked());
        for (const auto key : {Qt::Key_Space, Qt::Key_M, Qt::Key_G})
            QTest::keyClick(h.view, key, Qt::AltModifier);
        QVERIFY(check->isChecked());
        QVERIFY(!member->isChecked());
    }

    // A keyboard user whose edit takes its own row out of the search keeps the card while
    // editing it; once its details close, the card leaves and the keyboard stays among the
    // cards: on the next card's details, else the one before's, else on "Add a missing race".
    void anEditThatHidesItsRowLeavesTheFocusOnANeighbour() {
        Harness h(test::athlete);
        h.fixture.service.on("POST", importPath, scriptedPreview(3), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        test::typeWithin(h.view, u"import-search"_s, u"race"_s);
        const auto emptyTitleWithKeys = [&](const QString& key) {
            QWidget* card = h.card(key);
            auto* toggle = card->findChild<QAbstractButton*>(u"import-row-details-toggle"_s);
            test::keyboardFocus(toggle);
            QTest::keyClick(toggle, Qt::Key_Space);
            test::layOut();
            auto* title = card->findChild<Field*>(u"import-row-title"_s)->input();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), title);
            QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(title, Qt::Key_Backspace);
            test::flushEvents();
            QVERIFY(card->isVisibleTo(h.view));
            QCOMPARE(QApplication::focusWidget(), title);
            // Back to the details and closed: the search applies.
            QTest::keyClick(title, Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), toggle);
            QTest::keyClick(toggle, Qt::Key_Space);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            test::flushEvents(); // the kit gives the keyboard back once the turn is done
        };
        const auto detailsOf = [&](const QString& key) {
            return h.card(key)->findChild<QWidget*>(u"import-row-details-toggle"_s);
        };
        emptyTitleWithKeys(u"row-2"_s);
        QCOMPARE(h.cards().size(), 2);
        QCOMPARE(QApplication::focusWidget(), detailsOf(u"row-3"_s));
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
        emptyTitleWithKeys(u"row-3"_s);
        QCOMPARE(QApplication::focusWidget(), detailsOf(u"row-1"_s));
        emptyTitleWithKeys(u"row-1"_s);
        QVERIFY(h.cards().isEmpty());
        QCOMPARE(QApplication::focusWidget(), test::find(h.view, u"import-add-row"_s));
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
    }

    // A race renamed letter by letter under a search it then no longer matches, while a newer
    // context arrives: its card stays where it is with the keyboard in its name, every key
    // reaches the name and no other card (no race is unticked, none is renamed). Once the
    // editing ends (its details closed, or Tab out of the card) the search applies: the card
    // leaves, and the keyboard is where the keeper's rule or the user's Tab put it.
    void aRaceRenamedLetterByLetterStaysUntilItsEditingEnds_data() {
        QTest::addColumn<bool>("tabOut");
        QTest::newRow("its details closed") << false;
        QTest::newRow("Tab out of the card") << true;
    }
    void aRaceRenamedLetterByLetterStaysUntilItsEditingEnds() {
        QFETCH(bool, tabOut);
        Harness h(test::athlete);
        h.fixture.service.on("POST", importPath, scriptedPreview(3), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        test::typeWithin(h.view, u"import-search"_s, u"race"_s);
        QCOMPARE(h.text(u"import-selection-count"_s), u"3 / 3"_s);
        const auto newer = test::Reply::json(QJsonValue(
            QJsonObject{{"team", QJsonValue()},
                        {"members", QJsonArray{}},
                        {"imports", QJsonArray{QJsonObject{{"id", "imp-newer"},
                                                           {"sourceName", "Newer calendar"},
                                                           {"eventCount", 4},
                                                           {"createdAt", 0}}}}}));
        test::HeldReply held(newer);
        h.fixture.service.onRequest("GET", importPath, held.handler());
        auto reload = h.model()->loadContext();
        QVERIFY(held.arrived(1));

        const QPointer<QWidget> card = h.card(u"row-2"_s);
        auto* toggle = card->findChild<QAbstractButton*>(u"import-row-details-toggle"_s);
        test::keyboardFocus(toggle);
        QTest::keyClick(toggle, Qt::Key_Space);
        test::layOut();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* title = card->findChild<Field*>(u"import-row-title"_s)->input();
        QCOMPARE(QApplication::focusWidget(), title);
        QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
        // Each key where the keyboard is then, the event loop turning between keys as it does
        // for a user.
        const QString name = u"Giant Slalom"_s;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (i == 5) { // the newer context arrives in the middle of the name
                held.release();
                QVERIFY(test::eventually([&] {
                    return h.model()->context() && !h.model()->context()->imports.isEmpty() &&
                           h.model()->context()->imports.first().id == u"imp-newer";
                }));
            }
            test::typeInto(QApplication::focusWidget(), name.mid(i, 1));
            test::flushEvents();
            QVERIFY2(card && card->isVisibleTo(h.view), qPrintable(name.left(i + 1)));
            QCOMPARE(QApplication::focusWidget(), title);
        }
        QCOMPARE(title->text(), name);
        QCOMPARE(h.model()->rows().at(1).title, name);
        QCOMPARE(h.cards().size(), 3);
        QCOMPARE(h.text(u"import-selection-count"_s), u"3 / 3"_s);
        QCOMPARE(h.model()->rows().at(2).title, u"Race 3"_s);

        if (tabOut) {
            // Through the rest of the editor to the next card's box: the user's move stands.
            for (int presses = 0; presses < 12 && card->isAncestorOf(QApplication::focusWidget());
                 ++presses)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            QTest::keyClick(title, Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), toggle);
            QTest::keyClick(toggle, Qt::Key_Space);
        }
        test::flushEvents();
        QCOMPARE(h.cards().size(), 2);
        QVERIFY(!card || !card->isVisibleTo(h.view));
        const QString landed = tabOut ? u"import-row-check"_s : u"import-row-details-toggle"_s;
        QCOMPARE(QApplication::focusWidget(), h.card(u"row-3"_s)->findChild<QWidget*>(landed));
        QCOMPARE(h.text(u"import-selection-count"_s), u"3 / 3"_s);

        test::finish(std::move(reload));
        test::click(h.view, u"import-reviewed"_s);
        test::click(h.view, u"import-commit"_s);
        QVERIFY(test::eventually([&] { return h.posted().size() == 2; }));
        const auto rows = h.posted().last().value("rows").toArray();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).toObject().value("title"), QJsonValue(name));
        QCOMPARE(rows.at(2).toObject().value("title"), QJsonValue("Race 3"));
    }

    // The keyboard on an earlier import's "Remove import", or on a team member's box, while the
    // context loads again: it stays on that control for an identical context, goes to the same
    // item's control when the lists are made anew, else to the next item's, else to the one
    // before, and with no item left to the part's first control; never nowhere.
    void theKeyboardFollowsItsItemThroughNewerContexts_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<bool>("remade");
        QTest::addColumn<QString>("focused");
        const QStringList all{u"a"_s, u"b"_s, u"c"_s};
        for (const QString& list : {u"imports"_s, u"members"_s}) {
            const QString first = list == u"imports" ? u"import-choose"_s : u"import-all-members"_s;
            const QByteArray name = list.toUtf8();
            QTest::addRow("%s: an identical context", name.constData())
                << list << all << false << u"b"_s;
            QTest::addRow("%s: its item made anew", name.constData())
                << list << all << true << u"b"_s;
            QTest::addRow("%s: its item gone", name.constData())
                << list << QStringList{u"a"_s, u"c"_s} << false << u"c"_s;
            QTest::addRow("%s: its item and the next gone", name.constData())
                << list << QStringList{u"a"_s} << false << u"a"_s;
            QTest::addRow("%s: every item gone", name.constData())
                << list << QStringList{} << false << first;
        }
    }
    void theKeyboardFollowsItsItemThroughNewerContexts() {
        QFETCH(QString, list);
        QFETCH(QStringList, kept);
        QFETCH(bool, remade);
        QFETCH(QString, focused);
        const auto context = [](const QStringList& ids, bool again) {
            const QString mark = again ? u" (2)"_s : QString();
            QJsonArray imports;
            QJsonArray members;
            for (const QString& id : ids) {
                imports.append(QJsonObject{{"id", u"imp-"_s + id},
                                           {"sourceName", u"Calendar "_s + id + mark},
                                           {"eventCount", 2},
                                           {"createdAt", 0}});
                members.append(QJsonObject{{"id", u"u-"_s + id},
                                           {"name", u"Member "_s + id + mark},
                                           {"category", "Allievi"},
                                           {"role", "athlete"}});
            }
            return test::Reply::json(QJsonValue(
                QJsonObject{{"team", QJsonObject{{"id", "team-1"}, {"name", "Sci Club"}}},
                            {"members", members},
                            {"imports", imports}}));
        };
        Harness h(test::coach, [&](test::StandIn& service) {
            service.on("GET", importPath, context({u"a"_s, u"b"_s, u"c"_s}, false), 1);
        });
        QVERIFY(test::eventually([&] { return h.model()->context().has_value(); }));
        if (list == u"members") {
            h.fixture.service.on("POST", importPath, scriptedPreview(2), 1);
            h.choose(h.file(u"calendar.csv"_s, 10));
            test::choose(test::find<ChoicePicker>(h.view, u"import-scope"_s), u"team"_s);
            test::layOut();
        }
        const auto control = [&](const QString& id) -> QWidget* {
            if (list == u"members")
                return h.view->findChild<QWidget*>(u"import-member-u-"_s + id);
            auto* line = h.view->findChild<QWidget*>(u"import-entry-imp-"_s + id);
            return line ? line->findChild<QWidget*>(u"import-remove"_s) : nullptr;
        };
        const QPointer<QWidget> before = control(u"b"_s);
        QVERIFY(before);
        test::keyboardFocus(before);
        test::flushEvents();

        h.fixture.service.on("GET", importPath, context(kept, remade), 1);
        test::finish(h.model()->loadContext());
        test::flushEvents();
        QWidget* expected = focused.size() == 1 ? control(focused) : test::find(h.view, focused);
        QVERIFY(expected);
        QCOMPARE(QApplication::focusWidget(), expected);
        QVERIFY(FocusRing::shows(expected));
        QCOMPARE(expected == before.data(), focused == u"b" && !remade);
    }

    // The keyboard on a button whose work keeps the sheet busy waits beside it, where no key
    // reaches another control, and comes back to it when the work ends: on "Choose calendar
    // document" after a document that could not be read, on "Import selected events" after an
    // import that failed; after an import that succeeded, on a shown control of the sheet.
    void theKeyboardWaitsForTheSheetsWork() {
        Harness h(test::athlete);
        test::HeldReply held([](int n, const test::RecordedRequest&) {
            const QJsonObject refused{{"error", "Not readable"}};
            switch (n) {
            case 1:
            case 3:
                return test::Reply::json(QJsonValue(refused), 422);
            case 2:
                return scriptedPreview(3);
            default:
                return test::Reply::json(QJsonValue(QJsonObject{{"added", 3}, {"skipped", 0}}));
            }
        });
        h.fixture.service.onRequest("POST", importPath, held.handler());
        h.chosen = h.file(u"calendar.csv"_s, 10);
        const auto pressAndWait = [&](const QString& name, int n) {
            QWidget* button = h.button(name);
            test::keyboardFocus(button);
            test::flushEvents();
            QTest::keyClick(button, Qt::Key_Space);
            QVERIFY(h.model()->busy());
            QVERIFY(held.arrived(n));
            test::flushEvents();
            // Waiting beside the button: no control has the keyboard meanwhile.
            QWidget* waiting = QApplication::focusWidget();
            QVERIFY(waiting);
            QVERIFY2(!takesTabFocusNow(waiting), qPrintable(waiting->objectName()));
            held.release(n);
            QVERIFY(test::eventually([&] { return !h.model()->busy(); }));
            test::flushEvents();
        };

        pressAndWait(u"import-choose"_s, 1);
        QVERIFY(test::shows(h.view, u"import-error"_s));
        QCOMPARE(QApplication::focusWidget(), h.button(u"import-choose"_s));
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
        pressAndWait(u"import-choose"_s, 2);
        QCOMPARE(h.model()->rows().size(), 3);

        test::click(h.view, u"import-reviewed"_s);
        pressAndWait(u"import-commit"_s, 3);
        QVERIFY(test::shows(h.view, u"import-error"_s));
        QCOMPARE(QApplication::focusWidget(), h.button(u"import-commit"_s));
        QVERIFY(FocusRing::shows(QApplication::focusWidget()));
        pressAndWait(u"import-commit"_s, 4);
        QVERIFY(!h.model()->preview());
        QWidget* after = QApplication::focusWidget();
        QVERIFY(after);
        QVERIFY2(takesTabFocusNow(after) && h.view->isAncestorOf(after),
                 qPrintable(after->objectName()));
    }

    // While an import's removal is under way its "Remove import" waits with the sheet: Space
    // there asks nothing again and sends nothing; after a failure the keyboard is back on it.
    void aRemovalUnderWayWaits() {
        Harness h(test::athlete);
        test::HeldReply held([](int, const test::RecordedRequest&) {
            return test::Reply::json(QJsonValue(QJsonObject{{"error", "Try later."}}), 500);
        });
        h.fixture.service.onRequest("POST", importPath, held.handler());
        auto* remove = test::find<QAbstractButton>(h.view, u"import-remove"_s);
        test::keyboardFocus(remove);
        QTest::keyClick(remove, Qt::Key_Space);
        Sheet* alert = Sheet::current(&h.window);
        QVERIFY(alert && alert != h.sheet);
        test::click(alert->findChild<QAbstractButton*>(u"confirmation-accept"_s));
        QVERIFY(held.arrived(1));
        QVERIFY(test::eventually([&] { return Sheet::current(&h.window) == h.sheet; }));
        test::flushEvents();
        QVERIFY(h.model()->busy());
        // Waiting beside the button: no control has the keyboard meanwhile.
        QVERIFY(QApplication::focusWidget());
        QVERIFY2(!takesTabFocusNow(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
        for (QWidget* target : {QApplication::focusWidget(), static_cast<QWidget*>(remove)}) {
            QVERIFY(target);
            QTest::keyClick(target, Qt::Key_Space);
            test::flushEvents();
            QCOMPARE(Sheet::current(&h.window), h.sheet);
            QVERIFY(!h.model()->undoId());
        }
        held.release(1);
        QVERIFY(test::eventually([&] { return !h.model()->busy(); }));
        test::flushEvents();
        QVERIFY(test::shows(h.view, u"import-error"_s));
        QCOMPARE(QApplication::focusWidget(), remove);
        QCOMPARE(held.arrivals(), 1);
    }

    // The sheet scrolls with the kit's slim bar, shown only when there is more than it shows:
    // none while the document stage fits, then one beside the review's rows.
    void theBarShowsOnlyWithSomethingToScroll() {
        Harness h(test::athlete);
        auto* scroll = test::find<QScrollArea>(h.view, u"import-scroll"_s);
        test::layOut();
        QVERIFY(scroll->widget()->height() <= scroll->viewport()->height());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QCOMPARE(scroll->viewport()->width(), scroll->width());

        h.fixture.service.on("POST", importPath, scriptedPreview(8), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        QVERIFY(scroll->widget()->height() > scroll->viewport()->height());
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QVERIFY2(scroll->verticalScrollBar()->width() <= 10,
                 qPrintable(QString::number(scroll->verticalScrollBar()->width())));
    }

    // Controls that every card or earlier import has are read out with their race or document;
    // the scrolling area reads as the sheet; all in the interface language.
    void repeatedControlsSayWhichItem() {
        Harness h(test::athlete);
        const auto nameOf = [](QWidget* control) {
            return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        };
        const auto entry = h.model()->context()->imports.first();
        auto* remove = test::find(h.view, u"import-remove"_s);
        QCOMPARE(nameOf(remove), u"Remove import · "_s + entry.sourceName);
        QCOMPARE(nameOf(test::find(h.view, u"import-scroll"_s)),
                 u"Import a competition calendar"_s);
        h.fixture.service.on("POST", importPath, scriptedPreview(3), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        QStringList details;
        for (auto* card : h.cards())
            details.append(nameOf(card->findChild<QWidget*>(u"import-row-details-toggle"_s)));
        QCOMPARE(details,
                 (QStringList{u"Review race details · Race 1"_s, u"Review race details · Race 2"_s,
                              u"Review race details · Race 3"_s}));
        // A row without a title is the fixed "Competition".
        test::click(h.view, u"import-add-row"_s);
        test::layOut();
        QCOMPARE(nameOf(h.cards().last()->findChild<QWidget*>(u"import-row-details-toggle"_s)),
                 u"Review race details · Competition"_s);
        // No control of the sheet reads nothing; none of a card reads as another of it.
        for (auto* control : test::tabStops(h.sheet))
            QVERIFY2(!nameOf(control).isEmpty(), qPrintable(test::describe({control})));
        AppLanguage::selection().setCode(u"de"_s);
        h.window.setLocale(QLocale(QLocale::German));
        QCOMPARE(nameOf(h.cards().first()->findChild<QWidget*>(u"import-row-details-toggle"_s)),
                 u"Renndetails prüfen · Race 1"_s);
        QCOMPARE(nameOf(h.cards().last()->findChild<QWidget*>(u"import-row-details-toggle"_s)),
                 u"Renndetails prüfen · Wettkampf"_s);
        QCOMPARE(nameOf(test::find(h.view, u"import-scroll"_s)),
                 u"Wettkampfkalender importieren"_s);
        AppLanguage::selection().setCode(u"en"_s);
        h.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    // Names from a document or the service as long as they come (a race of 118 characters, one
    // of 300, one of 300 without a blank, a member's and a document's) wrap: every control and
    // text of the sheet stays inside its view, in either stage and in German.
    void longNamesKeepEveryControlInView() {
        const QString long118 =
            u"Coppa Italia Giovani Slalom Gigante Maschile e Femminile Trofeo delle Alpi Giulie "
            u"memorial Valbruna gara FIS NJR"_s.left(118);
        QString long300;
        while (long300.size() < 300)
            long300 += u"Campionato regionale allievi "_s;
        long300.truncate(300);
        const QString unbroken = QString(300, u'X');
        Harness h(test::coach, [&](test::StandIn& service) {
            service.on("GET", importPath,
                       test::Reply::json(QJsonValue(
                           QJsonObject{{"team", QJsonObject{{"id", "team-1"}, {"name", long118}}},
                                       {"members", QJsonArray{QJsonObject{{"id", "u-long"},
                                                                          {"name", unbroken},
                                                                          {"category", long118},
                                                                          {"role", "athlete"}}}},
                                       {"imports", QJsonArray{QJsonObject{{"id", "imp-1"},
                                                                          {"sourceName", unbroken},
                                                                          {"eventCount", 2},
                                                                          {"createdAt", 0}}}}})));
        });
        QVERIFY(test::eventually([&] { return h.model()->context().has_value(); }));
        auto* scroll = test::find<QScrollArea>(h.view, u"import-scroll"_s);
        const auto outside = [&] {
            test::layOut();
            QStringList found;
            QWidget* view = scroll->viewport();
            if (scroll->widget()->width() > view->width())
                found.append(
                    u"content %1 wide in %2"_s.arg(scroll->widget()->width()).arg(view->width()));
            for (auto* widget : scroll->widget()->findChildren<QWidget*>()) {
                if (!widget->isVisibleTo(scroll->widget()))
                    continue;
                const QRect at(widget->mapTo(view, QPoint()), widget->size());
                if (at.left() < 0 || at.right() >= view->width())
                    found.append(test::describe({widget}) + u" "_s + QString::number(at.right()));
            }
            return found.join(u", "_s);
        };
        QVERIFY2(outside().isEmpty(), qPrintable(outside()));

        QJsonArray rows;
        for (const QString& title : {long118, long300, unbroken}) {
            auto row = race(int(rows.size()) + 1);
            row["title"] = title;
            row["location"] = unbroken;
            row["source"] = unbroken;
            row["warnings"] = QJsonArray{long300, unbroken};
            rows.append(row);
        }
        h.fixture.service.on(
            "POST", importPath,
            test::Reply::json(QJsonValue(QJsonObject{{"rows", rows},
                                                     {"warnings", QJsonArray{unbroken}},
                                                     {"sourceName", unbroken},
                                                     {"season", 2026},
                                                     {"timeZone", "Europe/Rome"}})),
            1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        h.model()->setScope(u"team"_s);
        for (auto* card : h.cards())
            test::click(card->findChild<QAbstractButton*>(u"import-row-details-toggle"_s));
        QVERIFY2(outside().isEmpty(), qPrintable(outside()));
        for (const QString& name : {u"import-discard"_s, u"import-next"_s, u"import-commit"_s,
                                    u"import-member-u-long"_s}) {
            auto* control = test::find(h.view, name);
            scroll->ensureWidgetVisible(control);
            QVERIFY2(!control->visibleRegion().isEmpty(), qPrintable(name));
        }
        AppLanguage::selection().setCode(u"de"_s);
        h.window.setLocale(QLocale(QLocale::German));
        QVERIFY2(outside().isEmpty(), qPrintable(outside()));
        test::click(h.view, u"import-discard"_s);
        QVERIFY2(outside().isEmpty(), qPrintable(outside()));
        AppLanguage::selection().setCode(u"en"_s);
        h.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    // An error of the sheet is kept as it came and shown in the interface language.
    void theErrorFollowsALanguageSwitch() {
        Harness h(test::athlete);
        h.choose(h.file(u"calendar.pdf"_s, 0));
        auto* error = test::find<Notice>(h.view, u"import-error"_s);
        QCOMPARE(error->text(), u"Choose a file up to 5 MB."_s);
        AppLanguage::selection().setCode(u"de"_s);
        h.window.setLocale(QLocale(QLocale::German));
        QCOMPARE(error->text(),
                 localizedText(u"Choose a file up to 5 MB."_s, u"de"_s, AppLanguage::catalog()));
        QVERIFY(error->text() != u"Choose a file up to 5 MB."_s);
        AppLanguage::selection().setCode(u"en"_s);
        h.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(error->text(), u"Choose a file up to 5 MB."_s);
    }

    // A keyboard user keeps the control in hand through a language switch and a new list of
    // earlier imports; every text follows the language.
    void theFocusSurvivesALanguageSwitch() {
        Harness h(test::athlete);
        auto* remove = test::find<QAbstractButton>(h.view, u"import-remove"_s);
        test::keyboardFocus(remove);
        AppLanguage::selection().setCode(u"de"_s);
        h.window.setLocale(QLocale(QLocale::German));
        QCOMPARE(QApplication::focusWidget(), remove);
        QVERIFY2(test::untranslated(h.sheet, u"de"_s).isEmpty(),
                 qPrintable(test::untranslated(h.sheet, u"de"_s).join(u", ")));

        // The context loads again with one import more: the same import's button in the new
        // list has the focus.
        const auto entry = h.model()->context()->imports.first();
        const QJsonObject earlier{{"id", entry.id},
                                  {"sourceName", entry.sourceName},
                                  {"eventCount", entry.eventCount},
                                  {"createdAt", entry.createdAt}};
        const QJsonObject newer{
            {"id", "imp-new"}, {"sourceName", "Coppa.pdf"}, {"eventCount", 4}, {"createdAt", 1}};
        h.fixture.service.on(
            "GET", importPath,
            test::Reply::json(QJsonValue(
                QJsonObject{{"members", QJsonArray{}}, {"imports", QJsonArray{newer, earlier}}})),
            1);
        test::finish(h.model()->loadContext());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::flushEvents(); // the kit gives the keyboard back once the turn is done
        QCOMPARE(h.view->findChildren<QAbstractButton*>(u"import-remove"_s).size(), 2);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), u"import-remove"_s);
        QCOMPARE(QApplication::focusWidget()->parentWidget()->objectName(),
                 u"import-entry-"_s + entry.id);

        h.fixture.service.on("POST", importPath, scriptedPreview(3), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        auto* check = h.cards().first()->findChild<QCheckBox*>(u"import-row-check"_s);
        test::keyboardFocus(check);
        test::click(h.cards().first()->findChild<QAbstractButton*>(u"import-row-details-toggle"_s));
        test::keyboardFocus(check);
        AppLanguage::selection().setCode(u"en"_s);
        h.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(QApplication::focusWidget(), check);
        AppLanguage::selection().setCode(u"de"_s);
        h.window.setLocale(QLocale(QLocale::German));
        QCOMPARE(QApplication::focusWidget(), check);
        QVERIFY2(test::untranslated(h.sheet, u"de"_s).isEmpty(),
                 qPrintable(test::untranslated(h.sheet, u"de"_s).join(u", ")));
        QCOMPARE(h.text(u"import-paging"_s), u"1 / 1 · 3 passende Termine"_s);
        AppLanguage::selection().setCode(u"en"_s);
        h.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    // A full round of Tab in either stage reaches every control of the sheet once, each showing
    // the ring, and never leaves the sheet; after a language switch and a newer context, the
    // same controls in the same order, with the newer context's own in their place.
    void tabReachesEveryControlOnce() {
        Harness h(test::coach);
        const auto walkTheSheet = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            test::layOut();
            const auto stops = test::tabStops(h.sheet);
            test::keyboardFocus(test::find(h.view, u"import-close"_s));
            const auto walk = test::walkWithTab();
            test::expectEveryStopOnce(walk, stops);
            return test::placesOf(walk.visited, h.sheet);
        };
        // The context as the stand-in would send it, with one import or member more.
        const auto newerContext = [&](const QJsonObject& import, const QJsonObject& member) {
            const auto& context = *h.model()->context();
            QJsonArray members;
            for (const auto& each : context.members)
                members.append(QJsonObject{{"id", each.id},
                                           {"name", each.name},
                                           {"category", each.category},
                                           {"role", each.role}});
            if (!member.isEmpty())
                members.append(member);
            QJsonArray imports;
            if (!import.isEmpty())
                imports.append(import);
            for (const auto& each : context.imports)
                imports.append(QJsonObject{{"id", each.id},
                                           {"sourceName", each.sourceName},
                                           {"eventCount", each.eventCount},
                                           {"createdAt", each.createdAt}});
            QJsonObject answer{{"members", members}, {"imports", imports}};
            if (context.team)
                answer.insert("team",
                              QJsonObject{{"id", context.team->id}, {"name", context.team->name}});
            h.fixture.service.on("GET", importPath, test::Reply::json(QJsonValue(answer)), 1);
            test::finish(h.model()->loadContext());
        };
        // `places` less the consecutive ones of `part`, which must be there.
        const auto without = [](QStringList places, const QString& part) {
            const QStringList own = places.filter(part);
            const qsizetype first = own.isEmpty() ? -1 : places.indexOf(own.first());
            if (first < 0 || places.mid(first, own.size()) != own)
                return QStringList{u"<%1 missing or apart>"_s.arg(part)};
            places.remove(first, own.size());
            return places;
        };

        const QStringList documentStage = walkTheSheet();
        if (QTest::currentTestFailed())
            return;
        AppLanguage::selection().setCode(u"de"_s);
        h.window.setLocale(QLocale(QLocale::German));
        newerContext(QJsonObject{{"id", "imp-new"},
                                 {"sourceName", "Coppa.pdf"},
                                 {"eventCount", 4},
                                 {"createdAt", 1}},
                     {});
        QCOMPARE(without(walkTheSheet(), u"import-entry-imp-new/"_s), documentStage);
        if (QTest::currentTestFailed())
            return;
        AppLanguage::selection().setCode(u"en"_s);
        h.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));

        h.fixture.service.on("POST", importPath, scriptedPreview(3), 1);
        h.choose(h.file(u"calendar.csv"_s, 10));
        h.model()->setScope(u"team"_s);
        test::layOut();
        const QStringList reviewStage = walkTheSheet();
        if (QTest::currentTestFailed())
            return;
        AppLanguage::selection().setCode(u"de"_s);
        h.window.setLocale(QLocale(QLocale::German));
        newerContext({}, QJsonObject{{"id", "u-nadia"},
                                     {"name", "Nadia Ferri"},
                                     {"category", "Allievi"},
                                     {"role", "athlete"}});
        QVERIFY(h.view->findChild<QWidget*>(u"import-member-u-nadia"_s));
        QCOMPARE(without(walkTheSheet(), u"import-member-u-nadia"_s), reviewStage);
        AppLanguage::selection().setCode(u"en"_s);
        h.window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // In reading order: the members and the cards (made after the sheet) where they show.
        test::keyboardFocus(test::find(h.view, u"import-close"_s));
        const auto walk = test::walkWithTab();
        const auto at = [&](const QString& name) {
            return walk.visited.indexOf(test::find(h.view, name));
        };
        const auto firstCheck =
            walk.visited.indexOf(h.cards().first()->findChild<QWidget*>(u"import-row-check"_s));
        QVERIFY(at(u"import-all-members"_s) < at(u"import-member-u-giulia"_s));
        QVERIFY(at(u"import-member-u-giulia"_s) < at(u"import-reminder-10080"_s));
        QVERIFY(at(u"import-clear-selection"_s) < firstCheck);
        QVERIFY(firstCheck < at(u"import-add-row"_s));
    }
};

KESTRIN_TEST_MAIN_WITH_SESSION(CalendarImportViewTest)
#include "tst_calendarimportview.moc"
