/*
 * Holds the import sheet's state in one State value and changes it only through edit(), which
 * copies the watched values, applies one change, runs the page-reset and review-withdrawal rules
 * and emits changed(). Derived values such as the filtered rows, the shown page and the paging
 * labels are recomputed from that state on each read. The asynchronous operations read a chosen
 * file on a worker thread, ask the service for a preview, commit the selected rows or undo an
 * import. They apply results only while a QPointer to the model is still set. After a successful
 * commit or undo, finish() awaits the opener's reload, reloads the context and only then clears
 * busy.
 */
#include "calendar/model/CalendarImportModel.h"

#include "client/APIError.h"
#include "client/TextKey.h"
#include "platform/Clock.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace kestrin {

namespace {

// Also returned for a missing, non-regular or empty file, because the size check maps those to -1
// or 0, and for a file that grew past the limit after the check.
const char* const importTooLarge = LKey("Choose a file up to 5 MB.");
const char* const importUnreadable = LKey("The document could not be read.");

// The values whose changes run the change rules.
struct ImportWatched {
    // search and the two date bounds decide the page reset in edit(); the other five members
    // decide whether the review confirmation is withdrawn.
    QString search;
    QString dateFrom;
    QString dateTo;
    QSet<qint64> reminders;
    QList<CalendarImportRace> rows;
    QString zone;
    QString scope;
    QSet<QString> recipients;
};

} // namespace

// Each read asks for at most limit + 1 - bytes.size() bytes, so the total never passes limit + 1,
// and one byte past the limit is enough to detect an over-long source. An empty read ends the
// loop. Example: limit 5 and a 7-byte device: the first read asks for 6 and gets 6, the loop stops
// since 6 > 5, and nullopt is returned.
std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit) {
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray chunk = device.read(limit + 1 - bytes.size());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

CalendarDocumentRead readCalendarDocument(const QString& path, qint64 limit) {
    const QFileInfo info(path);
    // A missing path or a directory gets -1, so it fails the same check as an empty file.
    const qint64 size = info.exists() && info.isFile() ? info.size() : -1;
    if (size < 1 || size > limit)
        return {std::nullopt, QString::fromUtf8(importTooLarge)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QString::fromUtf8(importUnreadable)};
    const auto bytes = readAtMost(file, limit);
    // Checked because readAtMost treats an empty read as the end, so a read error would otherwise
    // pass as a short but valid content.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QString::fromUtf8(importUnreadable)};
    // The file changed size since it was checked.
    if (!bytes || bytes->isEmpty())
        return {std::nullopt, QString::fromUtf8(importTooLarge)};
    // Only the file name is sent, not the full path, and the content goes as base64 text.
    return {CalendarDocument{info.fileName(), bytes->toBase64()}, QString()};
}

// Lower-cases first, then splits on every QChar::isSpace character, so runs of spaces or tabs give
// no empty words; "  Giro  Di Sicilia " gives ["giro", "di", "sicilia"].
QStringList calendarSearchWords(const QString& search) {
    QStringList words;
    QString word;
    for (const QChar c : search.toLower()) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool calendarImportRowMatches(const CalendarImportRace& row, const QStringList& words,
                              const QString& dateFrom, const QString& dateTo) {
    // Dates are compared as text, which orders correctly for the zero-padded "YYYY-MM-DD" form the
    // rows carry; with dateFrom "2024-03-01", a row dated "2024-02-28" is rejected, and an empty
    // bound is skipped.
    if (!dateFrom.isEmpty() && row.date < dateFrom)
        return false;
    if (!dateTo.isEmpty() && row.date > dateTo)
        return false;
    if (words.isEmpty())
        return true;
    // Every word must occur as a substring somewhere in the joined, lower-cased fields, in any
    // order; the separating spaces keep a word, which never holds white space, from matching
    // across the end of one field and the start of the next.
    const QString haystack =
        (row.title + u' ' + row.location + u' ' + row.notes + u' ' + row.source).toLower();
    for (const auto& word : words) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

int calendarImportSeason(const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    // January to June belong to the season that began the year before: in month 3 of year Y this
    // gives Y - 1, and in month 7 or later it gives Y.
    return today.month() < 7 ? today.year() - 1 : today.year();
}

CalendarImportModel::CalendarImportModel(API& api, CalendarImportHooks hooks, QObject* parent)
    : QObject(parent), api(&api), hooks(std::move(hooks)) {
    // The season is kept as text so the field shows what the user types; choose() turns it back
    // into a number with calendarSeasonNumber when it asks for a preview.
    state.season = QString::number(calendarImportSeason(Clock::now()));
}

CalendarImportModel::~CalendarImportModel() {
    // Running context loads and previews hold copies of this token, so they see the cancellation;
    // loadContext then stops reporting its failure.
    alive.cancel();
}

// --- State changes and rules ---------------------------------------------------------------

void CalendarImportModel::edit(const std::function<void(State&)>& change, bool keepPage) {
    // Copies the watched values before the change, so the rules below fire only for values that
    // actually differ afterwards; setSearch with the current text leaves the page alone.
    const ImportWatched before{state.search, state.dateFrom, state.dateTo, state.reminders,
                               state.rows,   state.zone,     state.scope,  state.recipients};
    change(state);
    const bool filterChanged = before.search != state.search || before.dateFrom != state.dateFrom ||
                               before.dateTo != state.dateTo;
    // keepPage lets addRow clear the filter and still land on the page of the new row instead of
    // page 0.
    if (filterChanged && !keepPage)
        state.page = 0;
    // The selection is not watched here, so the selection operations clear reviewed themselves.
    if (before.reminders != state.reminders || before.rows != state.rows ||
        before.zone != state.zone || before.scope != state.scope ||
        before.recipients != state.recipients)
        state.reviewed = false;
    // Emitted after every edit, even when no value differed.
    Q_EMIT changed();
}

void CalendarImportModel::setSeason(const QString& text) {
    edit([&](State& s) { s.season = text; });
}

void CalendarImportModel::setZone(const QString& text) {
    edit([&](State& s) { s.zone = text; });
}

void CalendarImportModel::setSearch(const QString& text) {
    edit([&](State& s) { s.search = text; });
}

void CalendarImportModel::setDateFrom(const QString& text) {
    edit([&](State& s) { s.dateFrom = text; });
}

void CalendarImportModel::setDateTo(const QString& text) {
    edit([&](State& s) { s.dateTo = text; });
}

void CalendarImportModel::setScope(const QString& scope) {
    edit([&](State& s) { s.scope = scope; });
}

void CalendarImportModel::setReviewed(bool on) {
    edit([&](State& s) { s.reviewed = on; });
}

void CalendarImportModel::setRow(qsizetype index, const CalendarImportRace& row) {
    // An index outside rows is ignored without an edit and without changed().
    if (index < 0 || index >= state.rows.size())
        return;
    edit([&](State& s) {
        // The comparison in edit() uses this same operator==, so a row that differs only in
        // Unicode composition counts as unchanged and keeps the review confirmation.
        if (!(s.rows.at(index) == row))
            s.rows[index] = row;
    });
}

// --- Derived values ------------------------------------------------------------------------

QList<CalendarImportRace> CalendarImportModel::filtered() const {
    // The search is split once, then every row is tested, and the matching rows keep their order
    // in rows.
    const QStringList words = calendarSearchWords(state.search);
    QList<CalendarImportRace> result;
    for (const auto& row : state.rows) {
        if (calendarImportRowMatches(row, words, state.dateFrom, state.dateTo))
            result.append(row);
    }
    return result;
}

int CalendarImportModel::filteredCount() const {
    const QStringList words = calendarSearchWords(state.search);
    int count = 0;
    for (const auto& row : state.rows)
        count += calendarImportRowMatches(row, words, state.dateFrom, state.dateTo) ? 1 : 0;
    return count;
}

// Clamps the stored page to the last page that has rows: with 41 matches and 20 rows per page, (41
// - 1) / 20 = 2, so a stored page 5 shows as page 2.
int CalendarImportModel::shownPage() const {
    // The division truncates toward zero: page 0 when nothing matches.
    return std::min(state.page, (filteredCount() - 1) / calendarImportPageSize);
}

QSet<QString> CalendarImportModel::visibleKeys() const {
    const auto rows = filtered();
    // Shown page 1 covers filtered positions 20 to 39; the bound on rows.size() cuts a short last
    // page.
    const qsizetype first = qsizetype(shownPage()) * calendarImportPageSize;
    QSet<QString> keys;
    for (qsizetype i = first; i < rows.size() && i < first + calendarImportPageSize; ++i)
        keys.insert(rows.at(i).key);
    return keys;
}

int CalendarImportModel::pageCount() const {
    const int count = filteredCount();
    // No matches still counts as one page, so the paging text reads "1 / 1"; 41 matches give (41 +
    // 19) / 20 = 3.
    return count == 0 ? 1 : (count + calendarImportPageSize - 1) / calendarImportPageSize;
}

bool CalendarImportModel::canCommit() const {
    // A team import also needs at least one recipient; any other scope needs none.
    return !state.busy && state.reviewed && !state.selected.isEmpty() &&
           (state.scope != u"team" || !state.recipients.isEmpty());
}

bool CalendarImportModel::canGoToPreviousPage() const {
    return shownPage() > 0;
}

bool CalendarImportModel::canGoToNextPage() const {
    // Widened to qint64 before multiplying; with 40 matches, shown page 1 gives 2 * 20 = 40, which
    // is not below 40, so there is no next page.
    return qint64(shownPage() + 1) * calendarImportPageSize < filteredCount();
}

// Maps the shown keys back to positions in the unfiltered rows, since setRow takes an index into
// rows().
QList<qsizetype> CalendarImportModel::shownRows() const {
    const QSet<QString> keys = visibleKeys();
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < state.rows.size(); ++i) {
        if (keys.contains(state.rows.at(i).key))
            indexes.append(i);
    }
    return indexes;
}

// --- Labels --------------------------------------------------------------------------------

QString CalendarImportModel::text(const char* english) const {
    const QString source = QString::fromUtf8(english);
    return hooks.translate ? hooks.translate(source) : source;
}

QString CalendarImportModel::describe(std::exception_ptr failure) const {
    // A set hook decides alone; otherwise an APIError gives its own message and any other failure
    // the generic text.
    if (hooks.describe)
        return hooks.describe(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.message;
    } catch (...) {
    }
    return messages::genericFailure;
}

QString CalendarImportModel::selectionCountText() const {
    // Counts against all rows, not only those matching the filter.
    return QStringLiteral("%1 / %2").arg(state.selected.size()).arg(state.rows.size());
}

QString CalendarImportModel::pagingText() const {
    return QStringLiteral("%1 / %2 · %3 %4")
        .arg(shownPage() + 1)
        .arg(pageCount())
        .arg(filteredCount())
        .arg(text(LKey("matching events")));
}

QString CalendarImportModel::rowLabel(const CalendarImportRace& row) const {
    return row.title.isEmpty() ? text(LKey("Competition")) : row.title;
}

QString CalendarImportModel::rowSubtitle(const CalendarImportRace& row) const {
    return row.date + QStringLiteral(" · ") + row.location;
}

QString CalendarImportModel::memberLabel(const CalendarImportContext::Member& member) const {
    return member.name + QStringLiteral(" · ") +
           (member.category.isEmpty() ? member.role : member.category);
}

QString CalendarImportModel::importCountText(const CalendarImportContext::Entry& entry) const {
    return QString::number(entry.eventCount) + u' ' + text(LKey("events"));
}

QString CalendarImportModel::teamChoiceText(const CalendarImportContext::Team& team) const {
    return text(LKey("Team")) + QStringLiteral(" · ") + team.name;
}

QString CalendarImportModel::reminderLabel(qint64 minutes) const {
    // Only 10080 and 1440 have their own labels; any other value, including 60, is labelled as one
    // hour.
    if (minutes == 10080)
        return text(LKey("One week before"));
    if (minutes == 1440)
        return text(LKey("One day before"));
    return text(LKey("One hour before"));
}

// --- Operations ----------------------------------------------------------------------------

void CalendarImportModel::setSelected(const QString& key, bool on) {
    edit([&](State& s) {
        if (on)
            s.selected.insert(key);
        else
            s.selected.remove(key);
        // The selection is not watched by edit(), so the review is withdrawn here.
        s.reviewed = false;
    });
}

void CalendarImportModel::selectAllMatching() {
    // The filtered rows are taken across all pages, not only the shown one; keys already selected
    // outside the filter stay selected.
    const auto rows = filtered();
    edit([&](State& s) {
        for (const auto& row : rows)
            s.selected.insert(row.key);
        s.reviewed = false;
    });
}

void CalendarImportModel::clearSelection() {
    edit([&](State& s) {
        s.selected.clear();
        s.reviewed = false;
    });
}

void CalendarImportModel::addRow() {
    CalendarImportRace row;
    // A fresh random key for a row the service did not propose; the source marks it as added by
    // hand.
    row.key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    row.source = manuallyAddedSource;
    edit(
        [&](State& s) {
            s.search.clear();
            s.dateFrom.clear();
            s.dateTo.clear();
            // The page the new row falls on once the filter is cleared: with 40 rows, 40 / 20 = 2,
            // the page that holds index 40; keepPage stops edit() from resetting it to 0.
            s.page = int(s.rows.size() / calendarImportPageSize);
            s.rows.append(row);
            s.reviewed = false;
        },
        true);
}

void CalendarImportModel::previousPage() {
    if (!canGoToPreviousPage())
        return;
    // Steps from the clamped shown page, not the stored one, so a stored page past the end moves
    // back from the last real page.
    const int target = shownPage() - 1;
    edit([&](State& s) { s.page = target; });
}

void CalendarImportModel::nextPage() {
    if (!canGoToNextPage())
        return;
    const int target = shownPage() + 1;
    edit([&](State& s) { s.page = target; });
}

void CalendarImportModel::discardPreview() {
    // Selection, filter and page stay as they are; clearing non-empty rows withdraws the review
    // through edit().
    edit([](State& s) {
        s.preview.reset();
        s.rows.clear();
    });
}

void CalendarImportModel::selectAllRecipients() {
    QSet<QString> everyone;
    // Without a context the recipients become empty.
    if (state.context) {
        for (const auto& member : state.context->members)
            everyone.insert(member.id);
    }
    edit([&](State& s) { s.recipients = everyone; });
}

void CalendarImportModel::setRecipient(const QString& id, bool on) {
    edit([&](State& s) {
        if (on)
            s.recipients.insert(id);
        else
            s.recipients.remove(id);
        s.reviewed = false;
    });
}

void CalendarImportModel::setReminder(qint64 minutes, bool on) {
    // Reminders are watched, so each toggle withdraws the review through edit().
    edit([&](State& s) {
        if (on)
            s.reminders.insert(minutes);
        else
            s.reminders.remove(minutes);
    });
}

void CalendarImportModel::requestUndo(const QString& id) {
    edit([&](State& s) { s.undoId = id; });
}

void CalendarImportModel::cancelUndo() {
    edit([](State& s) { s.undoId.reset(); });
}

void CalendarImportModel::confirmUndo() {
    if (!state.undoId)
        return;
    // Copied before cancelUndo() resets undoId, then the undo runs with the copy.
    const QString id = *state.undoId;
    cancelUndo();
    undo(id);
}

QCoro::Task<> CalendarImportModel::loadContext() {
    // The model, the client and the token are captured before the first suspension, because the
    // model may be destroyed while the request is out; every access after co_await goes through
    // self.
    QPointer<CalendarImportModel> self(this);
    const QPointer<API> client = api;
    const CancelToken token = alive;
    try {
        // A missing client takes the same failure path as a cancelled request.
        if (!client)
            throw CancellationError();
        auto context = co_await loadCalendarImportContext(*client, token);
        if (self)
            self->edit([&](State& s) { s.context = std::move(context); });
    } catch (...) {
        // A failure that arrives after the destructor cancelled the token is not shown.
        if (self && !token.isCancelled()) {
            const QString failure = self->describe(std::current_exception());
            self->edit([&](State& s) { s.error = failure; });
        }
    }
}

QCoro::Task<> CalendarImportModel::choose(QString path) {
    QPointer<CalendarImportModel> self(this);
    const QPointer<API> client = api;
    const CancelToken token = alive;
    // busy is set and any earlier error cleared before the read starts.
    edit([](State& s) {
        s.busy = true;
        s.error.clear();
    });
    // The read runs beside the event loop; a named future and a plain function, as GCC 12 needs.
    QFuture<CalendarDocumentRead> reading =
        QtConcurrent::run(&readCalendarDocument, path, calendarDocumentLimit);
    CalendarDocumentRead read = co_await reading;
    if (!self)
        co_return;
    // A failed read leaves the earlier preview, rows and selection as they were.
    if (!read.document) {
        const QString failure = read.error;
        self->edit([&](State& s) {
            s.error = failure;
            s.busy = false;
        });
        co_return;
    }
    try {
        if (!client)
            throw CancellationError();
        auto preview = co_await previewCalendarDocument(*client, std::move(*read.document),
                                                        calendarSeasonNumber(self->state.season),
                                                        self->state.zone, token);
        if (!self)
            co_return;
        // Rows without warnings start selected; rows the service flagged stay unselected until the
        // user picks them.
        QSet<QString> clean;
        for (const auto& row : preview.rows) {
            if (row.warnings.isEmpty())
                clean.insert(row.key);
        }
        self->edit([&](State& s) {
            // rows is copied from preview before preview is moved into the state; in the other
            // order the copy would read a moved-from value.
            s.rows = preview.rows;
            s.preview = std::move(preview);
            s.search.clear();
            s.dateFrom.clear();
            s.dateTo.clear();
            s.page = 0;
            s.selected = clean;
            s.reviewed = false;
            s.busy = false;
        });
    } catch (...) {
        if (self) {
            const QString failure = self->describe(std::current_exception());
            self->edit([&](State& s) {
                s.error = failure;
                s.busy = false;
            });
        }
    }
}

QCoro::Task<> CalendarImportModel::commit() {
    // Does nothing without a preview; it does not check canCommit(), so the caller decides when it
    // may run.
    if (!state.preview)
        co_return;
    QPointer<CalendarImportModel> self(this);
    const QPointer<API> client = api;
    // Copied now because finish() may run after the model and its hooks are gone.
    const auto saved = hooks.saved;
    edit([](State& s) {
        s.busy = true;
        s.error.clear();
    });
    CalendarImportCommit request;
    request.reviewed = state.reviewed;
    request.sourceName = state.preview->sourceName;
    // Only the selected rows are sent, in row order and with the user's edits.
    for (const auto& row : state.rows) {
        if (state.selected.contains(row.key))
            request.rows.append(row);
    }
    request.timeZone = state.zone;
    request.reminders = state.reminders;
    request.scope = state.scope;
    request.recipients = state.recipients;

    CalendarImportResult result;
    try {
        if (!client)
            throw CancellationError();
        result = co_await commitCalendarImport(*client, std::move(request));
    } catch (...) {
        if (self) {
            const QString failure = self->describe(std::current_exception());
            self->edit([&](State& s) {
                s.error = failure;
                s.busy = false;
            });
        }
        co_return;
    }
    if (self) {
        // Preview and rows are dropped only on success, so a failure keeps them for another try;
        // 12 added and 3 skipped read "12 events added · 3 duplicates skipped".
        const QString summary = QStringLiteral("%1 %2 · %3 %4")
                                    .arg(result.added)
                                    .arg(self->text(LKey("events added")))
                                    .arg(result.skipped)
                                    .arg(self->text(LKey("duplicates skipped")));
        self->edit([&](State& s) {
            s.message = summary;
            s.preview.reset();
            s.rows.clear();
        });
    }
    // Runs even when the model is gone, so the opener's reload still happens; busy stays true
    // until finish() ends.
    co_await finish(self, saved);
}

QCoro::Task<> CalendarImportModel::undo(QString importId) {
    QPointer<CalendarImportModel> self(this);
    const QPointer<API> client = api;
    const auto saved = hooks.saved;
    // Unlike choose and commit, the earlier error is not cleared here.
    edit([](State& s) { s.busy = true; });
    try {
        if (!client)
            throw CancellationError();
        co_await undoCalendarImport(*client, importId);
    } catch (...) {
        if (self) {
            const QString failure = self->describe(std::current_exception());
            self->edit([&](State& s) {
                s.error = failure;
                s.busy = false;
            });
        }
        co_return;
    }
    if (self) {
        const QString removed = self->text(LKey("Import removed."));
        self->edit([&](State& s) {
            // Also reset for a direct call that did not go through confirmUndo().
            s.undoId.reset();
            s.message = removed;
        });
    }
    co_await finish(self, saved);
}

// Static, so it holds no this: each access goes through self and is checked after each suspension.
// A failed reload is reported but does not stop the context reload.
QCoro::Task<> CalendarImportModel::finish(QPointer<CalendarImportModel> self,
                                          std::function<QCoro::Task<>()> saved) {
    if (saved) {
        try {
            co_await saved();
        } catch (...) {
            if (self) {
                const QString failure = self->describe(std::current_exception());
                self->edit([&](State& s) { s.error = failure; });
            }
        }
    }
    if (!self)
        co_return;
    // loadContext reports its own failures, so only busy is left to clear here.
    co_await self->loadContext();
    if (self)
        self->edit([](State& s) { s.busy = false; });
}

} // namespace kestrin
