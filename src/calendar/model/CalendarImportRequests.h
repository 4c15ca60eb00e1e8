#pragma once

#include "calendar/model/CalendarImportRecords.h"
#include "client/API.h"
#include "platform/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QSet>

#include <optional>

namespace kestrin {

// The exchange on "/api/calendar/import". Failures are the client's own (APIError, cancellation,
// transport). The client must outlive the returned task.

// A chosen document as it travels: its file name and its whole content in standard Base64.
struct CalendarDocument {
    QString name;
    QByteArray base64;
};

// What a commit sends besides its action.
struct CalendarImportCommit {
    bool reviewed = false;
    QString sourceName;
    QList<CalendarImportRace> rows; // the selected rows, in row order
    QString timeZone;
    QSet<qint64> reminders; // sent largest first
    QString scope;          // "personal" or "team"
    QSet<QString> recipients;
};

// The season text as the number a preview sends: an optional sign and decimal digits only,
// else 0.
qint64 calendarSeasonNumber(const QString& text);

// The user's team, members and earlier imports (GET); none when the service answers null.
QCoro::Task<std::optional<CalendarImportContext>> loadCalendarImportContext(API& api,
                                                                            CancelToken token = {});

// Has the service read a document: {"action": "preview", "name", "data", "season", "timeZone"}.
QCoro::Task<CalendarDocumentPreview> previewCalendarDocument(API& api, CalendarDocument document,
                                                             qint64 season, QString timeZone,
                                                             CancelToken token = {});

// Adds the rows as events: {"action": "commit"} and the seven keys of the commit.
QCoro::Task<CalendarImportResult> commitCalendarImport(API& api, CalendarImportCommit commit,
                                                       CancelToken token = {});

// Removes every event of an earlier import: {"action": "undo", "importId": id}.
QCoro::Task<> undoCalendarImport(API& api, QString importId, CancelToken token = {});

} // namespace kestrin
