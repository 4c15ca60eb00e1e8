#pragma once

#include "calendar/model/CalendarImportRecords.h"
#include "calendar/model/CalendarImportRequests.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QIODevice>
#include <QStringList>

#include <optional>

namespace kestrin {

// The rules of the calendar import that need no state: the document limits, the review's
// filter and the season a sheet starts with.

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
// The same read beside the event loop (Qt Concurrent), awaited.
QCoro::Task<CalendarDocumentRead> readCalendarDocumentAside(QString path,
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

} // namespace kestrin
