/*
 * Tests CalendarImportController against a scripted service. A harness signs a coach in and gives
 * each test its own answers for the one import endpoint. A typical test chooses a file to get a
 * preview (a POST), then works on the controller's rows, selection, filters, paging and review
 * confirmation, and finally commits or undoes an import. Checks cover the recorded JSON bodies and
 * the texts the controller composes. The harness replaces the opener's reload hook with one that
 * logs the request count, so tests can tell whether the reload ran and where it fell among the
 * requests. The clock override is cleared after every test.
 */
#include "CalendarTestSupport.h"
#include "HeldReply.h"
#include "SessionMain.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/controller/CalendarImportController.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kestrin;

namespace {

// Preview, commit and undo POSTs and the context GETs all use this one path, so tests tell them
// apart by method and by the body's fields.
const QByteArray importPath = "/api/calendar/import";

// Builds one row as the service sends it, driven by its number: row(5) has key row-5, title Race
// 5, source "Page 1, row 5" and date 2026-12-06 (1 December plus 5 days). Commit bodies are
// compared with values from this function, so every field the controller sends back must equal it.
QJsonObject row(int number, const QString& title = {}, const QJsonArray& warnings = {}) {
    return QJsonObject{{"key", QStringLiteral("row-%1").arg(number)},
                       {"title", title.isEmpty() ? QStringLiteral("Race %1").arg(number) : title},
                       {"date", QDate(2026, 12, 1).addDays(number).toString(Qt::ISODate)},
                       {"endDate", ""},
                       {"time", "09:30"},
                       {"location", "Sella Nevea"},
                       {"notes", ""},
                       {"source", QStringLiteral("Page 1, row %1").arg(number)},
                       {"warnings", warnings}};
}

// Wraps rows with fixed preview metadata. The source name matches the file name that
// Harness::review chooses, so a commit sends calendar.pdf whichever of the two the controller
// uses.
QJsonObject preview(const QJsonArray& rows) {
    return QJsonObject{{"rows", rows},
                       {"warnings", QJsonArray{}},
                       {"sourceName", "calendar.pdf"},
                       {"season", 2026},
                       {"timeZone", "Europe/Rome"}};
}

// Rows 1 to count, one day apart and in date order. Rows 1 to 30 fall in December 2026 and later
// ones in January 2027. A count of 0 gives an empty array.
QJsonArray numbered(int count) {
    QJsonArray rows;
    for (int i = 1; i <= count; ++i)
        rows.append(row(i));
    return rows;
}

// One team, two members and one earlier import of 12 events. The athlete has a category and the
// coach an empty one, so memberLabel shows the category for one and the capitalised role for the
// other.
QJsonObject context() {
    return QJsonObject{{"team", QJsonObject{{"id", "team-1"}, {"name", "Sci Club Valbruna"}}},
                       {"members", QJsonArray{QJsonObject{{"id", "u-1"},
                                                          {"name", "Giulia Rossi"},
                                                          {"category", "Allievi"},
                                                          {"role", "athlete"}},
                                              QJsonObject{{"id", "u-2"},
                                                          {"name", "Marco Bianchi"},
                                                          {"category", ""},
                                                          {"role", "coach"}}}},
                       {"imports", QJsonArray{QJsonObject{{"id", "imp-1"},
                                                          {"sourceName", "December.pdf"},
                                                          {"eventCount", 12},
                                                          {"createdAt", 1795500000000.0}}}}};
}

// Keys in list order, so comparisons also check ordering.
QStringList keys(const QList<CalendarImportRace>& rows) {
    QStringList list;
    for (const auto& r : rows)
        list.append(r.key);
    return list;
}

// The keys of the selected rows, in row order.
QStringList selectedKeys(const CalendarImportController& controller) {
    QStringList list;
    // isSelected takes a row index, not a key, so two rows with the same key are counted
    // separately.
    for (qsizetype i = 0; i < controller.rows().size(); ++i) {
        if (controller.isSelected(i))
            list.append(controller.rows().at(i).key);
    }
    return list;
}

// The keys of the rows on the shown page, in row order.
QStringList shownKeys(const CalendarImportController& controller) {
    QStringList list;
    // shownRows yields indexes into rows(), not positions on the page, which is why the key is
    // looked up through rows().
    for (const qsizetype index : controller.shownRows())
        list.append(controller.rows().at(index).key);
    return list;
}

// A controller on a store signed in to the stand-in, which forgets the sign-in's requests; answers
// of the import are scripted per test.
struct Harness {
    // Owns the store and the scripted service. It is declared before standIn, so the reference
    // binds to an already built member.
    test::StoreFixture fixture;
    test::StandIn& standIn = fixture.service;
    // Files written by file() live here and go away with the harness.
    QTemporaryDir folder;
    // Filled only by the default saved hook; each entry is one run of the opener's reload.
    QStringList log;
    // Held by pointer so a test can destroy the controller while a request is pending. It is
    // declared last, so it is destroyed before the fixture's store it points into.
    std::unique_ptr<CalendarImportController> controller;

    explicit Harness(CalendarImportHooks hooks = {}) {
        // The sign-in runs before reset() so that request counts seen by tests include only
        // requests made through the controller.
        fixture.signIn(test::coach);
        // English is selected so composed texts can be compared literally.
        AppLanguage::selection().setCode(QStringLiteral("en"));
        standIn.reset();
        // A caller's own saved hook is kept. Otherwise the hook captures this harness and logs
        // against its log and service.
        if (!hooks.saved)
            hooks.saved = [this] {
                return note(&log, &standIn);
            };
        // The fixture keeps ownership of the store; the controller gets a raw pointer.
        controller =
            std::make_unique<CalendarImportController>(fixture.store.get(), std::move(hooks));
    }

    // The opener's reload: notes how many requests the service had seen by then.
    static QCoro::Task<> note(QStringList* log, const test::StandIn* standIn) {
        // The count is read when the hook runs. In the commit test, "before + 1" therefore means
        // the commit POST was recorded and the following context GET was not yet.
        log->append(QStringLiteral("saved after %1 requests").arg(standIn->requests().size()));
        co_return;
    }

    // Creates a file of the given length without writing content. Size tests use it to hit exact
    // byte limits.
    QString file(const QString& name, qint64 size) {
        const QString path = folder.filePath(name);
        QFile out(path);
        // A file that cannot be made stops the whole run rather than one test, since no later
        // check would mean anything.
        if (!out.open(QIODevice::WriteOnly) || !out.resize(size))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Reads a scripted preview into the controller.
    void review(const QJsonArray& rows) {
        standIn.on("POST", importPath, test::Reply::json(QJsonValue(preview(rows))), 1);
        // The rows are checked only after the choose task has finished, because the preview
        // arrives asynchronously.
        test::finish(controller->choose(file(QStringLiteral("calendar.pdf"), 10)));
        // QVERIFY here only returns from this helper, so a failed preview does not end the calling
        // test on its own.
        QVERIFY(controller->preview());
    }

    // Only import POSTs are counted, not the context GETs.
    QList<test::RecordedRequest> imports() const { return standIn.requests("POST", importPath); }
};

} // namespace

// Each private slot is one test. A slot ending in _data supplies rows to the slot of the same name
// without the suffix.
class CalendarImportControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test, so a clock override set by one test cannot shift the default season
    // of the next.
    void cleanup() { Clock::setNowOverride({}); }

    // The season is the year in which the current July-to-June span began. 1 July 2025 starts
    // 2025. 30 June 2026 and 1 January 2026 still belong to 2025.
    void theInitialStateAndSeason_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("season");
        QTest::newRow("1 July") << QDateTime(QDate(2025, 7, 1), QTime(12, 0)) << "2025";
        QTest::newRow("30 June") << QDateTime(QDate(2026, 6, 30), QTime(12, 0)) << "2025";
        QTest::newRow("1 January") << QDateTime(QDate(2026, 1, 1), QTime(0, 5)) << "2025";
    }
    void theInitialStateAndSeason() {
        QFETCH(QDateTime, now);
        QFETCH(QString, season);
        // The lambda captures the time by value, so it stays valid after this test's locals are
        // gone.
        Clock::setNowOverride([now] { return now; });
        Harness h;
        const auto& m = *h.controller;
        QCOMPARE(m.season(), season);
        QCOMPARE(m.zone(), QStringLiteral("Europe/Rome"));
        QCOMPARE(m.scope(), QStringLiteral("personal"));
        // Reminders are minutes before the event: 10080 is one week and 1440 is one day.
        QCOMPARE(m.reminders(), (QSet<qint64>{10080, 1440}));
        QVERIFY(!m.context() && !m.preview() && m.rows().isEmpty() && m.selectedCount() == 0);
        QVERIFY(!m.busy() && !m.reviewed() && !m.undoId() && !m.canCommit());
        QCOMPARE(m.page(), 0);
        // With no rows there is still one page, so the text never reads "1 / 0".
        QCOMPARE(m.pagingText(), QStringLiteral("1 / 1 · 0 matching events"));
        QCOMPARE(m.selectionCountText(), QStringLiteral("0 / 0"));
    }

    // The size is checked before anything is read: an empty file and one byte over 5 MiB never
    // reach the service; exactly 5 MiB does, in Base64 with the file's name.
    void documentSizeLimits() {
        Harness h;
        h.standIn.on("POST", importPath, test::Reply::json(QJsonValue(preview(numbered(2)))));
        const auto tooLarge = QStringLiteral("Choose a file up to 5 MB.");
        // Sizes 0 and limit + 1 are the two sides just outside the accepted range.
        for (const qint64 size : {qint64(0), calendarDocumentLimit + 1}) {
            test::finish(h.controller->choose(h.file(QStringLiteral("bad.pdf"), size)));
            QCOMPARE(h.controller->error(), tooLarge);
            QVERIFY(!h.controller->busy());
        }
        // A missing file and a directory report the same text as an oversized file.
        test::finish(h.controller->choose(h.folder.filePath(QStringLiteral("missing.pdf"))));
        QCOMPARE(h.controller->error(), tooLarge);
        test::finish(h.controller->choose(h.folder.path()));
        QCOMPARE(h.controller->error(), tooLarge);
        QVERIFY(h.imports().isEmpty());

        // Exactly the limit must be accepted, so the boundary is inclusive.
        const QString path = h.file(QStringLiteral("Calendario FVG.xlsx"), calendarDocumentLimit);
        {
            QFile edit(path);
            QVERIFY(edit.open(QIODevice::ReadWrite));
            // The last three bytes are marked so the decoded upload can prove the whole file was
            // read and not cut short.
            edit.seek(calendarDocumentLimit - 3);
            edit.write("end");
        }
        test::finish(h.controller->choose(path));
        QCOMPARE(h.controller->error(), QString());
        QCOMPARE(h.imports().size(), 1);
        const auto body = h.imports().first().json();
        QCOMPARE(body.value("name"), QJsonValue("Calendario FVG.xlsx"));
        // The document travels as Base64 text in the data field.
        const auto bytes = QByteArray::fromBase64(body.value("data").toString().toLatin1());
        QCOMPARE(bytes.size(), calendarDocumentLimit);
        QVERIFY(bytes.endsWith("end"));
        // Two rows come from the scripted preview, showing that the reading went through.
        QCOMPARE(h.controller->rows().size(), 2);
    }

    void readingNeverTakesMoreThanOneByteOverTheLimit() {
        QByteArray content(20, 'x');
        QBuffer device(&content);
        QVERIFY(device.open(QIODevice::ReadOnly));
        // With a limit of 10, 20 bytes give no result. Position 11 shows that exactly limit + 1
        // bytes were read to detect the overflow.
        QVERIFY(!readAtMost(device, 10));
        QCOMPARE(device.pos(), 11);
        device.seek(0);
        // A limit equal to the content's size returns all of it.
        QCOMPARE(readAtMost(device, 20), std::optional<QByteArray>(content));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("ten.ics"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCAL");
        file.close();
        // A 10-byte file passes a limit of 10 and fails one of 9, so the limit includes its own
        // value.
        const auto read = readCalendarDocument(path, 10);
        QVERIFY(read.document);
        QCOMPARE(read.document->name, QStringLiteral("ten.ics"));
        QCOMPARE(read.document->base64, QByteArray("BEGIN:VCAL").toBase64());
        QVERIFY(!readCalendarDocument(path, 9).document);
    }

    void thePreviewSendsTheSeasonAndZoneAndSelectsRowsWithoutWarnings() {
        Harness h;
        // A season that is not a number is sent as 0. "+2027" later parses as 2027.
        h.controller->setSeason(QStringLiteral("abc"));
        h.controller->setZone(QStringLiteral("America/Denver"));
        // A new preview clears a leftover search and confirmation, as checked below.
        h.controller->setSearch(QStringLiteral("old search"));
        h.controller->setReviewed(true);
        // Row 2 carries a warning, so only rows 1 and 3 start selected.
        h.review({row(1, "A"), row(2, "B", {"The year was missing."}), row(3, "C")});
        auto body = h.imports().last().json();
        QCOMPARE(body.value("season"), QJsonValue(0));
        QCOMPARE(body.value("timeZone"), QJsonValue("America/Denver"));
        QCOMPARE(body.value("action"), QJsonValue("preview"));
        // Five keys: action, season and timeZone shown here, and the document's name and data
        // shown in the size test.
        QCOMPARE(body.keys().size(), 5);
        QCOMPARE(selectedKeys(*h.controller), (QStringList{"row-1", "row-3"}));
        QCOMPARE(h.controller->selectionCountText(), QStringLiteral("2 / 3"));
        QCOMPARE(h.controller->search(), QString());
        QVERIFY(!h.controller->reviewed() && !h.controller->busy());

        h.controller->setSeason(QStringLiteral("+2027"));
        h.review({row(1, "A")});
        QCOMPARE(h.imports().last().json().value("season"), QJsonValue(2027));

        // A failed reading keeps the review in place.
        h.controller->setSelected(0, false);
        h.standIn.on(
            "POST", importPath,
            test::Reply::json(QJsonValue(QJsonObject{{"message", "The PDF has no text."}}), 422),
            1);
        // A 422 answer's message becomes the error. The earlier single row and its cleared
        // selection remain.
        test::finish(h.controller->choose(h.file(QStringLiteral("scan.pdf"), 10)));
        QCOMPARE(h.controller->error(), QStringLiteral("The PDF has no text."));
        QCOMPARE(h.controller->rows().size(), 1);
        QCOMPARE(h.controller->selectedCount(), 0);
        QVERIFY(!h.controller->busy());
    }

    void filtersAndPages() {
        Harness h;
        // 41 numbered rows plus four named rows make 45.
        QJsonArray rows = numbered(41);
        rows.append(row(50, "Spring Cup"));
        auto located = row(51, "Giant slalom");
        located["location"] = "Cup of the valley";
        located["notes"] = "spring snow";
        rows.append(located);
        auto dated = row(52, "Dated race");
        dated["date"] = "2025-01-10";
        rows.append(dated);
        auto undated = row(53, "Undated race");
        undated["date"] = "";
        rows.append(undated);
        h.review(rows);
        auto& m = *h.controller;

        // "Race" matches without regard to case: 41 "Race N" titles plus the dated and undated
        // races make 43. The Cup and slalom titles do not match.
        m.setSearch(QStringLiteral("Race"));
        QCOMPARE(m.filtered().size(), 43);
        // The trailing space is ignored. The from-date then drops the 2025 row and the row with no
        // date, leaving 41.
        m.setSearch(QStringLiteral("race "));
        m.setDateFrom(QStringLiteral("2026-12-01"));
        QCOMPARE(m.filtered().size(), 41);
        // Pages hold 20 rows, so 41 matches give 20, 20 and 1.
        QCOMPARE(m.pageCount(), 3);
        QCOMPARE(m.pagingText(), QStringLiteral("1 / 3 · 41 matching events"));
        QVERIFY(!m.canGoToPreviousPage() && m.canGoToNextPage());
        m.nextPage();
        m.nextPage();
        QCOMPARE(m.shownPage(), 2);
        QCOMPARE(shownKeys(m), QStringList{"row-41"});
        QCOMPARE(m.shownRows(), QList<qsizetype>{40});
        QCOMPARE(m.pagingText(), QStringLiteral("3 / 3 · 41 matching events"));
        QVERIFY(!m.canGoToNextPage());
        // At the last page nextPage does nothing.
        m.nextPage();
        QCOMPARE(m.page(), 2);
        // "race" differs from "race " as raw text, so it counts as a change and resets the page,
        // though the matches are the same.
        m.setSearch(QStringLiteral("race"));
        QCOMPARE(m.page(), 0);

        // A page beyond the last shows the last one.
        m.nextPage();
        m.nextPage();
        m.setDateTo(QStringLiteral("2026-12-25")); // 24 matches: back to page 0 by the rule
        QCOMPARE(m.page(), 0);
        // Page 1 holds indexes 20 to 23 (row-21 to row-24, dated up to 2026-12-25).
        m.nextPage();
        QCOMPARE(m.shownPage(), 1);
        // Index 23 is row-24. Moving it to 2027 leaves 23 matches, so page 1 keeps indexes 20 to
        // 22.
        CalendarImportRace edited = m.rows().at(23);
        edited.date = QStringLiteral("2027-01-01");
        m.setRow(23, edited); // out of range: 23 matches, page 1 still
        QCOMPARE(m.page(), 1);
        QCOMPARE(m.shownRows().size(), 3);

        // All three filters are set on each call, so no earlier call leaves a filter behind.
        const auto matching = [&](const QString& search, const QString& from, const QString& to) {
            m.setSearch(search);
            m.setDateFrom(from);
            m.setDateTo(to);
            return keys(m.filtered());
        };
        // Extra whitespace and case are ignored, and the words match separately across fields.
        // row-51 has "Cup" only in its location and "spring" only in its notes.
        QCOMPARE(matching(QStringLiteral("  spring \t CUP  "), {}, {}),
                 (QStringList{"row-50", "row-51"}));
        // The date text is not searched, so "2025" finds nothing even though row-52 is dated in
        // 2025.
        QCOMPARE(matching(QStringLiteral("2025"), {}, {}), QStringList{});
        // Both date bounds include their own day.
        QCOMPARE(matching({}, QStringLiteral("2025-01-10"), QStringLiteral("2025-01-10")),
                 QStringList{"row-52"});
        // With only a to-date, the row with no date is kept. With a from-date it was dropped.
        QCOMPARE(matching({}, {}, QStringLiteral("2025-01-10")), (QStringList{"row-52", "row-53"}));
        QCOMPARE(matching(QStringLiteral("nothing like this"), {}, {}), QStringList{});
        // No matches still reads as one page.
        QCOMPARE(m.pagingText(), QStringLiteral("1 / 1 · 0 matching events"));
        QVERIFY(!m.canGoToPreviousPage() && !m.canGoToNextPage());
        QVERIFY(m.shownRows().isEmpty());
    }

    // A row being edited out of the search keeps its place among the rows shown, and the rows
    // after it theirs, until its editing ends; "Select all matching events" takes only the rows
    // that match. Released, the search applies to it.
    void aRowBeingEditedKeepsItsPlace() {
        Harness h;
        h.review(numbered(25));
        auto& m = *h.controller;
        m.clearSelection();
        m.setSearch(QStringLiteral("race"));
        // The id stays tied to the row while index and content change, and holdRow and releaseRow
        // take it.
        const quint64 id = m.rowId(4);
        CalendarImportRace edited = m.rows().at(4);
        edited.title = QStringLiteral("Giant slalom");
        m.holdRow(id);
        m.setRow(4, edited);
        // The held row still counts, so 25 matches give a full first page and the row stays at
        // position 4.
        QCOMPARE(m.shownRows().size(), 20);
        QCOMPARE(m.shownRows().at(4), 4);
        QCOMPARE(m.pagingText(), QStringLiteral("1 / 2 · 25 matching events"));
        // Select-all looks at the edited content, which no longer matches, so the held row is
        // skipped: 24 selected.
        m.selectAllMatching();
        QVERIFY(!m.isSelected(4));
        QCOMPARE(m.selectedCount(), 24);
        m.releaseRow(m.rowId(3)); // not the row held: nothing changes
        QCOMPARE(m.shownRows().at(4), 4);
        m.releaseRow(id);
        // After release, index 4 drops out and position 4 shows index 5.
        QCOMPARE(m.shownRows().at(4), 5);
        QCOMPARE(m.pagingText(), QStringLiteral("1 / 2 · 24 matching events"));
    }

    void selectionIgnoresFiltersAndPages() {
        Harness h;
        QJsonArray rows = numbered(30);
        // Row 2 gets a warning, so 30 of 31 rows start selected. The added slalom row is the one
        // match "race" will miss.
        rows[1] = row(2, "Race 2", {"Check the date."});
        rows.append(row(31, "Parallel slalom"));
        h.review(rows);
        auto& m = *h.controller;
        QCOMPARE(m.selectionCountText(), QStringLiteral("30 / 31"));
        m.clearSelection();
        m.setSearch(QStringLiteral("race")); // 30 matches on two pages
        m.nextPage();
        // The second page shows the remaining 10 of 30 matches.
        QCOMPARE(m.shownRows().size(), 10);
        // Select-all takes every matching row across pages, not just the page shown.
        m.selectAllMatching();
        QCOMPARE(m.selectedCount(), 30);
        // Index 30 is the slalom row, outside the search.
        QVERIFY(!m.isSelected(30));
        m.setSearch(QStringLiteral("race 2")); // 2, 12 and 20 to 29
        QCOMPARE(m.filtered().size(), 12);
        // The count covers all rows, whatever the filter hides.
        QCOMPARE(m.selectionCountText(), QStringLiteral("30 / 31"));
        // Selecting one row and deselecting another leaves the count at 30.
        m.setSelected(30, true);
        m.setSelected(1, false);
        QCOMPARE(m.selectionCountText(), QStringLiteral("30 / 31"));
        m.clearSelection();
        QCOMPARE(m.selectionCountText(), QStringLiteral("0 / 31"));
    }

    // The confirmation is withdrawn by a change of the rows, reminders, zone, scope or
    // recipients, and by the selection operations; not by the season, filters or pages, and
    // not by an operation that changed nothing.
    void theReviewConfirmation_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("select a row") << "select" << true;
        QTest::newRow("clear the selection") << "clear" << true;
        QTest::newRow("select all matching") << "all" << true;
        QTest::newRow("toggle a recipient") << "recipient" << true;
        QTest::newRow("select all members") << "members" << true;
        QTest::newRow("switch a reminder on") << "reminder" << true;
        QTest::newRow("another zone") << "zone" << true;
        QTest::newRow("the team") << "scope" << true;
        QTest::newRow("edit a row") << "edit" << true;
        QTest::newRow("add a row") << "add" << true;
        QTest::newRow("discard the preview") << "discard" << true;
        QTest::newRow("season") << "season" << false;
        QTest::newRow("search") << "search" << false;
        QTest::newRow("dates") << "dates" << false;
        QTest::newRow("next page") << "page" << false;
        QTest::newRow("a reminder already on") << "same reminder" << false;
        QTest::newRow("a reminder already off") << "reminder off" << false;
        QTest::newRow("the same zone") << "same zone" << false;
        QTest::newRow("the same scope") << "same scope" << false;
        QTest::newRow("a row set to itself") << "same row" << false;
        QTest::newRow("all members again") << "members again" << false;
    }
    void theReviewConfirmation() {
        QFETCH(QString, operation);
        QFETCH(bool, withdrawn);
        Harness h;
        // The context is loaded so recipient u-1 and the members exist for the recipient
        // operations.
        h.standIn.on("GET", importPath, test::Reply::json(QJsonValue(context())));
        test::finish(h.controller->loadContext());
        h.review(numbered(25));
        auto& m = *h.controller;
        // Recipients are selected before confirming, so the operation's second call changes
        // nothing.
        if (operation == u"members again")
            m.selectAllRecipients();
        m.setReviewed(true);
        // Copies row 3, applies the change and writes it back through setRow, as an editor would.
        const auto edit = [&m](auto change) {
            auto r = m.rows().at(3);
            change(r);
            m.setRow(3, r);
        };
        const QHash<QString, std::function<void()>> operations{
            {"select",
             [&] {
                 m.setSelected(0, false);
             }},
            {"clear",
             [&] {
                 m.clearSelection();
             }},
            {"all",
             [&] {
                 m.selectAllMatching();
             }},
            {"recipient",
             [&] {
                 m.setRecipient(QStringLiteral("u-1"), true);
             }},
            {"members",
             [&] {
                 m.selectAllRecipients();
             }},
            {"reminder",
             [&] {
                 // 60 is not among the default reminders, so switching it on is a change.
                 m.setReminder(60, true);
             }},
            {"zone",
             [&] {
                 m.setZone(QStringLiteral("Europe/Vienna"));
             }},
            {"scope",
             [&] {
                 m.setScope(QStringLiteral("team"));
             }},
            {"edit",
             [&] {
                 edit([](CalendarImportRace& r) { r.time.clear(); });
             }},
            {"add",
             [&] {
                 m.addRow();
             }},
            {"discard",
             [&] {
                 m.discardPreview();
             }},
            {"season",
             [&] {
                 m.setSeason(QStringLiteral("2030"));
             }},
            {"search",
             [&] {
                 m.setSearch(QStringLiteral("race"));
             }},
            {"dates",
             [&] {
                 m.setDateFrom(QStringLiteral("2026-12-05"));
             }},
            {"page",
             [&] {
                 m.nextPage();
             }},
            {"same reminder",
             [&] {
                 // 1440 is already on by default.
                 m.setReminder(1440, true);
             }},
            {"reminder off",
             [&] {
                 // 60 is off by default, so switching it off changes nothing.
                 m.setReminder(60, false);
             }},
            {"same zone",
             [&] {
                 m.setZone(QStringLiteral("Europe/Rome"));
             }},
            {"same scope",
             [&] {
                 m.setScope(QStringLiteral("personal"));
             }},
            {"same row",
             [&] {
                 edit([](CalendarImportRace&) {});
             }},
            {"members again",
             [&] {
                 m.selectAllRecipients();
             }},
        };
        // Guards against a data row naming no operation: value() would return an empty
        // std::function, and calling it throws.
        QVERIFY(operations.contains(operation));
        operations.value(operation)();
        QCOMPARE(m.reviewed(), !withdrawn);
    }

    void changeRulesRunOnlyForChanges() {
        Harness h;
        // 45 rows make three pages, so two nextPage calls reach page 2.
        h.review(numbered(45));
        auto& m = *h.controller;
        m.nextPage();
        m.nextPage();
        m.setSearch(QString()); // unchanged: the page stays
        QCOMPARE(m.page(), 2);
        // A canonically equal edit is no change.
        auto r = m.rows().at(0);
        // A decomposed e plus combining accent. The later precomposed é is canonically equal, so
        // that second edit must not withdraw the confirmation.
        r.title = QStringLiteral("Cafe\u0301");
        m.setRow(0, r);
        m.setReviewed(true);
        r.title = QStringLiteral("Caf\u00e9");
        m.setRow(0, r);
        QVERIFY(m.reviewed());
    }

    void addRowShowsItsPage() {
        Harness h;
        h.review(numbered(40));
        auto& m = *h.controller;
        // The filters are narrowed first to show that addRow clears them.
        m.setSearch(QStringLiteral("race 1"));
        m.setDateTo(QStringLiteral("2026-12-05"));
        m.setReviewed(true);
        m.addRow();
        QCOMPARE(m.rows().size(), 41);
        // 41 rows make pages of 20, 20 and 1, so the new row alone fills page 2.
        QCOMPARE(m.page(), 2);
        QCOMPARE(m.shownPage(), 2);
        QVERIFY(m.search().isEmpty() && m.dateFrom().isEmpty() && m.dateTo().isEmpty());
        const auto added = m.rows().last();
        QCOMPARE(shownKeys(m), QStringList{added.key});
        // A new row starts unselected, hence 40 of 41.
        QVERIFY(!m.isSelected(40));
        QVERIFY(!m.reviewed());
        // Keys of added rows are upper-case UUIDs, unlike the service's keys.
        static const QRegularExpression uuid(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        QVERIFY2(uuid.match(added.key).hasMatch(), qPrintable(added.key));
        QCOMPARE(added.source, QStringLiteral("Manually added during review"));
        QVERIFY(added.title.isEmpty() && added.date.isEmpty() && added.endDate.isEmpty() &&
                added.time.isEmpty() && added.location.isEmpty() && added.notes.isEmpty() &&
                added.warnings.isEmpty());
        // An untitled row gets a generic label, and its empty date and time leave only the
        // separator in the subtitle.
        QCOMPARE(m.rowLabel(added), QStringLiteral("Competition"));
        QCOMPARE(m.rowSubtitle(added), QStringLiteral(" · "));
        QCOMPARE(m.selectionCountText(), QStringLiteral("40 / 41"));
    }

    void commitSendsTheSelectedRowsInRowOrder() {
        Harness h;
        h.standIn.on("GET", importPath, test::Reply::json(QJsonValue(context())));
        test::finish(h.controller->loadContext());
        h.review({row(1, "Slalom"), row(2, "Giant slalom"), row(3, "Super-G")});
        auto& m = *h.controller;
        // Row 2 is deselected. The search below hides row 3, yet row 3 is still sent, because
        // commit follows the selection, not the filter.
        m.setSelected(1, false);
        m.setSearch(QStringLiteral("slalom")); // hides the third row
        m.setScope(QStringLiteral("team"));
        m.setReviewed(true);
        QVERIFY(!m.canCommit()); // a team import needs recipients
        m.selectAllRecipients();
        // Selecting recipients withdrew the confirmation, so it is given again.
        m.setReviewed(true);
        QVERIFY(m.canCommit());
        h.standIn.on("POST", importPath,
                     test::Reply::json(QJsonValue(
                         QJsonObject{{"added", 12}, {"skipped", 3}, {"importId", "imp-2"}})),
                     1);
        // Counted just before the commit so the reload's place among requests can be checked.
        const int before = int(h.standIn.requests().size());
        test::finish(m.commit());

        const auto body = h.imports().last().json();
        // Eight keys, seven of them checked one by one below.
        QCOMPARE(body.keys().size(), 8);
        QCOMPARE(body.value("reviewed"), QJsonValue(true));
        QCOMPARE(body.value("sourceName"), QJsonValue("calendar.pdf"));
        QCOMPARE(body.value("rows"), QJsonValue(QJsonArray{row(1, "Slalom"), row(3, "Super-G")}));
        // Reminders are sent in this order: one week, then one day.
        QCOMPARE(body.value("reminders"), QJsonValue(QJsonArray{10080, 1440}));
        QCOMPARE(body.value("scope"), QJsonValue("team"));
        QCOMPARE(body.value("timeZone"), QJsonValue("Europe/Rome"));
        // Both members of the context are sent as recipients.
        QCOMPARE(body.value("recipients").toArray().size(), 2);

        QCOMPARE(m.message(), QStringLiteral("12 events added · 3 duplicates skipped"));
        // A successful commit clears the preview, rows and confirmation, but keeps the scope and
        // the search.
        QVERIFY(!m.preview() && m.rows().isEmpty() && !m.reviewed() && !m.busy());
        QCOMPARE(m.scope(), QStringLiteral("team"));
        QCOMPARE(m.search(), QStringLiteral("slalom"));
        // The opener's reload ran after the commit and before the context was loaded again.
        QCOMPARE(h.log, QStringList{QStringLiteral("saved after %1 requests").arg(before + 1)});
        const auto requests = h.standIn.requests();
        // Exactly two requests follow: the commit POST, then a context GET.
        QCOMPARE(requests.size(), before + 2);
        QCOMPARE(requests.last().method, QByteArray("GET"));
    }

    void aFailedCommitKeepsTheReview() {
        Harness h;
        h.review(numbered(3));
        auto& m = *h.controller;
        m.setReviewed(true);
        h.standIn.on("POST", importPath,
                     test::Reply::json(
                         QJsonValue(QJsonObject{{"message", "Confirm the review first."}}), 400),
                     1);
        // A 400 answer's message becomes the error, and the preview, rows and confirmation stay.
        test::finish(m.commit());
        QCOMPARE(m.error(), QStringLiteral("Confirm the review first."));
        QVERIFY(m.preview() && m.reviewed() && !m.busy());
        QCOMPARE(m.rows().size(), 3);
        // No reload runs after a failed commit.
        QVERIFY(h.log.isEmpty());

        m.discardPreview();
        const auto sent = h.imports().size();
        test::finish(m.commit()); // nothing to commit without a preview
        QCOMPARE(h.imports().size(), sent);
    }

    // A commit whose answer a front lost (502) or gave up on (504), after the service imported
    // the rows: sent once, the review stays as it was, the text says that the events may have
    // been imported, and the calendar is read again. A 503 stays a failure.
    void aCommitWhoseAnswerAFrontLost_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("lost");
        QTest::newRow("502") << 502 << true;
        QTest::newRow("504") << 504 << true;
        QTest::newRow("503") << 503 << false;
    }
    void aCommitWhoseAnswerAFrontLost() {
        QFETCH(int, status);
        QFETCH(bool, lost);
        Harness h;
        h.review(numbered(3));
        auto& m = *h.controller;
        m.setReviewed(true);
        // A gateway-style HTML page with the given status. The content type is set to HTML
        // afterwards so the body is not read as JSON.
        test::Reply front = test::Reply::json(QByteArray("<html><h1>Gateway</h1></html>"), status);
        front.contentType = "text/html";
        h.standIn.on("POST", importPath, front, 1);
        test::finish(m.commit());
        QCOMPARE(h.imports().size(), 2); // the preview and the commit, once
        QCOMPARE(m.error(),
                 lost ? QStringLiteral("The connection was lost before the server answered, so the "
                                       "change may have been made. Check what is shown now before "
                                       "you try again.")
                      : QStringLiteral("kestrin could not complete the request. Please retry."));
        // Whatever the status, the review stays for the user to check.
        QVERIFY(m.preview() && m.reviewed() && !m.busy());
        QCOMPARE(m.rows().size(), 3);
        QCOMPARE(h.log.size(), lost ? 1 : 0); // the calendar read again
    }

    void undoRemovesAnEarlierImport() {
        Harness h;
        auto& m = *h.controller;
        // A failed context load shows the service's message and leaves no context.
        h.standIn.on("GET", importPath,
                     test::Reply::json(QJsonValue(QJsonObject{{"message", "Try later."}}), 503), 1);
        test::finish(m.loadContext());
        QCOMPARE(m.error(), QStringLiteral("Try later."));
        QVERIFY(!m.context());

        // The undo's empty answer, then a context GET for the reload.
        h.standIn.on("POST", importPath, test::Reply::json(QByteArray("{}")), 1);
        h.standIn.on("GET", importPath, test::Reply::json(QJsonValue(context())), 1);
        // requestUndo only stores the id to confirm; nothing is sent yet.
        m.requestUndo(QStringLiteral("imp-1"));
        QCOMPARE(m.undoId(), std::optional<QString>(QStringLiteral("imp-1")));
        // Confirming clears the pending id and starts the undo, so busy is already true before the
        // task ends.
        m.confirmUndo();
        QVERIFY(!m.undoId());
        QVERIFY(m.busy());
        QVERIFY(test::eventually([&] { return !m.busy(); }));
        QCOMPARE(h.imports().last().json(),
                 (QJsonObject{{"action", "undo"}, {"importId", "imp-1"}}));
        QCOMPARE(m.message(), QStringLiteral("Import removed."));
        QCOMPARE(m.error(), QStringLiteral("Try later.")); // an undo does not clear it
        // One reload ran after the successful undo.
        QCOMPARE(h.log.size(), 1);
        QVERIFY(m.context());
        // The earlier import's count, and the team and member labels, are composed from the
        // reloaded context.
        QCOMPARE(m.importCountText(m.context()->imports.first()), QStringLiteral("12 events"));
        QCOMPARE(m.teamChoiceText(*m.context()->team), QStringLiteral("Team · Sci Club Valbruna"));
        QCOMPARE(m.memberLabel(m.context()->members.at(0)),
                 QStringLiteral("Giulia Rossi · Allievi"));
        QCOMPARE(m.memberLabel(m.context()->members.at(1)),
                 QStringLiteral("Marco Bianchi · Coach"));

        // A failed undo replaces the error; the context stays.
        h.standIn.on(
            "POST", importPath,
            test::Reply::json(QJsonValue(QJsonObject{{"message", "Import not found."}}), 404), 1);
        // The failed undo reloads nothing, so this null GET answer is used only by the loadContext
        // below.
        h.standIn.on("GET", importPath, test::Reply::json(QByteArray("null")), 1);
        test::finish(m.undo(QStringLiteral("imp-9")));
        QCOMPARE(m.error(), QStringLiteral("Import not found."));
        QVERIFY(m.context() && !m.busy());
        // Still one reload: a failed undo does not reload.
        QCOMPARE(h.log.size(), 1);
        test::finish(m.loadContext());
        QVERIFY(!m.context()); // the service answered null: no context
    }

    void messagesAreComposedInTheInterfaceLanguage() {
        CalendarImportHooks hooks;
        // Brackets mark every translated part. Numbers stay outside them, showing that only the
        // fixed words pass through translation.
        hooks.translate = [](const QString& text) {
            return u'[' + text + u']';
        };
        Harness h(std::move(hooks));
        h.review(numbered(2));
        h.controller->setReviewed(true);
        h.standIn.on("POST", importPath,
                     test::Reply::json(QJsonValue(QJsonObject{{"added", 2}, {"skipped", 0}})), 1);
        // No count is given, so this answer serves the reload after the commit.
        h.standIn.on("GET", importPath, test::Reply::json(QByteArray("null")));
        test::finish(h.controller->commit());
        QCOMPARE(h.controller->message(),
                 QStringLiteral("2 [events added] · 0 [duplicates skipped]"));
        // After the commit no rows remain, so the paging text shows 0 in the translated form.
        QCOMPARE(h.controller->pagingText(), QStringLiteral("1 / 1 · 0 [matching events]"));
        QCOMPARE(h.controller->reminderLabel(60), QStringLiteral("[One hour before]"));
        QCOMPARE(h.controller->reminderLabel(10080), QStringLiteral("[One week before]"));
    }

    // A sheet closed while the service reads its document shows nothing afterwards; a commit
    // that succeeds after it still has the opener reload.
    void resultsAfterTheControllerIsGone() {
        {
            Harness h;
            // The reply is held back until released, so the controller can be destroyed while the
            // request is open.
            test::HeldReply held(test::Reply::json(QJsonValue(preview(numbered(2)))));
            h.standIn.onRequest("POST", importPath, held.handler());
            auto reading = h.controller->choose(h.file(QStringLiteral("slow.pdf"), 10));
            // Waits until the service has received the preview request.
            QVERIFY(held.arrived(1));
            // The controller is destroyed while its reading is in flight, and the task is still
            // run to its end afterwards.
            h.controller.reset();
            held.release(1);
            test::finish(std::move(reading));
        }

        Harness second;
        second.review(numbered(2));
        second.controller->setReviewed(true);
        test::HeldReply held(
            test::Reply::json(QJsonValue(QJsonObject{{"added", 2}, {"skipped", 0}})));
        second.standIn.onRequest("POST", importPath, held.handler());
        auto committing = second.controller->commit();
        QVERIFY(held.arrived(1));
        // The commit's controller is destroyed mid-request. The hook captures the harness, which
        // still lives, so the reload can log.
        second.controller.reset();
        held.release(1);
        test::finish(std::move(committing));
        QCOMPARE(second.log.size(), 1);
    }

    // A document that lists the same race twice gives two rows with the same key: each is
    // selected, shown, edited and sent on its own.
    void rowsWithTheSameKeyAreTwoRows() {
        Harness h;
        QJsonArray rows{row(1, "Slalom"), row(2, "Giant slalom"), row(3, "Super-G")};
        rows[1] = row(1, "Slalom"); // the service's key twice, the same race twice
        h.review(rows);
        auto& m = *h.controller;
        QCOMPARE(m.rows().size(), 3);
        // Each row gets its own id even when the keys are equal.
        QVERIFY(m.rowId(0) != m.rowId(1));
        QCOMPARE(m.shownRows(), (QList<qsizetype>{0, 1, 2}));
        QCOMPARE(m.selectionCountText(), QStringLiteral("3 / 3"));
        m.setSelected(1, false);
        QVERIFY(m.isSelected(0) && !m.isSelected(1));
        QCOMPARE(m.selectionCountText(), QStringLiteral("2 / 3"));
        auto edited = m.rows().at(1);
        edited.title = QStringLiteral("Slalom (second run)");
        m.setRow(1, edited);
        // Editing the second row leaves the first unchanged.
        QCOMPARE(m.rows().at(0).title, QStringLiteral("Slalom"));
        m.setSearch(QStringLiteral("slalom"));
        // "slalom" matches the two Slalom rows; Super-G at index 2 is hidden.
        QCOMPARE(m.shownRows(), (QList<qsizetype>{0, 1}));

        m.setSelected(1, true);
        m.setReviewed(true);
        h.standIn.on("POST", importPath,
                     test::Reply::json(QJsonValue(QJsonObject{{"added", 2}, {"skipped", 1}})), 1);
        test::finish(m.commit());
        const auto sent = h.imports().last().json().value("rows").toArray();
        // All three rows are selected and sent, including the hidden Super-G row.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).toObject().value("title"), QJsonValue("Slalom"));
        QCOMPARE(sent.at(1).toObject().value("title"), QJsonValue("Slalom (second run)"));
        // The edited duplicate keeps the service's key row-1.
        QCOMPARE(sent.at(1).toObject().value("key"), QJsonValue("row-1"));
    }

    // Only the newest context load applies: an older answer that arrives later is dropped, and
    // a load superseded by a newer one reports nothing.
    void theNewestContextWins() {
        Harness h;
        auto older = context();
        older["imports"] = QJsonArray{};
        // The first request is answered with a context that has no imports, and every later one
        // with the full context.
        test::HeldReply held([older](int n, const test::RecordedRequest&) {
            return test::Reply::json(QJsonValue(n == 1 ? older : context()));
        });
        h.standIn.onRequest("GET", importPath, held.handler());
        auto first = h.controller->loadContext();
        QVERIFY(held.arrived(1));
        auto second = h.controller->loadContext();
        QVERIFY(held.arrived(2));
        // The newer request is answered first.
        held.release(2);
        test::finish(std::move(second));
        QCOMPARE(h.controller->context()->imports.size(), 1);
        held.release(1);
        test::finish(std::move(first));
        // The older answer arrives afterwards and is dropped: one import is still shown.
        QCOMPARE(h.controller->context()->imports.size(), 1);
        // The superseded load left no error.
        QCOMPARE(h.controller->error(), QString());
    }
};

// Provides the test's main. The moc include after it supplies meta-object code for the Q_OBJECT
// class declared in this .cpp file.
KESTRIN_TEST_MAIN_WITH_SESSION(CalendarImportControllerTest)
#include "tst_calendarimportcontroller.moc"
