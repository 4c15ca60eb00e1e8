/*
 * Keeps the import sheet's state in one State value and changes it only through edit(), which
 * snapshots the watched values, applies a change, then resets the page or withdraws the review
 * confirmation as needed, and emits changed(). Reads such as the filtered rows, the page shown and
 * the labels are computed from that state on each call. The waits live in CalendarImportFlows:
 * loading the context, reading a file and previewing it, committing the selected rows, and undoing
 * an import, each holding the controller by a QPointer and checking it after every co_await.
 * Commit and undo end in finish(), which runs the opener's reload, reloads the context, and only
 * then clears busy.
 */
#include "calendar/controller/CalendarImportController.h"

#include "client/DateFormats.h"
#include "client/Failure.h"
#include "client/Role.h"
#include "client/TextKey.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QUuid>

namespace kestrin {

namespace {

// The values whose changes run the change rules.
struct ImportWatched {
    // Selection, page, season, review flag and held row are not watched, so edits of those run no
    // rule; setters that change the selection withdraw the review themselves.
    QString search;
    QString dateFrom;
    QString dateTo;
    QSet<qint64> reminders;
    // Compared by value: a setRow() that leaves an equal row in place keeps the review
    // confirmation standing.
    QList<CalendarImportRace> rows;
    QString zone;
    QString scope;
    QSet<QString> recipients;
};

} // namespace

CalendarImportController::CalendarImportController(AppStore* store, CalendarImportHooks hooks,
                                                   QObject* parent)
    : QObject(parent), store(store), hooks(std::move(hooks)) {
    // The season starts as a number derived from the current time; setSeason() may replace it with
    // any text, which the preview later reads through calendarSeasonNumber().
    state.season = QString::number(calendarImportSeason(Clock::now()));
}

CalendarImportController::~CalendarImportController() = default;

// --- State changes and rules ---------------------------------------------------------------

void CalendarImportController::edit(const std::function<void(State&)>& change, bool keepPage) {
    // The snapshot is taken before the change so the rules below compare old and new values,
    // whatever the lambda touched.
    const ImportWatched before{state.search, state.dateFrom, state.dateTo, state.reminders,
                               state.rows,   state.zone,     state.scope,  state.recipients};
    // The change runs before the rule under it, so when fail() or finish() set busy to false, the
    // same edit also ends removing without either of them naming it.
    change(state);
    // A removal ends with the work it started.
    if (!state.busy)
        state.removing = false;
    const bool filterChanged = before.search != state.search || before.dateFrom != state.dateFrom ||
                               before.dateTo != state.dateTo;
    // keepPage lets addRow() clear the filter and still choose the new row's page itself.
    if (filterChanged && !keepPage)
        state.page = 0;
    if (before.reminders != state.reminders || before.rows != state.rows ||
        before.zone != state.zone || before.scope != state.scope ||
        before.recipients != state.recipients)
        state.reviewed = false;
    // Emitted once per edit, after the rules, so listeners see the state with its rules already
    // applied.
    Q_EMIT changed();
}

void CalendarImportController::setSeason(const QString& text) {
    // The season is not watched, so changing it keeps both the review confirmation and the page.
    edit([&](State& s) { s.season = text; });
}

void CalendarImportController::setZone(const QString& text) {
    edit([&](State& s) { s.zone = text; });
}

void CalendarImportController::setSearch(const QString& text) {
    edit([&](State& s) { s.search = text; });
}

void CalendarImportController::setDateFrom(const QString& text) {
    edit([&](State& s) { s.dateFrom = text; });
}

void CalendarImportController::setDateTo(const QString& text) {
    edit([&](State& s) { s.dateTo = text; });
}

void CalendarImportController::setScope(const QString& scope) {
    edit([&](State& s) { s.scope = scope; });
}

void CalendarImportController::setReviewed(bool on) {
    // reviewed is not watched, so a confirmation set here lasts until a later edit changes a
    // watched value or the selection.
    edit([&](State& s) { s.reviewed = on; });
}

void CalendarImportController::setRow(qsizetype index, const CalendarImportRace& row) {
    // An index outside rows() is ignored rather than appended.
    if (index < 0 || index >= state.rows.size())
        return;
    edit([&](State& s) {
        if (!(s.rows.at(index) == row))
            s.rows[index] = row;
    });
}

void CalendarImportController::holdRow(quint64 id) {
    // Nothing shows otherwise: the row is on show while it is edited.
    state.held = id;
}

void CalendarImportController::releaseRow(quint64 id) {
    // A release for a row other than the held one is ignored, so a late release from an earlier
    // editor cannot free the row now being edited.
    if (state.held != id)
        return;
    // Through edit(), so changed() lets the views filter the released row again; it may drop out
    // of the shown rows if it no longer matches.
    edit([](State& s) { s.held.reset(); });
}

// --- Derived values ------------------------------------------------------------------------

QList<qsizetype> CalendarImportController::filteredIndexes(bool held) const {
    const QStringList words = calendarSearchWords(state.search);
    // heldAt is -1 when nothing is held, held is false, or the held id has left rowIds. Example:
    // rowIds {7, 9, 12} with 9 held gives heldAt 1, so row 1 stays listed even if its new title
    // fails the search.
    const qsizetype heldAt = held && state.held ? state.rowIds.indexOf(*state.held) : -1;
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < state.rows.size(); ++i) {
        if (i == heldAt ||
            calendarImportRowMatches(state.rows.at(i), words, state.dateFrom, state.dateTo))
            indexes.append(i);
    }
    return indexes;
}

QList<CalendarImportRace> CalendarImportController::filtered() const {
    QList<CalendarImportRace> result;
    for (const qsizetype index : filteredIndexes())
        result.append(state.rows.at(index));
    return result;
}

// With 25 matches and a page size of 10, the last page is (25 - 1) / 10 = 2, so a stored page 5 is
// shown as page 2.
int CalendarImportController::shownPage() const {
    // The division truncates toward zero: page 0 when nothing matches.
    return std::min(state.page, int(filteredIndexes().size() - 1) / calendarImportPageSize);
}

int CalendarImportController::pageCount() const {
    const auto count = filteredIndexes().size();
    // Rounds up: 25 matches at 10 per page give (25 + 9) / 10 = 3, and no matches still count as
    // one page.
    return count == 0 ? 1 : int((count + calendarImportPageSize - 1) / calendarImportPageSize);
}

bool CalendarImportController::isSelected(qsizetype index) const {
    // Looks up the row's id, so a selection follows the row's identity rather than its place.
    return index >= 0 && index < state.rowIds.size() &&
           state.selected.contains(state.rowIds.at(index));
}

int CalendarImportController::selectedCount() const {
    // Counts only ids still in rowIds: ids left in selected after the rows were cleared or
    // replaced never count, and new rows get fresh ids from newRowId() so they cannot collide with
    // them.
    int count = 0;
    for (const quint64 id : state.rowIds)
        count += state.selected.contains(id) ? 1 : 0;
    return count;
}

bool CalendarImportController::canCommit() const {
    // A team import also needs at least one recipient; a personal one needs none.
    return !state.busy && state.reviewed && selectedCount() > 0 &&
           (state.scope != u"team" || !state.recipients.isEmpty());
}

bool CalendarImportController::canGoToPreviousPage() const {
    return shownPage() > 0;
}

bool CalendarImportController::canGoToNextPage() const {
    // Widened to qint64 before comparing. With 25 matches and 10 per page, on page 2 the test is 3
    // * 10 = 30 < 25, false, so there is no next page.
    return qint64(shownPage() + 1) * calendarImportPageSize < filteredIndexes().size();
}

QList<qsizetype> CalendarImportController::shownRows() const {
    // The page is a stretch of the filtered rows by their places, whatever their keys.
    const QList<qsizetype> matching = filteredIndexes();
    // Built from shownPage(), not the stored page, so a page left beyond the last after the filter
    // narrowed shows the last page; mid() returns fewer rows there.
    const qsizetype first = qsizetype(shownPage()) * calendarImportPageSize;
    return matching.mid(first, calendarImportPageSize);
}

// --- Labels --------------------------------------------------------------------------------

QString CalendarImportController::text(const char* english) const {
    const QString source = QString::fromUtf8(english);
    // The hook, when set, replaces the catalog lookup L() entirely.
    return hooks.translate ? hooks.translate(source) : L(source);
}

QString CalendarImportController::message() const {
    if (!state.message)
        return {};
    // A removal carries no counts and is shown as its own text.
    if (state.message->removed)
        return text(LKey("Import removed."));
    const qint64 added = state.message->added;
    const qint64 skipped = state.message->skipped;
    // Each count picks its own singular or plural key, so 1 added and 3 skipped read as "1 event
    // added · 3 duplicates skipped".
    return QStringLiteral("%1 %2 · %3 %4")
        .arg(added)
        .arg(text(countKey(added, LKey("event added"), LKey("events added"))))
        .arg(skipped)
        .arg(text(countKey(skipped, LKey("duplicate skipped"), LKey("duplicates skipped"))));
}

QString CalendarImportController::selectionCountText() const {
    // Counts selected rows over all rows, not over those that pass the filter.
    return QStringLiteral("%1 / %2").arg(selectedCount()).arg(state.rows.size());
}

QString CalendarImportController::pagingText() const {
    const qsizetype matching = filteredIndexes().size();
    return QStringLiteral("%1 / %2 · %3 %4")
        .arg(shownPage() + 1)
        .arg(pageCount())
        .arg(matching)
        .arg(text(countKey(matching, LKey("matching event"), LKey("matching events"))));
}

QString CalendarImportController::rowLabel(const CalendarImportRace& row) const {
    return row.title.isEmpty() ? text(LKey("Competition")) : row.title;
}

QString CalendarImportController::rowSubtitle(const CalendarImportRace& row) const {
    // The date is formatted in the locale of the interface language selected at the moment of the
    // call.
    return shownDay(row.date, QLocale(AppLanguage::selection().code())) + QStringLiteral(" · ") +
           row.location;
}

QString CalendarImportController::memberLabel(const CalendarImportContext::Member& member) const {
    // The class, or the role by its title; either in the interface language.
    QString kind = member.category;
    if (kind.isEmpty()) {
        const auto role = Role::fromRawValue(member.role);
        // A role that Role::fromRawValue() does not know is shown by its raw value, still passed
        // through translation.
        kind = role ? role->title() : member.role;
    }
    return member.name + QStringLiteral(" · ") +
           (hooks.translate ? hooks.translate(kind) : L(kind));
}

QString CalendarImportController::importCountText(const CalendarImportContext::Entry& entry) const {
    return QString::number(entry.eventCount) + u' ' +
           text(countKey(entry.eventCount, LKey("event"), LKey("events")));
}

QString CalendarImportController::teamChoiceText(const CalendarImportContext::Team& team) const {
    return text(LKey("Team")) + QStringLiteral(" · ") + team.name;
}

QString CalendarImportController::reminderLabel(qint64 minutes) const {
    // Any value other than the week and day reminders falls back to the one-hour label.
    if (minutes == 10080)
        return text(LKey("One week before"));
    if (minutes == 1440)
        return text(LKey("One day before"));
    return text(LKey("One hour before"));
}

// --- Operations ----------------------------------------------------------------------------

void CalendarImportController::setSelected(qsizetype index, bool on) {
    if (index < 0 || index >= state.rowIds.size())
        return;
    const quint64 id = state.rowIds.at(index);
    edit([&](State& s) {
        if (on)
            s.selected.insert(id);
        else
            s.selected.remove(id);
        // The selection is not watched by edit(), so the review is withdrawn here by hand.
        s.reviewed = false;
    });
}

void CalendarImportController::selectAllMatching() {
    // Computed before edit() and without the held row, so a row being edited that no longer
    // matches is not selected.
    const auto matching = filteredIndexes(false);
    edit([&](State& s) {
        for (const qsizetype index : matching)
            s.selected.insert(s.rowIds.at(index));
        s.reviewed = false;
    });
}

void CalendarImportController::clearSelection() {
    edit([](State& s) {
        s.selected.clear();
        s.reviewed = false;
    });
}

void CalendarImportController::addRow() {
    CalendarImportRace row;
    // A random key in upper case without braces gives the added row a key of its own; its identity
    // on the sheet comes from newRowId().
    row.key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    row.source = manuallyAddedSource;
    const quint64 id = newRowId();
    edit(
        [&](State& s) {
            s.search.clear();
            s.dateFrom.clear();
            s.dateTo.clear();
            // The page the new row lands on: with 20 rows and 10 per page it becomes index 20, on
            // page 20 / 10 = 2. The filter is cleared first so it cannot hide the new empty row,
            // which starts unselected.
            s.page = int(s.rows.size() / calendarImportPageSize);
            s.rows.append(row);
            s.rowIds.append(id);
            s.reviewed = false;
        },
        true);
}

void CalendarImportController::previousPage() {
    if (!canGoToPreviousPage())
        return;
    // The target comes from shownPage(), so paging from a stored page beyond the last starts from
    // the page actually shown.
    const int target = shownPage() - 1;
    edit([&](State& s) { s.page = target; });
}

void CalendarImportController::nextPage() {
    if (!canGoToNextPage())
        return;
    const int target = shownPage() + 1;
    edit([&](State& s) { s.page = target; });
}

void CalendarImportController::discardPreview() {
    edit([](State& s) {
        // Clearing rows trips the review rule in edit(); page and selection stay, and the leftover
        // selected ids stop counting since rowIds is empty.
        s.preview.reset();
        s.rows.clear();
        s.rowIds.clear();
    });
}

void CalendarImportController::selectAllRecipients() {
    QSet<QString> everyone;
    // Without a context the recipients become empty, which blocks a team commit in canCommit().
    if (state.context) {
        for (const auto& member : state.context->members)
            everyone.insert(member.id);
    }
    edit([&](State& s) { s.recipients = everyone; });
}

void CalendarImportController::setRecipient(const QString& id, bool on) {
    edit([&](State& s) {
        if (on)
            s.recipients.insert(id);
        else
            s.recipients.remove(id);
        s.reviewed = false;
    });
}

void CalendarImportController::setReminder(qint64 minutes, bool on) {
    edit([&](State& s) {
        // Reminders are watched, so any change here withdraws the review confirmation.
        if (on)
            s.reminders.insert(minutes);
        else
            s.reminders.remove(minutes);
    });
}

void CalendarImportController::requestUndo(const QString& id) {
    edit([&](State& s) { s.undoId = id; });
}

void CalendarImportController::cancelUndo() {
    edit([](State& s) { s.undoId.reset(); });
}

void CalendarImportController::confirmUndo() {
    if (!state.undoId)
        return;
    // The id is copied before cancelUndo() resets undoId, and the removal starts with that copy.
    const QString id = *state.undoId;
    cancelUndo();
    undo(id);
}

// The controller's waits, as free coroutines that hold it by a guarded pointer: the sheet
// may be closed while an answer is on its way.
struct CalendarImportFlows {
    static QCoro::Task<> context(QPointer<CalendarImportController> self) {
        if (!self || !self->store)
            co_return;
        AppStore* store = self->store;
        // A named request: GCC 12 mishandles lambda temporaries in co_await.
        KeyedLoad::Request<std::optional<CalendarImportContext>> request =
            [api = &store->api()](CancelToken token) {
                return loadCalendarImportContext(*api, token);
            };
        // The answer is dropped unless its run is still wanted when it arrives, so a superseded
        // load changes nothing.
        auto loaded = co_await self->contextLoad.run(store, std::move(request));
        if (!self || !loaded.wanted())
            co_return;
        auto& answer = loaded.outcome;
        if (answer.failed()) {
            // A cancellation leaves both the error and the old context unchanged.
            if (!isCancellation(answer.failure)) {
                const QString failure = AppStore::describe(answer.failure);
                self->edit([&](CalendarImportController::State& s) { s.error = failure; });
            }
            co_return;
        }
        // A successful load replaces the context but leaves any earlier error in place.
        self->edit([&](CalendarImportController::State& s) { s.context = std::move(*answer); });
    }

    static QCoro::Task<> preview(QPointer<CalendarImportController> self, QString path) {
        if (!self || !self->store)
            co_return;
        // busy is set before the file is read, so the sheet stays busy through both waits.
        self->edit([](CalendarImportController::State& s) {
            s.busy = true;
            s.error.clear();
        });
        // The file is read under a new run, and the preview is asked for under the same run.
        KeyedLoad::Request<CalendarDocumentRead> read = [path](CancelToken) {
            // The read takes no notice of the cancel token; the wanted() check after it decides
            // whether its result is used.
            return readCalendarDocumentAside(path);
        };
        auto reading = co_await self->previewLoad.run(self->store, std::move(read));
        // The run is kept so the preview request shares its token and the same checks follow both
        // waits.
        const KeyedRun run = reading.run;
        // A run that a newer one replaced leaves everything to it; one whose account is gone
        // only ends the busy state.
        const auto dropped = [&] {
            // Only the current run clears busy; a replaced run leaves busy set for the run that
            // replaced it.
            if (self && run.current())
                self->edit([](CalendarImportController::State& s) { s.busy = false; });
        };
        const auto failed = [&](const QString& failure) {
            self->edit([&](CalendarImportController::State& s) {
                s.error = failure;
                s.busy = false;
            });
        };
        if (!self || !run.wanted() || !self->store) {
            dropped();
            co_return;
        }
        if (reading.outcome.failed()) {
            if (isCancellation(reading.outcome.failure))
                dropped();
            else
                failed(AppStore::describe(reading.outcome.failure));
            co_return;
        }
        CalendarDocumentRead& document = *reading.outcome.value;
        // A read that produced no document carries its own error text, which is shown as it
        // stands.
        if (!document.document) {
            failed(document.error);
            co_return;
        }
        // Season and zone are read after the file read, so edits made during it are used.
        auto answer = co_await settle(previewCalendarDocument(
            self->store->api(), std::move(*document.document),
            calendarSeasonNumber(self->state.season), self->state.zone, run.token()));
        if (!self || !run.wanted()) {
            dropped();
            co_return;
        }
        if (answer.failed()) {
            if (isCancellation(answer.failure))
                dropped();
            else
                failed(AppStore::describe(answer.failure));
            co_return;
        }
        CalendarDocumentPreview preview = std::move(*answer);
        QList<quint64> ids;
        QSet<quint64> clean;
        for (const auto& row : preview.rows) {
            // Each row gets a fresh id even when two rows share a key; rows without warnings start
            // selected.
            ids.append(self->newRowId());
            if (row.warnings.isEmpty())
                clean.insert(ids.last());
        }
        self->edit([&](CalendarImportController::State& s) {
            // rows is copied from preview before preview is moved into the state; the reverse
            // order would copy from a moved-from value.
            s.rows = preview.rows;
            s.rowIds = ids;
            s.preview = std::move(preview);
            s.search.clear();
            s.dateFrom.clear();
            s.dateTo.clear();
            s.page = 0;
            s.selected = clean;
            s.reviewed = false;
            s.busy = false;
        });
    }

    static QCoro::Task<> commit(QPointer<CalendarImportController> self) {
        if (!self || !self->store || !self->state.preview)
            co_return;
        const QPointer<AppStore> store = self->store;
        const auto saved = self->hooks.saved;
        // A reference into the live state, used only before the first co_await while it still
        // holds what the user reviewed.
        const auto& state = self->state;
        CalendarImportCommit request;
        request.reviewed = state.reviewed;
        request.sourceName = state.preview->sourceName;
        // Only selected rows go in, in row order and as edited, with the review flag beside them.
        for (qsizetype i = 0; i < state.rows.size(); ++i) {
            if (state.selected.contains(state.rowIds.at(i)))
                request.rows.append(state.rows.at(i));
        }
        request.timeZone = state.zone;
        request.reminders = state.reminders;
        request.scope = state.scope;
        request.recipients = state.recipients;
        self->edit([](CalendarImportController::State& s) {
            s.busy = true;
            s.error.clear();
        });

        auto result = co_await settle(commitCalendarImport(store->api(), std::move(request)));
        // A lost answer takes the lost path, which keeps preview, rows and selection and reloads
        // as after a success.
        if (result.failed() && answerLost(result.failure)) {
            // The events may have been imported: the review stays as it was, and the calendar is
            // read again to show whether they were.
            co_await lost(self, result.failure, saved);
            co_return;
        }
        if (result.failed()) {
            if (self)
                self->fail(result.failure);
            co_return;
        }
        // If the controller is gone the result is dropped, but finish() still runs the opener's
        // reload.
        if (self) {
            const CalendarImportController::State::Success added{false, result->added,
                                                                 result->skipped};
            self->edit([&](CalendarImportController::State& s) {
                // Clearing rows withdraws the review through the edit rule; busy stays set until
                // finish().
                s.message = added;
                s.preview.reset();
                s.rows.clear();
                s.rowIds.clear();
            });
        }
        co_await finish(self, saved);
    }

    static QCoro::Task<> undo(QPointer<CalendarImportController> self, QString importId) {
        if (!self || !self->store)
            co_return;
        const QPointer<AppStore> store = self->store;
        const auto saved = self->hooks.saved;
        self->edit([](CalendarImportController::State& s) {
            s.busy = true;
            s.removing = true;
        });
        auto undone = co_await settle(undoCalendarImport(store->api(), importId));
        if (undone.failed() && answerLost(undone.failure)) {
            co_await lost(self, undone.failure, saved);
            co_return;
        }
        if (undone.failed()) {
            if (self)
                self->fail(undone.failure);
            co_return;
        }
        if (self) {
            self->edit([](CalendarImportController::State& s) {
                // A successful removal clears any pending prompt and replaces the last message
                // with the removal.
                s.undoId.reset();
                s.message = CalendarImportController::State::Success{true, 0, 0};
            });
        }
        co_await finish(self, saved);
    }

    // After a commit or undo whose answer was lost: it says that the change may have been made,
    // and reads the calendar again as after one that was made.
    static QCoro::Task<> lost(QPointer<CalendarImportController> self, std::exception_ptr failure,
                              std::function<QCoro::Task<>()> saved) {
        if (!self)
            co_return;
        const QString text = AppStore::describe(failure);
        // The error is shown, yet the flow goes on as after a success so the reloaded calendar
        // reveals the outcome.
        self->edit([&](CalendarImportController::State& s) { s.error = text; });
        co_await finish(self, std::move(saved));
    }

    // After a commit or undo: the opener's reload, the context again, then no longer busy.
    static QCoro::Task<> finish(QPointer<CalendarImportController> self,
                                std::function<QCoro::Task<>()> saved) {
        // saved is awaited even when the controller is gone; its failure is shown only while the
        // controller remains and the failure is not a cancellation.
        if (saved) {
            auto reloaded = co_await settle(saved());
            if (self && reloaded.failed() && !isCancellation(reloaded.failure)) {
                const QString failure = AppStore::describe(reloaded.failure);
                self->edit([&](CalendarImportController::State& s) { s.error = failure; });
            }
        }
        if (!self)
            co_return;
        // The context is read again after the opener's reload; busy stays set through both and
        // clears at the end only if the controller still exists.
        co_await context(self);
        if (self)
            self->edit([](CalendarImportController::State& s) { s.busy = false; });
    }
};

void CalendarImportController::fail(std::exception_ptr failure) {
    // A write cancelled with the session shows nothing; every other failure is shown.
    const QString text = isCancellation(failure) ? QString() : AppStore::describe(failure);
    edit([&](State& s) {
        if (!text.isEmpty())
            s.error = text;
        s.busy = false;
    });
}

QCoro::Task<> CalendarImportController::loadContext() {
    // Each entry point hands its flow a QPointer to this controller, which becomes null if the
    // controller is destroyed before a wait ends.
    return CalendarImportFlows::context(QPointer(this));
}

QCoro::Task<> CalendarImportController::choose(QString path) {
    return CalendarImportFlows::preview(QPointer(this), std::move(path));
}

QCoro::Task<> CalendarImportController::commit() {
    return CalendarImportFlows::commit(QPointer(this));
}

QCoro::Task<> CalendarImportController::undo(QString importId) {
    return CalendarImportFlows::undo(QPointer(this), std::move(importId));
}

} // namespace kestrin
