#pragma once

#include "calendar/model/CalendarImportRecords.h"
#include "calendar/model/CalendarImportRequests.h"
#include "client/API.h"
#include "platform/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace kestrin {

// The largest document the service reads, in bytes (5 MiB).
inline constexpr qint64 calendarDocumentLimit = 5'242'880;
// Rows per page of the review.
inline constexpr int calendarImportPageSize = 20;
// The reminder choices of an import, in the order shown.
inline const QList<qint64> calendarImportReminderChoices = {10080, 1440, 60};
// The file name extensions that the document dialog offers, in this order.
inline const QStringList calendarDocumentExtensions = {
    QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("docx"), QStringLiteral("csv"),
    QStringLiteral("tsv"), QStringLiteral("txt"),  QStringLiteral("ics")};
// The source of a row that the user adds during the review (row data, sent unchanged).
inline const QString manuallyAddedSource = QStringLiteral("Manually added during review");

// A chosen document read for a preview, or the English text of why it cannot be sent.
struct CalendarDocumentRead {
    std::optional<CalendarDocument> document;
    QString error;
};

// Reads a chosen document: its size must be 1 to `limit` bytes before anything is read, and no
// more than limit + 1 bytes are ever read, so that a file that grew after the check fails too.
// Safe on any thread.
CalendarDocumentRead readCalendarDocument(const QString& path,
                                          qint64 limit = calendarDocumentLimit);
// At most limit + 1 bytes of a device: the whole content when it holds no more than `limit`.
std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit);

// The search text as lower-case words (split at white space, empty pieces dropped).
QStringList calendarSearchWords(const QString& search);
// The review's filter: `date` within the inclusive text bounds (an empty bound is open), and
// every word somewhere in the title, location, notes or source.
bool calendarImportRowMatches(const CalendarImportRace& row, const QStringList& words,
                              const QString& dateFrom, const QString& dateTo);

// The season that starts in the year of `now` (local date), or in the year before from January
// to June.
int calendarImportSeason(const QDateTime& now);

// What the import model needs from its surroundings. The screen passes the store's
// describe and the interface-language lookup.
struct CalendarImportHooks {
    // The opener's reload, awaited after a successful commit or undo (also when the model has
    // gone meanwhile: the opener's own code must check that it is still there).
    std::function<QCoro::Task<>()> saved;
    // An English text in the interface language (identity when not set).
    std::function<QString(const QString&)> translate;
    // The description of a failure (the client's message for an APIError when not set).
    std::function<QString(std::exception_ptr)> describe;
};

// The widget-free state and operations of the calendar import sheet: the context, the preview
// under review with its filter, pages and selection, the destination, reminders and review
// confirmation, and the commit and undo of imports. Every change ends with changed(); the
// change rules run once an operation or edit has finished and only for values that changed:
// a new search or date bound returns to the first page, and a change of the rows, reminders,
// time zone, scope or recipients withdraws the review confirmation. Main thread only.
class CalendarImportModel : public QObject {
    Q_OBJECT
public:
    explicit CalendarImportModel(API& api, CalendarImportHooks hooks = {},
                                 QObject* parent = nullptr);
    ~CalendarImportModel() override;

    // State.
    const std::optional<CalendarImportContext>& context() const { return state.context; }
    const std::optional<CalendarDocumentPreview>& preview() const { return state.preview; }
    const QList<CalendarImportRace>& rows() const { return state.rows; }
    const QSet<QString>& selected() const { return state.selected; }
    const QSet<QString>& recipients() const { return state.recipients; }
    const QSet<qint64>& reminders() const { return state.reminders; }
    QString scope() const { return state.scope; }
    QString season() const { return state.season; }
    QString zone() const { return state.zone; }
    QString error() const { return state.error; }
    QString message() const { return state.message; }
    bool busy() const { return state.busy; }
    bool reviewed() const { return state.reviewed; }
    std::optional<QString> undoId() const { return state.undoId; }
    QString search() const { return state.search; }
    QString dateFrom() const { return state.dateFrom; }
    QString dateTo() const { return state.dateTo; }
    int page() const { return state.page; }

    // What the sheet's fields, picker, confirmation and row editors write.
    void setSeason(const QString& text);
    void setZone(const QString& text);
    void setSearch(const QString& text);
    void setDateFrom(const QString& text);
    void setDateTo(const QString& text);
    void setScope(const QString& scope); // "personal" or "team"
    void setReviewed(bool on);
    void setRow(qsizetype index, const CalendarImportRace& row);

    // Derived values, computed when read.
    QList<CalendarImportRace> filtered() const;
    int shownPage() const;
    QSet<QString> visibleKeys() const;
    int pageCount() const;
    bool canCommit() const;
    bool canGoToPreviousPage() const;
    bool canGoToNextPage() const;
    // The indexes in rows() of the cards on show, in row order.
    QList<qsizetype> shownRows() const;

    // Composed labels, in the interface language.
    QString selectionCountText() const;                       // "3 / 41"
    QString pagingText() const;                               // "3 / 3 · 41 matching events"
    QString rowLabel(const CalendarImportRace& row) const;    // the title, or "Competition"
    QString rowSubtitle(const CalendarImportRace& row) const; // "date · location"
    QString memberLabel(const CalendarImportContext::Member& member) const;
    QString importCountText(const CalendarImportContext::Entry& entry) const; // "12 events"
    QString teamChoiceText(const CalendarImportContext::Team& team) const;    // "Team · name"
    QString reminderLabel(qint64 minutes) const;

    // Operations. The asynchronous ones apply their results when they arrive; loadContext()
    // and the preview end silently when the model is gone, commit and undo still await
    // `saved` then.
    QCoro::Task<> loadContext();
    // The user chose this file in the document dialog: checks it, reads it and asks the service
    // for a preview.
    QCoro::Task<> choose(QString path);
    QCoro::Task<> commit();
    QCoro::Task<> undo(QString importId);
    void setSelected(const QString& key, bool on);
    void selectAllMatching();
    void clearSelection();
    void addRow();
    void previousPage(); // only while canGoToPreviousPage()
    void nextPage();     // only while canGoToNextPage()
    void discardPreview();
    void selectAllRecipients();
    void setRecipient(const QString& id, bool on);
    void setReminder(qint64 minutes, bool on);
    void requestUndo(const QString& id);
    void cancelUndo();
    // Starts the undo of the import waiting for confirmation; the confirmation closes.
    void confirmUndo();

Q_SIGNALS:
    void changed();

private:
    struct State {
        std::optional<CalendarImportContext> context;
        std::optional<CalendarDocumentPreview> preview;
        QList<CalendarImportRace> rows;
        QSet<QString> selected;
        QSet<QString> recipients;
        QSet<qint64> reminders{10080, 1440};
        QString scope = QStringLiteral("personal");
        QString season;
        QString zone = QStringLiteral("Europe/Rome");
        QString error;
        QString message;
        bool busy = false;
        bool reviewed = false;
        std::optional<QString> undoId;
        QString search;
        QString dateFrom;
        QString dateTo;
        int page = 0;
    };

    QPointer<API> api;
    CalendarImportHooks hooks;
    CancelToken alive; // cancelled when the model goes: ends its context load and preview
    State state;

    // Runs one edit of the state, then the change rules, then notifies.
    void edit(const std::function<void(State&)>& change, bool keepPage = false);
    QString text(const char* english) const;
    QString describe(std::exception_ptr failure) const;
    int filteredCount() const;
    // After a commit or undo: the opener's reload, the context again, then no longer busy.
    static QCoro::Task<> finish(QPointer<CalendarImportModel> self,
                                std::function<QCoro::Task<>()> saved);
};

} // namespace kestrin
