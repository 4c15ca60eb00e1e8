#pragma once

#include "calendar/model/CalendarImportRecords.h"
#include "calendar/model/CalendarImportRules.h"
#include "state/KeyedLoad.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace kestrin {

class AppStore;

// What the import controller needs from its surroundings.
struct CalendarImportHooks {
    // The opener's reload, awaited after a successful commit or undo (also when the controller has
    // gone meanwhile: the opener's own code must check that it is still there).
    std::function<QCoro::Task<>()> saved;
    // An English text in the interface language (the catalog's translation when not set).
    std::function<QString(const QString&)> translate;
};

// The widget-free state and operations of the calendar import sheet: the context, the preview
// under review with its filter, pages and selection, the destination, reminders and review
// confirmation, and the commit and undo of imports. Every change ends with changed(); the
// change rules run once an operation or edit has finished and only for values that changed:
// a new search or date bound returns to the first page, and a change of the rows, reminders,
// time zone, scope or recipients withdraws the review confirmation. A row being edited keeps
// its place among the rows shown until its editing ends (holdRow(), releaseRow()).
//
// A row is known by its place on this sheet (a number the controller gives it when it arrives),
// never by the key the service sent: a document that lists a race twice gives two rows, each
// selected, shown and edited on its own. The context and the preview are keyed loads: only the
// newest answer of the account that asked is applied, and a cancellation is never an error.
// Main thread only.
class CalendarImportController : public QObject {
    Q_OBJECT
public:
    explicit CalendarImportController(AppStore* store, CalendarImportHooks hooks = {},
                                      QObject* parent = nullptr);
    ~CalendarImportController() override;

    // State.
    const std::optional<CalendarImportContext>& context() const { return state.context; }
    const std::optional<CalendarDocumentPreview>& preview() const { return state.preview; }
    const QList<CalendarImportRace>& rows() const { return state.rows; }
    const QSet<QString>& recipients() const { return state.recipients; }
    const QSet<qint64>& reminders() const { return state.reminders; }
    QString scope() const { return state.scope; }
    QString season() const { return state.season; }
    QString zone() const { return state.zone; }
    QString error() const { return state.error; }
    // The last success, in the interface language of the moment it is read.
    QString message() const;
    bool busy() const { return state.busy; }
    // An earlier import's removal is under way (it keeps busy() too).
    bool removing() const { return state.removing; }
    bool reviewed() const { return state.reviewed; }
    std::optional<QString> undoId() const { return state.undoId; }
    QString search() const { return state.search; }
    QString dateFrom() const { return state.dateFrom; }
    QString dateTo() const { return state.dateTo; }
    int page() const { return state.page; }

    // The identity of the row at `index` on this sheet, and back (-1: no such row now).
    quint64 rowId(qsizetype index) const { return state.rowIds.value(index); }
    qsizetype indexOfRow(quint64 id) const { return state.rowIds.indexOf(id); }
    // Whether the row at `index` is selected, and how many rows are.
    bool isSelected(qsizetype index) const;
    int selectedCount() const;

    // What the sheet's fields, picker, confirmation and row editors write.
    void setSeason(const QString& text);
    void setZone(const QString& text);
    void setSearch(const QString& text);
    void setDateFrom(const QString& text);
    void setDateTo(const QString& text);
    void setScope(const QString& scope); // "personal" or "team"
    void setReviewed(bool on);
    void setRow(qsizetype index, const CalendarImportRace& row);
    // The row being edited keeps its place among the rows that pass the filter, whatever it
    // holds now, until its editing ends; then the filter applies to it again.
    void holdRow(quint64 id);
    void releaseRow(quint64 id);

    // Derived values, computed when read. The row being edited counts as passing the filter
    // (its card stays), except for "Select all matching events", which takes the rows that match.
    QList<CalendarImportRace> filtered() const;
    int shownPage() const;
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
    // and the preview end silently when the controller is gone, commit and undo still await
    // `saved` then.
    QCoro::Task<> loadContext();
    // The user chose this file in the document dialog: checks it, reads it and asks the service
    // for a preview.
    QCoro::Task<> choose(QString path);
    QCoro::Task<> commit();
    QCoro::Task<> undo(QString importId);
    void setSelected(qsizetype index, bool on);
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
    friend struct CalendarImportFlows;

    struct State {
        std::optional<CalendarImportContext> context;
        std::optional<CalendarDocumentPreview> preview;
        QList<CalendarImportRace> rows;
        QList<quint64> rowIds; // beside `rows`: each row's identity on this sheet
        QSet<quint64> selected;
        QSet<QString> recipients;
        QSet<qint64> reminders{10080, 1440};
        QString scope = QStringLiteral("personal");
        QString season;
        QString zone = QStringLiteral("Europe/Rome");
        QString error;
        // The last success: a commit's counts, or a removal.
        struct Success {
            bool removed = false;
            qint64 added = 0;
            qint64 skipped = 0;
        };
        std::optional<Success> message;
        bool busy = false;
        bool removing = false;
        bool reviewed = false;
        std::optional<QString> undoId;
        QString search;
        QString dateFrom;
        QString dateTo;
        int page = 0;
        std::optional<quint64> held; // the row being edited
    };

    QPointer<AppStore> store;
    CalendarImportHooks hooks;
    State state;
    quint64 lastRowId = 0;
    KeyedLoad contextLoad;
    KeyedLoad previewLoad;

    // Runs one edit of the state, then the change rules, then notifies.
    void edit(const std::function<void(State&)>& change, bool keepPage = false);
    QString text(const char* english) const;
    // A failed commit or undo: the error (never for a cancellation) and no longer busy.
    void fail(std::exception_ptr failure);
    quint64 newRowId() { return ++lastRowId; }
    // The indexes in rows() of the rows that pass the filter, in row order; with `held`, the
    // row being edited among them.
    QList<qsizetype> filteredIndexes(bool held = true) const;
};

} // namespace kestrin
