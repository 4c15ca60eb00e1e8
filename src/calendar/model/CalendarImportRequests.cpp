/*
 * Builds the requests of the calendar import exchange and hands each one to the API client's
 * request template on a single path. Loading the context sends no body, while preview, commit and
 * undo each send an object whose "action" key names the step. calendarSeasonNumber turns the
 * user's season text into the number that a preview sends. Commit turns its sets into JSON arrays,
 * sorting reminders largest first, and undo drops the service's empty answer so that callers only
 * await completion.
 */
#include "calendar/model/CalendarImportRequests.h"

#include "client/AuthResponse.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>

namespace kestrin {

namespace {

// All four requests share this path, so the service tells them apart only by the body and by how
// the client is asked to send it.
const QString calendarImportPath = QStringLiteral("/api/calendar/import");

// The typed request is awaited only for its completion and its failures, which propagate through
// the co_await; the empty answer is dropped so that undo can return a plain task.
QCoro::Task<> discardImportAnswer(QCoro::Task<EmptyResponse> request) {
    co_await std::move(request);
}

} // namespace

// Accepts at most one leading sign and then ASCII digits only: "+2024" gives 2024, "-3" gives -3,
// "20a4" gives 0, and "+" or "" give 0.
qint64 calendarSeasonNumber(const QString& text) {
    qsizetype at = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        at = 1;
    // A lone sign or empty text has no digits at all; the loop below would pass it, so it is
    // answered here.
    if (at == text.size())
        return 0;
    // Only '0' to '9' pass, so toLongLong is left nothing but plain signed decimal text.
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return 0;
    }
    bool ok = false;
    // Digits too many for qint64 make ok false, so "99999999999999999999" becomes 0, like any
    // other text that is not a number.
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QCoro::Task<std::optional<CalendarImportContext>> loadCalendarImportContext(API& api,
                                                                            CancelToken token) {
    // No body, which the header documents as a GET; a null answer becomes an empty optional.
    return api.request<std::optional<CalendarImportContext>>(calendarImportPath, std::nullopt,
                                                             std::move(token));
}

QCoro::Task<CalendarDocumentPreview> previewCalendarDocument(API& api, CalendarDocument document,
                                                             qint64 season, QString timeZone,
                                                             CancelToken token) {
    // The content is already Base64, which is ASCII, so fromLatin1 converts it to a string without
    // loss.
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("preview")},
                           {QStringLiteral("name"), document.name},
                           {QStringLiteral("data"), QString::fromLatin1(document.base64)},
                           {QStringLiteral("season"), season},
                           {QStringLiteral("timeZone"), timeZone}};
    // Reading a document changes nothing at the service: sent as a POST, it reads.
    return api.request<CalendarDocumentPreview>(calendarImportPath, body, std::move(token), {},
                                                RequestKind::read);
}

QCoro::Task<CalendarImportResult> commitCalendarImport(API& api, CalendarImportCommit commit,
                                                       CancelToken token) {
    // Rows go out in the order of commit.rows, each as its own payload object.
    QJsonArray rows;
    for (const auto& row : commit.rows)
        rows.append(row.payload());
    // A QSet has no order, so the reminders are copied into a list and sorted descending: {60,
    // 10080, 1440} is sent as [10080, 1440, 60].
    QList<qint64> minutes(commit.reminders.begin(), commit.reminders.end());
    std::sort(minutes.begin(), minutes.end(), std::greater<>());
    QJsonArray reminders;
    for (const auto value : minutes)
        reminders.append(value);
    // Recipients follow the QSet's iteration order, which Qt leaves unspecified, so their order in
    // the array is not fixed.
    QJsonArray recipients;
    for (const auto& id : commit.recipients)
        recipients.append(id);
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("commit")},
                           {QStringLiteral("reviewed"), commit.reviewed},
                           {QStringLiteral("sourceName"), commit.sourceName},
                           {QStringLiteral("rows"), rows},
                           {QStringLiteral("timeZone"), commit.timeZone},
                           {QStringLiteral("reminders"), reminders},
                           {QStringLiteral("scope"), commit.scope},
                           {QStringLiteral("recipients"), recipients}};
    // Unlike the preview, no request kind is passed, so the client's default kind applies.
    return api.request<CalendarImportResult>(calendarImportPath, body, std::move(token));
}

QCoro::Task<> undoCalendarImport(API& api, QString importId, CancelToken token) {
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("undo")},
                           {QStringLiteral("importId"), importId}};
    // The undo answer is typed as EmptyResponse and then discarded, so callers see only completion
    // or the client's error.
    return discardImportAnswer(
        api.request<EmptyResponse>(calendarImportPath, body, std::move(token)));
}

} // namespace kestrin
